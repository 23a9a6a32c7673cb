/*
 * Calls MultiByteToWideChar twice, first to measure, then to fill the string.
 */
#include "ui/vcl/text.h"

#include <windows.h>

namespace vcl {

std::wstring Widen(std::string_view utf8) {
  // MultiByteToWideChar treats a zero input length as an error.
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace vcl
