/*
 * Checks the path functions on literal Windows paths, so no file or folder needs to exist. Tables
 * of input and expected output cover canonical and relative forms, and a failing row prints its
 * input. The other tests call the functions directly, also on drive-relative, rooted and UNC
 * paths, where the rules differ.
 */
#include "qel/core/paths.h"

#include <gtest/gtest.h>

#include "qel/core/text.h"

namespace qel {
namespace {

struct PathCase { const char* in; const char* out; };

TEST(Paths, SeparatorsAndCanonicalForm) {
  EXPECT_EQ(PathAddSeparator("C:\\Delphi"), "C:\\Delphi\\");
  EXPECT_EQ(PathAddSeparator("C:\\Delphi\\"), "C:\\Delphi\\");
  EXPECT_EQ(PathRemoveSeparator("C:\\Delphi\\\\"), "C:\\Delphi");
  EXPECT_EQ(PathRemoveSeparator("C:\\"), "C:");
  // Among the cases are a ".." above the root, which disappears, leading ones of a relative path,
  // which stay, and a path that folds to nothing. "$(BDS)" is treated as an ordinary folder name
  // and is not expanded.
  const PathCase kCanonical[] = {
      {"C:\\a\\b\\..\\c", "C:\\a\\c"},       {"C:\\a\\.\\b\\", "C:\\a\\b\\"},
      {"C:/a//b", "C:\\a\\b"},               {"C:\\..\\a", "C:\\a"},
      {"..\\..\\a\\..\\b", "..\\..\\b"},     {"\\\\srv\\share\\x\\..\\y", "\\\\srv\\share\\y"},
      {"a\\b\\..\\..", ""},                  {"$(BDS)\\lib\\..\\bin", "$(BDS)\\bin"},
  };
  for (const PathCase& c : kCanonical) EXPECT_EQ(PathCanonicalize(c.in), c.out) << c.in;
}

TEST(Paths, PartsOfAFileName) {
  const std::string path = "C:\\Projects\\My.Pkg\\Abbrevia.dpk";
  EXPECT_EQ(ExtractFileName(path), "Abbrevia.dpk");
  EXPECT_EQ(ExtractFilePath(path), "C:\\Projects\\My.Pkg\\");
  EXPECT_EQ(ExtractFileDir(path), "C:\\Projects\\My.Pkg");
  // The folder is a drive root here and keeps its separator, unlike the folder in the line before.
  EXPECT_EQ(ExtractFileDir("C:\\x.txt"), "C:\\");
  EXPECT_EQ(ExtractFileDrive(path), "C:");
  EXPECT_EQ(ExtractFileDrive("\\\\srv\\share\\a"), "\\\\srv\\share");
  EXPECT_EQ(ExtractFileExt(path), ".dpk");
  EXPECT_EQ(ExtractFileExt("C:\\My.Dir\\noext"), "");
  EXPECT_EQ(ChangeFileExt(path, ".cfg"), "C:\\Projects\\My.Pkg\\Abbrevia.cfg");
  EXPECT_EQ(ChangeFileExt("C:\\My.Dir\\noext", ".dof"), "C:\\My.Dir\\noext.dof");
  EXPECT_EQ(PathExtractFileNameNoExt(path), "Abbrevia");
  EXPECT_EQ(PathRemoveExtension(path), "C:\\Projects\\My.Pkg\\Abbrevia");
  EXPECT_EQ(ExtractFileName("C:file.pas"), "file.pas");
}

TEST(Paths, AbsoluteUncAndDrives) {
  EXPECT_TRUE(PathIsAbsolute("C:\\x"));
  EXPECT_TRUE(PathIsAbsolute("c:/x"));
  EXPECT_TRUE(PathIsAbsolute("\\\\server\\share"));
  // "C:x" depends on the current folder of the drive and "\x" on the current drive, so neither is
  // absolute.
  EXPECT_FALSE(PathIsAbsolute("C:x"));
  EXPECT_FALSE(PathIsAbsolute("\\x"));
  EXPECT_FALSE(PathIsAbsolute("..\\x"));
  EXPECT_TRUE(PathIsUNC("\\\\server\\share"));
  EXPECT_FALSE(PathIsUNC("\\\\"));
  EXPECT_TRUE(CharIsDriveLetter('q'));
  EXPECT_FALSE(CharIsDriveLetter('1'));
}

TEST(Paths, RelativePaths) {
  struct Case { const char* from; const char* to; const char* out; };
  // The same folder in other letter case gives ".", another drive gives the destination itself,
  // and a trailing separator of the destination is carried over.
  const Case kCases[] = {
      {"C:\\Projects\\Pkg", "C:\\Projects\\Lib\\Win32", "..\\Lib\\Win32"},
      {"C:\\Projects\\Pkg\\", "C:\\Projects\\Pkg\\src", "src"},
      {"c:\\projects\\pkg", "C:\\Projects\\Pkg", "."},
      {"C:\\a\\b", "C:\\a", ".."},
      {"C:\\a", "D:\\a", "D:\\a"},
      {"C:\\a", "C:\\b\\", "..\\b\\"},
  };
  for (const Case& c : kCases) EXPECT_EQ(PathGetRelativePath(c.from, c.to), c.out) << c.from << " -> " << c.to;
}

TEST(Paths, SamePathAndPathLists) {
  EXPECT_TRUE(SamePath("C:\\Delphi\\Lib\\", "c:\\delphi\\LIB"));
  EXPECT_TRUE(SamePath("C:\\Delphi\\Bin\\..\\Lib", "C:\\Delphi\\Lib"));
  EXPECT_FALSE(SamePath("C:\\Delphi\\Lib", "C:\\Delphi\\Lib2"));
  std::string list = "$(DELPHI)\\Lib;C:\\Comp\\";
  // Only "D:\New" is new. "c:\comp" and "$(delphi)\lib\" match present items despite case and
  // separator, the empty item is skipped, and "D:\New\" repeats the item just added.
  PathListIncludeItems(list, "c:\\comp;D:\\New;;$(delphi)\\lib\\;D:\\New\\");
  EXPECT_EQ(list, "$(DELPHI)\\Lib;C:\\Comp\\;D:\\New");
  std::string empty;
  PathListIncludeItems(empty, "A;B");
  EXPECT_EQ(empty, "A;B");
  // The list already ends in a separator, so no second one may come before "B".
  std::string trailing = "A;";
  PathListIncludeItems(trailing, "B");
  EXPECT_EQ(trailing, "A;B");
}

}  // namespace
}  // namespace qel
