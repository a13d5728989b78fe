// Loading: pugixml checks the text and gives the tree; this reader then walks the tree
// alongside the source text and records, for every node, the exact source of its pieces
// (leading white space, attribute spellings, tag endings, raw content), which the writer
// copies back for everything that was not changed. pugixml runs without its own value
// handling (no entity or line-break conversion), so every text it reports is the source
// text itself and the walk can check each node against the source as it goes.
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <unordered_set>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/core/xml.h"
#include "qel/resources/core.h"

namespace qel {

namespace {

constexpr unsigned kParseFlags = pugi::parse_minimal | pugi::parse_pi | pugi::parse_comments | pugi::parse_cdata |
                                 pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata;

// Nesting far beyond any real document; the tree is built and freed recursively, so deeper
// input would exhaust the stack.
constexpr int kMaxElementDepth = 256;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBlank(std::string_view text) {
  for (char c : text)
    if (!isXmlSpace(c)) return false;
  return true;
}

}  // namespace

class XmlSourceReader {
 public:
  XmlSourceReader(TQelSimpleXML& document, std::string_view source, std::string_view origin)
      : doc_(document), src_(source), origin_(origin) {}

  void Read() {
    // A walk that got out of step with pugixml's tree is malformed text too, not a fault
    // for the caller to meet as a standard exception.
    try {
      readDocument();
    } catch (const std::logic_error& e) {
      fail(pos_, e.what());
    }
  }

 private:
  void readDocument() {
    pugi::xml_document tree;
    const pugi::xml_parse_result result =
        tree.load_buffer(src_.data(), src_.size(), kParseFlags, pugi::encoding_utf8);
    if (!result) fail(static_cast<std::size_t>(result.offset), result.description());
    bool rootSeen = false;
    for (pugi::xml_node node : tree.children()) {
      const std::size_t start = skipBlanks(pos_);
      std::string leading(src_.substr(pos_, start - pos_));
      pos_ = start;
      if (node.type() == pugi::node_pcdata) {
        if (!isBlank(node.value())) fail(start, "text outside the root element");
        passText(node.value());
        continue;
      }
      if (node.type() == pugi::node_element) {
        if (rootSeen) fail(start, "more than one root element");
        rootSeen = true;
      }
      auto item = readNode(node, nullptr);
      item->FLeading = std::move(leading);
      doc_.FTopLevel.FItems.push_back(std::move(item));
    }
    if (!rootSeen) fail(0, SXmlNoRoot);
    if (!isBlank(src_.substr(pos_))) fail(skipBlanks(pos_), "text after the root element");
    doc_.FTrailing = std::string(src_.substr(pos_));
    detectLayout();
  }

  [[noreturn]] void fail(std::size_t offset, std::string_view message) const {
    const auto [line, column] = lineAndColumn(std::min(offset, src_.size()));
    throw EQelXmlError(Format(SXmlParseError, {std::string(origin_), line, column, message}));
  }

  // The 1-based line and column of an offset; a line ends at "\n", "\r\n" or a lone "\r",
  // and columns count characters.
  std::pair<std::int64_t, std::int64_t> lineAndColumn(std::size_t offset) const {
    std::int64_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
      const bool lineBreak = src_[i] == '\n' || (src_[i] == '\r' && (i + 1 >= src_.size() || src_[i + 1] != '\n'));
      if (!lineBreak) continue;
      ++line;
      lineStart = i + 1;
    }
    std::int64_t column = 1;
    for (std::size_t i = lineStart; i < offset; i += DecodeUtf8(src_, i).length) ++column;
    return {line, column};
  }

  std::size_t skipBlanks(std::size_t pos) const {
    while (pos < src_.size() && isXmlSpace(src_[pos])) ++pos;
    return pos;
  }

  bool isAt(std::string_view text) const { return pos_ <= src_.size() && src_.substr(pos_, text.size()) == text; }

  void expect(std::string_view text) {
    if (!isAt(text)) fail(pos_, Format("expected \"%s\"", {text}));
    pos_ += text.size();
  }

  // Moves over the text pugixml reports for a node, which must be the source text here.
  void passText(const char* text) {
    if (!isAt(text)) fail(pos_, "unexpected text");
    pos_ += std::strlen(text);
  }

  // Moves past `terminator`, returning the text before it.
  std::string_view until(std::string_view terminator) {
    const std::size_t end = src_.find(terminator, pos_);
    if (end == std::string_view::npos) fail(pos_, Format("missing \"%s\"", {terminator}));
    const std::string_view text = src_.substr(pos_, end - pos_);
    pos_ = end + terminator.size();
    return text;
  }

  std::unique_ptr<TQelSimpleXMLElem> readNode(pugi::xml_node node, TQelSimpleXMLElem* parent) {
    const std::size_t start = pos_;
    std::unique_ptr<TQelSimpleXMLElem> item;
    switch (node.type()) {
      case pugi::node_element:
        item = std::make_unique<TQelSimpleXMLElem>(&doc_, parent);
        readElement(node, *item);
        break;
      case pugi::node_comment:
        item = std::make_unique<TQelSimpleXMLElemComment>(&doc_, parent);
        expect("<!--");
        item->FValue = std::string(until("-->"));
        break;
      case pugi::node_cdata:
        item = std::make_unique<TQelSimpleXMLElemCData>(&doc_, parent);
        expect("<![CDATA[");
        item->FValue = std::string(until("]]>"));
        break;
      case pugi::node_pcdata:
        item = std::make_unique<TQelSimpleXMLElemText>(&doc_, parent);
        passText(node.value());
        item->FRawContent = std::string(src_.substr(start, pos_ - start));
        item->FValue = doc_.DecodeValue(item->FRawContent);
        break;
      case pugi::node_declaration:
      case pugi::node_pi: {
        if (node.type() == pugi::node_declaration)
          item = std::make_unique<TQelSimpleXMLElemHeader>(&doc_, parent);
        else
          item = std::make_unique<TQelSimpleXMLElemProcessingInstruction>(&doc_, parent);
        item->FName = node.name();
        item->FValue = node.value();
        for (pugi::xml_attribute attribute : node.attributes())
          item->FProps.Add(attribute.name(), attribute.value()).FModified = false;
        expect("<?");
        until("?>");
        item->FRawContent = std::string(src_.substr(start, pos_ - start));
        break;
      }
      case pugi::node_doctype:
        item = std::make_unique<TQelSimpleXMLElemDocType>(&doc_, parent);
        item->FValue = node.value();
        skipDocType();
        item->FRawContent = std::string(src_.substr(start, pos_ - start));
        break;
      default:
        fail(start, "unexpected node");
    }
    item->FHasSource = true;
    return item;
  }

  void skipDocType() {
    expect("<!DOCTYPE");
    int depth = 0;
    char quote = 0;
    for (; pos_ < src_.size(); ++pos_) {
      const char c = src_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        ++pos_;
        return;
      }
    }
    fail(pos_, "unterminated document type");
  }

  std::size_t nameEnd(std::size_t pos) const {
    while (pos < src_.size() && !isXmlSpace(src_[pos]) && src_[pos] != '/' && src_[pos] != '>' && src_[pos] != '=')
      ++pos;
    return pos;
  }

  void readElement(pugi::xml_node node, TQelSimpleXMLElem& item) {
    if (depth_ >= kMaxElementDepth) fail(pos_, Format(SXmlTooDeep, {kMaxElementDepth}));
    ++depth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    expect("<");
    item.FName = node.name();
    expect(item.FName);
    std::unordered_set<std::string_view> names;
    for (pugi::xml_attribute attribute : node.attributes()) {
      if (!names.insert(attribute.name()).second) fail(pos_, Format("duplicate attribute \"%s\"", {attribute.name()}));
      readAttribute(attribute, item);
    }
    const std::size_t tailStart = pos_;
    pos_ = skipBlanks(pos_);
    const bool selfClosing = src_.substr(pos_, 2) == "/>";
    expect(selfClosing ? "/>" : ">");
    item.FTagTail = std::string(src_.substr(tailStart, pos_ - tailStart));
    if (selfClosing) return;

    const std::size_t contentStart = pos_;
    if (isTextOnly(node)) {
      std::string value;
      for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_cdata) {
          expect("<![CDATA[");
          value += until("]]>");
        } else {
          const std::size_t textStart = pos_;
          passText(child.value());
          value += doc_.DecodeValue(src_.substr(textStart, pos_ - textStart));
        }
      }
      item.FRawContent = std::string(src_.substr(contentStart, pos_ - contentStart));
      item.FValue = std::move(value);
    } else {
      std::string leading;
      for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata && isBlank(child.value())) {
          leading += child.value();
          passText(child.value());
          continue;
        }
        auto childItem = readNode(child, &item);
        childItem->FLeading = std::move(leading);
        leading.clear();
        item.FItems.FItems.push_back(std::move(childItem));
      }
      item.FTrailing = std::move(leading);
    }
    const std::size_t closeStart = pos_;
    expect("</");
    expect(item.FName);
    pos_ = skipBlanks(pos_);
    expect(">");
    item.FCloseTag = std::string(src_.substr(closeStart, pos_ - closeStart));
  }

  static bool isTextOnly(pugi::xml_node node) {
    for (pugi::xml_node child : node.children())
      if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) return false;
    return true;
  }

  void readAttribute(pugi::xml_attribute attribute, TQelSimpleXMLElem& item) {
    const std::size_t leadingStart = pos_;
    pos_ = skipBlanks(pos_);
    TQelSimpleXMLProp& prop = item.FProps.Add(attribute.name(), "");
    prop.FLeading = std::string(src_.substr(leadingStart, pos_ - leadingStart));
    expect(prop.FName);
    const std::size_t assignStart = pos_;
    pos_ = skipBlanks(pos_);
    expect("=");
    pos_ = skipBlanks(pos_);
    prop.FAssign = std::string(src_.substr(assignStart, pos_ - assignStart));
    if (pos_ >= src_.size() || (src_[pos_] != '"' && src_[pos_] != '\'')) fail(pos_, "expected a quote");
    prop.FQuote = src_[pos_++];
    prop.FRawValue = std::string(until(std::string_view(&prop.FQuote, 1)));
    prop.FValue = doc_.DecodeValue(prop.FRawValue);
    prop.FModified = false;
  }

  // The line break and indent unit that new nodes copy.
  void detectLayout() {
    const std::size_t crlf = src_.find("\r\n");
    const std::size_t lf = src_.find('\n');
    if (lf != std::string_view::npos) doc_.FLineBreak = (crlf != std::string_view::npos && crlf < lf) ? "\r\n" : "\n";
    for (const auto& top : doc_.FTopLevel)
      if (top->IsClassic() && findIndent(*top, "")) return;
  }

  bool findIndent(const TQelSimpleXMLElem& element, const std::string& indent) {
    for (const auto& child : element.FItems) {
      const std::size_t lineBreak = child->FLeading.find_last_of("\r\n");
      if (lineBreak == std::string::npos) continue;
      const std::string childIndent = child->FLeading.substr(lineBreak + 1);
      if (childIndent.size() > indent.size() && StrHasPrefix(childIndent, indent)) {
        doc_.FIndent = childIndent.substr(indent.size());
        return true;
      }
    }
    return false;
  }

  TQelSimpleXML& doc_;
  std::string_view src_;
  std::string_view origin_;
  std::size_t pos_ = 0;
  int depth_ = 0;  // elements open at pos_
};

namespace {

// The encoding named by the XML declaration at the start of `bytes`, lower case; empty
// when there is none.
std::string declaredEncoding(std::string_view bytes) {
  if (!StrHasPrefix(bytes, "<?xml")) return std::string();
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  const std::size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return std::string();
  const std::size_t quote = declaration.find_first_of("\"'", key);
  if (quote == std::string_view::npos) return std::string();
  const std::size_t end = declaration.find(declaration[quote], quote + 1);
  if (end == std::string_view::npos) return std::string();
  return LowerCase(declaration.substr(quote + 1, end - quote - 1));
}

bool isSingleByteWesternEncoding(const std::string& name) {
  return name == "windows-1252" || name == "iso-8859-1" || name == "latin1" || name == "cp1252";
}

}  // namespace

void TQelSimpleXML::LoadFromBytes(std::string_view bytes) {
  TTextEncoding encoding = DetectTextEncoding(bytes);
  // Without a byte-order mark, a declared Western single-byte encoding wins over the
  // guess, so that text which happens to be valid UTF-8 is still read as declared.
  if (encoding == TTextEncoding::teUtf8 && isSingleByteWesternEncoding(declaredEncoding(bytes)))
    encoding = TTextEncoding::teWindows1252;
  const std::string text =
      encoding == TTextEncoding::teWindows1252 ? Windows1252ToUtf8(bytes) : DecodeText(bytes, &encoding);
  LoadFromString(text);
  FEncoding = encoding;
}

void TQelSimpleXML::LoadFromString(std::string_view text) {
  const std::string fileName = FFileName;
  clear();
  // A byte-order mark in the text itself is the text's, not part of the markup.
  const bool bom = StrHasPrefix(text, "\xEF\xBB\xBF");
  if (bom) text.remove_prefix(3);
  try {
    XmlSourceReader(*this, text, fileName.empty() ? std::string_view("XML text") : std::string_view(fileName)).Read();
  } catch (...) {
    clear();
    throw;
  }
  FLoaded = true;
  if (bom) FEncoding = TTextEncoding::teUtf8Bom;
}

}  // namespace qel
