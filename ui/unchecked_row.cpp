/*
 * Splits an unchecked item's path the way report rows do and adds the reason as wide text.
 */
#include "ui/unchecked_row.h"

#include "scan/account_texts.h"
#include "ui/report_row.h"
#include "ui/vcl/text.h"

UncheckedRow UncheckedRowOf(const scan::UncheckedItem& item) {
  ShownPath shown = ShownPathOf(item.path);
  return UncheckedRow{std::move(shown.fileName), std::move(shown.folder),
                      vcl::Widen(scan::UncheckedReason(item.why, item.at))};
}
