#include <gtest/gtest.h>

#include "qel/core/text.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/platform/native.h"
#include "qel/platform/platform.h"
#include "qel/templates/container_params.h"
#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/algorithms.h"
#include "qel/templates/known_types.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

using A = TAllTypeAttributeID;

// The parameter objects of one expansion of a registered macro on the element type named
// `typeName` (a name that no known type has makes the type unknown).
struct MacroObjects {
  // Looks up both classes by macro name, then builds the interface object first, because the
  // implementation object is created from it. The type is named before it is bound, so the objects
  // see a resolved type from the start.
  MacroObjects(const std::string& macro, const std::string& typeName) {
    TQelInterfaceParamsClass interfaceClass = nullptr;
    TQelImplementationParamsClass implementationClass = nullptr;
    FindContainerParams(macro, interfaceClass, implementationClass);
    // The lookup reports an unknown macro by a null class, not by an exception, so the check has
    // to come before the class is used. It turns a misspelt name in a table into a clear failure.
    if (!interfaceClass) throw EQelError("no macro " + macro);
    type.SetTypeName(typeName);
    interfaceParams = interfaceClass->CreateInterface();
    // The cast is to a reference, so an interface class that takes no type info throws here
    // instead of giving a null pointer.
    dynamic_cast<TQelContainerInterfaceParams&>(*interfaceParams).SetTypeInfo(&type);
    if (implementationClass) implementationParams = implementationClass->CreateImplementation(*interfaceParams);
  }
  // The macro's own object: the implementation object if there is one.
  TQelMacroParams& Params() const {
    // The two branches have unrelated static types as far as the conditional operator is
    // concerned; casting one to the common base lets the other convert to it.
    return implementationParams ? static_cast<TQelMacroParams&>(*implementationParams) : *interfaceParams;
  }
  std::string Get(const std::string& name) const { return GetStrProp(Params(), name); }
  // Const although it writes: the change goes to the parameter object behind the pointer, so the
  // tests can hold a const MacroObjects.
  void Set(const std::string& name, const std::string& value) const { SetPropValue(Params(), name, value); }

  // The parameter objects hold the address of this member, so renaming the type later changes what
  // they compute. It is declared first and therefore destroyed last, after the objects that refer
  // to it.
  TQelContainerTypeInfo type;
  std::unique_ptr<TQelInterfaceParams> interfaceParams;
  std::unique_ptr<TQelImplementationParams> implementationParams;
};

// One shape serves two tables: in the computed cases the value is what must be read from untouched
// objects, in the written cases it is both written and expected back.
struct PropertyCase {
  const char* macro;
  const char* typeName;
  const char* property;
  const char* value;
};

// Separators belong to the values. The flags begin with a space, and the ownership text of the
// array list begins with a semicolon because another constructor parameter precedes it. TMyItem
// has no known row, so its rows show which texts stay empty for an unknown type.
const PropertyCase kComputedCases[] = {
    // A collection class derives from the type's collection class and overrides its methods.
    {"QELARRAYLISTINT", "AnsiString", "AncestorClassName", "TQelAnsiStrAbstractCollection"},
    {"QELARRAYLISTINT", "AnsiString", "CollectionFlags", " override;"},
    {"QELHASHSETINT", "Integer", "AncestorClassName", "TQelIntegerAbstractContainer"},
    {"QELHASHSETINT", "Integer", "CollectionFlags", ""},
    {"QELVECTORINT", "string", "AncestorClassName", ""},
    {"QELVECTORINT", "string", "CollectionFlags", ""},
    // The array set names its ancestor by an attribute.
    {"QELARRAYSETINT", "Integer", "AncestorClassName", "TQelIntegerArrayList"},
    // The ancestor interfaces of the declarations.
    {"STACK", "Integer", "AncestorName", "IQelIntegerContainer"},
    {"STACK", "string", "AncestorName", "IQelBaseContainer"},
    {"QUEUE", "TObject", "AncestorName", "IQelContainer"},
    {"COLLECTION", "Integer", "AncestorName", "IQelIntegerFlatContainer"},
    {"COLLECTION", "string", "AncestorName", "IQelBaseContainer"},
    {"ITERATOR", "Integer", "AncestorName", "IQelAbstractIterator"},
    {"OWNER", "TObject", "AncestorName", "IInterface"},
    {"LIST", "Integer", "AncestorName", "IQelIntegerCollection"},
    {"TREEITERATOR", "Integer", "AncestorName", "IQelIntegerIterator"},
    // The sort bounds.
    {"SORTINT", "Integer", "Left", "L"},
    {"QUICKSORTIMP", "Integer", "Right", "R"},
    // The binary tree's comparer.
    {"QELBINARYTREEINT", "Integer", "ConstructorDeclarations", "ACompare: TIntegerCompare"},
    {"QELBINARYTREEIMP", "TObject", "ConstructorDeclarations", "ACompare: TCompare"},
    {"QELBINARYTREEIMP", "TObject", "ConstructorAssignments", "\r\n  SetCompare(ACompare);"},
    {"QELBINARYTREEINT", "TMyItem", "ConstructorDeclarations", ""},
    {"QELBINARYTREEIMP", "TMyItem", "ConstructorAssignments", ""},
    // The linked-list iterator's releaser.
    {"QELLINKEDLISTITRIMP", "TObject", "ReleaserCall", "(FownList as IQelObjectOwner).FreeObject(FCursor.Value);"},
    {"QELLINKEDLISTITRIMP", "Integer", "ReleaserCall", "FCursor.Value := 0;"},
    {"QELLINKEDLISTITRIMP", "TMyItem", "ReleaserCall", ""},
    // The owner interface's members.
    {"OWNER", "IInterface", "OwnerAdditional", ""},
    {"OWNER", "TObject", "OwnerAdditional",
     "\r\n  function GetOwnsObjects: Boolean;\r\n  property OwnsObjects: Boolean read GetOwnsObjects;"},
    // The tree's constructor takes the ownership alone.
    {"QELTREEINT", "TObject", "OwnershipDeclaration", "AOwnsObjects: Boolean"},
    {"QELTREEIMP", "TObject", "OwnershipDeclaration", "AOwnsObjects: Boolean"},
    {"QELARRAYLISTIMP", "TObject", "OwnershipDeclaration", "; AOwnsObjects: Boolean"},
    {"QELTREEIMP", "Integer", "OwnershipDeclaration", ""},
};

TEST(ElementFamilies, ComputedPropertiesFollowTheType) {
  for (const auto& c : kComputedCases) {
    const MacroObjects objects(c.macro, c.typeName);
    EXPECT_EQ(objects.Get(c.property), c.value) << c.macro << " " << c.typeName << " " << c.property;
  }
}

// The values differ from the computed ones, so a getter that ignored the stored text would fail.
// AnsiString flags, for example, compute to override but are written here as virtual.
const PropertyCase kWrittenCases[] = {
    {"QELARRAYLISTINT", "AnsiString", "AncestorClassName", "TMyList"},
    {"QELARRAYLISTINT", "AnsiString", "CollectionFlags", " virtual;"},
    {"STACK", "Integer", "AncestorName", "IMyStack"},
    {"COLLECTION", "Integer", "AncestorName", "IMyCollection"},
    {"ITERATOR", "Integer", "AncestorName", "IMyIterator"},
    {"OWNER", "TObject", "AncestorName", "IMyOwner"},
    {"OWNER", "TObject", "OwnerAdditional", "\r\n  procedure Clear;"},
    {"MOVEARRAYINT", "Integer", "Overload", " overload;"},
    {"QELBINARYTREEIMP", "Integer", "ConstructorAssignments", "\r\n  FCompare := ACompare;"},
    {"QELLINKEDLISTITRIMP", "Integer", "ReleaserCall", "FCursor.Value := -1;"},
};

// Every row gets new objects, so a value written for one case cannot satisfy the next.
TEST(ElementFamilies, AValueWrittenByHandIsReadBack) {
  for (const auto& c : kWrittenCases) {
    const MacroObjects objects(c.macro, c.typeName);
    objects.Set(c.property, c.value);
    EXPECT_EQ(objects.Get(c.property), c.value) << c.macro << " " << c.property;
  }
}

// The Integer call has no ownership argument; the TObject call ends with False, so the new empty
// container does not own the objects put into it.
struct FooterCase {
  const char* macro;
  const char* integerCall;
  const char* objectCall;
};

const FooterCase kFooterCases[] = {
    {"QELARRAYLISTIMP", "TQelIntegerArrayList.Create(FSize)", "TQelArrayList.Create(FSize, False)"},
    {"QELARRAYSETIMP", "TQelIntegerArraySet.Create(Size)", "TQelArraySet.Create(Size, False)"},
    {"QELBINARYTREEIMP", "TQelIntegerBinaryTree.Create(Compare)", "TQelBinaryTree.Create(Compare, False)"},
    {"QELHASHSETIMP", "TQelIntegerHashSet.Create(Size)", "TQelHashSet.Create(Size, False)"},
    {"QELLINKEDLISTIMP", "TQelIntegerLinkedList.Create(nil)", "TQelLinkedList.Create(nil, False)"},
    {"QELQUEUEIMP", "TQelIntegerQueue.Create(Size + 1)", "TQelQueue.Create(Size + 1, False)"},
    {"QELTREEIMP", "TQelIntegerTree.Create", "TQelTree.Create(False)"},
    {"QELVECTORIMP", "TQelIntegerVector.Create(FSize)", "TQelVector.Create(FSize, False)"},
};

// The constructor call of the CreateEmptyContainer function in the footer.
std::string footerConstructorCall(const std::string& footer) {
  // Takes the text between the first assignment to Result and the next semicolon that ends a line.
  // A footer without the assignment, such as the empty one of an unknown type, gives an empty
  // string.
  const std::string before = "  Result := ";
  const auto start = footer.find(before);
  if (start == std::string::npos) return "";
  const auto end = footer.find(";\r\n", start);
  // The prefix is 12 characters long: with a start of 100 and an end of 140 the call is the 28
  // characters from 112. If no terminator is found, the count becomes huge and substr returns the
  // rest of the footer.
  return footer.substr(start + before.size(), end - start - before.size());
}

TEST(ElementFamilies, TheFooterCallsTheConstructorOfTheClass) {
  for (const auto& c : kFooterCases) {
    EXPECT_EQ(footerConstructorCall(MacroObjects(c.macro, "Integer").Get("MacroFooter")), c.integerCall) << c.macro;
    EXPECT_EQ(footerConstructorCall(MacroObjects(c.macro, "TObject").Get("MacroFooter")), c.objectCall) << c.macro;
    // An unknown type gets no footer at all, not one with an incomplete call.
    EXPECT_EQ(MacroObjects(c.macro, "TMyItem").Get("MacroFooter"), "") << c.macro;
  }
}

// The bounds live in the interface object and the implementation object reaches them through it,
// so writing Left on one side is seen on the other.
TEST(ElementFamilies, QuickSortDeclarationAndImplementationShareTheirBounds) {
  const MacroObjects objects("QUICKSORTIMP", "Integer");
  objects.Set("Left", "First");
  EXPECT_EQ(GetStrProp(*objects.interfaceParams, "Left"), "First");
  EXPECT_TRUE(dynamic_cast<SortBoundsIntParams&>(*objects.interfaceParams).IsLeftStored());
  // Only the bound that was written counts as stored; Right still comes from its default.
  EXPECT_FALSE(dynamic_cast<SortBoundsIntParams&>(*objects.interfaceParams).IsRightStored());
  // Paired with another interface class, the implementation cannot reach the bounds.
  TQelSortIntParams sortParams;
  // Construction accepts any interface object; the mismatch shows only when a bound is read, which
  // is why the exception is expected from the getter.
  TQelQuickSortImpParams wrongPair(sortParams);
  EXPECT_THROW(wrongPair.GetLeft(), EInvalidCast);
}

// ResetDefault(false) stores the texts computed at that moment and ResetDefault(true) drops them.
// The type is renamed in between, so a text that was still computed would change.
TEST(ElementFamilies, ResetDefaultFreezesTheComputedTexts) {
  MacroObjects releaser("QELLINKEDLISTITRIMP", "Integer");
  MacroObjects comparer("QELBINARYTREEIMP", "Integer");
  releaser.implementationParams->ResetDefault(false);
  comparer.implementationParams->ResetDefault(false);
  // Each new type would give a different text: the releaser would become a FreeObject call and the
  // comparer's texts would become empty.
  releaser.type.SetTypeName("TObject");
  comparer.type.SetTypeName("TMyItem");
  EXPECT_EQ(releaser.Get("ReleaserCall"), "FCursor.Value := 0;");
  EXPECT_EQ(comparer.Get("ConstructorDeclarations"), "ACompare: TIntegerCompare");
  EXPECT_EQ(comparer.Get("ConstructorAssignments"), "\r\n  SetCompare(ACompare);");
  // The footer is frozen too, since for TMyItem a computed one would be empty, as it is after the
  // second reset.
  EXPECT_NE(comparer.Get("MacroFooter"), "");
  releaser.implementationParams->ResetDefault(true);
  comparer.implementationParams->ResetDefault(true);
  EXPECT_EQ(releaser.Get("ReleaserCall"), "(FownList as IQelObjectOwner).FreeObject(FCursor.Value);");
  EXPECT_EQ(comparer.Get("ConstructorDeclarations"), "");
  EXPECT_EQ(comparer.Get("MacroFooter"), "");
}

// The macros of the element-type families with their parameter counts, in table order.
const std::pair<const char*, int> kMacroCounts[] = {
    {"MOVEARRAYINT", 3},
    {"ITERATEINT", 4},
    {"APPLYINT", 4},
    {"SIMPLECOMPAREINT", 3},
    {"SIMPLEEQUALITYCOMPAREINT", 3},
    {"SIMPLEHASHCONVERTINT", 4},
    {"FINDINT", 6},
    {"FINDEQINT", 6},
    {"COUNTOBJECTINT", 6},
    {"COUNTOBJECTEQINT", 6},
    {"COPYINT", 2},
    {"GENERATEINT", 5},
    {"FILLINT", 5},
    {"REVERSEINT", 2},
    {"SORTINT", 5},
    {"QUICKSORTINT", 5},
    {"MOVEARRAYIMP", 3},
    {"ITERATEIMP", 3},
    {"APPLYIMP", 4},
    {"FINDIMP", 6},
    {"FINDEQIMP", 6},
    {"COUNTOBJECTIMP", 6},
    {"COUNTOBJECTEQIMP", 6},
    {"COPYIMP", 3},
    {"GENERATEIMP", 5},
    {"FILLIMP", 6},
    {"REVERSEIMP", 5},
    {"QUICKSORTIMP", 8},
    {"QELARRAYLISTINT", 19},
    {"QELARRAYLISTITRINT", 8},
    {"QELARRAYLISTIMP", 16},
    {"QELARRAYLISTITRIMP", 8},
    {"QELARRAYSETINT", 16},
    {"QELARRAYSETIMP", 9},
    {"QELBINARYTREETYPESINT", 2},
    {"QELBINARYTREEINT", 20},
    {"QELBINARYTREEITRINT", 15},
    {"QELBINARYTREEIMP", 19},
    {"QELBINARYTREEITRIMP", 15},
    {"ITERPROCEDURE", 4},
    {"APPLYFUNCTION", 4},
    {"COMPAREFUNCTION", 3},
    {"EQUALITYCOMPAREFUNCTION", 3},
    {"HASHFUNCTION", 4},
    {"SORTPROC", 3},
    {"EQUALITYCOMPARER", 5},
    {"COMPARER", 5},
    {"HASHCONVERTER", 6},
    {"RELEASEEVENT", 3},
    {"OWNER", 9},
    {"ITERATOR", 8},
    {"TREEITERATOR", 6},
    {"BINTREEITERATOR", 4},
    {"COLLECTION", 7},
    {"LIST", 11},
    {"ARRAY", 9},
    {"SET", 5},
    {"TREE", 4},
    {"MAP", 13},
    {"QUEUE", 6},
    {"SORTEDMAP", 5},
    {"SORTEDSET", 5},
    {"STACK", 6},
    {"QELHASHSETTYPEINT", 2},
    {"QELHASHSETINT", 19},
    {"QELHASHSETITRINT", 8},
    {"QELHASHSETIMP", 14},
    {"QELHASHSETITRIMP", 10},
    {"QELLINKEDLISTTYPESINT", 2},
    {"QELLINKEDLISTINT", 18},
    {"QELLINKEDLISTITRINT", 11},
    {"QELLINKEDLISTIMP", 16},
    {"QELLINKEDLISTITRIMP", 12},
    {"QELQUEUEINT", 12},
    {"QELQUEUEIMP", 10},
    {"QELTREETYPESINT", 5},
    {"QELTREETYPESIMP", 5},
    {"QELTREEINT", 18},
    {"QELTREEITRINT", 14},
    {"QELTREEIMP", 16},
    {"QELTREEITRIMP", 15},
    {"QELVECTORINT", 19},
    {"QELVECTORITRINT", 8},
    {"QELVECTORIMP", 16},
    {"QELVECTORITRIMP", 8},
};

// The size test keeps the subtraction from wrapping on short names and rejects the bare suffix.
// FINDIMP has 7 characters, so the comparison starts at 4 and matches.
bool isImplementationMacro(const std::string& name) {
  return name.size() > 3 && name.compare(name.size() - 3, 3, "IMP") == 0;
}

TEST(ElementFamilies, MacrosAreRegisteredInTableOrderWithTheirCounts) {
  // The registry keeps interface and implementation macros in separate lists, while the table
  // mixes them. Two passes put the expected rows in the same sequence: all interface macros in
  // table order, then all implementation macros in table order.
  std::vector<std::pair<std::string, int>> expected, registered;
  for (const auto& [name, count] : kMacroCounts)
    if (!isImplementationMacro(name)) expected.emplace_back(name, count);
  for (const auto& [name, count] : kMacroCounts)
    if (isImplementationMacro(name)) expected.emplace_back(name, count);
  // The registry also holds macros that are not in the table, so the registrations are filtered by
  // name before they are compared. The vector comparison then checks order, count and completeness
  // at once.
  std::set<std::string> names;
  for (const auto& [name, count] : kMacroCounts) names.insert(name);
  for (const auto& rec : ContainerRegistry().GetInterfaceRegistrations())
    if (names.count(rec.ParamsName)) registered.emplace_back(rec.ParamsName, rec.ParamsCount);
  for (const auto& rec : ContainerRegistry().GetImplementationRegistrations())
    if (names.count(rec.ParamsName)) registered.emplace_back(rec.ParamsName, rec.ParamsCount);
  EXPECT_EQ(registered, expected);

  TQelInterfaceParamsClass interfaceClass = nullptr;
  TQelImplementationParamsClass implementationClass = nullptr;
  // The lookup ignores letter case and accepts the parameter count after a backquote; 9 is the
  // count of OWNER in the table. The macro is a declaration only, so no implementation class comes
  // back.
  FindContainerParams("owner`9", interfaceClass, implementationClass);
  ASSERT_NE(interfaceClass, nullptr);
  EXPECT_STREQ(interfaceClass->ClassName, "TQelOwnerParams");
  EXPECT_EQ(implementationClass, nullptr);
  // SORTINT exists without an implementation counterpart. The interface class still holds the
  // result of the previous lookup, so this also shows that a failed lookup clears it.
  FindContainerParams("SORTIMP", interfaceClass, implementationClass);
  EXPECT_EQ(interfaceClass, nullptr);
  EXPECT_EQ(implementationClass, nullptr);
}

// With every family registered, each attribute that needs a handler has one, and the 94
// macro names are all different.
TEST(ContainerFamilies, EveryAttributeHasItsHandlerAndEveryMacroItsName) {
  EXPECT_NO_THROW(CheckQelContainers());
  // Macro lookup ignores letter case, so two names that differ only in case would collide;
  // upper-casing makes the set treat them as one.
  std::set<std::string> names;
  for (const TInterfaceParamsRec& rec : ContainerRegistry().GetInterfaceRegistrations()) names.insert(UpperCase(rec.ParamsName));
  for (const TImplementationParamsRec& rec : ContainerRegistry().GetImplementationRegistrations())
    names.insert(UpperCase(rec.ParamsName));
  // The number of registrations and the number of distinct names are checked separately: the same
  // macro registered twice would raise the first without raising the second.
  EXPECT_EQ(ContainerRegistry().GetInterfaceRegistrations().size() + ContainerRegistry().GetImplementationRegistrations().size(),
            94u);
  EXPECT_EQ(names.size(), 94u);
}

TEST(ElementFamilies, EveryPropertyReadsForEveryType) {
  // The one unknown name exercises the paths without a known row; the loop adds the name of each
  // known type.
  std::vector<std::string> typeNames = {"TMyItem"};
  for (PKnownTypeAttributes row : KnownAllTypes) typeNames.push_back((*row)[0]);
  for (const auto& [macro, count] : kMacroCounts) {
    if (std::string(macro) == "MAP" || std::string(macro) == "SORTEDMAP") continue;  // over maps, below
    for (const auto& typeName : typeNames) {
      const MacroObjects objects(macro, typeName);
      // Goes over the property table itself, so a property added to a class is covered without a
      // change here. For a macro with an implementation class, the table read is that of the
      // implementation object.
      for (const TPropertyInfo* info : objects.Params().GetPropertyTable().GetPropList())
        EXPECT_NO_THROW(GetStrProp(objects.Params(), info->Name)) << macro << " " << typeName << " " << info->Name;
    }
  }
}

std::vector<std::string> splitAtBars(const std::string& text) {
  // Starts with one empty part and adds another at each bar, so empty fields keep their position:
  // a||b gives three parts, and an empty text gives one.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '|')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

TEST(ElementFamilies, TheMapDeclarationReadsTheKeyAndValueTypes) {
  // Later parameter names contain earlier ones (KeyTypeName holds TypeName), so the body
  // names the parameters by position.
  const std::string map =
      "{$NOXDEFINEMACRO MAP(InterfaceName, AncestorName, GUID, ConstKeyword, TypeName, SetName, CollectionName,"
      " KeyConstKeyword, KeyTypeName, KeySetName, ValueConstKeyword, ValueTypeName, ValueCollectionName)"
      "%0:s|%1:s|%2:s|%3:s|%4:s|%5:s|%6:s|%7:s|%8:s|%9:s|%10:s|%11:s|%12:s}"
      "{$NOXEXPANDMACRO MAP(,,,,,,,,,,,,)}";
  // Declared before the parameters, which are built on a reference to it, so it is destroyed after
  // them.
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  TQelContainerParams params(*files);
  SetPropValue(params, "TrueMapIndex", std::int64_t{38});  // Integer to TObject
  const std::vector<std::string> values = splitAtBars(ApplyTemplate(map, params));
  // All thirteen arguments are left empty in the expansion, so each of the thirteen values is
  // filled in from the parameter object. The count is asserted first because the lines below index
  // into the vector.
  ASSERT_EQ(values.size(), 13u);
  EXPECT_EQ(values[0], "IQelIntegerMap");
  EXPECT_NE(values[1], "");
  // Only the opening brace is checked, which shows that an identifier is present without tying the
  // test to its digits.
  EXPECT_EQ(values[2].substr(0, 1), "{");
  // Drops the interface name, the ancestor and the identifier. The rest begins with four general
  // values, in which the set belongs to the key type and the collection to the value type, and
  // then repeats them under the key and value names.
  const std::vector<std::string> typeValues(values.begin() + 3, values.end());
  EXPECT_EQ(typeValues, (std::vector<std::string>{"", "Integer", "IQelIntegerSet", "IQelCollection", "", "Integer",
                                                  "IQelIntegerSet", "", "TObject", "IQelCollection"}));
}

// Our own templates of the families (tests/templates), expanded over the true types and
// compiled with Free Pascal: the generated declarations are valid Pascal for every type.
class FamilyTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQelExecuteCmdProcessOptions probe("fpc -iV");
    QEL_REQUIRE_OR_SKIP(Platform::Default().GetProcesses().ExecuteCmdProcess(probe) && probe.ExitCode == 0,
                        "Free Pascal (fpc)");
  }
  // Expands the template `unit`.pas into the temporary folder.
  void expand(const std::string& unit) {
    TQelContainerParams params(*files);
    const std::string source = ReadFileBytes(std::string(QEL_FIXTURES_DIR) + "/../templates/" + unit + ".pas");
    WriteFileAtomic(folder.File(unit + ".pas"), ApplyTemplate(source, params));
  }
  // Compiles the expanded unit (and the units it uses) in the temporary folder.
  void expectCompiles(const std::string& unit) {
    const std::string output = QuoteWindowsArgument(HostPathText(folder.Path()));
    TQelExecuteCmdProcessOptions compile("fpc -Mdelphi -vew -FU" + output + " -FE" + output + " -Fu" + output + " " +
                                         QuoteWindowsArgument(folder.File(unit + ".pas")));
    ASSERT_TRUE(Platform::Default().GetProcesses().ExecuteCmdProcess(compile));
    EXPECT_EQ(compile.ExitCode, 0u) << compile.Output;
  }
  // Expands the templates in the order given and compiles the last, which uses the others.
  void expectExpansionCompiles(std::initializer_list<const char*> units) {
    for (const char* unit : units) expand(unit);
    expectCompiles(*(units.end() - 1));
  }
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  testing::TempFolder folder;
};

// The interface unit is compiled alone; the tests below also expand it first, so a failure here is
// likely to repeat in them.
TEST_F(FamilyTemplatesTest, TheInterfaceDeclarationsCompile) {
  expand("container_intf");
  expectCompiles("container_intf");
}

TEST_F(FamilyTemplatesTest, TheAlgorithmsCompile) {
  expand("container_intf");
  expand("algorithms");
  expectCompiles("algorithms");
}

TEST_F(FamilyTemplatesTest, TheQueueClassesCompile) {
  expectExpansionCompiles({"container_intf", "algorithms", "abstract_containers", "queues"});
}

TEST_F(FamilyTemplatesTest, TheArrayListClassesCompile) {
  expectExpansionCompiles({"container_intf", "algorithms", "abstract_containers", "array_lists"});
}

// The array lists are expanded as well because an array set class descends from the array list
// class, as in TQelIntegerArrayList for Integer.
TEST_F(FamilyTemplatesTest, TheArraySetClassesCompile) {
  expectExpansionCompiles({"container_intf", "algorithms", "abstract_containers", "array_lists", "array_sets"});
}

// The algorithms are not expanded here. If the tree template began to use that unit, it would have
// to be added to the list before the last entry.
TEST_F(FamilyTemplatesTest, TheBinaryTreeClassesCompile) {
  expectExpansionCompiles({"container_intf", "abstract_containers", "binary_trees"});
}

TEST_F(FamilyTemplatesTest, TheHashSetClassesCompile) {
  expectExpansionCompiles({"container_intf", "algorithms", "abstract_containers", "hash_sets"});
}

TEST_F(FamilyTemplatesTest, TheLinkedListClassesCompile) {
  expectExpansionCompiles({"container_intf", "abstract_containers", "linked_lists"});
}

TEST_F(FamilyTemplatesTest, TheTreeClassesCompile) {
  expectExpansionCompiles({"container_intf", "abstract_containers", "trees"});
}

// The unit under test comes last, since the helper passes only the final name to the compiler.
TEST_F(FamilyTemplatesTest, TheVectorClassesCompile) {
  expectExpansionCompiles({"container_intf", "algorithms", "abstract_containers", "vectors"});
}

}  // namespace
}  // namespace qel
