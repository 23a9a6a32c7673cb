// What a finding puts into a row of the report: the file's name (the path
// after its last \ or :), its folder (the path up to and including that
// character) and the detection name. The path is the familiar one
// (scan::winpath::Familiar, as scan::FamiliarPath gives it): C:\x\, not
// the verbatim \\?\C:\x\ the scan opened.
#pragma once

#include <string>

#include "scan/scan_files.h"

struct ReportRow {
  std::wstring fileName;
  std::wstring folder;
  std::wstring detectionName;
};

ReportRow ReportRowOf(const scan::Finding& finding);

// A path as a row shows it: as people know it, without the verbatim prefix
// the scan opened it by, cut after its last \ or : into the name and the
// folder (which keeps the separator).
struct ShownPath {
  std::wstring fileName;
  std::wstring folder;
};
ShownPath ShownPathOf(const scan::Path& path);
