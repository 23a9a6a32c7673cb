#include "scan/scan_files.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "scan/base_snapshot.h"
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

  // One entry's turn, with the base open. False if the scan ends here, its
  // account then told how.
  bool CheckFile(const Path& path, std::unique_ptr<RandomAccessFile> base) {
    auto file = fs_.OpenForReading(path, Sharing::ReadWriteDelete);
    if (!file) {
      Unchecked(path, file.error(), UncheckedAt::Open);
      return true;
    }
    std::optional<IoError> readError;
    const std::uint64_t size = (*file)->Size();
    if (size > kSizeGate) {
      ProbeReader probes(**file);
      bool probingFailed = false;
      bool baseRead = false;
      for (const std::uint64_t offset : kProbeOffsets) {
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
        auto got = probes.Read(offset, probe);
        if (got && *got < BytesHeld(size, offset)) got = IoError{kFileChanged};
        if (!got) {
          readError = got.error();
          break;
        }
        if (*got < probe.size()) probingFailed = true;
        if (probingFailed) continue;

        // The base is read only when a probe needs it, and then only if it
        // changed since an earlier entry read it.
        if (!baseRead) {
          snapshot_.Refresh(*base, basePath_, recordCount_, fs_);
          baseRead = true;
        }
        snapshot_.records().ForEachMatch(probe, [&](std::uint64_t record) {
          ++account_.findings;
          observer_.FindingMade({path, record, DetectionName(record), account_.findings, offset});
        });
        // The whole records that are left have been compared; the first one
        // missing ends the scan, as reading it would have.
        if (snapshot_.shortfall()) {
          EndsHere(ScanEnd::BaseFailed, *snapshot_.shortfall());
          return false;
        }
      }
    }
    // Both files are closed before the file's turn is reported over.
    file->reset();
    base.reset();
    if (readError) {
      Unchecked(path, *readError, UncheckedAt::Read);
      return true;
    }
    ++account_.checked;
    observer_.FileFinished(path);
    observer_.TurnEnded(account_);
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
  BaseSnapshot snapshot_;
  ScanAccount account_;
};

}  // namespace

ScanAccount ScanFiles(const FileList& files, const BaseMeasure& base, const Path& basePath,
                      ScanObserver& observer, FileSystem& fs,
                      std::vector<UncheckedItem> listUnchecked) {
  return Scan(base, basePath, observer, fs).Run(files, std::move(listUnchecked));
}

}  // namespace scan
