#pragma once
// A file system for tests that change the world between the steps of a scan:
// forwards every call to another file system, calls `beforeBaseOpen(n)`
// before the n-th opening of the base (1 for the measurement at start, n + 1
// for the turn of the list's n-th file, in the window and in scancli alike),
// so that a test can remove or change the base, or stop the scan, at a
// given file; and counts the opens, listings and looks it forwards. Where
// the file system hands the scan's calls over to other threads, the base is
// opened on one of them, one opening at a time.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "scan/file_system.h"

namespace scan::testing {

class ScriptedFileSystem final : public FileSystem {
 public:
  ScriptedFileSystem(FileSystem& inner, Path base) : inner_(inner), base_(std::move(base)) {}

  std::function<void(int)> beforeBaseOpen = [](int) {};
  std::atomic<int> opens{0};     // of any file, the base among them
  std::atomic<int> listings{0};
  std::atomic<int> looks{0};     // questions of what a path is or stands for
  std::atomic<int> lookUps{0};   // of them, the look-ups of named paths (kind and id together)
  std::atomic<int> idsAsked{0};  // questions of which file a path leads to, on their own

  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing sharing) override {
    ++opens;
    if (path == base_) beforeBaseOpen(++baseOpens_);
    return inner_.OpenForReading(path, sharing);
  }
  Result<Path> Canonical(const Path& path) override {
    ++looks;
    return inner_.Canonical(path);
  }
  bool HeldForWriting(const Path& path) override { return inner_.HeldForWriting(path); }
  Result<EntryKind> KindOf(const Path& path) override {
    ++looks;
    return inner_.KindOf(path);
  }
  Result<FileId> IdOf(const Path& path) override {
    ++idsAsked;
    return inner_.IdOf(path);
  }
  Result<LookedUp> LookUp(const Path& path) override {
    ++looks;
    ++lookUps;
    return inner_.LookUp(path);
  }
  Result<std::vector<FolderEntry>> ListFolder(const Path& path, std::size_t limit,
                                              const std::optional<FileId>& folder) override {
    ++listings;
    return inner_.ListFolder(path, limit, folder);
  }
  std::int64_t Now() override { return inner_.Now(); }
  std::int64_t TimestampResolution() override { return inner_.TimestampResolution(); }
  std::uint64_t BaseReadAgainUpTo() override { return inner_.BaseReadAgainUpTo(); }
  ReadAheadPlan PlanReadAhead() override { return inner_.PlanReadAhead(); }

 private:
  FileSystem& inner_;
  const Path base_;
  std::atomic<int> baseOpens_{0};
};

}  // namespace scan::testing
