#include "ui/vcl/group_box.h"

namespace vcl {

TGroupBox::TGroupBox(TControl& parent, const Bounds& bounds, const std::wstring& caption)
    : TControl(parent, bounds) {
  static const WindowClass cls = SuperclassOf(L"BUTTON", L"ScanGroupBox");
  // Its children take part in the form's Tab order.
  CreateHandle(cls, caption, {WS_CHILD | WS_VISIBLE | BS_GROUPBOX, WS_EX_CONTROLPARENT});
}

LRESULT TGroupBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The standard group box lets the mouse fall through to what lies beneath
  // it; ours holds controls, so it must be found by the mouse like any parent.
  if (msg == WM_NCHITTEST) return HTCLIENT;
  return DefaultHandling(msg, wp, lp);
}

}  // namespace vcl
