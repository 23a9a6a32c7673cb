// TStatusBar: a standard status bar along the bottom edge of its form, with
// sunken, left-aligned panels and a size grip.
#pragma once

#include <string>
#include <vector>

#include "ui/vcl/control.h"

namespace vcl {

class TStatusBar : public TControl {
 public:
  // `panelEdges`: the right edge of every panel but the last, in 96-DPI
  // pixels; the last panel takes the rest of the width. `height` is the
  // bar's height in 96-DPI pixels.
  TStatusBar(TControl& parent, int height, const std::vector<int>& panelEdges);

  std::wstring PanelText(int panel) const;
  void SetPanelText(int panel, const std::wstring& text);
};

}  // namespace vcl
