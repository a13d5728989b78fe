/*
 * Exercises the INI classes first on text in memory, then on files in a temporary folder. The
 * memory tests load one sample, look keys up, edit it and compare the complete resulting text,
 * which also shows that the untouched lines survive. The file tests compare bytes, so a changed
 * line break, encoding or final line would show. The last test needs a corpus of option files and
 * is skipped without one.
 */
#include "qel/core/inifile.h"

#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

// The sample holds the awkward cases: a comment above a header, a key with blanks around its
// equals sign, an empty value and a repeated key.
const char kDof[] =
    "[FileVersion]\r\n"
    "Version=7.0\r\n"
    "\r\n"
    "; the compiler switches\r\n"
    "[Compiler]\r\n"
    "A=8\r\n"
    "PackageNoLink = 1 \r\n"
    "\r\n"
    "[Directories]\r\n"
    "OutputDir=\r\n"
    "SearchPath=$(DELPHI)\\Lib\\Debug\r\n"
    "SearchPath=second\r\n";

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  // With no file name nothing is read, and these tests never call UpdateFile on such an object.
  TMemIniFile ini("");
  ini.SetText(kDof);
  EXPECT_EQ(ini.ReadString("directories", "SEARCHPATH", "x"), "$(DELPHI)\\Lib\\Debug");  // the first wins
  EXPECT_EQ(ini.ReadString("Directories", "OutputDir", "x"), "");  // present but empty
  EXPECT_EQ(ini.ReadString("Directories", "Missing", "x"), "x");
  EXPECT_EQ(ini.ReadString("Compiler", "PackageNoLink", ""), "1");  // trimmed
  EXPECT_EQ(ini.ReadInteger("Compiler", "A", 0), 8);
  EXPECT_EQ(ini.ReadInteger("FileVersion", "Version", -1), -1);  // no integer
  EXPECT_TRUE(ini.ReadBool("Compiler", "PackageNoLink", false));
  EXPECT_TRUE(ini.SectionExists("COMPILER"));
  EXPECT_FALSE(ini.SectionExists("Linker"));
  EXPECT_TRUE(ini.ValueExists("Directories", "outputdir"));
  TStringList names;
  ini.ReadSections(names);
  EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"FileVersion", "Compiler", "Directories"}));
  // The same list is used again on purpose: the read must clear it, or the section names would
  // still be there.
  ini.ReadSection("Compiler", names);
  EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"A", "PackageNoLink"}));
  ini.ReadSectionValues("Directories", names);
  EXPECT_EQ(names.ToVector(),
            (std::vector<std::string>{"OutputDir=", "SearchPath=$(DELPHI)\\Lib\\Debug", "SearchPath=second"}));
}

TEST(IniFile, WritesInPlaceAndKeepsTheRest) {
  TMemIniFile ini("");
  ini.SetText(kDof);
  ini.WriteString("Compiler", "B", "0");           // appended to its section, before the blank line
  ini.WriteString("directories", "OutputDir", "bin");  // changed in place, spelling of the name kept
  ini.WriteBool("Linker", "MapFile", true);        // a new section at the end
  // Removes the key's line alone; the header, the blank line and the comment remain in the
  // expected text.
  ini.DeleteKey("FileVersion", "Version");
  ini.EraseSection("Nothing");
  EXPECT_EQ(ini.GetText(),
            "[FileVersion]\r\n"
            "\r\n"
            "; the compiler switches\r\n"
            "[Compiler]\r\n"
            "A=8\r\n"
            "PackageNoLink = 1 \r\n"
            "B=0\r\n"
            "\r\n"
            "[Directories]\r\n"
            "OutputDir=bin\r\n"
            "SearchPath=$(DELPHI)\\Lib\\Debug\r\n"
            "SearchPath=second\r\n"
            "\r\n"
            "[Linker]\r\n"
            "MapFile=1\r\n");
  // Other letter case than in the text, to show that erasing ignores case too.
  ini.EraseSection("compiler");
  EXPECT_FALSE(ini.SectionExists("Compiler"));
}

TEST(IniFile, FilesRoundTripAndTIniFileWritesThrough) {
  testing::TempFolder folder;
  const std::string fileName = folder.File("delphi32.dro");
  testing::WriteBytes(fileName, "[Repository Pages]\nForms=\n");
  {
    // The inner scope drops this object with its change unsaved, so the TIniFile below starts from
    // the original bytes and "Dialogs" must not turn up in its result.
    TMemIniFile ini(fileName);
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(fileName), "[Repository Pages]\nForms=\n");
    ini.WriteString("Repository Pages", "Dialogs", "");
    EXPECT_EQ(ReadFileBytes(fileName), "[Repository Pages]\nForms=\n");  // not yet written
  }
  {
    TIniFile ini(fileName);
    ini.WriteInteger("Repository Pages", "Count", 2);
    // The new line ends in LF like the loaded file, not in the CRLF that a new file gets further
    // down.
    EXPECT_EQ(ReadFileBytes(fileName), "[Repository Pages]\nForms=\nCount=2\n");
  }
  TIniFile created(folder.File("new.ini"));
  created.WriteString("S", "K", "V");
  EXPECT_EQ(ReadFileBytes(folder.File("new.ini")), "[S]\r\nK=V\r\n");
}

TEST(IniFile, CorpusOptionFilesReadAndRoundTrip) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  testing::TempFolder folder;
  for (const std::string& source : testing::CorpusFiles("dof")) {
    const std::string copy = folder.File("copy.dof");
    // Works on a copy, so the corpus itself is not written to.
    testing::WriteBytes(copy, ReadFileBytes(source));
    TMemIniFile ini(copy);
    // Makes sure the text was really parsed into sections; the byte comparison alone would also
    // pass if every line were kept as plain text.
    EXPECT_TRUE(ini.SectionExists("Directories")) << source;
    EXPECT_TRUE(ini.SectionExists("Compiler")) << source;
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(source)) << source;
  }
}

}  // namespace
}  // namespace qel
