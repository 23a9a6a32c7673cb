#include "ui/unchecked_row.h"

#include "scan/signature_base.h"
#include "ui/vcl/text.h"

UncheckedRow UncheckedRowOf(const UncheckedFile& file) {
  const std::wstring& path = file.path.native();
  std::wstring folder = scan::AppDirOf(file.path).native();
  return UncheckedRow{path.substr(folder.size()), std::move(folder), vcl::Widen(file.reason)};
}
