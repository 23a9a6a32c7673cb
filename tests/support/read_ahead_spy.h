#pragma once
// A file system for tests of the read-ahead: forwards every call to another
// file system, reads ahead as the test plans it, and writes down every open,
// whether it came from the thread that made the spy (the scan's) or from
// another (a read-ahead thread), how many files the other threads hold open
// at once, and every Prefetch. Safe from several threads as far as the file
// system it forwards to is.

#include <atomic>
#include <cstdint>
#include <vector>

#include "scan/file_system.h"
#include "scan/threads.h"

namespace scan::testing {

class ReadAheadSpy final : public FileSystem {
 public:
  struct Open {
    Path path;
    Sharing sharing;
    bool ok;
    bool offScanThread;
  };

  // `claimNotCached`: the spy's files report their bytes as not cached, so
  // that the read-ahead does not rest because a test's freshly written files
  // are all in the cache.
  ReadAheadSpy(FileSystem& inner, ReadAheadPlan plan, bool claimNotCached = true);

  std::vector<Open> Opens() const;
  // How many files opened off the scan's thread are open now, and the most
  // that were at once.
  int OpenOffThreadNow() const { return openOffThread_; }
  int MostOpenOffThread() const { return mostOpenOffThread_; }
  // How often Prefetch was asked, and how many opens came off the scan's
  // thread.
  int Prefetches() const { return prefetches_; }
  int OpensOffThread() const;

  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing sharing) override;
  bool HeldForWriting(const Path& path) override { return inner_.HeldForWriting(path); }
  std::int64_t Now() override { return inner_.Now(); }
  std::int64_t TimestampResolution() override { return inner_.TimestampResolution(); }
  ReadAheadPlan PlanReadAhead() override { return plan_; }

 private:
  class File;

  FileSystem& inner_;
  const ReadAheadPlan plan_;
  const bool claimNotCached_;
  // The thread that made the spy (thread_id.h).
  const std::uint64_t scanThread_;
  // The core's own lock: on Windows a std::mutex that was contended keeps a
  // handle, which the tests would count as the scan's.
  mutable Signal signal_;
  std::vector<Open> opens_;
  std::atomic<int> openOffThread_{0};
  std::atomic<int> mostOpenOffThread_{0};
  std::atomic<int> prefetches_{0};
};

// A plan for tests: fetch `filesAhead` entries ahead on the scan's own
// thread, in a fixed order, whatever the length of the list.
inline ReadAheadPlan OnScanThread(std::size_t filesAhead) {
  return {ReadAheadPlan::Mode::OnScanThread, 0, filesAhead, 0};
}

// A plan for tests: `threads` threads, whatever the length of the list.
inline ReadAheadPlan OnThreads(unsigned threads, std::size_t filesAhead) {
  return {ReadAheadPlan::Mode::Threads, threads, filesAhead, 0};
}

}  // namespace scan::testing
