#include "ui/vcl/message_box.h"

#include <windows.h>

#include "ui/vcl/application.h"

namespace vcl {

namespace {
void ShowBox(const std::wstring& text, UINT style) {
  // Owned by the active window of this thread, so the program's windows take
  // no input while the box is up; before the main window is shown there is
  // none, and the box stands on its own.
  MessageBoxW(GetActiveWindow(), text.c_str(), Application().Title().c_str(),
              style | MB_OK | MB_SETFOREGROUND);
}
}  // namespace

void ShowMessage(const std::wstring& text) { ShowBox(text, 0); }

void ShowErrorBox(const std::wstring& text) { ShowBox(text, MB_ICONSTOP); }

}  // namespace vcl
