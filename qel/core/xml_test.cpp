/*
 * Loads small XML texts into a TQelSimpleXML, reads or edits the tree through references into that
 * document, and compares the saved text with exact expected bytes. The central rule is that
 * untouched parts come back byte for byte, with their quotes, blanks and entity spellings, while
 * an edit changes only its own place. Other cases cover lookup options, value hooks, encodings,
 * error positions and refused input. Hooks and the options for value handling are set before the
 * load they act on. Each test builds its own documents, so no edit carries over from one test to
 * another.
 */
#include "qel/core/xml.h"

#include <gtest/gtest.h>

#include <cstring>

#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

// Mixes both quote styles, blanks around an equals sign and before closing brackets, three
// spellings of an empty element and a numeric entity. A writer that normalised one of them would
// fail the byte comparison, so keep these irregularities when changing the text.
const char kProject[] =
    "<?xml version='1.0' encoding='utf-8'?>\r\n"
    "<!-- a project -->\r\n"
    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\" ToolsVersion = '4.0' >\r\n"
    "    <PropertyGroup Condition=\"'$(Config)'=='Base'\">\r\n"
    "        <DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>\r\n"
    "        <DCC_Empty/>\r\n"
    "        <DCC_Spaced />\r\n"
    "        <DCC_Pair></DCC_Pair>\r\n"
    "        <Escaped>a &amp; b &lt; c &#65;</Escaped>\r\n"
    "    </PropertyGroup>\r\n"
    "    <ItemGroup>\r\n"
    "        <!-- units -->\r\n"
    "        <DCCReference Include=\"..\\src\\A.pas\"/>\r\n"
    "    </ItemGroup>\r\n"
    "</Project>\r\n";

TEST(Xml, ReadsTheTreeInDocumentOrder) {
  TQelSimpleXML xml;
  xml.LoadFromString(kProject);
  TQelSimpleXMLElem& root = xml.GetRoot();
  EXPECT_EQ(root.GetName(), "Project");
  EXPECT_EQ(root.GetProperties().Value("ToolsVersion"), "4.0");
  // The line breaks and indentation between elements do not count as children, though a comment
  // does, as the ItemGroup below shows.
  ASSERT_EQ(root.GetItemCount(), 2);
  TQelSimpleXMLElem& group = root.GetItems()[0];
  EXPECT_EQ(group.GetProperties().Value("Condition"), "'$(Config)'=='Base'");
  EXPECT_EQ(group.GetItems().Value("DCC_Define"), "DEBUG;$(DCC_Define)");
  EXPECT_EQ(group.GetItems().Value("Escaped"), "a & b < c A");
  const TQelSimpleXMLElems& items = root.GetItems()[1].GetItems();
  ASSERT_EQ(items.GetCount(), 2);
  EXPECT_TRUE(items[0].IsComment());
  EXPECT_EQ(items[0].GetValue(), " units ");
  EXPECT_EQ(items[1].GetProperties().Value("Include"), "..\\src\\A.pas");
  // The values were read decoded above, yet the save must still write &#65; and not the A it
  // stands for.
  EXPECT_EQ(xml.SaveToString(), kProject);
}

TEST(Xml, ChangesTouchOnlyTheirOwnBytes) {
  TQelSimpleXML xml;
  xml.LoadFromString(kProject);
  TQelSimpleXMLElems& props = xml.GetRoot().GetItems()[0].GetItems();
  props.Find("DCC_Define")->SetValue("RELEASE");
  props.Find("DCC_Empty")->SetValue("x<y");
  props.Find("DCC_Spaced")->SetValue("1");
  xml.GetRoot().GetProperties().ItemNamed("ToolsVersion")->SetValue("12.0");
  xml.GetRoot().GetItems()[1].GetItems()[1].GetProperties().Add("Form", "Main");
  std::string expected = kProject;
  // ASSERT_NE returns only from this lambda, so a fragment that is not found is reported and the
  // test goes on to the final comparison. Only the first match is replaced.
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("DEBUG;$(DCC_Define)", "RELEASE");
  // An empty tag given a value opens into a pair, and the blank before its slash goes too. The
  // value is escaped on the way out: x<y becomes x&lt;y.
  replace("<DCC_Empty/>", "<DCC_Empty>x&lt;y</DCC_Empty>");
  replace("<DCC_Spaced />", "<DCC_Spaced>1</DCC_Spaced>");
  // A changed attribute keeps the quotes it was read with, while the one added below gets double
  // quotes.
  replace("'4.0'", "'12.0'");
  replace("A.pas\"/>", "A.pas\" Form=\"Main\"/>");
  EXPECT_EQ(xml.SaveToString(), expected);
}

// Unchanged nodes are saved as one copy of their source: every kind of change deep in the
// tree must still reach the saved text.
TEST(Xml, ChangesDeepInTheTreeAreSaved) {
  const std::string text = "<a>\n <b>\n  <c x='1' y='2'><d/></c>\n </b>\n</a>";
  struct Case {
    void (*change)(TQelSimpleXMLElem& c);
    const char* expected;
  };
  // Each change is a lambda without captures, which is what lets it convert to the plain function
  // pointer. Removing the last child leaves <c ...></c>, because the element was read as a pair
  // and does not collapse to an empty tag.
  const Case kCases[] = {
      {[](TQelSimpleXMLElem& c) { c.SetName("e"); }, "<e x='1' y='2'><d/></e>"},
      {[](TQelSimpleXMLElem& c) { c.GetProperties().ItemNamed("y")->SetName("z"); }, "<c x='1' z='2'><d/></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetProperties().Delete("x"); }, "<c y='2'><d/></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetProperties().Delete(1); }, "<c x='1'><d/></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetProperties().Clear(); }, "<c><d/></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetItems().Delete(0); }, "<c x='1' y='2'></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetItems().Clear(); }, "<c x='1' y='2'></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetItems()[0].GetProperties().Add("n", "v"); }, "<c x='1' y='2'><d n=\"v\"/></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetItems().AddComment("k"); }, "<c x='1' y='2'><d/><!--k--></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetItems().Insert(0, "f"); }, "<c x='1' y='2'><f/><d/></c>"},
      {[](TQelSimpleXMLElem& c) { c.GetProperties().Add("z", "3"); }, "<c x='1' y='2' z=\"3\"><d/></c>"},
  };
  for (const Case& c : kCases) {
    TQelSimpleXML xml;
    xml.LoadFromString(text);
    c.change(xml.GetRoot().GetItems()[0].GetItems()[0]);
    std::string expected = text;
    // Cuts out the 23 bytes of the original c element and puts the case's spelling there, so the
    // expected text also checks that a and b around it are unchanged.
    expected.replace(expected.find("<c"), std::strlen("<c x='1' y='2'><d/></c>"), c.expected);
    EXPECT_EQ(xml.SaveToString(), expected) << c.expected;
  }
  TQelSimpleXML owned;
  // The byte order mark is not part of the tree. It is remembered as the encoding and written
  // again by SaveToBytes.
  owned.LoadFromOwnedBytes("\xEF\xBB\xBF" + text);
  EXPECT_EQ(owned.GetEncoding(), TTextEncoding::teUtf8Bom);
  EXPECT_EQ(owned.SaveToBytes(), "\xEF\xBB\xBF" + text);
}

// Names and values are views of the text as read: they stay valid while the document
// grows by generated nodes, and a value set is the node's own.
TEST(Xml, ViewsOfTheReadTextOutliveOtherChanges) {
  TQelSimpleXML xml;
  xml.LoadFromString("<a k='v &amp; w'>\n  <b>text</b>\n</a>");
  TQelSimpleXMLElem& b = xml.GetRoot().GetItems()[0];
  const std::string_view name = b.GetName(), value = b.GetValue();
  const std::string_view attribute = xml.GetRoot().GetProperties().GetItem(0).GetValue();
  // A string_view owns nothing, so the three views above stay readable only if the storage behind
  // them neither moves nor is freed while a thousand children are added. The attribute's view is
  // the harder case: its decoded text, v & w, does not occur in the source.
  for (int i = 0; i < 1000; ++i) xml.GetRoot().GetItems().Add("c" + std::to_string(i), std::string(100, 'x'));
  xml.GetRoot().GetItems()[1].SetValue("changed");
  EXPECT_EQ(name, "b");
  EXPECT_EQ(value, "text");
  EXPECT_EQ(attribute, "v & w");
  EXPECT_EQ(xml.GetRoot().GetItems()[1].GetValue(), "changed");
  // Index 0 is b, so index 1 was c0. Deleting it moves c1 down into its place.
  xml.GetRoot().GetItems().Delete(1);
  EXPECT_EQ(xml.GetRoot().GetItems()[1].GetName(), "c1");
}

TEST(Xml, AddedElementsAreIndentedLikeTheirSiblings) {
  TQelSimpleXML xml;
  xml.LoadFromString("<Project>\n\t<PropertyGroup>\n\t\t<A>1</A>\n\t</PropertyGroup>\n\t<ItemGroup/>\n</Project>");
  xml.GetRoot().GetItems()[0].GetItems().Add("B", "2");
  // ItemGroup has no child to copy the layout from, so the new line's two tabs must come from the
  // surrounding tree. Its closing tag gets a line of its own with one tab.
  xml.GetRoot().GetItems()[1].GetItems().Add("C", "3");
  EXPECT_EQ(xml.SaveToString(),
            "<Project>\n\t<PropertyGroup>\n\t\t<A>1</A>\n\t\t<B>2</B>\n\t</PropertyGroup>\n"
            "\t<ItemGroup>\n\t\t<C>3</C>\n\t</ItemGroup>\n</Project>");
  // Unlike an element read as a pair, this one was read as an empty tag and returns to that form
  // when its only child goes.
  xml.GetRoot().GetItems()[1].GetItems().Delete(0);
  EXPECT_EQ(xml.SaveToString(),
            "<Project>\n\t<PropertyGroup>\n\t\t<A>1</A>\n\t\t<B>2</B>\n\t</PropertyGroup>\n"
            "\t<ItemGroup/>\n</Project>");
}

TEST(Xml, AutomaticCreationOfMissingChildrenCanBeSwitchedOff) {
  TQelSimpleXML xml;
  xml.LoadFromString("<BorlandProject><PersonalityInfo/></BorlandProject>");
  TQelSimpleXMLElems& children = xml.GetRoot().GetItems();
  TQelSimpleXMLOptions options = xml.GetOptions();
  // The options are changed after the load and still take effect, so a lookup goes by the
  // document's current options.
  xml.SetOptions(options.Exclude(TQelSimpleXMLOption::sxoAutoCreate));
  EXPECT_EQ(children.ItemNamed("Delphi.Personality"), nullptr);
  EXPECT_EQ(children.GetCount(), 1);
  xml.SetOptions(TQelSimpleXML::DefaultOptions());
  ASSERT_NE(children.ItemNamed("Delphi.Personality"), nullptr);
  EXPECT_EQ(children.GetCount(), 2);
  // With creation on, a lookup can change the tree: a name that differs only in case adds a child
  // instead of finding the first one.
  TQelSimpleXMLElem* created = children.ItemNamed("personalityinfo");  // names are exact: a third child
  EXPECT_EQ(created, &children[2]);
  xml.SetOptions(TQelSimpleXML::DefaultOptions().Include(TQelSimpleXMLOption::sxoCaseInsensitive));
  // Both children 0 and 2 match once case is ignored, and the earlier one is returned.
  EXPECT_EQ(children.ItemNamed("PERSONALITYINFO"), &children[0]);
}

TEST(Xml, ValueHandlingCanBeReplacedByEvents) {
  // The MSBuild set-up: the library's own handling off, the two hooks on.
  TQelSimpleXML xml;
  TQelSimpleXMLOptions options = xml.GetOptions();
  // Exclude changes the set in place and its result can be chained, so the returned value may be
  // dropped here.
  options.Exclude(TQelSimpleXMLOption::sxoAutoEncodeValue).Exclude(TQelSimpleXMLOption::sxoAutoEncodeEntity);
  xml.SetOptions(options);
  int decoded = 0;
  xml.SetOnDecodeValue([&](TQelSimpleXML&, std::string& value) {
    ++decoded;
    value = XMLDecode(value);
  });
  xml.SetOnEncodeValue([](TQelSimpleXML&, std::string& value) {
    // The ampersand has to be replaced first. In the other order < would become &lt; and then
    // &amp;lt;, which reads back as the wrong text.
    StrReplace(value, "&", "&amp;", {TReplaceFlag::rfReplaceAll});
    StrReplace(value, "<", "&lt;", {TReplaceFlag::rfReplaceAll});
  });
  xml.LoadFromString("<P A=\"&quot;q&quot;\"><V>&#x41;&amp;&unknown;</V></P>");
  // Checked before a value is read: the two calls, for the attribute and for the element's text,
  // were made during the load.
  EXPECT_EQ(decoded, 2);
  EXPECT_EQ(xml.GetRoot().GetProperties().Value("A"), "\"q\"");
  EXPECT_EQ(xml.GetRoot().GetItems().Value("V"), "A&&unknown;");
  xml.GetRoot().GetItems()[0].SetValue("a<b&c\"");
  // The encode hook leaves quotes alone, so the &quot; in the saved attribute comes from the
  // writer, which must protect the delimiter. In the element's text the same character stays as it
  // is.
  xml.GetRoot().GetProperties().ItemNamed("A")->SetValue("say \"hi\"");  // its own quote is escaped
  EXPECT_EQ(xml.SaveToString(), "<P A=\"say &quot;hi&quot;\"><V>a&lt;b&amp;c\"</V></P>");

  TQelSimpleXML raw;
  raw.SetOptions(options);
  raw.LoadFromString("<V>&amp;</V>");
  EXPECT_EQ(raw.GetRoot().GetValue(), "&amp;");  // neither the library nor a hook decoded it
}

TEST(Xml, BooleanAndIntegerValues) {
  TQelSimpleXML xml;
  xml.LoadFromString("<T KeepDuplicateOutputs=\"true\" Required=\"False\" Odd=\"maybe\" N=\"12\"/>");
  const TQelSimpleXMLProps& props = xml.GetRoot().GetProperties();
  EXPECT_TRUE(props.BoolValue("KeepDuplicateOutputs"));
  // The default is true here, so false can only come from the text, which also shows that the
  // capital F is accepted. In the next line the text is no boolean and the default wins.
  EXPECT_FALSE(props.BoolValue("Required", true));
  EXPECT_TRUE(props.BoolValue("Odd", true));
  EXPECT_FALSE(props.BoolValue("Missing"));
  EXPECT_EQ(props.IntValue("N"), 12);
}

TEST(Xml, MalformedTextRaisesAndLeavesTheDocumentEmpty) {
  for (const char* bad : {"", "<a>", "<a></b>", "<a x='1></a>", "text", "<a/><b/>", "<a/>junk", "<a x='1' x='2'/>"}) {
    TQelSimpleXML xml;
    EXPECT_THROW(xml.LoadFromString(bad), EQelXmlError) << bad;
    // HasRoot is asked because GetRoot hands out a root even on a new document, as
    // NewDocumentsAndEncodings relies on.
    EXPECT_FALSE(xml.HasRoot()) << bad;
  }
}

// Errors name the file, the line and the column (in characters); a walk of the tree that
// meets text it does not expect is an error of the text too.
TEST(Xml, ErrorsNameTheFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In the first case é takes two bytes but one column, so the c of the closing tag is at column
  // 9, not 10. A CR LF pair counts as one line break and a lone CR as one too. The last text holds
  // bytes that are not valid UTF-8, and its expected message stops before the column number.
  const Case kCases[] = {
      {"<a>\n  <b>\xC3\xA9</c>\n</a>", "XML text, line 2, column 9: "},
      {"<a>\r\n\r\n<b x='1' x='2'/></a>", "XML text, line 3, column 9: duplicate attribute"},
      {"<a/>\rjunk", "XML text, line 2, column 1: text after the root element"},
      {"<?xml /><a>\xF5\xFF\xFF\xFF?><a></a></a>", "XML text, line 1, column "},
  };
  for (const Case& c : kCases) {
    TQelSimpleXML xml;
    try {
      xml.LoadFromBytes(c.text);
      // Records the failure and lets the loop go on to the other cases, whereas FAIL would leave
      // the test.
      ADD_FAILURE() << c.text;
    } catch (const EQelXmlError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.message)), c.message) << e.what();
    }
  }
  testing::TempFolder folder;
  testing::WriteBytes(folder.File("bad.xml"), "<r>\n<s></r>");
  TQelSimpleXML xml;
  try {
    xml.LoadFromFile(folder.File("bad.xml"));
    FAIL();
  } catch (const EQelXmlError& e) {
    EXPECT_EQ(std::string(e.what()).substr(0, folder.File("bad.xml").size() + 8), folder.File("bad.xml") + ", line 2") << e.what();
  }
}

TEST(Xml, MixedContentCDataAndDocType) {
  const char text[] = "<!DOCTYPE r [<!ENTITY e \"x\">]>\n<r>a<b/>c<![CDATA[<raw>]]><?pi data?></r>\n";
  TQelSimpleXML xml;
  xml.LoadFromString(text);
  const TQelSimpleXMLElems& items = xml.GetRoot().GetItems();
  // The two runs of text, the element b, the CDATA section and the processing instruction are
  // separate children in document order.
  ASSERT_EQ(items.GetCount(), 5);
  EXPECT_EQ(items[0].GetKind(), TQelSimpleXMLElemKind::ekText);
  EXPECT_EQ(items[3].GetKind(), TQelSimpleXMLElemKind::ekCData);
  EXPECT_EQ(items[3].GetValue(), "<raw>");
  EXPECT_EQ(items[4].GetKind(), TQelSimpleXMLElemKind::ekProcessingInstruction);
  EXPECT_EQ(xml.SaveToString(), text);
  TQelSimpleXML cdata;
  cdata.LoadFromString("<Task><![CDATA[if (a < b) {}]]></Task>");
  // When a CDATA section is the whole content, the element itself gives the text as its value.
  EXPECT_EQ(cdata.GetRoot().GetValue(), "if (a < b) {}");
}

TEST(Xml, NewDocumentsAndEncodings) {
  TQelSimpleXML xml;
  // Nothing was loaded, so the declaration, the CR LF line ends and the two-space indentation
  // expected below are the defaults for a new document.
  TQelSimpleXMLElem& root = xml.GetRoot();
  root.SetName("Project");
  root.GetItems().Add("PropertyGroup").GetItems().Add("Name", "a&b");
  EXPECT_EQ(xml.SaveToString(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Project>\r\n  <PropertyGroup>\r\n"
            "    <Name>a&amp;b</Name>\r\n  </PropertyGroup>\r\n</Project>\r\n");

  testing::TempFolder folder;
  // The length is given because the bytes contain zeros, at which the constructor would otherwise
  // stop: a 2-byte mark and 8 characters of 2 bytes make 18.
  const std::string utf16 = std::string("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18);
  testing::WriteBytes(folder.File("a.xml"), utf16);
  TQelSimpleXML wide;
  wide.LoadFromFile(folder.File("a.xml"));
  EXPECT_EQ(wide.GetRoot().GetValue(), "\xC3\xA9");
  EXPECT_EQ(wide.GetEncoding(), TTextEncoding::teUtf16LE);
  wide.SaveToFile(folder.File("b.xml"));
  EXPECT_EQ(ReadFileBytes(folder.File("b.xml")), utf16);

  TQelSimpleXML latin;
  // There is no byte order mark, so the declaration decides the encoding. The single byte E9
  // becomes the UTF-8 pair C3 A9 in the tree and is one byte again when saved.
  latin.LoadFromBytes("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>caf\xE9</r>");
  EXPECT_EQ(latin.GetRoot().GetValue(), "caf\xC3\xA9");
  EXPECT_EQ(latin.SaveToBytes(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>caf\xE9</r>");
  // Declared Latin-1 text that is also valid UTF-8 is read as declared.
  latin.LoadFromBytes("<?xml version='1.0' encoding='ISO-8859-1'?><r>\xC3\xA9</r>");
  // Each byte is a character of its own in Latin-1: C3 becomes C3 83 and A9 becomes C2 A9.
  EXPECT_EQ(latin.GetRoot().GetValue(), "\xC3\x83\xC2\xA9");
  EXPECT_EQ(latin.SaveToBytes(), "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xC3\xA9</r>");
}

}  // namespace
// Text that would end a comment or a CDATA section early cannot turn into markup: a
// comment refuses it (the document stays as it was), a CDATA section is split around it.
TEST(Xml, CommentAndCDataTextCannotBecomeMarkup) {
  TQelSimpleXML xml;
  xml.LoadFromString("<r><!--old--><![CDATA[x]]></r>");
  TQelSimpleXMLElems& items = xml.GetRoot().GetItems();
  // XML allows no double hyphen inside a comment. A hyphen at the end is refused as well, since it
  // would join the closing mark to make --->.
  for (const char* text : {"a-->b<x/>", "a--b", "ends-"}) {
    EXPECT_THROW(items.AddComment(text), EQelXmlError) << text;
    EXPECT_THROW(items[0].SetValue(text), EQelXmlError) << text;
  }
  // The refusals come from the calls themselves and not from the save, and they leave neither a
  // new node nor a changed value behind.
  EXPECT_EQ(xml.SaveToString(), "<r><!--old--><![CDATA[x]]></r>");
  items.AddComment("a - b");
  // The value holds the end mark ]]> twice, so it is split twice, into three sections. Reading
  // back gives three nodes whose values have to be joined, and the added comment moves to index 4.
  items[1].SetValue("a]]>b]]>");
  TQelSimpleXML again;
  again.LoadFromString(xml.SaveToString());
  const TQelSimpleXMLElems& read = again.GetRoot().GetItems();
  ASSERT_EQ(read.GetCount(), 5);  // the comments and three sections
  std::string cdata;
  for (int i = 1; i < 4; ++i) cdata += std::string(read[i].GetValue());
  EXPECT_EQ(cdata, "a]]>b]]>");
  EXPECT_EQ(read[4].GetValue(), "a - b");
}

}  // namespace qel
