#pragma once
// ScanFiles: checks a list of files against the signature base. Each file
// larger than 90 bytes is sampled at four fixed offsets (135, 2000, 7000 and
// 10000), and each 20-byte probe is compared with every record of the base.
// Knows nothing of any window: it reports through a ScanObserver and returns
// the scan's account (scan/scan_account.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scan/awaited.h"
#include "scan/file_system.h"
#include "scan/scan_account.h"
#include "scan/signature_base.h"

namespace scan {

inline constexpr std::uint64_t kProbeOffsets[] = {135, 2000, 7000, 10000};
inline constexpr std::uint64_t kSizeGate = 90;  // files of this size or less are not probed

// The files to check. The list may change while a scan runs (the window lets
// its events run at every probe announcement), so the scan takes the count
// once and fetches each entry by its position when its turn comes.
class FileList {
 public:
  virtual ~FileList() = default;
  virtual std::size_t Count() const = 0;
  // The entry at `position`, or nothing if the list no longer has it.
  virtual std::optional<Path> At(std::size_t position) const = 0;

  // For reading ahead of the scan: copies the entry at `position`, as the
  // list holds it now, into `path`. False if the list no longer has it, or
  // does not offer its entries before their turn (the default: the scan then
  // reads nothing ahead). Called on the scanning thread only, between turns;
  // it must be cheap and change nothing. It is no substitute for At(): the
  // scan still fetches every entry at its own turn.
  virtual bool PathAhead(std::size_t /*position*/, Path::string_type& /*path*/) const { return false; }
};

// A FileList over a fixed vector. The entries are kept as plain strings and
// each Path is made only when its turn comes: a Path also holds its parsed
// components, which for tens of thousands of entries would take more memory
// than all the rest of the scan.
class FixedFileList final : public FileList {
 public:
  explicit FixedFileList(const std::vector<Path>& paths) {
    paths_.reserve(paths.size());
    for (const Path& path : paths) paths_.push_back(path.native());
  }
  static FixedFileList Of(std::vector<Path::string_type> paths) {
    FixedFileList list({});
    list.paths_ = std::move(paths);
    return list;
  }
  std::size_t Count() const override { return paths_.size(); }
  std::optional<Path> At(std::size_t position) const override {
    if (position >= paths_.size()) return std::nullopt;
    return Path(paths_[position]);
  }
  bool PathAhead(std::size_t position, Path::string_type& path) const override {
    if (position >= paths_.size()) return false;
    path = paths_[position];
    return true;
  }

 private:
  std::vector<Path::string_type> paths_;
};

struct Finding {
  const Path& path;             // exactly as listed
  std::uint64_t recordNumber;   // 1-based position of the matching record
  std::string_view detectionName;
  std::uint64_t ordinal;        // 1 for the first finding of the scan
  std::uint64_t offset;         // where in the file the matching probe lies
};

// What a scan reports while it runs. Every notification is sent on the
// scanning thread, in the order the scan makes its discoveries. Each entry's
// turn ends with exactly one of FileFinished (checked), FileSkipped (not
// opened) or ReadFailed (opened, but not all of it could be read), and then
// TurnEnded; only FileFinished means that every probe the file holds was
// compared.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;

  // The entry at `position` is about to have its turn: nothing of it has
  // been opened yet, not even the base. Returning false ends the scan at
  // once (it ends Stopped), so a stop takes effect between any two entries,
  // whatever kind of file they are.
  virtual bool EntryStarting(std::size_t /*position*/) { return true; }

  // Before each of the four probe steps of a file that passed the size gate.
  // Returning false ends the scan at once (it ends Stopped).
  virtual bool ProbeAnnounced(const Path& path) = 0;

  // For each probe that equals a record; several per file are possible.
  virtual void FindingMade(const Finding& finding) = 0;

  // After each file that was opened and read wherever its size allowed: all
  // its probes that lie within it were compared, or it is too small for
  // any.
  virtual void FileFinished(const Path& path) = 0;

  // A file that could not be checked at all: it cannot be opened, is not a
  // regular file, or its entry has left the list (kFileNotFound).
  virtual void FileSkipped(const Path& /*path*/, IoError /*why*/) {}

  // A file that was opened, but reading a probe failed with the system's
  // error `why` (a device error, a share that went away), or a probe that
  // the file's size said it held came back short (kFileChanged: the file
  // was cut short during its turn): that probe and the later ones were not
  // compared. Findings of its earlier probes stand. Sent instead of
  // FileFinished, after both files are closed.
  virtual void ReadFailed(const Path& /*path*/, IoError /*why*/) {}

  // An entry's turn is over, and `soFar` is the scan's account with it:
  // what a progress display shows.
  virtual void TurnEnded(const ScanAccount& /*soFar*/) {}

  // The scan waits for its calls into the file system, which a file system
  // that plans a hand-over has made on other threads (scan/hand_over.h):
  // for `file`, the file of the entry whose turn it is, or, with none, for
  // the base's open at that turn. Asked only once a wait has lasted a
  // moment (WaitPoint::kMoment). Returns true once `answer` has come, or
  // false to end the scan at once without it (Stopped): a file that had not
  // answered is then unchecked (kNoAnswer, after FileSkipped or ReadFailed
  // as it was opening or reading), and at a base that had not, the entry
  // is not reached. By default it waits as long as it takes.
  virtual bool Await(Awaited& answer, const Path* /*file*/) { return AwaitToTheEnd(answer); }
};

// Checks every entry of `files`, in list order, against the records of the
// base at `basePath` as `base` measured it at the scan's start
// (MeasureBase), and returns the scan's account. `listUnchecked` are the
// folders the walk that made the list could not read: every scan of the
// list reports them unchecked.
//
// A base the measure found unusable (missing, unreadable, without a record)
// ends the scan before any entry has its turn, with that ending. Otherwise
// the base is opened afresh for every entry, so one removed during a scan
// is noticed at the next entry (BaseMissing; BaseUnreadable if it is there
// but cannot be opened), and every result of an entry's turn reflects the
// base as it is then. Records past the end of a base that has shrunk below
// the measured count end the scan (BaseFailed, with kReadBeyondEndOfFile),
// after the whole records that are still there have been compared.
// Findings come ordered by entry, then probe offset, then record number.
//
// On a file system that plans a hand-over (FileSystem::PlanReadAhead), the
// calling thread makes no call into it: files are opened and read ahead on
// other threads, the base opened there at each turn (scan/hand_over.h),
// and the scan waits for them through the observer's Await. It reports
// the same, in the same order; a file rewritten between its read and its
// turn is reported as it was read.
ScanAccount ScanFiles(const FileList& files, const BaseMeasure& base, const Path& basePath,
                      ScanObserver& observer, FileSystem& fs = OsFileSystem(),
                      std::vector<UncheckedItem> listUnchecked = {});

}  // namespace scan
