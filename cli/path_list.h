#pragma once
// Lists of files to check, as `--list` reads them: one path per line, or,
// with -0, paths that each end in a NUL (as `find -print0` writes them);
// in the encodings Windows tools and Linux tools write them in.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/native_text.h"
#include "scan/scan_files.h"

namespace scancli {

enum class ListFormat {
  Lines,         // one path per line
  NulSeparated,  // each path ends in NUL; the last one may end the input instead
};

// Why a list cannot be used, in Russian (UTF-8).
struct ListError {
  std::string message;
};

struct PathList {
  // In order, duplicates kept, in the platform's own spelling.
  std::vector<NativeString> paths;
  // The list was not UTF-8, and was read in this code page: the system's
  // 8-bit one (Windows' ANSI code page), which its user is to be told.
  std::optional<unsigned> codePage;
};

// Reads every entry of the list `bytes`. Its text:
//  - with a UTF-16 byte order mark (FF FE little-endian, as Windows
//    PowerShell 5.1 and Notepad's "Unicode" write, or FE FF big-endian):
//    UTF-16, in both formats (-0's separator is then U+0000);
//  - else UTF-8, a byte order mark at the start dropped;
//  - else, where the system has an 8-bit code page for text (Windows), in
//    that code page (`codePage` says so), entry by entry;
//  - else (Linux) a list of lines is refused, naming its first line that
//    is not UTF-8; a NUL-separated list holds names as the system keeps
//    them, bytes that need be no text at all.
// Text that is not valid in the encoding it is read in, and that would
// have to be made into another name, refuses the list, naming the entry.
// Lines: a line may end in "\n" or "\r\n"; empty lines name nothing and are
// passed over. A line that holds a NUL cannot be a path: the list is
// refused with an error that names the line, rather than cut at the NUL.
// NulSeparated: everything between two NULs belongs to the path, line ends
// included; empty entries are passed over. In both, spaces belong to the
// path, even a path of spaces only (the caller decides what such an entry
// means).
std::variant<PathList, ListError> ReadPathList(std::string_view bytes, ListFormat format);

// The same of everything `in` holds; a read error of `in` refuses the list.
std::variant<PathList, ListError> ReadPathList(std::istream& in, ListFormat format);

// Whether `entry` is one or more spaces and nothing else.
bool OnlySpaces(const NativeString& entry);

}  // namespace scancli
