#include "ui/report_row.h"

#include "scan/signature_base.h"
#include "ui/vcl/text.h"

ReportRow ReportRowOf(const scan::Finding& finding) {
  const std::wstring& path = finding.path.native();
  // The folder is cut exactly where the program's own folder is cut.
  std::wstring folder = scan::AppDirOf(finding.path).native();
  return ReportRow{path.substr(folder.size()), std::move(folder), vcl::Widen(finding.detectionName)};
}
