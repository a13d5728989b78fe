#include "qel/msbuild/parser.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "qel/core/convert.h"
#include "qel/core/fileio.h"
#include "tests/support/msbuild_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::MsBuildMachine;
using testing::Project;

// A FIFO and a link to an endless device in a host folder, where the host has them; their
// names.
std::vector<std::string> makeSpecialFiles(const std::string& hostFolder) {
#ifdef _WIN32
  (void)hostFolder;
  // An empty list leaves the import test with its folder case alone.
  return {};
#else
  std::vector<std::string> names;
  // A name is listed only once its file exists. The caller imports each name it gets, and one that
  // was never created would test a missing file instead.
  if (mkfifo((hostFolder + "/fifo.props").c_str(), 0600) == 0) names.push_back("fifo.props");
  std::error_code error;
  // The error_code overload reports a failure instead of throwing, so a host that refuses links
  // merely drops this case.
  std::filesystem::create_symlink("/dev/zero", hostFolder + "/zero.props", error);
  if (!error) names.push_back("zero.props");
  return names;
#endif
}

// Covers the order in which the layers answer and which of them may be written. The store is given
// no parser, so nothing here depends on a loaded project.
TEST(PropertyStore, LayerRules) {
  TQelMsBuildProperties store(nullptr);
  store.GetReservedProperties().SetValue("MSBuildProjectName", "P");
  store.GetGlobalProperties().SetValue("Platform", "Win32");
  store.GetEnvironmentProperties().SetValue("PATH", "C:\\bin");
  store.GetEnvironmentProperties().SetValue("TEMP", "C:\\tmp");
  // Names are matched without regard to case, so path finds PATH.
  EXPECT_EQ(store.GetValue("path"), "C:\\bin");
  store.SetValue("PATH", "D:\\bin");  // a custom line in front of the environment
  EXPECT_EQ(store.GetValue("PATH"), "D:\\bin");
  EXPECT_EQ(store.GetEnvironmentProperties().GetValue("PATH"), "C:\\bin");
  // Positions run across the layers as one list: the reserved and the global line take 0 and 1,
  // and the first custom line is 2. The environment comes after that, which is why the custom PATH
  // wins.
  EXPECT_EQ(store.IndexOf("PATH=D:\\bin"), 2);
  store.SetValue("Platform", "Win64");  // global: silently unchanged
  EXPECT_EQ(store.GetValue("Platform"), "Win32");
  // A reserved name raises, unlike the global one above, which keeps its value without a word.
  EXPECT_THROW(store.SetValue("MSBuildProjectName", "Q"), EQelMsBuildError);
  store.SetValue("New", "1");
  store.SetValue("Newer", "2");
  EXPECT_EQ(store.GetCustomProperties().ToVector(), (std::vector<std::string>{"PATH=D:\\bin", "New=1", "Newer=2"}));
  store.SetValue("TEMP", "");  // found in the environment: removed there
  EXPECT_EQ(store.GetEnvironmentProperties().IndexOfName("TEMP"), -1);
  // A custom property set to empty text reads back as empty, the same answer an undefined name
  // gives.
  store.SetValue("New", "");
  EXPECT_EQ(store.GetValue("New"), "");
  // Position 99 lies past the last layer, and position 0 belongs to the reserved or global lines,
  // which Delete refuses. Both raise rather than do nothing.
  EXPECT_THROW(store.Get(99), EQelMsBuildError);
  EXPECT_THROW(store.Delete(0), EQelMsBuildError);
  store.GetEnvironmentProperties().SetValue("TEMP", "C:\\t");
  TStringList system;
  // Merging refreshes names already held and adds none: TEMP goes from C:\t to D:\t, while OTHER,
  // unknown to the store, stays out.
  system.SetText("TEMP=D:\\t\nOTHER=x\n");
  store.MergeEnvironmentProperties(system);
  EXPECT_EQ(store.GetEnvironmentProperties().GetValue("TEMP"), "D:\\t");
  EXPECT_EQ(store.GetEnvironmentProperties().IndexOfName("OTHER"), -1);
}

struct ConditionCase {
  const char* condition;
  bool value;
};

// Each row pairs a condition with its result, and the loops after the table pin the exceptions for
// text that is no valid condition. The rows share one parser, in which Config is Debug.
TEST(Conditions, TheLanguage) {
  MsBuildMachine machine;
  auto parser = machine.Parse(Project("<PropertyGroup><Config>Debug</Config></PropertyGroup>"));
  // The folder must be there before the Exists rows run, since they ask the machine's file system.
  machine.MakeFolder("C:\\Windows");
  // The words and/or have no precedence and are taken from left to right: x == x or a == a and b
  // == c is (true or true) and false, hence false. A leading ! negates the whole rest, so !'a' ==
  // 'a' or 'b' == 'b' is false. As an operand, !false reads as -1 and not as True. Equality
  // respects case, while < and > compare numbers, so '10' is above '9'.
  const ConditionCase kCases[] = {
      {"", true},
      {"   ", true},
      {"'Debug' == 'debug'", false},
      {"'$(Config)' == 'Debug'", true},
      {"'$(Config)'=='Release'", false},
      {"'a' == 'a' and 'b' == 'c' or 'x' == 'x'", true},
      {"'x' == 'x' or 'a' == 'a' and 'b' == 'c'", false},
      {"!'a' == 'a' or 'b' == 'b'", false},
      {"'-1' == !false", true},
      {"'True' == !false", false},
      {"'10' > '9'", true},
      {"'3' <= '3'", true},
      {"'0x10' == '16'", true},
      {"$(Config) == 'Debug'", true},  // the unquoted operand reads as empty; the rest is ignored
      {"Exists('C:\\Windows')", true},
      {"exists('C:\\Nowhere')", false},
      {"HasTrailingSlash('abc/')", false},
      {"HasTrailingSlash('abc\\')", true},
      {"'a' == 'a' garbage", true},
      {"('a' == 'b') or ('c' == 'c')", true},
      {"true", true},
      {"'false'", false},
      {"'$(Config)' != ''", true},
      {"'TRUE'", true},  // an operand alone: "True" / "False" in any case, or a number
      {"'1.5'", true},
      {"'0'", false},
      {"'-0.0'", false},
  };
  for (const ConditionCase& c : kCases) EXPECT_EQ(parser->ParseCondition(c.condition), c.value) << c.condition;
  // These raise a conversion error: an ordering needs numbers on both sides, and a lone operand
  // must be a boolean word or a complete number. $(Config) becomes Debug, which is neither, and
  // 1.5x fails on its last character.
  for (const char* notBoolean : {"'abc' < '1'", "'yes'", "'$(Config)'", "'1.5x'"})
    EXPECT_THROW(parser->ParseCondition(notBoolean), EConvertError) << notBoolean;
  // A condition cut short after an operator would otherwise hold by its missing operand.
  for (const char* cutShort : {"$(Config) ==", "'$(Config)' == ", "'a' == 'a' and", "'a' == 'a' OR", "!", "'1' <"}) {
    // ADD_FAILURE records the miss and lets the loop go on to the next text, where FAIL would
    // leave the test.
    try {
      parser->ParseCondition(cutShort);
      ADD_FAILURE() << cutShort;
    } catch (const EQelMsBuildError& e) {
      // The message quotes the condition as written, with $(Config) still unexpanded, so that it
      // can be found in the project.
      EXPECT_EQ(std::string(e.what()), std::string("Invalid condition: end of string in condition \"") + cutShort + "\"");
    }
  }
  try {
    // An unclosed quote runs to the end of the text and gives the same message as a missing
    // operand.
    parser->ParseCondition("'abc");
    FAIL();
  } catch (const EQelMsBuildError& e) {
    EXPECT_STREQ(e.what(), "Invalid condition: end of string in condition \"'abc\"");
  }
  try {
    // The comparison itself is complete here, so what is reported is the parenthesis and not the
    // end of the string.
    parser->ParseCondition("('a' == 'a'");
    FAIL();
  } catch (const EQelMsBuildError& e) {
    EXPECT_STREQ(e.what(), "Invalid condition: missing parenthesis in condition \"('a' == 'a'\"");
  }
}

TEST(Evaluation, PropertiesRegistryFunctionsAndItems) {
  MsBuildMachine machine;
  RegWriteString(machine.GetRegistry(), HKCU, "Software\\X", "Y", "from registry");
  RegWriteString(machine.GetRegistry(), HKCU, "Software\\X", "", "default value");
  machine.WriteFile("C:\\p\\a.pas", "unit a;");
  auto parser = machine.Parse(Project(
      "<PropertyGroup><A>1</A><B>2</B><Inner>deep</Inner><Outer>$(Inner)</Outer><H>0x1F</H></PropertyGroup>"
      "<ItemGroup><Compile Include=\"a.pas\"><Form>MainForm</Form></Compile><Compile Include=\"sub\\b.pas\"/></ItemGroup>"));
  struct Case { const char* text; const char* value; };
  const Case kCases[] = {
      {"$(A)$(B)", "12"},
      {"$(Undefined)", ""},
      {"$(A", "$(A"},
      {"$(Outer)", "deep"},
      {"$(a)-$(A)", "1-1"},
      {"$(H)", "31"},
      {"$(registry:HKEY_CURRENT_USER\\Software\\X@Y)", "from registry"},
      {"$(registry:HKEY_CURRENT_USER\\Software\\X)", "default value"},
      {"$([System.IO.Path]::GetFileName('a'))", ""},
      {"@(Compile)", "a.pas;sub\\b.pas"},
      {"@(Compile->'%(Filename).dcu')", "a.dcu;b.dcu"},
      {"@(Compile -> '%(Filename)')", ""},
      {"@(Compile->'%(Form)')", "MainForm;"},  // the second item's empty result after its ";"
      {"@(Compile->'%(RootDir)|%(Extension)|%(RelativeDir)')", "C:\\|.pas|\\;|.pas|sub\\"},
      {"$(MSBuildProjectName)", "Project"},
      {"$(MSBuildProjectDirectoryNoRoot)", "\\p"},
      {"$(MSBuildToolsVersion)", "v4.0.30319"},
  };
  std::vector<std::string> notes;
  machine.GetPlatform().SetNoteHook([&](const std::string& note) { notes.push_back(note); });
  for (const Case& c : kCases) EXPECT_EQ(parser->EvaluateString(c.text), c.value) << c.text;
  // A property function taken as empty is said so, once.
  EXPECT_EQ(parser->EvaluateString("$([System.IO.Path]::GetFileName('a'))"), "");
  EXPECT_EQ(parser->GetUnevaluatedFunctions(), (std::vector<std::string>{"[System.IO.Path]::GetFileName('a')"}));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "the property function $([System.IO.Path]::GetFileName('a')) is not evaluated; taken as empty"}));
  EXPECT_EQ(parser->GetItem(0).GetItemFullInclude(), "C:\\p\\a.pas");
  EXPECT_EQ(parser->GetItem(1).GetItemFullInclude(), "sub\\b.pas");  // no such file: as written
  EXPECT_THROW(parser->EvaluateString("$(registry:HKEY_CURRENT_USER\\Software\\X@Missing)"), EQelMsBuildError);
  EXPECT_THROW(parser->EvaluateString("0xZZ"), EConvertError);
  EXPECT_THROW(parser->EvaluateString("@(Compile"), EQelMsBuildError);
  parser->SetIgnoreFunctionProperties(false);
  EXPECT_THROW(parser->EvaluateString("$([System.IO.Path]::GetFileName('a'))"), EQelMsBuildError);
}

TEST(Evaluation, EveryExpansionEnds) {
  MsBuildMachine machine;
  // Loop does not recurse when defined like this: its reference is expanded while Loop is still
  // undefined, so the parse succeeds.
  auto parser = machine.Parse(Project("<PropertyGroup><Loop>x$(Loop)</Loop></PropertyGroup>"));
  // Written straight to the custom list, the references are stored unexpanded, so each lookup
  // brings them back.
  parser->GetProperties().GetCustomProperties().SetValue("Self", "$(Self)");
  // Grow doubles at every pass, from 7 characters to 14 and 28, and exceeds 16 MB at the 22nd,
  // long before the 64 passes allowed to Self. Both routes must end in the message about a
  // self-reference.
  parser->GetProperties().GetCustomProperties().SetValue("Grow", "$(Grow)$(Grow)");
  for (const char* text : {"$(Self)", "$(Grow)"}) {
    try {
      parser->EvaluateString(text);
      FAIL() << text;
    } catch (const EQelMsBuildError& e) {
      EXPECT_NE(std::string(e.what()).find("keeps expanding to a reference of itself"), std::string::npos) << e.what();
    }
  }
}

// Text that would multiply past any real project ends with an error naming the property:
// a value that doubles from one property to the next, and one text whose references each
// make the evaluation rewrite a long text again.
TEST(Evaluation, ExpansionHasABudget) {
  std::string doubling = "<PropertyGroup><P0>x</P0>";
  // P1 is 2 characters long, P2 is 4, and P24 is 2^24, exactly 16 MB and still allowed. Defining
  // P25 substitutes P24 twice and reaches 32 MB, so the message names P24, the property being
  // substituted, and not the one being defined.
  for (int i = 1; i <= 30; ++i) doubling += Format("<P%d>$(P%d)$(P%d)</P%d>", {i, i - 1, i - 1, i});
  MsBuildMachine machine;
  try {
    machine.Parse(Project(doubling + "</PropertyGroup>"));
    FAIL();
  } catch (const EQelMsBuildError& e) {
    EXPECT_STREQ(e.what(), "Property \"P24\" takes the evaluation past its limit of 16 MB of text in one value");
  }
  auto parser = machine.Parse(Project(""));
  std::string references;
  // None of these properties exists, so each reference is replaced by nothing, yet each
  // replacement writes the megabyte of text behind it anew. The value stays near 1 MB, far below
  // its own limit; it is the sum that passes 256 MB, after some 250 of the 1000 references.
  for (int i = 0; i < 1000; ++i) references += Format("$(Empty%d)", {i});
  try {
    parser->EvaluateString(references + std::string(1 << 20, 'x'));
    FAIL();
  } catch (const EQelMsBuildError& e) {
    EXPECT_NE(std::string(e.what()).find("past its limit of 256 MB of text in all"), std::string::npos) << e.what();
  }
  EXPECT_EQ(parser->EvaluateString("$(A)b"), "b");  // a call of its own starts afresh
}

// Nesting deeper than anything real is an error naming the file, not a stack overflow.
TEST(Limits, DeepNestingIsAnErrorNamingTheFile) {
  const auto repeat = [](const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  };
  struct Case {
    std::string body;
    const char* message;
  };
  const Case kCases[] = {
      {"<PropertyGroup>" + repeat("<a>", 100000) + repeat("</a>", 100000) + "</PropertyGroup>",
       "C:\\p\\Project.dproj, line 2, column 778: elements nested more than 256 levels deep"},
      {"<PropertyGroup Condition=\"" + repeat("(", 30000) + "'a'=='a'" + repeat(")", 30000) + "\"/>",
       "Invalid condition: nested more than 256 levels deep in C:\\p\\Project.dproj"},
      {"<PropertyGroup Condition=\"" + repeat("!", 100000) + "'a'=='a'\"/>",
       "Invalid condition: nested more than 256 levels deep in C:\\p\\Project.dproj"},
  };
  MsBuildMachine machine;
  for (const Case& c : kCases) {
    try {
      machine.Parse(Project(c.body));
      ADD_FAILURE() << c.message;
    } catch (const EQelError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Elements, PropertiesChooseTargetsTasksAndErrors) {
  MsBuildMachine machine;
  // One project carries many element rules at once. The first group holds an unknown element,
  // which raises nothing because the group's condition is false and its contents are not read.
  // Both When branches hold, so only the first may apply.
  auto parser = machine.Parse(Project(
      "<PropertyGroup Condition=\"'a'=='b'\"><Unknown><Child/></Unknown></PropertyGroup>"
      "<PropertyGroup><Twice>1</Twice><Twice>2</Twice><Gone>x</Gone><Gone></Gone>"
      "<Commented>a<!-- c -->b<![CDATA[<c>]]></Commented></PropertyGroup>"
      "<Choose><When Condition=\"true\"><PropertyGroup><Branch>first</Branch></PropertyGroup></When>"
      "<When Condition=\"true\"><PropertyGroup><Branch>second</Branch></PropertyGroup></When>"
      "<Otherwise><PropertyGroup><Branch>otherwise</Branch></PropertyGroup></Otherwise></Choose>"
      "<Target Name=\"Off\" Condition=\"false\" DependsOnTargets=\"A;;B\"><Exec Command=\"x\"/></Target>"
      "<Target Name=\"Build\"><Copy Condition=\"true\" ContinueOnError=\"true\" Files=\"@(X)\" Dest=\"d\">"
      "<Output TaskParameter=\"Copied\" ItemName=\"Done\"/></Copy></Target>"
      "<UsingTask TaskName=\"Zip\" AssemblyFile=\"z.dll\"><ParameterGroup><Files ParameterType=\"x\" Required=\"true\"/>"
      "</ParameterGroup><TaskBody Evaluate=\"false\">$(A)</TaskBody></UsingTask>"
      "<ProjectExtensions><Borland.Personality>Delphi.Personality.12</Borland.Personality></ProjectExtensions>"));
  EXPECT_EQ(parser->GetPropertyValue("Twice"), "2");
  EXPECT_EQ(parser->GetPropertyValue("Gone"), "");
  EXPECT_EQ(parser->GetPropertyValue("Commented"), "ab<c>");  // comments are skipped as everywhere
  EXPECT_EQ(parser->GetPropertyValue("Branch"), "first");
  ASSERT_EQ(parser->GetTargetCount(), 2);
  // A target whose condition is false is still listed, with its dependencies but without its
  // tasks.
  EXPECT_EQ(parser->GetTarget(0).TaskCount(), 0);
  // Empty parts of the list are dropped, so A;;B gives two names.
  EXPECT_EQ(parser->GetTarget(0).GetDepends().ToVector(), (std::vector<std::string>{"A", "B"}));
  const TQelMsBuildTask& copy = parser->FindTarget("Build")->GetTask(0);
  EXPECT_TRUE(copy.GetContinueOnError());
  EXPECT_EQ(copy.GetParameters().ToVector(), (std::vector<std::string>{"Dest=d"}));  // Files evaluated to empty
  EXPECT_EQ(copy.GetOutput(0).GetItemName(), "Done");
  // Target names are matched with case, unlike property and item names.
  EXPECT_EQ(parser->FindTarget("build"), nullptr);
  // Evaluate is false on this task body, so the reference in it is kept as text.
  EXPECT_EQ(parser->GetUsingTask(0).GetTaskBody(), "$(A)");
  EXPECT_TRUE(parser->GetUsingTask(0).GetParameter(0).GetRequired());
  ASSERT_NE(parser->GetProjectExtensions(), nullptr);
  EXPECT_EQ(parser->GetProjectExtensions()->GetItems().Value("Borland.Personality"), "Delphi.Personality.12");

  struct ErrorCase { const char* body; const char* message; };
  // Each body holds one fault, and messages are compared in full. The Output with a false
  // condition still raises, so its attributes are checked before its condition counts. A When
  // without a condition gets the message about uniqueness.
  const ErrorCase kErrors[] = {
      {"<PropertyGroup Bad=\"1\"/>", "Unknown property \"Bad\""},
      {"<Nonsense/>", "Unknown element \"Nonsense\""},
      {"<PropertyGroup><P>a<Child/></P></PropertyGroup>", "Unknown element \"Child\""},
      {"<Target/>", "Missing target name"},
      {"<Target Name=\"T\"><X><Output ItemName=\"I\" Condition=\"false\"/></X></Target>", "Missing task parameter"},
      {"<Target Name=\"T\"><X><Output TaskParameter=\"P\"/></X></Target>", "Missing output name"},
      {"<UsingTask AssemblyFile=\"a\"/>", "Missing task name"},
      {"<UsingTask TaskName=\"t\"/>", "Missing assembly"},
      {"<Choose><When/></Choose>", "Condition is not unique"},
      {"<Choose><Otherwise/><Otherwise/></Choose>", "Multiple otherwise"},
      {"<ProjectExtensions/><ProjectExtensions/>", "Multiple project extensions"},
      {"<PropertyGroup><MSBuildProjectName>x</MSBuildProjectName></PropertyGroup>",
       "Attempt to override or to delete a reserved MsBuild property"},
  };
  for (const ErrorCase& c : kErrors) {
    try {
      machine.Parse(Project(c.body));
      ADD_FAILURE() << c.body;
    } catch (const EQelMsBuildError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.body;
    }
  }
  // The root must be a Project element, and a namespace given on it must be the MSBuild one.
  for (const char* text : {"<Project xmlns=\"urn:other\"/>", "<Other/>"}) EXPECT_THROW(machine.Parse(text), EQelMsBuildError);
}

TEST(Elements, ImportsAreReadFromTheImportingFilesFolderAndCyclesEnd) {
  MsBuildMachine machine;
  // deeper.props is named without a folder and lies beside base.props, so it is found only when
  // the path is resolved against the importing file. The ProjectExtensions here do not clash with
  // those of the project, since two count as multiple only within the project itself.
  machine.WriteFile("C:\\p\\common\\base.props",
                    Project("<PropertyGroup><Base>$(MSBuildThisFile)</Base></PropertyGroup><Import Project=\"deeper.props\"/>"
                            "<ProjectExtensions/>"));
  machine.WriteFile("C:\\p\\common\\deeper.props", Project("<PropertyGroup><Deeper>yes</Deeper></PropertyGroup>"));
  auto parser = machine.Parse(Project("<Import Project=\"common\\base.props\"/><ProjectExtensions/>"));
  EXPECT_EQ(parser->GetPropertyValue("Base"), "base.props");
  EXPECT_EQ(parser->GetPropertyValue("Deeper"), "yes");
  EXPECT_EQ(parser->GetProperties().GetRawValue("Base"), "");  // defined in an import
  // The current file is the project again once the imports are done.
  EXPECT_EQ(parser->GetCurrentFileName(), "C:\\p\\Project.dproj");

  machine.WriteFile("C:\\p\\a.props", Project("<Import Project=\"b.props\"/>"));
  machine.WriteFile("C:\\p\\b.props", Project("<Import Project=\"a.props\"/>"));
  try {
    // The chain in the message starts at the first file of the cycle, so the project that led into
    // it is not listed.
    machine.Parse(Project("<Import Project=\"a.props\"/>"));
    FAIL();
  } catch (const EQelMsBuildError& e) {
    EXPECT_STREQ(e.what(), "Circular import: C:\\p\\a.props -> C:\\p\\b.props -> C:\\p\\a.props");
  }

  // What is no file is skipped unread: a FIFO would block, a device never end.
  machine.MakeFolder("C:\\p\\folder.props");
  // The special files are made directly on the host, in the folder that stands behind C:\p.
  const std::string hostFolder = *machine.machine->GetFileSystem().HostPathOf("C:\\p");
  std::string notFiles = "<Import Project=\"folder.props\"/>";
  for (const std::string& name : makeSpecialFiles(hostFolder)) notFiles += "<Import Project=\"" + name + "\"/>";
  // Reading After shows that the parse went on past the skipped imports.
  EXPECT_EQ(machine.Parse(Project(notFiles + "<PropertyGroup><After>1</After></PropertyGroup>"))->GetPropertyValue("After"), "1");

  std::string seen;
  machine.WriteFile("C:\\p\\Skip.dproj", Project("<Import Project=\"missing.props\"/>"));
  // Built by hand, because the handler has to be in place before Parse runs.
  TQelMsBuildParser skipping("C:\\p\\Skip.dproj", {}, machine.GetPlatform());
  skipping.Init();
  // The handler gets the path already resolved against the importing file's folder. Clearing it
  // drops the import, so the missing file raises nothing.
  skipping.SetOnImport([&](TQelMsBuildParser&, std::string& fileName, TQelSimpleXML*&, bool&) {
    seen = fileName;
    fileName.clear();
  });
  skipping.Parse();
  EXPECT_EQ(seen, "C:\\p\\missing.props");
}

// A document the import event hands over is the parser's on every way out of the import:
// read, a circular import, a document that fails, and an event that raises after storing it
// (the leak checker of the sanitizer build fails the run on one left behind).
TEST(Elements, ADocumentHandedOverByTheImportEventIsAlwaysFreed) {
  struct Case {
    const char* imported;  // the text the event loads into the document it hands over
    const char* error;     // the start of the message raised, or "" when the import is read
  };
  // a.props is not written to the machine, so what is read under that name can only come from the
  // event.
  const Case kCases[] = {
      {"<Project><PropertyGroup><FromEvent>yes</FromEvent></PropertyGroup></Project>", ""},
      {"<Project><Import Project=\"a.props\"/></Project>", "Circular import: C:\\p\\a.props -> C:\\p\\a.props"},
      {"<Project><Unknown/></Project>", "Unknown element \"Unknown\""},
      {"<Project>", ""},  // the event itself raises, while loading
  };
  MsBuildMachine machine;
  machine.WriteFile("C:\\p\\Project.dproj", Project("<Import Project=\"a.props\"/>"));
  for (const Case& c : kCases) {
    TQelMsBuildParser parser("C:\\p\\Project.dproj", {}, machine.GetPlatform());
    parser.Init();
    bool eventRaised = false;
    parser.SetOnImport([&](TQelMsBuildParser&, std::string&, TQelSimpleXML*& subXml, bool& subOwnsXml) {
      subXml = new TQelSimpleXML();
      subOwnsXml = true;
      TQelMsBuildParser::SetUpDocument(*subXml);
      // Set just before the load and reset just after it, the flag stays true only when
      // LoadFromString throws. By then the document is already stored in subXml, so the parser has
      // to free it although the event failed.
      eventRaised = true;
      subXml->LoadFromString(c.imported);
      eventRaised = false;
    });
    std::string message;
    try {
      parser.Parse();
    } catch (const EQelError& e) {
      message = e.what();
    }
    if (eventRaised) {
      // The wording of a load error is left open; it only has to reach the caller of Parse.
      EXPECT_NE(message, "") << c.imported;
      continue;
    }
    // Comparing only as many characters as expected lets a message go on after its start. An
    // expected empty text would match anything that way, so the next check demands that both are
    // empty or neither is.
    EXPECT_EQ(message.substr(0, std::string(c.error).size()), c.error) << c.imported;
    EXPECT_EQ(message.empty(), std::string(c.error).empty()) << c.imported;
    if (message.empty()) {
      EXPECT_EQ(parser.GetPropertyValue("FromEvent"), "yes");
    }
  }
}

// Ownership of the document follows the flag as it stands when the parser ends (the
// sanitizer build sees a double free or a leak).
TEST(Elements, TheParserFreesItsDocumentOnlyWhenItOwnsIt) {
  MsBuildMachine machine;
  const auto kept = std::make_unique<TQelSimpleXML>();
  {
    TQelMsBuildParser parser("C:\\p\\Project.dproj", kept.get(), true, machine.GetPlatform());
    EXPECT_TRUE(parser.GetOwnsXml());
    parser.SetOwnsXml(false);
    EXPECT_FALSE(parser.GetOwnsXml());
    EXPECT_EQ(&parser.GetXml(), kept.get());
  }
  TQelMsBuildParser adopting("C:\\p\\Project.dproj", new TQelSimpleXML(), false, machine.GetPlatform());
  adopting.SetOwnsXml(true);
  EXPECT_TRUE(adopting.GetOwnsXml());
}

TEST(Elements, ProjectAttributesExtraImportsAndItemDefinitions) {
  MsBuildMachine machine;
  // Both is defined here and in the project, so its final value tells which of the two was read
  // last.
  machine.WriteFile("C:\\ide\\EnvOptions.proj", Project("<PropertyGroup><FromEnv>env</FromEnv><Both>env</Both></PropertyGroup>"));
  // The project must be written before the parser is built, since this constructor loads it.
  machine.WriteFile("C:\\p\\Project.dproj",
                    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\" ToolsVersion=\"12.0\" "
                    "DefaultTargets=\"Build;;Test\" InitialTargets=\"Prepare\">"
                    "<PropertyGroup><Both>project</Both></PropertyGroup>"
                    "<ItemDefinitionGroup><DelphiCompile><Kind>unit</Kind></DelphiCompile></ItemDefinitionGroup></Project>");
  TQelMsBuildParser parser("C:\\p\\Project.dproj", {"C:\\ide\\EnvOptions.proj"}, machine.GetPlatform());
  std::string toolsVersion;
  parser.SetOnToolsVersion([&](TQelMsBuildParser&, const std::string& version) { toolsVersion = version; });
  parser.Init();
  parser.Parse();
  EXPECT_EQ(toolsVersion, "12.0");
  EXPECT_EQ(parser.GetDefaultTargets().ToVector(), (std::vector<std::string>{"Build", "Test"}));
  EXPECT_EQ(parser.GetInitialTargets().ToVector(), (std::vector<std::string>{"Prepare"}));
  // Set from the project element, then removed by the recomputation of the reserved
  // properties that ends every import.
  EXPECT_EQ(parser.GetPropertyValue("MSBuildProjectDefaultTargets"), "");
  EXPECT_EQ(parser.GetPropertyValue("FromEnv"), "env");  // the extra import is read first
  EXPECT_EQ(parser.GetPropertyValue("Both"), "project");
  // Item definitions are found without regard to case.
  ASSERT_NE(parser.FindItemDefinition("delphicompile"), nullptr);
  EXPECT_EQ(parser.FindItemDefinition("DelphiCompile")->GetItemMetaData().GetValue("Kind"), "unit");
}

TEST(Saving, ARawValueChangesOnlyItsElement) {
  MsBuildMachine machine;
  // The text has a byte order mark, CRLF line ends, indentation and an entity, so that any of them
  // lost on the way through the document shows up in the comparison.
  const std::string text = "\xEF\xBB\xBF<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
                           "    <PropertyGroup Condition=\"'$(Base)'!=''\">\r\n"
                           "        <DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>\r\n"
                           "        <DCC_UnitSearchPath>a &amp; b</DCC_UnitSearchPath>\r\n"
                           "    </PropertyGroup>\r\n"
                           "    <PropertyGroup>\r\n"
                           "        <Base>true</Base>\r\n"
                           "    </PropertyGroup>\r\n"
                           "</Project>";
  auto parser = machine.Parse(text);
  EXPECT_EQ(parser->GetPropertyValue("DCC_UnitSearchPath"), "");  // Base is defined after the group
  auto second = machine.Parse(text);
  // The raw value is given as plain text; the ampersand appears escaped in the saved file.
  second->GetProperties().SetRawValue("Base", "yes & no");
  // The first group receives the new property even though its condition did not hold during the
  // parse.
  second->GetProperties().SetRawValue("NewOne", "1");
  // A project defining a reserved property would not load again.
  for (const char* reserved : {"MSBuildProjectName", "msbuildprojectdirectory", "MSBuildToolsPath"})
    EXPECT_THROW(second->GetProperties().SetRawValue(reserved, "x"), EQelMsBuildError) << reserved;
  second->Save();
  // The new property goes to the first property group; every other byte stays.
  const std::string expected = "\xEF\xBB\xBF<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
                               "    <PropertyGroup Condition=\"'$(Base)'!=''\">\r\n"
                               "        <DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>\r\n"
                               "        <DCC_UnitSearchPath>a &amp; b</DCC_UnitSearchPath>\r\n"
                               "        <NewOne>1</NewOne>\r\n"
                               "    </PropertyGroup>\r\n"
                               "    <PropertyGroup>\r\n"
                               "        <Base>yes &amp; no</Base>\r\n"
                               "    </PropertyGroup>\r\n"
                               "</Project>";
  EXPECT_EQ(machine.machine->GetFileSystem().ReadFile("C:\\p\\Project.dproj"), expected);

  // The raw value of a property with a comment in its text is that text; a new one replaces both.
  auto commented = machine.Parse(Project("<PropertyGroup><C>a<!-- c -->b</C></PropertyGroup>"));
  EXPECT_EQ(commented->GetProperties().GetRawValue("C"), "ab");
  commented->GetProperties().SetRawValue("C", "new");
  commented->Save();
  EXPECT_EQ(machine.machine->GetFileSystem().ReadFile("C:\\p\\Project.dproj"), Project("<PropertyGroup><C>new</C></PropertyGroup>"));
}

TEST(Init, NeedsMSBuild) {
  testing::IdeMachine bare;
  bare.WriteFile("C:\\p\\x.dproj", Project(""));
  TQelMsBuildParser parser("C:\\p\\x.dproj", {}, bare.GetPlatform());
  try {
    parser.Init();
    FAIL();
  } catch (const EQelMsBuildNotFound& e) {
    EXPECT_STREQ(e.what(), "Unable to locate MSBuild.exe");
  }
  bare.machine->AddClrVersion("v4.0", "C:\\anywhere");  // supplied by the caller: taken as given
  parser.Init();
  EXPECT_EQ(parser.GetPropertyValue("MSBuildBinPath"), "C:\\anywhere");
}

}  // namespace
}  // namespace qel
