#pragma once
// Text for a terminal or a line-based reader: whatever a path holds, it comes
// out as one line that shows every character and moves no cursor.

#include <string>
#include <string_view>

#include "scan/file_system.h"

namespace scancli {

// `text` with each byte that would not show as itself written as "\xHH"
// (two lower-case hex digits): every byte of a control character (C0, DEL,
// C1), of a line or paragraph separator, of a bidirectional control, and of
// a sequence that is not valid UTF-8. If `escapeBackslash`, a backslash is
// written "\\", so that the escaped text reads back to exactly its bytes.
std::string Printable(std::string_view text, bool escapeBackslash);

// A path as text output names it: Printable, with backslashes escaped except
// where they separate folders (Windows, whose names hold no control
// characters, so nothing there reads as an escape but an escape).
std::string PrintablePath(const scan::Path& path);

}  // namespace scancli
