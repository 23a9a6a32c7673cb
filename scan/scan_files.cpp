#include "scan/scan_files.h"

#include <memory>
#include <utility>

#include "scan/base_snapshot.h"
#include "scan/probe_reader.h"
#include "scan/read_ahead.h"

namespace scan {
namespace {

using Kind = ScanOutcome::Kind;

// One scan: the detection count and the base's records carry from entry to entry.
class Scan {
 public:
  Scan(std::uint64_t baseRecordCount, const Path& basePath, ScanObserver& observer, FileSystem& fs)
      : recordCount_(baseRecordCount), basePath_(basePath), observer_(observer), fs_(fs) {}

  ScanOutcome Run(const FileList& files) {
    const std::size_t count = files.Count();
    // Fetches what the next entries' turns will read while this one's runs;
    // it stops with the scan, however the scan ends.
    ReadAhead readAhead(files, count, fs_);
    for (std::size_t position = 0; position < count; ++position) {
      // A stop between entries ends the work at once: neither the base nor
      // the read-ahead is touched again.
      if (!observer_.EntryStarting(position)) return End(Kind::Cancelled);
      readAhead.TurnOf(position);

      // The base is opened afresh for every entry, so that a base removed
      // during the scan is noticed at the next entry.
      auto base = OpenBase(fs_, basePath_);
      if (!base) return End(Kind::BaseNotFound);

      // The path is fetched once: the list may change while this entry is
      // probed, and all of its notifications must name the same file.
      const std::optional<Path> path = files.At(position);
      if (!path) {
        observer_.FileSkipped(Path(), IoError{kFileNotFound});
        continue;
      }
      if (std::optional<ScanOutcome> end = CheckFile(*path, std::move(*base))) return *end;
    }
    return End(Kind::Completed);
  }

 private:
  ScanOutcome End(Kind kind, IoError error = {}) const { return {kind, detections_, error}; }

  // One entry's turn, with the base open. Returns the scan's outcome if the
  // scan ends here.
  std::optional<ScanOutcome> CheckFile(const Path& path, std::unique_ptr<RandomAccessFile> base) {
    auto file = fs_.OpenForReading(path, Sharing::ReadWriteDelete);
    if (!file) {
      observer_.FileSkipped(path, file.error());
      return std::nullopt;
    }
    std::optional<IoError> readError;
    if ((*file)->Size() > kSizeGate) {
      ProbeReader probes(**file);
      bool probingFailed = false;
      bool baseRead = false;
      for (const std::uint64_t offset : kProbeOffsets) {
        if (!observer_.ProbeAnnounced(path)) return End(Kind::Cancelled);
        // Once one probe comes back short, the later ones, which lie further
        // on, are still read but never compared. A read that fails is not a
        // short file: the file was not checked, and nothing more of it is read.
        Signature probe;
        auto got = probes.Read(offset, probe);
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
          ++detections_;
          observer_.FindingMade({path, record, DetectionName(record), detections_, offset});
        });
        // The whole records that are left have been compared; the first one
        // missing ends the scan, as reading it would have.
        if (snapshot_.shortfall()) return End(Kind::IoFailure, *snapshot_.shortfall());
      }
    }
    // Both files are closed before the file's turn is reported over.
    file->reset();
    base.reset();
    if (readError) {
      observer_.ReadFailed(path, *readError);
    } else {
      observer_.FileFinished(path);
    }
    return std::nullopt;
  }

  const std::uint64_t recordCount_;
  const Path& basePath_;
  ScanObserver& observer_;
  FileSystem& fs_;
  BaseSnapshot snapshot_;
  std::uint64_t detections_ = 0;
};

}  // namespace

ScanOutcome ScanFiles(const FileList& files, std::uint64_t baseRecordCount, const Path& basePath,
                      ScanObserver& observer, FileSystem& fs) {
  return Scan(baseRecordCount, basePath, observer, fs).Run(files);
}

}  // namespace scan
