#pragma once
// Everything scancli prints about a scan, in one place: findings on standard
// output, as "PATH: NAME FOUND" lines or as JSON Lines; files that could not
// be checked, the system's messages and, for people, the summary on standard
// error; in JSON mode the summary is the last object on standard output.
// Every line is flushed at once, so a reader sees each finding as it is made.

#include <cstdint>
#include <ostream>
#include <string>

#include "scan/io_error.h"
#include "scan/scan_files.h"

namespace scancli {

enum class OutputFormat { Human, JsonLines };

enum class SummaryOutcome { Completed, Stopped, Error };

struct ScanSummary {
  std::uint64_t records = 0;    // BaseRecordCount as measured at start
  std::uint64_t files = 0;      // entries in the list
  std::uint64_t findings = 0;
  std::uint64_t unchecked = 0;  // entries that could not be opened or were not regular files
  SummaryOutcome outcome = SummaryOutcome::Completed;
  std::string message;          // UTF-8; empty when the scan completed
};

// Why a file could not be checked, in Russian.
std::string UncheckedReason(scan::IoError why);

class Report {
 public:
  Report(OutputFormat format, std::ostream& out, std::ostream& err)
      : format_(format), out_(out), err_(err) {}

  void Finding(const scan::Finding& finding);
  void Unchecked(const scan::Path& path, scan::IoError why);
  // A message of the system (not-found, I/O error), as the window shows it.
  void SystemMessage(const std::string& utf8);
  void Summary(const ScanSummary& summary);

 private:
  const OutputFormat format_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace scancli
