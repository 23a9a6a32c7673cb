#include "scan/folder_walk.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace scan {
namespace {

using Unit = Path::value_type;

// The separators of a path's names, as a string for find_last_of.
constexpr Unit kSeparators[] = {Unit('/'), Unit(Path::preferred_separator), Unit(0)};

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

// The files a walk has taken, each once. A name proposes, the file system
// decides: a path is a repeat of one taken only if
//  - the two are spelt alike: one entry, asking nothing; or
//  - they lead to one file (the ids their folder's listing or their own
//    look-up gave are equal), lie in one folder (spelt alike, or proven one
//    by IdOf: "tree", "./tree", "TREE", a second drive letter), and either
//    end in the same name (one entry reached through two spellings of its
//    folder) or end in names that the folder's listing cannot hold as two
//    entries of this file: it holds one name of it, which both spell (a
//    file named as "a.exe" and found as "A.EXE", or named by its short
//    name).
// Two names of one file (hard links) are two places to clean, and both are
// taken: in two folders, two names of one folder's listing, or a name
// someone gave in a folder that holds more than one name of the file
// (there the system cannot tell which one it is; "evil.exe" beside its
// link "Evil.exe"). Where the file system cannot tell (a path of no file,
// a folder it cannot list), both are taken: a file checked twice costs a
// check, a file dropped for its spelling is a miss. Nothing is asked of
// the file system while no two paths lead to one file.
//
// Files are kept under a hash of their id (of their path where it is not
// known), each pointing to the files with that hash, so that a tree of
// 100,000 files costs no second copy of their paths.
class Taken {
 public:
  explicit Taken(FileSystem& fs) : fs_(fs) {}

  // `id`: which file `path` leads to, where known. `listed`: `path` is a
  // name its folder's listing gave, joined to the folder's path.
  void Add(Path::string_type path, const std::optional<FileId>& id, bool listed) {
    const std::size_t hash = id ? FileIdHash{}(*id) : std::hash<Path::string_type>{}(path);
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (Repeats(it->second, path, id, listed)) return;
    }
    byHash_.emplace(hash, files_.size());
    files_.push_back(std::move(path));
    ids_.push_back(id.value_or(FileId{}));
    known_.push_back(id.has_value());
    listed_.push_back(listed);
  }

  std::vector<Path::string_type> Release() { return std::move(files_); }

 private:
  // Whether `path` is the entry taken at `index`.
  bool Repeats(std::size_t index, const Path::string_type& path, const std::optional<FileId>& id,
               bool listed) {
    const Path::string_type& taken = files_[index];
    if (known_[index] != id.has_value()) return false;
    if (taken == path) return true;
    if (!id || ids_[index] != *id) return false;
    const std::size_t a = NameStart(taken), b = NameStart(path);
    const Path::string_type folder = FolderOf(taken, a);
    if (!SameFolder(folder, FolderOf(path, b))) return false;
    if (taken.compare(a, Path::string_type::npos, path, b, Path::string_type::npos) == 0) return true;
    // Two names of one listing are two entries; the listing holds both.
    if (listed && listed_[index]) return false;
    return NamesOfFile(folder, *id) == 1;
  }

  bool SameFolder(const Path::string_type& a, const Path::string_type& b) {
    if (a == b) return true;
    const Result<FileId>& x = IdOf(a);
    if (!x) return false;
    const Result<FileId>& y = IdOf(b);
    return y && *x == *y;
  }

  // Asked once a folder: a file of a folder named twice may come up again
  // and again.
  const Result<FileId>& IdOf(const Path::string_type& folder) {
    const auto known = folderIds_.find(folder);
    if (known != folderIds_.end()) return known->second;
    return folderIds_.emplace(folder, fs_.IdOf(Path(folder))).first->second;
  }

  // How many names the listing of `folder` gives the file `id`; 0 where it
  // cannot be listed or gives no ids. Listed once a folder.
  std::size_t NamesOfFile(const Path::string_type& folder, const FileId& id) {
    auto [it, added] = namesOfFiles_.try_emplace(folder);
    if (added) {
      auto listed = fs_.ListFolder(Path(folder), kWholeFolder, std::nullopt);
      if (listed) {
        for (const FolderEntry& entry : *listed) {
          if (entry.id) ++it->second[*entry.id];
        }
      }
    }
    const auto count = it->second.find(id);
    return count == it->second.end() ? 0 : count->second;
  }

  static std::size_t NameStart(const Path::string_type& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == Path::string_type::npos ? 0 : slash + 1;
  }

  // The folder part of `path`, whose name starts at `name`: without the
  // separator, but a root's own ("/", "C:\") and the current folder's (".").
  static Path::string_type FolderOf(const Path::string_type& path, std::size_t name) {
    if (name == 0) return Path::string_type(1, Unit('.'));
    const std::size_t end = name - 1;
    const bool root = end == 0 || path[end - 1] == Unit(':');
    return path.substr(0, root ? name : end);
  }

  FileSystem& fs_;
  std::vector<Path::string_type> files_;
  std::vector<FileId> ids_;
  std::vector<bool> known_;
  std::vector<bool> listed_;
  std::unordered_multimap<std::size_t, std::size_t> byHash_;
  std::unordered_map<Path::string_type, Result<FileId>> folderIds_;
  std::unordered_map<Path::string_type, std::unordered_map<FileId, std::size_t, FileIdHash>> namesOfFiles_;
};

// What each named path is, and which file, with few questions to the file
// system. Files named by the hundred (a selection dropped from one folder,
// a list another program wrote) mostly share a few folders, and one
// listing of such a folder tells its named files from its named folders,
// and numbers them, at a fraction of the cost of asking after each. A name
// the listing does not settle (a link, which is followed, or a name it
// lacks, or spells otherwise) is looked up on its own. The listing of a
// folder that holds far more names than were named in it would cost more
// than it spares: it is cut short and not used.
class NamedKinds {
 public:
  NamedKinds(FileSystem& fs, const std::vector<Path::string_type>& named) : fs_(fs) {
    for (const Path::string_type& path : named) ++namedIn_[FolderPart(path)];
  }

  // What `canonical`, the canonical form of the named `path`, is, links
  // followed, and which file.
  Result<LookedUp> Of(const Path::string_type& path, const Path& canonical) {
    const auto named = namedIn_.find(FolderPart(path));
    if (named != namedIn_.end() && named->second >= kNamedToList) {
      const Path::string_type& full = canonical.native();
      const std::size_t slash = full.find_last_of(kSeparators);
      // A root's own files are asked after: its path is more than the part
      // before the name.
      if (slash != Path::string_type::npos && slash > 0 && slash + 1 < full.size()) {
        const Listing& listing = ListingOf(full.substr(0, slash), named->second);
        const auto found = listing.find(full.substr(slash + 1));
        if (found != listing.end() && found->second.kind != EntryKind::Link) return found->second;
      }
    }
    return fs_.LookUp(canonical);
  }

 private:
  using Text = std::basic_string_view<Unit>;
  using Listing = std::unordered_map<Path::string_type, LookedUp>;

  // A folder is listed once at least this many named paths lie in it...
  static constexpr std::size_t kNamedToList = 16;
  // ... and its listing used if it holds no more than this many names for
  // each of them: a name listed costs far less than a question.
  static constexpr std::size_t kListedPerNamed = 8;

  // The part of the named path before its name, as named: paths that share
  // it lie in one folder.
  static Text FolderPart(const Path::string_type& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return Text(path).substr(0, slash == Path::string_type::npos ? 0 : slash);
  }

  const Listing& ListingOf(Path::string_type folder, std::size_t named) {
    // Named files come mostly a folder at a time.
    if (last_ != listings_.end() && last_->first == folder) return last_->second;
    auto [it, added] = listings_.try_emplace(std::move(folder));
    last_ = it;
    if (!added) return it->second;
    const std::size_t most = named * kListedPerNamed;
    auto listed = fs_.ListFolder(Path(it->first), most + 1, std::nullopt);
    // A folder that cannot be listed, or holds too many names, leaves every
    // named path in it to be asked after.
    if (!listed || listed->size() > most) return it->second;
    for (const FolderEntry& entry : *listed) {
      it->second.emplace(entry.name.native(), LookedUp{entry.kind, entry.id});
    }
    return it->second;
  }

  FileSystem& fs_;
  std::unordered_map<Text, std::size_t> namedIn_;
  std::unordered_map<Path::string_type, Listing> listings_;
  std::unordered_map<Path::string_type, Listing>::iterator last_ = listings_.end();
};

// The walk of named folders, each folder listed once however often and
// however it is reached: a folder proven to be one listed before (its id,
// from its parent's listing or its own look-up, is that one's) is passed
// over with all below it, which was walked with it.
class TreeWalk {
 public:
  TreeWalk(FileSystem& fs, Depth depth, Taken& files, WalkObserver& observer,
           std::vector<UncheckedItem>& unreadable)
      : fs_(fs), depth_(depth), files_(files), observer_(observer), unreadable_(unreadable) {}

  // Takes the files of `top` (and of its tree). If the observer stops the
  // walk, returns how many folders were left unlisted, the refused one
  // among them. The folders still to walk wait on a stack rather than in
  // nested calls, however deep the tree.
  std::optional<std::size_t> Walk(const Path& top, const std::optional<FileId>& id) {
    std::vector<Folder> pending{{top, id}};
    while (!pending.empty()) {
      if (pending.back().id && !listed_.insert(*pending.back().id).second) {
        pending.pop_back();
        continue;
      }
      if (!observer_.FolderEntered(pending.back().path)) return pending.size();
      const Folder folder = std::move(pending.back());
      pending.pop_back();
      std::vector<Folder> subfolders = ListOne(folder);
      if (depth_ == Depth::OwnFiles) {
        if (!subfolders.empty()) observer_.SubfoldersNotEntered(folder.path);
        continue;
      }
      // Reversed, so that the first subfolder comes off the stack first.
      std::move(subfolders.rbegin(), subfolders.rend(), std::back_inserter(pending));
    }
    return std::nullopt;
  }

 private:
  struct Folder {
    Path path;
    std::optional<FileId> id;
  };

  // Lists `folder` and takes its files, sorted; returns its subfolders,
  // sorted. A folder that cannot be listed gives nothing.
  std::vector<Folder> ListOne(const Folder& folder) {
    auto listed = fs_.ListFolder(folder.path, kWholeFolder, folder.id);
    if (!listed) {
      unreadable_.push_back({folder.path, listed.error(), UncheckedAt::Listing});
      observer_.FolderUnreadable(folder.path, listed.error());
      return {};
    }
    std::vector<FolderEntry> own, subfolders;
    for (FolderEntry& entry : *listed) {
      if (entry.kind == EntryKind::File && HasCheckedExtension(entry.name)) {
        own.push_back(std::move(entry));
      } else if (entry.kind == EntryKind::Folder) {
        subfolders.push_back(std::move(entry));
      }
    }
    const auto byName = [](const FolderEntry& a, const FolderEntry& b) { return NameLess(a.name, b.name); };
    std::sort(own.begin(), own.end(), byName);
    std::sort(subfolders.begin(), subfolders.end(), byName);
    for (const FolderEntry& entry : own) {
      files_.Add(Join(folder.path, entry.name), entry.id, /*listed=*/true);
    }
    std::vector<Folder> joined;
    joined.reserve(subfolders.size());
    for (const FolderEntry& entry : subfolders) joined.push_back({Join(folder.path, entry.name), entry.id});
    return joined;
  }

  FileSystem& fs_;
  const Depth depth_;
  Taken& files_;
  WalkObserver& observer_;
  std::vector<UncheckedItem>& unreadable_;
  std::unordered_set<FileId, FileIdHash> listed_;
};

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
  NamedKinds kinds(fs, named);
  TreeWalk walk(fs, depth, files, observer, result.unreadable);
  for (std::size_t i = 0; i < named.size(); ++i) {
    const Path::string_type& path = named[i];
    if (!observer.NamedEntry(path)) {
      result.stopped = true;
      result.namedNotLooked = named.size() - i;
      break;
    }
    const Result<Path> canonical = fs.Canonical(Path(path));
    // A named file is checked whatever it is; the scan says what is wrong,
    // with a path the file system refuses too.
    if (!canonical) {
      files.Add(path, std::nullopt, /*listed=*/false);
      continue;
    }
    const Result<LookedUp> looked = kinds.Of(path, *canonical);
    if (!looked || looked->kind != EntryKind::Folder) {
      files.Add(canonical->native(), looked ? looked->id : std::nullopt, /*listed=*/false);
    } else if (depth == Depth::NamedOnly) {
      ++result.foldersNotListed;
    } else if (const auto left = walk.Walk(*canonical, looked->id)) {
      result.stopped = true;
      result.foldersNotListed = *left;
      result.namedNotLooked = named.size() - i - 1;
      break;
    }
  }
  result.files = files.Release();
  return result;
}

ScanAccount UnscannedAccount(WalkResult walk, ScanEnd end) {
  ScanAccount account;
  account.given = walk.files.size();
  for (UncheckedItem& folder : walk.unreadable) account.AddUnchecked(std::move(folder));
  account.foldersNotListed = walk.foldersNotListed;
  account.namedNotLooked = walk.namedNotLooked;
  account.end = end;
  return account;
}

}  // namespace scan
