#include "qel/changes/turns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// Another thread's work: it takes the turn and moves the machine's current folder.
std::future<void> otherThreadMoving(Turns& turns, FileSystem& files) {
  return std::async(std::launch::async, [&turns, &files] {
    const std::lock_guard<Turns> turn(turns);
    files.SetCurrentFolder("C:\\Other");
  });
}

// A program during which another thread works; it tells where it started, whether the
// other thread got its turn, and writes one line of output.
class ProgramBesideOtherWork final : public Processes {
 public:
  ProgramBesideOtherWork(Turns& turns, FileSystem& files) : turns_(turns), files_(files) {}

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override {
    startFolder = options.CurrentFolder;
    other_ = otherThreadMoving(turns_, files_);
    otherWorked = other_.wait_for(5s) == std::future_status::ready;
    options.OutputLineCallback("line");
    return true;
  }
  std::optional<std::vector<std::string>> RunningProcessesList() override { return std::nullopt; }

  std::string startFolder;
  bool otherWorked = false;

 private:
  Turns& turns_;
  FileSystem& files_;
  std::future<void> other_;  // waited for at the end, when the turn is free again
};

TEST(TurnTakingProcesses, AProgramRunsWithTheTurnGivenUpAndItsLinesComeWithTheTurnTaken) {
  testing::IdeMachine machine;
  FileSystem& files = machine.machine->GetFileSystem();
  for (const char* folder : {"C:\\Work", "C:\\Other"}) machine.MakeFolder(folder);
  files.SetCurrentFolder("C:\\Work");
  Turns turns;
  ProgramBesideOtherWork program(turns, files);
  TurnTakingProcesses processes(program, files, turns);
  std::future<void> otherDuringLine;
  bool lineHadTheTurn = false;
  std::string folderAtLine;
  {
    const std::lock_guard<Turns> turn(turns);
    TQelExecuteCmdProcessOptions options("dcc32.exe");
    options.OutputLineCallback = [&](const std::string&) {
      folderAtLine = files.GetCurrentFolder();
      otherDuringLine = otherThreadMoving(turns, files);
      lineHadTheTurn = otherDuringLine.wait_for(200ms) == std::future_status::timeout;
    };
    ASSERT_TRUE(processes.ExecuteCmdProcess(options));
    // The turn is back, and so is this thread's folder.
    EXPECT_EQ(files.GetCurrentFolder(), "C:\\Work");
  }
  EXPECT_TRUE(program.otherWorked);
  EXPECT_EQ(program.startFolder, "C:\\Work");  // the folder of the thread that runs it
  EXPECT_TRUE(lineHadTheTurn);
  EXPECT_EQ(folderAtLine, "C:\\Work");
}

// A program that runs until the test lets it end.
class HeldProgram final : public Processes {
 public:
  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions&) override {
    started.set_value();
    release.wait();
    return true;
  }
  std::optional<std::vector<std::string>> RunningProcessesList() override { return std::nullopt; }

  std::promise<void> started;
  std::shared_future<void> release;
};

TEST(Turns, AwaitingNoProgramWaitsForTheProgramsOfOtherThreadsWithTheTurnGivenUp) {
  testing::IdeMachine machine;
  FileSystem& files = machine.machine->GetFileSystem();
  Turns turns;
  HeldProgram program;
  std::promise<void> letEnd;
  program.release = letEnd.get_future().share();
  std::future<void> programStarted = program.started.get_future();
  TurnTakingProcesses processes(program, files, turns);
  std::future<void> compiling = std::async(std::launch::async, [&] {
    const std::lock_guard<Turns> turn(turns);
    TQelExecuteCmdProcessOptions options("dcc32.exe");
    processes.ExecuteCmdProcess(options);
  });
  programStarted.wait();
  std::future<void> committing = std::async(std::launch::async, [&] {
    const std::lock_guard<Turns> turn(turns);
    turns.AwaitNoProgram();
  });
  EXPECT_EQ(committing.wait_for(200ms), std::future_status::timeout);
  {
    const std::lock_guard<Turns> turn(turns);  // given up while it waits
  }
  letEnd.set_value();
  EXPECT_EQ(committing.wait_for(5s), std::future_status::ready);
  compiling.get();
  committing.get();
}

}  // namespace
}  // namespace qel
