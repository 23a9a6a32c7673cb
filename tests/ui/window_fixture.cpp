/*
 * Drives the real main window from the test's own thread and records what it shows. Thread-local
 * pointers lead the hook procedures back to the live objects: the CBT hook answers a dialog as it
 * is activated, and the message hook reports messages taken from the queue. Dialog answers are
 * posted, so they take effect once the dialog's own loop runs. The fixture initializes the
 * application, builds the form in the temporary folder, and on teardown destroys it and empties
 * the queue, so that the next test on this thread starts without leftovers.
 */
#include "window_fixture.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "pump_until.h"
#include "scan_fixtures.h"
#include "ui/vcl/application.h"

namespace testing_ui {

namespace {
// A hook procedure gets no user pointer, so Hook and TypeNames find their object here. It holds
// one object per thread: construct a second only after the first is gone.
thread_local DialogAnswers* activeAnswers = nullptr;
constexpr int kFileNameBox = 0x47C;  // cmb13 in the open-file dialog
constexpr int kMessageText = 0xFFFF;

bool ShowsIcon(HWND dialog) {
  bool found = false;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM found) -> BOOL {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        // The static control types are numbers within the masked bits, not separate flags, so the
        // style is masked and compared whole. A visible icon control with no image set does not
        // count.
        if ((style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE) &&
            SendMessageW(child, STM_GETICON, 0, 0) != 0) {
          *reinterpret_cast<bool*>(found) = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Looks the window up by class name rather than through the fixture's form, so it also works where
// no form is at hand, and gives false when there is none.
bool MainWindowVisible() {
  HWND main = FindWindowW(L"TForm1", nullptr);
  return main && IsWindowVisible(main);
}

bool MainWindowEnabled() {
  HWND main = FindWindowW(L"TForm1", nullptr);
  return main && IsWindowEnabled(main);
}
}  // namespace

std::wstring WindowText(HWND window) {
  // The extra character is room for the terminator that GetWindowTextW writes; the resize then
  // cuts the string to the count really copied. An empty title gives length 0, a buffer of 1 and
  // an empty result.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

std::vector<std::uint8_t> BaseOf(const std::vector<int>& records) {
  std::vector<scan::Signature> signatures;
  for (int n : records) signatures.push_back(scan::testing::Sig(n));
  return scan::testing::BaseOf(signatures);
}

std::vector<std::uint8_t> FileWith(std::size_t size,
                                   const std::vector<std::pair<std::size_t, int>>& planted) {
  std::vector<std::pair<std::size_t, scan::Signature>> signatures;
  for (const auto& [offset, n] : planted) signatures.emplace_back(offset, scan::testing::Sig(n));
  return scan::testing::FileOf(size, signatures);
}

DialogAnswers::DialogAnswers() {
  activeAnswers = this;
  // With no module and this thread's id, the hook sees the windows of this thread alone, so a
  // dialog opened by another thread gets no answer.
  hook_ = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
}

DialogAnswers::~DialogAnswers() {
  UnhookWindowsHookEx(hook_);
  activeAnswers = nullptr;
}

void DialogAnswers::Choose(std::wstring fileNames, std::wstring folder) {
  planned_.push_back({std::move(fileNames), std::move(folder)});
}

LRESULT CALLBACK DialogAnswers::Hook(int code, WPARAM wp, LPARAM lp) {
  if (activeAnswers) {
    HWND window = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (code == HCBT_ACTIVATE && std::wstring(cls) == L"#32770") activeAnswers->Answer(window);
    // Window handles are reused by the system. Without this, a later dialog that got the same
    // handle would pass for already answered and would stay open.
    if (code == HCBT_DESTROYWND) {
      activeAnswers->answered_.erase(window);
      activeAnswers->afterFolder_.erase(window);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

void DialogAnswers::Answer(HWND dialog) {
  if (!answered_.insert(dialog).second) return;  // activated again later
  SeenDialog seen;
  HWND fileName = GetDlgItem(dialog, kFileNameBox);
  seen.fileDialog = fileName != nullptr;
  seen.title = WindowText(dialog);
  if (HWND text = GetDlgItem(dialog, kMessageText)) seen.text = WindowText(text);
  if (fileName) seen.fileNameField = WindowText(fileName);
  seen.hasIcon = ShowsIcon(dialog);
  seen.mainWindowVisible = MainWindowVisible();
  seen.mainWindowEnabled = MainWindowEnabled();
  seen.owner = GetWindow(dialog, GW_OWNER);
  seen_.push_back(seen);
  // Runs before planned_ is looked at, so a Choose() made inside onSeen can still serve this very
  // dialog.
  if (onSeen) onSeen(seen);

  if (!fileName) {  // a message box: OK
    // Posted rather than sent, because the dialog is still in the middle of its activation, inside
    // the hook.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return;
  }
  if (planned_.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  const Planned answer = std::move(planned_.front());
  planned_.pop_front();
  wchar_t shown[MAX_PATH] = {};
  SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(shown));
  // The comparison ignores case, as Windows paths do. When the dialog is already in the folder,
  // the names are typed at once below.
  if (!answer.folder.empty() && lstrcmpiW(shown, answer.folder.c_str()) != 0) {
    // As a user does: the folder's path typed and confirmed takes the dialog
    // there; the names are typed once that is done, when the timer comes
    // after the posted confirmation.
    SetWindowTextW(fileName, answer.folder.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    afterFolder_[dialog] = answer.fileNames;
    SetTimer(dialog, 1, 0, &TypeNames);
    return;
  }
  SetWindowTextW(fileName, answer.fileNames.c_str());
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

void CALLBACK DialogAnswers::TypeNames(HWND dialog, UINT, UINT_PTR timer, DWORD) {
  // A window timer repeats until it is killed, and the names must be typed and confirmed once
  // only.
  KillTimer(dialog, timer);
  if (!activeAnswers) return;
  const auto names = activeAnswers->afterFolder_.find(dialog);
  if (names == activeAnswers->afterFolder_.end()) return;
  SetWindowTextW(GetDlgItem(dialog, kFileNameBox), names->second.c_str());
  activeAnswers->afterFolder_.erase(names);
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

void Pump() { vcl::Application().ProcessMessages(); }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds guard) {
  return HandleEventsUntil(&Pump, done, guard);
}

namespace {
// The watches of this thread share one hook.
thread_local std::vector<TakenWatch*> takenWatches;
thread_local HHOOK takenHook = nullptr;
}  // namespace

TakenWatch::TakenWatch(UINT message, std::function<void()> onTaken, WPARAM key)
    : message_(message), key_(key), onTaken_(std::move(onTaken)) {
  if (takenWatches.empty()) {
    takenHook = SetWindowsHookExW(WH_GETMESSAGE, &Hook, nullptr, GetCurrentThreadId());
  }
  takenWatches.push_back(this);
}

TakenWatch::~TakenWatch() {
  // Watches may go in any order; the hook is removed with the last one, and takenHook is null
  // again for the next first watch.
  takenWatches.erase(std::find(takenWatches.begin(), takenWatches.end(), this));
  if (takenWatches.empty()) UnhookWindowsHookEx(std::exchange(takenHook, nullptr));
}

LRESULT CALLBACK TakenWatch::Hook(int code, WPARAM wp, LPARAM lp) {
  // A message can be peeked at without being removed, and seen again later. Counting removals
  // alone reports each one once.
  if (code == HC_ACTION && wp == PM_REMOVE) {
    const MSG& msg = *reinterpret_cast<const MSG*>(lp);
    // Goes over a copy, since a callback may create another watch, and the growing vector would
    // invalidate the loop's iterators.
    for (TakenWatch* watch : std::vector<TakenWatch*>(takenWatches)) {
      if (msg.message == watch->message_ && (watch->key_ == 0 || msg.wParam == watch->key_)) {
        watch->onTaken_();
      }
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

OnMessage::OnMessage(HWND window, UINT message, std::function<void(WPARAM, LPARAM)> act)
    : window_(window), message_(message), act_(std::move(act)) {
  // The window, Proc and the id 1 together identify a subclass, and setting it again replaces its
  // data, so a window carries one OnMessage at a time.
  SetWindowSubclass(window_, &Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

OnMessage::~OnMessage() { RemoveWindowSubclass(window_, &Proc, 1); }

std::function<void(WPARAM, LPARAM)> Once(std::function<void(WPARAM, LPARAM)> act) {
  return [act = std::move(act), done = false](WPARAM wp, LPARAM lp) mutable {
    // The flag is set before the call, so a message that act itself causes does not run it again.
    // Each copy of the returned function has its own flag.
    if (!std::exchange(done, true)) act(wp, lp);
  };
}

LRESULT CALLBACK OnMessage::Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  const auto& self = *reinterpret_cast<const OnMessage*>(data);
  if (msg == self.message_) self.act_(wp, lp);
  return DefSubclassProc(w, msg, wp, lp);
}

std::vector<std::wstring> Shown(const vcl::TListBox& list) {
  std::vector<std::wstring> shown;
  const LRESULT count = SendMessageW(list.Handle(), LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // The length leaves out the terminator. LB_GETTEXT writes it too, onto the null that the
    // string keeps past its end.
    std::wstring text(std::size_t(SendMessageW(list.Handle(), LB_GETTEXTLEN, WPARAM(i), 0)), L'\0');
    SendMessageW(list.Handle(), LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
    shown.push_back(text);
  }
  return shown;
}

std::vector<std::wstring> TabTexts(const vcl::TPageControl& pages) {
  std::vector<std::wstring> texts;
  const int count = int(SendMessageW(pages.Handle(), TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // Tab texts longer than 63 characters come back cut.
    item.cchTextMax = 64;
    SendMessageW(pages.Handle(), TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    texts.push_back(text);
  }
  return texts;
}

HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
  // Counts each path with its terminator, plus one for the closing empty path: "C:\a" and "C:\bc"
  // need 1 + 5 + 6 = 12 characters.
  std::size_t chars = 1;
  for (const std::wstring& p : paths) chars += p.size() + 1;
  const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* at = reinterpret_cast<wchar_t*>(drop + 1);
  // GHND zeroes the block, so stepping one past each path leaves its terminator in place, and the
  // last zero ends the list.
  for (const std::wstring& p : paths) at = std::copy(p.begin(), p.end(), at) + 1;
  GlobalUnlock(memory);
  return memory;
}

namespace {
void SetModifiers(bool ctrl, bool shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit, 0x80, means the key is down. The other keys keep the state just read.
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
}
}  // namespace

void PostKey(HWND window, UINT key, bool ctrl, bool shift) {
  SetModifiers(ctrl, shift);
  // Repeat count 1, first press (bit 30 clear); the release has bits 30 and 31.
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, LPARAM(0xC0000001));
}

void ReleaseModifiers() { SetModifiers(false, false); }


void WindowTest::SetUp() { vcl::Application().Initialize(); }

void WindowTest::TearDown() {
  ReleaseModifiers();
  // The form goes before the pump, so what its destruction posts is handled here, while the dialog
  // hook is still in place.
  form.reset();
  Pump();
  // A closed main window may have asked the loop to end; that is for this
  // test only.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void WindowTest::StartProgram() {
  form = std::make_unique<TForm1>(scan::Path(folder.File(L"scan.exe")));
  form->Show(SW_SHOWNORMAL);
  Pump();
}

void WindowTest::Click(vcl::TControl& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

void WindowTest::List(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> paths;
  for (const auto& name : names) paths.push_back(folder.File(name));
  form->ListBox2.SetItems(paths);
}

void WindowTest::Drop(const std::vector<std::wstring>& paths) {
  SendMessageW(form->Handle(), WM_DROPFILES, WPARAM(DropOf(paths)), 0);
}

void WindowTest::PostDrop(const std::vector<std::wstring>& paths) {
  PostMessageW(form->Handle(), WM_DROPFILES, WPARAM(DropOf(paths)), 0);
}

RECT WindowTest::RectInParent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // Treats the rectangle as two points and maps them from the screen to the parent's client area:
  // with its origin at (100, 50), a corner at (110, 70) becomes (10, 20).
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace testing_ui
