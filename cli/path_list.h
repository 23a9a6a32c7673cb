#pragma once
// Lists of files to check, as `--list` reads them: one path per line, or,
// with -0, paths that each end in a NUL byte (as `find -print0` writes them).

#include <istream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/native_text.h"
#include "scan/scan_files.h"

namespace scancli {

enum class ListFormat {
  Lines,         // one UTF-8 path per line
  NulSeparated,  // each path ends in NUL; the last one may end the input instead
};

// Why a list cannot be used, in Russian (UTF-8).
struct ListError {
  std::string message;
};

// Reads every entry of `in` as one UTF-8 path, in order, duplicates kept, and
// returns the paths in the platform's own spelling.
// Lines: a line may end in "\n" or "\r\n"; empty lines name nothing and are
// passed over; a UTF-8 byte order mark at the very start is not part of the
// first path. A line that holds a NUL byte cannot be a path: the list is
// refused with an error that names the line, rather than cut at the NUL.
// NulSeparated: every byte between two NULs belongs to the path, line ends
// and a leading byte order mark included; empty entries are passed over.
// In both, spaces belong to the path, even a path of spaces only (the caller
// decides what such an entry means). A read error of `in` refuses the list.
std::variant<std::vector<NativeString>, ListError> ReadPathList(std::istream& in,
                                                                ListFormat format);

// Whether `entry` is one or more spaces and nothing else.
bool OnlySpaces(const NativeString& entry);

}  // namespace scancli
