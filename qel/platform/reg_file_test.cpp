#include "qel/platform/platform.h"
#include "qel/platform/reg_file.h"

#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

using namespace std::string_literals;

constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
constexpr TRootKey HKLM = TRootKey::rkLocalMachine;

// One value of each kind in a fixed order, which ReadsEveryValueKind relies on by index. The hex
// strings are UTF-16LE: 25,00 is "%", so the 14 bytes of "Expand" are the six characters of %PATH%
// and a two-byte terminator. "Bytes" runs over two lines to cover a continuation.
const char kVersion5[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; settings of Delphi 7\r\n"
    "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Library]\r\n"
    "\"Search Path\"=\"$(DELPHI)\\\\Lib;\\\"quoted\\\"\"\r\n"
    "@=\"default\"\r\n"
    "\"Count\"=dword:0000000a\r\n"
    "\"Bytes\"=hex:01,ff,\\\r\n"
    "  10\r\n"
    "\"Expand\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00\r\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "\"Big\"=hex(b):88,77,66,55,44,33,22,11\r\n"
    "\"Odd\"=hex(ffff0007):01\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Old]\r\n"
    "\"Gone\"=-\r\n"
    "\r\n"
    "[-HKEY_LOCAL_MACHINE\\Software\\Old\\Sub]\r\n";

TEST(RegFile, ReadsEveryValueKind) {
  const TRegFile file = ParseRegFile(EncodeText(kVersion5, TTextEncoding::teUtf16LE), "settings.reg");
  EXPECT_EQ(file.format, TRegFileFormat::rfRegedit5);
  ASSERT_EQ(file.keys.size(), 3u);
  const TRegFileKey& library = file.keys[0];
  EXPECT_EQ(library.root, HKCU);
  EXPECT_EQ(library.path, "Software\\Borland\\Delphi\\7.0\\Library");
  ASSERT_EQ(library.values.size(), 8u);
  EXPECT_EQ(library.values[0].value->AsString(), "$(DELPHI)\\Lib;\"quoted\"");
  EXPECT_EQ(library.values[1].name, "");
  EXPECT_EQ(library.values[2].value->AsDword(), 10u);
  // 01 and ff come from the first line and 10 from the continued one, so this fails if the reader
  // stops at the backslash or takes the indentation as data.
  EXPECT_EQ(library.values[3].value->data, "\x01\xff\x10");
  EXPECT_EQ(library.values[4].value->GetType(), TRegValueType::rvExpandString);
  EXPECT_EQ(library.values[4].value->AsString(), "%PATH%");
  EXPECT_EQ(library.values[5].value->AsMultiString(), (std::vector<std::string>{"a", "b"}));
  // The bytes are stored lowest first: 88 is the low byte and 11 the high one.
  EXPECT_EQ(library.values[6].value->AsQword(), 0x1122334455667788ULL);
  // Compared as the raw number, because the full 32 bits must survive: cut to 16 bits, ffff0007
  // would become 7, the multi-string type.
  EXPECT_EQ(library.values[7].value->type, 0xffff0007u);
  EXPECT_FALSE(file.keys[1].values[0].value.has_value());  // "Gone"=-
  EXPECT_TRUE(file.keys[2].deleteKey);
}

// In this format a byte is a character, in hex(2) data too: E9 is read as U+00E9, which is C3 A9
// in UTF-8, and 25,41,25,00 is "%A%" with a one-byte terminator. Exporting has to narrow both
// again, and it ends the key's block with a blank line, hence the extra line break in the
// comparison.
TEST(RegFile, Regedit4TextIsAnsi) {
  const std::string bytes =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n\"Name\"=\"Caf\xE9\"\r\n"
      "\"Exp\"=hex(2):25,41,25,00\r\n";
  const TRegFile file = ParseRegFile(bytes, "old.reg");
  EXPECT_EQ(file.format, TRegFileFormat::rfRegedit4);
  EXPECT_EQ(file.keys[0].values[0].value->AsString(), "Caf\xC3\xA9");
  EXPECT_EQ(file.keys[0].values[1].value->AsString(), "%A%");
  MemoryRegistry registry;
  ApplyRegFile(file, registry);
  EXPECT_EQ(ExportRegFile(registry, {{HKCU, "Software\\X"}}, TRegFileFormat::rfRegedit4), bytes + "\r\n");
}

// AC is a continuation byte with no lead byte before it. It decodes to U+FFFD, whose UTF-8 form is
// EF BF BD, and the key is kept instead of the file being refused.
TEST(RegFile, MalformedUtf8ReadsAsReplacementCharacters) {
  const TRegFile file = ParseRegFile("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A\xAC]\r\n", "f.reg");
  ASSERT_EQ(file.keys.size(), 1u);
  EXPECT_EQ(file.keys[0].path, "A\xEF\xBF\xBD");  // as an export writes it
}

TEST(RegFile, ErrorsNameTheFileAndLine) {
  struct Case { std::string text; const char* message; };
  const Case kCases[] = {
      {"not a reg file\r\n", "bad.reg is not a registry file"},
      {"REGEDIT4\r\n\"a\"=\"b\"\r\n", "bad.reg, line 2: a value outside of a key"},
      {"REGEDIT4\r\n[HKEY_NOWHERE\\X]\r\n", "bad.reg, line 2: Unknown registry root key"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=dword:xyz\r\n", "bad.reg, line 3: \"xyz\" is no dword"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=hex:1,zz\r\n", "bad.reg, line 3: \"zz\" is no hexadecimal byte"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a=\"b\r\n", "bad.reg, line 3:"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X\r\n", "bad.reg, line 2: a key without its closing"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=\"foo\"bar\"\r\n", "bad.reg, line 3: text after the value"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=\"a\\nb\"\r\n", "bad.reg, line 3: an escape other than"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=hex:01,\\\r\n\r\n,02\r\n", "bad.reg, line 5: \",02\" is no hex"},
      {"\r\nREGEDIT4\r\n", "bad.reg is not a registry file"},
      {"REGEDIT5\r\n", "bad.reg is not a registry file"},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER" + StrRepeat("\\a", 200000) + "]\r\n",
       "bad.reg, line 3: a key more than 512 levels deep"},
  };
  for (const Case& c : kCases) {
    // Strict reading is the default here, so each text has to raise. The failure line is reached
    // only when nothing was thrown, and it cuts the text to 80 characters because the deep key is
    // 400000 characters long.
    try {
      ParseRegFile(c.text, "bad.reg");
      ADD_FAILURE() << c.text.substr(0, 80);
    } catch (const EQelRegistryError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Lines as Windows' importer reads them, below "[HKEY_CURRENT_USER\X]": what it stores
// for "a" (none: nothing) and how many lines it skips.
TEST(RegFile, ReadsLinesAsWindowsImportsThem) {
  // An empty optional means that no value was stored, which differs from "", a value stored with
  // no bytes. The last number counts entries in the skipped list, and one entry may cover several
  // lines.
  struct Case { const char* header; const char* lines; std::optional<std::string> data; std::size_t skipped; };
  // The length is given because a plain literal would end at the null. These two bytes are "a" in
  // UTF-16LE, without a terminator.
  const std::string utf16a = std::string("a\0", 2);
  // Without a comma before the backslash the value does not continue, so the next line is read by
  // itself and "kept" is stored. With the comma, the blank line is passed over and the following
  // line is taken as more hex, so the whole value is lost as one entry. Unterminated strings are
  // completed: hex(7):61 in 8-bit text becomes 61 00 00 00. The header "REGEDIT 4" stores nothing
  // and lists nothing as skipped.
  const Case kCases[] = {
      {"REGEDIT4", "\"a\"=\"foo\"bar\"\r\n", std::nullopt, 1},
      {"REGEDIT4", "\"a\"=\"x\\0\"\r\n", std::nullopt, 1},
      {"REGEDIT4", "\"a\"=dword:0x1\r\n\"a\"=dword:\r\n\"a\"=dword:123456789\r\n", std::nullopt, 3},
      {"REGEDIT4", "# comment\r\n\t\"a\"\t=\tdword:1 ;comment\r\n", std::string("\x01\0\0\0", 4), 0},
      {"REGEDIT4", "\"a\"=hex:63,6f,\\;comment\r\n  ;comment\r\n\r\n  6e\r\n", "con", 0},
      {"REGEDIT4", "\"a\"=hex:01,\\", "\x01", 0},
      {"REGEDIT4", "\"a\"=hex:01,\\\r\n\\\r\n  02\r\n", std::nullopt, 2},
      {"REGEDIT4", "\"a\"=hex:01\\\r\n\"a\"=\"kept\"\r\n", "k\0e\0p\0t\0\0\0"s, 1},
      {"REGEDIT4", "\"a\"=hex:01,\\\r\n\r\n\"a\"=\"lost\"\r\n", std::nullopt, 1},
      {"REGEDIT4", "\"a\"=hex(7):61,00,00\r\n", utf16a + std::string(4, '\0'), 0},
      {"REGEDIT4", "\"a\"=hex(7):61\r\n", utf16a + std::string(2, '\0'), 0},
      {"REGEDIT4", "\"a\"=hex(2):\r\n", "", 0},
      {"Windows Registry Editor Version 5.00", "\"a\"=hex(7):61,00\r\n", utf16a + std::string(2, '\0'), 0},
      {"Windows Registry Editor Version 5.00", "\"a\"=hex(2):\r\n", "", 0},
      {" \tREGEDIT4", "\"a\"=hex(100):01\r\n", "\x01", 0},
      {"REGEDIT 4", "\"a\"=hex:01\r\n", std::nullopt, 0},
  };
  for (const Case& c : kCases) {
    const std::string text = std::string(c.header) + "\r\n[HKEY_CURRENT_USER\\X]\r\n" + c.lines;
    const TRegFile file = ParseRegFile(text, "f.reg", TRegFileReading::rrSkipMalformed);
    MemoryRegistry registry;
    ApplyRegFile(file, registry);
    const std::optional<TRegValue> value = registry.ReadValue(HKCU, "X", "a");
    // Both sides are compared as optionals, so a missing value cannot pass for one with empty
    // data.
    EXPECT_EQ(value ? std::optional<std::string>(value->data) : std::nullopt, c.data) << c.lines;
    EXPECT_EQ(file.skipped.size(), c.skipped) << c.lines;
  }
}

// The source holds values that are hard to write: backslashes just before a closing quote, a quote
// inside the text, a string with a line break, a type 1 value of a single byte, which is half a
// UTF-16 unit, and a name containing line breaks and a null. Each has to come back with the same
// type and bytes.
TEST(RegFile, ExportThenImportGivesTheSameKeysAndValues) {
  MemoryRegistry source;
  const std::string key = "Software\\Embarcadero\\BDS\\23.0";
  source.WriteValue(HKCU, key, "RootDir", TRegValue::String("C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\\"));
  source.WriteValue(HKCU, key, "", TRegValue::String("default \"quoted\" \\"));
  source.WriteValue(HKCU, key, "Lines", TRegValue::String("two\nlines"));  // not plain text: written as hex(1)
  source.WriteValue(HKCU, key, "Count", TRegValue::Dword(0xDEADBEEF));
  // 210 characters and a terminator make 422 bytes of hex, far more than one line holds, so this
  // value exercises the wrapping checked below.
  source.WriteValue(HKCU, key, "Path", TRegValue::String("%BDS%\\bin;" + std::string(200, 'x'), TRegValueType::rvExpandString));
  source.WriteValue(HKCU, key, "Multi", TRegValue::MultiString({"one", "zwei \xC3\xBC"}));
  source.WriteValue(HKCU, key, "Q", TRegValue::Qword(1));
  source.WriteValue(HKCU, key, "Raw", TRegValue::Binary(std::string("\0\x01\x02", 3)));
  source.WriteValue(HKCU, key, "Unterminated", TRegValue::Binary("a", 1));
  // The explicit length of 17 keeps the null and what follows it in the name.
  source.WriteValue(HKCU, key, std::string("name\nwith\r\0breaks", 17), TRegValue::Dword(1));
  source.WriteValue(HKCU, key + "\\Globals", "DontManagePaths", TRegValue::String("1"));

  testing::TempFolder folder;
  const std::string fileName = folder.File("bds.reg");
  // The second key does not exist, and the export has to leave it out without an error.
  ExportRegFileTo(fileName, source, {{HKCU, key}, {HKLM, "Software\\Absent"}});
  const std::string bytes = ReadFileBytes(fileName);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");  // UTF-16LE with its mark, as regedit writes it
  const std::string text = DecodeText(bytes);
  EXPECT_NE(text.find("\"Count\"=dword:deadbeef\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("@=\"default \\\"quoted\\\" \\\\\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Lines\"=hex(1):"), std::string::npos) << text;
  for (const std::string& line : SplitLines(text).lines) EXPECT_LE(line.size(), 80u) << line;

  MemoryRegistry copy;
  ImportRegFile(fileName, copy);
  // The name lists are compared before the values, so a value that exists only in the copy is
  // found as well as one that was lost.
  for (const std::string& path : {key, key + "\\Globals"}) {
    EXPECT_EQ(copy.GetValueNames(HKCU, path), source.GetValueNames(HKCU, path));
    for (const std::string& name : source.GetValueNames(HKCU, path))
      EXPECT_EQ(copy.ReadValue(HKCU, path, name), source.ReadValue(HKCU, path, name)) << name;
  }
}

// The name is 20 characters but 40 bytes in UTF-8. Its first line starts with 27 characters up to
// "hex:", then takes 17 bytes of three characters each and the backslash: 27 + 51 + 1 = 79.
// Counting the name in bytes would break the line about 20 characters early and miss the lower
// bound of 77.
TEST(RegFile, HexLinesCountTheNameByItsCharacters) {
  MemoryRegistry registry;
  registry.WriteValue(HKCU, "K", StrRepeat("\xC3\xA9", 20), TRegValue::Binary(std::string(40, '\x01')));
  for (TRegFileFormat format : {TRegFileFormat::rfRegedit4, TRegFileFormat::rfRegedit5}) {
    const std::vector<std::string> lines = SplitLines(DecodeText(ExportRegFile(registry, {{HKCU, "K"}}, format))).lines;
    // The header, a blank line and the key come first, so index 3 is the first line of the value.
    // The size is asserted because that index is used next.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_GE(Utf8Length(lines[3]), 77u) << lines[3];  // filled up to regedit's width
    EXPECT_LE(Utf8Length(lines[3]), 80u) << lines[3];
  }
}

TEST(RegFile, AFileAsTheRegistry) {
  testing::TempFolder folder;
  const std::string fileName = folder.File("machine.reg");
  {
    RegFileRegistry registry(fileName);  // a missing file is an empty registry
    RegWriteString(registry, HKLM, "Software\\Borland\\Delphi\\7.0", "RootDir", "C:\\D7\\");
    registry.Flush();
  }
  // A second object has only the file to go by, so this shows that Flush stored the value and not
  // just that memory held it.
  RegFileRegistry again(fileName);
  EXPECT_EQ(RegReadString(again, HKLM, "Software\\Borland\\Delphi\\7.0", "RootDir"), "C:\\D7\\");
  const std::string before = ReadFileBytes(fileName);
  again.Flush();  // unchanged: not rewritten
  EXPECT_EQ(ReadFileBytes(fileName), before);

  // A header that makes Windows import nothing would hide every key written below it.
  testing::WriteBytes(folder.File("broken.reg"), "REGEDIT5\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=dword:1\r\n");
  // The constructor itself must refuse the file. Were it taken as an empty registry, a later Flush
  // could write keys below a header that makes them invisible.
  EXPECT_THROW(RegFileRegistry(folder.File("broken.reg")), EQelRegistryError);
  EXPECT_EQ(ReadFileBytes(folder.File("broken.reg")), "REGEDIT5\r\n[HKEY_CURRENT_USER\\X]\r\n\"a\"=dword:1\r\n");
}

TEST(RegFile, AFileAsTheRegistryKeepsTheLinesItSkips) {
  testing::TempFolder folder;
  const std::string fileName = folder.File("machine.reg");
  const std::string skipped = "\"a\"=dword:\r\n\"b\"=hex:01,\\\r\n  zz\r\n";
  testing::WriteBytes(fileName, "REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n" + skipped + "\"c\"=\"old\"\r\n[-HKEY_CURRENT_USER\\Y]\r\n\"d\"=dword:1\r\n");
  EXPECT_EQ(RegFileSkippedLines(fileName),
            (std::vector<std::string>{fileName + ", line 3: \"\" is no dword",
                                      fileName + ", line 5: \"zz\" is no hexadecimal byte",
                                      fileName + ", line 8: a value of a key being deleted"}));
  // A machine over the file tells them through its notes.
  std::vector<std::string> notes;
  CreateRegFileMachine(fileName, {}, [&notes](const std::string& note) { notes.push_back(note); });
  EXPECT_EQ(notes, (std::vector<std::string>{fileName + ", line 3: \"\" is no dword (line skipped)",
                                             fileName + ", line 5: \"zz\" is no hexadecimal byte (line skipped)",
                                             fileName + ", line 8: a value of a key being deleted (line skipped)"}));
  {
    RegFileRegistry registry(fileName);
    EXPECT_EQ(registry.GetValueNames(HKCU, "X"), std::vector<std::string>{"c"});
    RegWriteString(registry, HKCU, "X", "c", "new");
    registry.Flush();
  }
  EXPECT_EQ(ReadFileBytes(fileName),
            "REGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n" + skipped + "\"c\"=\"new\"\r\n[-HKEY_CURRENT_USER\\Y]\r\n\"d\"=dword:1\r\n");
  {
    RegFileRegistry registry(fileName);
    registry.DeleteKeyTree(HKCU, "X");
    registry.Flush();
  }
  EXPECT_EQ(ReadFileBytes(fileName), "REGEDIT4\r\n" + skipped + "[-HKEY_CURRENT_USER\\Y]\r\n\"d\"=dword:1\r\n");
}

// A file where one value changes, one is added, one key is deleted and one is new; "\n"
// stands for the file's line break.
const char kEditedBefore[] =
    "%s\n"
    "\n"
    "; settings of Delphi\n"
    "[HKEY_CURRENT_USER\\Software\\Qel]\n"
    "\"Keep\"=\"caf\xC3\xA9\"\n"
    "\"Change\"=\"old\"\n"
    "\"Bin\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,\\\n"
    "  1b,1c\n"
    "; a comment inside\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Qel\\Gone]\n"
    "\"x\"=dword:00000001\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Zeta]\n"
    "\"Last\"=\"z\"\n";
// The added value follows the last value of its key and so stands above the comment. The deleted
// key goes together with the blank line after it. The new key comes last, set off by one blank
// line, and every other line is as before.
const char kEditedAfter[] =
    "%s\n"
    "\n"
    "; settings of Delphi\n"
    "[HKEY_CURRENT_USER\\Software\\Qel]\n"
    "\"Keep\"=\"caf\xC3\xA9\"\n"
    "\"Change\"=\"new\"\n"
    "\"Bin\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,\\\n"
    "  1b,1c\n"
    "\"Added\"=dword:00000002\n"
    "; a comment inside\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Zeta]\n"
    "\"Last\"=\"z\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\New]\n"
    "\"n\"=\"v\"\n";

// The same edit runs through each encoding and line break, so bytes that were not edited must
// survive decoding and encoding. Two cases start without a final line break, where appending a key
// must first end the last line.
TEST(RegFile, ChangesAreWrittenInPlace) {
  struct Case { const char* header; TTextEncoding encoding; const char* lineBreak; bool finalLineBreak; };
  const Case kCases[] = {
      {"REGEDIT4", TTextEncoding::teWindows1252, "\r\n", true},
      {"Windows Registry Editor Version 5.00", TTextEncoding::teUtf16LE, "\r\n", true},
      {"Windows Registry Editor Version 5.00", TTextEncoding::teUtf8, "\n", true},
      {"Windows Registry Editor Version 5.00", TTextEncoding::teUtf8Bom, "\r\n", true},
      {"REGEDIT4", TTextEncoding::teWindows1252, "\n", false},
      {"Windows Registry Editor Version 5.00", TTextEncoding::teUtf16LE, "\r\n", false},
  };
  const auto fileBytes = [](const char* text, const Case& c, bool finalLineBreak) {
    std::string lines = StringReplace(Format(text, {c.header}), "\n", c.lineBreak, {TReplaceFlag::rfReplaceAll});
    // The break is cut off before encoding, so its length is in characters of the text: two for CR
    // LF and one for LF, whatever they take up in UTF-16.
    if (!finalLineBreak) lines.resize(lines.size() - std::string(c.lineBreak).size());
    return EncodeText(lines, c.encoding);
  };
  testing::TempFolder folder;
  for (const Case& c : kCases) {
    const std::string fileName = folder.File("edited.reg");
    testing::WriteBytes(fileName, fileBytes(kEditedBefore, c, c.finalLineBreak));
    {
      RegFileRegistry registry(fileName);
      RegWriteString(registry, HKCU, "Software\\Qel", "Change", "new");
      registry.WriteValue(HKCU, "Software\\Qel", "Added", TRegValue::Dword(2));
      registry.DeleteKeyTree(HKCU, "Software\\Qel\\Gone");
      RegWriteString(registry, HKCU, "Software\\New", "n", "v");
      registry.Flush();
    }
    // The expected text ends in a line break even when the file did not, since the new key is
    // written at the end with complete lines.
    EXPECT_EQ(ReadFileBytes(fileName), fileBytes(kEditedAfter, c, true)) << c.header << " " << c.finalLineBreak;
  }
}

// Keys added in one write and deleted in another give back the file as it was, whether
// its blocks end in a blank line (as regedit writes them) or not.
TEST(RegFile, KeysAddedAndDeletedAgainGiveBackTheFile) {
  const char* const kBefore[] = {
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n",
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n\r\n",
  };
  testing::TempFolder folder;
  const std::string fileName = folder.File("added.reg");
  for (const char* before : kBefore) {
    // With two or three keys there are also blank lines between the added blocks, and these have
    // to disappear along with the one before the first.
    for (const int added : {1, 2, 3}) {
      testing::WriteBytes(fileName, before);
      {
        RegFileRegistry registry(fileName);
        for (int i = 0; i < added; ++i) RegWriteString(registry, HKCU, "New" + std::to_string(i), "n", "v");
        registry.Flush();
      }
      {
        // The keys are deleted through a fresh object that knows nothing of the earlier write, so
        // the blank lines to remove must be told from the file alone.
        RegFileRegistry registry(fileName);
        for (int i = 0; i < added; ++i) registry.DeleteKeyTree(HKCU, "New" + std::to_string(i));
        registry.Flush();
      }
      EXPECT_EQ(ReadFileBytes(fileName), before) << added << " keys";
    }
  }
}

// Read in order, the file creates A and then deletes it, so the registry starts without A. A "y"
// put into the existing block would be deleted again on the next reading. Flush therefore has to
// fall back to exporting everything: the deletion line and the old "x" go, while the REGEDIT4
// format stays.
TEST(RegFile, AnEditThatWouldNotReadBackWritesTheWholeRegistry) {
  testing::TempFolder folder;
  const std::string fileName = folder.File("deleted.reg");
  testing::WriteBytes(fileName, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n\r\n[-HKEY_CURRENT_USER\\A]\r\n");
  {
    RegFileRegistry registry(fileName);
    RegWriteString(registry, HKCU, "A", "y", "2");  // in place it would land above the deletion
    registry.Flush();
  }
  RegFileRegistry again(fileName);
  EXPECT_EQ(again.GetValueNames(HKCU, "A"), std::vector<std::string>{"y"});
  EXPECT_EQ(ReadFileBytes(fileName), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"y\"=\"2\"\r\n\r\n");
}

TEST(RegFile, CorpusFilesRead) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  for (const std::string& fileName : testing::CorpusFiles("reg")) {
    MemoryRegistry registry;
    ASSERT_NO_THROW(ImportRegFile(fileName, registry)) << fileName;
    // A file that parses without an error but yields no keys would otherwise pass unnoticed.
    EXPECT_FALSE(registry.Roots().empty()) << fileName;
  }
  MemoryRegistry registry;
  ImportRegFile(testing::CorpusDir() + "/reg/apache_xerces-c_BCB6_DontManagePaths.reg", registry);
  EXPECT_EQ(RegReadString(registry, HKCU, "Software\\Borland\\C++Builder\\6.0\\Globals", "DontManagePaths"), "1");
}

}  // namespace
}  // namespace qel
