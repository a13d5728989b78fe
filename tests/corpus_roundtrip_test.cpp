// Every XML file of the shared corpus loads; saved unchanged it comes back byte for byte,
// and with one element's text (or one attribute) changed it differs from the original
// only in that text.
#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "qel/core/xml.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

bool looksLikeXml(const std::string& bytes) {
  const std::string text = DecodeText(bytes);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string::npos && text[first] == '<';
}

// The first element that holds only text, depth first.
TQelSimpleXMLElem* firstTextElement(TQelSimpleXMLElem& element) {
  if (element.IsClassic() && element.GetItemCount() == 0 && !element.GetValue().empty()) return &element;
  for (const auto& child : element.GetItems())
    if (TQelSimpleXMLElem* found = firstTextElement(*child)) return found;
  return nullptr;
}

TEST(CorpusXml, EveryFileRoundTripsAndAChangeStaysLocal) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  int checked = 0;
  for (const std::string& fileName : testing::CorpusFiles()) {
    const std::string original = ReadFileBytes(fileName);
    if (!looksLikeXml(original)) continue;
    TQelSimpleXML xml;
    ASSERT_NO_THROW(xml.LoadFromFile(fileName)) << fileName;
    EXPECT_EQ(xml.SaveToBytes(), original) << fileName;

    // A file without a text element (a plain MSBuild script) gets its first attribute changed.
    const std::string before = DecodeText(original);
    if (TQelSimpleXMLElem* target = firstTextElement(xml.GetRoot()))
      target->SetValue("QelChanged");
    else
      xml.GetRoot().GetItems()[0].GetProperties().GetItem(0).SetValue("QelChanged");
    const std::string after = DecodeText(xml.SaveToBytes());
    // The two texts agree up to the changed text and after it.
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
      ++suffix;
    const std::string inserted = after.substr(prefix, after.size() - prefix - suffix);
    EXPECT_NE(std::string("QelChanged").find(inserted), std::string::npos) << fileName << ": " << inserted;
    EXPECT_LE(after.size() - prefix - suffix, std::string("QelChanged").size()) << fileName;
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

}  // namespace
}  // namespace qel
