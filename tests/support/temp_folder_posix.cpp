#include <filesystem>

#include "temp_folder.h"

namespace scan::testing {

void TempFolder::RemoveTree(const Path& folder) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // A folder without write or search permission keeps its entries: every
  // folder and file is given them back first (a link's target is not ours).
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(folder, ignored);
}

}  // namespace scan::testing
