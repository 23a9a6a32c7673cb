/*
 * Refills a system list box from a vector of texts in one pass, keeping the vector itself for
 * readers while the window may hold a different shown form of each text.
 */
#include "ui/vcl/list_box.h"

namespace vcl {

TListBox::TListBox(TControl& parent, const Bounds& bounds, int itemHeight)
    : TControl(parent, bounds) {
  static const WindowClass cls = SuperclassOf(L"LISTBOX", L"ScanListBox");
  CreateHandle(cls, L"",
               {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                WS_EX_CLIENTEDGE});
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale()(itemHeight));
}

void TListBox::SetItems(std::vector<std::wstring> items) {
  items_ = std::move(items);
  SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
  // Room for every entry at once, so that a list of 100,000 paths is not
  // grown entry by entry.
  std::size_t bytes = 0;
  // Each text counts its NUL, so a 10-character item adds 22 bytes.
  for (const std::wstring& item : items_) bytes += (item.size() + 1) * sizeof(wchar_t);
  SendMessageW(Handle(), LB_INITSTORAGE, items_.size(), LPARAM(bytes));
  for (const std::wstring& item : items_) {
    // This string must live until the message returns, because text may point into it.
    const std::wstring shown = shown_ ? shown_(item) : std::wstring();
    const wchar_t* text = shown_ ? shown.c_str() : item.c_str();
    SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  // Entries added while redrawing was off have not been painted yet.
  InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace vcl
