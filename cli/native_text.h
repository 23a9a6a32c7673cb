#pragma once
// The one place that knows how the platform spells paths and arguments:
// UTF-16 on Windows, bytes (UTF-8 by convention) elsewhere. Everything the
// tool prints is UTF-8; the platform's entry point turns it into what the
// console or the receiving program wants.

#include <optional>
#include <string>
#include <string_view>

#include "scan/file_system.h"

namespace scancli {

using NativeString = scan::Path::string_type;

// UTF-8 for printing. On Windows an unpaired surrogate becomes U+FFFD; on
// POSIX the bytes are passed through as they are (a file name need not be
// valid UTF-8, and the terminal shows it as `ls` would).
std::string ToUtf8(const NativeString& text);
inline std::string ToUtf8(const scan::Path& path) { return ToUtf8(path.native()); }

// Whether ToUtf8(text) names the same path, that is, whether the conversion
// lost nothing: false for a POSIX name that is not valid UTF-8 and for a
// Windows name with an unpaired surrogate.
bool ConvertsExactly(const NativeString& text);

// The path's own bytes: on POSIX the name as it is, on Windows its UTF-16
// code units, little-endian.
std::string NativeBytes(const NativeString& text);

// Whether "\" separates folders in the platform's paths (on Windows), rather
// than being a character a name may hold.
extern const bool kBackslashIsSeparator;

// A path named in UTF-8 text, such as a line of a list file.
scan::Path PathFromUtf8(std::string_view utf8);

// A path named in UTF-16 text; nothing where no path is spelt so (on
// POSIX, text with an unpaired surrogate: UTF-8 has no form for it).
std::optional<NativeString> PathFromUtf16(std::u16string_view text);

// The code page the system reads 8-bit text in when it is not UTF-8
// (Windows' ANSI code page); 0 where there is none (POSIX: names are bytes,
// and text is UTF-8).
unsigned AnsiCodePage();

// A path named in 8-bit text of the ANSI code page; nothing where a byte is
// no character of it, or where there is no such code page.
std::optional<NativeString> PathFromAnsi(std::string_view text);

}  // namespace scancli
