#include "ui/vcl/message_box.h"

#include "ui/vcl/application.h"

namespace vcl {

namespace {
void ShowBox(const std::wstring& text, UINT style, HWND owner) {
  // Never the active window of the moment: when the box falls due while
  // another program is in front, there is none, and the window would stay
  // open to clicks that start work inside the box's own event loop.
  const HWND shownOwner = owner && IsWindowVisible(owner) ? owner : nullptr;
  MessageBoxW(shownOwner, text.c_str(), Application().Title().c_str(),
              style | MB_OK | MB_SETFOREGROUND);
}
}  // namespace

void ShowMessage(const std::wstring& text, HWND owner) { ShowBox(text, 0, owner); }

void ShowErrorBox(const std::wstring& text, HWND owner) { ShowBox(text, MB_ICONSTOP, owner); }

}  // namespace vcl
