#include "ui/report_row.h"

#include "scan/path_forms.h"
#include "scan/signature_base.h"
#include "ui/vcl/text.h"

ShownPath ShownPathOf(const scan::Path& path) {
  // String work only: a scan with a finding in every file shows thousands
  // of them a second, and path objects made on the way cost it about 1 %.
  const std::wstring shown = scan::winpath::Familiar(path.native());
  // The folder is cut exactly where the program's own folder is cut.
  const std::size_t folder = scan::AppDirLength(shown);
  return ShownPath{shown.substr(folder), shown.substr(0, folder)};
}

ReportRow ReportRowOf(const scan::Finding& finding) {
  ShownPath shown = ShownPathOf(finding.path);
  return ReportRow{std::move(shown.fileName), std::move(shown.folder),
                   vcl::Widen(finding.detectionName)};
}
