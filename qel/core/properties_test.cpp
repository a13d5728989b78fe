/*
 * Checks published properties end to end through three small parameter classes. DialogParams
 * chains its table to that of BaseParams, while ListParams has a set and a string list. A test
 * writes through SetPropValue by name, then reads back through the typed getter and through
 * GetStrProp or GetOrdProp, so both conversions are covered. Other cases pin which exception a bad
 * name, text or number raises, and that a refused set text leaves the old value in place.
 */
#include "qel/core/properties.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

enum class Mode { mdNone, mdModal, mdModeless };

class BaseParams : public TPersistent {
 public:
  // The table is a local static, built at the first call. DialogParams::Table can therefore take
  // its address as parent at any time, and the parent is complete before the derived table is.
  static const TPropertyTable& Table() {
    // Version is given no setter, so its Set function stays empty and writing it raises
    // EPropertyError.
    static const TPropertyTable table("TBaseParams", nullptr,
                                      {StringProperty<BaseParams>("UnitName", &BaseParams::GetUnitName,
                                                                  &BaseParams::SetUnitName),
                                       StringProperty<BaseParams>("Version", &BaseParams::GetVersion)});
    return table;
  }
  // Lookup by name starts from the table returned here, so a derived class must override this as
  // well, or its own properties are not found.
  const TPropertyTable& GetPropertyTable() const override { return Table(); }
  const std::string& GetUnitName() const { return unitName_; }
  void SetUnitName(const std::string& name) { unitName_ = name; }
  std::string GetVersion() const { return "1.0"; }

 private:
  std::string unitName_;
};

class DialogParams : public BaseParams {
 public:
  static const TPropertyTable& Table() {
    // The names given for Mode must stand in the order of its ordinals, since a name is turned
    // into its position: "mdModeless" is at position 2 and is cast to Mode::mdModeless.
    static const TPropertyTable table(
        "TDialogParams", &BaseParams::Table(),
        {BooleanProperty<DialogParams>("ModalDialog", &DialogParams::GetModal, &DialogParams::SetModal),
         IntegerProperty<DialogParams>("Width", &DialogParams::GetWidth, &DialogParams::SetWidth),
         EnumerationProperty<DialogParams, Mode>("Mode", {"mdNone", "mdModal", "mdModeless"}, &DialogParams::GetMode,
                                                 &DialogParams::SetMode)});
    return table;
  }
  const TPropertyTable& GetPropertyTable() const override { return Table(); }
  bool GetModal() const { return modal_; }
  void SetModal(bool modal) { modal_ = modal; }
  std::int32_t GetWidth() const { return width_; }
  void SetWidth(std::int32_t width) { width_ = width; }
  Mode GetMode() const { return mode_; }
  void SetMode(Mode mode) { mode_ = mode; }

 private:
  bool modal_ = false;
  std::int32_t width_ = 0;
  Mode mode_ = Mode::mdNone;
};

TEST(PublishedProperties, ReadAndWriteByNameWithStringsAsCarrier) {
  DialogParams params;
  SetPropValue(params, "modaldialog", std::string("True"));
  SetPropValue(params, "Width", std::string("640"));
  SetPropValue(params, "MODE", std::string("mdModeless"));
  SetPropValue(params, "UnitName", std::string("ExceptDlg"));
  EXPECT_TRUE(params.GetModal());
  EXPECT_EQ(params.GetWidth(), 640);
  EXPECT_EQ(GetStrProp(params, "Mode"), "mdModeless");  // enumerations read as names
  EXPECT_EQ(GetOrdProp(params, "Mode"), 2);
  EXPECT_EQ(GetStrProp(params, "ModalDialog"), "True");
  EXPECT_TRUE(GetBoolProp(params, "ModalDialog"));
  EXPECT_EQ(GetStrProp(params, "Width"), "640");
  EXPECT_EQ(GetStrProp(params, "UnitName"), "ExceptDlg");
  // An enumeration also takes its ordinal as an integer, without going through a name.
  SetPropValue(params, "Mode", std::int64_t{1});
  EXPECT_EQ(params.GetMode(), Mode::mdModal);
}

TEST(PublishedProperties, ErrorsAndLists) {
  DialogParams params;
  EXPECT_THROW(GetStrProp(params, "Missing"), EPropertyError);
  // Version is found through the parent table, so the error comes from its missing setter and not
  // from an unknown name.
  EXPECT_THROW(SetPropValue(params, "Version", std::string("2")), EPropertyError);
  EXPECT_THROW(SetPropValue(params, "Width", std::string("wide")), EConvertError);
  // An Integer property takes 32 bits; a number beyond them is refused, not cut to fit.
  EXPECT_THROW(SetPropValue(params, "Width", std::string("99999999999")), EConvertError);
  // One below the lowest 32-bit value is refused, and the next line shows that the lowest value
  // itself is accepted.
  EXPECT_THROW(SetPropValue(params, "Width", std::int64_t{-2147483649}), EConvertError);
  SetPropValue(params, "Width", std::int64_t{-2147483647 - 1});
  EXPECT_EQ(params.GetWidth(), INT32_MIN);
  EXPECT_THROW(SetPropValue(params, "Mode", std::string("mdOther")), EConvertError);
  // A number with no value name, here 7 where only 0 to 2 exist, is a range error, unlike the
  // unknown name above, which is a conversion error.
  EXPECT_THROW(SetPropValue(params, "Mode", std::int64_t{7}), ERangeError);
  EXPECT_TRUE(IsPublishedProp(params, "unitname"));
  // The chain runs from derived to base only, so a base object does not see the derived class's
  // Width.
  EXPECT_FALSE(IsPublishedProp(BaseParams(), "Width"));
  std::vector<std::string> names;
  for (const TPropertyInfo* info : params.GetPropertyTable().GetPropList()) names.push_back(info->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"UnitName", "Version", "ModalDialog", "Width", "Mode"}));
  // Only UnitName and Version count as string properties; Mode does not, although it can be read
  // as a string.
  EXPECT_EQ(GetStringPropList(params.GetPropertyTable()).size(), 2u);
}

class ListParams : public TPersistent {
 public:
  static const TPropertyTable& Table() {
    static const TPropertyTable table(
        "TListParams", nullptr,
        {SetProperty<ListParams, Mode>("Modes", {"mdNone", "mdModal", "mdModeless"}, &ListParams::GetModes,
                                       &ListParams::SetModes),
         StringListProperty<ListParams>("Names", &ListParams::GetNames, &ListParams::SetNames)});
    return table;
  }
  const TPropertyTable& GetPropertyTable() const override { return Table(); }
  Set<Mode> GetModes() const { return modes_; }
  void SetModes(Set<Mode> modes) { modes_ = modes; }
  const TStrings& GetNames() const { return names_; }
  // Assign copies the lines, so the temporary list built by the property's setter may go away
  // afterwards.
  void SetNames(const TStrings& names) { names_.Assign(names); }

 private:
  Set<Mode> modes_{Mode::mdModal};
  TStringList names_;
};

TEST(PublishedProperties, SetsReadAsTheirMembersNames) {
  struct SetCase { TPropertyValue written; const char* read; };
  // Blanks, brackets and case are ignored in writing, and reading gives ordinal order whatever the
  // order written. The mask 5 has bits 0 and 2 set, which are mdNone and mdModeless.
  const SetCase kCases[] = {
      {std::string("mdNone,mdModeless"), "mdNone,mdModeless"},
      {std::string("[ mdmodeless , mdModal ]"), "mdModal,mdModeless"},
      {std::string("[]"), ""}, {std::string(""), ""}, {std::int64_t{5}, "mdNone,mdModeless"},
  };
  ListParams params;
  EXPECT_EQ(GetStrProp(params, "Modes"), "mdModal");
  for (const auto& c : kCases) {
    SetPropValue(params, "Modes", c.written);
    EXPECT_EQ(GetStrProp(params, "Modes"), c.read) << detail::toString(c.written);
  }
  // The cases share one object, so this reads what the last of them, the mask 5, left behind.
  EXPECT_EQ(GetOrdProp(params, "Modes"), 5);
  EXPECT_THROW(SetPropValue(params, "Modes", std::string("mdNone,mdOther")), EConvertError);
  // An empty word between two commas is an error, although an empty text or "[]" is a valid empty
  // set.
  EXPECT_THROW(SetPropValue(params, "Modes", std::string("mdNone,,mdModal")), EConvertError);
  EXPECT_EQ(GetStrProp(params, "Modes"), "mdNone,mdModeless");  // a bad text changes nothing
}

TEST(PublishedProperties, StringListsReadAndWriteTheirCommaText) {
  struct ListCase { const char* written; std::vector<std::string> lines; const char* read; };
  // A comma at the end adds an empty line, which reads back as "" in quotes. A text of blanks
  // gives no line at all, and a quote left open takes the rest of the text.
  const ListCase kCases[] = {
      {"EAbort, EConvertError", {"EAbort", "EConvertError"}, "EAbort,EConvertError"},
      {"\"a, b\",\"say \"\"hi\"\"\",", {"a, b", "say \"hi\"", ""}, "\"a, b\",\"say \"\"hi\"\"\",\"\""},
      {"  ", {}, ""},
      {"\"open", {"open"}, "open"},
  };
  ListParams params;
  for (const auto& c : kCases) {
    SetPropValue(params, "Names", std::string(c.written));
    EXPECT_EQ(params.GetNames().ToVector(), c.lines) << c.written;
    EXPECT_EQ(GetStrProp(params, "Names"), c.read) << c.written;
  }
}

}  // namespace
}  // namespace qel
