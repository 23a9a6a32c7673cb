#include "ui/Unit1.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "scan/aside.h"
#include "scan/folder_walk.h"
#include "scan/io_error.h"
#include "scan/path_forms.h"
#include "scan/scan_files.h"
#include "scan/signature_base.h"
#include "scan/account_texts.h"
#include "scan/scan_account.h"
#include "ui/awaiting.h"
#include "ui/folder_glyph.h"
#include "ui/report_row.h"
#include "ui/unchecked_row.h"
#include "ui/vcl/application.h"
#include "ui/vcl/message_box.h"
#include "ui/vcl/text.h"

scan::Path AppDir;
std::uint64_t BaseRecordCount = 0;
TForm1* Form1 = nullptr;

namespace {

constexpr int kReportColumns[] = {91, 190, 120};
constexpr int kReportRows = 5;       // the header row and four report rows
constexpr int kReportRowHeight = 20;
constexpr int kTabHeight = 20;  // leaves the report page 425 x 171
// The unchecked page: file, folder and reason, as wide together as the page.
constexpr int kUncheckedColumns[] = {91, 140, 180};
const wchar_t* const kUncheckedHeader[] = {L"Файл", L"Папка", L"Причина"};

// Numbers as both programs write them: "3 000".
std::wstring Grouped(std::uint64_t n) { return vcl::Widen(scan::Grouped(n)); }

// A path as people know it: the list and Label2 show paths so, while the
// scan opens them in the exact form it was given. String work only: made
// into a path object and back, a path took a scan under Wine 7 µs a file to
// show, against 2 µs, most of which is sending it to Label2.
std::wstring Familiar(const std::wstring& path) { return scan::winpath::Familiar(path); }

}  // namespace

// Lets the window handle its events from inside long work on its thread,
// every 10 ms: often enough that it answers a person or another program at
// once, seldom enough that a scan of small files does not spend its time
// asking whether anything waits, which is a round trip to the window system
// (the dearest call there is under Wine: at every 5 ms the asking alone
// took about 1.5 % of a scan). The first call handles them at once.
class EventPump {
 public:
  void IfDue() {
    const auto now = std::chrono::steady_clock::now();
    if (handledAt_ && now - *handledAt_ < kInterval) return;
    vcl::Application().ProcessMessages();
    handledAt_ = std::chrono::steady_clock::now();
  }

 private:
  static constexpr std::chrono::milliseconds kInterval{10};
  std::optional<std::chrono::steady_clock::time_point> handledAt_;
};

// Puts a running scan on the screen: the file being probed in Label2, every
// finding in a row of the grid, how many files are done on the taskbar
// button, as the scan's account has it. It lets the window handle its events
// between files and while files are probed, which keeps the window alive
// while the scan runs on its thread, and ends the scan at the next file or
// probe once the window is to close or the user has stopped it.
class TForm1::ScanView final : public scan::ScanObserver {
 public:
  ScanView(TForm1& form, std::uint64_t total) : form_(form), total_(total) {
    form_.taskbar_->ShowProgress(0, total_);
  }

  bool EntryStarting(std::size_t) override {
    pump_.IfDue();
    return form_.ScanGoesOn();
  }

  bool ProbeAnnounced(const scan::Path& path) override {
    // Four probes a file: its path is shown at the first.
    if (!probed_) {
      probed_ = &path;
      form_.Label2.SetText(Familiar(path.native()));
    }
    pump_.IfDue();
    return form_.ScanGoesOn();
  }

  void FindingMade(const scan::Finding& finding) override {
    // Row k holds the k-th finding. Up to four fit the rows the grid starts
    // with; from the fifth on the grid is given exactly one row per finding
    // below its header.
    const int row = int(std::min<std::uint64_t>(finding.ordinal, INT_MAX - 1));
    if (finding.ordinal > kReportRows - 1) form_.SGrid1.SetRowCount(row + 1);
    ReportRow report = ReportRowOf(finding);
    form_.SGrid1.SetCell(0, row, std::move(report.fileName));
    form_.SGrid1.SetCell(1, row, std::move(report.folder));
    form_.SGrid1.SetCell(2, row, std::move(report.detectionName));
  }

  void FileFinished(const scan::Path&) override { PathDone(); }
  void ReadFailed(const scan::Path&, scan::IoError) override { PathDone(); }

  // Label2 shows the file being probed again (empty between files), after
  // a listing inside the scan named its folders there.
  void ShowFileAgain() { form_.Label2.SetText(probed_ ? Familiar(probed_->native()) : L""); }

  // The window handles its events while the scan waits for a file that
  // does not answer, and the scan ends at once when it is to stop.
  bool Await(scan::Awaited& answer, const scan::Path*) override {
    return AwaitHandlingEvents(answer, [this] { return form_.ScanGoesOn(); });
  }

  // The button is told only when its bar moves by a thousandth or more.
  void TurnEnded(const scan::ScanAccount& soFar) override {
    const std::uint64_t done = std::min(soFar.Reached(), total_);
    const std::uint64_t step = done * 1000 / total_;
    if (step == shownStep_) return;
    shownStep_ = step;
    form_.taskbar_->ShowProgress(done, total_);
  }

 private:
  // Label2 is empty between files.
  void PathDone() {
    probed_ = nullptr;
    form_.Label2.SetText(L"");
  }

  TForm1& form_;
  EventPump pump_;
  // The file being probed, whose path Label2 shows; it lives as long as
  // the file's turn, which ends before the scan reports it done.
  const scan::Path* probed_ = nullptr;
  const std::uint64_t total_;
  std::uint64_t shownStep_ = 0;
};

// Puts a listing on the screen: Label2 names the path being looked at or the
// folder being listed. It lets the window handle its events before every
// named path and every folder, and stops the listing once the run says so
// (a close, Esc, a newer list).
class TForm1::ListingView final : public scan::WalkObserver {
 public:
  explicit ListingView(TForm1& form) : form_(form) {}

  bool NamedEntry(const scan::Path::string_type& named) override {
    form_.Label2.SetText(Familiar(named));
    pump_.IfDue();
    return form_.ListingGoesOn();
  }

  bool FolderEntered(const scan::Path& folder) override {
    form_.Label2.SetText(Familiar(folder.native()));
    pump_.IfDue();
    return form_.ListingGoesOn();
  }

 private:
  TForm1& form_;
  EventPump pump_;
};

TForm1::TForm1(scan::Path executable, std::vector<scan::Path::string_type> named, scan::FileSystem& fs)
    : vcl::TForm({L"TForm1", L"version 0 (июнь 2005 год)", 449, 413}),
      GroupBox1(*this, {8, 8, 433, 113}, L"Файлы для проверки"),
      Label6(GroupBox1, {4, 16, 178, 13}, L"Сканируются *.com, *.dll, *.exe, *.sys"),
      ListBox2(GroupBox1, {4, 34, 397, 73}, 13),
      SpeedButton1(GroupBox1, {404, 32, 23, 22}, L""),
      SButton2(*this, {8, 123, 65, 65}, L"Начать"),
      Label4(*this, {80, 128, 70, 13}, L"Проверяется:"),
      // A path is shown as it is: an '&' in it underlines nothing.
      Label2(*this, {152, 128, 217, 28}, L"-", {/*autoSize=*/false, /*showAccelChar=*/false}),
      PageControl1(*this, {8, 192, 433, 199}),
      TabSheet1(PageControl1, L"Отчет"),
      // Fills the page, whatever its size; the rows are 20 pixels high.
      SGrid1(TabSheet1, {0, 0, 425, 171},
             {{std::begin(kReportColumns), std::end(kReportColumns)}, kReportRows,
              kReportRowHeight, /*fixedRows=*/1}),
      TabSheet2(PageControl1, L"Не проверено"),
      SGrid2(TabSheet2, {0, 0, 425, 171},
             {{std::begin(kUncheckedColumns), std::end(kUncheckedColumns)}, 2, kReportRowHeight,
              /*fixedRows=*/1}),
      SBar1(*this, 19, {350, 400}),
      executable_(std::move(executable)),
      fs_(fs),
      taskbar_(vcl::SystemTaskbarButton(Handle())) {
  Form1 = this;

  const vcl::Glyph folder = OpenFolderGlyph();
  SpeedButton1.SetGlyph(folder, DisabledOutlineOf(folder));
  SpeedButton1.SetHint(L"Вы можете выбрать один или несколько файлов для проверки");
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  SButton2.OnClick = [this] { SButton2Click(); };
  ODialog1.SetFilter(L"*.com;*.dll;*.exe;*.sys");

  PageControl1.SetTabHeight(kTabHeight);
  ListBox2.SetShownForm(&Familiar);
  TabSheet1.SetFill(SGrid1.Handle());
  TabSheet2.SetFill(SGrid2.Handle());
  // Screen readers name each table after its page.
  SGrid2.SetText(L"Не проверено");
  for (int col = 0; col < SGrid2.ColCount(); ++col) SGrid2.SetCell(col, 0, kUncheckedHeader[col]);
  TabSheet2.SetTabVisible(false);

  AnchorToAllEdges(PageControl1);
  AlignToBottom(SBar1);
  SetActiveControl(ListBox2);
  AcceptDroppedFiles([this](std::vector<std::wstring> dropped) {
    ListFiles(std::move(dropped));
  });
  // The two buttons take no focus; these keys do what they do, from
  // anywhere in the window, and Esc stops what they started.
  AddShortcut({VK_F5}, [this] { SButton2Click(); });
  AddShortcut({'O', /*ctrl=*/true}, [this] { SpeedButton1Click(); });
  AddShortcut({VK_ESCAPE}, [this] { Stop(); });
  AddShortcut({VK_TAB, /*ctrl=*/true}, [this] { PageControl1.SelectNextPage(true); });
  AddShortcut({VK_TAB, /*ctrl=*/true, /*shift=*/true},
              [this] { PageControl1.SelectNextPage(false); });

  FormCreate();
  if (!named.empty()) {
    Post([this, named = std::move(named)]() mutable { ListFiles(std::move(named)); });
  }
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate() {
  AppDir = scan::AppDirOf(executable_);
  const scan::BaseMeasure base = MeasureTheBase();
  if (base.unopened) {
    vcl::ShowMessage(scan::UnopenedBaseMessage(scan::BasePathOf(AppDir), *base.unopened), Handle());
  }
}

scan::BaseMeasure TForm1::MeasureTheBase(bool aside) {
  const scan::Path basePath = scan::BasePathOf(AppDir);
  const scan::Await await = [this](scan::Awaited& answer) {
    return AwaitHandlingEvents(answer, [this] { return ScanGoesOn(); });
  };
  const scan::BaseMeasure base =
      aside ? scan::MeasureBaseAside(fs_, basePath, await) : scan::MeasureBase(fs_, basePath);
  // Stopped before the base answered: it was not measured this time.
  if (base.unopened && base.unopened->code == scan::kNoAnswer) return base;
  BaseRecordCount = base.Records();
  // A base that could not be opened has no size to show.
  SBar1.SetPanelText(0, base.unopened ? L"" : L"В базе: " + Grouped(BaseRecordCount));
  return base;
}

void TForm1::SpeedButton1Click() {
  if (!run_.DialogAsked().Has(WindowRun::Command::OpenDialog)) return;
  if (!ODialog1.Execute(Handle())) {
    Carry(run_.DialogCancelled());
    return;
  }
  std::vector<std::wstring> files = ODialog1.Files();
  Carry(run_.DialogChosen(!files.empty()), [&] { TakeList(std::move(files), {}); });
}

void TForm1::ListFiles(std::vector<scan::Path::string_type> named) {
  Carry(run_.Named(std::move(named)));
}

void TForm1::RunListings(WindowRun::NamedPaths paths) {
  UpdateStartButton();
  for (;;) {
    ListingView view(*this);
    scan::WalkResult walked;
    try {
      const scan::Await await = [this](scan::Awaited& answer) {
        return AwaitHandlingEvents(answer, [this] { return ListingGoesOn(); });
      };
      walked = scan::ExpandNamedPathsAside(fs_, paths, scan::Depth::WholeTree, view, await);
    } catch (...) {
      // The run hears of the listing's end however it ends.
      Carry(run_.ListingEnded(false, false));
      throw;
    }
    WindowRun::Answer answer =
        run_.ListingEnded(!walked.stopped, !walked.files.empty(), walked.unreadable.size());
    // Paths named meanwhile are listed next, here rather than one level
    // deeper for each.
    const auto next = std::find(answer.commands.begin(), answer.commands.end(),
                                WindowRun::Command::StartListing);
    const bool more = next != answer.commands.end();
    if (more) {
      answer.commands.erase(next);
      paths = std::move(answer.toList);
    }
    Carry(std::move(answer),
          [&] { TakeList(std::move(walked.files), std::move(walked.unreadable)); });
    if (!more) return;
  }
}

void TForm1::TakeList(std::vector<std::wstring> files,
                      std::vector<scan::UncheckedItem> unreadableFolders) {
  ListBox2.SetItems(std::move(files));
  unreadableFolders_ = std::move(unreadableFolders);
  // The folders the list leaves out are shown at once, with their reasons,
  // whether or not it holds files; the page of a scan under way is that
  // scan's to fill when it ends.
  if (run_.Scanning()) return;
  if (!unreadableFolders_.empty()) {
    ShowUnchecked(unreadableFolders_);
    uncheckedOfListing_ = true;
  } else if (uncheckedOfListing_) {
    TabSheet2.SetTabVisible(false);
    uncheckedOfListing_ = false;
  }
}

void TForm1::SetTaskbarButton(std::unique_ptr<vcl::TaskbarButton> button) {
  taskbar_ = std::move(button);
}

void TForm1::SButton2Click() { Carry(run_.StartAsked(ListBox2.Count() > 0)); }

void TForm1::RunScan() {
  // The scan checks the list as it is now: a list chosen, dropped or named
  // while it runs waits in ListBox2 for the next scan.
  const scan::FixedFileList files = scan::FixedFileList::Of(ListBox2.Items());
  std::vector<scan::UncheckedItem> unreadableFolders = unreadableFolders_;
  // Every scan starts from an empty report: rows that no scan of this list
  // found are never shown beside its findings.
  SGrid1.ClearRows(kReportRows);
  TabSheet2.SetTabVisible(false);
  uncheckedOfListing_ = false;

  scan::ScanAccount account;
  UpdateStartButton();
  try {
    ScanView view(*this, files.Count());
    scanView_ = &view;
    // The base is measured again at every start: one replaced since the
    // last (an update), with more records or fewer, is the one this scan
    // compares with, and the status bar shows what it holds. The window
    // handles its events meanwhile, as it does during the scan.
    const scan::BaseMeasure base = MeasureTheBase(/*aside=*/true);
    account = scan::ScanFiles(files, base, scan::BasePathOf(AppDir), view, fs_,
                              std::move(unreadableFolders));
    scanView_ = nullptr;
  } catch (...) {
    scanView_ = nullptr;
    // The run hears of the scan's end however it ends.
    Carry(run_.ScanEnded({}));
    throw;
  }
  // A close asked for during the scan dismisses whatever the scan would
  // still say.
  const bool closing = run_.Closing();
  ShowAccount(account, closing);
  const WindowRun::Answer ended = run_.ScanEnded(scan::EndingText(account));
  UpdateStartButton();
  if (!closing) {
    const scan::EndingReading& ending = scan::ReadingOf(account.end);
    const scan::Path::string_type message = scan::EndingMessage(account, scan::BasePathOf(AppDir));
    if (ending.ioError) {
      Carry(ended);
      // The application's error box shows it.
      throw std::runtime_error(vcl::Narrow(message));
    }
    if (!message.empty()) vcl::ShowMessage(message, Handle());
  }
  Carry(ended);
}

void TForm1::ShowAccount(const scan::ScanAccount& account, bool closing) {
  ShowUnchecked(account.unchecked);
  if (!closing) {
    SBar1.SetPanelText(1, Grouped(account.findings));
    SBar1.SetPanelText(2, Grouped(account.given));
  }
  // The taskbar button is the last to hear that the scan is over.
  if (scan::ReadingOf(account.end).failure) {
    taskbar_->ShowError();
  } else {
    taskbar_->Clear();
  }
}

void TForm1::ShowUnchecked(const std::vector<scan::UncheckedItem>& unchecked) {
  if (unchecked.empty()) return;
  SGrid2.ClearRows(int(std::min<std::size_t>(unchecked.size(), INT_MAX - 1)) + 1);
  int row = 1;
  for (const scan::UncheckedItem& item : unchecked) {
    if (row >= SGrid2.RowCount()) break;
    UncheckedRow cells = UncheckedRowOf(item);
    SGrid2.SetCell(0, row, std::move(cells.fileName));
    SGrid2.SetCell(1, row, std::move(cells.folder));
    SGrid2.SetCell(2, row, std::move(cells.reason));
    ++row;
  }
  TabSheet2.SetCaption(L"Не проверено (" + Grouped(unchecked.size()) + L")");
  TabSheet2.SetTabVisible(true);
}

void TForm1::Stop() { Carry(run_.EscPressed()); }

bool TForm1::ScanGoesOn() const {
  return run_.ScanGoesOn() && !vcl::Application().Terminated();
}

bool TForm1::ListingGoesOn() const {
  return run_.ListingGoesOn() && !vcl::Application().Terminated();
}

bool TForm1::CloseQuery() {
  // The work under way sees the stop at its next step; the run answers
  // CloseNow again once it has returned.
  return run_.CloseAsked().Has(WindowRun::Command::CloseNow);
}

void TForm1::UpdateStartButton() { SButton2.SetEnabled(!run_.Scanning() && !run_.Listing()); }

void TForm1::Carry(WindowRun::Answer answer, const std::function<void()>& takeList) {
  using Command = WindowRun::Command;
  for (const Command command : answer.commands) {
    switch (command) {
      case Command::StartListing: RunListings(std::move(answer.toList)); break;
      case Command::TakeList:
        if (takeList) takeList();
        break;
      case Command::StartScan: RunScan(); break;
      case Command::CloseNow:
        Close();
        return;  // nothing of the window is left to update
      // Label2's one source between the work that shows paths there.
      case Command::SayWord: Label2.SetText(vcl::Widen(run_.Word())); break;
      case Command::ShowScanFile:
        if (scanView_) scanView_->ShowFileAgain();
        break;
      // The dialog is shown by the handler that asked; stops are seen by
      // the work at its next step; what waits is the run's to remember.
      case Command::OpenDialog:
      case Command::ListingWaits:
      case Command::StopListing:
      case Command::DropList:
      case Command::ScanWaits:
      case Command::StopScan:
      case Command::CloseWaits:
        break;
    }
  }
  UpdateStartButton();
}
