#pragma once
// The scan's calls into the file system made on other threads, so that the
// thread that scans (a window's) makes none and never waits in one: every
// entry's file is opened and its probes read ahead of its turn, in list
// order, on worker threads, and the base is opened afresh at each turn on a
// thread of its own. The scanning thread takes what they fetched, turn by
// turn, compares and reports; where something has not come yet, it waits
// through its Await, which may give up on it (the user stopped the scan).
//
// Threads: the hand-over starts two fetching threads, and doubles them,
// up to the plan's most, whenever a turn finds its file not yet fetched
// while every one of them is busy: a warm cache keeps two ahead of the
// scan, a cold one waits for the device and gets many requests to it at
// once. Each fetch holds its file only while it reads it.
//
// A thread waiting in a call that does not return is let go when the
// hand-over ends (Threads::LetGo); everything it uses is shared with it,
// and it closes its file and ends once the call returns. The file system
// must outlive it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "scan/awaited.h"
#include "scan/base_snapshot.h"
#include "scan/file_system.h"
#include "scan/probe_reader.h"
#include "scan/threads.h"

namespace scan {

class FileList;

class HandOver {
 public:
  // Hands over the first `count` entries of `files` to be fetched from
  // `fs` as `plan` says (Mode::HandOver), and opens the base at `basePath`
  // for each turn, bringing `snapshot`, measured at `recordCount` records,
  // up to date where a turn compares probes. Starts no thread yet.
  HandOver(const FileList& files, std::size_t count, FileSystem& fs, const ReadAheadPlan& plan,
           const Path& basePath, std::uint64_t recordCount, std::shared_ptr<BaseSnapshot> snapshot);
  // Stops the fetching: threads that are waiting in no call are joined,
  // and if any is, all are let go.
  ~HandOver();
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

  struct TakenFile {
    bool gaveUp = false;  // the Await gave up before the fetch came
    bool opened = false;  // then: the file had been opened, and a read was awaited
    FetchedProbes probes;
  };
  // The turn of the entry at `position`, whose path is `path` now: its
  // fetch, made ahead if the list offered the entry as it is now
  // (FileList::PathAhead), or else made now. Also hands over the entries
  // that come within reach. Throws what the file layer threw in the fetch.
  TakenFile TakeFile(std::size_t position, const Path& path, const Await& await);

  struct TakenBase {
    bool gaveUp = false;
    std::optional<IoError> unopened;  // why the base could not be opened
  };
  // The base at this turn: opened afresh and closed again, and, when
  // `refresh`, its records brought up to date in the snapshot, which the
  // scanning thread may read once this has returned. Throws what the file
  // layer threw.
  TakenBase TakeBase(bool refresh, const Await& await);

 private:
  struct State;

  // Offers the entries from `position` on that come within reach to be
  // fetched.
  void HandOverUpTo(std::size_t position);
  void StartThreads(unsigned files);

  const FileList& files_;
  const std::size_t count_;
  const ReadAheadPlan plan_;
  // With no threads (the plan's or the system's), everything is fetched on
  // the scanning thread.
  bool inline_;
  std::size_t handedTo_ = 0;  // entries before this one have been offered
  bool offered_ = true;       // the list offers its entries ahead
  std::shared_ptr<State> state_;
  // Last, so that they are joined or let go before the rest goes.
  Threads fetching_;
  Threads opening_;  // the base's
};

}  // namespace scan
