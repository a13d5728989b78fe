// The exception dialog parameters: any text applied as a template either gives a result or
// raises an error of the library; written as the set of languages or the ignored exceptions
// it is taken or refused, and what is taken reads back as a text that writes the same value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/errors.h"
#include "qel/templates/excdlg_params.h"

namespace {

// Writing the text and then what reads back leaves the property as the first write did.
void checkRoundTrip(qel::TQelExcDlgParams& params, const char* property, const std::string& text) {
  try {
    qel::SetPropValue(params, property, text);
  } catch (const qel::EQelError&) {
    return;
  }
  const std::string read = qel::GetStrProp(params, property);
  qel::SetPropValue(params, property, read);
  if (qel::GetStrProp(params, property) != read) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qel::TQelExcDlgParams params;
  checkRoundTrip(params, "Languages", text);
  checkRoundTrip(params, "IgnoredExceptions", text);
  try {
    qel::ApplyTemplate(text, params);
  } catch (const qel::EQelError&) {
  }
  return 0;
}
