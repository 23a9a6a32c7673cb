// The main window: the files to check, the Start button, the file being
// checked, the report grid and the status bar with the base's size and the
// last scan's totals.
#pragma once

#include <cstdint>

#include "scan/file_system.h"
#include "ui/vcl/form.h"
#include "ui/vcl/group_box.h"
#include "ui/vcl/label.h"
#include "ui/vcl/list_box.h"
#include "ui/vcl/open_dialog.h"
#include "ui/vcl/page_control.h"
#include "ui/vcl/speed_button.h"
#include "ui/vcl/status_bar.h"
#include "ui/vcl/string_grid.h"

// The program's state lives at unit level, as its readers and tests expect
// of this window: one program, one window, one base from start-up to exit.
//
// The folder of the running executable, with its trailing separator.
extern scan::Path AppDir;
// The number of records the base held at start-up; every scan compares with
// this many, even if the file has changed since. 0 if the base was missing.
extern std::uint64_t BaseRecordCount;

class TForm1 : public vcl::TForm {
 public:
  // Builds the window, hidden, and runs FormCreate for the program at
  // `executable`; the signature base is looked for beside it.
  explicit TForm1(scan::Path executable = scan::ExecutablePath());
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
  vcl::TStatusBar SBar1;
  vcl::TOpenDialog ODialog1;

  // Finds the base and shows its record count, or the not-found message.
  void FormCreate();
  // Replaces the file list with the files chosen in the open-file dialog.
  void SpeedButton1Click();
  // Checks the listed files and reports what it finds.
  void SButton2Click();

 protected:
  // Closing during a scan ends the scan at its next probe; the window goes
  // when the scan has returned.
  bool CloseQuery() override;

 private:
  class ScanView;

  scan::Path executable_;
  bool scanning_ = false;
  bool closeRequested_ = false;
};

extern TForm1* Form1;
