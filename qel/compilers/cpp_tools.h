// The C++ tool chain of an installation: the 32- and 64-bit C++ compilers, the converter
// of C++Builder projects to makefiles, and make. They run as the base tool does; the
// caller builds their command line, joining the option list itself.
#pragma once

#include <string>

#include "qel/compilers/tool.h"

namespace qel {

class TQelBCC32 : public TQelBorlandCommandLineTool {
 public:
  using TQelBorlandCommandLineTool::TQelBorlandCommandLineTool;
  std::string GetExeName() const override { return "bcc32.exe"; }
  virtual std::string GetPlatform() const { return PlatformName(); }
  static std::string PlatformName() { return "Win32"; }
};

class TQelBCC64 : public TQelBCC32 {
 public:
  using TQelBCC32::TQelBCC32;
  std::string GetExeName() const override { return "bcc64.exe"; }
  std::string GetPlatform() const override { return PlatformName(); }
  static std::string PlatformName() { return "Win64"; }
};

class TQelBpr2Mak : public TQelBorlandCommandLineTool {
 public:
  using TQelBorlandCommandLineTool::TQelBorlandCommandLineTool;
  std::string GetExeName() const override { return "bpr2mak.exe"; }
};

class TQelBorlandMake : public TQelBorlandCommandLineTool {
 public:
  using TQelBorlandCommandLineTool::TQelBorlandCommandLineTool;
  std::string GetExeName() const override { return "make.exe"; }
};

}  // namespace qel
