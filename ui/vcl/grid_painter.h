// Draws a grid's visible cells into a DC: the fixed rows in the button-face
// colour with a raised edge, the other cells white, selected cells in the
// highlight colours, grid lines after every cell, and a focus rectangle on the
// current cell while the grid has the keyboard focus. The area past the last
// column and row is left in the window colour.
#pragma once

#include "ui/vcl/grid_model.h"
#include "ui/vcl/grid_viewport.h"

#include <windows.h>

namespace vcl {

struct GridPaintOptions {
  HFONT font = nullptr;  // null: the DC's current font
  bool focused = false;
  int textIndent = 2;    // pixels between a cell's edge and its text
};

// Paints the whole client area described by the viewport.
void PaintGrid(HDC dc, const GridModel& model, const GridViewport& view,
               const GridPaintOptions& options);

}  // namespace vcl
