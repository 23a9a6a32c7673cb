#pragma once
// Where scancli finds the signature base, and how it says that it is missing.

#include <optional>
#include <string>

#include "scan/file_system.h"

namespace scancli {

struct BaseLocation {
  scan::Path path;
  std::string notFoundMessage;  // UTF-8, the system's not-found text for this path
};

// `given` (from --base) if there is one, else base.vidb in the folder of
// `executable`, as the window finds it. For the default base the message is
// exactly the window's; for a given path it is the same text with that path
// in place of folder and file name.
BaseLocation LocateBase(const std::optional<scan::Path>& given, const scan::Path& executable);

}  // namespace scancli
