#include "cli/native_text.h"

#include "cli/utf8.h"

namespace scancli {

const bool kBackslashIsSeparator = true;

// wchar_t is a UTF-16 unit here; the copies through char16_t keep the
// conversions themselves portable and testable on any platform.
std::string ToUtf8(const NativeString& text) {
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

bool ConvertsExactly(const NativeString& text) {
  const std::u16string back = Utf8ToUtf16(ToUtf8(text));
  return NativeString(back.begin(), back.end()) == text;
}

std::string NativeBytes(const NativeString& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const wchar_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>((unit >> 8) & 0xFF);
  }
  return bytes;
}

scan::Path PathFromUtf8(std::string_view utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  return scan::Path(std::wstring(wide.begin(), wide.end()));
}

}  // namespace scancli
