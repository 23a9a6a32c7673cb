/*
 * Passes calls on to an inner file system and lets a test stop chosen ones on the way. A call
 * through Forward is first written down and perhaps held in Begin, then made under forwarding_,
 * then counted out in End. signal_ guards the log, the holds and the counters, while forwarding_
 * admits one call at a time to the inner file system. Opened files are wrapped in File, so that
 * their reads take the same path.
 */
#include "held_file_system.h"

#include <algorithm>
#include <new>
#include <utility>

#include "thread_id.h"

namespace scan::testing {

template <typename Make>
auto HeldFileSystem::Forward(const Path& path, Step step, const Make& call) -> decltype(call()) {
  // A held call waits here before it takes forwarding_, so calls on other paths still get through.
  // End takes signal_ under forwarding_; nothing here takes them the other way round, which would
  // risk a deadlock.
  Begin(path, step);
  Signal::Lock lock(forwarding_);
  auto result = call();
  End();
  return result;
}

// An open file whose reads may be held, and whose calls, its close among
// them, reach the inner file system one at a time.
class HeldFileSystem::File final : public RandomAccessFile {
 public:
  File(HeldFileSystem& fs, Path path, std::unique_ptr<RandomAccessFile> inner)
      : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {}
  ~File() override {
    Signal::Lock lock(fs_.forwarding_);
    // Reset here and not left to the member's own destructor, which would run after the lock is
    // let go.
    inner_.reset();
  }

  std::uint64_t Size() const override { return inner_->Size(); }
  const FileIdentity& Identity() const override {
    Signal::Lock lock(fs_.forwarding_);
    return inner_->Identity();
  }
  Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override {
    return fs_.Forward(path_, Step::Read, [&] { return inner_->ReadAt(offset, buffer, length); });
  }

 private:
  HeldFileSystem& fs_;
  const Path path_;
  std::unique_ptr<RandomAccessFile> inner_;
};

HeldFileSystem::HeldFileSystem(FileSystem& inner, ReadAheadPlan plan)
    : inner_(inner), plan_(plan), maker_(ThisThreadId()) {}

HeldFileSystem::~HeldFileSystem() {
  // A test that fails half-way must not leave a thread held in here.
  ReleaseAll();
  // Comes after ReleaseAll, since a thread still held could not end.
  WaitUntilThreadsLetGoHaveEnded();
}

void HeldFileSystem::Hold(const Path& path, Step step) {
  Signal::Lock lock(signal_);
  // Entries are set to false on release but not erased, so the iterator that a waiting Begin keeps
  // stays valid.
  holds_[{path.native(), step}] = true;
}

void HeldFileSystem::ThrowAtOpen(const Path& path) {
  Signal::Lock lock(signal_);
  throwsAt_.push_back(path);
}

void HeldFileSystem::Release(const Path& path) {
  {
    Signal::Lock lock(signal_);
    for (auto& [key, holding] : holds_) {
      if (key.first == path.native()) holding = false;
    }
  }
  signal_.WakeAll();
}

void HeldFileSystem::ReleaseAll() {
  {
    Signal::Lock lock(signal_);
    for (auto& hold : holds_) hold.second = false;
  }
  signal_.WakeAll();
}

void HeldFileSystem::WaitUntilHeld(int calls) {
  Signal::Lock lock(signal_);
  while (held_ < calls) signal_.Wait(lock);
}

bool HeldFileSystem::WaitUntilHeld(int calls, std::chrono::milliseconds guard) {
  // The deadline is fixed once, so wakes for other reasons do not stretch the guard: woken after
  // 40 of 100 ms, the loop waits for at most 60 more.
  const auto until = std::chrono::steady_clock::now() + guard;
  Signal::Lock lock(signal_);
  while (held_ < calls) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    signal_.WaitFor(lock, left);
  }
  return true;
}

int HeldFileSystem::HeldNow() const {
  Signal::Lock lock(signal_);
  return held_;
}

std::vector<HeldFileSystem::Call> HeldFileSystem::Calls() const {
  Signal::Lock lock(signal_);
  return calls_;
}

int HeldFileSystem::UnderWay() const {
  Signal::Lock lock(signal_);
  return underWay_;
}

void HeldFileSystem::Begin(const Path& path, Step step) {
  Signal::Lock lock(signal_);
  // Written down before any wait, so Calls shows a call that is still held.
  calls_.push_back({path, step, ThisThreadId() == maker_});
  ++underWay_;
  const auto hold = holds_.find({path.native(), step});
  if (hold == holds_.end() || !hold->second) return;
  ++held_;
  signal_.WakeAll();
  while (hold->second) signal_.Wait(lock);
  // Runs once the thread is awake again, so HeldNow may still count a call just after its release.
  --held_;
}

void HeldFileSystem::End() {
  Signal::Lock lock(signal_);
  --underWay_;
}

Result<std::unique_ptr<RandomAccessFile>> HeldFileSystem::OpenForReading(const Path& path, Sharing sharing) {
  {
    Signal::Lock lock(signal_);
    // Thrown before Forward, so such an open is neither written down nor held.
    if (std::find(throwsAt_.begin(), throwsAt_.end(), path) != throwsAt_.end()) throw std::bad_alloc();
  }
  auto file = Forward(path, Step::Open, [&] { return inner_.OpenForReading(path, sharing); });
  if (!file) return file.error();
  return std::unique_ptr<RandomAccessFile>(std::make_unique<File>(*this, path, std::move(*file)));
}

// Look stands for this and the five queries after it, so one hold on a path's Look stops whichever
// of them comes.
Result<Path> HeldFileSystem::Canonical(const Path& path) {
  return Forward(path, Step::Look, [&] { return inner_.Canonical(path); });
}

Result<NamedReading> HeldFileSystem::ReadNamed(const Path& path) {
  return Forward(path, Step::Look, [&] { return inner_.ReadNamed(path); });
}

Result<FileId> HeldFileSystem::IdOf(const Path& canonical) {
  return Forward(canonical, Step::Look, [&] { return inner_.IdOf(canonical); });
}

bool HeldFileSystem::HeldForWriting(const Path& path) {
  return Forward(path, Step::Look, [&] { return inner_.HeldForWriting(path); });
}

Result<EntryKind> HeldFileSystem::KindOf(const Path& path) {
  return Forward(path, Step::Look, [&] { return inner_.KindOf(path); });
}

Result<LookedUp> HeldFileSystem::LookUp(const Path& canonical) {
  return Forward(canonical, Step::Look, [&] { return inner_.LookUp(canonical); });
}

Result<std::vector<FolderEntry>> HeldFileSystem::ListFolder(const Path& path, std::size_t limit,
                                                            const std::optional<FileId>& folder) {
  return Forward(path, Step::List, [&] { return inner_.ListFolder(path, limit, folder); });
}

// Neither written down nor held, as there is no path to name it by; it still waits its turn at the
// inner file system.
std::int64_t HeldFileSystem::Now() {
  Signal::Lock lock(forwarding_);
  return inner_.Now();
}

std::int64_t HeldFileSystem::TimestampResolution() {
  Signal::Lock lock(forwarding_);
  return inner_.TimestampResolution();
}

std::uint64_t HeldFileSystem::BaseReadAgainUpTo() {
  Signal::Lock lock(forwarding_);
  return inner_.BaseReadAgainUpTo();
}

}  // namespace scan::testing
