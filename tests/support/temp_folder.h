#pragma once
// A fresh folder under the system's temporary folder for tests on the real
// file system, removed with all it holds when the object goes: also what a
// test made read-only, and folders too deep for paths of ordinary length.

#include <optional>
#include <string>

#include "memory_file_system.h"

namespace scan::testing {

class TempFolder {
 public:
  // The folder's name is `prefix` and a random suffix: tests run in parallel
  // processes, from more than one build tree at a time.
  explicit TempFolder(const std::string& prefix = "scan-test");
  // Leaves the folder first if it was made current (see MakeCurrent).
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const Path& path() const { return path_; }
  Path operator/(const Path& name) const { return path_ / name; }
  // The folder's path with a trailing separator, as the program writes a
  // folder; File(name) is that followed by the name.
  Path::string_type WithSeparator() const;
  Path::string_type File(const Path& name) const { return (path_ / name).native(); }

  // Writes `bytes` to `name` (folders made as needed) and returns its path.
  // A file that cannot be written fails the running test.
  Path Write(const Path& name, const Bytes& bytes) const;
  // Removes the file `name`; a file that is not there fails the running test.
  void Remove(const Path& name) const;
  // Makes the folder the process's current folder until this object goes;
  // the current folder before is restored then.
  void MakeCurrent();

 private:
  // Removes `folder` and all below it, whatever a test made read-only, and
  // on Windows also what lies deeper than MAX_PATH. One file per system.
  static void RemoveTree(const Path& folder);

  Path path_;
  std::optional<Path> previousCurrent_;
};

}  // namespace scan::testing
