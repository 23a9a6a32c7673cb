// TListBox: a standard list box showing a list of texts, one selectable,
// unsorted, without horizontal scrolling. The texts are kept here as well,
// so reading them needs no round trip through the window. What the box
// shows of an item may differ from the item itself (a path in the form a
// program opens it, shown in the form its user knows).
#pragma once

#include <string>
#include <vector>

#include "ui/vcl/control.h"

namespace vcl {

class TListBox : public TControl {
 public:
  // `itemHeight` in 96-DPI pixels.
  TListBox(TControl& parent, const Bounds& bounds, int itemHeight);

  std::size_t Count() const { return items_.size(); }
  const std::wstring& Item(std::size_t index) const { return items_.at(index); }
  const std::vector<std::wstring>& Items() const { return items_; }
  // Replaces every entry, keeping the given order and any duplicates.
  void SetItems(std::vector<std::wstring> items);

  // How an item is shown, from the next SetItems on; as it is by default.
  using ShownForm = std::wstring (*)(const std::wstring& item);
  void SetShownForm(ShownForm shown) { shown_ = shown; }

 private:
  std::vector<std::wstring> items_;
  ShownForm shown_ = nullptr;
};

}  // namespace vcl
