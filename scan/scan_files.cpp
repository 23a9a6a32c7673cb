#include "scan/scan_files.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "scan/base_snapshot.h"
#include "scan/hand_over.h"
#include "scan/probe_reader.h"
#include "scan/read_ahead.h"

namespace scan {
namespace {

// One scan: its account, and the base's records, carry from entry to entry.
class Scan {
 public:
  Scan(const BaseMeasure& base, const Path& basePath, ScanObserver& observer, FileSystem& fs)
      : measure_(base), recordCount_(base.Records()), basePath_(basePath), observer_(observer), fs_(fs) {
    account_.records = recordCount_;
  }

  ScanAccount Run(const FileList& files, std::vector<UncheckedItem> listUnchecked) {
    const std::size_t count = files.Count();
    account_.given = count;
    for (UncheckedItem& folder : listUnchecked) account_.AddUnchecked(std::move(folder));
    // With no record there is nothing to compare a probe with, and a file
    // whose probes were not compared is not checked: no entry has its turn.
    if (measure_.Unusable()) {
      measure_.EndScan(account_);
      return std::move(account_);
    }
    const ReadAheadPlan plan = fs_.PlanReadAhead();
    if (plan.mode == ReadAheadPlan::Mode::HandOver) return RunHandedOver(files, count, plan);
    // Fetches what the next entries' turns will read while this one's runs;
    // it stops with the scan, however the scan ends.
    ReadAhead readAhead(files, count, fs_);
    for (std::size_t position = 0; position < count; ++position) {
      // A stop between entries ends the work at once: neither the base nor
      // the read-ahead is touched again.
      if (!observer_.EntryStarting(position)) return End(ScanEnd::Stopped);
      readAhead.TurnOf(position);

      // The base is opened afresh for every entry, so that a base removed
      // during the scan is noticed at the next entry.
      auto base = OpenBase(fs_, basePath_);
      if (!base) return End(UnopenedBaseEnd(base.error()), base.error());

      // The path is fetched once: the list may change while this entry is
      // probed, and all of its notifications must name the same file.
      const std::optional<Path> path = files.At(position);
      if (!path) {
        Unchecked(Path(), IoError{kFileNotFound}, UncheckedAt::Open);
        continue;
      }
      if (!CheckFile(*path, std::move(*base))) return std::move(account_);
    }
    return End(ScanEnd::Completed);
  }

 private:
  // The scan with its file calls made on other threads: each turn takes its
  // file's probes, fetched ahead, and then the base, opened at the turn, so
  // that it knows whether the base's records are to be brought up to date.
  // What a turn reports is what it would report had it made the calls
  // itself, in the same order.
  ScanAccount RunHandedOver(const FileList& files, std::size_t count, const ReadAheadPlan& plan) {
    HandOver handOver(files, count, fs_, plan, basePath_, recordCount_, snapshot_);
    const Await awaitTheBase = [this](Awaited& answer) { return observer_.Await(answer, nullptr); };
    for (std::size_t position = 0; position < count; ++position) {
      if (!observer_.EntryStarting(position)) return End(ScanEnd::Stopped);
      const std::optional<Path> path = files.At(position);
      HandOver::TakenFile file;
      if (path) {
        file = handOver.TakeFile(position, *path,
                                 [&](Awaited& answer) { return observer_.Await(answer, &*path); });
        // Stopped while the file did not answer: it had its turn, and was
        // not checked.
        if (file.gaveUp) {
          Unchecked(*path, IoError{kNoAnswer}, file.opened ? UncheckedAt::Read : UncheckedAt::Open);
          return End(ScanEnd::Stopped);
        }
      }
      const HandOver::TakenBase base = handOver.TakeBase(path && file.probes.ComparesAProbe(), awaitTheBase);
      if (base.gaveUp) return End(ScanEnd::Stopped);
      if (base.unopened) return End(UnopenedBaseEnd(*base.unopened), *base.unopened);
      if (!path) {
        Unchecked(Path(), IoError{kFileNotFound}, UncheckedAt::Open);
        continue;
      }
      if (file.probes.unopened) {
        Unchecked(*path, *file.probes.unopened, UncheckedAt::Open);
        continue;
      }
      std::optional<IoError> readError;
      const FetchedProbes& probes = file.probes;
      if (!Compare(
              *path, probes.size, [&](std::size_t i, Signature& probe) { return probes.Probe(i, probe); },
              [] {}, readError)) {
        return std::move(account_);
      }
      TurnOver(*path, readError);
    }
    return End(ScanEnd::Completed);
  }

  // The scan ends here: the account is told how, and handed over.
  ScanAccount End(ScanEnd end, IoError error = {}) {
    EndsHere(end, error);
    return std::move(account_);
  }
  void EndsHere(ScanEnd end, IoError error = {}) {
    account_.end = end;
    account_.error = error;
  }

  // The turn of one entry that could not be checked is over.
  void Unchecked(const Path& path, IoError why, UncheckedAt at) {
    if (at == UncheckedAt::Open) {
      observer_.FileSkipped(path, why);
    } else {
      observer_.ReadFailed(path, why);
    }
    account_.AddUnchecked({path, why, at});
    observer_.TurnEnded(account_);
  }

  // The turn of a file that was opened and probed is over: checked, unless
  // a probe could not be read.
  void TurnOver(const Path& path, const std::optional<IoError>& readError) {
    if (readError) {
      Unchecked(path, *readError, UncheckedAt::Read);
      return;
    }
    ++account_.checked;
    observer_.FileFinished(path);
    observer_.TurnEnded(account_);
  }

  // One entry's turn, with the base open. False if the scan ends here, its
  // account then told how.
  bool CheckFile(const Path& path, std::unique_ptr<RandomAccessFile> base) {
    auto file = fs_.OpenForReading(path, Sharing::ReadWriteDelete);
    if (!file) {
      Unchecked(path, file.error(), UncheckedAt::Open);
      return true;
    }
    std::optional<IoError> readError;
    ProbeReader probes(**file);
    bool baseRead = false;
    const auto read = [&](std::size_t i, Signature& probe) { return probes.Read(kProbeOffsets[i], probe); };
    // The base is read only when a probe needs it, and then only if it
    // changed since an earlier entry read it.
    const auto records = [&] {
      if (baseRead) return;
      snapshot_->Refresh(*base, basePath_, recordCount_, fs_);
      baseRead = true;
    };
    if (!Compare(path, (*file)->Size(), read, records, readError)) return false;
    // Both files are closed before the file's turn is reported over.
    file->reset();
    base.reset();
    TurnOver(path, readError);
    return true;
  }

  // The probes of a file of `size` bytes: each announced, read by
  // `read(i, probe)` and compared, the base's records brought up to date by
  // `records()` before the first comparison. A probe that could not be
  // read is put in `readError`, and no later one is read. False if the scan
  // ends here, its account then told how.
  template <typename Read, typename Records>
  bool Compare(const Path& path, std::uint64_t size, const Read& read, const Records& records,
               std::optional<IoError>& readError) {
    if (size <= kSizeGate) return true;
    bool probingFailed = false;
    for (std::size_t i = 0; i < kProbeCount; ++i) {
      const std::uint64_t offset = kProbeOffsets[i];
      if (!observer_.ProbeAnnounced(path)) {
        EndsHere(ScanEnd::Stopped);
        return false;
      }
      // Once one probe comes back short, the later ones, which lie further
      // on, are still read but never compared. A read that fails is not a
      // short file: the file was not checked, and nothing more of it is
      // read. Nor is a file that ends before the size it had when it was
      // opened: it was cut short during its turn, and the probes it no
      // longer holds were never compared.
      Signature probe;
      auto got = read(i, probe);
      if (got && *got < BytesHeld(size, offset)) got = IoError{kFileChanged};
      if (!got) {
        readError = got.error();
        return true;
      }
      if (*got < probe.size()) probingFailed = true;
      if (probingFailed) continue;

      records();
      snapshot_->records().ForEachMatch(probe, [&](std::uint64_t record) {
        ++account_.findings;
        observer_.FindingMade({path, record, DetectionName(record), account_.findings, offset});
      });
      // The whole records that are left have been compared; the first one
      // missing ends the scan, as reading it would have.
      if (snapshot_->shortfall()) {
        EndsHere(ScanEnd::BaseFailed, *snapshot_->shortfall());
        return false;
      }
    }
    return true;
  }

  // How many bytes of the probe at `offset` a file of `size` bytes holds.
  static std::uint64_t BytesHeld(std::uint64_t size, std::uint64_t offset) {
    return offset >= size ? 0 : std::min<std::uint64_t>(kRecordSize, size - offset);
  }

  const BaseMeasure measure_;
  const std::uint64_t recordCount_;
  const Path& basePath_;
  ScanObserver& observer_;
  FileSystem& fs_;
  // Shared with a hand-over's threads, which bring it up to date at each
  // turn, and may outlive the scan.
  const std::shared_ptr<BaseSnapshot> snapshot_ = std::make_shared<BaseSnapshot>();
  ScanAccount account_;
};

}  // namespace

ScanAccount ScanFiles(const FileList& files, const BaseMeasure& base, const Path& basePath,
                      ScanObserver& observer, FileSystem& fs,
                      std::vector<UncheckedItem> listUnchecked) {
  return Scan(base, basePath, observer, fs).Run(files, std::move(listUnchecked));
}

}  // namespace scan
