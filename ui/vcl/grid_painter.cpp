#include "ui/vcl/grid_painter.h"

#include "ui/vcl/grid_handles.h"

namespace vcl {

namespace {

// The light grey of the lines between ordinary cells; the fixed rows are
// framed darker so the header reads as raised buttons.
constexpr COLORREF kCellLineColour = RGB(192, 192, 192);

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
  const COLORREF line = fixed ? GetSysColor(COLOR_WINDOWFRAME) : kCellLineColour;
  FillSolid(dc, RECT{r.right, r.top, r.right + GridViewport::kLineWidth, r.bottom + GridViewport::kLineWidth}, line);
  FillSolid(dc, RECT{r.left, r.bottom, r.right, r.bottom + GridViewport::kLineWidth}, line);

  if (fixed) {
    FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
  } else {
    FillSolid(dc, r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  }

  const std::wstring& text = model.Cell(cell.col, cell.row);
  if (!text.empty()) {
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                          : fixed ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    ExtTextOutW(dc, r.left + options.textIndent, r.top + options.textIndent, ETO_CLIPPED, &r,
                text.c_str(), static_cast<UINT>(text.size()), nullptr);
  }
}

}  // namespace

void PaintGrid(HDC dc, const GridModel& model, const GridViewport& view,
               const GridPaintOptions& options) {
  const RECT client{0, 0, view.ClientWidth(), view.ClientHeight()};
  FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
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
