// What must hold whatever the user did, checked at every idle moment and
// whenever a scan ends or an action comes:
// - Начать is enabled exactly when no scan or listing runs;
// - a scan that ran to its end shows exactly what the literal check finds
//   for the list it started with, in order, and its unchecked files on the
//   page of their own; a stopped scan shows a prefix of that, as far as it
//   got, and only an Esc or a close stops one; the status bar and Label2
//   tell the last scan's totals;
// - the list is the last one chosen, unless an Esc or a close came after
//   it, and then one of those chosen or the one before;
// - the pages, the grids' current cells and selections are consistent, the
//   buttons never hold the focus;
// - GDI and window objects are at the same level at every idle moment.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <utility>

#include "gui_holdings.h"
#include "monkey_run.h"
#include "ui/vcl/text.h"

namespace testing_ui {

namespace {

// The system keeps a cache of display device contexts, each a DC and its
// two regions, that grows to the most ever in use at once (a dialog
// painting over the window, say): room for two more than the warm-up made.
constexpr long kDisplayContextRoom = 2 * 3;
constexpr std::uint64_t kHeapSlack = 16 * 1024;
constexpr std::uint64_t kHeapPerDialog = 256;

std::string Utf8(const std::wstring& text) { return scan::Path(text).u8string(); }

std::string Show(const std::vector<GridRow>& rows, std::size_t from = 0) {
  std::ostringstream out;
  for (std::size_t i = from; i < rows.size() && i < from + 4; ++i) {
    out << "\n    [" << i + 1 << "] " << Utf8(rows[i][0]) << " | " << Utf8(rows[i][1]) << " | "
        << Utf8(rows[i][2]);
  }
  if (rows.size() > from + 4) out << "\n    ... " << rows.size() << " rows";
  return out.str();
}

// Where two row lists first differ, for a message.
std::string FirstDifference(const std::vector<GridRow>& shown, const std::vector<GridRow>& expected) {
  std::size_t i = 0;
  while (i < shown.size() && i < expected.size() && shown[i] == expected[i]) ++i;
  return "shown " + std::to_string(shown.size()) + " rows, expected " +
         std::to_string(expected.size()) + "; first difference at row " + std::to_string(i + 1) +
         ":\n  shown:" + Show(shown, i) + "\n  expected:" + Show(expected, i);
}

// "1 200": thousands set apart by no-break spaces.
std::wstring Grouped(std::uint64_t n) {
  std::wstring digits = std::to_wstring(n);
  for (std::ptrdiff_t at = std::ptrdiff_t(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(std::size_t(at), 1, L'\u00A0');
  }
  return digits;
}

// Label2's words after a listing.
const std::wstring kNoFiles = vcl::Widen(WindowRun::kNoFilesText);
const std::wstring kListingStopped = vcl::Widen(WindowRun::kListingStoppedText);

bool Visible(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

std::vector<GridRow> MonkeyRun::RowsOf(const vcl::TStringGrid& grid) {
  std::vector<GridRow> rows;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    rows.push_back({grid.Cell(0, row), grid.Cell(1, row), grid.Cell(2, row)});
  }
  return rows;
}

void MonkeyRun::CheckStartButton(bool running, const char* when) {
  if (form_->SButton2.Enabled() == !running) return;
  Fail(std::string("Начать is ") + (running ? "enabled" : "disabled") + " " + when +
       (running ? ", while a scan or a listing runs" : ", with nothing running"));
}

void MonkeyRun::CheckIdle() {
  if (closeHandled_) Fail("a close was handled, and the window is still there");
  CheckStartButton(false, "at an idle moment");
  const bool scanned = !scans_.empty();
  for (std::size_t i = 0; i < scans_.size(); ++i) CheckScan(scans_[i], i + 1 == scans_.size());
  scans_.clear();
  CheckTotals(scanned);
  CheckWaitingStart();
  CheckList();
  CheckPages();
  CheckGrid(form_->SGrid1, "the report grid");
  CheckGrid(form_->SGrid2, "the unchecked grid");
  const HWND focus = GetFocus();
  if (focus && (focus == form_->SButton2.Handle() || focus == form_->SpeedButton1.Handle())) {
    Fail("a button holds the keyboard focus");
  }
  CheckHoldings();
}

void MonkeyRun::CheckScan(const ScanRecord& scan, bool last) {
  if (!scan.ended) return Fail("a scan did not end");
  if (scan.error) return Fail("a scan ended in error (the base missing or unreadable)");
  if (scan.total != scan.list.size()) {
    return Fail("a scan of " + std::to_string(scan.list.size()) + " files took " +
                std::to_string(scan.total) + " as its total");
  }
  const ExpectedScan expected = reference_.Check(scan.list);

  // The rows that hold a finding come first, the rest are empty, and the
  // grid has the four rows it starts with or one per finding.
  std::size_t shown = 0;
  while (shown < scan.rows.size() && !scan.rows[shown][0].empty()) ++shown;
  const bool restEmpty = std::all_of(scan.rows.begin() + std::ptrdiff_t(shown), scan.rows.end(),
                                     [](const GridRow& r) { return r == GridRow{}; });
  if (!restEmpty || scan.rows.size() != std::max<std::size_t>(4, shown)) {
    return Fail("the report grid has " + std::to_string(scan.rows.size()) + " rows below its header for " +
                std::to_string(shown) + " findings:" + Show(scan.rows));
  }
  const std::vector<GridRow> rows(scan.rows.begin(), scan.rows.begin() + std::ptrdiff_t(shown));
  std::vector<GridRow> unchecked;
  if (scan.uncheckedTab) unchecked = scan.uncheckedRows;

  const bool completed = scan.lastDone == scan.total;
  std::vector<std::wstring> labels;
  if (completed) {
    ++figures_.scansCompleted;
    if (rows != expected.findings) {
      return Fail("a completed scan of " + std::to_string(scan.total) +
                  " files shows other findings than the check finds: " +
                  FirstDifference(rows, expected.findings));
    }
    if (unchecked != expected.unchecked) {
      return Fail("a completed scan shows other unchecked files than the check finds: " +
                  FirstDifference(unchecked, expected.unchecked));
    }
    // A complete scan leaves Label2 empty, unless it left files unchecked:
    // then it says how many, so that the scan never looks clean.
    if (expected.unchecked.empty()) {
      labels.push_back(L"");
    } else {
      labels.push_back(L"Не проверено файлов: " + Grouped(expected.unchecked.size()) +
                       L" — см. вкладку «Не проверено»");
    }
  } else {
    ++(scan.closeAsked ? figures_.scansClosed : figures_.scansStopped);
    if (!scan.stopAsked) {
      return Fail("a scan stopped after " + std::to_string(scan.lastDone) + " of " +
                  std::to_string(scan.total) + " files with no Esc or close");
    }
    // The taskbar hears of every thousandth of the list: the scan had done
    // between `lo` and `hi` files when it stopped.
    const std::size_t lo = scan.lastDone;
    const std::size_t hi = std::min<std::size_t>(scan.total - 1, lo + (scan.total + 999) / 1000 - 1);
    const bool prefix = rows.size() <= expected.findings.size() &&
                        std::equal(rows.begin(), rows.end(), expected.findings.begin());
    if (!prefix || rows.size() < expected.findingsBefore[lo] ||
        rows.size() > expected.findingsBefore[hi + 1]) {
      return Fail("a scan stopped after " + std::to_string(lo) + " of " +
                  std::to_string(scan.total) + " files shows findings that are not those of its first files: " +
                  FirstDifference(rows, expected.findings));
    }
    const bool uncheckedPrefix = unchecked.size() <= expected.unchecked.size() &&
                                 std::equal(unchecked.begin(), unchecked.end(), expected.unchecked.begin());
    if (!uncheckedPrefix || unchecked.size() < expected.uncheckedBefore[lo] ||
        unchecked.size() > expected.uncheckedBefore[hi]) {
      return Fail("a scan stopped after " + std::to_string(lo) +
                  " files names other unchecked files than its first files give: " +
                  FirstDifference(unchecked, expected.unchecked));
    }
    for (std::size_t done = lo; done <= hi; ++done) {
      labels.push_back(L"Остановлено: проверено " + Grouped(expected.checkedBefore[done]) + L" из " +
                       Grouped(scan.total));
    }
  }
  if (scan.uncheckedTab != !unchecked.empty() || (scan.uncheckedTab && unchecked.empty())) {
    return Fail("the unchecked page is there with no unchecked file");
  }
  if (scan.uncheckedTab &&
      scan.uncheckedCaption != L"Не проверено (" + Grouped(unchecked.size()) + L")") {
    return Fail("the unchecked page is called \"" + Utf8(scan.uncheckedCaption) + "\" for " +
                std::to_string(unchecked.size()) + " files");
  }
  if (!last || scan.closeAsked) return;
  totals_ = Totals{Grouped(completed ? expected.findings.size() : rows.size()),
                   Grouped(scan.total), labels, scan.uncheckedTab};
  lastRows_ = scan.rows;
}

void MonkeyRun::CheckTotals(bool scanned) {
  const std::wstring base = L"В базе: " + Grouped(reference_.RecordCount());
  if (form_->SBar1.PanelText(0) != base) Fail("panel 0 reads \"" + Utf8(form_->SBar1.PanelText(0)) + "\"");
  const std::wstring label = form_->Label2.Text();
  // What the last scan left in Label2 ("-" before any), or, once a listing
  // has brought no list since that scan began, why it did not, or nothing
  // once a newer list made that stale.
  std::vector<std::wstring> labels = totals_ ? totals_->label : std::vector<std::wstring>{L"-"};
  if (listingWordShown_) {
    labels.insert(labels.end(), {kNoFiles, kListingStopped, L""});
  }
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) {
    Fail("Label2 reads \"" + Utf8(label) + "\" " +
         (totals_ ? "after the last scan, not \"" + Utf8(totals_->label.front()) + "\""
                  : std::string("before any scan")));
  }
  const std::size_t listed = form_->ListBox2.Count();
  if (label == kNoFiles && listed != 0) {
    Fail("Label2 says the folders held no files to check, and the list has " +
         std::to_string(listed));
  }
  if (label == kListingStopped && !escSinceScan_) {
    Fail("Label2 says a listing was stopped, and no Esc came");
  }
  // The newest choice was a drop or a command line that stands for no file
  // to check, and nothing came after it: Label2 says so.
  if (!choices_.empty() && lastChoiceListed_ && choices_.back().empty() && lastStop_ < lastChoice_ &&
      !scanned && label != kNoFiles) {
    Fail("the last list named stands for no file to check, and Label2 reads \"" + Utf8(label) +
         "\"");
  }
  if (!totals_) {
    // No scan has run in this window yet.
    if (!form_->SBar1.PanelText(1).empty() || !form_->SBar1.PanelText(2).empty()) {
      Fail("before any scan the status bar shows something");
    }
    if (form_->TabSheet2.TabVisible()) Fail("the unchecked page is there before any scan");
    return;
  }
  if (form_->SBar1.PanelText(1) != totals_->findings || form_->SBar1.PanelText(2) != totals_->files) {
    Fail("the status bar reads " + Utf8(form_->SBar1.PanelText(1)) + " and " +
         Utf8(form_->SBar1.PanelText(2)) + " after a scan that had " + Utf8(totals_->findings) +
         " findings in " + Utf8(totals_->files) + " files");
  }
  if (form_->TabSheet2.TabVisible() != totals_->uncheckedTab) {
    Fail("the unchecked page came or went after the scan that decided it");
  }
  if (RowsOf(form_->SGrid1) != lastRows_) Fail("the report grid changed after the last scan");
}

// F5 during a listing is not lost: once the window is idle again, a scan
// of the newest list has run, unless that list is empty or an Esc or a
// close came after the key.
void MonkeyRun::CheckWaitingStart() {
  if (std::exchange(startExpected_, false) && form_->ListBox2.Count() != 0) {
    Fail("F5 came during a listing, and no scan of the " + std::to_string(form_->ListBox2.Count()) +
         " files listed followed");
  }
}

void MonkeyRun::CheckList() {
  const std::vector<std::wstring> items = Shown(form_->ListBox2);
  if (items.size() != form_->ListBox2.Items().size()) {
    Fail("the file list shows another number of entries than it holds");
  }
  const auto describe = [](const std::vector<std::wstring>& list) {
    return std::to_string(list.size()) + " entries" +
           (list.empty() ? "" : ", the first " + Utf8(list.front()));
  };
  if (choices_.empty()) {
    if (items != listAtIdle_) Fail("the file list changed with no list chosen: " + describe(items));
  } else if (lastStop_ < lastChoice_) {
    if (items != choices_.back()) {
      Fail("the file list is not the last one chosen: it has " + describe(items) + ", the choice " +
           describe(choices_.back()));
    }
  } else if (items != listAtIdle_ &&
             std::find(choices_.begin(), choices_.end(), items) == choices_.end()) {
    Fail("the file list is none of those chosen: " + describe(items));
  }
  listAtIdle_ = items;
  choices_.clear();
}

void MonkeyRun::CheckPages() {
  const HWND tabs = form_->PageControl1.Handle();
  const bool second = form_->TabSheet2.TabVisible();
  const LRESULT count = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
  if (count != (second ? 2 : 1)) Fail("the page control has " + std::to_string(count) + " tabs");
  const vcl::TTabSheet* active = form_->PageControl1.ActivePage();
  if (active != &form_->TabSheet1 && !(second && active == &form_->TabSheet2)) {
    return Fail("the active page has no tab");
  }
  const bool onSecond = active == &form_->TabSheet2;
  if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != (onSecond ? 1 : 0)) {
    Fail("the selected tab is not the active page's");
  }
  if (!Visible(active->Handle()) ||
      Visible((onSecond ? form_->TabSheet1 : form_->TabSheet2).Handle())) {
    Fail("another page is shown than the active one");
  }
}

void MonkeyRun::CheckGrid(const vcl::TStringGrid& grid, const char* name) {
  const vcl::GridRect s = grid.Selection();
  const int rows = grid.RowCount(), cols = grid.ColCount(), fixed = grid.FixedRows();
  const bool inside = grid.Row() >= fixed && grid.Row() < rows && grid.Col() >= 0 &&
                      grid.Col() < cols && s.top >= fixed && s.top <= s.bottom &&
                      s.bottom < rows && s.left >= 0 && s.left <= s.right && s.right < cols &&
                      s.Contains(grid.Col(), grid.Row()) && grid.TopRow() >= fixed &&
                      grid.TopRow() < rows && grid.LeftCol() >= 0 && grid.LeftCol() < cols;
  if (!inside) {
    Fail(std::string(name) + ": the current cell (" + std::to_string(grid.Col()) + ", " +
         std::to_string(grid.Row()) + "), the selection or the view lies outside its " +
         std::to_string(rows) + " rows");
  }
}

void MonkeyRun::CheckHoldings() {
  const long gdi = GdiObjects(), user = UserObjects();
  // The warm-up makes what is made once and kept, by the window (the page
  // control's scroll arrows, the resizing cursor) and by the system (the
  // dialogs' icons, the menus'): its highest counts are the level that no
  // later idle moment may pass.
  if (warmedUp_ < warmUp_.size()) {
    level_.gdi = std::max(level_.gdi, gdi);
    level_.user = std::max(level_.user, user);
    return;
  }
  const std::uint64_t bytes = PrivateBytes();
  if (figures_.firstBytes == 0) figures_.firstBytes = bytes;
  figures_.peakBytes = std::max(figures_.peakBytes, bytes);
  figures_.lastBytes = bytes;
  figures_.gdiObjects = std::max(figures_.gdiObjects, gdi);
  figures_.userObjects = std::max(figures_.userObjects, user);
  if (gdi > level_.gdi + kDisplayContextRoom || user > level_.user) {
    Fail("the process holds " + std::to_string(gdi) + " GDI and " + std::to_string(user) +
         " window objects, where it held at most " + std::to_string(level_.gdi) + " and " +
         std::to_string(level_.user) + " during the warm-up");
  }
}

void MonkeyRun::CheckHeapBetweenWindows() {
  const std::uint64_t bytes = HeapBytesInUse();
  heapBetweenWindows_.push_back({bytes, dialogsSeen_});
  if (figures_.heapFirst == 0) figures_.heapFirst = bytes;
  figures_.heapLast = bytes;
  // The first windows fill the system's caches (of the file system, the
  // dialog's folders, fonts); from the middle of the run on, what the heaps
  // hold between windows may grow only by what the system's open-file
  // dialog keeps of each showing (about a hundred bytes under Wine).
  const std::size_t count = heapBetweenWindows_.size();
  if (count < 6) return;
  const HeapSample& middle = heapBetweenWindows_[count / 2];
  const std::uint64_t allowed =
      kHeapSlack + kHeapPerDialog * (dialogsSeen_ - middle.dialogs);
  if (bytes > middle.bytes + allowed) {
    Fail("between two windows the heaps hold " + std::to_string(bytes) + " bytes, " +
         std::to_string(bytes - middle.bytes) + " more than between the windows " +
         std::to_string(count / 2 + 1) + " and " + std::to_string(count / 2 + 2) +
         " of the run; " + std::to_string(allowed) + " may come from the dialogs shown since");
  }
}

}  // namespace testing_ui
