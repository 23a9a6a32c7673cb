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
#include "scan/account_texts.h"
#include "scan/io_error.h"
#include "scan/scan_account.h"
#include "scan/scan_files.h"

namespace scancli {

enum class OutputFormat { Human, JsonLines };

// When standard output is flushed: after every line, or when its buffer is
// full and before standard error is written.
enum class Flushing { EachLine, InBlocks };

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
  // probe could not be read (Read), or a folder, named or in a named
  // folder's tree, that could not be listed (Listing); in JSON an
  // "unchecked" object, with "read": true or "folder": true for the latter
  // two.
  void Unchecked(const scan::Path& path, scan::IoError why,
                 scan::UncheckedAt at = scan::UncheckedAt::Open);
  // One line on standard error: "scancli: " and the UTF-8 text.
  void Message(const std::string& utf8);
  // The scan's account, for people on standard error or as the last JSON
  // object; `message` says why a scan that ended early did (UTF-8, empty
  // for one that completed).
  void Summary(const scan::ScanAccount& account, const std::string& message);
  // Writes out what standard output still holds; outputFailed() tells then.
  void Flush();

  // Whether a write to standard output has failed.
  bool outputFailed() const { return out_.fail(); }

 private:
  void Out(const std::string& line);

  const OutputFormat format_;
  const bool quiet_;
  const Flushing flushing_;
  std::ostream& out_;
  std::ostream& err_;
  NamedForms names_;
};

}  // namespace scancli
