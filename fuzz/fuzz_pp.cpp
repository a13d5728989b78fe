// The directive preprocessor: any text either preprocesses or raises an error of the library,
// never crashes or runs away; with no option but ignored errors, the text comes back as it
// was, a blank first line apart. The first byte chooses the options (includes stay off; its
// bit 0 turns the {$IF} conditions on).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/errors.h"
#include "qel/preprocessor/parser.h"
#include "qel/preprocessor/state_fixture_test.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    qel::testing::TTestPppState state;
    state.SetOptions({qel::TPppOption::poIgnoreUnterminatedStrings});
    qel::TNoxParser parser(text, state);
    if (parser.Parse() != qel::testing::WithoutBlankFirstLine(text)) std::abort();
  }
  using O = qel::TPppOption;
  qel::TPppOptions options;
  for (O option : {O::poProcessDefines, O::poStripComments, O::poProcessMacros, O::poProcessValues,
                   O::poKeepTabAndSpaces, O::poIgnoreUnterminatedStrings})
    if (data[0] & (1u << static_cast<int>(option))) options.Include(option);
  if (data[0] & 1u) options.Include(O::poProcessIfConditions);
  qel::testing::TTestPppState state;
  state.SetOptions(options);
  state.count = 3;
  try {
    qel::TNoxParser parser(text, state);
    parser.Parse();
  } catch (const qel::EQelError&) {
  }
  return 0;
}
