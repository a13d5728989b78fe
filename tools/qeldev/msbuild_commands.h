// qeldev msbuild eval and set: evaluate an MSBuild project for a platform and
// configuration, and change one property keeping every other byte of the file.
#pragma once

#include "tools/qeldev/command.h"

namespace qel {
class TQelMsBuildParser;
}

namespace qeldev {

// Skips the imports of files the machine does not have (the IDE's own target files are
// not needed to read a project's options), each told with --verbose.
void SkipMissingImports(qel::TQelMsBuildParser& parser, qel::Platform& machine);

// Initialises the parser. On a machine without a .NET framework (Linux without one in the
// Wine prefix) the project is evaluated without one: reading its properties needs none of
// the framework's tools, so the project's own folder stands in for the framework's
// (MSBuildBinPath), which --verbose tells.
void InitWithOrWithoutFramework(qel::TQelMsBuildParser& parser, qel::Platform& machine, const std::string& toolsVersion);

void AddMsBuildCommands(CLI::App& app, const GlobalOptions& options, int& status);

}  // namespace qeldev
