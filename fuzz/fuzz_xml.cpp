// XML text: loading either succeeds or raises EQelXmlError; a loaded document saves back
// to exactly its bytes, and the saved bytes load again. The document holds its text
// decoded, so the exact bytes come back where decoding keeps them: bytes that are not
// valid in the encoding of their byte-order mark read as U+FFFD, as text files do.
//
// Then a few edits chosen by the input bytes (values, names, children and attributes
// added, deleted and cleared) change the loaded document: it must save to text that loads
// again, saves the same again and reads back every element's attributes and the value of
// every element without children.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/textfile.h"
#include "qel/core/xml.h"

namespace {

using qel::TQelSimpleXML;
using qel::TQelSimpleXMLElem;

// Values that need escaping, decode differently or are not ASCII (all in Windows-1252).
const char* const kValues[] = {"", "v", "a&b<c>\"'", "]]>", "caf\xC3\xA9 \xE2\x82\xAC", "&amp;", " x ", "</r>"};
const char* const kNames[] = {"a", "b", "Item", "x:y", "_1"};

// The bytes that choose the edits, taken from the end of the input backwards.
class EditScript {
 public:
  explicit EditScript(const std::string& bytes) : FBytes(bytes), FNext(bytes.size()) {}
  unsigned Next() { return FNext == 0 ? 0 : static_cast<unsigned char>(FBytes[--FNext]); }
  const char* Value() { return kValues[Next() % std::size(kValues)]; }
  const char* Name() { return kNames[Next() % std::size(kNames)]; }

 private:
  const std::string& FBytes;
  std::size_t FNext;
};

struct Placed {
  TQelSimpleXMLElem* node;
  int depth;
};

void collect(TQelSimpleXMLElem& element, int depth, std::vector<Placed>& nodes) {
  nodes.push_back({&element, depth});
  for (TQelSimpleXMLElem* child : element.GetItems()) collect(*child, depth + 1, nodes);
}

void editAttributes(TQelSimpleXMLElem& element, unsigned operation, EditScript& script) {
  qel::TQelSimpleXMLProps& props = element.GetProperties();
  const int count = props.GetCount();
  const std::string name = script.Name();
  if (operation == 0 && !props.ItemNamed(name)) props.Add(name, script.Value());
  if (count == 0) return;
  qel::TQelSimpleXMLProp& prop = props.GetItem(static_cast<int>(script.Next() % count));
  if (operation == 1) prop.SetValue(script.Value());
  if (operation == 2) props.Delete(prop.GetName());  // a view of the name it deletes
  if (operation == 3 && !props.ItemNamed(name)) prop.SetName(name);
  if (operation == 4) props.Clear();
}

void editElement(Placed placed, EditScript& script) {
  TQelSimpleXMLElem& element = *placed.node;
  qel::TQelSimpleXMLElems& items = element.GetItems();
  const unsigned operation = script.Next() % 10;
  if (operation < 5) return editAttributes(element, operation, script);
  if (operation == 5) element.SetValue(script.Value());
  if (operation == 6) element.SetName(script.Name());
  if (operation == 7 && placed.depth < 250) items.Insert(static_cast<int>(script.Next() % (items.GetCount() + 1)), script.Name(), script.Value());
  if (operation == 8 && items.GetCount() > 0) items.Delete(static_cast<int>(script.Next() % items.GetCount()));
  if (operation == 9) items.Clear();
}

// Text among children: only text that stays a node of its own when read again.
void editText(TQelSimpleXMLElem& text, EditScript& script) {
  const std::string value = std::string("t") + script.Value();
  text.SetValue(value);
}

void edit(TQelSimpleXML& xml, EditScript& script) {
  for (int i = 0; i < 8; ++i) {
    std::vector<Placed> nodes;
    collect(xml.GetRoot(), 1, nodes);
    const Placed placed = nodes[script.Next() % nodes.size()];
    if (placed.node->IsClassic())
      editElement(placed, script);
    else if (placed.node->GetKind() == qel::TQelSimpleXMLElemKind::ekText)
      editText(*placed.node, script);
  }
}

// The classic elements in document order.
std::vector<const TQelSimpleXMLElem*> elementsOf(TQelSimpleXMLElem& root) {
  std::vector<Placed> nodes;
  collect(root, 1, nodes);
  std::vector<const TQelSimpleXMLElem*> elements;
  for (const Placed& placed : nodes)
    if (placed.node->IsClassic()) elements.push_back(placed.node);
  return elements;
}

bool sameAttributes(const TQelSimpleXMLElem& a, const TQelSimpleXMLElem& b) {
  if (a.GetPropertyCount() != b.GetPropertyCount()) return false;
  for (int i = 0; i < a.GetPropertyCount(); ++i) {
    const qel::TQelSimpleXMLProp &x = a.GetProperties().GetItem(i), &y = b.GetProperties().GetItem(i);
    if (x.GetName() != y.GetName() || x.GetValue() != y.GetValue()) return false;
  }
  return true;
}

// What must read back: the classic elements in order, with their names and attributes,
// and the values of those that had no children when saved.
bool readsBack(TQelSimpleXMLElem& edited, TQelSimpleXMLElem& read) {
  const auto before = elementsOf(edited), after = elementsOf(read);
  if (before.size() != after.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i]->GetName() != after[i]->GetName() || !sameAttributes(*before[i], *after[i])) return false;
    if (before[i]->GetItemCount() == 0 && before[i]->GetValue() != after[i]->GetValue()) return false;
  }
  return true;
}

void checkEdits(const std::string& bytes, TQelSimpleXML& xml) {
  EditScript script(bytes);
  edit(xml, script);
  const std::string saved = xml.SaveToBytes(), text = xml.SaveToString();
  TQelSimpleXML fromBytes, again;
  try {
    fromBytes.LoadFromBytes(saved);
    again.LoadFromString(text);
  } catch (const qel::EQelXmlError&) {
    std::abort();
  }
  // Windows-1252 without a declaration reads as UTF-8 once the edits removed every byte
  // that is not UTF-8: the bytes come back when the encoding does, the text always.
  if (fromBytes.GetEncoding() == xml.GetEncoding() && fromBytes.SaveToBytes() != saved) std::abort();
  if (again.SaveToString() != text) std::abort();
  if (!readsBack(xml.GetRoot(), again.GetRoot())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qel::TQelSimpleXML xml;
  try {
    xml.LoadFromBytes(bytes);
  } catch (const qel::EQelXmlError&) {
    return 0;
  }
  const std::string saved = xml.SaveToBytes();
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(bytes, &encoding);
  if (qel::EncodeText(text, encoding) == bytes && saved != bytes) std::abort();
  qel::TQelSimpleXML again;
  again.LoadFromBytes(saved);
  if (again.SaveToBytes() != saved) std::abort();
  checkEdits(bytes, xml);
  return 0;
}
