#include "window_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ui/vcl/application.h"

namespace testing_ui {

namespace {
thread_local DialogAnswers* activeAnswers = nullptr;
constexpr int kFileNameBox = 0x47C;  // cmb13 in the open-file dialog
constexpr int kMessageText = 0xFFFF;

bool ShowsIcon(HWND dialog) {
  bool found = false;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM found) -> BOOL {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE) &&
            SendMessageW(child, STM_GETICON, 0, 0) != 0) {
          *reinterpret_cast<bool*>(found) = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

bool MainWindowVisible() {
  HWND main = FindWindowW(L"TForm1", nullptr);
  return main && IsWindowVisible(main);
}
}  // namespace

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

TempFolder::TempFolder() {
  static int counter = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"scan-ui-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter) + L"\\";
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::wstring& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(std::filesystem::path(File(name)), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good());
}

void TempFolder::Remove(const std::wstring& name) const {
  ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(File(name))));
}

std::vector<std::uint8_t> Record(int n) {
  std::vector<std::uint8_t> r(20);
  for (int i = 0; i < 20; ++i) r[std::size_t(i)] = std::uint8_t(0x41 + (n * 7 + i * 13) % 190);
  return r;
}

std::vector<std::uint8_t> BaseOf(const std::vector<int>& records) {
  std::vector<std::uint8_t> base;
  for (int n : records) {
    const auto r = Record(n);
    base.insert(base.end(), r.begin(), r.end());
  }
  return base;
}

std::vector<std::uint8_t> FileWith(std::size_t size,
                                   const std::vector<std::pair<std::size_t, int>>& planted) {
  std::vector<std::uint8_t> bytes(size, 0);
  for (const auto& [offset, n] : planted) {
    const auto r = Record(n);
    std::copy(r.begin(), r.end(), bytes.begin() + std::ptrdiff_t(offset));
  }
  return bytes;
}

DialogAnswers::DialogAnswers() {
  activeAnswers = this;
  hook_ = SetWindowsHookExW(WH_CBT, &Hook, nullptr, GetCurrentThreadId());
}

DialogAnswers::~DialogAnswers() {
  UnhookWindowsHookEx(hook_);
  activeAnswers = nullptr;
}

void DialogAnswers::Choose(std::wstring fileNames) { planned_.push_back(std::move(fileNames)); }

LRESULT CALLBACK DialogAnswers::Hook(int code, WPARAM wp, LPARAM lp) {
  if (activeAnswers) {
    HWND window = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (code == HCBT_ACTIVATE && std::wstring(cls) == L"#32770") activeAnswers->Answer(window);
    if (code == HCBT_DESTROYWND) activeAnswers->answered_.erase(window);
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
  seen_.push_back(seen);

  if (!fileName) {  // a message box: OK
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return;
  }
  if (planned_.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  SetWindowTextW(fileName, planned_.front().c_str());
  planned_.pop_front();
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

void Pump() { vcl::Application().ProcessMessages(); }

void WindowTest::SetUp() { vcl::Application().Initialize(); }

void WindowTest::TearDown() {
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

RECT WindowTest::RectInParent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace testing_ui
