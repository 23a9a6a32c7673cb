#include <gtest/gtest.h>

#include <fstream>

#include "exact_names.h"

namespace scan::testing {

Path WriteExactly(const TempFolder& folder, const std::string& relative, const Bytes& bytes) {
  const Path path = folder / Path(relative);
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) ADD_FAILURE() << "could not write " << relative;
  return path;
}

}  // namespace scan::testing
