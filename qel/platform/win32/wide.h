// UTF-8 to the UTF-16 of the Win32 API and back.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qel {

inline std::wstring ToWide(std::string_view text) {
  // The API treats a length of zero as an error, so empty text is answered before it is called.
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

inline std::string FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // The first call only measures and the second fills. As the length is passed explicitly, no
  // terminator is counted: one UTF-16 unit for "é" gives two bytes.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace qel
