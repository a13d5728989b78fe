// The evaluation reads names and values as views of its documents: what it keeps (items,
// metadata, targets, tasks, properties) must be its own, so that it outlives the document
// of an import and a document the caller frees; raw values set and saved read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qel/core/textfile.h"
#include "qel/msbuild/parser.h"
#include "tests/support/msbuild_fixtures.h"

namespace qel {
namespace {

using testing::MsBuildMachine;
using testing::Project;

const char kBody[] =
    "<PropertyGroup><Name>a &amp; b</Name><Raw><![CDATA[<x>]]></Raw></PropertyGroup>"
    "<ItemGroup>"
    "<DCCReference Include=\"Unit&#65;.pas\" Exclude=\"x\" Remove=\"y\"><Form>F &lt;1&gt;</Form></DCCReference>"
    "<DCCReference Include=\"Present.pas\"/>"
    "<DCCReference Include=\"Bare.pas\"/>"
    "</ItemGroup>"
    "<Target Name=\"T&amp;\" DependsOnTargets=\"A;B\"><Exec Command=\"echo &quot;$(Name)&quot;\">"
    "<Output TaskParameter=\"ExitCode\" PropertyName=\"Code\"/></Exec></Target>"
    "<UsingTask TaskName=\"U\" AssemblyFile=\"u.dll\"><TaskBody><![CDATA[body <b>]]></TaskBody></UsingTask>";

// What the evaluation of kBody keeps, checked after its document is gone.
void expectEvaluated(TQelMsBuildParser& parser) {
  EXPECT_EQ(parser.GetPropertyValue("Name"), "a & b");
  EXPECT_EQ(parser.GetPropertyValue("Raw"), "<x>");
  ASSERT_EQ(parser.GetItemCount(), 3);
  const TQelMsBuildItem& full = parser.GetItem(0);
  EXPECT_EQ(full.GetItemName(), "DCCReference");
  EXPECT_EQ(full.GetItemInclude(), "UnitA.pas");
  EXPECT_EQ(full.GetItemFullInclude(), "UnitA.pas");
  EXPECT_EQ(full.GetItemExclude(), "x");
  EXPECT_EQ(full.GetItemRemove(), "y");
  EXPECT_EQ(full.GetItemMetaData().GetValue("Form"), "F <1>");
  EXPECT_EQ(parser.GetItem(1).GetItemFullInclude(), "C:\\p\\Present.pas");
  EXPECT_EQ(parser.GetItem(1).GetItemInclude(), "Present.pas");
  const TQelMsBuildItem& bare = parser.GetItem(2);
  EXPECT_EQ(bare.GetItemFullInclude(), "Bare.pas");
  EXPECT_EQ(bare.GetItemExclude(), "");
  EXPECT_EQ(bare.GetItemMetaData().GetCount(), 0);
  ASSERT_EQ(parser.GetTargetCount(), 1);
  TQelMsBuildTarget& target = parser.GetTarget(0);
  EXPECT_EQ(target.GetTargetName(), "T&");
  EXPECT_EQ(target.GetDepends().ToVector(), (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(target.TaskCount(), 1);
  EXPECT_EQ(target.GetTask(0).GetTaskName(), "Exec");
  EXPECT_EQ(target.GetTask(0).GetParameters().GetValue("Command"), "echo \"a & b\"");
  EXPECT_EQ(target.GetTask(0).GetOutput(0).GetPropertyName(), "Code");
  ASSERT_EQ(parser.GetUsingTaskCount(), 1);
  EXPECT_EQ(parser.GetUsingTask(0).GetTaskBody(), "body <b>");
  EXPECT_EQ(parser.GetUsingTask(0).GetAssemblyFile(), "u.dll");
}

TEST(MsBuildOwnership, WhatAnImportGaveOutlivesItsDocument) {
  MsBuildMachine machine;
  machine.WriteFile("C:\\p\\Present.pas");
  machine.WriteFile("C:\\p\\Imported.props", Project(kBody));
  auto parser = machine.Parse(Project("<Import Project=\"Imported.props\"/>"));
  expectEvaluated(*parser);
}

TEST(MsBuildOwnership, WhatTheParserGaveOutlivesACallersDocument) {
  MsBuildMachine machine;
  machine.WriteFile("C:\\p\\Present.pas");
  auto xml = std::make_unique<TQelSimpleXML>();
  TQelMsBuildParser::SetUpDocument(*xml);
  xml->LoadFromString(Project(kBody));
  TQelMsBuildParser parser("C:\\p\\Project.dproj", xml.get(), false, machine.GetPlatform());
  parser.Init();
  parser.Parse();
  xml.reset();
  expectEvaluated(parser);
}

// Raw values set again and again, from other raw values and with text that needs escaping,
// are saved with only their elements changed and read back, in every encoding.
TEST(MsBuildOwnership, RawValuesSetAndSavedReadBack) {
  const std::string text = Project(
      "  <PropertyGroup>\r\n    <A>&#65;&amp;</A>\r\n    <B>b<!-- c --></B>\r\n    <C>c</C>\r\n  </PropertyGroup>");
  for (TTextEncoding encoding : {TTextEncoding::teUtf8, TTextEncoding::teUtf8Bom, TTextEncoding::teUtf16LE}) {
    MsBuildMachine machine;
    machine.WriteFile("C:\\p\\Project.dproj", EncodeText(text, encoding));
    auto parser = std::make_unique<TQelMsBuildParser>("C:\\p\\Project.dproj", std::vector<std::string>{}, machine.GetPlatform());
    parser->Init();
    parser->Parse();
    TQelMsBuildProperties& properties = parser->GetProperties();
    EXPECT_EQ(properties.GetRawValue("A"), "A&");
    for (int i = 0; i < 20; ++i) properties.SetRawValue("B", std::string(i, 'x') + "]]></B><X>");
    properties.SetRawValue("C", properties.GetRawValue("B") + properties.GetRawValue("A"));
    properties.SetRawValue("B", "<b>");
    properties.SetRawValue("D", "\xC3\xA9");
    parser->Save();
    const std::string expected = Project(
        "  <PropertyGroup>\r\n    <A>&#65;&amp;</A>\r\n    <B>&lt;b&gt;</B>\r\n"
        "    <C>xxxxxxxxxxxxxxxxxxx]]&gt;&lt;/B&gt;&lt;X&gt;A&amp;</C>\r\n    <D>\xC3\xA9</D>\r\n  </PropertyGroup>");
    EXPECT_EQ(machine.machine->GetFileSystem().ReadFile("C:\\p\\Project.dproj"), EncodeText(expected, encoding));
    parser = machine.Parse(machine.machine->GetFileSystem().ReadFile("C:\\p\\Project.dproj"));
    EXPECT_EQ(parser->GetPropertyValue("B"), "<b>");
    EXPECT_EQ(parser->GetPropertyValue("C"), "xxxxxxxxxxxxxxxxxxx]]></B><X>A&");
    EXPECT_EQ(parser->GetPropertyValue("D"), "\xC3\xA9");
  }
}

// Extra imports go in front of the children read from the file; the project reads on, and
// the views of its other elements stay valid.
TEST(MsBuildOwnership, ManyExtraImportsBeforeTheChildrenReadFromTheFile) {
  MsBuildMachine machine;
  std::vector<std::string> imports;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "C:\\ide\\I" + std::to_string(i) + ".props";
    machine.WriteFile(name, Project("<PropertyGroup><P" + std::to_string(i) + ">v$(Own)</P" + std::to_string(i) +
                                    "></PropertyGroup>"));
    imports.push_back(name);
  }
  machine.WriteFile("C:\\p\\Project.dproj", Project("<PropertyGroup><Own>&amp;</Own></PropertyGroup>"));
  TQelMsBuildParser parser("C:\\p\\Project.dproj", imports, machine.GetPlatform());
  parser.Init();
  parser.Parse();
  EXPECT_EQ(parser.GetPropertyValue("P39"), "v");  // read before the project's own property
  EXPECT_EQ(parser.GetPropertyValue("Own"), "&");
  EXPECT_EQ(parser.GetXml().GetRoot().GetItemCount(), 41);
}

}  // namespace
}  // namespace qel
