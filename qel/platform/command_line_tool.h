// The interface through which installations hold and run a command-line tool without
// knowing its class, and the error its wrappers raise for misuse.
#pragma once

#include <string>
#include <string_view>

#include "qel/core/errors.h"
#include "qel/core/strings.h"
#include "qel/platform/processes.h"

namespace qel {

QEL_DECLARE_ERROR(EQelCommandLineToolError, EQelError);

// Held by std::shared_ptr: a tool lives as long as its last holder.
class IQelCommandLineTool {
 public:
  virtual ~IQelCommandLineTool() = default;
  // The executable's file name, without folder.
  virtual std::string GetExeName() const = 0;
  // The option list itself; callers add, clear and read entries directly.
  virtual TStrings& GetOptions() = 0;
  // The output collected while no callback is assigned; raises EQelCommandLineToolError
  // while one is.
  virtual std::string GetOutput() const = 0;
  virtual TTextHandler GetOutputCallback() const = 0;
  // Adds "-OPTION"PATH"" unless an equal entry (letter case ignored) is there.
  virtual void AddPathOption(std::string_view option, std::string_view path) = 0;
  // Runs the tool with the arguments; false when it could not start or did not exit with 0.
  virtual bool Execute(const std::string& commandLine) = 0;
  virtual void SetOutputCallback(TTextHandler callback) = 0;
};

}  // namespace qel
