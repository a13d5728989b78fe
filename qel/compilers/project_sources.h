// Project sources read as plain text lines, without a compiler: what kind of source a
// file is, what a Delphi package or project source and a C++Builder package or project
// file say about themselves, and the binary file that building one produces.
#pragma once

#include <string>
#include <string_view>

#include "qel/compilers/compiler_vocabulary.h"
#include "qel/platform/platform.h"

namespace qel {

// By the extension alone (".dpk", ".dpr", ".bpk", ".bpr", letter case ignored); the file
// itself is not opened.
bool IsDelphiPackage(std::string_view fileName);
bool IsDelphiProject(std::string_view fileName);
bool IsBCBPackage(std::string_view fileName);
bool IsBCBProject(std::string_view fileName);

// The readers load the whole file through the platform's file system (EFileError, as it
// raises it, when it cannot be read) and examine every line, so that of directives that
// assign, the last one wins. Each given out parameter is first set empty (the run-only
// flag false); an omitted one (nullptr) is neither written nor looked for.

// A Delphi package source: {$RUNONLY}, {$LIBSUFFIX '...'} (without its quotes) and
// {$DESCRIPTION '...'} (with its quotes), each at the start of a line, in exactly that case.
void GetDPKFileInfo(const std::string& dpkFileName, bool& runOnly, std::string* libSuffix,
                    std::string* description, Platform& platform);
// A Delphi project source: ".exe" after a line starting with "program", ".dll" after one
// starting with "library", or the argument of {$E ...}; and {$LIBSUFFIX '...'}. Case ignored.
void GetDPRFileInfo(const std::string& dprFileName, std::string& binaryExtension, std::string* libSuffix,
                    Platform& platform);
// A C++Builder package file: the name in its <PROJECT value="..."> entry, the description
// given to the linker as -D&quot;...&quot; in <LFLAGS ...>, and -Gpr there for run-only.
void GetBPKFileInfo(const std::string& bpkFileName, bool& runOnly, std::string* binaryFileName,
                    std::string* description, Platform& platform);
// A C++Builder project file: the same entries as of a package, without the run-only flag.
void GetBPRFileInfo(const std::string& bprFileName, std::string& binaryFileName, std::string* description,
                    Platform& platform);

// The full name of the binary that building the project produces in `outputPath`: the
// folder with one trailing separator, then the name the source gives. An extension other
// than the four above raises EQelCompilerUtilsException.
std::string BinaryFileName(const std::string& outputPath, const std::string& projectFileName,
                           Platform& platform);

// The text of a Pascal string literal as GetDPKFileInfo gives a description ('It''s'
// gives It's); other text as it is.
std::string pascalStringValue(std::string_view literal);

}  // namespace qel
