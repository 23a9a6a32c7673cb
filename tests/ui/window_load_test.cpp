// The window under load: a long list is scanned to its end while the window
// keeps repainting and handling its events, a close in the middle of a scan
// ends the scan and the event loop, and scan after scan leaves no handle,
// GDI object or window object behind.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <iostream>

#include "gui_holdings.h"
#include "open_handles.h"
#include "scan/threads.h"
#include "ui/vcl/application.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

// A list of checked files of every kind. Of every ten files one is missing,
// six are too small to be probed, one has a finding at its first probe, one
// is probed but too short for its first probe, and one is probed clean.
// The files are small and the list goes over them again and again, so that
// a long list is quick to write.
struct ListEntry {
  std::wstring name;
  std::wstring path;
  bool probed = false;
  bool finding = false;
};

constexpr std::size_t kFirstProbeFits = 155;  // 135 + 20
constexpr int kBaseRecords = 3;

std::vector<ListEntry> WriteMixedList(const TempFolder& folder, int files, int entries) {
  std::vector<ListEntry> written;
  for (int i = 0; i < files; ++i) {
    ListEntry e{L"f" + std::to_wstring(i) + L".exe", folder.File(L"f" + std::to_wstring(i) + L".exe")};
    const int kind = i % 10;
    e.probed = kind >= 7;
    e.finding = kind == 7;
    if (kind == 7) {
      folder.Write(e.name, FileWith(kFirstProbeFits, {{135, 1 + i % kBaseRecords}}));
    } else if (kind == 8) {
      folder.Write(e.name, FileWith(kFirstProbeFits - 21, {}));
    } else if (kind != 0) {
      folder.Write(e.name, FileWith(e.probed ? kFirstProbeFits : 90, {}));
    }
    written.push_back(e);
  }
  std::vector<ListEntry> list;
  for (int k = 0; k < entries; ++k) list.push_back(written[std::size_t(k % files)]);
  return list;
}

std::vector<std::wstring> Names(const std::vector<ListEntry>& list) {
  std::vector<std::wstring> names;
  for (const auto& e : list) names.push_back(e.name);
  return names;
}

std::vector<ListEntry> Probed(const std::vector<ListEntry>& list) {
  std::vector<ListEntry> probed;
  std::copy_if(list.begin(), list.end(), std::back_inserter(probed),
               [](const ListEntry& e) { return e.probed; });
  return probed;
}

int Findings(const std::vector<ListEntry>& list) {
  return int(std::count_if(list.begin(), list.end(), [](const ListEntry& e) { return e.finding; }));
}

// Watches a scan from the outside: which paths Label2 was given, in order,
// and how many of them it had been given when the window repainted Label4
// and when it handled a message posted to it: a test damages Label4 and
// posts the message while a file is checked (Nudge) and sees how many files
// later the window dealt with both.
class ScanWatch {
  static constexpr UINT kNudged = WM_APP;

 public:
  explicit ScanWatch(TForm1& form) : label2_(form.Label2.Handle()), label4_(form.Label4.Handle()) {
    SetWindowSubclass(label2_, &LabelProc, 0, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(label4_, &LabelProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  ~ScanWatch() {
    if (IsWindow(label2_)) RemoveWindowSubclass(label2_, &LabelProc, 0);
    if (IsWindow(label4_)) RemoveWindowSubclass(label4_, &LabelProc, 0);
  }
  ScanWatch(const ScanWatch&) = delete;
  ScanWatch& operator=(const ScanWatch&) = delete;

  // Called when Label2 is given the path of the next file (its first probe);
  // `files` counts the files shown so far, this one included.
  std::function<void(int files, const std::wstring& path)> onNextFile;

  // Damages Label4 and posts it a message.
  void Nudge() {
    InvalidateRect(label4_, nullptr, TRUE);
    PostMessageW(label4_, kNudged, 0, 0);
  }

  std::vector<std::wstring> files;      // each path once, in order
  std::vector<std::size_t> repaintedAt;  // files.size() at Label4's paints
  std::vector<std::size_t> handledAt;    // files.size() at the posted messages

  // How many files after the `shown`-th the window had repainted Label4 and
  // handled a posted message, whichever came later; nothing if it did not.
  std::optional<std::size_t> DealtWithAfter(std::size_t shown) const {
    const auto first = [shown](const std::vector<std::size_t>& at) -> std::optional<std::size_t> {
      const auto it = std::lower_bound(at.begin(), at.end(), shown);
      if (it == at.end()) return std::nullopt;
      return *it - shown;
    };
    const auto painted = first(repaintedAt), handled = first(handledAt);
    if (!painted || !handled) return std::nullopt;
    return std::max(*painted, *handled);
  }

 private:
  static LRESULT CALLBACK LabelProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR self) {
    auto& watch = *reinterpret_cast<ScanWatch*>(self);
    if (w == watch.label2_ && msg == WM_SETTEXT) {
      const std::wstring text = reinterpret_cast<const wchar_t*>(lp);
      if (!text.empty() && text != L"-") {
        if (watch.files.empty() || watch.files.back() != text) {
          watch.files.push_back(text);
          if (watch.onNextFile) watch.onNextFile(int(watch.files.size()), text);
        }
      }
    }
    if (w == watch.label4_ && msg == WM_PAINT) watch.repaintedAt.push_back(watch.files.size());
    if (w == watch.label4_ && msg == kNudged) {
      watch.handledAt.push_back(watch.files.size());
      return 0;
    }
    return DefSubclassProc(w, msg, wp, lp);
  }

  HWND label2_;
  HWND label4_;
};

class WindowLoadTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1, 2, 3}));
    StartProgram();
  }
  void Start() { Click(form->SButton2); }
  std::wstring Panel(int i) const { return form->SBar1.PanelText(i); }
};

TEST_F(WindowLoadTest, FiveThousandFilesScanToTheEndWithTheWindowAliveThroughout) {
  const std::vector<ListEntry> list = WriteMixedList(folder, 1000, 5000);
  const std::vector<ListEntry> probed = Probed(list);
  const int findings = Findings(list);
  List(Names(list));
  ScanWatch watch(*form);
  std::vector<std::size_t> nudgedAt;
  watch.onNextFile = [&](int files, const std::wstring&) {
    if (files % 250 != 125) return;  // never at the last file, after which the scan ends
    nudgedAt.push_back(std::size_t(files));
    watch.Nudge();
  };
  Start();

  EXPECT_EQ(Panel(1), std::to_wstring(findings));
  EXPECT_EQ(Panel(2), L"5\u00A0000");
  EXPECT_EQ(form->SGrid1.RowCount(), findings + 1);
  EXPECT_EQ(form->SGrid1.Cell(0, findings), probed[probed.size() - 3].name);
  EXPECT_TRUE(form->SButton2.Enabled());
  // The list names 500 files that are not there: the scan says so.
  const std::wstring words = L"Не проверено файлов: 500 — см. вкладку «Не проверено»";
  EXPECT_EQ(form->Label2.Text(), words);
  ASSERT_FALSE(watch.files.empty());
  EXPECT_EQ(watch.files.back(), words);
  watch.files.pop_back();
  // Every probed entry was shown, in order, and nothing else.
  ASSERT_EQ(watch.files.size(), probed.size());
  for (std::size_t i = 0; i < probed.size(); ++i) {
    ASSERT_EQ(watch.files[i], probed[i].path) << "entry " << i << " of the probed";
  }

  // Damage done and a message posted while a file was being checked were
  // dealt with during the scan, each before the next was done, all along
  // the list: the window kept repainting and answering. (How many files
  // later is the pump's interval, which depends on the machine's speed:
  // it is shown, not checked.)
  ASSERT_EQ(nudgedAt.size(), probed.size() / 250);
  std::size_t latest = 0;
  for (std::size_t i = 0; i < nudgedAt.size(); ++i) {
    const std::size_t shown = nudgedAt[i];
    const std::size_t next = i + 1 < nudgedAt.size() ? nudgedAt[i + 1] : probed.size();
    const std::optional<std::size_t> after = watch.DealtWithAfter(shown);
    ASSERT_TRUE(after) << "not dealt with after file " << shown;
    EXPECT_LT(shown + *after, next) << "after file " << shown;
    latest = std::max(latest, *after);
  }
  std::cout << "dealt with at most " << latest << " files after a nudge\n";
}

TEST_F(WindowLoadTest, ClosingTheWindowMidScanEndsTheScanAndTheEventLoopAtOnce) {
  const std::vector<ListEntry> list = WriteMixedList(folder, 100, 5000);
  const std::vector<ListEntry> probed = Probed(list);
  constexpr std::size_t kCloseAt = 100;  // probed files shown when the close comes
  List(Names(list));
  const HWND window = form->Handle();
  ScanWatch watch(*form);
  watch.onNextFile = [&](int files, const std::wstring&) {
    if (std::size_t(files) == kCloseAt) PostMessageW(window, WM_CLOSE, 0, 0);
    // Should the close be ignored, the window goes anyway, so that the
    // event loop below ends and the test fails instead of hanging.
    if (std::size_t(files) == kCloseAt + 1000) DestroyWindow(window);
  };
  // How many files had been shown when the window took the close.
  std::optional<std::size_t> takenAt;
  const TakenWatch taken(WM_CLOSE, [&] {
    if (!takenAt) takenAt = watch.files.size();
  });

  // The click and the close reach the window through its own event loop,
  // as in the running program; the loop ends when the window is gone.
  PostMessageW(form->SButton2.Handle(), BM_CLICK, 0, 0);
  vcl::Application().Run(*form, SW_SHOWNORMAL);
  MSG quit;
  const bool quitPosted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);

  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(form->Handle(), nullptr);
  EXPECT_TRUE(quitPosted);
  // The close took effect at the file during which the window took it: no
  // file was shown after it, the scan did not complete, and the report
  // holds the findings of the files shown until then and no others.
  ASSERT_TRUE(takenAt);
  std::cout << "the close was taken " << (*takenAt - kCloseAt) << " files after it was posted\n";
  EXPECT_EQ(watch.files.size(), *takenAt);
  EXPECT_LT(watch.files.size(), probed.size());
  const int findingsShown = Findings(std::vector<ListEntry>(
      probed.begin(), probed.begin() + std::ptrdiff_t(watch.files.size())));
  EXPECT_LE(form->SGrid1.RowCount(), std::max(5, findingsShown + 1));
  EXPECT_EQ(Panel(1), L"");
  EXPECT_EQ(Panel(2), L"");
  EXPECT_TRUE(dialogs.Seen().empty());
}

// Counts the paints of a window and remembers the texts it is given, in
// order, with a mark where it was painted.
class PaintWatch {
 public:
  explicit PaintWatch(HWND window) : window_(window) {
    SetWindowSubclass(window_, &Proc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  ~PaintWatch() {
    if (IsWindow(window_)) RemoveWindowSubclass(window_, &Proc, 0);
  }
  PaintWatch(const PaintWatch&) = delete;
  PaintWatch& operator=(const PaintWatch&) = delete;

  static constexpr wchar_t kPainted[] = L"<painted>";
  int paints = 0;
  std::vector<std::wstring> events;  // texts given, and kPainted at each paint

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    auto& watch = *reinterpret_cast<PaintWatch*>(self);
    if (msg == WM_PAINT) {
      ++watch.paints;
      watch.events.push_back(kPainted);
    }
    if (msg == WM_SETTEXT) watch.events.push_back(reinterpret_cast<const wchar_t*>(lp));
    return DefSubclassProc(w, msg, wp, lp);
  }

  HWND window_;
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

TEST_F(WindowLoadTest, AScanFullOfFindingsRepaintsAtTheDisplaysPaceWithItsDataAlwaysCurrent) {
  // Four findings in every file: the rows soon run past the ones shown.
  constexpr int kFiles = 400;
  std::vector<std::wstring> names;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back(L"hit" + std::to_wstring(i) + L".exe");
    folder.Write(names.back(), FileWith(10020, {{135, 1}, {2000, 2}, {7000, 3}, {10000, 1}}));
  }
  List(names);
  Pump();
  PaintWatch grid(form->SGrid1.Handle());
  PaintWatch label(form->Label2.Handle());

  LARGE_INTEGER started, ended;
  QueryPerformanceCounter(&started);
  Start();
  QueryPerformanceCounter(&ended);
  const double scanMs = Milliseconds(started, ended);
  std::cout << "scan of " << kFiles << " files: " << scanMs << " ms, grid painted " << grid.paints
            << " times, Label2 " << label.paints << " times\n";

  // The data followed every change: Label2 was given each path at its turn
  // and emptied after it, and every finding has its row.
  std::vector<std::wstring> texts;
  for (const auto& e : label.events) {
    if (e != PaintWatch::kPainted) texts.push_back(e);
  }
  ASSERT_EQ(texts.size(), std::size_t(2 * kFiles));
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(texts[std::size_t(2 * i)], folder.File(names[std::size_t(i)]));
    EXPECT_EQ(texts[std::size_t(2 * i + 1)], L"");
  }
  EXPECT_EQ(form->SGrid1.RowCount(), 4 * kFiles + 1);
  EXPECT_EQ(form->SGrid1.Cell(0, 4 * kFiles), names.back());

  // The pixels followed at most once a frame of 30 ms (and a few more for
  // what the system itself asks), not once per change.
  const int frames = int(scanMs / 30) + 3;
  EXPECT_LE(grid.paints, frames);
  EXPECT_LE(label.paints, frames);

  // And once more after the end, showing the last text, at the next frame.
  ASSERT_FALSE(label.events.empty());
  EXPECT_TRUE(PumpUntil([&] { return label.events.back() == PaintWatch::kPainted; }));
}

// What this process holds: kernel handles, GDI objects and window objects
// (see gui_holdings.h for how the last two are counted under Wine).
struct Holdings {
  long handles = 0;
  long gdiObjects = 0;
  long userObjects = 0;
  bool operator==(const Holdings& o) const {
    return handles == o.handles && gdiObjects == o.gdiObjects && userObjects == o.userObjects;
  }
};

std::ostream& operator<<(std::ostream& out, const Holdings& h) {
  return out << "handles " << h.handles << ", GDI objects " << h.gdiObjects
             << ", window objects " << h.userObjects;
}

Holdings Count() {
  // A scan that ended early lets go of the threads that read ahead of it:
  // each closes its file and ends once its call returns.
  scan::WaitUntilThreadsLetGoHaveEnded();
  Holdings h;
  h.handles = scan::reliability::OpenHandleCount();
  h.gdiObjects = GdiObjects();
  h.userObjects = UserObjects();
  return h;
}

TEST_F(WindowLoadTest, ScanAfterScanLeavesNoHandleGdiOrWindowObjectBehind) {
  // The counts see one object more of each kind.
  const Holdings before = Count();
  ASSERT_GT(before.handles, 0);
  ASSERT_GT(before.gdiObjects, 0);
  ASSERT_GT(before.userObjects, 0);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HWND extra = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  const Holdings more = Count();
  CloseHandle(event);
  DeleteObject(brush);
  DestroyWindow(extra);
  EXPECT_EQ(more.handles, before.handles + 1);
  EXPECT_EQ(more.gdiObjects, before.gdiObjects + 1);
  EXPECT_EQ(more.userObjects, before.userObjects + 1);

  // Scans that end in each way: completed, stopped by the missing base
  // (the message box), and broken by a base that became shorter during the
  // scan (the error box). Each also grows the grid past its first rows.
  const std::vector<ListEntry> list = WriteMixedList(folder, 60, 60);
  ASSERT_GT(Findings(list), 4);
  List(Names(list));
  const std::vector<std::uint8_t> base = BaseOf({1, 2, 3});
  struct Ending {
    const char* name;
    std::vector<std::uint8_t> baseDuringScan;  // none: removed
    std::size_t dialogs;
  };
  // The base changes once the scan's first file is done.
  std::function<void()> duringScan;
  form->SetTaskbarButton(std::make_unique<ProgressHook>([&](std::uint64_t done, std::uint64_t) {
    if (done >= 1 && duringScan) std::exchange(duringScan, nullptr)();
  }));
  const Ending endings[] = {
      {"completed", base, 0},
      {"base missing", {}, 1},
      {"base too short", BaseOf({1}), 1},
  };
  auto round = [&] {
    for (const Ending& ending : endings) {
      SCOPED_TRACE(ending.name);
      duringScan = [&] {
        if (ending.baseDuringScan.empty()) {
          folder.Remove(L"base.vidb");
        } else {
          WriteBase(ending.baseDuringScan);
        }
      };
      const std::size_t seen = dialogs.Seen().size();
      Start();
      Pump();
      ASSERT_EQ(dialogs.Seen().size(), seen + ending.dialogs);
      ASSERT_TRUE(form->SButton2.Enabled());
      WriteBase(base);
    }
  };
  round();  // first use of the message boxes and the grid's scroll bars
  const Holdings warm = Count();
  for (int i = 0; i < 5; ++i) round();
  const Holdings after = Count();
  std::cout << "after the first round: " << warm << "; after five more: " << after << "\n";
  EXPECT_TRUE(after == warm) << "first " << warm << ", then " << after;
}

}  // namespace
}  // namespace testing_ui
