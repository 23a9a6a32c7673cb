// What the window says after a scan is the whole truth: every scan starts
// from an empty report, every file it could not check is named on a page of
// its own, a list chosen during a scan waits for the next one, and the keys
// a keyboard user needs take effect at once, also over thousands of files
// too small to probe.
#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "held_file.h"
#include "memory_file_system.h"
#include "scripted_file_system.h"
#include "scan_fixtures.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

constexpr std::size_t kFullSize = 10020;  // all four probes fit
constexpr std::size_t kProbeOffsets[] = {135, 2000, 7000, 10000};

// Files written for a scan, and the file name that each of their findings
// puts into the report, in order.
struct Written {
  std::vector<std::wstring> files;
  std::vector<std::wstring> rows;
};

class WindowTruthTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1, 2, 3, 4}));
    StartProgram();
  }

  // Files named `stem`0.exe, `stem`1.exe, ... holding `findings` findings
  // between them, at most four each (one per probe); a clean file for none.
  Written WriteFindings(const std::wstring& stem, int findings) {
    Written written;
    for (int file = 0; file == 0 || findings > 0; ++file) {
      const std::wstring name = stem + std::to_wstring(file) + L".exe";
      std::vector<std::pair<std::size_t, int>> planted;
      for (int probe = 0; probe < 4 && findings > 0; ++probe, --findings) {
        planted.emplace_back(kProbeOffsets[probe], probe + 1);
        written.rows.push_back(name);
      }
      folder.Write(name, FileWith(kFullSize, planted));
      written.files.push_back(name);
    }
    return written;
  }

  void Start() { Click(form->SButton2); }
  std::wstring Panel(int i) const { return form->SBar1.PanelText(i); }

  // The file names of the rows of `grid` that hold anything, in order.
  static std::vector<std::wstring> FilledRows(const vcl::TStringGrid& grid) {
    std::vector<std::wstring> names;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      if (!grid.Cell(0, row).empty() || !grid.Cell(2, row).empty()) {
        names.push_back(grid.Cell(0, row));
      }
    }
    return names;
  }

  // What Ctrl+A, then Ctrl+C, pressed in `grid` put on the clipboard.
  static std::wstring CopiedFrom(vcl::TStringGrid& grid) {
    SetFocus(grid.Handle());
    PostKey(grid.Handle(), 'A', /*ctrl=*/true);
    PostKey(grid.Handle(), 'C', /*ctrl=*/true);
    Pump();
    ReleaseModifiers();
    return ClipboardText();
  }

  std::vector<std::wstring> Tabs() const { return TabTexts(form->PageControl1); }

  // The rows of the unchecked page: name, folder and reason of each.
  std::vector<std::vector<std::wstring>> UncheckedRows() const {
    std::vector<std::vector<std::wstring>> rows;
    const vcl::TStringGrid& grid = form->SGrid2;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      rows.push_back({grid.Cell(0, row), grid.Cell(1, row), grid.Cell(2, row)});
    }
    return rows;
  }
};

// After two scans the grid, panel 1 and what Ctrl+A, Ctrl+C copies show the
// second scan's findings and nothing of the first, however many each had.
TEST_F(WindowTruthTest, EachScanShowsItsOwnFindingsOnly) {
  const struct {
    int first, second;
  } cases[] = {{5, 0}, {4, 3}, {0, 2}, {10, 6}};
  for (const auto& c : cases) {
    const std::wstring id = std::to_wstring(c.first) + L"_" + std::to_wstring(c.second) + L"_";
    SCOPED_TRACE(testing::Message() << c.first << " findings, then " << c.second);
    const Written first = WriteFindings(L"first" + id, c.first);
    List(first.files);
    Start();
    ASSERT_EQ(Panel(1), std::to_wstring(c.first));

    const Written second = WriteFindings(L"second" + id, c.second);
    List(second.files);
    Start();
    EXPECT_EQ(Panel(1), std::to_wstring(c.second));
    EXPECT_EQ(Panel(2), std::to_wstring(second.files.size()));
    EXPECT_EQ(FilledRows(form->SGrid1), second.rows);
    EXPECT_EQ(form->SGrid1.RowCount(), std::max(5, c.second + 1));
    const std::wstring copied = CopiedFrom(form->SGrid1);
    for (const std::wstring& name : first.rows) {
      EXPECT_EQ(copied.find(name), std::wstring::npos) << "copied: " << copied;
    }
    for (const std::wstring& name : second.rows) {
      EXPECT_NE(copied.find(name), std::wstring::npos) << "copied: " << copied;
    }
  }
}

// Each kind of file a scan cannot check gets its row on "Не проверено (N)",
// with its reason, beside the report; the page can be reached with
// Ctrl+Tab and copied from; a scan that leaves nothing unchecked takes it
// away again.
TEST_F(WindowTruthTest, EveryUncheckedFileIsNamedOnAPageOfItsOwn) {
  folder.Write(L"clean.exe", FileWith(kFullSize, {}));
  folder.Write(L"locked.exe", FileWith(kFullSize, {{135, 1}}));
  const std::wstring here = folder.WithSeparator();
  using Rows = std::vector<std::vector<std::wstring>>;
  struct Case {
    const char* name;
    std::function<void()> putList;  // puts the list into the window
    Rows expected;
  };
  std::optional<HeldByAnotherProcess> holder;
  // The dialog opens in the current folder; after its first use, at the
  // first file chosen then, which lies here too.
  folder.MakeCurrent();
  const Case cases[] = {
      {"held without sharing by another process",
       [&] {
         holder.emplace(folder.File(L"locked.exe"));
         ASSERT_TRUE(holder->held());
         List({L"locked.exe", L"clean.exe"});
       },
       {{L"locked.exe", here, L"файл занят другой программой"}}},
      {"a missing file named on the command line",
       [&] { form->ListFiles({folder.File(L"gone.exe"), folder.File(L"clean.exe")}); },
       {{L"gone.exe", here, L"файл не найден"}}},
      {"a missing folder named on the command line",
       [&] { form->ListFiles({folder.File(L"clean.exe"), folder.File(L"nothere")}); },
       {{L"nothere", here, L"файл не найден"}}},
      {"a name typed in the dialog that does not exist",
       [&] {
         dialogs.Choose(L"\"typed.exe\" \"clean.exe\"");
         form->SpeedButton1Click();
       },
       {{L"typed.exe", here, L"файл не найден"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.putList();
    Start();
    holder.reset();
    EXPECT_EQ(UncheckedRows(), c.expected);
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Отчет", L"Не проверено (1)"}));
    EXPECT_EQ(Panel(2), L"2");

    PostKey(form->ListBox2.Handle(), VK_TAB, /*ctrl=*/true);
    Pump();
    ReleaseModifiers();
    EXPECT_EQ(form->PageControl1.ActivePage(), &form->TabSheet2);
    EXPECT_TRUE(IsWindowVisible(form->SGrid2.Handle()));
    EXPECT_FALSE(IsWindowVisible(form->SGrid1.Handle()));
    const std::wstring copied = CopiedFrom(form->SGrid2);
    EXPECT_EQ(copied, c.expected[0][0] + L"\t" + here + L"\t" + c.expected[0][2]);

    List({L"clean.exe"});
    Start();
    EXPECT_EQ(Tabs(), std::vector<std::wstring>{L"Отчет"});
    EXPECT_EQ(form->PageControl1.ActivePage(), &form->TabSheet1);
    EXPECT_TRUE(IsWindowVisible(form->SGrid1.Handle()));
  }
}

// A file whose probe cannot be read (a bad sector, a share gone away) is
// not checked: it is named on the page, with the system's error, and a
// finding of an earlier probe still stands in the report.
TEST_F(WindowTruthTest, AFileThatCannotBeReadIsNamedWithTheReadError) {
  scan::testing::MemoryFileSystem fs;
  fs.Write(L"C:\\app\\base.vidb", BaseOf({1, 2}));
  fs.Write(L"C:\\app\\bad.exe", FileWith(kFullSize, {{135, 1}}));
  fs.FailReads(L"C:\\app\\bad.exe", {scan::kIoDeviceError}, 2000);
  fs.Write(L"C:\\app\\good.exe", FileWith(kFullSize, {{2000, 2}}));
  form = std::make_unique<TForm1>(scan::Path(L"C:\\app\\scan.exe"), std::vector<scan::Path::string_type>{}, fs);
  form->Show(SW_SHOWNORMAL);
  form->ListBox2.SetItems({L"C:\\app\\bad.exe", L"C:\\app\\good.exe"});
  Start();

  EXPECT_EQ(UncheckedRows(),
            (std::vector<std::vector<std::wstring>>{
                {L"bad.exe", L"C:\\app\\", L"ошибка чтения (I/O error 1117)"}}));
  EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Отчет", L"Не проверено (1)"}));
  EXPECT_EQ(FilledRows(form->SGrid1), (std::vector<std::wstring>{L"bad.exe", L"good.exe"}));
  EXPECT_EQ(Panel(1), L"2");
}

// Folders a listing could not read are on the unchecked page as soon as the
// listing ends, with their reasons, whether or not it found files, and
// Label2 says so; the scan of the list counts them unchecked, and a newer
// list that leaves none out takes the page away.
TEST_F(WindowTruthTest, FoldersAListingCouldNotReadAreShownAtOnce) {
  scan::testing::MemoryFileSystem fs;
  fs.Write(L"C:\\app\\base.vidb", BaseOf({1}));
  fs.Write(L"C:\\app\\tree\\a.exe", FileWith(kFullSize, {{135, 1}}));
  fs.Write(L"C:\\app\\tree\\locked\\b.exe", FileWith(kFullSize, {}));
  fs.Write(L"C:\\app\\only\\locked\\c.exe", FileWith(kFullSize, {}));
  fs.FailListing(L"C:\\app\\tree\\locked", {scan::kAccessDenied});
  fs.FailListing(L"C:\\app\\only\\locked", {scan::kAccessDenied});
  form = std::make_unique<TForm1>(scan::Path(L"C:\\app\\scan.exe"), std::vector<scan::Path::string_type>{}, fs);
  form->Show(SW_SHOWNORMAL);
  const std::vector<std::wstring> locked = {L"locked", L"C:\\app\\tree\\", L"папка не прочитана: нет доступа"};
  const std::wstring unread = L"Не прочитано папок: 1 — см. вкладку «Не проверено»";

  for (const bool withFiles : {false, true}) {
    SCOPED_TRACE(withFiles ? "with files" : "without files");
    form->ListFiles({withFiles ? L"C:\\app\\tree" : L"C:\\app\\only"});
    Pump();
    EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Отчет", L"Не проверено (1)"}));
    EXPECT_EQ(UncheckedRows().at(0).at(2), locked[2]);
    EXPECT_EQ(form->Label2.Text(), unread);
    EXPECT_EQ(form->ListBox2.Count(), withFiles ? 1u : 0u);
  }
  EXPECT_EQ(UncheckedRows(), (std::vector<std::vector<std::wstring>>{locked}));

  Start();
  EXPECT_EQ(Tabs(), (std::vector<std::wstring>{L"Отчет", L"Не проверено (1)"}));
  EXPECT_EQ(UncheckedRows(), (std::vector<std::vector<std::wstring>>{locked}));
  EXPECT_EQ(form->Label2.Text(), L"Не проверено папок: 1 — см. вкладку «Не проверено»");
  EXPECT_EQ(Panel(1), L"1");

  // A listing's folders go with a newer list that leaves none out; a
  // scan's unchecked page stays until the next scan.
  form->ListFiles({L"C:\\app\\only"});
  Pump();
  form->ListFiles({L"C:\\app\\tree\\a.exe"});
  Pump();
  EXPECT_EQ(Tabs(), std::vector<std::wstring>{L"Отчет"});
  EXPECT_EQ(form->Label2.Text(), L"");
}

// A list chosen or dropped while a scan runs replaces ListBox2 and waits
// there: the scan checks the list it started with, to its end, and its
// totals are that list's.
TEST_F(WindowTruthTest, AListChosenDuringAScanWaitsForTheNextOne) {
  const Written started = WriteFindings(L"started", 12);  // three files
  const Written chosen = WriteFindings(L"chosen", 4);
  const std::vector<std::wstring> chosenList = {folder.File(chosen.files[0])};
  struct Case {
    const char* name;
    std::function<void()> choose;  // posts the choice
  };
  const Case cases[] = {
      {"chosen in the dialog (Ctrl+O)",
       [&] {
         dialogs.Choose(L"\"" + chosenList[0] + L"\"");
         PostKey(form->ListBox2.Handle(), 'O', /*ctrl=*/true);
       }},
      {"dropped", [&] { PostDrop(chosenList); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List(started.files);
    std::optional<std::vector<std::wstring>> listDuringScan;
    form->SetTaskbarButton(std::make_unique<ProgressHook>([&](std::uint64_t done, std::uint64_t) {
      if (done != 1 || listDuringScan) return;
      // Chosen at the first file done, and handled there, as if the
      // window's pump had come due then.
      c.choose();
      Pump();
      ReleaseModifiers();
      listDuringScan = Shown(form->ListBox2);
    }));
    Start();

    ASSERT_TRUE(listDuringScan);
    EXPECT_EQ(*listDuringScan, chosenList);
    EXPECT_EQ(FilledRows(form->SGrid1), started.rows);
    EXPECT_EQ(Panel(1), L"12");
    EXPECT_EQ(Panel(2), L"3");
    EXPECT_EQ(Shown(form->ListBox2), chosenList);
  }
}

// A long run of files too small to be probed, where no probe ever lets the
// window handle its events: 100 files of 60 bytes, listed 100 times over.
class SmallFilesTest : public WindowTruthTest {
 protected:
  static constexpr std::uint64_t kEntries = 10000;
  static constexpr std::uint64_t kKeyAt = 2000;  // files done when the key is pressed

  void SetUp() override {
    WindowTruthTest::SetUp();
    std::vector<std::wstring> names;
    for (int i = 0; i < 100; ++i) {
      names.push_back(L"small" + std::to_wstring(i) + L".exe");
      folder.Write(names.back(), FileWith(60, {}));
    }
    std::vector<std::wstring> list;
    for (std::uint64_t k = 0; k < kEntries; ++k) list.push_back(names[k % names.size()]);
    List(list);
  }

  // Starts the scan and runs `press` once it has done kKeyAt files; returns
  // when the scan has. `latestDone` follows the scan as it goes, and
  // `takenAt` is how far it was when the window took the event `press`
  // posted (`message`, for a key `key`) from its queue: the window handles
  // its events every few milliseconds, whatever kind of file the scan is
  // passing over, so it takes it some files after the press; what it does
  // from then on is what the tests assert.
  void ScanAndPressAt(const std::function<void()>& press, UINT message, WPARAM key = 0) {
    const TakenWatch watch(message, [&] {
      if (pressed && !takenAt) takenAt = latestDone;
    }, key);
    form->SetTaskbarButton(std::make_unique<ProgressHook>([&](std::uint64_t done, std::uint64_t) {
      latestDone = done;
      if (done >= kKeyAt && !pressed) {
        pressed = true;
        pressedAt = done;
        press();
      }
    }));
    Start();
    ReleaseModifiers();
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(takenAt) << "the window never took the event during the scan";
    // What the pump's interval came to here, in files: a measure, not a
    // check, since it depends on the speed of the machine.
    std::cout << "taken " << (*takenAt - pressedAt) << " files after the press\n";
  }

  bool pressed = false;
  std::uint64_t pressedAt = 0;
  std::optional<std::uint64_t> takenAt;
  std::uint64_t latestDone = 0;
};

// The scan stops at the entry after the one during which the window took
// the key: it checks no file more.
TEST_F(SmallFilesTest, EscStopsTheScanAtOnceAndSaysHowFarItGot) {
  ScanAndPressAt([&] { PostKey(form->ListBox2.Handle(), VK_ESCAPE); }, WM_KEYDOWN, VK_ESCAPE);

  const std::wstring label = form->Label2.Text();
  const std::wstring prefix = L"Остановлено: проверено ";
  ASSERT_EQ(label.rfind(prefix, 0), 0u) << label;
  EXPECT_NE(label.find(L" из 10\u00A0000"), std::wstring::npos) << label;
  std::wstring digits;
  for (wchar_t ch : label.substr(prefix.size())) {
    if (ch == L' ') break;
    if (ch != L'\u00A0') digits += ch;
  }
  const std::uint64_t checked = std::stoull(digits);
  // The taskbar button hears of every tenth file of 10,000, so `takenAt`
  // is the tenth before the entry at which the scan stopped.
  EXPECT_GE(checked, *takenAt);
  EXPECT_LT(checked, *takenAt + kEntries / 1000);
  EXPECT_EQ(latestDone, *takenAt);
  EXPECT_LT(checked, kEntries);
  EXPECT_TRUE(form->SButton2.Enabled());
  EXPECT_EQ(Panel(1), L"0");
  EXPECT_EQ(Panel(2), L"10\u00A0000");

  // The next scan runs to its end and clears the word of the stop.
  form->SetTaskbarButton(std::make_unique<ProgressHook>([](std::uint64_t, std::uint64_t) {}));
  List({L"small0.exe"});
  Start();
  EXPECT_EQ(form->Label2.Text(), L"");
  EXPECT_EQ(Panel(2), L"1");
}

// The dialog opens as the window takes the keys, in the middle of the scan,
// and the scan goes on to its end once it is closed.
TEST_F(SmallFilesTest, CtrlOOpensTheDialogAtOnceAndTheScanGoesOn) {
  std::optional<std::uint64_t> doneAtDialog;
  dialogs.onSeen = [&](const SeenDialog& seen) {
    if (seen.fileDialog) doneAtDialog = latestDone;
  };
  ScanAndPressAt([&] { PostKey(form->ListBox2.Handle(), 'O', /*ctrl=*/true); }, WM_KEYDOWN, 'O');

  ASSERT_TRUE(doneAtDialog);
  EXPECT_EQ(*doneAtDialog, *takenAt);
  EXPECT_LT(*doneAtDialog, kEntries);
  EXPECT_EQ(Panel(2), L"10\u00A0000");  // the dialog was cancelled; the scan went on to its end
  EXPECT_EQ(latestDone, kEntries);
}

// The scan ends at the entry after the one during which the window took
// the close, and the window goes.
TEST_F(SmallFilesTest, ClosingEndsTheScanAtOnceAndTheWindowWithIt) {
  ScanAndPressAt([&] { PostMessageW(form->Handle(), WM_CLOSE, 0, 0); }, WM_CLOSE);

  EXPECT_EQ(form->Handle(), nullptr);
  EXPECT_EQ(latestDone, *takenAt);
  EXPECT_LT(latestDone, kEntries);
  EXPECT_TRUE(dialogs.Seen().empty());
}

// F5 does what Начать does; pressed again while the scan runs, it starts
// nothing more.
TEST_F(SmallFilesTest, F5StartsTheScanOnceAndNotAgainWhileItRuns) {
  int starts = 0;
  form->SetTaskbarButton(std::make_unique<ProgressHook>([&](std::uint64_t done, std::uint64_t) {
    if (done == 0) ++starts;
    if (done == kKeyAt) {
      // Pressed again, and handled there and then.
      PostKey(form->ListBox2.Handle(), VK_F5);
      Pump();
    }
  }));
  PostKey(form->ListBox2.Handle(), VK_F5);
  Pump();

  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Panel(2), L"10\u00A0000");
  EXPECT_TRUE(form->SButton2.Enabled());
}

// Esc during a folder listing stops it at the folder during which the
// window took the key, and the list stays as it was.
TEST_F(WindowTruthTest, EscStopsAListingAndKeepsTheList) {
  constexpr int kFolders = 400;
  constexpr int kKeyAt = 100;
  for (int i = 0; i < kFolders; ++i) {
    folder.Write(L"tree\\d" + std::to_wstring(1000 + i) + L"\\f.exe", FileWith(60, {}));
  }
  List({L"kept.exe"});
  const std::vector<std::wstring> before = form->ListBox2.Items();

  // Label2 names each folder as it is listed.
  int folders = 0;
  bool pressed = false;
  std::optional<int> takenAt;
  const TakenWatch taken(WM_KEYDOWN, [&] {
    if (pressed && !takenAt) takenAt = folders;
  }, VK_ESCAPE);
  {
    const OnMessage named(form->Label2.Handle(), WM_SETTEXT, [&](WPARAM, LPARAM text) {
      if (std::wstring(reinterpret_cast<const wchar_t*>(text)).find(L"\\tree") != std::wstring::npos &&
          ++folders == kKeyAt) {
        pressed = true;
        PostKey(form->Handle(), VK_ESCAPE);
      }
    });
    form->ListFiles({folder.File(L"tree")});
  }

  EXPECT_EQ(form->ListBox2.Items(), before);
  ASSERT_TRUE(takenAt) << "the window never took the key during the listing";
  std::cout << "taken " << (*takenAt - kKeyAt) << " folders after the press\n";
  // No folder was named, nor listed, after the one during which it was taken.
  EXPECT_EQ(folders, *takenAt);
  EXPECT_LT(folders, kFolders);
  EXPECT_TRUE(form->SButton2.Enabled());
}

// Esc while thousands of named paths are looked at (a drop of many files
// from a slow share) stops the listing at the next path: none is looked at,
// and no named folder is listed, after the window took the key.
TEST_F(WindowTruthTest, EscAmongManyNamedPathsStopsAtTheNextOne) {
  constexpr int kNamed = 100000;
  constexpr int kKeyAt = 20000;
  scan::testing::MemoryFileSystem memory;
  std::vector<std::wstring> named;
  for (int i = 0; i < kNamed; ++i) {
    // A folder every thousand names, the others files.
    const bool isFolder = i % 1000 == 999;
    named.push_back(L"C:\\share\\" + std::to_wstring(i) + (isFolder ? L"" : L".exe"));
    memory.Write(isFolder ? named.back() + L"\\in.exe" : named.back(), {});
  }
  memory.Write(L"C:\\app\\base.vidb", BaseOf({1}));
  scan::testing::ScriptedFileSystem fs(memory, L"C:\\app\\base.vidb");
  form = std::make_unique<TForm1>(scan::Path(L"C:\\app\\scan.exe"), std::vector<scan::Path::string_type>{}, fs);
  form->Show(SW_SHOWNORMAL);
  form->ListBox2.SetItems({L"C:\\app\\kept.exe"});

  // Label2 names each path as it is looked at; the key is pressed at the
  // kKeyAt-th.
  bool pressed = false;
  std::optional<int> looksAtTake, listingsAtTake;
  const TakenWatch taken(WM_KEYDOWN, [&] {
    if (pressed && !looksAtTake) {
      looksAtTake = fs.looks;
      listingsAtTake = fs.listings;
    }
  }, VK_ESCAPE);
  {
    const OnMessage lookedAt(form->Label2.Handle(), WM_SETTEXT, [&](WPARAM, LPARAM text) {
      if (!pressed && reinterpret_cast<const wchar_t*>(text) == named[kKeyAt]) {
        pressed = true;
        PostKey(form->Handle(), VK_ESCAPE);
      }
    });
    form->ListFiles(named);
  }

  EXPECT_EQ(form->ListBox2.Items(), std::vector<std::wstring>{L"C:\\app\\kept.exe"});
  ASSERT_TRUE(looksAtTake) << "the window never took the key during the listing";
  std::cout << "taken " << (*looksAtTake - kKeyAt) << " paths after the press\n";
  EXPECT_EQ(fs.looks, *looksAtTake);
  EXPECT_EQ(fs.listings, *listingsAtTake);
  EXPECT_LT(fs.looks, kNamed);
  EXPECT_TRUE(form->SButton2.Enabled());
}

// The two buttons take no focus, but a screen reader can still name them.
TEST_F(WindowTruthTest, BothButtonsHaveAccessibleNames) {
  const auto nameOf = [](HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
      return std::wstring(L"<no object>");
    }
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring text = L"<no name>";
    if (SUCCEEDED(object->get_accName(self, &name)) && name) text = name;
    SysFreeString(name);
    object->Release();
    return text;
  };
  EXPECT_EQ(nameOf(form->SButton2.Handle()), L"Начать");
  EXPECT_EQ(nameOf(form->SpeedButton1.Handle()),
            L"Вы можете выбрать один или несколько файлов для проверки");
}

// The not-found message belongs to the window, whichever window of the
// program was active when it came: the window takes no clicks until it is
// answered, so no scan can start inside it.
TEST_F(WindowTruthTest, TheNotFoundMessageIsOwnedByTheWindow) {
  folder.Write(L"a.exe", FileWith(kFullSize, {}));
  List({L"a.exe"});
  folder.Remove(L"base.vidb");
  const HWND other = CreateWindowExW(0, L"STATIC", L"another window", WS_POPUP | WS_VISIBLE,
                                     0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  Start();
  DestroyWindow(other);

  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(dialogs.Seen()[0].owner, form->Handle());
  EXPECT_FALSE(dialogs.Seen()[0].mainWindowEnabled);
}

}  // namespace
}  // namespace testing_ui
