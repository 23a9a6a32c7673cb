// The entries of a list box as the list of files a scan checks. The scan
// takes the count once and fetches each entry by its position when its turn
// comes; the list may have been replaced in between (the window handles its
// events during a scan), and a position it no longer has is reported as gone.
// The read-ahead peeks at the entries to come on the same thread, between
// turns.
#pragma once

#include "scan/scan_files.h"
#include "ui/vcl/list_box.h"

class ListBoxFileList final : public scan::FileList {
 public:
  explicit ListBoxFileList(const vcl::TListBox& list) : list_(list) {}

  std::size_t Count() const override { return list_.Count(); }
  std::optional<scan::Path> At(std::size_t position) const override {
    if (position >= list_.Count()) return std::nullopt;
    return scan::Path(list_.Item(position));
  }
  bool PathAhead(std::size_t position, scan::Path::string_type& path) const override {
    if (position >= list_.Count()) return false;
    path = list_.Item(position);
    return true;
  }

 private:
  const vcl::TListBox& list_;
};
