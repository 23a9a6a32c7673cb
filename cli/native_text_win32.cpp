#include <windows.h>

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

// Windows names are UTF-16 units, paired or not.
std::optional<NativeString> PathFromUtf16(std::u16string_view text) {
  return NativeString(text.begin(), text.end());
}

unsigned AnsiCodePage() { return ::GetACP(); }

std::optional<NativeString> PathFromAnsi(std::string_view text) {
  if (text.empty()) return NativeString();
  // Strict: a byte that is no character of the code page (in a code page
  // with gaps, or UTF-8 set as the system's 8-bit code page) refuses the
  // entry rather than become another character.
  const int size = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  NativeString wide(static_cast<std::size_t>(n), L'\0');
  if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n) != n) {
    return std::nullopt;
  }
  return wide;
}

}  // namespace scancli
