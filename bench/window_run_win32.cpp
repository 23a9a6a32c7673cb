#include "window_run_win32.h"

#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <functional>

#include "process_win32.h"

namespace bench {
namespace {

constexpr int kFileNameCombo = 0x47C;  // cmb13, the dialog's file-name box
constexpr DWORD kEndAskPeriodMs = 10;    // how often a scan's end is asked for
constexpr DWORD kReadPeriodMs = 20;      // how often a reader reads the status panels

// Checks `ready` every `periodMs` milliseconds or so until it holds or
// `seconds` pass. `heldAt`, if given, gets the moment it came to hold, taken
// midway between the last check that found it not yet and the first that
// found it: within half a period of the truth.
bool WaitUntil(const std::function<bool()>& ready, double seconds, DWORD periodMs = 1,
               double* heldAt = nullptr) {
  const double end = Now() + seconds;
  double notYet = Now();
  while (!ready()) {
    notYet = Now();
    if (notYet > end) return false;
    ::Sleep(periodMs);
  }
  if (heldAt) *heldAt = (notYet + Now()) / 2;
  return true;
}

std::wstring ClassName(HWND w) {
  wchar_t name[64] = {};
  ::GetClassNameW(w, name, 64);
  return name;
}

struct WindowSearch {
  DWORD pid;
  const wchar_t* className;
  std::vector<HWND> found;
};

// The visible top-level window of process `pid` with the given class.
HWND TopLevelOf(DWORD pid, const wchar_t* className) {
  WindowSearch search{pid, className, {}};
  ::EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto& s = *reinterpret_cast<WindowSearch*>(p);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        if (owner == s.pid && ::IsWindowVisible(w) && ClassName(w) == s.className) {
          s.found.push_back(w);
        }
        return s.found.empty();
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found.empty() ? nullptr : search.found.front();
}

std::vector<HWND> ChildrenOf(HWND parent, const wchar_t* className) {
  WindowSearch search{0, className, {}};
  ::EnumChildWindows(
      parent,
      [](HWND w, LPARAM p) -> BOOL {
        auto& s = *reinterpret_cast<WindowSearch*>(p);
        if (ClassName(w) == s.className) s.found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND w) {
  std::wstring text(std::size_t(::GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(std::size_t(::GetWindowTextW(w, text.data(), int(text.size()))));
  return text;
}

// Sends a message to the other process's window; -1 if it gives no answer
// within `seconds`.
LRESULT Ask(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, UINT seconds = 10) {
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(w, message, wParam, lParam, 0, seconds * 1000, &result)) {
    return -1;
  }
  return LRESULT(result);
}

// A status bar panel of another process, read through memory lent there.
std::wstring PanelText(HANDLE process, HWND bar, int panel) {
  constexpr std::size_t kChars = 256;
  void* remote =
      ::VirtualAllocEx(process, nullptr, kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return L"<no memory>";
  Ask(bar, SB_GETTEXTW, WPARAM(panel), reinterpret_cast<LPARAM>(remote));
  std::wstring text(kChars, L'\0');
  ::ReadProcessMemory(process, remote, text.data(), kChars * sizeof(wchar_t), nullptr);
  ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  text.resize(text.find(L'\0'));
  return text;
}

PROCESS_MEMORY_COUNTERS MemoryOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(process, &counters, sizeof counters);
  return counters;
}

// "a.exe" "b.exe" ..., as a user selecting several files sees it in the box.
std::wstring QuotedList(const std::vector<std::wstring>& names) {
  std::wstring list;
  for (const std::wstring& name : names) {
    if (!list.empty()) list += L' ';
    list += Quoted(name);
  }
  return list;
}

WindowRun Failed(WindowRun run, const char* why) {
  run.ok = false;
  run.failure = why;
  return run;
}

// The window of a started scan.exe and the controls the driver uses.
struct Window {
  HWND form = nullptr, chooser = nullptr, start = nullptr, list = nullptr, bar = nullptr;
};

// Waits for the window of `scan` and finds its controls; sets startSeconds.
bool FindWindowOf(const Process& scan, double started, WindowRun& run, Window& w) {
  if (!WaitUntil([&] { return (w.form = TopLevelOf(scan.Id(), L"TForm1")) != nullptr; }, 30)) {
    run.failure = "the window did not show";
    return false;
  }
  run.startSeconds = Now() - started;
  const auto buttons = ChildrenOf(w.form, L"ScanSpeedButton");
  const auto lists = ChildrenOf(w.form, L"ScanListBox");
  const auto bars = ChildrenOf(w.form, L"ScanStatusBar");
  if (buttons.size() != 2 || lists.size() != 1 || bars.size() != 1) {
    run.failure = "the window's controls are not as expected";
    return false;
  }
  // Start is captioned; the folder button's text, if any, is a name for
  // screen readers.
  w.start = TextOf(buttons[0]) == L"Начать" ? buttons[0] : buttons[1];
  w.chooser = w.start == buttons[0] ? buttons[1] : buttons[0];
  w.list = lists[0];
  w.bar = bars[0];
  return true;
}

WindowRun Close(Process& scan, const Window& w, WindowRun run);

// The three status panels, as a reader sees them.
struct Panels {
  std::wstring text[3];
};

Panels ReadPanels(HANDLE process, HWND bar) {
  Panels panels;
  for (int i = 0; i < 3; ++i) panels.text[i] = PanelText(process, bar, i);
  return panels;
}

// Reads the panels every 20 ms, looking for a message box of the program
// between reads, as a test tool or an accessibility client does, until
// panels 1 and 2 show other totals than `before`. The scan has ended, as
// such a reader sees it, when the read that saw them changed came back.
bool ReadUntilTotalsChange(const Process& scan, const Window& w, const Panels& before,
                           double limitSeconds, double& ended) {
  const double end = Now() + limitSeconds;
  for (;;) {
    const Panels now = ReadPanels(scan.Handle(), w.bar);
    ended = Now();
    if (now.text[1] != before.text[1] || now.text[2] != before.text[2]) return true;
    if (TopLevelOf(scan.Id(), L"#32770")) return false;  // a message: no totals come
    if (ended > end) return false;
    ::Sleep(kReadPeriodMs);
  }
}

// Clicks Start, waits for the totals, reads them and the peak memory, and
// closes the window.
WindowRun ScanAndClose(Process& scan, const Window& w, WindowRun run, double limitSeconds,
                       const std::function<void()>& beforeClick, Watching watching) {
  const Panels before = ReadPanels(scan.Handle(), w.bar);
  beforeClick();
  const double clicked = Now();
  ::PostMessageW(w.start, BM_CLICK, 0, 0);
  double ended = 0;
  if (watching == Watching::ReadingPanels) {
    run.cutOff = !ReadUntilTotalsChange(scan, w, before, limitSeconds, ended);
  } else {
    // The totals show in panels 1 and 2 once the scan has completed; Start
    // is disabled while it runs, which is asked of the server, not of the
    // window, so that waiting does not slow the scan down. The server serves
    // the scan's every open and close too, one request at a time: asked
    // every millisecond, it took about a thousand requests a second from
    // the window's scan, a load scancli.exe's runs do not bear. Asked every
    // 10 ms, the end is placed midway between the last two asks, within 5 ms.
    run.cutOff = !WaitUntil(
        [&] { return ::IsWindowEnabled(w.start) && Ask(w.bar, SB_GETTEXTLENGTHW, 2) > 0; },
        limitSeconds, kEndAskPeriodMs, &ended);
  }
  run.scanSeconds = (run.cutOff ? Now() : ended) - clicked;

  if (!run.cutOff) {
    run.findingsPanel = PanelText(scan.Handle(), w.bar, 1);
    run.filesPanel = PanelText(scan.Handle(), w.bar, 2);
  }
  return Close(scan, w, run);
}

WindowRun Close(Process& scan, const Window& w, WindowRun run) {
  const PROCESS_MEMORY_COUNTERS memory = MemoryOf(scan.Handle());
  run.peakWorkingSet = memory.PeakWorkingSetSize;
  run.peakPagefile = memory.PeakPagefileUsage;
  // Closing the window during a scan stops the scan, then closes it.
  ::PostMessageW(w.form, WM_CLOSE, 0, 0);
  if (scan.Wait(30000) != 0) return Failed(run, "the window did not close cleanly");
  run.ok = true;
  return run;
}

}  // namespace

WindowRun RunWindowScan(const std::wstring& scanExe, const std::wstring& filesFolder,
                        const std::vector<std::wstring>& names, double limitSeconds,
                        const std::function<void()>& beforeClick, Watching watching) {
  constexpr double kTimeout = 900;  // for every step but the scan
  WindowRun run;
  const double started = Now();
  Process scan(scanExe, L"", filesFolder);
  if (!scan.Started()) return Failed(run, "scan.exe did not start");
  Window w;
  if (!FindWindowOf(scan, started, run, w)) return run;
  ::WaitForInputIdle(scan.Handle(), 10000);
  run.idlePeakWorkingSet = MemoryOf(scan.Handle()).PeakWorkingSetSize;

  ::PostMessageW(w.chooser, BM_CLICK, 0, 0);
  HWND dialog = nullptr;
  if (!WaitUntil([&] { return (dialog = TopLevelOf(scan.Id(), L"#32770")) != nullptr; }, 60)) {
    return Failed(run, "the open-file dialog did not show");
  }
  const HWND fileName = ::GetDlgItem(dialog, kFileNameCombo);
  if (!fileName) return Failed(run, "the dialog has no file-name box");
  // The dialog lists the folder's files when it opens; with 20,000 of them
  // it may be busy for a while under load, so it is given time to answer.
  ::WaitForInputIdle(scan.Handle(), 60000);
  const std::wstring typed = QuotedList(names);
  Ask(fileName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()), 300);
  if (Ask(fileName, WM_GETTEXTLENGTH, 0, 0, 300) != LRESULT(typed.size())) {
    return Failed(run, "the dialog's file-name box did not take the whole list");
  }
  const double chosen = Now();
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  const LRESULT wanted = LRESULT(names.size());
  if (!WaitUntil([&] { return Ask(w.list, LB_GETCOUNT) == wanted; }, kTimeout)) {
    return Failed(run, "the list did not receive every chosen file");
  }
  run.chooseSeconds = Now() - chosen;
  ::WaitForInputIdle(scan.Handle(), 10000);
  run.chosenPeakWorkingSet = MemoryOf(scan.Handle()).PeakWorkingSetSize;
  return ScanAndClose(scan, w, run, limitSeconds, beforeClick, watching);
}

WindowRun RunWindowOnFolder(const std::wstring& scanExe, const std::wstring& filesFolder,
                            std::size_t files, bool scan, double limitSeconds,
                            const std::function<void()>& beforeClick) {
  constexpr double kTimeout = 900;
  WindowRun run;
  const double started = Now();
  Process program(scanExe, Quoted(filesFolder), filesFolder);
  if (!program.Started()) return Failed(run, "scan.exe did not start");
  Window w;
  if (!FindWindowOf(program, started, run, w)) return run;
  // The list is filled in one step once the tree is listed. The count is
  // asked of the window, which answers between folders: every 10 ms only,
  // so that asking does not slow the listing down.
  const double shown = Now();
  if (!WaitUntil([&] { ::Sleep(9); return Ask(w.list, LB_GETCOUNT) == LRESULT(files); },
                 kTimeout)) {
    return Failed(run, "the list did not receive every file of the folder");
  }
  run.chooseSeconds = Now() - shown;
  ::WaitForInputIdle(program.Handle(), 10000);
  run.chosenPeakWorkingSet = MemoryOf(program.Handle()).PeakWorkingSetSize;
  if (!scan) return Close(program, w, run);
  return ScanAndClose(program, w, run, limitSeconds, beforeClick, Watching::Quietly);
}

}  // namespace bench
