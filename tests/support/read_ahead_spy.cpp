/*
 * Wraps another FileSystem and records its opens, noting those made off the scan's thread and the
 * most such files open at one time. OpenForReading hands back a File, which counts itself in and
 * out and forwards reads to the real one. The list of opens is shared between threads and is
 * touched under signal_'s lock.
 */
#include "read_ahead_spy.h"

#include <algorithm>

#include "thread_id.h"

namespace scan::testing {

// The spy's view of an open file: counts itself while open if it was opened
// off the scan's thread, and forwards the rest.
class ReadAheadSpy::File final : public RandomAccessFile {
 public:
  File(ReadAheadSpy& spy, std::unique_ptr<RandomAccessFile> inner, bool offScanThread)
      : spy_(spy), inner_(std::move(inner)), offScanThread_(offScanThread) {
    if (!offScanThread_) return;
    const int now = ++spy_.openOffThread_;
    int most = spy_.mostOpenOffThread_;
    // A failed exchange reloads `most`, so the loop ends once the maximum is at least `now`: with
    // now 3, another thread storing 4 ends it too.
    while (now > most && !spy_.mostOpenOffThread_.compare_exchange_weak(most, now)) {
    }
  }
  ~File() override {
    if (offScanThread_) --spy_.openOffThread_;
  }

  std::uint64_t Size() const override { return inner_->Size(); }
  const FileIdentity& Identity() const override { return inner_->Identity(); }
  Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override {
    return inner_->ReadAt(offset, buffer, length);
  }
  bool Prefetch(std::uint64_t offset, std::uint64_t length) override {
    ++spy_.prefetches_;
    // The inner file is asked even when claimNotCached_ is set; that flag changes only the answer.
    const bool cached = inner_->Prefetch(offset, length);
    return cached && !spy_.claimNotCached_;
  }

 private:
  // A plain reference, so the spy must outlive the files it has opened.
  ReadAheadSpy& spy_;
  std::unique_ptr<RandomAccessFile> inner_;
  const bool offScanThread_;
};

// The constructing thread is taken as the scan's thread, so build the spy on the thread that will
// run the scan.
ReadAheadSpy::ReadAheadSpy(FileSystem& inner, ReadAheadPlan plan, bool claimNotCached)
    : inner_(inner), plan_(plan), claimNotCached_(claimNotCached), scanThread_(ThisThreadId()) {}

Result<std::unique_ptr<RandomAccessFile>> ReadAheadSpy::OpenForReading(const Path& path, Sharing sharing) {
  const bool offScanThread = ThisThreadId() != scanThread_;
  auto file = inner_.OpenForReading(path, sharing);
  {
    // Locked only after the inner open has returned, so opens can overlap. Failed opens are
    // recorded too.
    Signal::Lock lock(signal_);
    opens_.push_back({path, sharing, file.ok(), offScanThread});
  }
  if (!file) return file.error();
  return std::unique_ptr<RandomAccessFile>(std::make_unique<File>(*this, std::move(*file), offScanThread));
}

std::vector<ReadAheadSpy::Open> ReadAheadSpy::Opens() const {
  Signal::Lock lock(signal_);
  return opens_;
}

int ReadAheadSpy::OpensOffThread() const {
  Signal::Lock lock(signal_);
  return static_cast<int>(std::count_if(opens_.begin(), opens_.end(), [](const Open& o) { return o.offScanThread; }));
}

}  // namespace scan::testing
