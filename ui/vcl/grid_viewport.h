// Where the cells of a grid land in its client area, given how far it is
// scrolled: cell rectangles, hit testing, scroll limits. No window in here,
// so the geometry is testable without a screen.
//
// Every cell is followed by a 1-pixel grid line on its right and below it,
// so a column takes ColWidth + 1 pixels and a row DefaultRowHeight + 1. The
// fixed rows always stay at the top; the other rows scroll by whole rows and
// the columns by whole columns.
#pragma once

#include "ui/vcl/grid_model.h"

#include <optional>

namespace vcl {

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class GridViewport {
 public:
  static constexpr int kLineWidth = 1;

  // The model must outlive the viewport.
  explicit GridViewport(const GridModel& model) : model_(model), topRow_(model.FixedRows()) {}

  int TopRow() const { return topRow_; }    // first non-fixed row shown
  int LeftCol() const { return leftCol_; }  // first column shown
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }

  void SetClientSize(int width, int height);
  // Scrolls to the given first row and column, clamped to what the grid
  // allows; also the way to re-clamp after the model changed size.
  void ScrollTo(int topRow, int leftCol);
  // Scrolls the least distance that shows the whole cell (or as much of it as
  // fits).
  void ScrollIntoView(GridCoord cell);

  int RowPitch() const { return model_.DefaultRowHeight() + kLineWidth; }
  int ColPitch(int col) const { return model_.ColWidth(col) + kLineWidth; }

  // Whether every row (every column) fits in a client area of that height
  // (width): the scroll bars are shown only when they do not.
  bool RowsFit(int height) const;
  bool ColsFit(int width) const;

  // Non-fixed rows that fit completely below the fixed rows; at least 1, so
  // that paging always moves.
  int PageRows() const;
  int MaxTopRow() const;
  int MaxLeftCol() const;

  // The cell's rectangle without its grid lines, in client coordinates. A
  // cell scrolled out of view lies outside the client area, above or left of
  // it for rows before TopRow() and columns before LeftCol(); coordinates
  // too far away for an int are cut at its limits.
  PixelRect CellRect(GridCoord cell) const;
  // One past the last row (column) that starts inside the client area.
  int EndRow() const;
  int EndCol() const;

  // The cell (fixed rows included) under the point, or nothing beyond the last
  // row or column. A point on a grid line belongs to the cell before it.
  std::optional<GridCoord> CellAt(int x, int y) const;
  // The selectable cell nearest to the point, for dragging a selection out of
  // the window.
  GridCoord NearestCellAt(int x, int y) const;
  // The column whose right boundary lies within `tolerance` pixels of x, when
  // y is inside the fixed rows; -1 otherwise. Where boundaries coincide
  // (narrowed-down columns) the last column wins, so it can be widened again.
  int ColumnBoundaryAt(int x, int y, int tolerance) const;

 private:
  int FixedHeight() const { return model_.FixedRows() * RowPitch(); }

  const GridModel& model_;
  int topRow_;
  int leftCol_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vcl
