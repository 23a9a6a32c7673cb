#pragma once
// Everything scancli prints about a scan, in one place: findings on standard
// output, as "PATH: NAME FOUND at OFFSET" lines or as JSON Lines; files that
// could not be checked, the system's messages and, for people, the summary
// on standard error, every line of it starting "scancli: "; in JSON the
// summary is the last object on standard output, and each file that could
// not be checked also gets its own object there. On a console or a
// pipe every line is flushed at once, so a reader sees each finding as it is
// made; into a file on disk, where nobody reads along, findings go out in
// blocks, as the C runtime writes to files, because a write per line costs
// more than checking a file. Standard output is flushed before anything goes
// to standard error, so the two keep their order when they share a file.
// Paths are shown as the user named them (NamedForms), and in text lines
// escaped (Printable), so one finding is always one line.
//
// Once standard output has failed, nothing more is written to it; the caller
// asks outputFailed() and says why.

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/named_forms.h"
#include "scan/io_error.h"
#include "scan/scan_files.h"
#include "scan/unchecked_reason.h"

namespace scancli {

enum class OutputFormat { Human, JsonLines };

// When standard output is flushed: after every line, or when its buffer is
// full and before standard error is written.
enum class Flushing { EachLine, InBlocks };

enum class SummaryOutcome { Completed, Stopped, Error };

struct ScanSummary {
  std::uint64_t records = 0;    // BaseRecordCount as measured at start
  std::uint64_t listed = 0;     // entries in the list
  std::uint64_t reached = 0;    // entries whose turn ended: checked, or found uncheckable
  std::uint64_t findings = 0;
  std::uint64_t unchecked = 0;  // entries that could not be opened or read, and unreadable folders
  std::uint64_t foldersLeft = 0;  // folders whose files were never listed: the run stopped first
  SummaryOutcome outcome = SummaryOutcome::Completed;
  std::string message;          // UTF-8, without "scancli: "; empty when the scan completed

  // Entries the scan did not finish because it stopped early.
  std::uint64_t unreached() const { return listed - reached; }
};

class Report {
 public:
  // `quiet`: findings only; the summary and the JSON lines for unchecked
  // files are left out (standard error still names unchecked files).
  Report(OutputFormat format, bool quiet, Flushing flushing, std::ostream& out,
         std::ostream& err)
      : format_(format), quiet_(quiet), flushing_(flushing), out_(out), err_(err) {}

  // From now on paths are shown as `names` says; until then in their
  // familiar form.
  void ShowPathsAs(NamedForms names) { names_ = std::move(names); }
  scan::Path Shown(const scan::Path& path) const { return names_.Shown(path); }

  void Finding(const scan::Finding& finding);
  // A file that could not be opened (scan::UncheckedAt::Open) or whose
  // probe could not be read (Read); in JSON an "unchecked" object, with
  // "read": true for the latter.
  void Unchecked(const scan::Path& path, scan::IoError why,
                 scan::UncheckedAt at = scan::UncheckedAt::Open);
  // A named folder, or one in its tree, that could not be listed; in JSON an
  // "unchecked" object with "folder": true.
  void UnreadableFolder(const scan::Path& folder, scan::IoError why);
  // One line on standard error: "scancli: " and the UTF-8 text.
  void Message(const std::string& utf8);
  void Summary(const ScanSummary& summary);
  // Writes out what standard output still holds; outputFailed() tells then.
  void Flush();

  // Whether a write to standard output has failed.
  bool outputFailed() const { return out_.fail(); }

 private:
  void Out(const std::string& line);
  void UncheckedObject(const scan::Path& path, scan::IoError why, const std::string& reason,
                       const char* kind);

  const OutputFormat format_;
  const bool quiet_;
  const Flushing flushing_;
  std::ostream& out_;
  std::ostream& err_;
  NamedForms names_;
};

}  // namespace scancli
