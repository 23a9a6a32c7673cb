#include "ui/vcl/application.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <memory>

#include "ui/vcl/form.h"
#include "ui/vcl/message_box.h"
#include "ui/vcl/text.h"

namespace vcl {

std::wstring TitleFromExecutable(const std::wstring& executablePath) {
  const auto separator = executablePath.find_last_of(L"\\/:");
  std::wstring name =
      separator == std::wstring::npos ? executablePath : executablePath.substr(separator + 1);
  name = name.substr(0, name.find(L'.'));
  if (name.size() > 1) CharLowerBuffW(name.data() + 1, DWORD(name.size() - 1));
  return name;
}

TApplication& Application() {
  static TApplication application;
  return application;
}

namespace {

// The full path of the running executable, as the system reports it.
std::wstring ExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return buffer.substr(0, n);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                     ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The window's thread is a single-threaded apartment for the system's COM
  // objects it uses (the taskbar button) until the process ends.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  title_ = TitleFromExecutable(ExecutablePath());
}

std::vector<std::wstring> CommandLineArguments() {
  int count = 0;
  const auto free = [](wchar_t** a) { LocalFree(a); };
  const std::unique_ptr<wchar_t*, decltype(free)> arguments(
      CommandLineToArgvW(GetCommandLineW(), &count), free);
  if (!arguments) return {};
  return {arguments.get() + (count > 0 ? 1 : 0), arguments.get() + count};
}

void TApplication::Run(TForm& mainForm, int showCommand) {
  mainForm_ = &mainForm;
  mainForm.Show(showCommand);
  MSG msg;
  while (!terminated_ && mainForm.Handle()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    Dispatch(msg);
  }
  mainForm_ = nullptr;
}

void TApplication::ProcessMessages() {
  // A scan calls this at every probe, and mostly nothing waits: asking the
  // queue's state costs a fraction of a PeekMessage that finds nothing.
  if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0) return;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    Dispatch(msg);
  }
}

void TApplication::Dispatch(MSG& msg) {
  // Keyboard navigation belongs to the form the message is for.
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (auto* form = root ? dynamic_cast<TForm*>(TControl::FromHandle(root)) : nullptr) {
    if (form->HandleShortcut(msg)) return;
    // Tab walks the form's own order, which reaches into pages; the dialog
    // manager would pass over a page control that holds pages.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
      const LRESULT wants =
          SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
      if (!(wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
        form->SelectNext(GetKeyState(VK_SHIFT) >= 0);
        return;
      }
    }
    if (IsDialogMessageW(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void TApplication::HandleException(HWND window) {
  const HWND owner = window ? GetAncestor(window, GA_ROOT) : nullptr;
  try {
    throw;
  } catch (const std::exception& error) {
    ShowErrorBox(Widen(error.what()), owner);
  } catch (...) {
    ShowErrorBox(kUnexpectedError, owner);
  }
}

}  // namespace vcl
