#include "cli/native_text.h"

#include "cli/utf8.h"

namespace scancli {

const bool kBackslashIsSeparator = false;

std::string ToUtf8(const NativeString& text) { return text; }

bool ConvertsExactly(const NativeString& text) { return ValidUtf8(text) == text; }

std::string NativeBytes(const NativeString& text) { return text; }

scan::Path PathFromUtf8(std::string_view utf8) { return scan::Path(std::string(utf8)); }

std::optional<NativeString> PathFromUtf16(std::u16string_view text) {
  std::string utf8 = Utf16ToUtf8(text);
  // Utf16ToUtf8 puts U+FFFD for an unpaired surrogate: that would name
  // another file, the one whose name holds U+FFFD.
  if (Utf8ToUtf16(utf8) != text) return std::nullopt;
  return utf8;
}

unsigned AnsiCodePage() { return 0; }

std::optional<NativeString> PathFromAnsi(std::string_view) { return std::nullopt; }

}  // namespace scancli
