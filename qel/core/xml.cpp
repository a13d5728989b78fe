/*
 * Holds an XML document as a tree of nodes that refer to their text instead of owning it, and lets
 * callers look up, add, change and delete elements and attributes. Nodes live in the blocks of an
 * arena; text set by a caller is kept in the document's FKeptTexts under the node's address, and
 * generated white space goes through store as spans. Edits mark the element and its ancestors as
 * changed. Values pass through DecodeValue and EncodeValue, whose work depends on the document's
 * options and handlers, and saving turns the text into bytes in the document's encoding.
 */
#include "qel/core/xml.h"

#include <algorithm>

#include "qel/core/convert.h"
#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"

namespace qel {

// ---- entities ----

namespace {

// Decodes the references starting with "&" that the flags allow; others stay as written.
std::string decodeReferences(std::string_view text, bool named, bool numeric) {
  // Text without "&" has nothing to decode and is copied as it is.
  if (text.find('&') == std::string_view::npos) return std::string(text);
  static constexpr struct {
    std::string_view name;
    char value;
  } kNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, amp - pos));
    const std::size_t semicolon = text.find(';', amp);
    const std::string_view body = semicolon == std::string_view::npos ? std::string_view()
                                                                      : text.substr(amp + 1, semicolon - amp - 1);
    bool decoded = false;
    // Ten characters are enough for "#x0010FFFF"; a longer body, such as a number padded with more
    // zeros, stays as written.
    if (!body.empty() && body.size() <= 10) {
      if (body[0] == '#' && numeric) {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        char32_t code = 0;
        bool valid = !digits.empty();
        for (char c : digits) {
          const auto byte = static_cast<unsigned char>(c);
          const int digit = hex ? HexDigitValue(byte) : CharIsDigit(byte) ? c - '0' : -1;
          // The range is tested before the next digit is added, so code never exceeds 0x10FFFF *
          // 16 + 15 and cannot overflow 32 bits, however many digits follow.
          if (digit < 0 || code > 0x10FFFF) {
            valid = false;
            break;
          }
          code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        // Zero is refused, so "&#0;" stays as text and no NUL enters the result.
        if (valid && code > 0 && code <= 0x10FFFF) {
          AppendUtf8(out, code);
          decoded = true;
        }
      } else if (named) {
        for (const auto& entity : kNamed) {
          if (body == entity.name) {
            out += entity.value;
            decoded = true;
            break;
          }
        }
      }
    }
    if (decoded) {
      // Decoded output is not scanned again: "&amp;lt;" becomes "&lt;" and not "<".
      pos = semicolon + 1;
    } else {
      // Only the "&" is passed over, because a reference may start inside the rejected body: in
      // "&&lt;" the first "&" stays and "&lt;" still becomes "<".
      out += '&';
      pos = amp + 1;
    }
  }
  return out;
}

}  // namespace

std::string XMLDecode(std::string_view text) { return decodeReferences(text, true, true); }

// Works byte by byte, which is sound for UTF-8 because the five characters are ASCII and do not
// occur inside a multibyte sequence. Control characters pass through unchanged.
std::string XMLEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// ---- node memory ----

void* XmlNodeArena::Allocate(std::size_t size, std::size_t alignment) {
  // Rounds up to the next multiple of the alignment: with 13 bytes used and an alignment of 8, the
  // node starts at 16.
  FUsed = (FUsed + alignment - 1) / alignment * alignment;
  // When the node does not fit, the rest of the last block is left unused. Earlier blocks stay
  // where they are, so pointers to existing nodes remain valid.
  if (FBlocks.empty() || FUsed + size > kBlockSize) {
    // A block is aligned for any node; a node larger than a block never occurs.
    FBlocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[std::max(size, kBlockSize)]));
    FUsed = 0;
  }
  void* memory = FBlocks.back().get() + FUsed;
  FUsed += size;
  return memory;
}

// Frees the blocks without running node destructors, so the nodes must have been destroyed before.
// FUsed is set to a full block, which makes the next Allocate start a new one.
void XmlNodeArena::Release() {
  FBlocks.clear();
  FUsed = kBlockSize;
}

// ---- TQelSimpleData ----

namespace {

// Checks the limit before the size is narrowed to 32 bits; the message gives the limit in units of
// 1 << 20 bytes.
std::uint32_t textSize(std::string_view text) {
  if (text.size() > kMaxXmlText) throw EQelXmlError(Format(SXmlTooLarge, {std::int64_t{kMaxXmlText >> 20}}));
  return static_cast<std::uint32_t>(text.size());
}

}  // namespace

// Keeps only the address and size, so the text must outlive the node or be replaced first.
// textSize comes first because it may throw, and then neither field has changed.
void TQelSimpleData::referName(std::string_view name) {
  FNameSize = textSize(name);
  FNameData = name.data();
}

void TQelSimpleData::referValue(std::string_view value) {
  FValueSize = textSize(value);
  FValueData = value.data();
}

// The size is checked before the kept text changes, so that a refused text leaves the node
// as it was.
void TQelSimpleData::ownName(std::string name) {
  textSize(name);
  // The node refers to the string inside its kept-text entry, not to the argument. A short string
  // may hold its characters within itself, so that entry must not move while the node refers to
  // it.
  referName(keptText().name = std::move(name));
}

void TQelSimpleData::ownValue(std::string value) {
  textSize(value);
  referValue(keptText().value = std::move(value));
}

// Falls back to the default both for an empty value and for one that StrToBoolean rejects with
// EConvertError; other exceptions pass through.
bool TQelSimpleData::GetBoolValue(bool defaultValue) const {
  if (GetValue().empty()) return defaultValue;
  try {
    return StrToBoolean(GetValue());
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

std::int64_t TQelSimpleData::GetIntValue(std::int64_t defaultValue) const {
  return TryStrToInt64(GetValue()).value_or(defaultValue);
}

// ---- attributes ----

TQelSimpleXMLProp::~TQelSimpleXMLProp() {
  // The entry is keyed by the node's address, which a later node could get again, so it must go
  // with the node. The parent and the document must still exist at this point.
  if (FKeepsText) FParent->GetSimpleXML()->FKeptTexts.erase(this);
}

XmlKeptText& TQelSimpleXMLProp::keptText() {
  FKeepsText = true;
  return FParent->GetSimpleXML()->FKeptTexts[this];
}

void TQelSimpleXMLProp::markChanged() {
  FModified = true;
  if (FParent) FParent->markChanged();
}

void TQelSimpleXMLProp::SetName(std::string name) {
  ownName(std::move(name));
  markChanged();
}

void TQelSimpleXMLProp::SetValue(std::string value) {
  if (value == GetValue() && !FModified) return;  // the same value keeps its source form
  ownValue(std::move(value));
  markChanged();
}

// An attribute list is a base part of its element, so the cast finds the element without a stored
// pointer. On a list that is not part of an element it would be undefined.
TQelSimpleXMLElem* TQelSimpleXMLProps::owner() const {
  return static_cast<TQelSimpleXMLElem*>(const_cast<TQelSimpleXMLProps*>(this));
}

TQelSimpleXMLProp& TQelSimpleXMLProps::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError(Format(SListIndexError, {index}));
  return *FItems[index];
}

// Compares names exactly, whatever sxoCaseInsensitive says, and returns the first match when a
// name occurs twice.
TQelSimpleXMLProp* TQelSimpleXMLProps::ItemNamed(std::string_view name) const {
  for (const auto& prop : FItems)
    if (prop->GetName() == name) return prop;
  return nullptr;
}

// The default stands in for a missing attribute only; one that is present but empty gives an empty
// string, whereas BoolValue gives the default for it.
std::string TQelSimpleXMLProps::Value(std::string_view name, std::string_view defaultValue) const {
  const TQelSimpleXMLProp* prop = ItemNamed(name);
  return std::string(prop ? prop->GetValue() : defaultValue);
}

bool TQelSimpleXMLProps::BoolValue(std::string_view name, bool defaultValue) const {
  const TQelSimpleXMLProp* prop = ItemNamed(name);
  return prop ? prop->GetBoolValue(defaultValue) : defaultValue;
}

std::int64_t TQelSimpleXMLProps::IntValue(std::string_view name, std::int64_t defaultValue) const {
  const TQelSimpleXMLProp* prop = ItemNamed(name);
  return prop ? prop->GetIntValue(defaultValue) : defaultValue;
}

// Appends without looking for an attribute of the same name; the existing one would still be the
// one ItemNamed finds.
TQelSimpleXMLProp& TQelSimpleXMLProps::Add(std::string name, std::string value) {
  auto prop = owner()->GetSimpleXML()->newNode<TQelSimpleXMLProp>();
  // Must precede ownName and ownValue, since keptText reaches the document through FParent.
  prop->FParent = owner();
  prop->ownName(std::move(name));
  prop->ownValue(std::move(value));
  FItems.push_back(std::move(prop));
  owner()->markChanged();
  return *FItems.back();
}

void TQelSimpleXMLProps::Delete(int index) {
  // Called only for its range check, which throws EListError before anything is erased.
  GetItem(index);
  FItems.erase(index);
  owner()->markChanged();
}

void TQelSimpleXMLProps::Delete(std::string_view name) {
  // The name may be a view of the text of an attribute deleted here (`Delete(p.GetName())`).
  const std::string deleted(name);
  // Removes all attributes of that name, not just the first, and marks the element only if there
  // was one.
  if (FItems.eraseIf([&](const TQelSimpleXMLProp* prop) { return prop->GetName() == deleted; }) > 0) owner()->markChanged();
}

void TQelSimpleXMLProps::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  owner()->markChanged();
}

// ---- children ----

TQelSimpleXMLElem* TQelSimpleXMLElems::owner() const {
  // The top-level list is a member of the document and not part of an element, so the cast below
  // would be wrong for it. Callers must expect null here.
  if (this == &FDocument->FTopLevel) return nullptr;
  return static_cast<TQelSimpleXMLElem*>(const_cast<TQelSimpleXMLElems*>(this));
}

TQelSimpleXMLElem& TQelSimpleXMLElems::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError(Format(SListIndexError, {index}));
  return *FItems[index];
}

bool TQelSimpleXMLElems::sameName(std::string_view a, std::string_view b) const {
  if (FDocument && FDocument->HasOption(TQelSimpleXMLOption::sxoCaseInsensitive)) return SameText(a, b);
  return a == b;
}

// Looks at direct children only and passes over nodes that are not classic; the first match wins.
// It never creates a node, which lets Value and BoolValue read without changing the document.
TQelSimpleXMLElem* TQelSimpleXMLElems::Find(std::string_view name) const {
  for (const auto& item : FItems)
    if (item->IsClassic() && sameName(item->GetName(), name)) return item;
  return nullptr;
}

// Unlike Find, this may change the document: with sxoAutoCreate a missing name is appended as a
// new child. Without that option the result can be null.
TQelSimpleXMLElem* TQelSimpleXMLElems::ItemNamed(std::string_view name) {
  if (TQelSimpleXMLElem* found = Find(name)) return found;
  if (FDocument && FDocument->HasOption(TQelSimpleXMLOption::sxoAutoCreate)) return &Add(std::string(name));
  return nullptr;
}

int TQelSimpleXMLElems::IndexOf(const TQelSimpleXMLElem* item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == item) return static_cast<int>(i);
  return -1;
}

std::string TQelSimpleXMLElems::Value(std::string_view name, std::string_view defaultValue) const {
  const TQelSimpleXMLElem* item = Find(name);
  return std::string(item ? item->GetValue() : defaultValue);
}

bool TQelSimpleXMLElems::BoolValue(std::string_view name, bool defaultValue) const {
  const TQelSimpleXMLElem* item = Find(name);
  return item ? item->GetBoolValue(defaultValue) : defaultValue;
}

namespace {

// The part of a stretch of white space after its last line break.
std::string_view indentOf(std::string_view leading) {
  // For "\r\n\r\n    " this gives the four spaces; white space without a line break gives an empty
  // indent.
  const std::size_t lineBreak = leading.find_last_of("\r\n");
  return lineBreak == std::string_view::npos ? std::string_view() : leading.substr(lineBreak + 1);
}

}  // namespace

TQelSimpleXMLElem& TQelSimpleXMLElems::insertNode(int index, std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete> node) {
  // An index equal to the count is allowed and appends. If the check throws, node is destroyed
  // here and takes its kept text with it.
  if (index < 0 || index > GetCount()) throw EListError(Format(SListIndexError, {index}));
  const bool indent = FDocument && FDocument->HasOption(TQelSimpleXMLOption::sxoAutoIndent);
  if (indent && owner()) {
    // A new node is laid out like its siblings: it takes the white space of the node it
    // goes before (or of the last one); the first child of an element gets one indent
    // level more than the element, and the end tag moves to a line of its own.
    if (!FItems.empty()) {
      // In a list of three, inserting at 1 takes the white space of item 1, and appending at 3
      // takes that of item 2. Only the span is copied, so both nodes share the stored text.
      node->FLeading = FItems[std::min<std::size_t>(index, FItems.size() - 1)]->FLeading;
    } else {
      // Copied into a string because store appends to FGenerated, which may move the text a view
      // points to. With a parent indented by two spaces and FIndent of two, the child gets a line
      // break and four spaces, the end tag a line break and two.
      const std::string parentIndent(indentOf(FDocument->text(owner()->FLeading)));
      node->FLeading = FDocument->store(FDocument->FLineBreak + parentIndent + FDocument->FIndent);
      owner()->FTrailing = FDocument->store(FDocument->FLineBreak + parentIndent);
    }
  } else if (indent && !FItems.empty()) {
    // At the top level there is no parent indent to follow; the first node gets no line break, so
    // the document does not start with an empty line.
    node->FLeading = FDocument->store(FDocument->FLineBreak);
  }
  FItems.insert(index, std::move(node));
  if (owner()) owner()->markChanged();
  return *FItems[index];
}

TQelSimpleXMLElem& TQelSimpleXMLElems::Add(std::string name, std::string value) {
  return Insert(GetCount(), std::move(name), std::move(value));
}

TQelSimpleXMLElem& TQelSimpleXMLElems::Insert(int index, std::string name, std::string value) {
  auto node = FDocument->newNode<TQelSimpleXMLElem>(FDocument, owner());
  node->ownName(std::move(name));
  node->ownValue(std::move(value));
  // The value has no source form to fall back on, so it counts as modified from the start.
  node->FValueModified = true;
  return insertNode(index, std::move(node));
}

namespace {

// A comment's text ends at the first "--": one that holds it would end early, and the rest
// would be read as markup.
void requireCommentText(std::string_view text) {
  // A final "-" is refused too, because together with the closing "-->" it would put "--" inside
  // the comment.
  if (text.find("--") != std::string_view::npos || text.ends_with('-')) throw EQelXmlError(Format(SXmlBadComment, {text}));
}

}  // namespace

TQelSimpleXMLElem& TQelSimpleXMLElems::AddComment(std::string text) {
  requireCommentText(text);
  auto node = FDocument->newNode<TQelSimpleXMLElemComment>(FDocument, owner());
  node->ownValue(std::move(text));
  node->FValueModified = true;
  return insertNode(GetCount(), std::move(node));
}

void TQelSimpleXMLElems::Delete(int index) {
  GetItem(index);
  FItems.erase(index);
  // The top-level list has no end tag to move and no element to mark.
  if (!owner()) return;
  // An element whose last child went away closes right after its start tag again.
  if (FItems.empty()) owner()->FTrailing = {};
  owner()->markChanged();
}

// Matches by address among the direct children; a node from elsewhere, or null, is ignored. A node
// that is found is destroyed, so item must not be used afterwards.
void TQelSimpleXMLElems::Remove(const TQelSimpleXMLElem* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
}

void TQelSimpleXMLElems::Clear() {
  FItems.clear();
  if (!owner()) return;
  owner()->FTrailing = {};
  owner()->markChanged();
}

// ---- elements ----

TQelSimpleXMLElem::TQelSimpleXMLElem(TQelSimpleXML* document, TQelSimpleXMLElem* parent)
    : TQelSimpleXMLElems(document), FParent(parent) {}

TQelSimpleXMLElem::~TQelSimpleXMLElem() {
  if (FKeepsText) GetSimpleXML()->FKeptTexts.erase(this);
}

XmlKeptText& TQelSimpleXMLElem::keptText() {
  FKeepsText = true;
  return GetSimpleXML()->FKeptTexts[this];
}

// Setting FChanged on a node by other means, without its ancestors, would make this walk stop
// early and leave them unmarked.
void TQelSimpleXMLElem::markChanged() {
  // A node that is changed has changed ancestors already.
  for (TQelSimpleXMLElem* node = this; node && !node->FChanged; node = node->FParent) node->FChanged = true;
}

void TQelSimpleXMLElem::SetName(std::string name) {
  if (name == GetName()) return;
  ownName(std::move(name));
  FNameModified = true;
  markChanged();
}

void TQelSimpleXMLElem::SetValue(std::string value) {
  if (value == GetValue() && !FValueModified) return;  // the same value keeps its source form
  // Checked before ownValue, so that a refused comment text leaves the old one in place.
  if (IsComment()) requireCommentText(value);
  ownValue(std::move(value));
  FValueModified = true;
  markChanged();
}

// ---- document ----

TQelSimpleXML::TQelSimpleXML() : FTopLevel(this) {}

TQelSimpleXML::~TQelSimpleXML() = default;

void TQelSimpleXML::clear() {
  // The nodes go first: they lie in the arena's blocks, and their destructors still use the
  // document to erase kept texts. Only then may the blocks be released and the text they refer to
  // be dropped.
  FTopLevel.Clear();
  FKeptTexts.clear();
  FArena.Release();
  FText.clear();
  FText.shrink_to_fit();
  FGenerated.clear();
  FGenerated.shrink_to_fit();
  FTrailing = {};
  FLoaded = false;
  FEncoding = TTextEncoding::teUtf8;
  FLineBreak = "\r\n";
  FIndent = "  ";
}

bool TQelSimpleXML::HasRoot() const {
  return std::any_of(FTopLevel.begin(), FTopLevel.end(), [](const auto& node) { return node->IsClassic(); });
}

// Creates an element with an empty name when there is no classic node at the top level; HasRoot
// answers the question without adding one.
TQelSimpleXMLElem& TQelSimpleXML::GetRoot() {
  for (const auto& node : FTopLevel)
    if (node->IsClassic()) return *node;
  TQelSimpleXMLElem& root = FTopLevel.Add("");
  // The count includes the new root, so more than one means that something such as a comment
  // stands before it, and the root starts on a new line.
  if (FTopLevel.GetCount() > 1) root.FLeading = store(FLineBreak);
  return root;
}

XmlSpan TQelSimpleXML::store(std::string_view generated) {
  // Offsets run on from FText into FGenerated: with 100 bytes loaded and 20 generated, the next
  // span starts at 120. FText must therefore keep its size, and FGenerated may only grow, while
  // spans are in use.
  const std::size_t offset = FText.size() + FGenerated.size();
  if (offset + generated.size() > kMaxXmlText) throw EQelXmlError(Format(SXmlTooLarge, {std::int64_t{kMaxXmlText >> 20}}));
  const XmlSpan span{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(generated.size())};
  FGenerated.append(generated);
  return span;
}

std::string TQelSimpleXML::DecodeValue(std::string_view raw) {
  // The two options are independent: sxoAutoEncodeValue decodes the named references,
  // sxoAutoEncodeEntity the numeric ones. The handler runs last, on the decoded text.
  std::string value = decodeReferences(raw, HasOption(TQelSimpleXMLOption::sxoAutoEncodeValue),
                                       HasOption(TQelSimpleXMLOption::sxoAutoEncodeEntity));
  if (FOnDecodeValue) FOnDecodeValue(*this, value);
  return value;
}

std::string TQelSimpleXML::EncodeValue(std::string_view value, char quote) {
  std::string out;
  if (HasOption(TQelSimpleXMLOption::sxoAutoEncodeValue)) {
    out.reserve(value.size());
    for (char c : value) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
      }
    }
  } else {
    out = std::string(value);
  }
  // Must follow the escaping of "&", or its own references would be escaped again. With both
  // options, "a&" followed by byte 1 becomes "a&amp;&#1;".
  if (HasOption(TQelSimpleXMLOption::sxoAutoEncodeEntity)) {
    std::string escaped;
    for (char c : out) {
      // No reference stands for NUL (one would read back as its text): it stays as read.
      const auto b = static_cast<unsigned char>(c);
      if (b > 0 && b < 0x20 && c != '\t' && c != '\n' && c != '\r')
        escaped += "&#" + std::to_string(b) + ";";
      else
        escaped += c;
    }
    out.swap(escaped);
  }
  if (FOnEncodeValue) FOnEncodeValue(*this, out);
  // Whatever the handlers did, the attribute's own quote must not end its value early.
  if (quote) out = StringReplace(out, std::string(1, quote), quote == '"' ? "&quot;" : "&apos;", {TReplaceFlag::rfReplaceAll});
  return out;
}

void TQelSimpleXML::LoadFromFile(const std::string& fileName) {
  // Read before FFileName is set, so a failed read leaves the name and the document as they were.
  std::string bytes = ReadFileBytes(fileName);
  FFileName = fileName;
  LoadFromOwnedBytes(std::move(bytes));
}

// The bytes are complete before writing starts, so an error while building them does not touch the
// file.
void TQelSimpleXML::SaveToFile(const std::string& fileName) const { WriteFileAtomic(fileName, SaveToBytes()); }

std::string TQelSimpleXML::SaveToBytes() const {
  TTextEncoding encoding = FEncoding;
  // The option affects the UTF-8 mark only; UTF-16 files keep theirs.
  if (encoding == TTextEncoding::teUtf8Bom && HasOption(TQelSimpleXMLOption::sxoDoNotSaveBOM))
    encoding = TTextEncoding::teUtf8;
  return EncodeText(SaveToString(), encoding);
}

}  // namespace qel
