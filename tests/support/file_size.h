#pragma once
// Sets the size of a file on disk, cutting it short or lengthening it with a
// hole, as another program might while the scan looks at it. A file whose size
// cannot be set fails the running test.
//
// Not std::filesystem::resize_file: on Windows the C runtime beneath it first
// walks every volume of the system to check the free space, and under Wine
// each of those questions goes to a service process of its own, which tests
// need not depend on.

#include <cstdint>

#include "memory_file_system.h"

namespace scan::testing {

void SetFileSize(const Path& path, std::uint64_t size);

}  // namespace scan::testing
