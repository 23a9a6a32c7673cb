#pragma once
// From the paths a user names to the files a scan checks. A named file is
// taken as it is, whatever its name; a named folder stands for the files in
// it that have one of the four extensions a scan checks (.com, .dll, .exe,
// .sys, in any letter case), its own only or its whole tree.
//
// The order is stable: the named paths in the order given, each folder in
// its place by its files sorted by name, then by its subfolders sorted by
// name, each walked the same way before the next. Names are compared code
// unit by code unit with Latin letters folded to lower case, and names that
// only differ in case then by their exact units.
//
// Links inside a folder (symbolic links, junctions) are not followed, so a
// loop cannot occur; a named link is what it points to. A folder that cannot
// be listed is passed over and reported.

#include <vector>

#include "scan/file_system.h"
#include "scan/io_error.h"

namespace scan {

// Whether the name ends in .com, .dll, .exe or .sys, in any letter case.
bool HasCheckedExtension(const Path& path);

// Whether `a` sorts before `b` in the order of the walk.
bool NameLess(const Path& a, const Path& b);

enum class Depth {
  OwnFiles,   // a named folder's own files
  WholeTree,  // and those of all its subfolders
};

class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // `folder` is about to be listed. False stops the walk.
  virtual bool FolderEntered(const Path& /*folder*/) { return true; }
  // `folder` could not be listed and is passed over.
  virtual void FolderUnreadable(const Path& /*folder*/, IoError /*why*/) {}
};

struct WalkResult {
  // The paths in the system's own form. Not Path objects: each of those also
  // keeps its path taken apart, several times the text itself, which with a
  // tree of 100,000 files is most of the memory.
  std::vector<Path::string_type> files;
  bool stopped = false;  // the observer stopped the walk; `files` is what was found till then
};

WalkResult ExpandNamedPaths(FileSystem& fs, const std::vector<Path>& named, Depth depth,
                            WalkObserver& observer);

}  // namespace scan
