// Saving: every node writes the source of its unchanged pieces as it was read and
// generates only what changed or is new (see xml.h).
#include "qel/core/xml.h"

namespace qel {

class XmlWriter {
 public:
  explicit XmlWriter(TQelSimpleXML& document) : doc_(document) {}

  std::string Document() {
    const bool rootOnly = doc_.HasOption(TQelSimpleXMLOption::sxoDoNotSaveProlog);
    if (!doc_.FLoaded && !rootOnly) {
      bool hasHeader = false;
      for (const auto& node : doc_.FTopLevel)
        hasHeader = hasHeader || node->GetKind() == TQelSimpleXMLElemKind::ekHeader;
      if (!hasHeader) out_ += "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + doc_.FLineBreak;
    }
    for (const auto& node : doc_.FTopLevel) {
      if (rootOnly && !node->IsClassic()) continue;
      if (!rootOnly) out_ += node->FLeading;
      Node(*node);
    }
    if (!rootOnly) out_ += doc_.FLoaded ? doc_.FTrailing : doc_.FLineBreak;
    return std::move(out_);
  }

  std::string Element(const TQelSimpleXMLElem& element) {
    Node(element);
    return std::move(out_);
  }

 private:
  void Node(const TQelSimpleXMLElem& node) {
    const bool unchanged = node.FHasSource && !node.FValueModified && !node.FNameModified;
    switch (node.GetKind()) {
      case TQelSimpleXMLElemKind::ekClassic:
        Classic(node);
        break;
      case TQelSimpleXMLElemKind::ekComment:
        out_ += "<!--" + node.FValue + "-->";
        break;
      case TQelSimpleXMLElemKind::ekCData:
        out_ += "<![CDATA[" + node.FValue + "]]>";
        break;
      case TQelSimpleXMLElemKind::ekText:
        out_ += unchanged ? node.FRawContent : doc_.EncodeValue(node.FValue, 0);
        break;
      case TQelSimpleXMLElemKind::ekHeader:
      case TQelSimpleXMLElemKind::ekProcessingInstruction:
        if (unchanged && !propsModified(node)) {
          out_ += node.FRawContent;
        } else {
          out_ += "<?" + (node.FName.empty() ? std::string("xml") : node.FName);
          for (const auto& prop : node.FProps) out_ += " " + prop->FName + "=\"" + prop->FValue + "\"";
          if (!node.FValue.empty()) out_ += " " + node.FValue;
          out_ += "?>";
        }
        break;
      case TQelSimpleXMLElemKind::ekDocType:
        out_ += unchanged ? node.FRawContent : "<!DOCTYPE " + node.FValue + ">";
        break;
    }
  }

  static bool propsModified(const TQelSimpleXMLElem& node) {
    for (const auto& prop : node.FProps)
      if (prop->FModified) return true;
    return false;
  }

  void Attribute(const TQelSimpleXMLProp& prop) {
    if (!prop.FModified) {
      out_ += prop.FLeading + prop.FName + prop.FAssign + prop.FQuote + prop.FRawValue + prop.FQuote;
      return;
    }
    out_ += prop.FLeading.empty() ? std::string(" ") : prop.FLeading;
    out_ += prop.FName + prop.FAssign + prop.FQuote + doc_.EncodeValue(prop.FValue, prop.FQuote) + prop.FQuote;
  }

  void Classic(const TQelSimpleXMLElem& element) {
    out_ += '<' + element.FName;
    for (const auto& prop : element.FProps) Attribute(*prop);
    const bool hasChildren = element.FItems.GetCount() > 0;
    const bool hasText = element.FValueModified ? !element.FValue.empty() : !element.FRawContent.empty();
    const bool wasSelfClosing = element.FHasSource ? element.FCloseTag.empty() : true;
    if (wasSelfClosing && !hasChildren && !hasText) {
      out_ += element.FTagTail;  // "/>" with the blanks before it as written
      return;
    }
    if (wasSelfClosing) {
      // "<X />" that gains content becomes "<X>...</X>".
      std::string tail = element.FTagTail.substr(0, element.FTagTail.size() - 2);
      while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\t')) tail.pop_back();
      out_ += tail + ">";
    } else {
      out_ += element.FTagTail;
    }
    if (hasText) out_ += element.FValueModified ? doc_.EncodeValue(element.FValue, 0) : element.FRawContent;
    for (const auto& child : element.FItems) {
      out_ += child->FLeading;
      Node(*child);
    }
    if (hasChildren) out_ += element.FTrailing;
    if (!element.FCloseTag.empty() && !element.FNameModified)
      out_ += element.FCloseTag;
    else
      out_ += "</" + element.FName + ">";
  }

  TQelSimpleXML& doc_;
  std::string out_;
};

std::string TQelSimpleXML::SaveToString() const { return XmlWriter(const_cast<TQelSimpleXML&>(*this)).Document(); }

std::string TQelSimpleXMLElem::SaveToString() const { return XmlWriter(*FDocument).Element(*this); }

}  // namespace qel
