// The one place where layout pixels become device pixels. Layout is written
// in pixels of a 96-DPI screen, where the window's font is 13 pixels high; on
// a system where that font comes out at another height, every position and
// size is scaled by the ratio of the two heights.
#pragma once

#include <windows.h>

namespace vcl {

// A rectangle in layout (96-DPI) pixels, relative to the parent's client area.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

class Scaler {
 public:
  static constexpr int kDesignFontHeight = 13;

  explicit Scaler(int fontHeight = kDesignFontHeight) : fontHeight_(fontHeight) {}

  int operator()(int designPixels) const {
    return MulDiv(designPixels, fontHeight_, kDesignFontHeight);
  }
  // The device rectangle of `b`; right and bottom are scaled as edges, so
  // that neighbouring controls stay neighbours whatever the rounding.
  RECT operator()(const Bounds& b) const {
    return RECT{(*this)(b.left), (*this)(b.top), (*this)(b.Right()), (*this)(b.Bottom())};
  }
  double Factor() const { return double(fontHeight_) / kDesignFontHeight; }
  int FontHeight() const { return fontHeight_; }

 private:
  int fontHeight_;
};

// The cell height (tmHeight) of `font` on the screen.
int FontHeightOf(HFONT font);

}  // namespace vcl
