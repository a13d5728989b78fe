// Saving: a node with nothing changed in it is one copy of its source text; any other node
// writes the source of its unchanged pieces as they were read and generates only what
// changed or is new (see xml.h).
#include "qel/core/xml.h"

namespace qel {

class XmlWriter {
 public:
  explicit XmlWriter(TQelSimpleXML& document) : doc_(document) {}

  std::string Document() {
    const bool rootOnly = doc_.HasOption(TQelSimpleXMLOption::sxoDoNotSaveProlog);
    // An eighth is added for generated markup: 8000 bytes of source reserve 9000. This is only a
    // starting size, and out_ grows beyond it when needed.
    out_.reserve(doc_.FText.size() + doc_.FText.size() / 8);
    // A document that was not loaded gets the default declaration only when no top-level node is a
    // header, so one set by the caller is not preceded by a second.
    if (!doc_.FLoaded && !rootOnly) {
      bool hasHeader = false;
      for (const auto& node : doc_.FTopLevel)
        hasHeader = hasHeader || node->GetKind() == TQelSimpleXMLElemKind::ekHeader;
      if (!hasHeader) out_ += "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + doc_.FLineBreak;
    }
    for (const auto& node : doc_.FTopLevel) {
      // This skips non-element nodes after the root as well as those before it.
      if (rootOnly && !node->IsClassic()) continue;
      if (!rootOnly) piece(node->FLeading);
      Node(*node);
    }
    if (!rootOnly) {
      if (doc_.FLoaded)
        piece(doc_.FTrailing);
      else
        out_ += doc_.FLineBreak;
    }
    return std::move(out_);
  }

  // Starts at the element's own markup. Its FLeading is left out because the loop over the
  // parent's nodes writes that.
  std::string Element(const TQelSimpleXMLElem& element) {
    Node(element);
    return std::move(out_);
  }

 private:
  void piece(XmlSpan span) { out_.append(doc_.text(span)); }
  void append(std::initializer_list<std::string_view> pieces) {
    for (std::string_view text : pieces) out_.append(text);
  }

  // "]]>" would end the section early: it goes over two sections, "]]" in one and ">" in
  // the next, which read back as the same text.
  void CData(std::string_view text) {
    // For "a]]>b" the search gives end = 1, so "a]]" is written, the section is closed and
    // reopened, and ">b" remains for the last append. Empty text gives "<![CDATA[]]>".
    out_ += "<![CDATA[";
    for (std::size_t end; (end = text.find("]]>")) != std::string_view::npos; text.remove_prefix(end + 2))
      append({text.substr(0, end + 2), "]]><![CDATA["});
    append({text, "]]>"});
  }

  void Node(const TQelSimpleXMLElem& node) {
    // The copied span takes in everything below the node, so FChanged must be set on a node when a
    // descendant changes; otherwise that change is not written.
    if (node.FHasSource && !node.FChanged) return piece(node.FSource);
    const bool unchanged = node.FHasSource && !node.FValueModified && !node.FNameModified;
    switch (node.GetKind()) {
      case TQelSimpleXMLElemKind::ekClassic:
        Classic(node);
        break;
      case TQelSimpleXMLElemKind::ekComment:
        append({"<!--", node.GetValue(), "-->"});
        break;
      case TQelSimpleXMLElemKind::ekCData:
        CData(node.GetValue());
        break;
      case TQelSimpleXMLElemKind::ekText:
        if (unchanged)
          piece(node.rawContent());
        else
          out_ += doc_.EncodeValue(node.GetValue(), 0);
        break;
      case TQelSimpleXMLElemKind::ekHeader:
      case TQelSimpleXMLElemKind::ekProcessingInstruction:
        // Attributes carry their own FModified flag, which `unchanged` does not look at, so they
        // are checked separately.
        if (unchanged && !propsModified(node)) {
          piece(node.rawContent());
        } else {
          append({"<?", node.GetName().empty() ? std::string_view("xml") : node.GetName()});
          for (const auto& prop : node.GetProperties()) append({" ", prop->GetName(), "=\"", prop->GetValue(), "\""});
          if (!node.GetValue().empty()) append({" ", node.GetValue()});
          out_ += "?>";
        }
        break;
      case TQelSimpleXMLElemKind::ekDocType:
        if (unchanged)
          piece(node.rawContent());
        else
          append({"<!DOCTYPE ", node.GetValue(), ">"});
        break;
    }
  }

  static bool propsModified(const TQelSimpleXMLElem& node) {
    for (const auto& prop : node.GetProperties())
      if (prop->FModified) return true;
    return false;
  }

  void Attribute(const TQelSimpleXMLProp& prop) {
    // An attribute without source spans gets one blank and a bare "="; a loaded one keeps its
    // original spacing even when its value is regenerated.
    if (prop.FLeading.empty())
      out_ += ' ';
    else
      piece(prop.FLeading);
    out_ += prop.GetName();
    if (prop.FAssign.empty())
      out_ += '=';
    else
      piece(prop.FAssign);
    out_ += prop.FQuote;
    if (prop.FModified)
      out_ += doc_.EncodeValue(prop.GetValue(), prop.FQuote);
    else
      piece(prop.rawValue());
    out_ += prop.FQuote;
  }

  void Classic(const TQelSimpleXMLElem& element) {
    out_ += '<';
    out_ += element.GetName();
    for (const auto& prop : element.GetProperties()) Attribute(*prop);
    const bool hasChildren = element.GetItems().GetCount() > 0;
    const bool hasText = element.FValueModified ? !element.GetValue().empty() : element.FRawContentLength > 0;
    const bool wasSelfClosing = element.FHasSource ? element.FCloseTagLength == 0 : true;
    const std::string_view tagTail = element.FHasSource ? doc_.text(element.FTagTail) : std::string_view("/>");
    if (wasSelfClosing && !hasChildren && !hasText) {
      out_ += tagTail;  // "/>" with the blanks before it as written
      return;
    }
    if (wasSelfClosing) {
      // "<X />" that gains content becomes "<X>...</X>".
      std::string_view blanks = tagTail.substr(0, tagTail.size() - 2);
      while (!blanks.empty() && (blanks.back() == ' ' || blanks.back() == '\t')) blanks.remove_suffix(1);
      out_ += blanks;
      out_ += '>';
    } else {
      out_ += tagTail;
    }
    if (hasText) {
      if (element.FValueModified)
        out_ += doc_.EncodeValue(element.GetValue(), 0);
      else
        piece(element.rawContent());
    }
    for (const auto& child : element.GetItems()) {
      piece(child->FLeading);
      Node(*child);
    }
    if (hasChildren) piece(element.FTrailing);
    if (element.FCloseTagLength != 0 && !element.FNameModified) {
      piece(element.closeTag());
    } else {
      out_ += "</";
      out_ += element.GetName();
      out_ += '>';
    }
  }

  TQelSimpleXML& doc_;
  std::string out_;
};

std::string TQelSimpleXML::SaveToString() const { return XmlWriter(const_cast<TQelSimpleXML&>(*this)).Document(); }

std::string TQelSimpleXMLElem::SaveToString() const { return XmlWriter(*GetSimpleXML()).Element(*this); }

}  // namespace qel
