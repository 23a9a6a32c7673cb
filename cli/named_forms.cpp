#include "cli/named_forms.h"

namespace scancli {

NamedForms::NamedForms(scan::FileSystem& fs,
                       const std::vector<scan::Path::string_type>& named) {
  // Paths named in their canonical form need no entry while no other path
  // does: Shown then gives every path as it is. Once one differs, those
  // before it are entered too, since the first naming of a path is the one
  // its files are listed under.
  bool differs = false;
  for (std::size_t i = 0; i < named.size(); ++i) {
    const scan::Path::string_type& path = named[i];
    const auto read = fs.ReadNamed(scan::Path(path));
    if (!read) continue;
    const scan::Path::string_type& canonical = read->canonical.native();
    if (read->respelt) respelt_.push_back({scan::Path(path), scan::FamiliarPath(read->canonical)});
    if (!differs && canonical != path) {
      differs = true;
      for (std::size_t j = 0; j < i; ++j) named_.emplace(named[j], named[j]);
    }
    if (!differs) continue;
    // A path read as another is shown as it was read.
    named_.emplace(canonical, read->respelt || read->lengthened
                                  ? scan::FamiliarPath(read->canonical).native()
                                  : path);
  }
}

scan::Path NamedForms::Shown(const scan::Path& opened) const {
  if (named_.empty()) return scan::FamiliarPath(opened);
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
