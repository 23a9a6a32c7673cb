#include "cli/named_forms.h"

namespace scancli {

NamedForms::NamedForms(scan::FileSystem& fs, const std::vector<scan::Path>& named) {
  for (const scan::Path& path : named) {
    const auto canonical = fs.Canonical(path);
    // The first naming of a path is the one its files are listed under.
    if (canonical) named_.emplace(canonical->native(), path.native());
  }
}

scan::Path NamedForms::Shown(const scan::Path& opened) const {
  const scan::Path::string_type& full = opened.native();
  // The path itself, then each folder it lies in, from the nearest up: at
  // most one look-up per level of the path.
  for (std::size_t end = full.size(); end > 0;) {
    const auto it = named_.find(full.substr(0, end));
    if (it != named_.end()) return scan::Path(it->second + full.substr(end));
    end = full.find_last_of(scan::Path::preferred_separator, end - 1);
    if (end == scan::Path::string_type::npos) break;
  }
  return scan::FamiliarPath(opened);
}

}  // namespace scancli
