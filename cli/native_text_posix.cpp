#include "cli/native_text.h"

#include "cli/utf8.h"

namespace scancli {

const bool kBackslashIsSeparator = false;

std::string ToUtf8(const NativeString& text) { return text; }

bool ConvertsExactly(const NativeString& text) { return ValidUtf8(text) == text; }

std::string NativeBytes(const NativeString& text) { return text; }

scan::Path PathFromUtf8(std::string_view utf8) { return scan::Path(std::string(utf8)); }

}  // namespace scancli
