#include "cli/native_text.h"

#include "cli/utf8.h"

namespace scancli {

// wchar_t is a UTF-16 unit here; the copies through char16_t keep the
// conversions themselves portable and testable on any platform.
std::string ToUtf8(const NativeString& text) {
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

scan::Path PathFromUtf8(std::string_view utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  return scan::Path(std::wstring(wide.begin(), wide.end()));
}

}  // namespace scancli
