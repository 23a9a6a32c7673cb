#include "play.h"

#include <algorithm>
#include <sstream>

#include "scan_fixtures.h"

namespace scan::fuzzing {
namespace {

using scan::testing::EditableList;
using scan::testing::MemoryFileSystem;

// The world of one play: the file system, the list, and the changes the
// script makes to them at the scan's notifications.
class World {
 public:
  explicit World(const Scenario& s) : s_(s), list_(s.list) {
    if (s.baseExists) WriteBase(s.base);
    for (const FileSpec& f : s.files) {
      fs_.Write(f.path, f.bytes);
      if (f.openError) fs_.FailOpen(f.path, *f.openError);
      if (f.readError) fs_.FailReads(f.path, *f.readError, f.readErrorFrom);
      fileThere_.push_back(true);
    }
    fs_.SetNow(fs_.Now() + s.clockStep);
  }

  MemoryFileSystem& fs() { return fs_; }
  const FileList& list() const { return list_; }

  // Whether the script lets entry `position` have its turn.
  bool MayStart(std::size_t position) const {
    return std::none_of(s_.changes.begin(), s_.changes.end(), [&](const Change& c) {
      return c.kind == Change::Kind::StopBefore && c.amount == position;
    });
  }

  // Makes the changes due at this notification. Returns false if one of
  // them asks the scan to stop.
  bool Notified(bool turnEnded) {
    bool goOn = true;
    for (const Change& c : s_.changes) {
      if (c.at != notification_) continue;
      if (c.kind == Change::Kind::Cancel) goOn = false;
      else if (c.kind != Change::Kind::StopBefore) Make(c, turnEnded);
    }
    ++notification_;
    return goOn;
  }

 private:
  void WriteBase(const Bytes& bytes) {
    fs_.Write(kBasePath, bytes);
    if (s_.baseOpenError) fs_.FailOpen(kBasePath, *s_.baseOpenError);
    if (s_.baseReadError) fs_.FailReads(kBasePath, *s_.baseReadError);
    base_ = bytes;
    baseThere_ = true;
  }

  void Make(const Change& c, bool turnEnded) {
    using K = Change::Kind;
    const bool onBase = c.kind == K::RemoveBase || c.kind == K::ShrinkBase || c.kind == K::GrowBase ||
                        c.kind == K::LockBase || c.kind == K::RestoreBase;
    if (onBase && !turnEnded) return;
    const FileSpec& file = s_.files[c.target];
    switch (c.kind) {
      case K::Cancel:
      case K::StopBefore: break;
      case K::RemoveBase:
        fs_.Remove(kBasePath);
        baseThere_ = false;
        break;
      case K::ShrinkBase:
        if (baseThere_ && c.amount < base_.size()) WriteBase(Bytes(base_.begin(), base_.begin() + c.amount));
        break;
      case K::GrowBase:
        if (baseThere_) {
          Bytes grown = base_;
          const Signature& r = s_.pool[c.amount % s_.pool.size()];
          grown.insert(grown.end(), r.begin(), r.end());
          WriteBase(grown);
        }
        break;
      case K::LockBase:
        if (baseThere_) fs_.FailOpen(kBasePath, IoError{kSharingViolation});
        break;
      case K::RestoreBase:
        fs_.Remove(kBasePath);
        WriteBase(s_.base);
        break;
      case K::TruncateFile:
        // Open handles see the new length, as they would on disk.
        if (fileThere_[c.target] && c.amount < file.bytes.size()) {
          fs_.Write(file.path, Bytes(file.bytes.begin(), file.bytes.begin() + c.amount));
        }
        break;
      case K::RemoveFile:
        fs_.Remove(file.path);
        fileThere_[c.target] = false;
        break;
      case K::DropListTail:
        list_.paths.resize(list_.paths.size() - std::min<std::size_t>(c.amount, list_.paths.size()));
        break;
      case K::AdvanceClock: fs_.SetNow(fs_.Now() + static_cast<std::int64_t>(c.amount)); break;
    }
  }

  const Scenario& s_;
  MemoryFileSystem fs_;
  EditableList list_;
  Bytes base_;
  bool baseThere_ = false;
  std::vector<bool> fileThere_;
  std::size_t notification_ = 0;
};

class ScriptedRecorder final : public scan::testing::Recorder {
 public:
  explicit ScriptedRecorder(World& world) : world_(world) {}

  bool EntryStarting(std::size_t position) override {
    events.push_back("turn " + std::to_string(position));
    return world_.MayStart(position);
  }
  bool ProbeAnnounced(const Path& path) override {
    const bool asked = Recorder::ProbeAnnounced(path);
    return world_.Notified(false) && asked;
  }
  void FindingMade(const Finding& f) override {
    Recorder::FindingMade(f);
    events.back() += " @" + std::to_string(f.offset);
    world_.Notified(false);
  }
  void FileFinished(const Path& path) override {
    Recorder::FileFinished(path);
    world_.Notified(true);
  }
  void FileSkipped(const Path& path, IoError why) override {
    Recorder::FileSkipped(path, why);
    world_.Notified(true);
  }
  void ReadFailed(const Path& path, IoError why) override {
    Recorder::ReadFailed(path, why);
    world_.Notified(true);
  }

 private:
  World& world_;
};

const char* KindName(ScanOutcome::Kind k) {
  switch (k) {
    case ScanOutcome::Kind::Completed: return "completed";
    case ScanOutcome::Kind::BaseNotFound: return "base not found";
    case ScanOutcome::Kind::IoFailure: return "I/O failure";
    case ScanOutcome::Kind::Cancelled: return "cancelled";
  }
  return "?";
}

}  // namespace

bool Transcript::operator==(const Transcript& o) const {
  return events == o.events && outcome.kind == o.outcome.kind &&
         outcome.detectionCount == o.outcome.detectionCount && outcome.error.code == o.outcome.error.code &&
         filesLeftOpen == o.filesLeftOpen;
}

Transcript Play(const Scenario& scenario, ScanFunction scan) {
  World world(scenario);
  ScriptedRecorder recorder(world);
  Transcript t;
  t.outcome = scan(world.list(), scenario.recordCount, kBasePath, recorder, world.fs());
  t.events = std::move(recorder.events);
  t.filesLeftOpen = world.fs().OpenCount();
  return t;
}

std::string Describe(const Transcript& t) {
  std::ostringstream out;
  for (const std::string& e : t.events) out << "  " << e << "\n";
  out << "  => " << KindName(t.outcome.kind) << ", " << t.outcome.detectionCount << " found, code "
      << t.outcome.error.code << ", " << t.filesLeftOpen << " files left open\n";
  return out.str();
}

}  // namespace scan::fuzzing
