/*
 * Measures a font's height on the screen, falling back to the design height, hence unscaled
 * layout, without usable metrics.
 */
#include "ui/vcl/scaling.h"

#include "ui/vcl/grid_handles.h"
#include "ui/vcl/handles.h"

namespace vcl {

int FontHeightOf(HFONT font) {
  ScreenDc screen;
  SelectionGuard select(screen.Get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);
  return metrics.tmHeight > 0 ? metrics.tmHeight : Scaler::kDesignFontHeight;
}

}  // namespace vcl
