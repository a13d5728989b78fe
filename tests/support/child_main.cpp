// A child program for the process tests: it shows what it was given and writes output in
// the shapes real tools do.
//   child args ...       each argument on its own line, in brackets
//   child lines N        N numbered lines, the last without a line break
//   child mixed          lines on standard output and standard error, interleaved
//   child exit N         exits with N
//   child orphan FILE    starts a grandchild that keeps the output open and writes "late"
//                        once FILE exists, after this one has ended
// Copied under another name (a compiler's, "dcc32.exe"), it stands in for that tool: it
// writes the files of its current folder ("file: NAME", sorted), then each argument in
// brackets, the lines of a response file "@FILE" each as "rsp: LINE", and exits with the
// number in the file "exitcode" beside it (0 when there is none). A response file on
// drive X: of the test machine is found in the folder that the file "drive-x" beside it
// names. Exiting 0, it writes what a compiler would: the BPL of a package source in the
// -LE folder, its DCP in -LN, a project's EXE or DLL in -E, a DCU in -N or -NU (unless
// the file "nooutputs" is beside it). The file "prints" beside it gives a line it prints
// first; with the file "crash" beside it, it ends as a crashed program does.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

void sleepMilliseconds(int milliseconds) {
#ifdef _WIN32
  Sleep(static_cast<DWORD>(milliseconds));
#else
  usleep(static_cast<useconds_t>(milliseconds) * 1000);
#endif
}

// Writes "late" once `releaseFile` exists (or after a minute), and removes it to say so:
// the test decides when, so that nothing depends on how fast the machine is.
void writeLateWhenReleased(const char* releaseFile) {
  for (int waited = 0; waited < 60000; waited += 50) {
    if (std::FILE* file = std::fopen(releaseFile, "rb")) {
      std::fclose(file);
      std::remove(releaseFile);
      break;
    }
    sleepMilliseconds(50);
  }
  std::printf("late\n");
  std::fflush(stdout);
}

// A program of its own that keeps the output open after this one ends.
void startOrphan(const char* releaseFile) {
#ifdef _WIN32
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  char commandLine[2 * MAX_PATH + 16];
  std::snprintf(commandLine, sizeof commandLine, "\"%s\" late \"%s\"", self, releaseFile);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
#else
  if (fork() == 0) {
    writeLateWhenReleased(releaseFile);
    _exit(0);
  }
#endif
}

std::filesystem::path ownPath(const char* argv0) {
#ifdef _WIN32
  (void)argv0;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return self;
#else
  return argv0;
#endif
}

bool isStandIn(const std::filesystem::path& self) {
  std::string name = self.filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.rfind("qel_test_child", 0) != 0;
}

// The host file of a Windows path on the test machine's drives.
std::filesystem::path hostFile(const std::filesystem::path& self, std::string path) {
  if (path.size() < 2 || path[1] != ':') return path;
  const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
  std::string folder;
  std::getline(std::ifstream(self.parent_path() / (std::string("drive-") + drive)), folder);
  if (folder.empty()) return path;
  std::string rest = path.substr(2);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  return std::filesystem::path(folder + rest);
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string withoutQuotes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

// A path of the command line as a host path: drive paths through the drive files, the
// others relative to the current folder.
std::filesystem::path hostPath(const std::filesystem::path& self, const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return hostFile(self, path);
#ifdef _WIN32
  return path;
#else
  std::string relative = path;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return relative;
#endif
}

// The text after `marker` up to `end` in the source (case ignored); empty when absent.
std::string sourceDirective(const std::string& source, const std::string& marker, char end) {
  const std::size_t start = lowered(source).find(marker);
  if (start == std::string::npos) return {};
  const std::size_t from = start + marker.size();
  return source.substr(from, source.find(end, from) - from);
}

// The files a compile of `source` writes for the output options among `arguments`.
std::vector<std::filesystem::path> compilerOutputs(const std::filesystem::path& self, const std::string& source,
                                                   const std::vector<std::string>& arguments) {
  std::string text;
  std::getline(std::ifstream(hostPath(self, source), std::ios::binary), text, '\0');
  const std::string stem = std::filesystem::path(hostPath(self, source)).stem().string();
  const bool package = lowered(source).ends_with(".dpk");
  const bool library = lowered(text).find("library ") != std::string::npos;
  std::vector<std::filesystem::path> outputs;
  for (const std::string& argument : arguments) {
    const std::string option = lowered(argument.substr(0, 3));
    const auto folder = [&](std::size_t prefix) { return hostPath(self, argument.substr(prefix)); };
    if (option == "-le" && package) outputs.push_back(folder(3) / (stem + sourceDirective(text, "{$libsuffix '", '\'') + ".bpl"));
    else if (option == "-ln" && package) outputs.push_back(folder(3) / (stem + ".dcp"));
    else if (option == "-nu") outputs.push_back(folder(3) / (stem + ".dcu"));
    else if (option.size() == 3 && option.starts_with("-n") && !std::isalnum(static_cast<unsigned char>(option[2])))
      outputs.push_back(folder(2) / (stem + ".dcu"));
    else if (option.starts_with("-e") && !package) outputs.push_back(folder(2) / (stem + (library ? ".dll" : ".exe")));
  }
  return outputs;
}

void crash() {
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), 0xC0000005);
#else
  std::raise(SIGKILL);
#endif
}

int standIn(const std::filesystem::path& self, int argc, char** argv) {
  const std::filesystem::path beside = self.parent_path();
  std::string prints;
  if (std::getline(std::ifstream(beside / "prints"), prints)) std::printf("%s\n", prints.c_str());
  if (std::filesystem::exists(beside / "crash")) crash();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) std::printf("file: %s\n", file.c_str());
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    std::printf("[%s]\n", argv[i]);
    if (argv[i][0] != '@') {
      arguments.push_back(argv[i]);
      continue;
    }
    std::ifstream response(hostFile(self, argv[i] + 1), std::ios::binary);
    for (std::string line; std::getline(response, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::printf("rsp: %s\n", line.c_str());
      arguments.push_back(withoutQuotes(line));
    }
  }
  int exitCode = 0;
  std::ifstream(beside / "exitcode") >> exitCode;
  if (exitCode != 0 || std::filesystem::exists(beside / "nooutputs")) return exitCode;
  const auto source = std::find_if(arguments.begin(), arguments.end(), [](const std::string& argument) {
    return lowered(argument).ends_with(".dpk") || lowered(argument).ends_with(".dpr");
  });
  if (source == arguments.end()) return 0;
  for (const std::filesystem::path& output : compilerOutputs(self, *source, arguments)) {
    std::error_code ignored;
    std::filesystem::create_directories(output.parent_path(), ignored);
    std::ofstream(output, std::ios::binary) << "MZ";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path self = ownPath(argv[0]);
  if (isStandIn(self)) {
    // Unbuffered, as a compiler's messages are: what it showed is seen even when it fails.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    try {
      return standIn(self, argc, argv);
    } catch (const std::exception& error) {
      std::printf("stand-in failed: %s\n", error.what());
      return 101;
    }
  }
  if (argc < 2) return 100;
  if (std::strcmp(argv[1], "args") == 0) {
    for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    return 0;
  }
  if (std::strcmp(argv[1], "lines") == 0 && argc > 2) {
    const int count = std::atoi(argv[2]);
    for (int i = 1; i <= count; ++i) std::printf(i < count ? "line %d\r\n" : "line %d", i);
    return 0;
  }
  if (std::strcmp(argv[1], "mixed") == 0) {
    for (int i = 1; i <= 20; ++i) {
      std::FILE* stream = i % 2 ? stdout : stderr;
      std::fprintf(stream, "%s %d\n", i % 2 ? "out" : "err", i);
      std::fflush(stream);
    }
    return 0;
  }
  if (std::strcmp(argv[1], "exit") == 0 && argc > 2) return std::atoi(argv[2]);
  if (std::strcmp(argv[1], "orphan") == 0 && argc > 2) {
    startOrphan(argv[2]);
    std::printf("early\n");
    return 0;
  }
  if (std::strcmp(argv[1], "late") == 0 && argc > 2) {
    writeLateWhenReleased(argv[2]);
    return 0;
  }
  return 100;
}
