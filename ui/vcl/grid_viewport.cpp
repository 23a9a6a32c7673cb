/*
 * Turns cells into client pixels and back, using the scroll position, the client size and the
 * model's present counts and widths. Fixed rows stay at the top whatever topRow_ is, and the data
 * rows follow from topRow_ on. ScrollTo() applies the limits, so a new client size does not move
 * the position until it is called again.
 */
#include "ui/vcl/grid_viewport.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vcl {

void GridViewport::SetClientSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void GridViewport::ScrollTo(int topRow, int leftCol) {
  topRow_ = std::clamp(topRow, model_.FixedRows(), MaxTopRow());
  leftCol_ = std::clamp(leftCol, 0, MaxLeftCol());
}

void GridViewport::ScrollIntoView(GridCoord cell) {
  int top = topRow_;
  if (cell.row >= model_.FixedRows()) {
    if (cell.row < top) {
      top = cell.row;
    } else if (cell.row - top >= PageRows()) {
      // Makes the cell's row the last whole one: with pages of 10 rows and top at 5, row 20 gives
      // 11, so rows 11 to 20 show.
      top = cell.row - PageRows() + 1;
    }
  }
  int left = leftCol_;
  if (cell.col < left) {
    left = cell.col;
  } else {
    // Drop columns on the left until the cell's right edge is inside, but
    // never past the cell itself: a column wider than the window shows its
    // start.
    int right = 0;
    // With pitches of 50 and a width of 120, the sum up to column 3 is 200; dropping columns 0 and
    // 1 leaves 100, so left becomes 2.
    for (int c = left; c <= cell.col && c < model_.ColCount(); ++c) right += ColPitch(c);
    while (left < cell.col && right > width_) right -= ColPitch(left++);
  }
  ScrollTo(top, left);
}

bool GridViewport::RowsFit(int height) const {
  return static_cast<long long>(model_.RowCount()) * RowPitch() <= height;
}

bool GridViewport::ColsFit(int width) const {
  long long total = 0;
  for (int c = 0; c < model_.ColCount(); ++c) total += ColPitch(c);
  return total <= width;
}

int GridViewport::PageRows() const {
  // Counts whole rows only, but at least one even when the header fills the window; with 0,
  // ScrollIntoView() would scroll one row past its cell.
  return std::max(1, (height_ - FixedHeight()) / RowPitch());
}

int GridViewport::MaxTopRow() const {
  return std::max(model_.FixedRows(), model_.RowCount() - PageRows());
}

int GridViewport::MaxLeftCol() const {
  int col = model_.ColCount();
  long long used = 0;
  while (col > 0 && used + ColPitch(col - 1) <= width_) used += ColPitch(--col);
  // If not even the last column fits, col is still ColCount() here and is brought back to that
  // column.
  return std::min(col, model_.ColCount() - 1);
}

PixelRect GridViewport::CellRect(GridCoord cell) const {
  long long left = 0;
  for (int c = leftCol_; c < cell.col; ++c) left += ColPitch(c);
  for (int c = cell.col; c < leftCol_; ++c) left -= ColPitch(c);
  // With 2 fixed rows and topRow_ at 5, row 7 lands at 2 + (7 - 5) = 4, counted in rows from the
  // top edge.
  const long long row = cell.row < model_.FixedRows()
                            ? cell.row
                            : model_.FixedRows() + (static_cast<long long>(cell.row) - topRow_);
  const long long top = row * RowPitch();
  auto fit = [](long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
  };
  return PixelRect{fit(left), fit(top), fit(left + model_.ColWidth(cell.col)),
                   fit(top + model_.DefaultRowHeight())};
}

int GridViewport::EndRow() const {
  const int below = height_ - FixedHeight();
  if (below <= 0) return topRow_;
  // Rounds up to take in a row cut off by the bottom edge: 50 pixels at a pitch of 20 give 3 rows.
  const long long end = static_cast<long long>(topRow_) + (below + RowPitch() - 1) / RowPitch();
  return static_cast<int>(std::min<long long>(end, model_.RowCount()));
}

int GridViewport::EndCol() const {
  int col = leftCol_;
  for (int x = 0; col < model_.ColCount() && x < width_; ++col) x += ColPitch(col);
  return col;
}

std::optional<GridCoord> GridViewport::CellAt(int x, int y) const {
  if (x < 0 || y < 0) return std::nullopt;
  int col = leftCol_;
  for (int left = 0; col < model_.ColCount(); ++col) {
    left += ColPitch(col);
    if (x < left) break;
  }
  if (col >= model_.ColCount()) return std::nullopt;
  long long row = y / RowPitch();
  // Below the header the scroll position counts: with one fixed row, a pitch and header height of
  // 20 and topRow_ at 10, y = 45 gives 10 + 25 / 20 = 11.
  if (row >= model_.FixedRows()) row = topRow_ + (y - FixedHeight()) / RowPitch();
  if (row >= model_.RowCount()) return std::nullopt;
  return GridCoord{col, static_cast<int>(row)};
}

GridCoord GridViewport::NearestCellAt(int x, int y) const {
  int colsRight = 0;
  for (int c = leftCol_; c < model_.ColCount(); ++c) colsRight += ColPitch(c);
  const long long rowsBottom =
      FixedHeight() + static_cast<long long>(model_.RowCount() - topRow_) * RowPitch();
  const int maxX = std::min(width_, colsRight) - 1;
  const int maxY = static_cast<int>(std::min<long long>(height_, rowsBottom)) - 1;
  // Keeping y below the header means a point above the data rows gives the top data row, not a
  // fixed one.
  const auto cell = CellAt(std::clamp(x, 0, std::max(maxX, 0)),
                           std::clamp(y, FixedHeight(), std::max(maxY, FixedHeight())));
  return cell ? *cell : GridCoord{leftCol_, topRow_};
}

int GridViewport::ColumnBoundaryAt(int x, int y, int tolerance) const {
  if (y < 0 || y >= FixedHeight()) return -1;
  int best = -1;
  int bestDistance = 0;
  int left = 0;
  for (int c = leftCol_; c < model_.ColCount() && left <= width_ + tolerance; ++c) {
    const int distance = std::abs(x - (left + model_.ColWidth(c)));
    // On a tie the later column wins, because the second comparison accepts an equal distance.
    if (distance <= tolerance && (best < 0 || distance <= bestDistance)) {
      best = c;
      bestDistance = distance;
    }
    left += ColPitch(c);
  }
  return best;
}

}  // namespace vcl
