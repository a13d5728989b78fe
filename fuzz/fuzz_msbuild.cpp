// MSBuild evaluation: a small project whose property values and conditions come from the
// input evaluates or raises an error of the library, never crashes or runs away. Each line
// of the input is one property, P0 to P15 in turn (so that later ones redefine, refer to
// and multiply earlier ones); the text before a tab is the property's condition.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "qel/core/errors.h"
#include "qel/core/xml.h"
#include "qel/msbuild/parser.h"
#include "qel/platform/platform.h"

namespace {

std::string projectOf(std::string_view input) {
  std::string project =
      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
      "<ItemGroup><I Include=\"a.pas;b\\c.pas\"><M>m</M></I></ItemGroup><PropertyGroup>";
  int index = 0;
  for (std::size_t start = 0; start <= input.size(); ++index) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const std::string_view line = input.substr(start, end - start);
    start = end + 1;
    const std::size_t tab = line.find('\t');
    const std::string name = "P" + std::to_string(index % 16);
    project += "<" + name;
    if (tab != std::string_view::npos) project += " Condition=\"" + qel::XMLEncode(line.substr(0, tab)) + "\"";
    project += ">" + qel::XMLEncode(tab == std::string_view::npos ? line : line.substr(tab + 1)) + "</" + name + ">";
  }
  return project + "</PropertyGroup></Project>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<qel::Machine> machine = qel::CreateMemoryMachine({});
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto xml = std::make_unique<qel::TQelSimpleXML>();
  qel::TQelMsBuildParser::SetUpDocument(*xml);
  try {
    xml->LoadFromString(projectOf(input));
    qel::TQelMsBuildParser parser("C:\\p\\Fuzz.dproj", xml.release(), true, *machine);
    parser.Parse();
  } catch (const qel::EQelError&) {
  }
  return 0;
}
