/*
 * Makes a randomly named folder under the system's temporary one and deletes it through RemoveTree
 * on destruction. Write and Remove work below it and report errors as GoogleTest failures.
 * MakeCurrent saves the former current folder, which the destructor restores before deleting.
 */
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace scan::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
  std::random_device random;
  char suffix[17];
  // Two 32-bit numbers of eight hex digits each, plus the terminator, fill the 17 characters.
  std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
  path_ = fs::temp_directory_path() / Path(prefix + "-" + suffix);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A test that made the folder current must not keep it from being removed.
  if (previousCurrent_) fs::current_path(*previousCurrent_, ignored);
  RemoveTree(path_);
}

Path::string_type TempFolder::WithSeparator() const {
  return path_.native() + Path::preferred_separator;
}

Path TempFolder::Write(const Path& name, const Bytes& bytes) const {
  const Path p = path_ / name;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes, so the check below also catches a write that fails only then.
  out.close();
  if (!out) ADD_FAILURE() << "could not write " << p.u8string();
  return p;
}

void TempFolder::Remove(const Path& name) const {
  const Path p = path_ / name;
  std::error_code ec;
  if (!fs::remove(p, ec)) ADD_FAILURE() << "could not remove " << p.u8string() << ": " << ec.message();
}

void TempFolder::MakeCurrent() {
  // Saved on the first call only; a second would save this folder itself.
  if (!previousCurrent_) previousCurrent_ = fs::current_path();
  fs::current_path(path_);
}

}  // namespace scan::testing
