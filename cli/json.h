#pragma once
// The little JSON the tool writes: string literals, escaped so that any path
// comes out as valid JSON whatever bytes it holds.

#include <string>
#include <string_view>

namespace scancli {

// Appends `text` to `out` as a JSON string literal, quotes included. Quotes,
// backslashes and control characters are escaped; other characters, Cyrillic
// among them, are kept as UTF-8. Bytes that are not valid UTF-8 become U+FFFD,
// since JSON text must be Unicode.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace scancli
