#pragma once
// Conversions between UTF-16 and UTF-8, written out so that they behave the
// same on every platform and can be tested natively. Neither ever fails:
// anything that is not valid in the source encoding (an unpaired surrogate, a
// stray or overlong byte) becomes U+FFFD, so output stays valid text.

#include <optional>
#include <string>
#include <string_view>

namespace scancli {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Decodes the code point that starts at `pos` and moves `pos` past it. For a
// byte sequence that is not valid UTF-8, returns nothing and moves `pos` past
// the longest prefix of a valid sequence (at least one byte), as U+FFFD would
// replace it.
std::optional<char32_t> DecodeUtf8At(std::string_view text, std::size_t& pos);

// Whether the code point is one that must not reach a terminal as it is:
// a control character (C0, DEL, C1), a line or paragraph separator, or a
// bidirectional control that reorders what follows it on screen.
bool IsInvisibleControl(char32_t c);

// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD;
// valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// The number of code points in valid UTF-8 text: its width on a terminal for
// the alphabetic texts we print.
std::size_t CodePointCount(std::string_view utf8);

}  // namespace scancli
