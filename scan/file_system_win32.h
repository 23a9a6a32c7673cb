#pragma once
// The Windows file layer with another source of files' attributes, for
// tests: Wine keeps none of the attributes that mark a file stored
// elsewhere (it drops them when they are set), so a test supplies them.

#include <cstdint>
#include <functional>
#include <memory>

#include "scan/file_system.h"

namespace scan {

// The attributes of the file at `canonical` (a path FileSystem::Canonical
// made), as GetFileAttributesW gives them, or the error it meets. The file
// layer asks before it opens a file or tells what a path names.
using AttributeSource = std::function<Result<std::uint32_t>(const Path& canonical)>;

// The Windows file layer, asking `attributes` instead of the system.
std::unique_ptr<FileSystem> Win32FileSystemWith(AttributeSource attributes);

}  // namespace scan
