#pragma once
// The one place that knows how the platform spells paths and arguments:
// UTF-16 on Windows, bytes (UTF-8 by convention) elsewhere. Everything the
// tool prints is UTF-8; the platform's entry point turns it into what the
// console or the receiving program wants.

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

// A path named in UTF-8 text, such as a line of a list file.
scan::Path PathFromUtf8(std::string_view utf8);

}  // namespace scancli
