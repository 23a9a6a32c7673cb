// Draws a grid's visible cells into a DC: the fixed rows in the button-face
// colour with a raised edge, the other cells in the window colour, selected
// cells in the highlight colours, grid lines after every cell, and a focus
// rectangle on the current cell while the grid has the keyboard focus. The
// area past the last column and row is left in the window colour.
#pragma once

#include "ui/vcl/grid_model.h"
#include "ui/vcl/grid_viewport.h"

#include <windows.h>

namespace vcl {

// The colours a grid is painted in. FromSystem() takes them from the user's
// colour scheme, so that a high-contrast theme is followed; the raised edge
// of the fixed cells and the focus rectangle come from the system as drawn.
struct GridPalette {
  COLORREF window = 0;         // ordinary cells, and past the last cell
  COLORREF windowText = 0;
  COLORREF highlight = 0;      // selected cells
  COLORREF highlightText = 0;
  COLORREF header = 0;         // fixed cells
  COLORREF headerText = 0;
  COLORREF cellLine = 0;       // between ordinary cells
  COLORREF headerLine = 0;     // after fixed cells, darker so they read as buttons

  static GridPalette FromSystem();
};

struct GridPaintOptions {
  HFONT font = nullptr;  // null: the DC's current font
  bool focused = false;
  int textIndent = 2;    // pixels between a cell's edge and its text
  GridPalette palette = GridPalette::FromSystem();
};

// Paints the whole client area described by the viewport.
void PaintGrid(HDC dc, const GridModel& model, const GridViewport& view,
               const GridPaintOptions& options);

}  // namespace vcl
