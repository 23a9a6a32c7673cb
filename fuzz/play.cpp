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

  // When in an entry's turn a notification comes.
  enum class Moment {
    BeforeReads,  // the file's first probe announcement: nothing of it read yet
    InTurn,       // later in the turn
    TurnEnded,
  };

  // Makes the changes due at this notification. Returns false if one of
  // them asks the scan to stop.
  bool Notified(Moment moment) {
    bool goOn = true;
    for (const Change& c : s_.changes) {
      if (c.at != notification_) continue;
      if (c.kind == Change::Kind::Cancel) goOn = false;
      else if (c.kind != Change::Kind::StopBefore) Make(c, moment);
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

  void Make(const Change& c, Moment moment) {
    using K = Change::Kind;
    const bool onBase = c.kind == K::RemoveBase || c.kind == K::ShrinkBase || c.kind == K::GrowBase ||
                        c.kind == K::LockBase || c.kind == K::RestoreBase;
    if (onBase && moment != Moment::TurnEnded) return;
    // Files are cut short between turns, and between a file's open and its
    // first read, where the size taken at the open says more than the file
    // then holds. Once its reads have begun, when its bytes are read is the
    // scan's own affair (it takes the four probes with one read), as it is
    // with another program writing the file.
    if (c.kind == K::TruncateFile && moment == Moment::InTurn) return;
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
    const World::Moment moment = probesThisTurn_++ == 0 ? World::Moment::BeforeReads : World::Moment::InTurn;
    return world_.Notified(moment) && asked;
  }
  void FindingMade(const Finding& f) override {
    Recorder::FindingMade(f);
    events.back() += " @" + std::to_string(f.offset);
    world_.Notified(World::Moment::InTurn);
  }
  void FileFinished(const Path& path) override {
    Recorder::FileFinished(path);
    TurnOver();
  }
  void FileSkipped(const Path& path, IoError why) override {
    Recorder::FileSkipped(path, why);
    TurnOver();
  }
  void ReadFailed(const Path& path, IoError why) override {
    Recorder::ReadFailed(path, why);
    TurnOver();
  }
  // What a progress display would show after each turn.
  void TurnEnded(const ScanAccount& soFar) override {
    events.push_back("account " + std::to_string(soFar.checked) + " checked, " +
                     std::to_string(soFar.UncheckedFiles()) + " unchecked, " +
                     std::to_string(soFar.findings) + " found");
  }

 private:
  void TurnOver() {
    probesThisTurn_ = 0;
    world_.Notified(World::Moment::TurnEnded);
  }

  World& world_;
  int probesThisTurn_ = 0;
};

const char* EndName(ScanEnd end) {
  switch (end) {
    case ScanEnd::Completed: return "completed";
    case ScanEnd::Stopped: return "stopped";
    case ScanEnd::BaseMissing: return "base missing";
    case ScanEnd::BaseUnreadable: return "base unreadable";
    case ScanEnd::BaseFailed: return "base failed";
    case ScanEnd::NoRecords: return "no records";
  }
  return "?";
}

// The whole account, as one line.
std::string AccountLine(const ScanAccount& a) {
  std::ostringstream out;
  out << EndName(a.end) << ", code " << a.error.code << ", " << a.records << " records, " << a.given
      << " given, " << a.checked << " checked, " << a.findings << " found, " << a.baseBytes
      << " base bytes; unchecked:";
  for (const UncheckedItem& item : a.unchecked) {
    out << " [" << item.path.u8string() << " " << item.why.code << " " << static_cast<int>(item.at) << "]";
  }
  return out.str();
}

// The base as a front end measured it when the scan started: its count as
// the scenario has it, which may be other than what the base holds by the
// time the scan reads it.
BaseMeasure MeasureOf(const Scenario& s) {
  if (!s.baseExists) return {0, IoError{kFileNotFound}};
  if (s.baseOpenError) return {0, *s.baseOpenError};
  if (s.recordCount == s.base.size() / kRecordSize) return {s.base.size(), std::nullopt};
  return BaseMeasure::OfRecords(s.recordCount);
}

}  // namespace

bool Transcript::operator==(const Transcript& o) const {
  return events == o.events && AccountLine(account) == AccountLine(o.account) &&
         filesLeftOpen == o.filesLeftOpen;
}

Transcript Play(const Scenario& scenario, ScanFunction scan) {
  World world(scenario);
  ScriptedRecorder recorder(world);
  Transcript t;
  t.account = scan(world.list(), MeasureOf(scenario), kBasePath, recorder, world.fs());
  t.events = std::move(recorder.events);
  t.filesLeftOpen = world.fs().OpenCount();
  return t;
}

std::string Describe(const Transcript& t) {
  std::ostringstream out;
  for (const std::string& e : t.events) out << "  " << e << "\n";
  out << "  => " << AccountLine(t.account) << "; " << t.filesLeftOpen << " files left open\n";
  return out.str();
}

}  // namespace scan::fuzzing
