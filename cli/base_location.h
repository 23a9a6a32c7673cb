#pragma once
// Where scancli finds the signature base.

#include <optional>

#include "scan/file_system.h"

namespace scancli {

struct BaseLocation {
  scan::Path path;
};

// `given` (from --base) if there is one, else base.vidb in the folder of
// `executable`, as the window finds it.
BaseLocation LocateBase(const std::optional<scan::Path>& given, const scan::Path& executable);

}  // namespace scancli
