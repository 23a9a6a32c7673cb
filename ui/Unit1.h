// The main window: the files to check, the Start button, the file being
// checked, the report grid and the status bar with the base's size and the
// last scan's totals.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scan/file_system.h"
#include "scan/scan_account.h"
#include "scan/signature_base.h"
#include "ui/window_run.h"
#include "ui/vcl/form.h"
#include "ui/vcl/group_box.h"
#include "ui/vcl/label.h"
#include "ui/vcl/list_box.h"
#include "ui/vcl/open_dialog.h"
#include "ui/vcl/page_control.h"
#include "ui/vcl/speed_button.h"
#include "ui/vcl/status_bar.h"
#include "ui/vcl/string_grid.h"
#include "ui/vcl/taskbar_button.h"

// The program's state lives at unit level, as its readers and tests expect
// of this window: one program, one window, one base from start-up to exit.
//
// The folder of the running executable, with its trailing separator.
extern scan::Path AppDir;
// The number of records the base held when it was last measured: at
// start-up, and again at the start of every scan, which compares with this
// many. 0 if the base could not be opened.
extern std::uint64_t BaseRecordCount;

class TForm1 : public vcl::TForm {
 public:
  // Builds the window, hidden, and runs FormCreate for the program at
  // `executable`; the signature base is looked for beside it. The `named`
  // paths (the program's command line: "Send to", a drop on its icon) are
  // listed once the window runs, as a choice in the dialog would be. Every
  // file and folder is reached through `fs`, the system's by default.
  explicit TForm1(scan::Path executable = scan::ExecutablePath(),
                  std::vector<scan::Path::string_type> named = {},
                  scan::FileSystem& fs = scan::OsFileSystem());
  ~TForm1() override;

  vcl::TGroupBox GroupBox1;
  vcl::TLabel Label6;
  vcl::TListBox ListBox2;
  vcl::TSpeedButton SpeedButton1;
  vcl::TSpeedButton SButton2;
  vcl::TLabel Label4;
  vcl::TLabel Label2;
  vcl::TPageControl PageControl1;
  vcl::TTabSheet TabSheet1;
  vcl::TStringGrid SGrid1;
  // "Не проверено (N)": the files the last scan could not check, and why.
  // Its tab is there only after a scan that left some.
  vcl::TTabSheet TabSheet2;
  vcl::TStringGrid SGrid2;
  vcl::TStatusBar SBar1;
  vcl::TOpenDialog ODialog1;

  // Finds the base and shows its record count, or why it cannot be opened
  // (the not-found message when it is not there).
  void FormCreate();
  // Replaces the file list with the files chosen in the open-file dialog.
  // The choice is newer than any list dropped or named before it, also one
  // that is still being listed.
  void SpeedButton1Click();
  // Checks the listed files and reports what it finds (Начать, F5): the
  // report starts empty, and the scan checks the list as it is now,
  // whatever is chosen while it runs. Asked for while a listing runs (F5:
  // Начать is disabled then), the scan starts as soon as the newest list is
  // ready, if it holds files; while a scan runs, nothing more starts.
  void SButton2Click();
  // Stops the scan at its next file or probe, keeping what it found so far,
  // and a listing at its next folder, keeping the list as it was, with what
  // was dropped to be listed after it and a start that waited for it (Esc).
  // What comes after the stop, a drop on a scan that is stopping, say, is
  // not stopped by it.
  void Stop();

  // Replaces the file list, as a choice in the dialog does, with the files
  // the `named` paths stand for: a file as it is, a folder by the files of
  // its whole tree with the four checked extensions (see folder_walk.h for
  // the order). Folders are listed while the window goes on handling its
  // events: Label2 names the folder being listed, Начать waits for the
  // list, and a close, Esc, a drop or a dialog choice meanwhile stops it.
  // Label2 then says whether the folders held no files to check, or that
  // the listing was stopped.
  void ListFiles(std::vector<scan::Path::string_type> named);

  // Where the taskbar button's progress goes; the system's by default.
  void SetTaskbarButton(std::unique_ptr<vcl::TaskbarButton> button);

 protected:
  // Closing during a scan or a listing ends it at its next step, and during
  // the dialog waits for it; the window goes when they have returned.
  bool CloseQuery() override;

 private:
  class ScanView;
  class ListingView;

  // Does what the run answered, in its order. `takeList` puts the list the
  // event brought into ListBox2.
  void Carry(WindowRun::Answer answer, const std::function<void()>& takeList = {});
  // The listing of `paths`, and of the paths named while it runs, one
  // after another until the run has none waiting.
  void RunListings(WindowRun::NamedPaths paths);
  // Makes `files` the file list, with the folders its listing could not
  // read, which every scan of it reports unchecked.
  void TakeList(std::vector<std::wstring> files, std::vector<scan::UncheckedItem> unreadableFolders);
  // The scan of the listed files, from its start to what its end shows.
  void RunScan();
  // Whether the scan under way, or the listing under way, is to go on to
  // its next step.
  bool ScanGoesOn() const;
  bool ListingGoesOn() const;
  // Начать takes clicks exactly when no scan or listing runs.
  void UpdateStartButton();
  // Measures the base and shows its record count (nothing, for a base that
  // cannot be opened). `aside`: while the window handles its events, for a
  // base that may not answer (scan/aside.h).
  scan::BaseMeasure MeasureTheBase(bool aside = false);
  // Renders the account of a scan that has returned: the totals, the
  // unchecked page and the taskbar button. Label2 is the run's to say.
  void ShowAccount(const scan::ScanAccount& account, bool closing);
  // Puts the files and folders that were not checked on the unchecked page,
  // and shows its tab if there are any.
  void ShowUnchecked(const std::vector<scan::UncheckedItem>& unchecked);

  scan::Path executable_;
  scan::FileSystem& fs_;
  // The folders that the listing which made the list could not read: every
  // scan of the list leaves them unchecked.
  std::vector<scan::UncheckedItem> unreadableFolders_;
  // The unchecked page shows those folders, of a list taken since the last
  // scan, not a scan's unchecked files.
  bool uncheckedOfListing_ = false;
  // The scan under way, while one is.
  ScanView* scanView_ = nullptr;
  std::unique_ptr<vcl::TaskbarButton> taskbar_;
  // What runs, what waits and what each request does meanwhile.
  WindowRun run_;
};

extern TForm1* Form1;
