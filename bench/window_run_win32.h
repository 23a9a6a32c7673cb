#pragma once
// One scan in the window, driven from this process as a user would: scan.exe
// is started, the files are chosen in its own open-file dialog (or its files
// folder is named on its command line, as Explorer's "Send to" does), Start
// is clicked, and the totals are read from its status bar.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// How the scan is watched from outside while it runs.
enum class Watching {
  // Only the server is asked whether Start is enabled again, every 10 ms:
  // the window itself is sent nothing until its scan is over.
  Quietly,
  // As a test tool or an accessibility client reads it: every 20 ms the
  // three status panels are read (SB_GETTEXTW, each a message the window
  // must answer) and a message box of the program is looked for, until
  // the panels show other totals than before the click.
  ReadingPanels,
};

struct WindowRun {
  bool ok = false;
  std::string failure;           // what went wrong, when not ok
  bool cutOff = false;           // the scan was stopped at the limit: scanSeconds is a lower bound
  double startSeconds = 0;       // CreateProcessW until the window shows
  double chooseSeconds = 0;      // OK in the dialog, or the window shown, until the list holds every file
  double scanSeconds = 0;        // the click on Start until the totals show
  std::wstring findingsPanel;    // status bar panel 1
  std::wstring filesPanel;       // status bar panel 2
  std::uint64_t idlePeakWorkingSet = 0;  // peak before the files are chosen
  std::uint64_t chosenPeakWorkingSet = 0;  // peak once they are listed, before the scan
  std::uint64_t peakWorkingSet = 0;      // peak once the totals show
  std::uint64_t peakPagefile = 0;
};

// `scanExe` lies beside its base; the dialog opens in `filesFolder` (the
// program's working folder), where every one of `names` lies. The names are
// typed into the dialog's file-name box as one list of quoted names. A scan
// still running after `limitSeconds` is stopped by closing the window; the
// run then counts as cut off, and its figures are lower bounds.
// `beforeClick` runs once the files are listed, right before the click on
// Start (to drop the caches for a cold scan, say).
WindowRun RunWindowScan(const std::wstring& scanExe, const std::wstring& filesFolder,
                        const std::vector<std::wstring>& names, double limitSeconds,
                        const std::function<void()>& beforeClick = [] {},
                        Watching watching = Watching::Quietly);

// The same with `filesFolder` on scan.exe's command line instead of the
// dialog: the window lists the folder's tree, which holds `files` files.
// Without `scan`, the run ends once they are listed.
WindowRun RunWindowOnFolder(const std::wstring& scanExe, const std::wstring& filesFolder,
                            std::size_t files, bool scan, double limitSeconds,
                            const std::function<void()>& beforeClick = [] {});

}  // namespace bench
