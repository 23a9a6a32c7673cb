/*
 * Keeps a tab control and its page windows in step. The list of pages holds them in creation
 * order, with or without a tab, and one pointer names the page to display. A tab's index is not
 * stored but counted from that list and the pages' visibility flags. Choosing a page, by code or
 * by the user, ends in ShowActive, which hides the others before it shows the chosen one.
 */
#include "ui/vcl/page_control.h"

#include <commctrl.h>

#include <algorithm>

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
  // The control keeps its own size here, so the pages are placed again explicitly instead of
  // through WM_SIZE.
  SendMessageW(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, Scale()(height)));
  PlacePages();
}

void TPageControl::AddPage(TTabSheet& page) {
  pages_.push_back(&page);
  if (!active_) active_ = &page;
}

// The page's own flag plays no part: with A shown, B hidden and C shown, B and C both get 1. So
// the same count serves to insert B's tab and, once its flag is cleared, to delete it.
int TPageControl::TabIndexOf(const TTabSheet& page) const {
  int index = 0;
  for (const TTabSheet* p : pages_) {
    if (p == &page) break;
    if (p->TabVisible()) ++index;
  }
  return index;
}

void TPageControl::SendTab(UINT message, TTabSheet& page) {
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  std::wstring text = page.Caption();
  item.pszText = text.data();
  SendMessageW(Handle(), message, TabIndexOf(page), reinterpret_cast<LPARAM>(&item));
}

void TPageControl::InsertTab(TTabSheet& page) {
  SendTab(TCM_INSERTITEMW, page);
  ShowActive();
}

void TPageControl::RemoveTab(TTabSheet& page) {
  SendMessageW(Handle(), TCM_DELETEITEM, TabIndexOf(page), 0);
  // With no tab left the active page becomes null, and ShowActive then hides every page.
  if (active_ == &page) {
    const auto shown = std::find_if(pages_.begin(), pages_.end(),
                                    [](const TTabSheet* p) { return p->TabVisible(); });
    active_ = shown == pages_.end() ? nullptr : *shown;
  }
  ShowActive();
}

void TPageControl::RenameTab(TTabSheet& page) { SendTab(TCM_SETITEMW, page); }

void TPageControl::SetActivePage(TTabSheet& page) {
  if (!page.TabVisible()) return;
  active_ = &page;
  ShowActive();
}

void TPageControl::SelectNextPage(bool forward) {
  std::vector<TTabSheet*> shown;
  std::copy_if(pages_.begin(), pages_.end(), std::back_inserter(shown),
               [](const TTabSheet* p) { return p->TabVisible(); });
  if (shown.size() < 2) return;
  const auto at = std::find(shown.begin(), shown.end(), active_);
  const std::ptrdiff_t count = std::ptrdiff_t(shown.size());
  const std::ptrdiff_t index = at == shown.end() ? 0 : at - shown.begin();
  // Adding the count keeps the remainder from going negative: back from index 0 of 3 gives (0 - 1
  // + 3) % 3 = 2.
  SetActivePage(*shown[std::size_t((index + (forward ? 1 : -1) + count) % count)]);
}

void TPageControl::ShowActive() {
  // The focus must not stay in a page that is about to be hidden: it goes
  // to the tabs, as it does when the user clicks one.
  const HWND focus = GetFocus();
  for (TTabSheet* page : pages_) {
    if (page == active_ || !page->Handle()) continue;
    if (focus && (focus == page->Handle() || IsChild(page->Handle(), focus))) SetFocus(Handle());
    ShowWindow(page->Handle(), SW_HIDE);
  }
  if (active_ && active_->Handle()) {
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not come back through NotifyReflected.
    SendMessageW(Handle(), TCM_SETCURSEL, TabIndexOf(*active_), 0);
    ShowWindow(active_->Handle(), SW_SHOW);
  }
}

void TPageControl::PlacePages() {
  const RECT r = DisplayRect();
  for (TTabSheet* page : pages_) page->PlaceAt(r);
}

LRESULT TPageControl::NotifyReflected(NMHDR& header) {
  if (header.code == TCN_SELCHANGE) {
    const int selected = int(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
    for (TTabSheet* page : pages_) {
      // Pages without a tab must be skipped, since they share their index with the next shown
      // page.
      if (page->TabVisible() && TabIndexOf(*page) == selected) active_ = page;
    }
    ShowActive();
  }
  return 0;
}

LRESULT TPageControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The tab control takes in its new size first, as the display area is asked of it.
  const LRESULT result = DefaultHandling(msg, wp, lp);
  if (msg == WM_SIZE) PlacePages();
  return result;
}

TTabSheet::TTabSheet(TPageControl& owner, const std::wstring& caption)
    : TControl(owner, {}), owner_(owner), caption_(caption) {
  static const WindowClass cls =
      OwnClass(L"ScanTabSheet", 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // Joining the list first makes the first page active before InsertTab calls ShowActive. The
  // window is created without WS_VISIBLE, so later pages stay hidden until chosen.
  owner.AddPage(*this);
  CreateHandle(cls, caption, {WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT});
  owner.PlacePages();
  owner.InsertTab(*this);
}

void TTabSheet::SetCaption(const std::wstring& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  SetText(caption);
  // A page without a tab has no item to rename; its index would hit the next page's tab. InsertTab
  // reads the caption afresh later.
  if (tabVisible_) owner_.RenameTab(*this);
}

void TTabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  tabVisible_ = visible;
  if (visible) {
    owner_.InsertTab(*this);
  } else {
    owner_.RemoveTab(*this);
  }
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
