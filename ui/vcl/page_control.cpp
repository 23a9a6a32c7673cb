#include "ui/vcl/page_control.h"

#include <commctrl.h>

namespace vcl {

TPageControl::TPageControl(TControl& parent, const Bounds& bounds) : TControl(parent, bounds) {
  static const WindowClass cls = SuperclassOf(WC_TABCONTROLW, L"ScanPageControl");
  CreateHandle(cls, L"", {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0});
}

RECT TPageControl::DisplayRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

void TPageControl::SetTabHeight(int height) {
  SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, Scale()(height)));
  PlacePages();
}

void TPageControl::AddPage(TTabSheet& page, const std::wstring& caption) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  std::wstring text = caption;
  item.pszText = text.data();
  SendMessageW(Handle(), TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
  pages_.push_back(&page);
}

void TPageControl::PlacePages() {
  const RECT r = DisplayRect();
  for (TTabSheet* page : pages_) page->PlaceAt(r);
}

LRESULT TPageControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT result = DefaultHandling(msg, wp, lp);
  if (msg == WM_SIZE) PlacePages();
  return result;
}

TTabSheet::TTabSheet(TPageControl& owner, const std::wstring& caption) : TControl(owner, {}) {
  static const WindowClass cls =
      OwnClass(L"ScanTabSheet", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  owner.AddPage(*this, caption);
  CreateHandle(cls, caption, {WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT});
  owner.PlacePages();
}

void TTabSheet::SetFill(HWND child) {
  fill_ = child;
  RECT r;
  GetClientRect(Handle(), &r);
  MoveWindow(fill_, 0, 0, r.right, r.bottom, TRUE);
}

LRESULT TTabSheet::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE && fill_) MoveWindow(fill_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  return DefaultHandling(msg, wp, lp);
}

}  // namespace vcl
