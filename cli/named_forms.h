#pragma once
// Paths as the user named them. The scan opens every path in its canonical
// form (on Windows absolute and verbatim, scan::FileSystem::Canonical), and
// scancli shows what it finds the way other command-line tools do: a path
// reached through a named folder as that folder was named, followed by the
// rest of its path ("demo\x.exe", not "\\?\C:\work\demo\x.exe"); a named
// file as it was named. Where the file system keeps paths as given (Linux),
// this changes nothing.

#include <string>
#include <unordered_map>
#include <vector>

#include "scan/file_system.h"

namespace scancli {

class NamedForms {
 public:
  NamedForms() = default;
  NamedForms(scan::FileSystem& fs, const std::vector<scan::Path::string_type>& named);

  // `opened`, a path the scan opened or a folder the walk listed, as the
  // user knows it: the nearest named path it lies in, as named, and the
  // rest; or, if it lies in none, its familiar form.
  scan::Path Shown(const scan::Path& opened) const;

 private:
  // Each named path's canonical form, and the path as named; empty while
  // every path was named in its canonical form.
  std::unordered_map<scan::Path::string_type, scan::Path::string_type> named_;
};

}  // namespace scancli
