// TPageControl and TTabSheet: a standard tab control whose pages are windows
// of their own. A page fills the tab control's display area; the one control
// put on it with SetFill fills the page.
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

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  friend class TTabSheet;
  void AddPage(TTabSheet& page, const std::wstring& caption);
  void PlacePages();

  std::vector<TTabSheet*> pages_;
};

class TTabSheet : public TControl {
 public:
  TTabSheet(TPageControl& owner, const std::wstring& caption);

  // A window (of any kind) that is kept the size of the page.
  void SetFill(HWND child);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND fill_ = nullptr;
};

}  // namespace vcl
