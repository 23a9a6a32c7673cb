#pragma once
// Paths as the user named them. The scan opens every path in its canonical
// form (on Windows absolute and verbatim, scan::FileSystem::Canonical), and
// scancli shows what it finds the way other command-line tools do: a path
// reached through a named folder as that folder was named, followed by the
// rest of its path ("demo\x.exe", not "\\?\C:\work\demo\x.exe"); a named
// file as it was named. Where the file system keeps paths as given (Linux),
// this changes nothing. A path whose reading changed a name in it (trailing
// dots or spaces dropped, a short name made long) is shown as it was read:
// its named form would name another file, or a name the list never shows.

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

  // A named path that was read as another (scan::NamedReading::respelt):
  // as named, and as read, in its familiar form.
  struct Respelt {
    scan::Path named, read;
  };
  // Those paths, in the order named.
  const std::vector<Respelt>& respelt() const { return respelt_; }

 private:
  // Each named path's canonical form, and the path as named; empty while
  // every path was named in its canonical form.
  std::unordered_map<scan::Path::string_type, scan::Path::string_type> named_;
  std::vector<Respelt> respelt_;
};

}  // namespace scancli
