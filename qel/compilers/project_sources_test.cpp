/*
 * Checks how project sources are read and how the name of the produced binary is derived from
 * them. The table tests write short texts as files on a test machine, call a reader whose out
 * parameters hold wrong values, and compare what it leaves there. BinaryFileName is tested on such
 * files too, since it takes the suffix, extension or name from the source text. The corpus test at
 * the end leaves the test machine for the host's own file system, reads real project files there,
 * and compares a selection of them with values listed in a table.
 */
#include "qel/compilers/project_sources.h"

#include <gtest/gtest.h>

#include "qel/core/paths.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::IdeMachine;

// GoogleTest builds a new fixture, and with it a new machine, for each test. Within one test the
// rows of a table share that machine and may write the same file name again, so a row's text has
// to replace the text of the row before it.
class ProjectSources : public ::testing::Test {
 protected:
  // The file C:\P\NAME with the text; its name.
  std::string source(const std::string& name, const std::string& text) {
    const std::string fileName = "C:\\P\\" + name;
    ide.WriteFile(fileName, text);
    return fileName;
  }
  // The source lies in C:\P and the output folder is C:\Out, so an expected name also shows that
  // the source's own folder is not carried over.
  std::string binary(const std::string& name, const std::string& text) {
    return BinaryFileName("C:\\Out", source(name, text), ide.GetPlatform());
  }
  IdeMachine ide;
};

TEST(ProjectSourceKinds, ByExtensionWithoutRegardToCase) {
  EXPECT_TRUE(IsDelphiPackage("C:\\P\\MyPkg.DPK"));
  EXPECT_TRUE(IsDelphiProject("app.Dpr"));
  EXPECT_TRUE(IsBCBPackage("C:\\x.bpk"));
  EXPECT_TRUE(IsBCBProject("/home/u/x.BPR"));
  EXPECT_FALSE(IsDelphiPackage("C:\\P\\MyPkg.dpr"));
  // This name has no dot, so "dpr" is the file's name and not its extension. In the next check the
  // last extension, ".bak", decides and the ".bpk" before it does not count.
  EXPECT_FALSE(IsDelphiProject("C:\\dpr"));
  EXPECT_FALSE(IsBCBPackage("C:\\x.bpk.bak"));
  EXPECT_FALSE(IsBCBProject("C:\\x.bpk"));
}

// Expected values for one source text. The two strings differ in form: the suffix is expected
// without its quotes, the description with them, as pascalStringValue takes it.
struct DpkCase {
  const char* text;
  bool runOnly;
  const char* libSuffix;
  const char* description;
};

// The value starts at the quote and loses the last character of the line. So 'Tools'} becomes
// 'Tools' with its quotes, while an unclosed 'x becomes a lone quote, and a lone quote becomes
// empty. AUTO has no quote after the blank, so that line sets no suffix. In the final row the
// second directive is not at the start of its line and goes unseen.
const DpkCase kDpkCases[] = {
    {"package P;\r\n{$DESCRIPTION 'Tools'}\r\n{$LIBSUFFIX '230'}\r\n{$RUNONLY}\r\nend.", true, "230", "'Tools'"},
    {"package P;\r\nend.", false, "", ""},
    {"{$runonly}\r\n{$description 'x'}\r\n{$libsuffix '1'}", false, "", ""},  // case matters
    {" {$RUNONLY}\r\n{$LIBSUFFIX '1'}  \t\r\n", false, "1", ""},           // start of line, trailing blanks go
    {"{$LIBSUFFIX '1'}\n{$LIBSUFFIX '2'}\n{$DESCRIPTION 'a'}\n{$DESCRIPTION 'b'}", false, "2", "'b'"},  // last wins
    {"{$DESCRIPTION '\r\n{$LIBSUFFIX '\r\n", false, "", ""},  // only the directive's opening: empty values
    {"{$DESCRIPTION 'x\r\n{$LIBSUFFIX 'y\r\n", false, "'", "'"},  // the last character is cut, whatever it is
    {"{$LIBSUFFIX AUTO}\r\n{$DESCRIPTION 'It''s'}", false, "", "'It''s'"},
    {"{$RUNONLY} {$DESCRIPTION 'x'}", true, "", ""},
};

TEST_F(ProjectSources, DelphiPackageDirectives) {
  for (const DpkCase& c : kDpkCases) {
    const std::string fileName = source("MyPkg.dpk", c.text);
    // The flag starts as the opposite of the expected value and the strings as "old", which no row
    // expects. A reader that left an out parameter untouched would fail here.
    bool runOnly = !c.runOnly;
    std::string libSuffix = "old", description = "old";
    GetDPKFileInfo(fileName, runOnly, &libSuffix, &description, ide.GetPlatform());
    EXPECT_EQ(runOnly, c.runOnly) << c.text;
    EXPECT_EQ(libSuffix, c.libSuffix) << c.text;
    EXPECT_EQ(description, c.description) << c.text;
  }
}

TEST_F(ProjectSources, OmittedValuesAreNotLookedFor) {
  // Without a description asked for, its line is no description and the next rule applies.
  const std::string fileName = source("MyPkg.dpk", "{$DESCRIPTION 'x'}\r\n{$RUNONLY}\r\n");
  // The flag starts false, so the true expected below can come only from the {$RUNONLY} line that
  // follows the skipped description.
  bool runOnly = false;
  GetDPKFileInfo(fileName, runOnly, nullptr, nullptr, ide.GetPlatform());
  EXPECT_TRUE(runOnly);
}

// The extension is what the reader gives, before BinaryFileName completes it: ".exe" and ".dll"
// come with a dot, the argument of {$E cpl} without one.
struct DprCase {
  const char* text;
  const char* extension;
  const char* libSuffix;
};

// A header line and a directive rank differently. The header gives an extension only while none is
// set, so "cpl" survives a later "library", and "program" followed by "library" stays ".exe". A
// directive replaces what is there: "library" gives ".dll", then 'ocx' without its quotes, then
// "scr".
const DprCase kDprCases[] = {
    {"program P;\r\nbegin end.", ".exe", ""},
    {"PROGRAM P;\r\nbegin end.", ".exe", ""},
    {"Library L;\r\n{$LibSuffix '70'}\r\nend.", ".dll", "70"},
    {"{$E cpl}\r\nlibrary L;\r\nend.", "cpl", ""},  // the directive before the header stays
    {"library L;\r\n{$E 'ocx'}\r\n{$e scr}\r\nend.", "scr", ""},  // the last directive wins
    {"program P;\r\nlibrary L;", ".exe", ""},
    // The keyword is a word of its own: a comment or a longer name decides nothing.
    {"Programmer: someone\r\nlibrary L;", ".dll", ""},
    {"librarian notes\r\nprogram{x} P;", ".exe", ""},
    {"program\r\n  P;", ".exe", ""},
    {"library(*c*) L;", ".dll", ""},
    {"{$E \r\n{$LIBSUFFIX '\r\n", "", ""},  // only the directive's opening: empty values
    {"unit U;\r\n", "", ""},
};

TEST_F(ProjectSources, DelphiProjectDirectives) {
  for (const DprCase& c : kDprCases) {
    const std::string fileName = source("App.dpr", c.text);
    std::string extension = "old", libSuffix = "old";
    GetDPRFileInfo(fileName, extension, &libSuffix, ide.GetPlatform());
    EXPECT_EQ(extension, c.extension) << c.text;
    EXPECT_EQ(libSuffix, c.libSuffix) << c.text;
  }
}

// Unlike the description of a Delphi package, the one expected here has no quotes around it,
// because the &quot; marks are dropped while reading.
struct BcbCase {
  const char* text;
  bool runOnly;
  const char* binary;
  const char* description;
};

// An entry runs from its tag to the next ">", with line breaks removed before it is searched. So
// "Two", a line break and "lines" give "Twolines", and a -Gpr after the closing ">" is not seen.
// The binary is the text between the first two quotes; with one quote there is no value. The
// switch has to be -Gpr, since -Gpd leaves the flag false.
const BcbCase kBpkCases[] = {
    {"<PROJECT value=\"Pkg.bpl\"/>\r\n<LFLAGS value=\"-D&quot;My tools&quot; -Gpr -x\"/>", true, "Pkg.bpl", "My tools"},
    {"<PROJECT\r\n  value=\"Pkg.bpl\"/>", false, "", ""},  // "<PROJECT " with its blank
    {"  <PROJECT value=\r\n\"Two.bpl\"/>", false, "Two.bpl", ""},  // the closing ">" on the second line
    {"<PROJECT value=\"A.bpl\r\nB.bpl\"/>", false, "A.bplB.bpl", ""},  // lines joined without separator
    {"<PROJECT value=\"Open.bpl/>", false, "", ""},  // no second quote: nothing
    {"<PROJECT value=\"A.bpl\"/>\r\n<PROJECT value=\"B.bpl\"/>", false, "B.bpl", ""},  // the last wins
    {"<PROJECT x>\r\nvalue=\"Late.bpl\"", false, "", ""},  // the entry ends at its ">"
    {"<LFLAGS value=\"-D&quot;&quot; -Gpd\"/>", false, "", ""},
    {"<LFLAGS value=\"-D&quot;Two\r\nlines&quot; -x \r\n-Gpr\"/>", true, "", "Twolines"},
    {"<LFLAGS value=\"-Gpd\"/>\r\nx -Gpr", false, "", ""},  // -Gpr outside the entry
    {"<LFLAGS value=\"-D&quot;no end\"/>", false, "", ""},  // no "&" after the ";"
    {"<lflags value=\"-Gpr\"/><project value=\"x\"/>", false, "", ""},  // tags in upper case only
};

TEST_F(ProjectSources, CppBuilderPackageEntries) {
  for (const BcbCase& c : kBpkCases) {
    const std::string fileName = source("Pkg.bpk", c.text);
    bool runOnly = !c.runOnly;
    std::string binaryFileName = "old", description = "old";
    GetBPKFileInfo(fileName, runOnly, &binaryFileName, &description, ide.GetPlatform());
    EXPECT_EQ(runOnly, c.runOnly) << c.text;
    EXPECT_EQ(binaryFileName, c.binary) << c.text;
    EXPECT_EQ(description, c.description) << c.text;
  }
}

// The LFLAGS entry closes on the line after its values, and its -Gpr has no out parameter to go
// to. The relative folder in the project entry is kept as written.
TEST_F(ProjectSources, CppBuilderProjectEntries) {
  const std::string fileName =
      source("App.bpr", "<PROJECT value=\"..\\Bin\\App.exe\"/>\r\n<LFLAGS value=\"-D&quot;An app&quot; -Gpr\"\r\n/>");
  std::string binaryFileName, description;
  GetBPRFileInfo(fileName, binaryFileName, &description, ide.GetPlatform());
  EXPECT_EQ(binaryFileName, "..\\Bin\\App.exe");
  EXPECT_EQ(description, "An app");
}

struct BinaryCase {
  const char* name;
  const char* text;
  const char* binary;
};

// Delphi sources give the file's base name, then the suffix, then the extension: MyPkg, 230 and
// .bpl make MyPkg230.bpl. C++Builder sources give the name in their project entry instead, so
// Pkg.bpk yields Other.bpl. The argument of {$E} may come with or without its dot, and the result
// has one dot either way.
const BinaryCase kBinaryCases[] = {
    {"MyPkg.dpk", "package MyPkg;\r\n{$LIBSUFFIX '230'}\r\nend.", "C:\\Out\\MyPkg230.bpl"},
    {"MyPkg.dpk", "package MyPkg;\r\nend.", "C:\\Out\\MyPkg.bpl"},
    {"App.DPR", "program App;\r\n{$LIBSUFFIX '1'}", "C:\\Out\\App1.exe"},
    {"Cpl.dpr", "library Cpl;\r\n{$E cpl}", "C:\\Out\\Cpl.cpl"},  // the directive's extension gets its dot
    {"Ocx.dpr", "library Ocx;\r\n{$E '.ocx'}", "C:\\Out\\Ocx.ocx"},
    {"Pkg.bpk", "<PROJECT value=\"Other.bpl\"/>", "C:\\Out\\Other.bpl"},
    {"App.bpr", "<PROJECT value=\"App.exe\"/>", "C:\\Out\\App.exe"},
};

TEST_F(ProjectSources, BinaryFileNames) {
  for (const BinaryCase& c : kBinaryCases) EXPECT_EQ(binary(c.name, c.text), c.binary) << c.name << ": " << c.text;
  ide.WriteFile("C:\\P\\A.dpk", "package A;");
  EXPECT_EQ(BinaryFileName("C:\\Out\\", "C:\\P\\A.dpk", ide.GetPlatform()), "C:\\Out\\A.bpl");  // one separator
}

TEST_F(ProjectSources, UnknownExtensionsAndMissingFiles) {
  // The first two files are not created, so their message shows that the extension is refused
  // without needing the file. A name without an extension gives an empty one, which is why that
  // message starts with a blank.
  const struct {
    const char* name;
    const char* message;
  } unknown[] = {{"C:\\P\\App.dproj", ".dproj not a known project extension"},
                 {"C:\\P\\NoExtension", " not a known project extension"},
                 // Without a project entry there is no binary; the folder would be taken for one.
                 {"C:\\P\\NoEntry.bpk", "C:\\P\\NoEntry.bpk names no binary file (it has no <PROJECT> entry)"},
                 {"C:\\P\\NoEntry.bpr", "C:\\P\\NoEntry.bpr names no binary file (it has no <PROJECT> entry)"}};
  ide.WriteFile("C:\\P\\NoEntry.bpk", "<OBJFILES value=\"x.obj\"/>");
  // This file does have a project entry, but its value has no quotes. It counts as naming no
  // binary and gives the same message as a file without the entry.
  ide.WriteFile("C:\\P\\NoEntry.bpr", "<PROJECT value=x/>");
  for (const auto& c : unknown) {
    try {
      BinaryFileName("C:\\Out", c.name, ide.GetPlatform());
      // ADD_FAILURE records the failure and goes on, so the remaining names are still tried.
      ADD_FAILURE() << c.name;
    } catch (const EQelCompilerUtilsException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  bool runOnly = true;
  std::string text;
  EXPECT_THROW(GetDPKFileInfo("C:\\P\\Missing.dpk", runOnly, nullptr, nullptr, ide.GetPlatform()), EFileError);
  EXPECT_THROW(GetDPRFileInfo("C:\\P\\Missing.dpr", text, nullptr, ide.GetPlatform()), EFileError);
  EXPECT_THROW(GetBPKFileInfo("C:\\P\\Missing.bpk", runOnly, &text, &text, ide.GetPlatform()), EFileError);
  EXPECT_THROW(GetBPRFileInfo("C:\\P\\Missing.bpr", text, &text, ide.GetPlatform()), EFileError);
  // BinaryFileName lets the reader's file error through instead of turning it into its own
  // exception type.
  EXPECT_THROW(BinaryFileName("C:\\Out", "C:\\P\\Missing.bpr", ide.GetPlatform()), EFileError);
}

TEST_F(ProjectSources, EncodingsAreDetected) {
  // A byte-order mark before the header, and a source in UTF-16.
  EXPECT_EQ(binary("Bom.dpr", "\xEF\xBB\xBFlibrary Bom;\r\nend."), "C:\\Out\\Bom.dll");
  // The lengths are given because the text has zero bytes, at which a plain C string would end.
  // The mark takes 2 bytes, and the ten characters of "program X;" take 2 bytes each, 20 in all.
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("p\0r\0o\0g\0r\0a\0m\0 \0X\0;\0", 20);
  EXPECT_EQ(binary("Wide.dpr", utf16), "C:\\Out\\Wide.exe");
}

// ---- the corpus ----

struct CorpusValues {
  const char* file;  // below the corpus folder
  const char* description;
  const char* libSuffix;
  bool runOnly;
  const char* binary;  // in C:\Out
};

// Read off the files by hand.
const CorpusValues kCorpusValues[] = {
    {"dpk/lynxnake_TurboPower-Abbrevia_D10.2_Abbrevia.dpk", "'Abbrevia Run-time package - RTL'", "250", true,
     "lynxnake_TurboPower-Abbrevia_D10.2_Abbrevia250.bpl"},
    {"dpk/MarcoDelphiBooks_MasteringDelphi7_MdDesPk.dpk", "'Mastering Delphi DesignTime Package'", "", false,
     "MarcoDelphiBooks_MasteringDelphi7_MdDesPk.bpl"},
    {"dpk/TurboPack_PNGComponents_11up_PngComponentsDDesign.dpk", "'Png components for Delphi designtime'", "", false,
     "TurboPack_PNGComponents_11up_PngComponentsDDesign.bpl"},
    {"dpr/FirebirdSQL_x-cvs-addons_fbmgrcpa.dpr", "", "", false, "FirebirdSQL_x-cvs-addons_fbmgrcpa.cpl"},
    {"dpr/HemulGM_ChatGPT_ChatGPT.dpr", "", "", false, "HemulGM_ChatGPT_ChatGPT.exe"},
    {"dpr/HemulGM_ChatGPT_gpt_function_cmd.dpr", "", "", false, "HemulGM_ChatGPT_gpt_function_cmd.dll"},
    {"bpk_bpr/lynxnake_TurboPower-Abbrevia_B305_r51.bpk", "TurboPower Abbrevia 3.05 Run-time package - VCL51", "", true,
     "B305_r51.bpl"},
    {"bpk_bpr/lynxnake_TurboPower-Abbrevia_B305vd61.bpk", "TurboPower Abbrevia 3.05 Design-time package - VCL61", "", false,
     "B305vd61.bpl"},
    {"bpk_bpr/apache_xerces-c_BCB6_DOMCount.bpr", "", "", false, "..\\..\\..\\..\\..\\Build\\Win32\\BCB6\\DOMCount.exe"},
    {"bpk_bpr/apache_xerces-c_BCB4_SAX2Count.bpr", "", "", false, ""},  // a makefile: no entries, no binary
};

// Values that a kind of source does not have keep their empty or false start value, which is what
// the table lists for them.
struct ReadValues {
  std::string description, libSuffix, binary;
  bool runOnly = false;
};

// What the reader of the file's kind gives, with every value asked for, and the binary.
ReadValues readCorpusFile(const std::string& fileName, Platform& platform) {
  ReadValues found;
  std::string extension, binaryFileName;
  // The four extensions exclude one another, so at most one of these readers runs for a file.
  if (IsDelphiPackage(fileName)) GetDPKFileInfo(fileName, found.runOnly, &found.libSuffix, &found.description, platform);
  if (IsDelphiProject(fileName)) GetDPRFileInfo(fileName, extension, &found.libSuffix, platform);
  if (IsBCBPackage(fileName)) GetBPKFileInfo(fileName, found.runOnly, &binaryFileName, &found.description, platform);
  if (IsBCBProject(fileName)) GetBPRFileInfo(fileName, binaryFileName, &found.description, platform);
  // A C++Builder file without a project entry (the makefiles of C++Builder 4) names no binary.
  const bool bcb = IsBCBPackage(fileName) || IsBCBProject(fileName);
  // When a throw is expected, found.binary stays empty, and the corpus test compares it with the
  // empty name in its table. The else belongs to this if, because GoogleTest's macros are built to
  // stand in an if without braces.
  if (bcb && binaryFileName.empty()) EXPECT_THROW(BinaryFileName("C:\\Out", fileName, platform), EQelCompilerUtilsException);
  else found.binary = BinaryFileName("C:\\Out", fileName, platform);
  return found;
}

TEST(ProjectSourcesCorpus, EverySourceReads) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  const std::unique_ptr<Machine> host = CreateNativeMachine();
  int read = 0;
  for (const char* folder : {"dpk", "dpr", "bpk_bpr"}) {
    for (const std::string& file : testing::CorpusFiles(folder)) {
      // This pass asks only that reading raises nothing. The values are compared in the second
      // loop, for the files of the table.
      EXPECT_NO_THROW(readCorpusFile(file, *host)) << file;
      ++read;
    }
  }
  // Without a lower bound the loops above would also pass on empty folders.
  EXPECT_GE(read, 28);
  for (const CorpusValues& c : kCorpusValues) {
    const ReadValues found = readCorpusFile(testing::CorpusDir() + "/" + c.file, *host);
    EXPECT_EQ(found.description, c.description) << c.file;
    EXPECT_EQ(found.libSuffix, c.libSuffix) << c.file;
    EXPECT_EQ(found.runOnly, c.runOnly) << c.file;
    // An empty name in the table stands for no binary, so it must not become the bare folder
    // "C:\Out\".
    EXPECT_EQ(found.binary, *c.binary ? std::string("C:\\Out\\") + c.binary : std::string()) << c.file;
  }
}

}  // namespace
}  // namespace qel
