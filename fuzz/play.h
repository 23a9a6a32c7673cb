#pragma once
// Plays a scenario against one implementation of the scan, on a fresh
// in-memory file system, and writes down everything it reports.

#include <string>
#include <vector>

#include "scan/scan_files.h"
#include "scenario.h"

namespace scan::fuzzing {

using ScanFunction = ScanAccount (*)(const FileList&, const BaseMeasure&, const Path&,
                                     ScanObserver&, FileSystem&);

struct Transcript {
  std::vector<std::string> events;  // one line per notification
  ScanAccount account;
  int filesLeftOpen = 0;            // after the scan returned

  bool operator==(const Transcript& o) const;
};

Transcript Play(const Scenario& scenario, ScanFunction scan);

std::string Describe(const Transcript& t);

}  // namespace scan::fuzzing
