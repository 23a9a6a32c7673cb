// What a finding puts into a row of the report: the file's name (the path
// after its last \ or :), its folder (the path up to and including that
// character) and the detection name. The path is the familiar one
// (scan::FamiliarPath): C:\x\, not the verbatim \\?\C:\x\ the scan opened.
#pragma once

#include <string>

#include "scan/scan_files.h"

struct ReportRow {
  std::wstring fileName;
  std::wstring folder;
  std::wstring detectionName;
};

ReportRow ReportRowOf(const scan::Finding& finding);
