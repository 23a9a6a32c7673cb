/*
 * Makes, renames and links files by handing the names to the system unchanged, since dots, spaces
 * and device names mean nothing special here.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "exact_names.h"

namespace scan::testing {

Path WriteExactly(const TempFolder& folder, const std::string& relative, const Bytes& bytes) {
  const Path path = folder / Path(relative);
  // A folder that could not be made shows when the open below fails, so its error is not needed.
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a write that fails this late still shows in the stream's
  // state.
  out.close();
  if (!out) ADD_FAILURE() << "could not write " << relative;
  return path;
}

std::string RenameExactly(const TempFolder& folder, const std::string& from, const std::string& to) {
  if (std::rename((folder / Path(from)).c_str(), (folder / Path(to)).c_str()) != 0) return std::strerror(errno);
  return "";
}

std::string MakeHardLink(const TempFolder& folder, const std::string& existing, const std::string& link) {
  if (::link((folder / Path(existing)).c_str(), (folder / Path(link)).c_str()) != 0) return std::strerror(errno);
  return "";
}

std::optional<Path> ShortNamed(const TempFolder&, const std::string&) { return std::nullopt; }

}  // namespace scan::testing
