// The MSBuild property store: the reserved, global, project-defined (custom) and
// environment properties behind one name=value list, in that order, with layer rules that
// keep the reserved and global properties from being changed through the store.
#pragma once

#include <string>
#include <string_view>

#include "qel/core/strings.h"
#include "qel/msbuild/model.h"

namespace qel {

class TQelMsBuildParser;
class TQelSimpleXMLElem;

// The value of a property element: its text, CDATA sections as written, and
// comments among them skipped; any other child is an unknown element.
std::string propertyElementText(const TQelSimpleXMLElem& element);

class TQelMsBuildProperties : public TStrings {
 public:
  explicit TQelMsBuildProperties(TQelMsBuildParser* parser) : FParser(parser) {}

  TQelMsBuildParser* GetParser() const { return FParser; }
  TStringList& GetReservedProperties() { return FReservedProperties; }
  TStringList& GetGlobalProperties() { return FGlobalProperties; }
  TStringList& GetCustomProperties() { return FCustomProperties; }
  TStringList& GetEnvironmentProperties() { return FEnvironmentProperties; }

  std::string Get(int index) const override;
  int GetCount() const override;
  TObject* GetObject(int index) const override;
  void Put(int index, const std::string& line) override;
  void PutObject(int index, TObject* object) override;
  void Clear() override;
  void Delete(int index) override;
  int IndexOf(std::string_view line) const override;
  void Insert(int index, const std::string& line) override;
  // The first line of the name in store order, through each sublist's name index.
  int IndexOfName(std::string_view name) const override;

  // The text of the XML element that defined the property (its value as written), or "".
  std::string GetRawValue(std::string_view name) const;
  // Changes the element's text, or adds an element to the main file's first property group;
  // a reserved name raises, as a project defining it would not load again.
  void SetRawValue(std::string_view name, const std::string& value);
  // Environment values replaced by non-empty values of the given list (no names added).
  void MergeEnvironmentProperties(const TStrings& systemEnvironmentProperties);

 private:
  enum class Layer { Reserved, Global, Custom, Environment, Outside };
  struct Position {
    Layer layer;
    int index;  // within the sublist
  };
  Position locate(int index) const;
  TStringList& sublist(Layer layer);
  const TStringList& sublist(Layer layer) const;
  [[noreturn]] static void rangeError();

  TQelMsBuildParser* FParser;
  TStringList FReservedProperties;
  TStringList FGlobalProperties;
  TStringList FCustomProperties;
  TStringList FEnvironmentProperties;
};

}  // namespace qel
