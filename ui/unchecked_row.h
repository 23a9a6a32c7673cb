// A file that a scan, or the listing before it, could not check, and what
// it puts into a row of the "Не проверено" page: its name and its folder,
// shown and cut as a report row shows and cuts them, and the reason.
#pragma once

#include <string>

#include "scan/file_system.h"

struct UncheckedFile {
  scan::Path path;
  std::string reason;  // in the words of unchecked_reason.h (UTF-8)
};

struct UncheckedRow {
  std::wstring fileName;
  std::wstring folder;
  std::wstring reason;
};

UncheckedRow UncheckedRowOf(const UncheckedFile& file);
