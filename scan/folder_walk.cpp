#include "scan/folder_walk.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>

namespace scan {
namespace {

using Unit = Path::value_type;

// As an unsigned number, so that UTF-8's lead bytes sort after ASCII as
// their characters do, and the order is the same on every system.
std::make_unsigned_t<Unit> FoldLatin(Unit c) {
  return c >= 'A' && c <= 'Z' ? Unit(c - 'A' + 'a') : c;
}

// `name` in `folder`, as Path's operator/ joins them, without building a
// Path for every file.
Path::string_type Join(const Path& folder, const Path& name) {
  Path::string_type joined = folder.native();
  const bool separated = joined.empty() || joined.back() == Unit('/') ||
                         joined.back() == Unit(Path::preferred_separator) ||
                         (Path::preferred_separator == '\\' && joined.back() == Unit(':'));
  if (!separated) joined += Unit(Path::preferred_separator);
  joined += name.native();
  return joined;
}

// Lists `folder` and appends its files, sorted; returns its subfolders,
// sorted. A folder that cannot be listed gives nothing.
std::vector<Path> ListOne(FileSystem& fs, const Path& folder,
                          std::vector<Path::string_type>& files, WalkObserver& observer) {
  auto listed = fs.ListFolder(folder);
  if (!listed) {
    observer.FolderUnreadable(folder, listed.error());
    return {};
  }
  std::vector<Path> own, subfolders;
  for (FolderEntry& entry : *listed) {
    if (entry.kind == EntryKind::File && HasCheckedExtension(entry.name)) {
      own.push_back(std::move(entry.name));
    } else if (entry.kind == EntryKind::Folder) {
      subfolders.push_back(std::move(entry.name));
    }
  }
  std::sort(own.begin(), own.end(), NameLess);
  std::sort(subfolders.begin(), subfolders.end(), NameLess);
  for (const Path& name : own) files.push_back(Join(folder, name));
  for (Path& name : subfolders) name = folder / name;
  return subfolders;
}

// Appends the files of `top` (and of its tree); false if the observer
// stopped the walk. The folders still to walk wait on a stack rather than
// in nested calls, however deep the tree.
bool Walk(FileSystem& fs, const Path& top, Depth depth, std::vector<Path::string_type>& files,
          WalkObserver& observer) {
  std::vector<Path> pending{top};
  while (!pending.empty()) {
    const Path folder = std::move(pending.back());
    pending.pop_back();
    if (!observer.FolderEntered(folder)) return false;
    std::vector<Path> subfolders = ListOne(fs, folder, files, observer);
    if (depth == Depth::OwnFiles) continue;
    // Reversed, so that the first subfolder comes off the stack first.
    std::move(subfolders.rbegin(), subfolders.rend(), std::back_inserter(pending));
  }
  return true;
}

}  // namespace

bool HasCheckedExtension(const Path& path) {
  static constexpr std::array<const char*, 4> kExtensions = {".com", ".dll", ".exe", ".sys"};
  const Path::string_type& name = path.native();
  if (name.size() < 4) return false;
  const auto tail = name.end() - 4;
  return std::any_of(kExtensions.begin(), kExtensions.end(), [&](const char* extension) {
    return std::equal(tail, name.end(), extension,
                      [](Unit a, char b) { return FoldLatin(a) == FoldLatin(Unit(b)); });
  });
}

bool NameLess(const Path& a, const Path& b) {
  const Path::string_type& x = a.native();
  const Path::string_type& y = b.native();
  const auto folded = [](Unit p, Unit q) { return FoldLatin(p) < FoldLatin(q); };
  if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), folded)) return true;
  if (std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(), folded)) return false;
  return x < y;
}

WalkResult ExpandNamedPaths(FileSystem& fs, const std::vector<Path>& named, Depth depth,
                            WalkObserver& observer) {
  WalkResult result;
  for (const Path& path : named) {
    const auto kind = fs.KindOf(path);
    if (!kind || *kind != EntryKind::Folder) {
      // A named file is checked whatever it is; the scan says what is wrong.
      result.files.push_back(path.native());
      continue;
    }
    if (!Walk(fs, path, depth, result.files, observer)) {
      result.stopped = true;
      break;
    }
  }
  return result;
}

}  // namespace scan
