#include "ui/vcl/grid_painter.h"

#include "ui/vcl/grid_handles.h"

namespace vcl {

namespace {

// ExtTextOut with ETO_OPAQUE fills a rectangle with the background colour
// without needing a brush.
void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

RECT ToRect(const PixelRect& p) { return RECT{p.left, p.top, p.right, p.bottom}; }

void PaintCell(HDC dc, const GridModel& model, GridCoord cell, const RECT& r,
               const GridPaintOptions& options) {
  const bool fixed = cell.row < model.FixedRows();
  const bool selected = !fixed && model.Selection().Contains(cell.col, cell.row);

  // Grid lines to the right and below, one pixel past the cell.
  const GridPalette& colours = options.palette;
  const COLORREF line = fixed ? colours.headerLine : colours.cellLine;
  FillSolid(dc, RECT{r.right, r.top, r.right + GridViewport::kLineWidth, r.bottom + GridViewport::kLineWidth}, line);
  FillSolid(dc, RECT{r.left, r.bottom, r.right, r.bottom + GridViewport::kLineWidth}, line);

  if (fixed) {
    FillSolid(dc, r, colours.header);
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
  } else {
    FillSolid(dc, r, selected ? colours.highlight : colours.window);
  }

  const std::wstring& text = model.Cell(cell.col, cell.row);
  if (!text.empty()) {
    SetTextColor(dc, selected ? colours.highlightText
                              : fixed  ? colours.headerText
                                       : colours.windowText);
    ExtTextOutW(dc, r.left + options.textIndent, r.top + options.textIndent, ETO_CLIPPED, &r,
                text.c_str(), static_cast<UINT>(text.size()), nullptr);
  }
}

}  // namespace

GridPalette GridPalette::FromSystem() {
  GridPalette p;
  p.window = GetSysColor(COLOR_WINDOW);
  p.windowText = GetSysColor(COLOR_WINDOWTEXT);
  p.highlight = GetSysColor(COLOR_HIGHLIGHT);
  p.highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  p.header = GetSysColor(COLOR_BTNFACE);
  p.headerText = GetSysColor(COLOR_BTNTEXT);
  // The button shadow is the scheme's grey nearest to the light grey these
  // lines always had (160-166 against 192 in the usual schemes), and a
  // high-contrast scheme makes it stand out from the window colour.
  p.cellLine = GetSysColor(COLOR_BTNSHADOW);
  p.headerLine = GetSysColor(COLOR_WINDOWFRAME);
  return p;
}

void PaintGrid(HDC dc, const GridModel& model, const GridViewport& view,
               const GridPaintOptions& options) {
  const RECT client{0, 0, view.ClientWidth(), view.ClientHeight()};
  FillSolid(dc, client, options.palette.window);
  SelectionGuard font(dc, options.font);
  SetBkMode(dc, TRANSPARENT);

  const int endCol = view.EndCol();
  auto paintRow = [&](int row) {
    for (int col = view.LeftCol(); col < endCol; ++col) {
      const GridCoord cell{col, row};
      PaintCell(dc, model, cell, ToRect(view.CellRect(cell)), options);
    }
  };
  for (int row = view.TopRow(), end = view.EndRow(); row < end; ++row) paintRow(row);
  // Fixed rows last, so a partly hidden data row never paints over them.
  for (int row = 0; row < model.FixedRows(); ++row) paintRow(row);

  if (options.focused) {
    const GridCoord current = model.Current();
    if (current.row >= view.TopRow() && current.row < view.EndRow() &&
        current.col >= view.LeftCol() && current.col < endCol) {
      const RECT r = ToRect(view.CellRect(current));
      DrawFocusRect(dc, &r);
    }
  }
}

}  // namespace vcl
