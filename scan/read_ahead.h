#pragma once
// Reading ahead of a scan. A cold scan waits for the device at every read,
// one request at a time; while one entry has its turn, the read-ahead opens
// the next few entries and asks for the part of each that its turn will read,
// so that the turn finds it in the cache. It only ever reads: it opens the
// way the scan does (read access, every kind of sharing granted), holds a
// file only while it asks for its bytes, and changes nothing the scan sees.
// The scan itself is the same with it or without it: same order, same
// fetches of the list, same opens, same results.
//
// How it fetches is the file system's choice (FileSystem::PlanReadAhead and
// RandomAccessFile::Prefetch): each file layer says why it chose its way.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "scan/file_system.h"
#include "scan/threads.h"

namespace scan {

class FileList;

struct ByteSpan {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The part of a file of `size` bytes that the probes of its turn read: from
// the start of the page that holds the first probe to the end of the last
// probe that begins inside the file, cut at the end of the file. The four
// probes lie on three pages that follow one another, so the span holds no
// page a probe does not need.
// Empty for a file at or below the size gate, and for one that ends before
// its first probe, whose reads find the end of the file without a device.
ByteSpan ProbeSpan(std::uint64_t size);

enum class Fetched {
  NothingAsked,  // the file could not be opened (the scan meets that itself at
                 // its turn), or its turn reads nothing
  Requested,     // its probe span was asked for (or read: the system cannot tell)
  FoundCached,   // its probe span was in the cache already
};

// Opens the file at `path` as the scan opens a checked file and asks for its
// probe span; the file is closed again before it returns. Never throws: an
// entry that cannot be fetched only goes without.
Fetched FetchProbeSpan(FileSystem& fs, const Path& path) noexcept;

// The read-ahead of one scan, running from construction to destruction.
// Construct it before the first turn and let it go with the scan, however
// the scan ends: the destructor returns only when no read-ahead thread runs
// any more and no file of its own is open. Every member is called on the
// scanning thread.
class ReadAhead {
 public:
  // Reads ahead over the first `count` entries of `files` as `fs` plans it.
  // Does nothing if the plan is off or the list is shorter than the plan's
  // minimum; if its threads cannot be started, the scan goes without.
  ReadAhead(const FileList& files, std::size_t count, FileSystem& fs);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The turn of the entry at `position` begins: the entries that come within
  // reach are handed over. Never throws; if the list fails to give a path,
  // the read-ahead ends and the scan goes on without it.
  void TurnOf(std::size_t position) noexcept;

 private:
  struct Upcoming {
    std::size_t position = 0;
    Path::string_type path;
  };

  void HandOver(std::size_t position);
  bool Sample(std::size_t position);
  void Start();
  void Stop() noexcept;
  void Work() noexcept;
  Fetched Fetch(const Upcoming& next);

  const FileList& files_;
  const std::size_t count_;
  FileSystem& fs_;
  const ReadAheadPlan plan_;
  bool active_ = false;
  // Entries before this position have been handed over, or their turn has
  // come.
  std::size_t handedTo_ = 0;
  // While resting, the turn at which the next entry is sampled.
  std::size_t nextSample_ = 0;
  std::vector<Upcoming> batch_;

  // Shared with the threads.
  std::atomic<std::size_t> turn_{0};
  // How many fetches in a row found their bytes cached, and whether so many
  // did that the threads rest while the scanning thread samples an entry
  // now and then, to notice when that ends.
  std::atomic<unsigned> cachedRun_{0};
  std::atomic<bool> resting_{true};
  Signal signal_;
  std::deque<Upcoming> queue_;  // under signal_'s lock
  bool stopping_ = false;       // under signal_'s lock
  // Last, so that it is gone before what its threads use.
  Threads threads_;
};

}  // namespace scan
