#pragma once
// Lists of files to check, one path per line, as `--list` reads them.

#include <istream>
#include <vector>

#include "scan/file_system.h"

namespace scancli {

// Reads every line of `in` as one UTF-8 path, in order, duplicates kept.
// A line may end in "\n" or "\r\n"; empty lines name nothing and are passed
// over; a UTF-8 byte order mark at the very start is not part of the first
// path. Everything else, spaces included, belongs to the path.
std::vector<scan::Path> ReadPathList(std::istream& in);

}  // namespace scancli
