#include "ui/unchecked_row.h"

#include "ui/report_row.h"
#include "ui/vcl/text.h"

UncheckedRow UncheckedRowOf(const UncheckedFile& file) {
  ShownPath shown = ShownPathOf(file.path);
  return UncheckedRow{std::move(shown.fileName), std::move(shown.folder), vcl::Widen(file.reason)};
}
