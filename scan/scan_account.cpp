/*
 * Appends unchecked items and counts the folders, which UncheckedFiles subtracts from the total.
 */
#include "scan/scan_account.h"

#include <utility>

namespace scan {

void ScanAccount::AddUnchecked(UncheckedItem item) {
  if (item.at == UncheckedAt::Listing) ++uncheckedFolders;
  unchecked.push_back(std::move(item));
}

}  // namespace scan
