#pragma once
// Files whose names Windows reads as something else in a plain path: the
// reserved device names (nul.exe, com1.sys: the device NUL, COM1 on
// Windows 10 and older and under Wine), and folders whose names end in dots
// or spaces (dropped in a plain path, so "dir.\x.exe" would be "dir\x.exe").
// Such names are made through the verbatim \\?\ form, as another program
// may make them; elsewhere they are ordinary names. Every one of the tree's
// files carries a record of its own, so that a file opened in another's
// place shows.

#include <optional>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "temp_folder.h"

namespace scan::testing {

// Writes `bytes` to `relative` ('/'-separated UTF-8) in `folder`, making
// the folders on the way; every name is made exactly as given. Returns the
// file's path in the familiar form. A file that cannot be written fails the
// running test.
Path WriteExactly(const TempFolder& folder, const std::string& relative, const Bytes& bytes);

// Renames `from` to `to` in `folder` ('/'-separated UTF-8), each name
// exactly as spelt, letter case included; an empty string if done, else
// why it cannot be done here. Wine looks every name up without regard to
// case, so that it would take "evil.exe" for an "Evil.exe" beside it: there
// the rename is made on the Linux side of the folder, which is how a folder
// that tells letter case apart comes to hold both. Windows itself makes
// such folders only on request (fsutil file setCaseSensitiveInfo).
std::string RenameExactly(const TempFolder& folder, const std::string& from, const std::string& to);

// Makes `link` a second name of the file `existing` (a hard link); an empty
// string if done, else why not.
std::string MakeHardLink(const TempFolder& folder, const std::string& existing, const std::string& link);

// The path of `relative` in `folder` with its last name in its short (8.3)
// form, as the system gives it; nothing where the system keeps no short
// names (every system but Windows, and Windows volumes without them).
std::optional<Path> ShortNamed(const TempFolder& folder, const std::string& relative);

struct ExactFile {
  std::string relative;  // '/'-separated, as WriteExactly takes it
  int record;            // Sig(record) lies at offset 135; 0: nothing planted
};

// The tree: the six reserved names nul, con, prn, aux, com1 and lpt1, each
// with .exe, .dll, .sys and .com, in the folder itself; and a file x.exe in
// each of the folders "dir", "dir ", "dir.", "dir. ." and "dir..", the one in
// "dir" clean. In the order a walk of the whole tree takes them.
std::vector<ExactFile> ExactTree();

// The highest record ExactTree plants: a base needs records 1 to it.
int ExactTreeRecords();

// Writes ExactTree() into `folder`, each file 10020 bytes.
void WriteExactTree(const TempFolder& folder);

}  // namespace scan::testing
