// What a file or folder that a scan, or the listing before it, could not
// check puts into a row of the "Не проверено" page: its name and its folder,
// shown and cut as a report row shows and cuts them, and the reason, in the
// words both front ends use (scan/account_texts.h).
#pragma once

#include <string>

#include "scan/scan_account.h"

struct UncheckedRow {
  std::wstring fileName;
  std::wstring folder;
  std::wstring reason;
};

UncheckedRow UncheckedRowOf(const scan::UncheckedItem& item);
