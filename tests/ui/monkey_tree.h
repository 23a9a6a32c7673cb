// The files a random user works with, on the real file system, and what
// each path stands for when it is dropped or named: a folder of files of
// every size that matters to a scan (with findings, without, too small to
// probe, too short for a probe, a text file), one of them held by another
// process; a small tree with an empty folder and another held file; a
// large tree; and paths that do not exist. The program's folder holds the
// base, so the window can be started there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "held_file.h"
#include "temp_folder.h"

namespace testing_ui {

class MonkeyTree {
 public:
  // Writes everything and has the held files held; the process's current
  // folder is the dialog's folder until the tree goes.
  MonkeyTree();
  ~MonkeyTree();
  MonkeyTree(const MonkeyTree&) = delete;
  // The fixed sequence the tree is made from: the same for every seed, so
  // that what a seed replays depends on nothing else.
  class Lcg;
  MonkeyTree& operator=(const MonkeyTree&) = delete;

  // Whether every file meant to be held is held by another process.
  bool Held() const;

  // The folder that holds everything, the program's folder.
  const std::wstring& Root() const { return root_.path().native(); }
  std::wstring Executable() const;
  std::wstring BasePath() const;

  // The paths a drop or a command line may name, in a fixed order.
  const std::vector<std::wstring>& Nameable() const { return nameable_; }
  // The list the window is to show for `named`: a file (or a path that is
  // not there) as it is, a folder by the checked files of its tree in the
  // order of the walk; each file once, where it is first reached.
  std::vector<std::wstring> ListingOf(const std::vector<std::wstring>& named) const;

  // The folder the open-file dialog works in, and the names a user may
  // type there: files of every kind, a held one, and names not there.
  const std::wstring& DialogFolder() const { return dialogFolder_; }
  const std::vector<std::wstring>& DialogNames() const { return dialogNames_; }

 private:
  struct Folder {
    std::wstring name;
    std::vector<std::wstring> files;
    std::vector<Folder> folders;
  };
  // Writes `folder` below `path` (a path of the temporary folder's own).
  void Write(const Folder& folder, const std::wstring& relative, Lcg& random);
  void Walk(const Folder& folder, const std::wstring& path, std::vector<std::wstring>& out) const;
  const Folder* Find(const std::wstring& path) const;

  scan::testing::TempFolder root_{"scan-monkey"};
  Folder top_;
  std::vector<std::wstring> nameable_;
  std::wstring dialogFolder_;
  std::vector<std::wstring> dialogNames_;
  std::vector<std::unique_ptr<HeldByAnotherProcess>> held_;
  std::wstring previousCurrent_;
};

}  // namespace testing_ui
