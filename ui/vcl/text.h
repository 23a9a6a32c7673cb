// Conversions at the edge between the scanning core's 8-bit texts and the
// window's UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace vcl {

// UTF-8 (of which ASCII is a part) to UTF-16.
std::wstring Widen(std::string_view utf8);
// UTF-16 to UTF-8: for texts that travel as a std::exception's message.
std::string Narrow(std::wstring_view utf16);

}  // namespace vcl
