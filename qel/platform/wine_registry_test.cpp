#include "qel/platform/wine_registry.h"

#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

constexpr TRootKey HKCU = TRootKey::rkCurrentUser;
constexpr TRootKey HKLM = TRootKey::rkLocalMachine;

// The shape of a 64-bit prefix's system.reg, as Wine 8 writes it.
const char kSystemReg[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Borland\\\\Delphi\\\\7.0] 1797910981\n"
    "#time=1dd91c68af7bba8\n"
    "\"RootDir\"=\"C:\\\\Program Files\\\\Borland\\\\Delphi7\\\\\"\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Borland\\\\Delphi\\\\7.0] 1797910981\n"
    "#time=1dd91c68af7bba8\n"
    "@=\"default\"\n"
    "\"Bin\"=hex:01,02,ab,cd,ef\n"
    "\"Dw\"=dword:12345678\n"
    "\"Exp\"=str(2):\"%PATH%;x\"\n"
    "\"Multi\"=str(7):\"a\\0b\\0\"\n"
    "\"Qw\"=hex(b):f0,de,bc,9a,78,56,34,12\n"
    "\"RootDir\"=\"C:\\\\Program Files (x86)\\\\Borland\\\\Delphi7\\\\\"\n"
    "\"Str\"=\"Hello \\\"W\\\" \\\\ \\xe9\\x00e9a\"\n"
    "\"Wide\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,00,5c,00,4d,00,61,00,63,00,68,00,\\\n"
    "  69,00,6e,00,65,00\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Registered Applications] 1797910976\n"
    "#time=1dd91c687f05fa0\n"
    "#link\n"
    "\n";

class WinePrefix : public ::testing::Test {
 protected:
  void SetUp() override { testing::WriteBytes(folder.File("system.reg"), kSystemReg); }
  std::string systemReg() const { return ReadFileBytes(folder.File("system.reg")); }
  testing::TempFolder folder;
};

TEST_F(WinePrefix, ReadsEveryValueTypeInThe32BitView) {
  WineRegistry registry(HostPathText(folder.Path()));
  EXPECT_TRUE(registry.Is64Bit());
  const std::string key = "Software\\Borland\\Delphi\\7.0";
  EXPECT_EQ(registry.StoredPath(HKLM, key), "Software\\Wow6432Node\\Borland\\Delphi\\7.0");
  EXPECT_EQ(RegReadString(registry, HKLM, key, "RootDir"), "C:\\Program Files (x86)\\Borland\\Delphi7\\");
  EXPECT_EQ(RegReadString(registry, HKLM, key, ""), "default");
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Bin")->data, "\x01\x02\xab\xcd\xef");
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Dw")->AsDword(), 0x12345678u);
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Exp")->GetType(), TRegValueType::rvExpandString);
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Exp")->AsString(), "%PATH%;x");
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Multi")->AsMultiString(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Qw")->AsQword(), 0x123456789abcdef0ULL);
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Str")->AsString(), "Hello \"W\" \\ \xC3\xA9\xC3\xA9" "a");
  EXPECT_EQ(registry.ReadValue(HKLM, key, "Wide")->AsString(), "\\Registry\\Machine");
  EXPECT_EQ(registry.GetValueNames(HKLM, key).size(), 9u);
  EXPECT_TRUE(registry.KeyExists(HKLM, "Software\\Registered Applications"));
  EXPECT_FALSE(registry.KeyExists(HKCU, "Software"));  // no user.reg: an empty hive
}

TEST_F(WinePrefix, UnchangedFilesComeBackByteForByte) {
  WineRegistry registry(HostPathText(folder.Path()));
  registry.Flush();
  EXPECT_EQ(systemReg(), kSystemReg);
  // A change marks the hive; writing it keeps every other key as it was.
  registry.WriteValue(HKLM, "Software\\Borland\\Delphi\\7.0", "Dw", TRegValue::Dword(1));
  registry.Flush();
  WineRegistry again(HostPathText(folder.Path()));
  again.Flush();
  const std::string text = systemReg();
  EXPECT_NE(text.find("\"Dw\"=dword:00000001\n"), std::string::npos);
  EXPECT_NE(text.find("[Software\\\\Borland\\\\Delphi\\\\7.0] 1797910981\n#time=1dd91c68af7bba8\n"), std::string::npos);
  EXPECT_NE(text.find("\"Str\"=\"Hello \\\"W\\\" \\\\ \\xe9\\x00e9a\"\n"), std::string::npos);
  EXPECT_NE(text.find("#link\n"), std::string::npos);
  EXPECT_EQ(text.find("[Software\\\\Wow6432Node\\\\Borland\\\\Delphi\\\\7.0] 1797910981"), std::string::npos);  // new time
  // The rewritten key has one modification time, the new one, and keeps its other lines.
  const std::size_t header = text.find("[Software\\\\Wow6432Node\\\\Borland\\\\Delphi\\\\7.0] ");
  ASSERT_NE(header, std::string::npos);
  const std::string key = text.substr(header, text.find("\n\n", header) - header);
  EXPECT_EQ(key.find("#time="), key.rfind("#time=")) << key;
  EXPECT_EQ(key.find("#time=1dd91c68af7bba8"), std::string::npos) << key;
}

TEST_F(WinePrefix, WritesWhatWineReads) {
  {
    WineRegistry registry(HostPathText(folder.Path()));
    RegWriteString(registry, HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path", "$(DELPHI)\\Lib;\xC3\xA9\x01");
    registry.WriteValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "Big",
                        TRegValue::Binary(std::string(100, '\x7f')));
    registry.WriteValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "M", TRegValue::MultiString({"x", "y"}));
    registry.DeleteKeyTree(HKLM, "Software\\Registered Applications");
    registry.Flush();
  }
  WineRegistry registry(HostPathText(folder.Path()));
  EXPECT_EQ(RegReadString(registry, HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path"),
            "$(DELPHI)\\Lib;\xC3\xA9\x01");
  EXPECT_EQ(registry.ReadValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "Big")->data, std::string(100, '\x7f'));
  EXPECT_EQ(registry.ReadValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "M")->AsMultiString(),
            (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(registry.KeyExists(HKLM, "Software\\Registered Applications"));
  const std::string user = ReadFileBytes(folder.File("user.reg"));
  EXPECT_EQ(user.find("[Software\\\\Borland]"), std::string::npos);  // keys with only subkeys are implied
  EXPECT_NE(user.find("\"Search Path\"=\"$(DELPHI)\\\\Lib;\\xe9\\x1\"\n"), std::string::npos) << user;
}

TEST_F(WinePrefix, AFileWithoutAFinalLineBreakGetsOneBeforeNewText) {
  testing::WriteBytes(folder.File("user.reg"), "WINE REGISTRY Version 2\n\n[Software\\\\A] 1\n\"x\"=\"1\"");
  {
    WineRegistry registry(HostPathText(folder.Path()));
    RegWriteString(registry, HKCU, "Software\\B", "y", "2");
    registry.Flush();
  }
  WineRegistry registry(HostPathText(folder.Path()));
  EXPECT_EQ(registry.GetValueNames(HKCU, "Software\\A"), std::vector<std::string>{"x"});
  EXPECT_EQ(RegReadString(registry, HKCU, "Software\\A", "x"), "1");
  EXPECT_EQ(RegReadString(registry, HKCU, "Software\\B", "y"), "2");
  const std::string kept = "WINE REGISTRY Version 2\n\n[Software\\\\A] 1\n\"x\"=\"1\"\n";
  EXPECT_EQ(ReadFileBytes(folder.File("user.reg")).substr(0, kept.size()), kept);
}

// The last value of a file ends before what is written after it: one without a line
// break, and a hexadecimal one that a trailing backslash continues to the end.
TEST_F(WinePrefix, TheLastValueOfAFileEndsBeforeNewText) {
  for (const char* last : {"\"x\"=hex:01", "\"x\"=hex:01,\\\n\n", "\"x\"=hex:01,\\"}) {
    for (const bool changeItsKey : {false, true}) {
      testing::WriteBytes(folder.File("user.reg"), std::string("WINE REGISTRY Version 2\n\n[Software\\\\A] 1\n") + last);
      {
        WineRegistry registry(HostPathText(folder.Path()));
        if (changeItsKey) RegWriteString(registry, HKCU, "Software\\A", "z", "3");
        RegWriteString(registry, HKCU, "Software\\B", "y", "2");
        registry.Flush();
      }
      WineRegistry registry(HostPathText(folder.Path()));
      EXPECT_EQ(registry.ReadValue(HKCU, "Software\\A", "x")->data, "\x01") << last;
      EXPECT_EQ(registry.GetValueNames(HKCU, "Software\\A").size(), changeItsKey ? 2u : 1u) << last;
      EXPECT_EQ(RegReadString(registry, HKCU, "Software\\B", "y"), "2") << last;
    }
  }
}

TEST_F(WinePrefix, MalformedFilesAreErrorsWithTheirLine) {
  // Values are decoded when their key is read: the error comes then, and a change to
  // another key leaves the malformed one as it was.
  const std::string malformed = "WINE REGISTRY Version 2\n\n[Software] 1\n\"a\"=dword:zz\n";
  testing::WriteBytes(folder.File("user.reg"), malformed);
  try {
    WineRegistry registry(HostPathText(folder.Path()));
    RegWriteString(registry, HKCU, "Other", "b", "2");
    registry.Flush();
    registry.GetValueNames(HKCU, "Software");
    FAIL();
  } catch (const EQelRegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("user.reg, line 4: a malformed dword"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(folder.File("user.reg")).substr(0, malformed.size()), malformed);
  testing::WriteBytes(folder.File("user.reg"), "WINE REGISTRY Version 2\n\n[Software" + StrRepeat("\\\\a", 200000) + "] 1\n");
  try {
    WineRegistry registry(HostPathText(folder.Path()));
    FAIL();
  } catch (const EQelRegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("user.reg, line 3: a key more than 512 levels deep"), std::string::npos);
  }
  testing::WriteBytes(folder.File("user.reg"), "not a registry\n");
  EXPECT_THROW(WineRegistry(HostPathText(folder.Path())), EQelRegistryError);
}

// Layouts that a scan for key headers must not misread: headers that share a prefix,
// letter case and doubled separators, escaped names, a key given twice, and lines that
// start with "[" after a line ending with a backslash.
const char kLayouts[] = R"(WINE REGISTRY Version 2
;; All keys relative to \\User\\S-1-5-21-0-0-0-1000

[Software\\Borland\\Delphi\\7.0] 1700000000
#time=1d9
"a"="1"
"b"=dword:00000002

[Software\\Borland\\Delphi\\7.0BC] 1700000000
"c"="3"

[Software\\Borland\\Delphi\\7.0\\Library] 1700000000
"Search Path"="$(DELPHI)\\Lib"

[software\\BORLAND\\delphi\\6.0\\\\Deep] 1700000000
"d"=hex:01,02,\
  03

[Software\\Esc\\A\[1\]\\\x00c9t\xe9] 1700000000
"\x00c9"="e"

[Software\\Cont] 1700000000
"v"=hex:01,\

[Software\\Swallowed] 1700000000
#a comment ending with a backslash \
[Software\\AfterComment] 1700000000\
[Software\\AfterHeader] 1700000000
"x"=str(2):"%PATH%"

[Software\\Borland\\Delphi\\7.0] 1700000001
"a"="replaced"
"e"=str(7):"m\0n\0"
)";

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

struct LayoutCase {
  const char* key;
  const char* subkeys;  // joined by commas; nullptr: the key does not exist
  const char* values;
};

const LayoutCase kLayoutCases[] = {
    {"", "Software", ""},
    {"Software", "AfterComment,AfterHeader,Borland,Cont,Esc", ""},
    {"SOFTWARE\\borland", "Delphi", ""},
    {"Software\\Borland\\Delphi", "6.0,7.0,7.0BC", ""},
    {"\\Software\\Borland\\Delphi\\7.0\\", "Library", "a,b,e"},
    {"Software\\Borland\\Delphi\\7.0bc", "", "c"},
    {"Software\\Borland\\Delphi\\6.0\\deep", "", "d"},
    {"Software\\Esc\\a[1]\\\xC3\xA9T\xC3\x89", "", "\xC3\x89"},
    {"Software\\AfterComment", "", ""},
    {"Software\\AfterHeader", "", "x"},
    {"Software\\Swallowed", nullptr, ""},
};

TEST_F(WinePrefix, ReadsEveryKeyOfTrickyLayouts) {
  for (const std::string_view lineBreak : {"\n", "\r\n"}) {
    testing::WriteBytes(folder.File("user.reg"), StringReplace(kLayouts, "\n", lineBreak, {TReplaceFlag::rfReplaceAll}));
    WineRegistry registry(HostPathText(folder.Path()));
    for (const LayoutCase& c : kLayoutCases) {
      EXPECT_EQ(registry.KeyExists(HKCU, c.key), c.subkeys != nullptr) << c.key;
      EXPECT_EQ(joined(registry.GetKeyNames(HKCU, c.key)), c.subkeys ? c.subkeys : "") << c.key;
      EXPECT_EQ(joined(registry.GetValueNames(HKCU, c.key)), c.values) << c.key;
    }
    const std::string delphi7 = "Software\\Borland\\Delphi\\7.0";
    EXPECT_EQ(RegReadString(registry, HKCU, delphi7, "A"), "replaced");
    EXPECT_EQ(registry.ReadValue(HKCU, delphi7, "e")->AsMultiString(), (std::vector<std::string>{"m", "n"}));
    EXPECT_EQ(registry.ReadValue(HKCU, "Software\\Borland\\Delphi\\6.0\\Deep", "d")->data, "\x01\x02\x03");
    EXPECT_EQ(RegReadString(registry, HKCU, "Software\\Esc\\A[1]\\\xC3\x89t\xC3\xA9", "\xC3\xA9"), "e");
    EXPECT_EQ(registry.ReadValue(HKCU, "Software\\AfterHeader", "x")->GetType(), TRegValueType::rvExpandString);
    EXPECT_THROW(registry.GetValueNames(HKCU, "Software\\Cont"), EQelRegistryError);  // "[" in its hex data
  }
}

// A hive of some megabytes in Wine's layout, with what a rewrite of the whole file would
// move: comments between values and a key given twice.
std::string largeHive(int keys) {
  std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n\n";
  for (int i = 0; i < keys; ++i) {
    const std::string n = std::to_string(i);
    text += "[Software\\\\Vendor" + std::to_string(i / 100) + "\\\\Product" + n + "] 1700000000\n#time=1d9a\n";
    text += "\"Name\"=\"Product " + n + " \\\\ \\xe9\"\n;; kept here\n\"Count\"=dword:0000" + std::to_string(1000 + i % 9000) +
            "\n\"Data\"=hex:" + StrRepeat("0a,", 30) + "\\\n  0b\n\"Path\"=str(2):\"%ProgramFiles%\\\\P" + n + "\"\n\n";
    if (i % 1000 == 999) text += "[Software\\\\Vendor0\\\\Product0] 1700000001\n\"Again\"=\"1\"\n\n";
  }
  return text;
}

TEST_F(WinePrefix, AChangeRewritesOnlyTheChangedKey) {
  const std::string before = largeHive(20000);
  ASSERT_GT(before.size(), 4u << 20);
  testing::WriteBytes(folder.File("user.reg"), before);
  WineRegistry registry(HostPathText(folder.Path()));
  const std::string header = "[Software\\\\Vendor100\\\\Product10000] 1700000000\n";
  const std::size_t start = before.find(header);
  const std::size_t end = before.find("\n[", start) + 1;
  // Twice through the same registry: what a flush wrote is what the next one starts from.
  for (const std::uint32_t count : {7u, 8u}) {
    registry.WriteValue(HKCU, "software\\vendor100\\product10000", "count", TRegValue::Dword(count));
    registry.Flush();
    const std::string after = ReadFileBytes(folder.File("user.reg"));
    const std::size_t tail = before.size() - end;
    ASSERT_GT(after.size(), start + tail);
    EXPECT_TRUE(after.compare(0, start, before, 0, start) == 0);
    EXPECT_TRUE(after.compare(after.size() - tail, tail, before, end, tail) == 0);
    const std::string changed = after.substr(start, after.size() - tail - start);
    EXPECT_NE(changed.find("\"Count\"=dword:0000000" + std::to_string(count) + "\n"), std::string::npos) << changed;
    EXPECT_NE(changed.find("\"Path\"=str(2):\"%ProgramFiles%\\\\P10000\"\n"), std::string::npos) << changed;
  }
  EXPECT_EQ(RegReadString(registry, HKCU, "Software\\Vendor0\\Product0", "Again"), "1");
  EXPECT_EQ(registry.GetValueNames(HKCU, "Software\\Vendor0\\Product0").size(), 5u);
}

// A hive that another program wrote after it was read (Wine's server as it ended, say) is
// read again and the changes made here are made on it: neither side's change is lost, in
// the order they were made here.
TEST_F(WinePrefix, ChangesAreMadeAgainOnAHiveWrittenSinceItWasRead) {
  const std::string prefix = HostPathText(folder.Path());
  WineRegistry ours(prefix);
  const std::string key = "Software\\Borland\\Delphi\\7.0";
  RegWriteString(ours, HKLM, key, "Ours", "1");
  ours.DeleteValue(HKLM, key, "Str");
  ours.CreateKey(HKCU, "Software\\Made\\Here");
  RegWriteString(ours, HKCU, "Software\\Gone", "Value", "x");
  ours.DeleteKeyTree(HKCU, "Software\\Gone");
  {
    WineRegistry wine(prefix);  // the other writer, between our read and our write
    RegWriteString(wine, HKLM, key, "Wine", "2");
    RegWriteString(wine, HKLM, key, "Str", "rewritten");
    RegWriteString(wine, HKCU, "Software\\Wine", "Held", "yes");
    wine.Flush();
  }
  ours.Flush();
  WineRegistry after(prefix);
  EXPECT_EQ(RegReadString(after, HKLM, key, "Ours"), "1");
  EXPECT_EQ(RegReadString(after, HKLM, key, "Wine"), "2");
  EXPECT_FALSE(after.ReadValue(HKLM, key, "Str"));  // deleted here after Wine's write was read
  EXPECT_EQ(RegReadString(after, HKLM, key, "RootDir"), "C:\\Program Files (x86)\\Borland\\Delphi7\\");
  EXPECT_EQ(RegReadString(after, HKCU, "Software\\Wine", "Held"), "yes");
  EXPECT_TRUE(after.KeyExists(HKCU, "Software\\Made\\Here"));
  EXPECT_FALSE(after.KeyExists(HKCU, "Software\\Gone"));
}

TEST(WineEscapes, RoundTrip) {
  bool ok;
  EXPECT_EQ(WineUnescape("a\\\\b\\\"c\\n\\x41\\x00e9\\0", ok), std::string("a\0\\\0b\0\"\0c\0\n\0A\0\xe9\0\0\0", 18));
  EXPECT_TRUE(ok);
  WineUnescape("bad\\", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(WineEscape(Utf8ToUtf16LE("\xC3\xA9" "a \xC3\xA9g")), "\\x00e9a \\xe9g");
  const std::string nulThenDigit = Utf8ToUtf16LE(std::string("\0" "7\0", 3));
  EXPECT_EQ(WineEscape(nulThenDigit), "\\x00007\\0");
  EXPECT_EQ(WineUnescape(WineEscape(nulThenDigit), ok), nulThenDigit);
  EXPECT_EQ(WineEscape(Utf8ToUtf16LE("a]b["), "[]"), "a\\]b\\[");
}

}  // namespace
}  // namespace qel
