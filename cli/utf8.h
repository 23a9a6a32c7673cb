#pragma once
// Conversions between UTF-16 and UTF-8, written out so that they behave the
// same on every platform and can be tested natively. Neither ever fails:
// anything that is not valid in the source encoding (an unpaired surrogate, a
// stray or overlong byte) becomes U+FFFD, so output stays valid text.

#include <string>
#include <string_view>

namespace scancli {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD;
// valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// The number of code points in valid UTF-8 text: its width on a terminal for
// the alphabetic texts we print.
std::size_t CodePointCount(std::string_view utf8);

}  // namespace scancli
