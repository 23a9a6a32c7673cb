/*
 * Keeps a file tree in maps keyed by the path as spelt, and answers the FileSystem calls from
 * them. File data sits in shared Nodes, so an open MemoryFile sees later writes and stays readable
 * after Remove. Folders on the way to an entry are not stored: KindHere infers them from the other
 * paths, and KindOf, IdOf and ListFolder build on its answer.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "scan/stored_elsewhere.h"

namespace scan::testing {
namespace {

// An open file whose identity is fixed when it is opened, while its bytes are read live from the
// Node. If a file of 10 bytes grows to 20 while open, Size() still says 10, but ReadAt at offset
// 15 returns data.
class MemoryFile final : public RandomAccessFile {
 public:
  // identity_ has to read through node_, as the parameter has been moved from by then; node_ is
  // ready because it is declared first.
  MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node, std::shared_ptr<int> openCount)
      : node_(std::move(node)),
        openCount_(std::move(openCount)),
        identity_{1, node_->inode, node_->bytes.size(), node_->modified} {
    ++*openCount_;
  }
  ~MemoryFile() override { --*openCount_; }

  std::uint64_t Size() const override { return identity_.size; }
  const FileIdentity& Identity() const override { return identity_; }

  Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override {
    ++node_->reads;
    // Tests the length asked for, before it is cut to the file's size. With readErrorFrom at 4096,
    // a read of 4096 bytes from offset 0 succeeds and one of 4097 fails, even in a shorter file.
    if (node_->readError && offset + length > node_->readErrorFrom) return *node_->readError;
    const Bytes& bytes = node_->bytes;
    // Reading at or past the end gives 0 bytes and no error; the early return also keeps the
    // subtraction below from wrapping.
    if (offset >= bytes.size()) return std::size_t{0};
    const std::size_t n = std::min<std::size_t>(length, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return n;
  }

 private:
  std::shared_ptr<MemoryFileSystem::Node> node_;
  std::shared_ptr<int> openCount_;
  FileIdentity identity_;
};

}  // namespace

void MemoryFileSystem::Write(const Path& path, Bytes bytes) {
  auto& node = files_[path.native()];
  // Replacing a file keeps its Node, and with it the inode, injected faults, attributes and read
  // count. Remove followed by Write starts a new Node with a new inode.
  if (!node) {
    node = std::make_shared<Node>();
    node->inode = nextInode_++;
  }
  node->bytes = std::move(bytes);
  node->modified = now_;
}

void MemoryFileSystem::Remove(const Path& path) { files_.erase(path.native()); }

void MemoryFileSystem::FailOpen(const Path& path, IoError error) {
  // at() throws std::out_of_range for an unknown path, so the file must be written before a fault
  // is set on it.
  files_.at(path.native())->openError = error;
}

void MemoryFileSystem::FailReads(const Path& path, IoError error, std::uint64_t from) {
  files_.at(path.native())->readError = error;
  files_.at(path.native())->readErrorFrom = from;
}

void MemoryFileSystem::SetAttributes(const Path& path, std::uint32_t attributes) {
  files_.at(path.native())->attributes = attributes;
}

void MemoryFileSystem::WriteUnseen(const Path& path, Bytes bytes) {
  files_.at(path.native())->bytes = std::move(bytes);
}

void MemoryFileSystem::HoldForWriting(const Path& path, bool held) {
  files_.at(path.native())->heldForWriting = held;
}

bool MemoryFileSystem::HeldForWriting(const Path& path) {
  auto it = files_.find(path.native());
  return it != files_.end() && it->second->heldForWriting;
}

void MemoryFileSystem::AddFolder(const Path& path) { folders_.insert(path.native()); }

void MemoryFileSystem::AddLink(const Path& path, const Path& target) {
  links_[path.native()] = target;
}

void MemoryFileSystem::FailListing(const Path& path, IoError error) {
  listingErrors_[path.native()] = error;
}

std::optional<EntryKind> MemoryFileSystem::KindHere(const Path& path) const {
  if (files_.count(path.native())) return EntryKind::File;
  if (links_.count(path.native())) return EntryKind::Link;
  if (folders_.count(path.native())) return EntryKind::Folder;
  // A folder on the way to anything there is.
  const auto within = [&](const Path::string_type& p) {
    for (Path up = Path(p).parent_path(); !up.empty(); up = up.parent_path()) {
      if (up == path) return true;
      // A root is its own parent and never becomes empty, so the climb has to stop here. A file
      // /a/b/c.exe makes /a/b, /a and / folders.
      if (up == up.parent_path()) break;
    }
    return false;
  };
  for (const auto& f : files_) if (within(f.first)) return EntryKind::Folder;
  for (const auto& f : folders_) if (within(f)) return EntryKind::Folder;
  for (const auto& l : links_) if (within(l.first)) return EntryKind::Folder;
  return std::nullopt;
}

Result<EntryKind> MemoryFileSystem::KindOf(const Path& path) {
  const auto kind = KindHere(path);
  if (!kind) return IoError{kFileNotFound};
  if (*kind == EntryKind::Link) return KindOf(links_.at(path.native()));
  return *kind;
}

Result<FileId> MemoryFileSystem::IdOf(const Path& path) {
  const auto kind = KindHere(path);
  if (!kind) return IoError{kFileNotFound};
  if (*kind == EntryKind::Link) return IdOf(links_.at(path.native()));
  if (*kind == EntryKind::File) return FileId{1, 0, files_.at(path.native())->inode};
  // The size is taken before the insertion, so new folders get 1, 2, 3 and a known one keeps its
  // number. The leading 2, against 1 for files, keeps folder 1 distinct from the file with inode
  // 1.
  const auto id = folderIds_.try_emplace(path.native(), folderIds_.size() + 1).first;
  return FileId{2, 0, id->second};
}

Result<std::vector<FolderEntry>> MemoryFileSystem::ListFolder(const Path& path, std::size_t limit,
                                                              const std::optional<FileId>&) {
  if (auto error = listingErrors_.find(path.native()); error != listingErrors_.end()) {
    return error->second;
  }
  const auto kind = KindHere(path);
  if (!kind) return IoError{kPathNotFound};
  if (*kind != EntryKind::Folder) return IoError{kNotRegularFile};
  // Each name just below `path` on the way to anything there is.
  std::map<Path::string_type, EntryKind> names;
  const auto add = [&](const Path::string_type& p) {
    for (Path at = p; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
      // Climbs from an entry to its ancestor directly below `path`: listing /t with a file
      // /t/s/a.exe adds "s" as a folder. emplace ignores repeats, so a second file in s adds
      // nothing.
      if (at.parent_path() == path) {
        names.emplace(at.filename().native(), *KindHere(at));
        return;
      }
    }
  };
  for (const auto& f : files_) add(f.first);
  for (const auto& f : folders_) add(f);
  for (const auto& l : links_) add(l.first);
  std::vector<FolderEntry> entries;
  // Backwards, as no real folder promises an order.
  for (auto it = names.rbegin(); it != names.rend() && entries.size() < limit; ++it) {
    std::optional<FileId> id;
    if (it->second != EntryKind::Link) {
      if (const Result<FileId> own = IdOf(Path(path) / it->first)) id = *own;
    }
    entries.push_back({it->first, it->second, id});
  }
  return entries;
}

int MemoryFileSystem::ReadCount(const Path& path) const {
  auto it = files_.find(path.native());
  return it == files_.end() ? 0 : it->second->reads;
}

Result<std::unique_ptr<RandomAccessFile>> MemoryFileSystem::OpenForReading(const Path& path, Sharing) {
  auto it = files_.find(path.native());
  if (it == files_.end()) return IoError{kFileNotFound};
  // Tested before openError, so a file given both faults reports kFileOffline.
  if (StoredElsewhere(it->second->attributes)) return IoError{kFileOffline};
  if (it->second->openError) return *it->second->openError;
  return std::unique_ptr<RandomAccessFile>(std::make_unique<MemoryFile>(it->second, open_));
}

}  // namespace scan::testing
