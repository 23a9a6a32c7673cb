#include "scan/read_ahead.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "scan/probe_reader.h"
#include "scan/scan_files.h"
#include "scan/signature_base.h"

namespace scan {
namespace {

// The smallest page of the systems we run on: the unit a cache holds.
constexpr std::uint64_t kPage = 4096;

// A warm scan finds everything cached, and then a fetch only costs an open
// more per entry, the threads' wake-ups, and, where it starts them, the
// threads themselves (a process with threads pays for locks in malloc and
// elsewhere that a process without them skips). So the read-ahead rests
// while its fetches find their bytes cached: the scanning thread itself
// fetches the next entry once every kSampleStride entries, and only when one
// was not cached are the entries within reach handed over, and the threads
// started. It begins resting, and rests again after kCachedRunToRest
// fetches in a row found their bytes cached.
constexpr unsigned kCachedRunToRest = 16;
constexpr std::size_t kSampleStride = 64;

// Whether every page from the first probe's to the last probe's holds a
// probe: then one span asks for the probes' pages and no other.
constexpr bool ProbesCoverTheirPages() {
  for (std::uint64_t page = kFirstProbe / kPage; page <= (kProbesEnd - 1) / kPage; ++page) {
    bool held = false;
    for (const std::uint64_t offset : kProbeOffsets) {
      held = held || (offset / kPage <= page && page <= (offset + kRecordSize - 1) / kPage);
    }
    if (!held) return false;
  }
  return true;
}
static_assert(ProbesCoverTheirPages(),
              "the probes have left pages between them: ask for each probe's pages alone");

}  // namespace

ByteSpan ProbeSpan(std::uint64_t size) {
  if (size <= kSizeGate || size <= kFirstProbe) return {};
  // The last probe that begins inside the file: a read at or past the end
  // reads no page at all, so a page between that probe and the end of the
  // file is one the turn never reads.
  std::uint64_t last = kFirstProbe;
  for (const std::uint64_t offset : kProbeOffsets) {
    if (offset < size) last = offset;
  }
  const std::uint64_t start = kFirstProbe / kPage * kPage;
  return {start, std::min(size, last + kRecordSize) - start};
}

Fetched FetchProbeSpan(FileSystem& fs, const Path& path) noexcept {
  try {
    auto file = fs.OpenForReading(path, Sharing::ReadWriteDelete);
    if (!file) return Fetched::NothingAsked;
    const ByteSpan span = ProbeSpan((*file)->Size());
    if (span.length == 0) return Fetched::NothingAsked;
    return (*file)->Prefetch(span.offset, span.length) ? Fetched::FoundCached : Fetched::Requested;
  } catch (...) {
    // Nothing a fetch meets may reach the scan: a file layer's own failure
    // (no memory for a long path's spelling) costs this entry its
    // read-ahead and no more.
    return Fetched::NothingAsked;
  }
}

ReadAhead::ReadAhead(const FileList& files, std::size_t count, FileSystem& fs)
    : files_(files), count_(count), fs_(fs), plan_(fs.PlanReadAhead()) {
  active_ = plan_.filesAhead > 0 && count_ >= std::max<std::size_t>(plan_.minimumEntries, 2) &&
            (plan_.mode == ReadAheadPlan::Mode::OnScanThread ||
             (plan_.mode == ReadAheadPlan::Mode::Threads && plan_.threads > 0));
}

ReadAhead::~ReadAhead() { Stop(); }

void ReadAhead::Stop() noexcept {
  {
    Signal::Lock lock(signal_);
    stopping_ = true;
    queue_.clear();
  }
  signal_.WakeAll();
  // A thread finishes the fetch it is in, which closes its file, and ends.
  threads_.JoinAll();
  active_ = false;
}

void ReadAhead::TurnOf(std::size_t position) noexcept {
  if (!active_) return;
  try {
    HandOver(position);
  } catch (...) {
    // No thread to be had (the system's limit), or no memory for a path:
    // reading ahead is not worth a failed scan, which goes on without it.
    Stop();
  }
}

void ReadAhead::HandOver(std::size_t position) {
  turn_.store(position, std::memory_order_relaxed);
  handedTo_ = std::max(handedTo_, position + 1);
  if (resting_.load(std::memory_order_relaxed)) {
    if (position < nextSample_ || !Sample(position)) return;
    if (plan_.mode == ReadAheadPlan::Mode::Threads && threads_.empty()) Start();
  }
  const std::size_t reach = std::min(count_, position + 1 + plan_.filesAhead);
  // Entries are handed over in batches, once half of those within reach
  // have had their turn: one lock and one wake-up for half a reach of
  // entries, not one for each.
  if (handedTo_ >= reach || handedTo_ - (position + 1) > plan_.filesAhead / 2) return;

  batch_.clear();
  for (; handedTo_ < reach; ++handedTo_) {
    Upcoming next{handedTo_, {}};
    if (files_.PathAhead(handedTo_, next.path)) batch_.push_back(std::move(next));
  }
  if (batch_.empty()) {
    // The list offers no entries ahead (or no longer has them): there is
    // nothing left to read ahead.
    Stop();
    return;
  }
  if (plan_.mode == ReadAheadPlan::Mode::OnScanThread) {
    for (const Upcoming& next : batch_) Fetch(next);
    return;
  }
  {
    Signal::Lock lock(signal_);
    std::move(batch_.begin(), batch_.end(), std::back_inserter(queue_));
  }
  signal_.WakeAll();
}

bool ReadAhead::Sample(std::size_t position) {
  // The next entry, fetched here and now: if it was not cached, it is on its
  // way, and the entries after it are handed over.
  Upcoming next{position + 1, {}};
  if (next.position >= count_) return false;
  if (!files_.PathAhead(next.position, next.path)) {
    Stop();  // the list offers no entries ahead, or no longer has them
    return false;
  }
  const Fetched fetched = Fetch(next);
  // An entry that tells nothing (missing, small) is followed by the next.
  nextSample_ = position + (fetched == Fetched::NothingAsked ? 1 : kSampleStride);
  if (fetched != Fetched::Requested) return false;
  handedTo_ = std::max(handedTo_, next.position + 1);
  return true;
}

void ReadAhead::Start() {
  batch_.reserve(plan_.filesAhead);
  for (unsigned i = 0; i < plan_.threads; ++i) threads_.Start([this] { Work(); });
}

void ReadAhead::Work() noexcept {
  Upcoming next;
  for (;;) {
    {
      Signal::Lock lock(signal_);
      while (!stopping_ && queue_.empty()) signal_.Wait(lock);
      if (stopping_) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // An entry whose turn has come is read by the scan itself.
    if (next.position <= turn_.load(std::memory_order_relaxed)) continue;
    try {
      Fetch(next);
    } catch (...) {
      // No memory for the path: this entry goes without.
    }
  }
}

Fetched ReadAhead::Fetch(const Upcoming& next) {
  const Fetched fetched = FetchProbeSpan(fs_, Path(next.path));
  switch (fetched) {
    case Fetched::NothingAsked: break;
    case Fetched::Requested:
      cachedRun_.store(0, std::memory_order_relaxed);
      resting_.store(false, std::memory_order_relaxed);
      break;
    case Fetched::FoundCached:
      if (cachedRun_.fetch_add(1, std::memory_order_relaxed) + 1 >= kCachedRunToRest) {
        resting_.store(true, std::memory_order_relaxed);
      }
      break;
  }
  return fetched;
}

}  // namespace scan
