#include "ui/report_row.h"

#include "scan/signature_base.h"
#include "ui/vcl/text.h"

ReportRow ReportRowOf(const scan::Finding& finding) {
  // Shown as people know the path, without the verbatim prefix the scan
  // opened it by.
  const scan::Path shown = scan::FamiliarPath(finding.path);
  const std::wstring& path = shown.native();
  // The folder is cut exactly where the program's own folder is cut.
  std::wstring folder = scan::AppDirOf(shown).native();
  return ReportRow{path.substr(folder.size()), std::move(folder), vcl::Widen(finding.detectionName)};
}
