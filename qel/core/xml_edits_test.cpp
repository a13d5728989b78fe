// Names and values are views of the document's text or of text it keeps for a node; lists
// read from the file sit in the document's blocks at their exact size. These cases edit
// around views that must stay valid, grow and shrink lists read from the file, and save and
// load again; run under ASan they show any view left dangling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/core/xml.h"

namespace qel {
namespace {

// The document saved and loaded again, with the same options.
std::string reloaded(const TQelSimpleXML& xml) {
  const std::string saved = xml.SaveToBytes();
  TQelSimpleXML again;
  again.SetOptions(xml.GetOptions());
  again.LoadFromBytes(saved);
  EXPECT_EQ(again.SaveToBytes(), saved);
  return again.SaveToString();
}

TEST(XmlEdits, DeletingAnAttributeByItsOwnNameDeletesOnlyThatName) {
  TQelSimpleXML xml;
  xml.LoadFromString("<r a='1'/>");
  TQelSimpleXMLProps& props = xml.GetRoot().GetProperties();
  props.Add("x", "2");
  props.Add("yyy", "3");
  props.Add("zzz", "4");
  props.GetItem(1).SetName("set");  // a name the document keeps for the node
  props.Delete(props.GetItem(1).GetName());  // the view names the attribute it deletes
  ASSERT_EQ(props.GetCount(), 3);
  EXPECT_EQ(props.GetItem(1).GetName(), "yyy");
  props.Delete(props.GetItem(0).GetName());  // a view of the loaded text
  EXPECT_EQ(xml.SaveToString(), "<r yyy=\"3\" zzz=\"4\"/>");
}

// Views of nodes read from the file, and of text kept for other nodes, survive every kind
// of edit elsewhere in the tree.
TEST(XmlEdits, ViewsSurviveEditsOfOtherNodes) {
  const std::string text = "<r a='1' b='&amp;'>\n  <k>&lt;v&gt;</k>\n  <m>plain</m>\n</r>";
  struct Edit {
    const char* what;
    void (*apply)(TQelSimpleXMLElem& root);
  };
  const Edit kEdits[] = {
      {"grow the attributes read from the file",
       [](TQelSimpleXMLElem& root) {
         for (int i = 0; i < 300; ++i) root.GetProperties().Add("n" + std::to_string(i), std::string(40, 'v'));
       }},
      {"grow the children read from the file",
       [](TQelSimpleXMLElem& root) {
         for (int i = 0; i < 300; ++i) root.GetItems().Insert(1, "c", std::string(40, 'c'));
       }},
      {"delete and add again",
       [](TQelSimpleXMLElem& root) {
         for (int i = 0; i < 50; ++i) {
           root.GetItems().Delete(root.GetItemCount() - 1);
           root.GetItems().Add("m", "again" + std::to_string(i));
           root.GetProperties().Delete("a");
           root.GetProperties().Add("a", std::to_string(i));
         }
       }},
      {"set the sibling's value many times",
       [](TQelSimpleXMLElem& root) {
         for (int i = 0; i < 100; ++i) root.GetItems()[1].SetValue(std::string(i, 'z'));
       }},
      {"clear and refill the attributes",
       [](TQelSimpleXMLElem& root) {
         root.GetItems()[1].GetProperties().Add("p", "q");
         root.GetItems()[1].GetProperties().Clear();
         root.GetItems()[1].GetProperties().Add("p", "w");
       }},
  };
  for (const Edit& edit : kEdits) {
    TQelSimpleXML xml;
    xml.LoadFromString(text);
    TQelSimpleXMLElem& root = xml.GetRoot();
    TQelSimpleXMLElem& k = root.GetItems()[0];
    const std::string_view decoded = k.GetValue();  // kept: it decodes differently
    const std::string_view name = k.GetName();
    const std::string_view attribute = root.GetProperties().GetItem(1).GetValue();
    edit.apply(root);
    EXPECT_EQ(decoded, "<v>") << edit.what;
    EXPECT_EQ(name, "k") << edit.what;
    EXPECT_EQ(attribute, "&") << edit.what;
    const std::string saved = xml.SaveToString();
    EXPECT_NE(saved.find("<k>&lt;v&gt;</k>"), std::string::npos) << edit.what;
    EXPECT_EQ(reloaded(xml), saved) << edit.what;
  }
}

TEST(XmlEdits, ValuesSetFromTheirOwnOrAnotherNodesValue) {
  TQelSimpleXML xml;
  xml.LoadFromString("<r><a>x &amp; y</a><b>plain</b><c x='v'/></r>");
  TQelSimpleXMLElems& items = xml.GetRoot().GetItems();
  TQelSimpleXMLElem &a = items[0], &b = items[1], &c = items[2];
  a.SetValue(std::string(a.GetValue()) + std::string(a.GetValue()));
  EXPECT_EQ(a.GetValue(), "x & yx & y");
  b.SetValue(std::string(a.GetValue()));
  a.SetValue("other");
  EXPECT_EQ(b.GetValue(), "x & yx & y");
  TQelSimpleXMLProp& x = c.GetProperties().GetItem(0);
  x.SetValue(std::string(b.GetValue()));
  b.SetValue(std::string(x.GetValue()).substr(0, 1));
  x.SetName(std::string(x.GetValue()).substr(0, 1) + "n");
  c.SetName(std::string(c.GetName()) + std::string(x.GetName()));
  EXPECT_EQ(xml.SaveToString(), "<r><a>other</a><b>x</b><cxn xn='x &amp; yx &amp; y'/></r>");
  EXPECT_EQ(reloaded(xml), xml.SaveToString());
}

// Values that decode to other text than they read: unchanged they are written as read,
// whatever else changes; set to the same value they keep their spelling.
TEST(XmlEdits, EntitiesAndCDataKeepTheirSpelling) {
  struct Case {
    const char* element;
    const char* value;
  };
  const Case kCases[] = {
      {"<v>&#65;&#x42;&amp;</v>", "AB&"},
      {"<v><![CDATA[<raw>&amp;]]></v>", "<raw>&amp;"},
      {"<v>a<![CDATA[<b>]]>&lt;c</v>", "a<b><c"},
      {"<v>&bogus;&#xZZ;&</v>", "&bogus;&#xZZ;&"},
      {"<v>&#1114112;&#0;</v>", "&#1114112;&#0;"},
  };
  for (const Case& c : kCases) {
    const std::string text = std::string("<r n='1'>") + c.element + "</r>";
    TQelSimpleXML xml;
    xml.LoadFromString(text);
    TQelSimpleXMLElem& v = xml.GetRoot().GetItems()[0];
    EXPECT_EQ(v.GetValue(), c.value) << c.element;
    v.SetValue(std::string(v.GetValue()));
    xml.GetRoot().GetProperties().GetItem(0).SetValue("2");
    xml.GetRoot().GetItems().Add("w", c.value);
    TQelSimpleXML again;
    again.LoadFromString(xml.SaveToString());
    EXPECT_NE(xml.SaveToString().find(c.element), std::string::npos) << c.element;
    EXPECT_EQ(again.GetRoot().GetItems()[0].GetValue(), c.value) << c.element;
    EXPECT_EQ(again.GetRoot().GetItems()[1].GetValue(), c.value) << c.element;
  }
}

// Files in every encoding the reader knows come back byte for byte, edited ones with only
// the edit changed, and read back as edited.
TEST(XmlEdits, EncodingsSurviveEditsAndReloads) {
  const std::string text = "<?xml version=\"1.0\"?>\r\n<r a=\"\xC3\xA9\">\r\n  <v>caf\xC3\xA9</v>\r\n</r>\r\n";
  for (TTextEncoding encoding : {TTextEncoding::teUtf8, TTextEncoding::teUtf8Bom, TTextEncoding::teUtf16LE,
                                 TTextEncoding::teUtf16BE, TTextEncoding::teWindows1252}) {
    const std::string bytes = EncodeText(text, encoding);
    for (bool owned : {false, true}) {
      TQelSimpleXML xml;
      if (owned)
        xml.LoadFromOwnedBytes(bytes);
      else
        xml.LoadFromBytes(bytes);
      EXPECT_EQ(xml.SaveToBytes(), bytes) << static_cast<int>(encoding);
      TQelSimpleXMLElem& v = xml.GetRoot().GetItems()[0];
      EXPECT_EQ(v.GetValue(), "caf\xC3\xA9");
      v.SetValue("th\xC3\xA9 & \xC3\xA0");
      xml.GetRoot().GetProperties().GetItem(0).SetValue("\xC3\xA8");
      xml.GetRoot().GetItems().Add("w", "\xC3\xBC");
      const std::string edited = "<?xml version=\"1.0\"?>\r\n<r a=\"\xC3\xA8\">\r\n  <v>th\xC3\xA9 &amp; \xC3\xA0</v>\r\n"
                                 "  <w>\xC3\xBC</w>\r\n</r>\r\n";
      EXPECT_EQ(xml.SaveToBytes(), EncodeText(edited, encoding)) << static_cast<int>(encoding);
      TQelSimpleXML again;
      again.LoadFromBytes(xml.SaveToBytes());
      EXPECT_EQ(again.GetEncoding(), encoding);
      EXPECT_EQ(again.SaveToString(), edited);
    }
  }
}

// Many attributes: the duplicate check sorts them, the first repeated one is named, and a
// long list read from the file takes edits like a short one.
TEST(XmlEdits, LongAttributeLists) {
  std::string tag = "<r";
  for (int i = 0; i < 2000; ++i) tag += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
  TQelSimpleXML bad;
  try {
    bad.LoadFromString(tag + " a1500='x' a7='y'/>");
    FAIL();
  } catch (const EQelXmlError& e) {
    EXPECT_NE(std::string(e.what()).find("duplicate attribute \"a1500\""), std::string::npos) << e.what();
  }
  EXPECT_FALSE(bad.HasRoot());

  TQelSimpleXML xml;
  xml.LoadFromString(tag + "/>");
  TQelSimpleXMLProps& props = xml.GetRoot().GetProperties();
  const std::string_view last = props.GetItem(1999).GetName();
  for (int i = 1998; i >= 0; i -= 2) props.Delete(i);
  for (int i = 0; i < 10; ++i) props.Add("b" + std::to_string(i), "x");
  props.Delete("a1");
  EXPECT_EQ(props.GetCount(), 1009);
  EXPECT_EQ(last, "a1999");
  EXPECT_EQ(props.Value("a1999"), "1999");
  EXPECT_EQ(reloaded(xml), xml.SaveToString());
}

// The deepest nesting allowed is read, edited at the bottom, saved and read again.
TEST(XmlEdits, DeepNestingEditedAtTheBottom) {
  std::string text;
  for (int i = 0; i < 256; ++i) text += "<e>";
  text += "x";
  for (int i = 0; i < 256; ++i) text += "</e>";
  TQelSimpleXML xml;
  xml.LoadFromString(text);
  TQelSimpleXMLElem* node = &xml.GetRoot();
  while (node->GetItemCount() > 0) node = &node->GetItems()[0];
  EXPECT_EQ(node->GetValue(), "x");
  node->SetValue("y");
  node->GetProperties().Add("z", "1");
  std::string expected = text;
  expected.replace(expected.find("<e>x"), 4, "<e z=\"1\">y");
  EXPECT_EQ(xml.SaveToString(), expected);
  EXPECT_EQ(reloaded(xml), expected);
  TQelSimpleXML deeper;
  EXPECT_THROW(deeper.LoadFromString("<e>" + text + "</e>"), EQelXmlError);
  EXPECT_FALSE(deeper.HasRoot());
}

// Children cleared, deleted and added again: the element closes as it did, the new
// children are laid out, and the text reads back.
TEST(XmlEdits, ChildrenClearedAndAddedAgain) {
  struct Case {
    const char* text;
    void (*edit)(TQelSimpleXMLElem& root);
    const char* expected;
  };
  const Case kCases[] = {
      {"<r>\n  <a/>\n  <b/>\n</r>", [](TQelSimpleXMLElem& r) { r.GetItems().Clear(); }, "<r></r>"},
      {"<r>\n  <a/>\n</r>",
       [](TQelSimpleXMLElem& r) {
         r.GetItems().Clear();
         r.GetItems().Add("c", "1");
       },
       "<r>\n  <c>1</c>\n</r>"},
      {"<r>\n  <a/>\n</r>",
       [](TQelSimpleXMLElem& r) {
         r.GetItems().Delete(0);
         r.GetItems().Add("c");
         r.GetItems().Insert(0, "d");
       },
       "<r>\n  <d/>\n  <c/>\n</r>"},
      {"<r>\n  <a>v</a>\n</r>",
       [](TQelSimpleXMLElem& r) {
         TQelSimpleXMLElem& a = r.GetItems()[0];
         a.GetItems().Add("x");
         a.GetItems().Clear();
         a.SetValue("w");
       },
       "<r>\n  <a>w</a>\n</r>"},
      {"<r>\n  <a />\n</r>",
       [](TQelSimpleXMLElem& r) {
         TQelSimpleXMLElem& a = r.GetItems()[0];
         a.SetValue("v");
         a.SetValue("");
       },
       "<r>\n  <a />\n</r>"},
      {"<r><!--c--><a/></r>",
       [](TQelSimpleXMLElem& r) {
         r.GetItems()[0].SetValue("d");
         r.GetItems().Remove(&r.GetItems()[1]);
       },
       "<r><!--d--></r>"},
  };
  for (const Case& c : kCases) {
    TQelSimpleXML xml;
    xml.LoadFromString(c.text);
    c.edit(xml.GetRoot());
    EXPECT_EQ(xml.SaveToString(), c.expected) << c.text;
    EXPECT_EQ(reloaded(xml), c.expected) << c.text;
  }
}

// A value set must never end its markup early: what is saved reads back as the same tree.
TEST(XmlEdits, SetValuesCannotInjectMarkup) {
  const std::string values[] = {"a'b\"c", "</r><x>", "]]>", "&amp;", "\x01\x1F", "<!--", std::string("a\0b", 3)};
  for (const std::string& value : values) {
    for (bool msbuildLike : {false, true}) {
      TQelSimpleXML xml;
      if (msbuildLike) {
        TQelSimpleXMLOptions options = xml.GetOptions();
        xml.SetOptions(options.Exclude(TQelSimpleXMLOption::sxoAutoEncodeEntity));
      }
      xml.LoadFromString("<r a='x' b=\"y\"><v/><m>t<i/></m></r>");
      TQelSimpleXMLElem& root = xml.GetRoot();
      root.GetProperties().GetItem(0).SetValue(value);
      root.GetProperties().GetItem(1).SetValue(value);
      root.GetItems()[0].SetValue(value);
      root.GetItems()[1].GetItems()[0].SetValue(value);  // the text among children
      TQelSimpleXML again;
      again.SetOptions(xml.GetOptions());
      again.LoadFromString(xml.SaveToString());
      TQelSimpleXMLElem& read = again.GetRoot();
      EXPECT_EQ(read.GetProperties().Value("a"), value);
      EXPECT_EQ(read.GetProperties().Value("b"), value);
      EXPECT_EQ(read.GetItems()[0].GetValue(), value);
      ASSERT_EQ(read.GetItems()[1].GetItemCount(), 2) << value;
      EXPECT_EQ(read.GetItems()[1].GetItems()[0].GetValue(), value);
    }
  }
}

// Loading again, or failing to load, replaces every node: the document is usable after.
TEST(XmlEdits, LoadingAgainAndFailedLoads) {
  TQelSimpleXML xml;
  xml.LoadFromString("<r a='&amp;'><b>&lt;</b></r>");
  xml.GetRoot().GetItems()[0].SetValue("kept");
  xml.GetRoot().GetProperties().Add("n", "v");
  EXPECT_THROW(xml.LoadFromString("<r a='&amp;' b='&lt;' a='1'/>"), EQelXmlError);
  EXPECT_FALSE(xml.HasRoot());
  EXPECT_THROW(xml.LoadFromString("<r><b x='&amp;'>&lt;<c y='&gt;'/>"), EQelXmlError);
  EXPECT_FALSE(xml.HasRoot());
  xml.LoadFromString("<s>&amp;</s>");
  EXPECT_EQ(xml.GetRoot().GetValue(), "&");
  xml.LoadFromString(xml.SaveToString() + " ");
  EXPECT_EQ(xml.SaveToString(), "<s>&amp;</s> ");
  TQelSimpleXMLElem& sub = xml.GetRoot().GetItems().Add("t", "<");
  EXPECT_EQ(sub.SaveToString(), "<t>&lt;</t>");
  // A text loaded from a view of the document's own text, which the load replaces.
  xml.LoadFromString("<u>&lt;v&gt;&lt;w/&gt;&lt;/v&gt;</u>");
  xml.LoadFromString(xml.GetRoot().GetValue());
  EXPECT_EQ(xml.GetRoot().GetName(), "v");
  xml.LoadFromBytes("<x>&lt;y/&gt;</x>");
  xml.LoadFromBytes(xml.GetRoot().GetValue());
  EXPECT_EQ(xml.GetRoot().GetName(), "y");
}

}  // namespace
}  // namespace qel
