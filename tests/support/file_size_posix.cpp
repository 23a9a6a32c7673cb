/*
 * Sets a file's size by path with truncate, reporting a failure to the running test without
 * stopping it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_size.h"

namespace scan::testing {

void SetFileSize(const Path& path, std::uint64_t size) {
  if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) {
    ADD_FAILURE() << "cannot set the size of " << path << ": " << std::strerror(errno);
  }
}

}  // namespace scan::testing
