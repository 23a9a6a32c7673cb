#include "ui/report_row.h"

#include "scan/signature_base.h"
#include "ui/vcl/text.h"

ShownPath ShownPathOf(const scan::Path& path) {
  const scan::Path shown = scan::FamiliarPath(path);
  // The folder is cut exactly where the program's own folder is cut.
  std::wstring folder = scan::AppDirOf(shown).native();
  return ShownPath{shown.native().substr(folder.size()), std::move(folder)};
}

ReportRow ReportRowOf(const scan::Finding& finding) {
  ShownPath shown = ShownPathOf(finding.path);
  return ReportRow{std::move(shown.fileName), std::move(shown.folder),
                   vcl::Widen(finding.detectionName)};
}
