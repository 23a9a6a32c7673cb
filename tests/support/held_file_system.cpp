#include "held_file_system.h"

#include <utility>

#include "thread_id.h"

namespace scan::testing {

// An open file whose reads may be held, and whose calls, its close among
// them, reach the inner file system one at a time.
class HeldFileSystem::File final : public RandomAccessFile {
 public:
  File(HeldFileSystem& fs, Path path, std::unique_ptr<RandomAccessFile> inner)
      : fs_(fs), path_(std::move(path)), inner_(std::move(inner)) {}
  ~File() override {
    Signal::Lock lock(fs_.forwarding_);
    inner_.reset();
  }

  std::uint64_t Size() const override { return inner_->Size(); }
  const FileIdentity& Identity() const override {
    Signal::Lock lock(fs_.forwarding_);
    return inner_->Identity();
  }
  Result<std::size_t> ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) override {
    fs_.Begin(path_, Step::Read);
    Signal::Lock lock(fs_.forwarding_);
    auto got = inner_->ReadAt(offset, buffer, length);
    fs_.End();
    return got;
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
  WaitUntilThreadsLetGoHaveEnded();
}

void HeldFileSystem::Hold(const Path& path, Step step) {
  Signal::Lock lock(signal_);
  holds_[{path.native(), step}] = true;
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
  const auto until = std::chrono::steady_clock::now() + guard;
  Signal::Lock lock(signal_);
  while (held_ < calls) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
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
  calls_.push_back({path, step, ThisThreadId() == maker_});
  ++underWay_;
  const auto hold = holds_.find({path.native(), step});
  if (hold == holds_.end() || !hold->second) return;
  ++held_;
  signal_.WakeAll();
  while (hold->second) signal_.Wait(lock);
  --held_;
}

void HeldFileSystem::End() {
  Signal::Lock lock(signal_);
  --underWay_;
}

Result<std::unique_ptr<RandomAccessFile>> HeldFileSystem::OpenForReading(const Path& path, Sharing sharing) {
  Begin(path, Step::Open);
  Signal::Lock lock(forwarding_);
  auto file = inner_.OpenForReading(path, sharing);
  End();
  if (!file) return file.error();
  return std::unique_ptr<RandomAccessFile>(std::make_unique<File>(*this, path, std::move(*file)));
}

Result<Path> HeldFileSystem::Canonical(const Path& path) {
  Begin(path, Step::Look);
  Signal::Lock lock(forwarding_);
  auto canonical = inner_.Canonical(path);
  End();
  return canonical;
}

Result<NamedReading> HeldFileSystem::ReadNamed(const Path& path) {
  Begin(path, Step::Look);
  Signal::Lock lock(forwarding_);
  auto read = inner_.ReadNamed(path);
  End();
  return read;
}

Path::string_type HeldFileSystem::PathKey(const Path::string_type& canonical) {
  Signal::Lock lock(forwarding_);
  return inner_.PathKey(canonical);
}

Result<FileId> HeldFileSystem::IdOf(const Path& canonical) {
  Begin(canonical, Step::Look);
  Signal::Lock lock(forwarding_);
  auto id = inner_.IdOf(canonical);
  End();
  return id;
}

bool HeldFileSystem::HeldForWriting(const Path& path) {
  Begin(path, Step::Look);
  Signal::Lock lock(forwarding_);
  const bool held = inner_.HeldForWriting(path);
  End();
  return held;
}

Result<EntryKind> HeldFileSystem::KindOf(const Path& path) {
  Begin(path, Step::Look);
  Signal::Lock lock(forwarding_);
  auto kind = inner_.KindOf(path);
  End();
  return kind;
}

Result<std::vector<FolderEntry>> HeldFileSystem::ListFolder(const Path& path, std::size_t limit) {
  Begin(path, Step::List);
  Signal::Lock lock(forwarding_);
  auto entries = inner_.ListFolder(path, limit);
  End();
  return entries;
}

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
