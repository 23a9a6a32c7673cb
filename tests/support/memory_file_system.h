#pragma once
// An in-memory FileSystem for the core's tests, with faults to inject: a file
// that refuses to open, a read that fails, a folder that cannot be listed,
// a file whose attributes say its data is stored elsewhere, and a clock the
// test sets. Open files see later changes to their file's
// bytes, as on a real file system. Every folder on the way to a file is
// there; empty folders and links are made on their own.

#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/file_system.h"

namespace scan::testing {

using Bytes = std::vector<std::uint8_t>;

class MemoryFileSystem final : public FileSystem {
 public:
  // Creates or replaces the file; its modification time is Now().
  void Write(const Path& path, Bytes bytes);
  void Remove(const Path& path);
  // Every open of `path` fails with `error` from now on.
  void FailOpen(const Path& path, IoError error);
  // Every read of `path` that reaches byte `from` fails with `error` from
  // now on, as on a bad sector there.
  void FailReads(const Path& path, IoError error, std::uint64_t from = 0);
  // Gives the file Windows attributes; those that mark it stored elsewhere
  // (StoredElsewhere) make every open fail with kFileOffline, as the
  // Windows file layer refuses such a file before it opens it.
  void SetAttributes(const Path& path, std::uint32_t attributes);
  // Changes the file's bytes in place without moving its modification
  // time, as a writer does whose writes the time does not show yet.
  void WriteUnseen(const Path& path, Bytes bytes);
  // An empty folder.
  void AddFolder(const Path& path);
  // A link to `target`: listed as a link, followed when named.
  void AddLink(const Path& path, const Path& target);
  // Every listing of the folder `path` fails with `error` from now on.
  void FailListing(const Path& path, IoError error);
  // Whether HeldForWriting(path) says another program holds it for writing.
  void HoldForWriting(const Path& path, bool held);

  void SetNow(std::int64_t now) { now_ = now; }
  // How many reads have been made of `path` so far.
  int ReadCount(const Path& path) const;
  // How many files are open right now.
  int OpenCount() const { return *open_; }

  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing sharing) override;
  bool HeldForWriting(const Path& path) override;
  Result<EntryKind> KindOf(const Path& path) override;
  // A file's number is its node's; a folder's is its own, one per path, as
  // no two paths here name one folder; a link leads to its target's.
  Result<FileId> IdOf(const Path& path) override;
  // Each entry numbered as IdOf numbers it; a link not at all.
  Result<std::vector<FolderEntry>> ListFolder(const Path& path, std::size_t limit,
                                              const std::optional<FileId>& folder) override;
  std::int64_t Now() override { return now_; }
  std::int64_t TimestampResolution() override { return 10; }
  // A page, as on Windows, unless a test sets it.
  std::uint64_t BaseReadAgainUpTo() override { return baseReadAgainUpTo_; }
  void SetBaseReadAgainUpTo(std::uint64_t bytes) { baseReadAgainUpTo_ = bytes; }

  struct Node {
    Bytes bytes;
    std::int64_t modified = 0;
    std::uint64_t inode = 0;
    std::uint32_t attributes = 0;
    std::optional<IoError> openError;
    std::optional<IoError> readError;
    std::uint64_t readErrorFrom = 0;
    int reads = 0;
    bool heldForWriting = false;
  };

 private:
  // What `path` is without following a link; nothing if it is not there.
  std::optional<EntryKind> KindHere(const Path& path) const;

  std::map<Path::string_type, std::shared_ptr<Node>> files_;
  std::set<Path::string_type> folders_;
  std::map<Path::string_type, Path> links_;
  std::map<Path::string_type, IoError> listingErrors_;
  std::map<Path::string_type, std::uint64_t> folderIds_;
  std::int64_t now_ = 1000;
  std::uint64_t baseReadAgainUpTo_ = 4096;
  std::uint64_t nextInode_ = 1;
  std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

}  // namespace scan::testing
