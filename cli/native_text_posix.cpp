#include "cli/native_text.h"

namespace scancli {

std::string ToUtf8(const NativeString& text) { return text; }

scan::Path PathFromUtf8(std::string_view utf8) { return scan::Path(std::string(utf8)); }

}  // namespace scancli
