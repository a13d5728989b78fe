// qeldev: the command-line tool over the QelDevTools library. Errors go to standard error
// as one line "qeldev: ..."; exit status 0 success, 1 failure, 2 bad usage, 3 environment.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>

#include "tools/qeldev/version.h"

namespace {

enum ExitStatus { kSuccess = 0, kFailure = 1, kBadUsage = 2, kEnvironment = 3 };

int run(int argc, char** argv) {
  CLI::App app{"Developer tools for the Delphi and C++Builder IDEs", "qeldev"};
  app.set_version_flag("--version", std::string("qeldev ") + QELDEV_VERSION);
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "qeldev: " << e.what() << "\n";
    return kBadUsage;
  }
  if (argc <= 1) {
    std::cout << app.help();
    return kBadUsage;
  }
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "qeldev: " << e.what() << "\n";
    return kFailure;
  }
}
