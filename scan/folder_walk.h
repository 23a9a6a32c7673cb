#pragma once
// From the paths a user names to the files a scan checks. A named file is
// taken as it is, whatever its name; a named folder stands for the files in
// it that have one of the four extensions a scan checks (.com, .dll, .exe,
// .sys, in any letter case), its own only or its whole tree.
//
// Every path comes out in the file system's canonical form
// (FileSystem::Canonical), and a name found in a folder is joined to the
// folder's canonical path as it was listed: on Windows it is opened as that
// very name, never read again as a plain path (where nul.exe would be a
// device and "x." another file). An entry reached more than once, through
// folders and names given together, is taken once, at its first place,
// and a folder reached more than once is listed once. A name proposes, the
// file system decides: two paths are one entry when they are spelt alike,
// or when they lead to one file (by the ids the listings give with the
// names, or one look-up of a named path) in one folder, and name it the
// same or in a way the folder cannot hold twice ("tree/a.exe" and
// "./tree/a.exe", "Y:\tree\a.exe" and "Z:\tree\a.exe" when Y:\ stands for
// Z:\, "a.exe" and "A.EXE" where the folder holds one of them). Two names
// of one file (hard links) are two places to clean, and both are taken;
// so are paths the file system cannot tell apart. The common case asks
// nothing beyond the listings.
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
#include "scan/scan_account.h"

namespace scan {

// Whether the name ends in .com, .dll, .exe or .sys, in any letter case.
bool HasCheckedExtension(const Path& path);

// Whether `a` sorts before `b` in the order of the walk.
bool NameLess(const Path& a, const Path& b);

enum class Depth {
  NamedOnly,  // no folder is listed: named folders are only counted
  OwnFiles,   // a named folder's own files
  WholeTree,  // and those of all its subfolders
};

class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // The named path `named` is about to be looked at. False stops the walk
  // before anything of it is asked after: a list of thousands of names from
  // a slow share stops at the next name, as a tree stops at the next folder.
  virtual bool NamedEntry(const Path::string_type& /*named*/) { return true; }
  // `folder` is about to be listed. False stops the walk.
  virtual bool FolderEntered(const Path& /*folder*/) { return true; }
  // `folder` could not be listed and is passed over.
  virtual void FolderUnreadable(const Path& /*folder*/, IoError /*why*/) {}
  // With Depth::OwnFiles: the named `folder` holds subfolders, which were
  // not entered.
  virtual void SubfoldersNotEntered(const Path& /*folder*/) {}
};

struct WalkResult {
  // The paths in the system's own form. Not Path objects: each of those also
  // keeps its path taken apart, several times the text itself, which with a
  // tree of 100,000 files is most of the memory.
  std::vector<Path::string_type> files;
  // The folders that could not be listed, in the order met: every scan of
  // `files` reports them unchecked.
  std::vector<UncheckedItem> unreadable;
  // The observer stopped the walk. Nothing was looked at or listed after
  // that: the named paths after the one being looked at or walked are
  // counted in `namedNotLooked`.
  bool stopped = false;
  // Folders whose files were not listed: the named folders with
  // Depth::NamedOnly; in a stopped walk, the folders it had still to list.
  std::size_t foldersNotListed = 0;
  std::size_t namedNotLooked = 0;
};

// `named` as plain strings: a list of tens of thousands of files is kept so,
// where Path objects, each holding its path taken apart, would take several
// times the memory.
WalkResult ExpandNamedPaths(FileSystem& fs, const std::vector<Path::string_type>& named,
                            Depth depth, WalkObserver& observer);

// The account of a list that no scan ran over, since the walk that made it
// was stopped (ScanEnd::Stopped) or the base could not be used before the
// scan began: none of its files was reached.
ScanAccount UnscannedAccount(WalkResult walk, ScanEnd end);

}  // namespace scan
