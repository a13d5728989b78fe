// The XML document of the MSBuild and option-file readers: a tree of elements with names,
// text values, attributes and children in document order, comments kept among the children.
//
// Saving preserves the source: a document loaded and saved unchanged is written back byte
// for byte (declaration, quote style, "<X />" and "<X></X>", white space, line breaks,
// encoding and byte-order mark), and a changed value, attribute or added element changes
// only its own bytes. Each node keeps the source text of its pieces; the writer copies what
// was not changed and generates the rest. Users keep project files in version control and
// expect a one-line diff for a one-value change.
//
// The pieces are spans of one text the document owns (the source as loaded, with the
// generated pieces appended), so a node holds offsets rather than strings, and a node
// without changes anywhere below it is written as one copy of its source.
//
// Values pass through the document's value handling: with sxoAutoEncodeValue the five
// predefined entities are decoded on reading and "&", "<", ">" encoded on writing; with
// sxoAutoEncodeEntity numeric character references are decoded too; then the decode and
// encode events, when assigned, see every value read and every changed value written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qel/core/object.h"
#include "qel/core/set.h"
#include "qel/core/textfile.h"

namespace qel {

class TQelSimpleXML;
class TQelSimpleXMLElem;

// The most text one document holds, loaded and generated: its spans count in 32 bits.
inline constexpr std::size_t kMaxXmlText = 0xFFFFFFFFu;

// A stretch of the document's text.
struct XmlSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool empty() const { return length == 0; }
};

enum class TQelSimpleXMLOption {
  sxoAutoCreate,        // looking up a missing child by name adds it
  sxoAutoIndent,        // added elements are indented like their siblings
  sxoAutoEncodeValue,   // the predefined entities are decoded and encoded
  sxoAutoEncodeEntity,  // numeric character references are decoded, control characters encoded
  sxoDoNotSaveProlog,   // only the root element is written
  sxoDoNotSaveBOM,      // no byte-order mark is written
  sxoCaseInsensitive,   // child lookup by name ignores ASCII letter case
};
using TQelSimpleXMLOptions = Set<TQelSimpleXMLOption>;

using TQelSimpleXMLValueEvent = std::function<void(TQelSimpleXML& sender, std::string& value)>;

// The decoded form of XML text: the five predefined entities and numeric character
// references; an unknown or malformed reference stays as written.
std::string XMLDecode(std::string_view text);
// "&", "<", ">", '"' and "'" as entities.
std::string XMLEncode(std::string_view text);

// The memory of a document's nodes and attributes: taken in large blocks and given back all
// at once when the document is cleared, so that a large file is not one heap block per
// node. A node removed from the tree is destroyed at once; its bytes return with the rest.
class XmlNodeArena {
 public:
  void* Allocate(std::size_t size, std::size_t alignment);
  void Release();

 private:
  static constexpr std::size_t kBlockSize = std::size_t{64} << 10;
  std::vector<std::unique_ptr<std::byte[]>> FBlocks;
  std::size_t FUsed = kBlockSize;  // bytes taken from the last block
};

// Destroys a node held in its document's arena.
struct XmlNodeDelete {
  template <class T>
  void operator()(T* node) const {
    node->~T();
  }
};

// The nodes of a list of attributes or children, in order, owned by the list. A list read
// from a document sits in the document's arena without room to spare; the first change
// moves it to a heap array of its own.
template <class T>
class XmlNodeList {
 public:
  using Owned = std::unique_ptr<T, XmlNodeDelete>;

  XmlNodeList() = default;
  XmlNodeList(const XmlNodeList&) = delete;
  XmlNodeList& operator=(const XmlNodeList&) = delete;
  ~XmlNodeList() { clear(); }

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T* operator[](std::size_t index) const { return FData[index]; }
  T* back() const { return FData[FSize - 1]; }
  T* const* begin() const { return FData; }
  T* const* end() const { return FData + FSize; }

  void insert(std::size_t index, Owned node) {
    if (FSize >= FCapacity) grow();  // also when the array is in the arena
    std::copy_backward(FData + index, FData + FSize, FData + FSize + 1);
    FData[index] = node.release();
    ++FSize;
  }
  void push_back(Owned node) { insert(FSize, std::move(node)); }
  void erase(std::size_t index) {
    const Owned removed(FData[index]);
    std::copy(FData + index + 1, FData + FSize, FData + index);
    --FSize;
  }
  template <class Predicate>
  std::size_t eraseIf(Predicate predicate) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FSize; ++i) {
      if (predicate(FData[i]))
        XmlNodeDelete{}(FData[i]);
      else
        FData[kept++] = FData[i];
    }
    const std::size_t removed = FSize - kept;
    FSize = static_cast<std::uint32_t>(kept);
    return removed;
  }
  void clear() {
    for (std::size_t i = FSize; i > 0; --i) XmlNodeDelete{}(FData[i - 1]);
    if (FCapacity > 0) delete[] FData;
    FData = nullptr;
    FSize = FCapacity = 0;
  }
  // Takes the nodes read for the list into an array of exactly their number in the arena.
  void adopt(std::vector<Owned>& nodes, XmlNodeArena& arena) {
    clear();
    if (nodes.empty()) return;
    FData = static_cast<T**>(arena.Allocate(nodes.size() * sizeof(T*), alignof(T*)));
    for (std::size_t i = 0; i < nodes.size(); ++i) FData[i] = nodes[i].release();
    FSize = static_cast<std::uint32_t>(nodes.size());
    nodes.clear();
  }

 private:
  void grow() {
    if (FSize >= 0x7FFFFFFFu) throw std::length_error("XML node list too long");
    const std::uint32_t capacity = std::max<std::uint32_t>(4, FSize * 2);
    T** data = new T*[capacity];
    std::copy(FData, FData + FSize, data);
    if (FCapacity > 0) delete[] FData;
    FData = data;
    FCapacity = capacity;
  }

  T** FData = nullptr;
  std::uint32_t FSize = 0;
  std::uint32_t FCapacity = 0;  // 0 while the array is in the arena (or there is none)
};

// The name and value a node keeps of its own.
struct XmlKeptText {
  std::string name;
  std::string value;
};

// A name with a value: the common part of attributes and elements. Both are views: of the
// document's text as read (which stays unchanged while the document is loaded), or of text
// the node keeps once it is set or decodes to something else than it reads; the document
// holds that text, so that the many nodes without any cost nothing for it. A view returned
// stays valid until that node's name or value is set again.
class TQelSimpleData : public TObject {
 public:
  std::string_view GetName() const { return {FNameData, FNameSize}; }
  virtual void SetName(std::string name) { ownName(std::move(name)); }
  std::string_view GetValue() const { return {FValueData, FValueSize}; }
  virtual void SetValue(std::string value) { ownValue(std::move(value)); }

  // "true", "yes", "on", "1" and the other spellings of StrToBoolean; `defaultValue` when
  // the value is empty or no Boolean.
  bool GetBoolValue(bool defaultValue = false) const;
  void SetBoolValue(bool value) { SetValue(value ? "true" : "false"); }
  std::int64_t GetIntValue(std::int64_t defaultValue = 0) const;
  void SetIntValue(std::int64_t value) { SetValue(std::to_string(value)); }

 protected:
  void referName(std::string_view name);
  void referValue(std::string_view value);
  void ownName(std::string name);
  void ownValue(std::string value);
  // Where the node keeps text of its own, created on first use.
  virtual XmlKeptText& keptText() = 0;

 private:
  friend class XmlSourceReader;

  const char* FNameData = "";
  const char* FValueData = "";
  std::uint32_t FNameSize = 0;
  std::uint32_t FValueSize = 0;
};

// An attribute.
class TQelSimpleXMLProp : public TQelSimpleData {
 public:
  ~TQelSimpleXMLProp() override;
  void SetName(std::string name) override;
  void SetValue(std::string value) override;
  TQelSimpleXMLElem* GetParent() const { return FParent; }

 private:
  friend class TQelSimpleXMLProps;
  friend class XmlSourceReader;
  friend class XmlWriter;
  void markChanged();
  XmlKeptText& keptText() override;

  TQelSimpleXMLElem* FParent = nullptr;
  XmlSpan FLeading;   // white space before the name; a generated attribute has " "
  XmlSpan FAssign;    // "=" with the blanks around it; "=" when generated
  std::uint32_t FRawValueLength = 0;  // the value as written, after FAssign and the quote
  XmlSpan rawValue() const { return {FAssign.offset + FAssign.length + 1, FRawValueLength}; }
  char FQuote = '"';
  bool FModified = true;   // no source, or changed since loading
  bool FKeepsText = false;  // the document holds text of its own for it
};

// The attributes of an element, in document order.
class TQelSimpleXMLProps {
 public:
  TQelSimpleXMLProps() = default;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TQelSimpleXMLProp& GetItem(int index) const;
  TQelSimpleXMLProp* ItemNamed(std::string_view name) const;  // nullptr when absent
  std::string Value(std::string_view name, std::string_view defaultValue = "") const;
  bool BoolValue(std::string_view name, bool defaultValue = false) const;
  std::int64_t IntValue(std::string_view name, std::int64_t defaultValue = 0) const;

  TQelSimpleXMLProp& Add(std::string name, std::string value);
  void Delete(int index);
  void Delete(std::string_view name);
  void Clear();

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  friend class XmlSourceReader;
  friend class XmlWriter;
  // The element whose base the list is (see TQelSimpleXMLElem).
  TQelSimpleXMLElem* owner() const;
  XmlNodeList<TQelSimpleXMLProp> FItems;
};

enum class TQelSimpleXMLElemKind { ekClassic, ekComment, ekCData, ekText, ekProcessingInstruction, ekHeader, ekDocType };

// The children of an element (or the top level of a document), in document order.
class TQelSimpleXMLElems {
 public:
  explicit TQelSimpleXMLElems(TQelSimpleXML* document) : FDocument(document) {}

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TQelSimpleXMLElem& GetItem(int index) const;
  TQelSimpleXMLElem& operator[](int index) const { return GetItem(index); }
  // The first element child with that name; with sxoAutoCreate a missing one is added,
  // otherwise nullptr.
  TQelSimpleXMLElem* ItemNamed(std::string_view name);
  TQelSimpleXMLElem* Find(std::string_view name) const;  // never adds
  int IndexOf(const TQelSimpleXMLElem* item) const;
  std::string Value(std::string_view name, std::string_view defaultValue = "") const;
  bool BoolValue(std::string_view name, bool defaultValue = false) const;

  TQelSimpleXMLElem& Add(std::string name, std::string value = "");
  TQelSimpleXMLElem& Insert(int index, std::string name, std::string value = "");
  TQelSimpleXMLElem& AddComment(std::string text);
  void Delete(int index);
  void Remove(const TQelSimpleXMLElem* item);
  void Clear();

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  friend class XmlSourceReader;
  friend class TQelSimpleXMLElem;
  TQelSimpleXMLElem& insertNode(int index, std::unique_ptr<TQelSimpleXMLElem, XmlNodeDelete> node);
  bool sameName(std::string_view a, std::string_view b) const;

  // The element whose base the list is (see TQelSimpleXMLElem); nullptr for the top level
  // of the document.
  TQelSimpleXMLElem* owner() const;

  TQelSimpleXML* FDocument;
  XmlNodeList<TQelSimpleXMLElem> FItems;
};

// An element; the other node kinds derive from it. Its lists of children and attributes
// are private bases rather than members, so that they find their element without holding
// a pointer to it: a large project has a hundred thousand elements.
class TQelSimpleXMLElem : public TQelSimpleData, private TQelSimpleXMLElems, private TQelSimpleXMLProps {
 public:
  TQelSimpleXMLElem(TQelSimpleXML* document, TQelSimpleXMLElem* parent);
  ~TQelSimpleXMLElem() override;

  virtual TQelSimpleXMLElemKind GetKind() const { return TQelSimpleXMLElemKind::ekClassic; }
  bool IsClassic() const { return GetKind() == TQelSimpleXMLElemKind::ekClassic; }
  bool IsComment() const { return GetKind() == TQelSimpleXMLElemKind::ekComment; }

  void SetName(std::string name) override;
  void SetValue(std::string value) override;

  TQelSimpleXMLElem* GetParent() const { return FParent; }
  TQelSimpleXML* GetSimpleXML() const { return FDocument; }
  TQelSimpleXMLElems& GetItems() { return *this; }
  const TQelSimpleXMLElems& GetItems() const { return *this; }
  int GetItemCount() const { return GetItems().GetCount(); }
  TQelSimpleXMLProps& GetProperties() { return *this; }
  const TQelSimpleXMLProps& GetProperties() const { return *this; }
  int GetPropertyCount() const { return GetProperties().GetCount(); }

  // The element as XML text, as it would be saved.
  std::string SaveToString() const;

 private:
  friend class TQelSimpleXMLElems;
  friend class TQelSimpleXMLProps;
  friend class TQelSimpleXMLProp;
  friend class TQelSimpleXML;
  friend class XmlSourceReader;
  friend class XmlWriter;

  TQelSimpleXMLElem* FParent;

  // Marks this node and its ancestors as no longer their source text.
  void markChanged();
  XmlKeptText& keptText() override;

  // The source pieces; a node without source has FHasSource false and is generated.
  XmlSpan FSource;      // the whole node as read, written as it is while nothing in it changed
  XmlSpan FLeading;     // white space before the node among its siblings
  XmlSpan FTagTail;     // white space and ">" or "/>" ending the start tag; "/>" when generated
  XmlSpan FTrailing;    // white space between the last child and the end tag
  // The content as written, after the start tag, of an element holding only text.
  std::uint32_t FRawContentLength = 0;
  std::uint32_t FCloseTagLength = 0;  // the end tag as written, ending FSource; 0 for "<X/>"
  // The whole node for the other kinds.
  XmlSpan rawContent() const {
    if (!IsClassic()) return FSource;
    return {FTagTail.offset + FTagTail.length, FRawContentLength};
  }
  XmlSpan closeTag() const { return {FSource.offset + FSource.length - FCloseTagLength, FCloseTagLength}; }
  bool FHasSource = false;
  bool FChanged = true;  // this node or one below it differs from FSource
  bool FNameModified = false;
  bool FValueModified = false;
  bool FKeepsText = false;  // the document holds text of its own for it
};

class TQelSimpleXMLElemComment : public TQelSimpleXMLElem {
 public:
  using TQelSimpleXMLElem::TQelSimpleXMLElem;
  TQelSimpleXMLElemKind GetKind() const override { return TQelSimpleXMLElemKind::ekComment; }
};

class TQelSimpleXMLElemCData : public TQelSimpleXMLElem {
 public:
  using TQelSimpleXMLElem::TQelSimpleXMLElem;
  TQelSimpleXMLElemKind GetKind() const override { return TQelSimpleXMLElemKind::ekCData; }
};

// Text standing between child elements (mixed content).
class TQelSimpleXMLElemText : public TQelSimpleXMLElem {
 public:
  using TQelSimpleXMLElem::TQelSimpleXMLElem;
  TQelSimpleXMLElemKind GetKind() const override { return TQelSimpleXMLElemKind::ekText; }
};

class TQelSimpleXMLElemProcessingInstruction : public TQelSimpleXMLElem {
 public:
  using TQelSimpleXMLElem::TQelSimpleXMLElem;
  TQelSimpleXMLElemKind GetKind() const override { return TQelSimpleXMLElemKind::ekProcessingInstruction; }
};

// The XML declaration; its version, encoding and standalone values are its properties.
class TQelSimpleXMLElemHeader : public TQelSimpleXMLElem {
 public:
  using TQelSimpleXMLElem::TQelSimpleXMLElem;
  TQelSimpleXMLElemKind GetKind() const override { return TQelSimpleXMLElemKind::ekHeader; }
};

class TQelSimpleXMLElemDocType : public TQelSimpleXMLElem {
 public:
  using TQelSimpleXMLElem::TQelSimpleXMLElem;
  TQelSimpleXMLElemKind GetKind() const override { return TQelSimpleXMLElemKind::ekDocType; }
};

class TQelSimpleXML {
 public:
  static TQelSimpleXMLOptions DefaultOptions() {
    return {TQelSimpleXMLOption::sxoAutoCreate, TQelSimpleXMLOption::sxoAutoIndent,
            TQelSimpleXMLOption::sxoAutoEncodeValue, TQelSimpleXMLOption::sxoAutoEncodeEntity};
  }

  TQelSimpleXML();
  ~TQelSimpleXML();
  TQelSimpleXML(const TQelSimpleXML&) = delete;
  TQelSimpleXML& operator=(const TQelSimpleXML&) = delete;

  TQelSimpleXMLOptions GetOptions() const { return FOptions; }
  void SetOptions(TQelSimpleXMLOptions options) { FOptions = options; }
  bool HasOption(TQelSimpleXMLOption option) const { return FOptions.Contains(option); }
  void SetOnEncodeValue(TQelSimpleXMLValueEvent handler) { FOnEncodeValue = std::move(handler); }
  void SetOnDecodeValue(TQelSimpleXMLValueEvent handler) { FOnDecodeValue = std::move(handler); }

  // Loading replaces the content; malformed text (elements nested more than 256 deep
  // among it) raises EQelXmlError and leaves the document empty. The encoding is detected from the byte-order mark, else UTF-8 when
  // the bytes are valid UTF-8, else Windows-1252.
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::string_view bytes);
  // The same for bytes the document may keep: UTF-8 text becomes the document's text
  // without a second copy, which matters for large files.
  void LoadFromOwnedBytes(std::string bytes);
  void LoadFromString(std::string_view text);  // UTF-8 text
  // Saving writes the encoding and byte-order mark the document was loaded with (UTF-8
  // without mark for a new document); SaveToFile replaces the file only once written.
  void SaveToFile(const std::string& fileName) const;
  std::string SaveToBytes() const;
  std::string SaveToString() const;  // UTF-8 text

  // The file the document comes from: LoadFromFile sets it, a caller that loads bytes it
  // read itself names it here, and errors in the text name it with the line and column.
  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(std::string fileName) { FFileName = std::move(fileName); }
  TTextEncoding GetEncoding() const { return FEncoding; }
  void SetEncoding(TTextEncoding encoding) { FEncoding = encoding; }
  const std::string& GetLineBreak() const { return FLineBreak; }

  // The root element; an empty document gets one named `name`.
  TQelSimpleXMLElem& GetRoot();
  bool HasRoot() const;
  // Every node at the top level: declaration, comments, processing instructions,
  // document type and the root.
  TQelSimpleXMLElems& GetTopLevel() { return FTopLevel; }

  // The value handling of the document, applied to every value read and written.
  std::string DecodeValue(std::string_view raw);
  std::string EncodeValue(std::string_view value, char quote);

 private:
  friend class XmlSourceReader;
  friend class XmlWriter;
  friend class TQelSimpleXMLElems;
  friend class TQelSimpleXMLProps;
  friend class TQelSimpleXMLProp;
  friend class TQelSimpleXMLElem;

  void clear();
  void loadText(std::string text);
  // Spans count through the loaded text, then on through the generated text.
  std::string_view text(XmlSpan span) const {
    if (span.offset < FText.size()) return std::string_view(FText).substr(span.offset, span.length);
    return std::string_view(FGenerated).substr(span.offset - FText.size(), span.length);
  }
  // Appends generated text to the document's generated text and returns its span.
  XmlSpan store(std::string_view generated);
  // A node or attribute in the document's arena.
  template <class T, class... Args>
  std::unique_ptr<T, XmlNodeDelete> newNode(Args&&... args) {
    return std::unique_ptr<T, XmlNodeDelete>(new (FArena.Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...));
  }

  TQelSimpleXMLOptions FOptions = DefaultOptions();
  TQelSimpleXMLValueEvent FOnEncodeValue;
  TQelSimpleXMLValueEvent FOnDecodeValue;
  std::string FFileName;
  TTextEncoding FEncoding = TTextEncoding::teUtf8;
  std::string FLineBreak = "\r\n";
  std::string FIndent = "  ";
  std::string FText;       // the loaded text (without byte-order mark), unchanged while loaded
  std::string FGenerated;  // the pieces generated since, apart so that views of FText stay valid
  XmlSpan FTrailing;     // white space after the last top-level node
  bool FLoaded = false;
  // The text of the nodes that keep some of their own; before the nodes, which take
  // theirs out when destroyed.
  std::unordered_map<const TQelSimpleData*, XmlKeptText> FKeptTexts;
  XmlNodeArena FArena;  // before the nodes, which are destroyed first
  TQelSimpleXMLElems FTopLevel;
};

}  // namespace qel
