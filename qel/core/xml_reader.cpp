// Loading: one pass over the text checks it and builds the tree, recording for every node
// the spans of its pieces in the document's text (leading white space, attribute spellings,
// tag endings, raw content, the whole node), which the writer copies back for everything
// that was not changed. Values are decoded as they are met; nothing else is copied.
#include <algorithm>
#include <utility>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/core/xml.h"
#include "qel/resources/core.h"

namespace qel {

namespace {

// Nesting far beyond any real document; the tree is built and freed recursively, so deeper
// input would exhaust the stack.
constexpr int kMaxElementDepth = 256;
// Attributes of one element compared pairwise up to this count, sorted beyond it.
constexpr std::size_t kPairwiseAttributeCheck = 16;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBlank(std::string_view text) {
  for (char c : text)
    if (!isXmlSpace(c)) return false;
  return true;
}

// Name characters as the XML reader of the library has always taken them: ASCII letters,
// "_" and ":", and every byte of a multi-byte character; after the first also digits, "-"
// and ".".
bool isNameStart(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_' || byte == ':' || byte >= 0x80;
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

XmlSpan spanOf(std::size_t begin, std::size_t end) {
  return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)};
}

}  // namespace

class XmlSourceReader {
  using Owned = std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete>;

 public:
  XmlSourceReader(TQelSimpleXML& document, std::string_view origin)
      : doc_(document), src_(document.FText), origin_(origin) {}

  void Read() {
    bool rootSeen = false;
    while (true) {
      const std::size_t start = skipBlanks(pos_);
      const XmlSpan leading = spanOf(pos_, start);
      pos_ = start;
      if (pos_ == src_.size()) {
        doc_.FTrailing = leading;
        break;
      }
      if (src_[pos_] != '<') fail(pos_, rootSeen ? "text after the root element" : "text outside the root element");
      if (isAt("</")) fail(pos_, "end tag without a start tag");
      if (isAt("<![CDATA[")) fail(pos_, "CDATA outside the root element");
      auto item = readMarkup(nullptr);
      if (item->IsClassic()) {
        if (rootSeen) fail(start, "more than one root element");
        rootSeen = true;
      }
      item->FLeading = leading;
      doc_.FTopLevel.FItems.push_back(std::move(item));
    }
    if (!rootSeen) fail(0, SXmlNoRoot);
    detectLayout();
  }

 private:
  // A run of text or a CDATA section among the content of an element, held until the
  // element turns out to have markup among its children or to hold only text.
  struct TextRun {
    XmlSpan span;
    bool cdata;
  };

  // The attributes read for a start tag until its element takes them. They point to that
  // element, so when the tag turns out malformed they go before it does.
  struct PendingAttributes {
    std::vector<XmlNodeList<TQelSimpleXMLProp>::Owned>& props;
    ~PendingAttributes() { props.clear(); }
  };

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

  bool isAt(std::string_view text) const { return src_.compare(pos_, text.size(), text) == 0; }
  char current() const { return pos_ < src_.size() ? src_[pos_] : '\0'; }

  void expect(std::string_view text) {
    if (!isAt(text)) fail(pos_, Format("expected \"%s\"", {text}));
    pos_ += text.size();
  }

  // Moves past `terminator`, returning the text before it.
  std::string_view until(std::string_view terminator) {
    const std::size_t end = src_.find(terminator, pos_);
    if (end == std::string_view::npos) fail(pos_, Format("missing \"%s\"", {terminator}));
    const std::string_view text = src_.substr(pos_, end - pos_);
    pos_ = end + terminator.size();
    return text;
  }

  std::string_view readName(std::string_view what) {
    const std::size_t start = pos_;
    if (!isNameStart(current())) fail(pos_, Format("expected the name of %s", {what}));
    while (pos_ < src_.size() && isNameChar(src_[pos_])) ++pos_;
    return src_.substr(start, pos_ - start);
  }

  // The node whose "<" stands at the current position (not an end tag).
  std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete> readMarkup(TQelSimpleXMLElem* parent) {
    const std::size_t start = pos_;
    std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete> item;
    if (isAt("<!--")) {
      item = doc_.newNode<TQelSimpleXMLElemComment>(&doc_, parent);
      pos_ += 4;
      item->referValue(until("-->"));
    } else if (isAt("<?")) {
      item = readProcessingInstruction(parent);
    } else if (isAt("<!DOCTYPE")) {
      if (parent) fail(pos_, "document type inside an element");
      item = doc_.newNode<TQelSimpleXMLElemDocType>(&doc_, parent);
      readDocType(*item);
    } else if (isAt("<!")) {
      fail(pos_, "unknown markup");
    } else {
      item = doc_.newNode<TQelSimpleXMLElem>(&doc_, parent);
      readElement(*item);
    }
    item->FSource = spanOf(start, pos_);
    item->FHasSource = true;
    item->FChanged = false;
    return item;
  }

  std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete> readProcessingInstruction(TQelSimpleXMLElem* parent) {
    const std::size_t start = pos_;
    pos_ += 2;
    const std::string_view target = readName("a processing instruction");
    const bool declaration = target.size() == 3 && SameText(target, "xml");
    if (declaration && parent) fail(start, "XML declaration inside an element");
    std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete> item;
    if (declaration)
      item = doc_.newNode<TQelSimpleXMLElemHeader>(&doc_, parent);
    else
      item = doc_.newNode<TQelSimpleXMLElemProcessingInstruction>(&doc_, parent);
    item->referName(target);
    if (!isAt("?>") && !isXmlSpace(current())) fail(pos_, "malformed processing instruction");
    if (declaration) {
      readDeclarationAttributes(*item);
    } else {
      pos_ = skipBlanks(pos_);
      item->referValue(until("?>"));
    }
    return item;
  }

  // The pseudo-attributes of the declaration (version, encoding, standalone), kept as
  // written between their quotes.
  void readDeclarationAttributes(TQelSimpleXMLElem& item) {
    while (true) {
      pos_ = skipBlanks(pos_);
      if (isAt("?>")) {
        pos_ += 2;
        item.GetProperties().FItems.adopt(props_, doc_.FArena);
        return;
      }
      const std::string_view name = readName("an attribute");
      pos_ = skipBlanks(pos_);
      expect("=");
      pos_ = skipBlanks(pos_);
      const char quote = current();
      if (quote != '"' && quote != '\'') fail(pos_, "expected a quote");
      ++pos_;
      auto prop = doc_.newNode<TQelSimpleXMLProp>();
      prop->FParent = &item;
      prop->referName(name);
      prop->referValue(until(std::string_view(&quote, 1)));
      prop->FModified = false;
      props_.push_back(std::move(prop));
      if (!isAt("?>") && !isXmlSpace(current())) fail(pos_, "malformed XML declaration");
    }
  }

  void readDocType(TQelSimpleXMLElem& item) {
    pos_ += 9;
    const std::size_t valueStart = skipBlanks(pos_);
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
        item.referValue(src_.substr(valueStart, pos_ - valueStart));
        ++pos_;
        return;
      }
    }
    fail(pos_, "unterminated document type");
  }

  void readElement(TQelSimpleXMLElem& item) {
    if (depth_ >= kMaxElementDepth) fail(pos_, Format(SXmlTooDeep, {kMaxElementDepth}));
    ++depth_;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    ++pos_;
    const std::string_view name = readName("an element");
    item.referName(name);
    if (readStartTagRest(item)) return;
    readContent(item);
    const std::size_t closeStart = pos_;
    pos_ += 2;
    if (!isAt(name) || (pos_ + name.size() < src_.size() && isNameChar(src_[pos_ + name.size()])))
      fail(pos_, Format("end tag does not match the start tag \"%s\"", {name}));
    pos_ = skipBlanks(pos_ + name.size());
    expect(">");
    item.FCloseTagLength = static_cast<std::uint32_t>(pos_ - closeStart);
  }

  // The attributes and the end of the start tag; true when the element closes there.
  bool readStartTagRest(TQelSimpleXMLElem& item) {
    const PendingAttributes pending{props_};
    while (true) {
      const std::size_t tailStart = pos_;
      if (pos_ < src_.size() && !isXmlSpace(src_[pos_]) && src_[pos_] != '/' && src_[pos_] != '>')
        fail(pos_, "malformed start tag");
      pos_ = skipBlanks(pos_);
      if (isNameStart(current())) {
        readAttribute(item, tailStart);
        continue;
      }
      checkDuplicateAttributes();
      item.GetProperties().FItems.adopt(props_, doc_.FArena);
      const bool selfClosing = isAt("/>");
      if (!selfClosing && current() != '>') fail(pos_, "malformed start tag");
      pos_ += selfClosing ? 2 : 1;
      item.FTagTail = spanOf(tailStart, pos_);
      return selfClosing;
    }
  }

  void readAttribute(TQelSimpleXMLElem& item, std::size_t leadingStart) {
    auto prop = doc_.newNode<TQelSimpleXMLProp>();
    prop->FParent = &item;
    prop->FLeading = spanOf(leadingStart, pos_);
    prop->referName(readName("an attribute"));
    const std::size_t assignStart = pos_;
    pos_ = skipBlanks(pos_);
    expect("=");
    pos_ = skipBlanks(pos_);
    prop->FAssign = spanOf(assignStart, pos_);
    const char quote = current();
    if (quote != '"' && quote != '\'') fail(pos_, "expected a quote");
    prop->FQuote = quote;
    ++pos_;
    const std::string_view raw = until(std::string_view(&quote, 1));
    prop->FRawValueLength = static_cast<std::uint32_t>(raw.size());
    setDecodedValue(*prop, raw);
    prop->FModified = false;
    props_.push_back(std::move(prop));
  }

  [[noreturn]] void duplicateAttribute(const TQelSimpleXMLProp& prop) const {
    fail(prop.FLeading.offset, Format("duplicate attribute \"%s\"", {prop.GetName()}));
  }

  // The first attribute that repeats the name of an earlier one is an error; many
  // attributes are sorted by name rather than compared pairwise.
  void checkDuplicateAttributes() const {
    const auto& props = props_;
    if (props.size() <= kPairwiseAttributeCheck) {
      for (std::size_t later = 1; later < props.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
          if (props[earlier]->GetName() == props[later]->GetName()) duplicateAttribute(*props[later]);
      return;
    }
    std::vector<const TQelSimpleXMLProp*> sorted;
    sorted.reserve(props.size());
    for (const auto& prop : props) sorted.push_back(prop.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->GetName() < b->GetName(); });
    const TQelSimpleXMLProp* first = nullptr;
    for (std::size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i]->GetName() == sorted[i - 1]->GetName() && (!first || sorted[i]->FLeading.offset < first->FLeading.offset))
        first = sorted[i];
    if (first) duplicateAttribute(*first);
  }

  // The content up to the end tag, which is left at the current position. Text and CDATA
  // are held as runs until markup shows that the element has children.
  void readContent(TQelSimpleXMLElem& item) {
    std::vector<Owned>& children = childrenByDepth_[depth_];
    const std::size_t contentStart = pos_;
    bool textOnly = true;
    XmlSpan leading{};
    while (true) {
      if (pos_ >= src_.size()) fail(pos_, Format("element \"%s\" is not closed", {item.GetName()}));
      if (current() != '<') {
        const std::size_t end = std::min(src_.find('<', pos_), src_.size());
        addRun(item, {spanOf(pos_, end), false}, textOnly, leading, children);
        pos_ = end;
      } else if (isAt("</")) {
        break;
      } else if (isAt("<![CDATA[")) {
        const std::size_t start = pos_;
        pos_ += 9;
        until("]]>");
        addRun(item, {spanOf(start, pos_), true}, textOnly, leading, children);
      } else {
        if (textOnly) {
          textOnly = false;
          for (const TextRun& run : runs_) addChildRun(item, run, leading, children);
          runs_.clear();
        }
        auto child = readMarkup(&item);
        child->FLeading = leading;
        leading = {};
        children.push_back(std::move(child));
      }
    }
    if (!textOnly) {
      item.FTrailing = leading;
      item.GetItems().FItems.adopt(children, doc_.FArena);
      return;
    }
    item.FRawContentLength = static_cast<std::uint32_t>(pos_ - contentStart);
    setTextValue(item);
  }

  void addRun(TQelSimpleXMLElem& item, TextRun run, bool textOnly, XmlSpan& leading, std::vector<Owned>& children) {
    if (textOnly)
      runs_.push_back(run);
    else
      addChildRun(item, run, leading, children);
  }

  // The value as read, or, when the value handling makes something else of it, that.
  void setDecodedValue(TQelSimpleData& node, std::string_view raw) {
    if (!doc_.FOnDecodeValue && raw.find('&') == std::string_view::npos) return node.referValue(raw);
    std::string value = doc_.DecodeValue(raw);
    if (value == raw)
      node.referValue(raw);
    else
      node.ownValue(std::move(value));
  }

  static std::string_view cdataText(std::string_view section) { return section.substr(9, section.size() - 12); }

  // The value of an element holding only text: its runs decoded, CDATA as written.
  void setTextValue(TQelSimpleXMLElem& item) {
    if (runs_.size() == 1 && !runs_[0].cdata) {
      setDecodedValue(item, doc_.text(runs_[0].span));
    } else if (runs_.size() == 1) {
      item.referValue(cdataText(doc_.text(runs_[0].span)));
    } else if (!runs_.empty()) {
      std::string value;
      for (const TextRun& run : runs_)
        value += run.cdata ? std::string(cdataText(doc_.text(run.span))) : doc_.DecodeValue(doc_.text(run.span));
      item.ownValue(std::move(value));
    }
    runs_.clear();
  }

  // A run among child elements: white space is the layout before the next node, other text
  // and CDATA are nodes of their own.
  void addChildRun(TQelSimpleXMLElem& item, const TextRun& run, XmlSpan& leading, std::vector<Owned>& children) {
    const std::string_view text = doc_.text(run.span);
    std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete> child;
    if (run.cdata) {
      child = doc_.newNode<TQelSimpleXMLElemCData>(&doc_, &item);
      child->referValue(cdataText(text));
    } else if (isBlank(text)) {
      leading = leading.empty() ? run.span : spanOf(leading.offset, run.span.offset + run.span.length);
      return;
    } else {
      child = doc_.newNode<TQelSimpleXMLElemText>(&doc_, &item);
      setDecodedValue(*child, text);
    }
    child->FSource = run.span;
    child->FLeading = leading;
    child->FHasSource = true;
    child->FChanged = false;
    leading = {};
    children.push_back(std::move(child));
  }

  // The line break and indent unit that new nodes copy.
  void detectLayout() {
    const std::size_t crlf = src_.find("\r\n");
    const std::size_t lf = src_.find('\n');
    if (lf != std::string_view::npos) doc_.FLineBreak = (crlf != std::string_view::npos && crlf < lf) ? "\r\n" : "\n";
    for (const auto& top : doc_.FTopLevel)
      if (top->IsClassic() && findIndent(*top, "")) return;
  }

  bool findIndent(const TQelSimpleXMLElem& element, std::string_view indent) {
    for (const auto& child : element.GetItems()) {
      const std::string_view leading = doc_.text(child->FLeading);
      const std::size_t lineBreak = leading.find_last_of("\r\n");
      if (lineBreak == std::string_view::npos) continue;
      const std::string_view childIndent = leading.substr(lineBreak + 1);
      if (childIndent.size() > indent.size() && StrHasPrefix(childIndent, indent)) {
        doc_.FIndent = std::string(childIndent.substr(indent.size()));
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
  std::vector<TextRun> runs_;  // of the element being read, while it holds only text
  std::vector<XmlNodeList<TQelSimpleXMLProp>::Owned> props_;  // the attributes of the start tag being read
  // The children read so far of the element open at each depth, until its end tag.
  std::vector<std::vector<Owned>> childrenByDepth_ = std::vector<std::vector<Owned>>(kMaxElementDepth + 1);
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

namespace {

TTextEncoding documentEncoding(std::string_view bytes) {
  const TTextEncoding encoding = DetectTextEncoding(bytes);
  // Without a byte-order mark, a declared Western single-byte encoding wins over the
  // guess, so that text which happens to be valid UTF-8 is still read as declared.
  if (encoding == TTextEncoding::teUtf8 && isSingleByteWesternEncoding(declaredEncoding(bytes)))
    return TTextEncoding::teWindows1252;
  return encoding;
}

}  // namespace

void TQelSimpleXML::LoadFromBytes(std::string_view bytes) {
  const TTextEncoding encoding = documentEncoding(bytes);
  loadText(encoding == TTextEncoding::teUtf8 ? std::string(bytes) : DecodeTextAs(bytes.substr(ByteOrderMarkLength(encoding)), encoding));
  FEncoding = encoding;
}

void TQelSimpleXML::LoadFromOwnedBytes(std::string bytes) {
  const TTextEncoding encoding = documentEncoding(bytes);
  // Valid UTF-8, with or without its mark: the bytes become the document's text.
  const bool withMark = encoding == TTextEncoding::teUtf8Bom && IsValidUtf8(std::string_view(bytes).substr(3));
  if (encoding != TTextEncoding::teUtf8 && !withMark) return LoadFromBytes(bytes);
  if (withMark) bytes.erase(0, 3);
  loadText(std::move(bytes));
  FEncoding = encoding;
}

void TQelSimpleXML::LoadFromString(std::string_view text) {
  // A byte-order mark at the start of a text is the text's, not part of the markup. (Of
  // bytes, the mark is taken off before: a second one is content.)
  const bool bom = StrHasPrefix(text, "\xEF\xBB\xBF");
  loadText(std::string(text.substr(bom ? 3 : 0)));
  if (bom) FEncoding = TTextEncoding::teUtf8Bom;
}

void TQelSimpleXML::loadText(std::string text) {
  clear();
  const std::string_view origin = FFileName.empty() ? std::string_view("XML text") : std::string_view(FFileName);
  if (text.size() > kMaxXmlText)
    throw EQelXmlError(Format(SXmlParseError, {std::string(origin), 1, 1, Format(SXmlTooLarge, {std::int64_t{kMaxXmlText >> 20}})}));
  FText = std::move(text);
  try {
    XmlSourceReader(*this, origin).Read();
  } catch (...) {
    clear();
    throw;
  }
  FLoaded = true;
}

}  // namespace qel
