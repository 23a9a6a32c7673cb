// The window while it is busy, driven as a user's keys and drops arrive:
// posted to the real window, right behind a drop that starts a listing.
// They are handled during the listing: at its first folder, where it first
// lets the window handle its events, or before, while the window waits for
// the listing's first answer; each test then waits until the window has
// handled everything posted (handled_wait.h). Also what Label2 says after
// a listing, what Ctrl+A, Ctrl+C copies from the report, and the window's
// least size.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "handled_wait.h"
#include "scan/account_texts.h"
#include "ui/vcl/text.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

constexpr std::size_t kFullSize = 10020;  // all four probes fit
constexpr int kTreeFolders = 40;

// Label2's words after a listing.
const std::wstring kNoFiles = vcl::Widen(WindowRun::kNoFilesText);
const std::wstring kListingStopped = vcl::Widen(WindowRun::kListingStoppedText);
const wchar_t kDetection[] = L"Worm.Win32.DipNet.f";

class BusyWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1}));
    // Each file of the tree holds one finding.
    for (int i = 0; i < kTreeFolders; ++i) {
      const std::wstring name = L"tree\\d" + std::to_wstring(100 + i) + L"\\f.exe";
      folder.Write(name, FileWith(kFullSize, {{135, 1}}));
      treeFiles_.push_back(folder.File(name));
    }
    folder.Write(L"dropped\\a.exe", FileWith(60, {}));
    folder.Write(L"dropped\\b.dll", FileWith(60, {}));
    // Files, but none to check.
    folder.Write(L"empty\\readme.txt", {1});
    folder.Write(L"empty\\sub\\notes.txt", {1});
    folder.Write(L"chosen.exe", FileWith(60, {}));
    folder.MakeCurrent();
    Restart();
  }

  // A window of its own for each case, which counts the scans it starts.
  void Restart() {
    StartProgram();
    scans_ = 0;
    form->SetTaskbarButton(std::make_unique<ProgressHook>([this](std::uint64_t done, std::uint64_t) {
      if (done == 0) ++scans_;
    }));
  }

  std::vector<std::wstring> Paths(std::initializer_list<const wchar_t*> names) const {
    std::vector<std::wstring> paths;
    for (const wchar_t* n : names) paths.push_back(folder.File(n));
    return paths;
  }
  void Key(UINT key, bool ctrl = false) { PostKey(form->ListBox2.Handle(), key, ctrl); }
  // Ctrl+O, with the dialog answered by `name` of the folder.
  void ChooseInDialog(const wchar_t* name) {
    dialogs.Choose(L"\"" + folder.File(name) + L"\"");
    Key('O', /*ctrl=*/true);
  }
  // Runs `act` once the window has handled what was posted before: keys a
  // user presses one after another, each with its own Ctrl.
  void Then(std::function<void()> act) { form->Post(std::move(act)); }
  // Whether the window was listing once it had handled what was posted
  // before: Начать is disabled for as long as a listing runs.
  void NoteListingThen(bool& listing) {
    Then([this, &listing] { listing = !form->SButton2.Enabled(); });
  }
  // Waits until everything posted has been handled and its work is over.
  void Settle() {
    ASSERT_TRUE(HandleEverythingPosted(*form));
    ReleaseModifiers();
  }

  std::vector<std::wstring> treeFiles_;
  int scans_ = 0;
};

// Whatever its source, the list chosen last is the list: a choice in the
// dialog made during a listing is not overwritten by a drop that waited to
// be listed, and a drop after the choice replaces it.
TEST_F(BusyWindowTest, TheNewestListWinsWhateverItsSource) {
  std::unique_ptr<OnMessage> afterChoice;
  struct Case {
    const char* name;
    std::function<void()> during;  // posted behind the drop of the tree
    std::vector<std::wstring> expected;
  };
  const Case cases[] = {
      {"a drop, then a choice in the dialog",
       [&] {
         PostDrop(Paths({L"dropped"}));
         ChooseInDialog(L"chosen.exe");
       },
       Paths({L"chosen.exe"})},
      {"a choice in the dialog, then a drop",
       [&] {
         ChooseInDialog(L"chosen.exe");
         // When the choice replaces the list.
         afterChoice = std::make_unique<OnMessage>(form->ListBox2.Handle(), LB_RESETCONTENT,
                                                   Once([&](WPARAM, LPARAM) { PostDrop(Paths({L"dropped"})); }));
       },
       Paths({L"dropped\\a.exe", L"dropped\\b.dll"})},
      {"a drop, then another drop",
       [&] {
         PostDrop(Paths({L"dropped"}));
         PostDrop(Paths({L"chosen.exe"}));
       },
       Paths({L"chosen.exe"})},
      {"nothing else", [] {}, treeFiles_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    PostDrop(Paths({L"tree"}));
    c.during();
    bool listingThen = false;
    NoteListingThen(listingThen);
    Settle();
    afterChoice.reset();
    EXPECT_TRUE(listingThen) << "they came during the listing";
    EXPECT_EQ(Shown(form->ListBox2), c.expected);
    EXPECT_EQ(form->Label2.Text(), L"-");
    EXPECT_TRUE(form->SButton2.Enabled());
    EXPECT_EQ(scans_, 0);
  }
}

// F5 while a list is being made starts the scan as soon as the newest list
// is ready, if it holds files; Esc cancels both the listing and the start.
TEST_F(BusyWindowTest, F5DuringAListingScansTheNewestListOnceItIsReady) {
  struct Case {
    const char* name;
    const wchar_t* dropped;        // the folder whose listing F5 comes during
    std::function<void()> during;  // posted behind the drop, after F5
    std::vector<std::wstring> list;
    int scans;
    std::wstring findings, files;  // status panels 1 and 2
    std::wstring label;
  };
  const std::wstring tree = std::to_wstring(kTreeFolders);
  const Case cases[] = {
      {"F5", L"tree", [] {}, treeFiles_, 1, tree, tree, L""},
      {"F5, then Esc", L"tree", [&] { Key(VK_ESCAPE); }, {}, 0, L"", L"", kListingStopped},
      {"F5, then a newer drop", L"tree", [&] { PostDrop(Paths({L"dropped"})); },
       Paths({L"dropped\\a.exe", L"dropped\\b.dll"}), 1, L"0", L"2", L""},
      {"F5, then a choice in the dialog", L"tree", [&] { Then([&] { ChooseInDialog(L"chosen.exe"); }); },
       Paths({L"chosen.exe"}), 1, L"0", L"1", L""},
      {"F5 on folders with nothing to check", L"empty", [] {}, {}, 0, L"", L"", kNoFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    PostDrop(Paths({c.dropped}));
    Key(VK_F5);
    c.during();
    bool listingThen = false;
    NoteListingThen(listingThen);
    Settle();
    EXPECT_TRUE(listingThen) << "F5 came during the listing";
    EXPECT_EQ(Shown(form->ListBox2), c.list);
    EXPECT_EQ(scans_, c.scans);
    EXPECT_EQ(form->SBar1.PanelText(1), c.findings);
    EXPECT_EQ(form->SBar1.PanelText(2), c.files);
    EXPECT_EQ(form->Label2.Text(), c.label);
    EXPECT_TRUE(form->SButton2.Enabled());
  }
}

// After a listing that brought no list, Label2 says why, until a newer list
// is taken or a scan starts; the list stays as it was after a stop.
TEST_F(BusyWindowTest, Label2SaysWhyAListingBroughtNoList) {
  PostDrop(Paths({L"empty"}));
  Settle();
  EXPECT_EQ(form->Label2.Text(), kNoFiles);
  EXPECT_TRUE(Shown(form->ListBox2).empty());

  Key(VK_F5);  // an empty list: nothing to scan
  Settle();
  EXPECT_EQ(scans_, 0);
  EXPECT_EQ(form->Label2.Text(), kNoFiles);

  PostDrop(Paths({L"dropped"}));
  Settle();
  EXPECT_EQ(form->Label2.Text(), L"");
  const std::vector<std::wstring> dropped = Paths({L"dropped\\a.exe", L"dropped\\b.dll"});
  EXPECT_EQ(Shown(form->ListBox2), dropped);

  PostDrop(Paths({L"tree"}));
  Key(VK_ESCAPE);
  Settle();
  EXPECT_EQ(form->Label2.Text(), kListingStopped);
  EXPECT_EQ(Shown(form->ListBox2), dropped);

  ChooseInDialog(L"chosen.exe");
  Settle();
  EXPECT_EQ(form->Label2.Text(), L"");
  EXPECT_EQ(Shown(form->ListBox2), Paths({L"chosen.exe"}));

  PostDrop(Paths({L"tree"}));
  Key(VK_ESCAPE);
  Settle();
  ASSERT_EQ(form->Label2.Text(), kListingStopped);
  Key(VK_F5);
  Settle();
  EXPECT_EQ(scans_, 1);
  EXPECT_EQ(form->SBar1.PanelText(2), L"1");
  EXPECT_EQ(form->Label2.Text(), L"");
}

// Label2's words fit the two lines it has, however large their numbers.
TEST_F(BusyWindowTest, Label2sWordsFitItsTwoLines) {
  RECT label;
  GetClientRect(form->Label2.Handle(), &label);
  const HDC dc = GetDC(form->Label2.Handle());
  const HGDIOBJ old = SelectObject(dc, form->Label2.Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  scan::ScanAccount unchecked;
  unchecked.given = 9'999'999;
  for (int i = 0; i < 3; ++i) unchecked.AddUnchecked({L"x", {scan::kAccessDenied}, scan::UncheckedAt::Listing});
  unchecked.unchecked.resize(1'000'003, {L"x", {scan::kAccessDenied}, scan::UncheckedAt::Open});
  scan::ScanAccount stopped = unchecked;
  stopped.end = scan::ScanEnd::Stopped;
  stopped.checked = 8'888'888;
  const std::string longest[] = {
      WindowRun::kNoFilesText, WindowRun::kListingStoppedText, scan::UnreadFoldersText(99'999),
      scan::EndingText(unchecked), scan::EndingText(stopped)};
  for (const std::string& utf8 : longest) {
    const std::wstring text = vcl::Widen(utf8);
    RECT r{0, 0, label.right, 0};
    DrawTextW(dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_LE(r.bottom, 2 * metrics.tmHeight) << utf8;
    EXPECT_LE(r.right, label.right) << utf8;
  }
  SelectObject(dc, old);
  ReleaseDC(form->Label2.Handle(), dc);
}

// The report keeps four rows for its look; Ctrl+A, Ctrl+C copies only the
// rows that hold a finding, and a copy of nothing but empty rows leaves the
// clipboard as it was.
TEST_F(BusyWindowTest, CtrlACtrlCCopiesOnlyTheRowsThatHoldAFinding) {
  folder.Write(L"x.exe", FileWith(kFullSize, {{135, 1}}));
  folder.Write(L"y.exe", FileWith(kFullSize, {{2000, 1}}));
  List({L"x.exe", L"y.exe"});
  Key(VK_F5);
  Settle();
  ASSERT_EQ(form->SBar1.PanelText(1), L"2");
  ASSERT_EQ(form->SGrid1.RowCount(), 5);

  const HWND grid = form->SGrid1.Handle();
  SetFocus(grid);
  PostKey(grid, 'A', /*ctrl=*/true);
  PostKey(grid, 'C', /*ctrl=*/true);
  Settle();
  const std::wstring here = folder.WithSeparator();
  EXPECT_EQ(ClipboardText(), L"x.exe\t" + here + L"\t" + kDetection + L"\r\ny.exe\t" + here +
                                 L"\t" + kDetection);

  // Row 4, below the findings.
  for (int i = 0; i < 3; ++i) PostKey(grid, VK_DOWN);
  PostKey(grid, 'C', /*ctrl=*/true);
  Settle();
  ASSERT_EQ(form->SGrid1.Row(), 4);
  EXPECT_EQ(ClipboardText(), L"x.exe\t" + here + L"\t" + kDetection + L"\r\ny.exe\t" + here +
                                 L"\t" + kDetection);
}

// The window cannot be made smaller than its layout, scaled for the
// display: every control shows whole, and no scroll bar is needed.
TEST_F(BusyWindowTest, TheWindowIsNeverSmallerThanItsLayout) {
  const SIZE least = form->LeastSize();
  RECT expected{0, 0, form->Scale()(449), form->Scale()(413)};
  AdjustWindowRectEx(&expected, GetWindowLongW(form->Handle(), GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL),
                     FALSE, GetWindowLongW(form->Handle(), GWL_EXSTYLE));
  EXPECT_EQ(least.cx, expected.right - expected.left);
  EXPECT_EQ(least.cy, expected.bottom - expected.top);

  // What the system asks before a drag of the frame, or any other sizing.
  MINMAXINFO info{};
  SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, least.cx);
  EXPECT_EQ(info.ptMinTrackSize.y, least.cy);

  // The smallest the frame could be dragged to before.
  SetWindowPos(form->Handle(), nullptr, 0, 0, 153, 103, SWP_NOMOVE | SWP_NOZORDER);
  Settle();
  RECT frame, client;
  GetWindowRect(form->Handle(), &frame);
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(frame.right - frame.left, least.cx);
  EXPECT_EQ(frame.bottom - frame.top, least.cy);
  const LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
  EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));
  const struct {
    const char* name;
    const vcl::TControl& control;
  } controls[] = {{"GroupBox1", form->GroupBox1}, {"SButton2", form->SButton2},
                  {"Label4", form->Label4},       {"Label2", form->Label2},
                  {"PageControl1", form->PageControl1}, {"SBar1", form->SBar1}};
  for (const auto& c : controls) {
    const RECT r = RectInParent(c.control.Handle());
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom &&
                r.right > r.left && r.bottom > r.top)
        << c.name;
  }
  // The page control, which follows the edges, has its layout's size.
  const RECT pages = RectInParent(form->PageControl1.Handle());
  EXPECT_EQ(pages.right - pages.left, form->Scale()(8 + 433) - form->Scale()(8));
  EXPECT_EQ(pages.bottom - pages.top, form->Scale()(192 + 199) - form->Scale()(192));
}

}  // namespace
}  // namespace testing_ui
