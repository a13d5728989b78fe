/*
 * Joins four separate lists into one index range and translates between list-wide indexes and
 * places in a layer. Reads and edits by index go through locate, while the searches walk the
 * layers in the same order and add the sizes of those passed. That order also sets precedence: the
 * first layer holding a name hides the later ones. Text edits depend on the layer reached, and raw
 * values bypass the lines to work on the XML elements attached to them as objects. An insertion
 * into the custom layer shifts every environment index, so an index kept from before it goes
 * stale.
 */
#include "qel/msbuild/properties.h"

#include "qel/core/text.h"
#include "qel/core/xml.h"
#include "qel/msbuild/parser.h"
#include "qel/resources/msbuild.h"

namespace qel {

// The element's own value counts only while it has no children; otherwise the text is joined from
// the children in order, so text "a", a comment and text "b" give "ab".
std::string propertyElementText(const TQelSimpleXMLElem& element) {
  if (element.GetItemCount() == 0) return std::string(element.GetValue());
  std::string text;
  for (const auto& child : element.GetItems()) {
    switch (child->GetKind()) {
      case TQelSimpleXMLElemKind::ekComment: break;
      case TQelSimpleXMLElemKind::ekText:
      case TQelSimpleXMLElemKind::ekCData: text += child->GetValue(); break;
      default: throw EQelMsBuildError(Format(RsEUnknownElement, {child->GetName()}));
    }
  }
  return text;
}

void TQelMsBuildProperties::rangeError() { throw EQelMsBuildError(SRangeError); }

TQelMsBuildProperties::Position TQelMsBuildProperties::locate(int index) const {
  if (index < 0) return {Layer::Outside, index};
  for (Layer layer : {Layer::Reserved, Layer::Global, Layer::Custom, Layer::Environment}) {
    const int count = sublist(layer).GetCount();
    if (index < count) return {layer, index};
    index -= count;
  }
  return {Layer::Outside, index};
}

TStringList& TQelMsBuildProperties::sublist(Layer layer) {
  return const_cast<TStringList&>(static_cast<const TQelMsBuildProperties*>(this)->sublist(layer));
}

// Outside also ends up at the environment list here, so callers must rule it out first.
const TStringList& TQelMsBuildProperties::sublist(Layer layer) const {
  switch (layer) {
    case Layer::Reserved: return FReservedProperties;
    case Layer::Global: return FGlobalProperties;
    case Layer::Custom: return FCustomProperties;
    default: return FEnvironmentProperties;
  }
}

int TQelMsBuildProperties::GetCount() const {
  return FReservedProperties.GetCount() + FGlobalProperties.GetCount() + FCustomProperties.GetCount() +
         FEnvironmentProperties.GetCount();
}

std::string TQelMsBuildProperties::Get(int index) const {
  const Position position = locate(index);
  if (position.layer == Layer::Outside) rangeError();
  return sublist(position.layer).Get(position.index);
}

TObject* TQelMsBuildProperties::GetObject(int index) const {
  const Position position = locate(index);
  if (position.layer == Layer::Outside) rangeError();
  return sublist(position.layer).GetObject(position.index);
}

// Unlike Put, this applies no layer rules: an object can be attached to a reserved or global line
// too.
void TQelMsBuildProperties::PutObject(int index, TObject* object) {
  const Position position = locate(index);
  if (position.layer == Layer::Outside) rangeError();
  sublist(position.layer).PutObject(position.index, object);
}

void TQelMsBuildProperties::Put(int index, const std::string& line) {
  const Position position = locate(index);
  switch (position.layer) {
    case Layer::Reserved: throw EQelMsBuildError(RsEReservedProperty);
    case Layer::Global: return;
    case Layer::Custom: FCustomProperties.Put(position.index, line); return;
    case Layer::Environment: {
      // The environment stays as it was; the value goes to the custom properties, onto the
      // empty line a name=value access has just appended, if that is the last one.
      const int last = FCustomProperties.GetCount() - 1;
      if (last >= 0 && FCustomProperties.Get(last).empty())
        FCustomProperties.Put(last, line);
      else
        FCustomProperties.Add(line);
      return;
    }
    case Layer::Outside: rangeError();
  }
}

// With 2 reserved, 1 global, 3 custom and 4 environment lines, indexes 3 to 5 insert in place and
// 6 to 10 append to the custom lines. Index 10 is accepted although locate calls it Outside.
void TQelMsBuildProperties::Insert(int index, const std::string& line) {
  const Position position = locate(index);
  const int customEnd = FReservedProperties.GetCount() + FGlobalProperties.GetCount() + FCustomProperties.GetCount();
  if (position.layer == Layer::Reserved) throw EQelMsBuildError(RsEReservedProperty);
  if (position.layer == Layer::Global) return;
  if (position.layer == Layer::Custom && index < customEnd) {
    FCustomProperties.Insert(position.index, line);
    return;
  }
  // From the end of the custom range to the end of the environment range: appended.
  if (index >= customEnd && index <= GetCount()) {
    FCustomProperties.Add(line);
    return;
  }
  rangeError();
}

void TQelMsBuildProperties::Delete(int index) {
  const Position position = locate(index);
  switch (position.layer) {
    case Layer::Reserved: throw EQelMsBuildError(RsEReservedProperty);
    case Layer::Global: return;
    case Layer::Custom: FCustomProperties.Delete(position.index); return;
    // Removal does reach the environment list itself, while Put leaves it unchanged.
    case Layer::Environment: FEnvironmentProperties.Delete(position.index); return;
    case Layer::Outside: rangeError();
  }
}

// Empties the reserved and global layers as well, without the checks that Delete makes.
void TQelMsBuildProperties::Clear() {
  FReservedProperties.Clear();
  FGlobalProperties.Clear();
  FCustomProperties.Clear();
  FEnvironmentProperties.Clear();
}

// Compares whole lines, name and value together, ignoring case.
int TQelMsBuildProperties::IndexOf(std::string_view line) const {
  int offset = 0;
  for (Layer layer : {Layer::Reserved, Layer::Global, Layer::Custom, Layer::Environment}) {
    const TStringList& list = sublist(layer);
    for (int i = 0; i < list.GetCount(); ++i)
      if (AnsiSameText(list.Get(i), line)) return offset + i;
    offset += list.GetCount();
  }
  return -1;
}

int TQelMsBuildProperties::IndexOfName(std::string_view name) const {
  int offset = 0;
  for (Layer layer : {Layer::Reserved, Layer::Global, Layer::Custom, Layer::Environment}) {
    const TStringList& list = sublist(layer);
    const int index = list.IndexOfName(name);
    if (index >= 0) return offset + index;
    offset += list.GetCount();
  }
  return -1;
}

// Gives an empty string when the name is unknown or its line has no XML element attached, and
// raises if that element has a child element.
std::string TQelMsBuildProperties::GetRawValue(std::string_view name) const {
  const int index = IndexOfName(name);
  if (index < 0) return std::string();
  const auto* element = dynamic_cast<const TQelSimpleXMLElem*>(GetObject(index));
  return element ? propertyElementText(*element) : std::string();
}

void TQelMsBuildProperties::SetRawValue(std::string_view name, const std::string& value) {
  // A project that defines a reserved property no longer loads.
  if (FReservedProperties.IndexOfName(name) >= 0) throw EQelMsBuildError(RsEReservedProperty);
  const int index = IndexOfName(name);
  if (index >= 0)
    if (auto* element = dynamic_cast<TQelSimpleXMLElem*>(GetObject(index))) {
      // Children must go first, because propertyElementText ignores the element's own value while
      // any remain.
      element->GetItems().Clear();  // the text and comments the new value replaces
      element->SetValue(value);
      return;
    }
  TQelSimpleXMLElem* group = FParser ? FParser->GetFirstPropertyGroup() : nullptr;
  if (!group) throw EQelMsBuildError(Format(RsELocateXmlElem, {name}));
  group->GetItems().Add(std::string(name), value);
}

// Writes straight to the environment list, since Put on this store would send the line to the
// custom layer. A name that is missing or empty in the given list keeps its present value.
void TQelMsBuildProperties::MergeEnvironmentProperties(const TStrings& systemEnvironmentProperties) {
  for (int i = 0; i < FEnvironmentProperties.GetCount(); ++i) {
    const std::string name = FEnvironmentProperties.GetName(i);
    const std::string value = systemEnvironmentProperties.GetValue(name);
    if (!value.empty()) FEnvironmentProperties.Put(i, name + "=" + value);
  }
}

}  // namespace qel
