// Every writer of whole files goes through the one safe rewrite, and every reader through
// the one whole-file read: permissions, owner, read-only files, symbolic links, folders,
// FIFOs and the temporary file, for each of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/inifile.h"
#include "qel/core/textfile.h"
#include "qel/platform/native.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// One way of writing a whole file. The tests loop over kWriters, so a row added there is put
// through every rule; the name only labels failures.
struct Writer {
  const char* name;
  std::function<void(const std::string& fileName)> write;  // writes "K=new" in its own way
};

const Writer kWriters[] = {
    {"WriteFileAtomic", [](const std::string& fileName) { WriteFileAtomic(fileName, "K=new\n"); }},
    {"the file system's WriteFile", [](const std::string& fileName) { CreateNativeFileSystem()->WriteFile(fileName, "K=new\n"); }},
    {"an INI file's UpdateFile",
     [](const std::string& fileName) {
       // The constructor already reads the file, so when the path is a folder the refusal can come
       // from here, before UpdateFile is reached.
       TMemIniFile ini(fileName);
       ini.WriteString("", "K", "new");
       ini.UpdateFile();
     }},
    {"a text file save", [](const std::string& fileName) { SaveTextFile(fileName, SplitLines("K=new\n")); }},
};

struct Reader {
  const char* name;
  std::function<void(const std::string& fileName)> read;
};

// The content read is dropped: these rows serve only to see which error a reader raises.
const Reader kReaders[] = {
    {"ReadFileBytes", [](const std::string& fileName) { ReadFileBytes(fileName); }},
    {"the file system's ReadFile", [](const std::string& fileName) { CreateNativeFileSystem()->ReadFile(fileName); }},
    {"an INI file", [](const std::string& fileName) { TMemIniFile ini(fileName); }},
    {"a text file load", [](const std::string& fileName) { LoadTextFile(fileName); }},
};

const char kOriginal[] = "K=old\n";

// The message of the EFileError the call raises, or "" when it raises none.
std::string fileErrorOf(const std::function<void()>& call) {
  // Other exception types pass through and fail the test. A call that raises nothing gives "",
  // which cannot satisfy the checks on the message's ending.
  try {
    call();
  } catch (const EFileError& e) {
    return e.what();
  }
  return "";
}

// Lists hidden files and subfolders too, so a leftover temporary file shows up whatever its name.
// Directory order is unspecified, hence the sort; "." sorts before letters, which puts
// ".a.reg.lock" ahead of "a.reg".
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(HostPathText(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

#ifndef _WIN32
// Mode bits and owner are POSIX's; Windows keeps attributes and security by ReplaceFileW.
TEST(FileRewrite, KeepsPermissionsAndOwner) {
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022 and from the 0600
  // of mkstemp, so a replacement that kept its creation mode would be noticed.
  constexpr fs::perms kMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // Only root may give a file away: as anyone else the owner is the process's anyway.
  const bool privileged = ::geteuid() == 0;
  for (const Writer& writer : kWriters) {
    testing::TempFolder folder;
    const std::string file = folder.File("a.ini");
    testing::WriteBytes(file, kOriginal);
    fs::permissions(HostPath(file), kMode);
    if (privileged) {
      // The owner changes before the write, so that a replacement still owned by the process would
      // show.
      ASSERT_EQ(::chown(file.c_str(), 4321, 4321), 0);
    }
    writer.write(file);
    // Searched for, not compared as a whole, since a writer may shape the rest of the file in its
    // own way.
    EXPECT_NE(ReadFileBytes(file).find("K=new"), std::string::npos) << writer.name;
    EXPECT_EQ(fs::status(HostPath(file)).permissions(), kMode) << writer.name;
    // std::filesystem reports permissions but not the owner, hence the POSIX call.
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    if (privileged) {
      EXPECT_TRUE(status.st_uid == 4321 && status.st_gid == 4321) << writer.name;
    }
    EXPECT_EQ(namesIn(folder.Path()), std::vector<std::string>{"a.ini"}) << writer.name << " left a file behind";
  }
}
#endif

TEST(FileRewrite, RefusesAReadOnlyFile) {
  for (const Writer& writer : kWriters) {
    testing::TempFolder folder;
    const std::string file = folder.File("a.ini");
    testing::WriteBytes(file, kOriginal);
    fs::permissions(HostPath(file), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string message = fileErrorOf([&] { writer.write(file); });
    EXPECT_TRUE(message.ends_with(" is read-only") && message.find("a.ini") != std::string::npos)
        << writer.name << ": " << message;
    EXPECT_EQ(ReadFileBytes(file), kOriginal) << writer.name;
    EXPECT_EQ(namesIn(folder.Path()), std::vector<std::string>{"a.ini"}) << writer.name << " left a file behind";
    fs::permissions(HostPath(file), fs::perms::owner_write, fs::perm_options::add);  // so that the folder goes
  }
}

#ifndef _WIN32  // mingw's std::filesystem makes no symbolic links: not built for Windows
TEST(FileRewrite, ReplacesWhatALinkPointsTo) {
  for (const Writer& writer : kWriters) {
    testing::TempFolder folder;
    fs::create_directories(folder.Path() / "real");
    testing::WriteBytes(folder.File("real/a.ini"), kOriginal);
    std::error_code error;
    fs::create_symlink(fs::path("real") / "a.ini", folder.Path() / "link.ini", error);
    QEL_REQUIRE_OR_SKIP(!error, "symbolic links (" << error.message() << ")");
    writer.write(folder.File("link.ini"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.Path() / "link.ini"))) << writer.name;
    EXPECT_NE(ReadFileBytes(folder.File("real/a.ini")).find("K=new"), std::string::npos) << writer.name;
    EXPECT_EQ(namesIn(folder.Path() / "real"), std::vector<std::string>{"a.ini"}) << writer.name << " left a file behind";
  }
}
#endif

TEST(FileRewrite, RefusesAFolderAndWritesNothing) {
  for (const Writer& writer : kWriters) {
    testing::TempFolder folder;
    fs::create_directories(folder.Path() / "sub.ini");
    const std::string message = fileErrorOf([&] { writer.write(folder.File("sub.ini")); });
    EXPECT_TRUE(message.ends_with("sub.ini is a folder")) << writer.name << ": " << message;
    EXPECT_EQ(namesIn(folder.Path()), std::vector<std::string>{"sub.ini"}) << writer.name << " left a file behind";
  }
}

#ifndef _WIN32
// A write that fails half-way (here: beyond the process's file size limit) leaves the
// original and no temporary file.
TEST(FileRewrite, AFailedWriteLeavesTheOriginal) {
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which the
  // writer can then report.
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  for (const Writer& writer : kWriters) {
    testing::TempFolder folder;
    const std::string file = folder.File("a.ini");
    testing::WriteBytes(file, kOriginal);
    struct rlimit small = saved;
    // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
    small.rlim_cur = 4;  // smaller than every writer's "K=new"
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit covers the whole process, so it is lifted before the checks: the next round's
    // six-byte original would already exceed four bytes.
    const std::string message = fileErrorOf([&] { writer.write(file); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(message.find("a.ini") != std::string::npos && message.ends_with(std::strerror(EFBIG)))
        << writer.name << ": " << message;
    EXPECT_EQ(ReadFileBytes(file), kOriginal) << writer.name;
    EXPECT_EQ(namesIn(folder.Path()), std::vector<std::string>{"a.ini"}) << writer.name << " left a file behind";
  }
  std::signal(SIGXFSZ, savedSignal);
}
#endif

TEST(FileRead, RefusesAFolderAtOnce) {
  for (const Reader& reader : kReaders) {
    testing::TempFolder folder;
    const std::string message = fileErrorOf([&] { reader.read(folder.File("")); });
    EXPECT_TRUE(message.ends_with(" is a folder")) << reader.name << ": " << message;
  }
}

#ifndef _WIN32
TEST(FileRead, RefusesAFifoWithoutWaitingForAWriter) {
  testing::TempFolder folder;
  const std::string fifo = folder.File("pipe.pas");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const Reader& reader : kReaders) {
    const std::string message = fileErrorOf([&] { reader.read(fifo); });
    EXPECT_EQ(message, fifo + " is not a regular file") << reader.name;
  }
}

TEST(FileRead, NamesADeviceForWhatItIs) {
  for (const Reader& reader : kReaders)
    EXPECT_EQ(fileErrorOf([&] { reader.read("/dev/zero"); }), "/dev/zero is a device") << reader.name;
}
#endif

TEST(FileLock, IsHeldOnAHiddenFileThatGoesWithIt) {
  testing::TempFolder folder;
  const std::string file = folder.File("a.reg");
  testing::WriteBytes(file, kOriginal);
  {
    const FileLock lock(file);
    EXPECT_TRUE(lock.Held());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(namesIn(folder.Path()), (std::vector<std::string>{".a.reg.lock", "a.reg"}));
    // The rewrite puts another file in place of a.reg, so a lock on a.reg itself would stay with
    // the replaced one. The separate lock file is untouched.
    WriteFileAtomic(file, "replaced under the lock");
    EXPECT_EQ(namesIn(folder.Path()), (std::vector<std::string>{".a.reg.lock", "a.reg"}));
  }
  EXPECT_EQ(namesIn(folder.Path()), std::vector<std::string>{"a.reg"});
}

TEST(FileLock, ASecondLockWaitsForTheFirst) {
  testing::TempFolder folder;
  // This file is never created: a lock needs only the name, and the folder ends up empty.
  const std::string file = folder.File("a.reg");
  std::mutex mutex;
  std::vector<std::string> events;
  const auto record = [&](const char* event) {
    const std::lock_guard<std::mutex> guard(mutex);
    events.push_back(event);
  };
  // Declared outside the block because the join must come after the first lock is gone; joining
  // inside would wait forever on a thread that waits for that lock.
  std::thread second;
  {
    const FileLock first(file);
    // Both locks belong to one process, so a kind owned per process, such as POSIX fcntl record
    // locks, would let the second through.
    second = std::thread([&] {
      const FileLock lock(file);
      record("second holds it");
    });
    // Recorded while the lock is still held; it is released at the closing brace, so the second
    // event can only follow.
    record("first lets go");
  }
  second.join();
  EXPECT_EQ(events, (std::vector<std::string>{"first lets go", "second holds it"}));
  EXPECT_EQ(namesIn(folder.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace qel
