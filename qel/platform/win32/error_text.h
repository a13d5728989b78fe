// The text of a Win32 error code, for messages.
#pragma once

#include <windows.h>

#include <string>

#include "qel/core/text.h"
#include "qel/platform/win32/wide.h"

namespace qel {

// The system's text for the code (without its line break), or "error N" when it has none.
inline std::string Win32ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                 reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = buffer ? Trim(FromWide(buffer)) : "error " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  return text;
}

}  // namespace qel
