// scan.exe itself, started as its own process beside a base: the files are
// chosen in its real open-file dialog or named on its command line, Start is
// pressed, and the status bar is read back from the other process.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scan/file_system.h"
#include "scan/signature_base.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

// Waits for `ready` to hold, checking every 20 ms, for at most `seconds`.
bool WaitFor(const std::function<bool()>& ready, int seconds = 30) {
  // At the default 30 seconds this makes 1500 checks, and a condition that already holds returns
  // without sleeping.
  for (int i = 0; i < seconds * 50; ++i) {
    if (ready()) return true;
    Sleep(20);
  }
  // One more check, so that a condition that came true during the last sleep still counts.
  return ready();
}

// Returns a string, so that callers comparing it with a literal compare text and not pointers. The
// zeroed buffer gives an empty name if the call fails.
std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

// A top-level window of process `pid` with the given class, visible.
HWND FindTopLevel(DWORD pid, const wchar_t* cls) {
  // The callback is a lambda without captures, as the API needs a plain function pointer, so its
  // inputs and its result travel through this struct by way of LPARAM.
  struct Search {
    DWORD pid;
    const wchar_t* cls;
    HWND found;
  } search{pid, cls, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        // The process check keeps out a window of the same class in another program. A window
        // created but not yet shown is passed over, so a caller polling through WaitFor goes on
        // waiting for it.
        if (owner == s->pid && IsWindowVisible(w) && ClassOf(w) == s->cls) {
          s->found = w;
          // Ends the enumeration at the first match. EnumWindows itself then returns FALSE too, so
          // the answer is taken from the struct and not from its return value.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Collects the matches at every depth below the parent, not just its direct children, and keeps
// them all so that a test can assert how many there are.
std::vector<HWND> Descendants(HWND parent, const wchar_t* cls) {
  struct Search {
    const wchar_t* cls;
    std::vector<HWND> found;
  } search{cls, {}};
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (ClassOf(w) == s->cls) s->found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Reads a status bar panel of another process through memory lent there.
std::wstring RemotePanelText(HANDLE process, HWND bar, int panel) {
  const std::size_t chars = 256;
  void* remote = VirtualAllocEx(process, nullptr, chars * sizeof(wchar_t), MEM_COMMIT,
                                PAGE_READWRITE);
  if (!remote) return L"<no memory>";
  // The system does not carry the text of this control message across processes: the status bar
  // writes through the pointer as it stands, so the address has to be valid in its process, not in
  // this one.
  SendMessageW(bar, SB_GETTEXTW, WPARAM(panel), reinterpret_cast<LPARAM>(remote));
  // Filled with zeros, so a failed read leaves an empty string after the cut below.
  std::wstring text(chars, L'\0');
  ReadProcessMemory(process, remote, text.data(), chars * sizeof(wchar_t), nullptr);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  text.resize(text.find(L'\0'));
  return text;
}

// Owns one started program and its two handles. Ask Started() first: the other members need a
// process that was really created.
class Process {
 public:
  Process(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments = L"") {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // The quotes keep a path with spaces together as the first argument. CreateProcessW may write
    // into the command line, hence a local string that can be modified.
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, folder.c_str(), &si, &info_) != FALSE;
  }
  // A failed ASSERT leaves the test early with the program still running; ending it here keeps it
  // from outliving the test.
  ~Process() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  // A copy would close the same handles a second time.
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return started_; }
  HANDLE Handle() const { return info_.hProcess; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Ended() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

TEST(ScanExe, ChoosesFilesInItsDialogScansThemAndShowsTheTotals) {
  TempFolder folder;
  // The program is taken from the directory of the test executable and copied, so that it runs
  // beside the base written into the temporary folder.
  const std::wstring beside = scan::AppDirOf(scan::ExecutablePath()).native() + L"scan.exe";
  ASSERT_TRUE(CopyFileW(beside.c_str(), folder.File(L"scan.exe").c_str(), FALSE));
  folder.Write(L"base.vidb", BaseOf({1, 2, 3, 4, 5}));
  // Two matches here and one in one.dll make the 3 findings expected below; clean.sys adds to the
  // files but not to the findings.
  folder.Write(L"two.exe", FileWith(10020, {{135, 1}, {7000, 3}}));
  folder.Write(L"one.dll", FileWith(40000, {{2000, 2}}));
  folder.Write(L"clean.sys", FileWith(12000, {}));

  Process scan(folder.File(L"scan.exe"), folder.WithSeparator());
  ASSERT_TRUE(scan.Started());
  HWND form = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (form = FindTopLevel(scan.Id(), L"TForm1")) != nullptr; }));
  EXPECT_EQ(WindowText(form), L"version 0 (июнь 2005 год)");

  const auto buttons = Descendants(form, L"ScanSpeedButton");
  ASSERT_EQ(buttons.size(), 2u);
  // Each button's text is its name for screen readers; the chooser's is
  // never drawn.
  HWND start = WindowText(buttons[0]) == L"Начать" ? buttons[0] : buttons[1];
  HWND chooser = start == buttons[0] ? buttons[1] : buttons[0];
  // The choice above falls back to the second button when the first has another text, so both
  // texts are checked here.
  EXPECT_EQ(WindowText(start), L"Начать");
  EXPECT_EQ(WindowText(chooser), L"Вы можете выбрать один или несколько файлов для проверки");
  const auto lists = Descendants(form, L"ScanListBox");
  const auto bars = Descendants(form, L"ScanStatusBar");
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(RemotePanelText(scan.Handle(), bars[0], 0), L"В базе: 5");

  // Posted, not sent: the click opens a modal dialog, and a sent message could hold the test until
  // that dialog closed, though the test itself has to fill it in.
  PostMessageW(chooser, BM_CLICK, 0, 0);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindTopLevel(scan.Id(), L"#32770")) != nullptr; }));
  HWND fileName = GetDlgItem(dialog, 0x47C);
  ASSERT_NE(fileName, nullptr);
  const wchar_t* names = L"\"two.exe\" \"one.dll\" \"clean.sys\"";
  // WM_SETTEXT is a standard message whose text the system copies between processes, so a local
  // pointer will do here, unlike in RemotePanelText.
  SendMessageW(fileName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(names));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(lists[0], LB_GETCOUNT, 0, 0) == 3; }));

  PostMessageW(start, BM_CLICK, 0, 0);
  // Panel 2 gaining text is the sign that the totals are there. The length comes back as the
  // return value, so polling needs no memory in the other process.
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(bars[0], SB_GETTEXTLENGTHW, 2, 0) != 0; }));
  EXPECT_EQ(RemotePanelText(scan.Handle(), bars[0], 1), L"3");
  EXPECT_EQ(RemotePanelText(scan.Handle(), bars[0], 2), L"3");
  EXPECT_TRUE(IsWindowEnabled(start));

  PostMessageW(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return scan.Ended(); }));
  // Starts as a failure, so that a call that could not fetch the exit code does not pass for a
  // clean exit.
  DWORD code = 1;
  GetExitCodeProcess(scan.Handle(), &code);
  EXPECT_EQ(code, 0u);
}

// What Explorer's "Send to" does: the program started with paths on its
// command line, here a folder with a space and Cyrillic in its name and a
// file beside it.
TEST(ScanExe, ListsTheFoldersAndFilesOnItsCommandLine) {
  TempFolder folder;
  const std::wstring beside = scan::AppDirOf(scan::ExecutablePath()).native() + L"scan.exe";
  ASSERT_TRUE(CopyFileW(beside.c_str(), folder.File(L"scan.exe").c_str(), FALSE));
  folder.Write(L"base.vidb", BaseOf({1, 2}));
  folder.Write(L"мои файлы\\a.exe", FileWith(10020, {{135, 1}}));
  folder.Write(L"мои файлы\\вложенная\\b.dll", FileWith(10020, {{135, 2}}));
  folder.Write(L"мои файлы\\readme.txt", FileWith(10020, {{135, 2}}));
  folder.Write(L"c.sys", FileWith(10020, {}));

  // The folder is given by its full path, quoted for its space; c.sys is relative, and the
  // temporary folder is the program's working directory.
  Process scan(folder.File(L"scan.exe"), folder.WithSeparator(),
               L"\"" + folder.File(L"мои файлы") + L"\" c.sys");
  ASSERT_TRUE(scan.Started());
  HWND form = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (form = FindTopLevel(scan.Id(), L"TForm1")) != nullptr; }));
  const auto lists = Descendants(form, L"ScanListBox");
  const auto bars = Descendants(form, L"ScanStatusBar");
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(bars.size(), 1u);
  // The three are a.exe, b.dll from the nested folder, and c.sys. The file readme.txt stays out of
  // the list although it holds a record.
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(lists[0], LB_GETCOUNT, 0, 0) == 3; }));

  const auto buttons = Descendants(form, L"ScanSpeedButton");
  ASSERT_EQ(buttons.size(), 2u);
  HWND start = WindowText(buttons[0]) == L"Начать" ? buttons[0] : buttons[1];
  PostMessageW(start, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(bars[0], SB_GETTEXTLENGTHW, 2, 0) != 0; }));
  // Record 1 in a.exe and record 2 in b.dll give 2 findings; c.sys has none but counts among the 3
  // files.
  EXPECT_EQ(RemotePanelText(scan.Handle(), bars[0], 1), L"2");
  EXPECT_EQ(RemotePanelText(scan.Handle(), bars[0], 2), L"3");

  PostMessageW(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return scan.Ended(); }));
}

}  // namespace
}  // namespace testing_ui
