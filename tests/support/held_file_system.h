#pragma once
// A file system for tests of what waits for the file layer: forwards every
// call to another file system, one call at a time (so that the in-memory
// file system serves several threads), and holds the calls a test names (the
// open or the reads of a path, a folder's listing) once they have begun,
// until the test lets them go: a share that stopped answering, at the file
// layer's seam. It writes down every call and whether it came from the
// thread that made it (the scan's, or the window's), and plans what the
// test says (a hand-over, by default).

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/file_system.h"
#include "scan/threads.h"

namespace scan::testing {

class HeldFileSystem final : public FileSystem {
 public:
  enum class Step { Open, Read, List, Look };
  struct Call {
    Path path;
    Step step;
    bool onMakersThread;
  };

  HeldFileSystem(FileSystem& inner, ReadAheadPlan plan);
  ~HeldFileSystem() override;

  // From now on every `step` of `path` waits, once it has begun, until
  // Release(path) or ReleaseAll.
  void Hold(const Path& path, Step step);
  // From now on every open of `path` throws, as a file layer out of memory
  // would (std::bad_alloc).
  void ThrowAtOpen(const Path& path);
  // Lets the held calls of `path` go on, and holds none of it any more.
  void Release(const Path& path);
  void ReleaseAll();
  // Returns once `calls` calls are held at the same time; with a guard,
  // false if that did not happen within it (only a broken program's hang
  // comes near one).
  void WaitUntilHeld(int calls);
  bool WaitUntilHeld(int calls, std::chrono::milliseconds guard);
  int HeldNow() const;

  std::vector<Call> Calls() const;
  // Calls forwarded, and begun or held, that have not returned.
  int UnderWay() const;

  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path, Sharing sharing) override;
  Result<Path> Canonical(const Path& path) override;
  Result<NamedReading> ReadNamed(const Path& path) override;
  Result<FileId> IdOf(const Path& canonical) override;
  bool HeldForWriting(const Path& path) override;
  Result<EntryKind> KindOf(const Path& path) override;
  Result<LookedUp> LookUp(const Path& canonical) override;
  Result<std::vector<FolderEntry>> ListFolder(const Path& path, std::size_t limit,
                                              const std::optional<FileId>& folder) override;
  std::int64_t Now() override;
  std::int64_t TimestampResolution() override;
  std::uint64_t BaseReadAgainUpTo() override;
  ReadAheadPlan PlanReadAhead() override { return plan_; }

 private:
  class File;
  friend class File;

  // Writes the call down and, if it is held, waits until it is let go;
  // then makes it, alone in the inner file system.
  template <typename Make>
  auto Forward(const Path& path, Step step, const Make& call) -> decltype(call());
  void Begin(const Path& path, Step step);
  void End();

  FileSystem& inner_;
  const ReadAheadPlan plan_;
  const std::uint64_t maker_;
  // One call in the inner file system at a time.
  mutable Signal forwarding_;
  mutable Signal signal_;
  std::map<std::pair<Path::string_type, Step>, bool> holds_;  // under signal_
  std::vector<Path> throwsAt_;                                 // under signal_
  int held_ = 0;
  int underWay_ = 0;
  std::vector<Call> calls_;
};

// A hand-over for tests: `threads` threads (none: on the scanning thread),
// `ahead` entries ahead, whatever the length of the list.
inline ReadAheadPlan HandingOver(unsigned threads, std::size_t ahead) {
  return {ReadAheadPlan::Mode::HandOver, threads, ahead, 0};
}

}  // namespace scan::testing
