#pragma once
// The little JSON the tool writes: string literals, escaped so that any path
// comes out as valid JSON whatever bytes it holds, and paths that keep their
// exact bytes where text alone would lose them.

#include <string>
#include <string_view>

#include "scan/file_system.h"

namespace scancli {

// Appends `text` to `out` as a JSON string literal, quotes included. Quotes,
// backslashes and control characters are escaped, and so are the other
// characters that would act on a terminal instead of showing (DEL, C1
// controls, line and paragraph separators, bidirectional controls); other
// characters, Cyrillic among them, are kept as UTF-8. Bytes that are not
// valid UTF-8 become U+FFFD, since JSON text must be Unicode.
void AppendJsonString(std::string& out, std::string_view text);

// `bytes` in standard base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

// Appends `"<key>":"<path>"` and, if the path's UTF-8 text is not exactly
// the path (a POSIX name that is not UTF-8, a Windows name with an unpaired
// surrogate), `,"<key>_bytes":"<base64 of NativeBytes>"`, which names the
// file exactly.
void AppendJsonPath(std::string& out, std::string_view key, const scan::Path& path);

}  // namespace scancli
