// TPageControl and TTabSheet: a standard tab control whose pages are windows
// of their own. A page fills the tab control's display area; the one control
// put on it with SetFill fills the page. Only the active page is shown. A
// page's tab may be hidden, which takes the page out of the control until
// its tab is shown again; the user picks a page by its tab, with the arrow
// keys on the tabs, or with Ctrl+Tab and Ctrl+Shift+Tab (SelectNextPage).
#pragma once

#include <string>
#include <vector>

#include "ui/vcl/control.h"

namespace vcl {

class TTabSheet;

class TPageControl : public TControl {
 public:
  TPageControl(TControl& parent, const Bounds& bounds);

  // The area inside the tabs and the frame, in the control's client
  // coordinates.
  RECT DisplayRect() const;
  // The height of the tabs, in 96-DPI pixels; the pages get the rest.
  void SetTabHeight(int height);

  // The page shown; the first page until another is chosen.
  TTabSheet* ActivePage() const { return active_; }
  // Shows `page` and hides the others; a page whose tab is hidden is not
  // shown.
  void SetActivePage(TTabSheet& page);
  // Activates the next page with a shown tab, or the previous one, round
  // from the last to the first.
  void SelectNextPage(bool forward);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT NotifyReflected(NMHDR& header) override;

 private:
  friend class TTabSheet;
  void AddPage(TTabSheet& page);
  void PlacePages();
  // The tab's index of a page whose tab is shown: how many shown tabs
  // come before it.
  int TabIndexOf(const TTabSheet& page) const;
  // Sends the tab control `message` (insert or set an item) with the
  // page's caption, at the page's tab index.
  void SendTab(UINT message, TTabSheet& page);
  void InsertTab(TTabSheet& page);
  void RemoveTab(TTabSheet& page);
  void RenameTab(TTabSheet& page);
  // Shows the active page alone, and selects its tab.
  void ShowActive();

  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

class TTabSheet : public TControl {
 public:
  TTabSheet(TPageControl& owner, const std::wstring& caption);

  // A window (of any kind) that is kept the size of the page.
  void SetFill(HWND child);

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);

  // Whether the page has a tab. A page without one cannot be active: hiding
  // the tab of the active page activates the first page that has one.
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  TPageControl& owner_;
  std::wstring caption_;
  bool tabVisible_ = true;
  HWND fill_ = nullptr;
};

}  // namespace vcl
