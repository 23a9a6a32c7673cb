#include "scan/folder_walk.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace scan {
namespace {

using Unit = Path::value_type;

// As an unsigned number, so that UTF-8's lead bytes sort after ASCII as
// their characters do, and the order is the same on every system.
std::make_unsigned_t<Unit> FoldLatin(Unit c) {
  return c >= 'A' && c <= 'Z' ? Unit(c - 'A' + 'a') : c;
}

// `name` in `folder`, as Path's operator/ joins them, without building a
// Path for every file, and without reading the name as a path of its own.
Path::string_type Join(const Path& folder, const Path& name) {
  Path::string_type joined = folder.native();
  const bool separated = joined.empty() || joined.back() == Unit('/') ||
                         joined.back() == Unit(Path::preferred_separator) ||
                         (Path::preferred_separator == '\\' && joined.back() == Unit(':'));
  if (!separated) joined += Unit(Path::preferred_separator);
  joined += name.native();
  return joined;
}

// The files a walk has taken, each once: a path whose key matches one
// already taken is passed over. Keys are kept as hashes, each pointing to
// the files with that hash, so that a tree of 100,000 files costs no second
// copy of their paths.
class Taken {
 public:
  explicit Taken(FileSystem& fs) : fs_(fs) {}

  void Add(Path::string_type path) {
    Path::string_type key = fs_.PathKey(path);
    const std::size_t hash = std::hash<Path::string_type>{}(key);
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (fs_.PathKey(files_[it->second]) == key) return;
    }
    byHash_.emplace(hash, files_.size());
    files_.push_back(std::move(path));
  }

  std::vector<Path::string_type> Release() { return std::move(files_); }

 private:
  FileSystem& fs_;
  std::vector<Path::string_type> files_;
  std::unordered_multimap<std::size_t, std::size_t> byHash_;
};

// Lists `folder` and takes its files, sorted; returns its subfolders,
// sorted. A folder that cannot be listed gives nothing.
std::vector<Path> ListOne(FileSystem& fs, const Path& folder, Taken& files,
                          WalkObserver& observer) {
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
  for (const Path& name : own) files.Add(Join(folder, name));
  for (Path& name : subfolders) name = Join(folder, name);
  return subfolders;
}

// Takes the files of `top` (and of its tree). If the observer stops the
// walk, returns how many folders were left unlisted, the refused one among
// them. The folders still to walk wait on a stack rather than in nested
// calls, however deep the tree.
std::optional<std::size_t> Walk(FileSystem& fs, const Path& top, Depth depth, Taken& files,
                                WalkObserver& observer) {
  std::vector<Path> pending{top};
  while (!pending.empty()) {
    if (!observer.FolderEntered(pending.back())) return pending.size();
    const Path folder = std::move(pending.back());
    pending.pop_back();
    std::vector<Path> subfolders = ListOne(fs, folder, files, observer);
    if (depth == Depth::OwnFiles) {
      if (!subfolders.empty()) observer.SubfoldersNotEntered(folder);
      continue;
    }
    // Reversed, so that the first subfolder comes off the stack first.
    std::move(subfolders.rbegin(), subfolders.rend(), std::back_inserter(pending));
  }
  return std::nullopt;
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

WalkResult ExpandNamedPaths(FileSystem& fs, const std::vector<Path::string_type>& named,
                            Depth depth, WalkObserver& observer) {
  WalkResult result;
  Taken files(fs);
  for (const Path::string_type& path : named) {
    const Result<Path> canonical = fs.Canonical(Path(path));
    // A named file is checked whatever it is; the scan says what is wrong,
    // with a path the file system refuses too.
    if (!canonical) {
      files.Add(path);
      continue;
    }
    const auto kind = fs.KindOf(*canonical);
    if (!kind || *kind != EntryKind::Folder) {
      files.Add(canonical->native());
    } else if (depth == Depth::NamedOnly || result.stopped) {
      ++result.foldersNotListed;
    } else if (const auto left = Walk(fs, *canonical, depth, files, observer)) {
      result.stopped = true;
      result.foldersNotListed += *left;
    }
  }
  result.files = files.Release();
  return result;
}

}  // namespace scan
