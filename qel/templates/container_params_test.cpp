#include <gtest/gtest.h>

#include "qel/core/strings.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"
#include "qel/templates/container_params.h"
#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/families/stacks.h"

namespace qel {
namespace {

using A = TAllTypeAttributeID;

// The body repeats the parameters between bars, so an expectation shows the value of each argument
// at its position. The twelve parameters match the count under which the registry finds this
// macro.
constexpr const char* kStackInt =
    "{$NOXDEFINEMACRO QELSTACKINT(SelfClassName, BaseContainerInterfaceName, StackInterfaceName,"
    " EqualityComparerInterfaceName, AncestorClassName, DynArrayTypeName, InterfaceAdditional, SectionAdditional,"
    " OwnershipDeclaration, ConstKeyword, ParameterName, TypeName)"
    "<SelfClassName|BaseContainerInterfaceName|StackInterfaceName|EqualityComparerInterfaceName|AncestorClassName"
    "|DynArrayTypeName|InterfaceAdditional|SectionAdditional|OwnershipDeclaration|ConstKeyword|ParameterName|TypeName>}\r\n";
// The tail makes symbols visible: Z appears when ZEROINIT is defined, O when OWNABLE is defined
// and -R when REFCOUNTED is undefined. A directive whose symbol is neither defined nor undefined
// stays in the output as written.
constexpr const char* kStackImp =
    "{$NOXDEFINEMACRO QELSTACKIMP(SelfClassName, OwnershipDeclaration, OwnershipParameterName, ConstKeyword,"
    " ParameterName, TypeName, DefaultValue, ReleaserFunctionName, MacroFooter)"
    "[SelfClassName|OwnershipDeclaration|OwnershipParameterName|ConstKeyword|ParameterName|TypeName|DefaultValue"
    "|ReleaserFunctionName](*$IFDEF ZEROINIT*)Z(*$ENDIF*)(*$IFDEF OWNABLE*)O(*$ENDIF*)(*$IFNDEF REFCOUNTED*)-R(*$ENDIF*)}\r\n";

constexpr const char* kSection = "\r\nprotected\r\n  function CreateEmptyContainer: TQelAbstractContainerBase; override;";

class ContainerParamsTest : public ::testing::Test {
 protected:
  // The template with `body` after the stack macros, for the type of that index.
  std::string Expand(const std::string& indexProperty, int index, const std::string& body) {
    // A new object for each expansion, so neither the selected row nor any symbol carries over
    // between two calls in one test.
    TQelContainerParams params(*files);
    // The index is written by its published name, the way a template loop names it, and this
    // selects the row before the template is applied.
    SetPropValue(params, indexProperty, std::int64_t{index});
    return ApplyTemplate(std::string(kStackInt) + kStackImp + body, params);
  }
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
};

TEST_F(ContainerParamsTest, TheStackDeclarationTakesItsArgumentsFromTheType) {
  const std::string call = "{$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}";
  // Integer has no ownership parameter, so the interface addition and the ownership declaration
  // are both empty and only the section text is filled in.
  EXPECT_EQ(Expand("TrueTypeIndex", 7, call),
            std::string("<TQelIntegerStack|IQelIntegerContainer|IQelIntegerStack|IQelIntegerEqualityComparer|") +
                "TQelIntegerAbstractContainer|TDynIntegerArray||" + kSection + "|||AValue|Integer>");
  // TObject has one: the declaration arrives with its leading "; ", ready to follow another
  // parameter, and IQelObjectOwner with its trailing comma.
  EXPECT_EQ(Expand("TrueTypeIndex", 11, call),
            std::string("<TQelStack|IQelContainer|IQelStack|IQelEqualityComparer|TQelAbstractContainer|TDynObjectArray|") +
                " IQelObjectOwner,|" + kSection + "|; AOwnsObjects: Boolean||AObject|TObject>");
  // An argument given is used as written.
  EXPECT_EQ(Expand("AllTypeIndex", 13, "{$NOXEXPANDMACRO QELSTACKINT(TMyStack,,,,,,,,,,,)}").substr(0, 21), "<TMyStack|IQelContain");
}

TEST_F(ContainerParamsTest, TheStackImplementationHasItsFooterAndTheTypesSymbols) {
  const std::string call = "{$NOXEXPANDMACRO QELSTACKIMP(,,,,,,,,)}";
  // For Integer, ZEROINIT is defined and REFCOUNTED undefined, giving Z and -R. OWNABLE is left
  // undecided, so its directive survives. The footer follows the body after an empty line.
  EXPECT_EQ(Expand("TrueTypeIndex", 7, call),
            "[TQelIntegerStack||||AValue|Integer|0|FreeInteger]Z(*$IFDEF OWNABLE*)O(*$ENDIF*)-R\r\n\r\n"
            "function TQelIntegerStack.CreateEmptyContainer: TQelAbstractContainerBase;\r\nbegin\r\n"
            "  Result := TQelIntegerStack.Create(FSize);\r\n  AssignPropertiesTo(Result);\r\nend;");
  // An owning type defines OWNABLE as well, hence ZO-R, and its footer passes False so that the
  // empty container does not own the objects.
  EXPECT_EQ(Expand("TrueTypeIndex", 11, call),
            "[TQelStack|; AOwnsObjects: Boolean|AOwnsObjects||AObject|TObject|nil|FreeObject]ZO-R\r\n\r\n"
            "function TQelStack.CreateEmptyContainer: TQelAbstractContainerBase;\r\nbegin\r\n"
            "  Result := TQelStack.Create(FSize, False);\r\n  AssignPropertiesTo(Result);\r\nend;");
  // The symbols are the expansion's only: after it OWNABLE is unknown again.
  EXPECT_TRUE(StrHasSuffix(Expand("TrueTypeIndex", 11, call + "\r\n{$IFDEF OWNABLE}!{$ENDIF}"), "\r\n{$IFDEF OWNABLE}!{$ENDIF}"));
}

TEST_F(ContainerParamsTest, AnAliasTypeDeclaresItsClassForEachRealType) {
  // Row 4 is "string", an alias. Instead of the macro body, the output has one declaration per
  // real string type, each in its own condition because all three declare the same name.
  EXPECT_EQ(Expand("AllTypeIndex", 4, "{$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}"),
            "{$IFDEF CONTAINER_ANSISTR}\r\nTQelStrStack = TQelAnsiStrStack;\r\n{$ENDIF CONTAINER_ANSISTR}\r\n"
            "{$IFDEF CONTAINER_WIDESTR}\r\nTQelStrStack = TQelWideStrStack;\r\n{$ENDIF CONTAINER_WIDESTR}\r\n"
            "{$IFDEF CONTAINER_UNICODESTR}\r\nTQelStrStack = TQelUnicodeStrStack;\r\n{$ENDIF CONTAINER_UNICODESTR}");
  // The implementation has no aliases: it is expanded for "string" itself.
  const std::string implementation = Expand("AllTypeIndex", 4, "{$NOXEXPANDMACRO QELSTACKIMP(,,,,,,,,)}");
  // Strings take the opposite symbols to Integer: ZEROINIT is undefined, so no Z, and REFCOUNTED
  // is defined, so no -R. The const keyword carries its own trailing space.
  EXPECT_TRUE(StrHasPrefix(implementation, "[TQelStrStack|||const |AString|string|''|](*$IFDEF OWNABLE*)O(*$ENDIF*)\r\n\r\nfunction TQelStrStack.")) << implementation;
}

TEST_F(ContainerParamsTest, ATypeWithAConditionIsWrappedInIt) {
  const std::string unicode = Expand("TrueTypeIndex", 3, "{$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}");
  // The condition encloses the whole expansion, with the opening line before the first character
  // of the body and the closing line after the last.
  EXPECT_TRUE(StrHasPrefix(unicode, "{$IFDEF SUPPORTS_UNICODE_STRING}\r\n<TQelUnicodeStrStack|")) << unicode;
  EXPECT_TRUE(StrHasSuffix(unicode, "|UnicodeString>\r\n{$ENDIF SUPPORTS_UNICODE_STRING}")) << unicode;
}

TEST_F(ContainerParamsTest, ALoopOverTheTypesEndsWithNoTypeSelected) {
  TQelContainerParams params(*files);
  const std::string out = ApplyTemplate(std::string(kStackInt) +
                                            "{$NOXLOOP TrueTypeIndex TrueTypeCount {$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}}",
                                        params);
  // The loop leaves the index at -1, which is outside the table, so the object holds an empty type
  // instead of the last one expanded.
  EXPECT_EQ(params.GetTrueTypeIndex(), -1);
  EXPECT_FALSE(params.GetTypeInfo().GetKnownType());
  EXPECT_EQ(params.GetTypeInfo().GetTypeName(), "");
  for (const char* name : {"TQelIntfStack", "TQelAnsiStrStack", "TQelSingleStack", "TQelPtrStack", "TQelStack|"})
    EXPECT_NE(out.find(name), std::string::npos) << name;
  // The help counts are one less than the plain counts, so 42 here means 43 maps, while
  // AllTypeCount is the plain count.
  EXPECT_EQ(GetOrdProp(params, "HelpTrueMapCount"), 42);
  EXPECT_EQ(GetOrdProp(params, "AllTypeCount"), 14);
}

TEST_F(ContainerParamsTest, AMacroNoFamilyRegisteredIsThePlainExpansion) {
  // With no parameter class for M there is nothing to fill the missing argument from, so it stays
  // empty although Integer is selected.
  EXPECT_EQ(Expand("TrueTypeIndex", 7, "{$NOXDEFINEMACRO M(TypeName)<TypeName>}{$NOXEXPANDMACRO M()}"), "<>");
}

TEST(ContainerRegistry, MacrosAreFoundByNameAndCount) {
  TQelInterfaceParamsClass interfaceClass;
  TQelImplementationParamsClass implementationClass;
  // Gives "interface/implementation" with "-" for a null class. The two variables are reused
  // between calls, so the checks also show that a failed lookup clears the earlier result.
  const auto find = [&](const std::string& key) {
    FindContainerParams(key, interfaceClass, implementationClass);
    return std::string(interfaceClass ? interfaceClass->ClassName : "-") + "/" +
           (implementationClass ? implementationClass->ClassName : "-");
  };
  // An implementation macro yields both classes, because it reads the type through the interface
  // class it was registered with.
  EXPECT_EQ(find("QELSTACKIMP"), "TQelStackIntParams/TQelStackImpParams");
  EXPECT_EQ(find("qelstackimp"), "TQelStackIntParams/TQelStackImpParams");
  EXPECT_EQ(find("QELSTACKINT"), "TQelStackIntParams/-");
  EXPECT_EQ(find("QELSTACKINT`12"), "TQelStackIntParams/-");
  // The name exists but with twelve parameters, so a count of three finds nothing.
  EXPECT_EQ(find("QELSTACKINT`3"), "-/-");
  EXPECT_EQ(find("NOSUCH"), "-/-");
  EXPECT_THROW(find("QELSTACKINT`x"), EConvertError);
}

// A second handler of the stack class name.
class TOtherStackParams : public WithPublishedProperties<TOtherStackParams, TQelStackIntParams> {
 public:
  static constexpr const char* kClassName = "TOtherStackParams";
  static const TPropertyTable& Properties() {
    // The one property claims the attribute that TQelStackIntParams handles already, which is what
    // provokes the refusals below.
    static const TPropertyTable table =
        MacroPropertyTable<TOtherStackParams>({AttributeProperty("SelfClassName", A::taStackClassName, true)});
    return table;
  }
};

TEST(ContainerRegistry, RegistrationsAreChecked) {
  TQelContainerRegistry registry;
  registry.RegisterContainerParams("QELSTACKINT", ClassOf<TQelStackIntParams>());
  try {
    registry.RegisterContainerParams("OTHER", ClassOf<TOtherStackParams>());
    FAIL();
  } catch (const EQelContainerException& e) {
    EXPECT_STREQ(e.what(), "Duplicate handler for attribute taStackClassName: TQelStackIntParams and TOtherStackParams");
  }
  // A name registered already is passed over, handlers and all.
  registry.RegisterContainerParams("QELSTACKINT", ClassOf<TOtherStackParams>());
  try {
    // The first call is accepted, since the stack implementation class handles no attribute. The
    // second passes a class that does, and must throw.
    registry.RegisterContainerParams("BAD", ClassOf<TQelStackImpParams>(), ClassOf<TOtherStackParams>());
    registry.RegisterContainerParams("WORSE", ClassOf<TOtherStackParams>(), ClassOf<TOtherStackParams>());
    FAIL();
  } catch (const EQelContainerException& e) {
    EXPECT_STREQ(e.what(), "Invalid interface handler for attribute taStackClassName in TOtherStackParams");
  }
  // The refused names OTHER and WORSE have left no entry; only QELSTACKINT and BAD are stored.
  EXPECT_EQ(registry.GetInterfaceRegistrations().size(), 1u);
  EXPECT_EQ(registry.GetImplementationRegistrations().size(), 1u);
  EXPECT_EQ(registry.GetImplementationRegistrations()[0].ParamsCount, 9);
  try {
    registry.CheckQelContainers();
    FAIL();
  } catch (const EQelContainerException& e) {
    // The type name needs no handler, so the check stops at the first attribute after it that the
    // stack class does not cover.
    EXPECT_STREQ(e.what(), "No handler found for attribute taCondition");
  }
}

}  // namespace
}  // namespace qel
