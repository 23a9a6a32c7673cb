/*
 * Holds the texts row by row and the selection as two corners, the anchor and the current cell,
 * and works out the rest when asked. Moves go through MoveTo(), which clamps into the selectable
 * cells, and SetRowCount() clamps both corners again. SelectionText() relies on this, as it
 * indexes the rows of Selection() without a bounds check.
 */
#include "ui/vcl/grid_model.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vcl {

namespace {

// Cell() returns a reference, so its empty answer must be a string that outlives the call.
const std::wstring& EmptyText() {
  static const std::wstring empty;
  return empty;
}

void AppendFlattened(std::wstring& out, const std::wstring& cell) {
  for (wchar_t c : cell) out += (c == L'\t' || c == L'\r' || c == L'\n') ? L' ' : c;
}

}  // namespace

GridModel::GridModel(int colCount, int rowCount, int fixedRows, int colWidth, int rowHeight)
    : colCount_(colCount), rowCount_(rowCount), fixedRows_(fixedRows), rowHeight_(rowHeight) {
  // At least one column and one row below the fixed ones means there is always a selectable cell;
  // std::clamp in Clamp() needs that, as its lower bound must not exceed the upper.
  if (colCount < 1 || fixedRows < 0 || rowCount <= fixedRows || colWidth < 0 || rowHeight < 1) {
    throw std::invalid_argument("GridModel: invalid dimensions");
  }
  colWidths_.assign(static_cast<size_t>(colCount), colWidth);
  rows_.resize(static_cast<size_t>(rowCount));
  current_ = anchor_ = GridCoord{0, fixedRows};
}

int GridModel::ColWidth(int col) const {
  if (col < 0 || col >= colCount_) throw std::out_of_range("GridModel::ColWidth");
  return colWidths_[static_cast<size_t>(col)];
}

void GridModel::SetColWidth(int col, int width) {
  if (col < 0 || col >= colCount_) throw std::out_of_range("GridModel::SetColWidth");
  colWidths_[static_cast<size_t>(col)] = std::max(width, 0);
}

void GridModel::SetRowCount(int rowCount) {
  if (rowCount <= fixedRows_) throw std::invalid_argument("GridModel::SetRowCount");
  rowCount_ = rowCount;
  rows_.resize(static_cast<size_t>(rowCount));
  // Clamp() reads rowCount_, so the new count must be in place first. Shrinking to 4 rows with the
  // current cell in row 7 moves it to row 3.
  current_ = Clamp(current_);
  anchor_ = Clamp(anchor_);
}

void GridModel::ClearRows(int rowCount) {
  if (rowCount <= fixedRows_) throw std::invalid_argument("GridModel::ClearRows");
  // Cutting down to the fixed rows first is what drops the old texts; a single resize would keep
  // those of the rows that remain.
  rows_.resize(static_cast<size_t>(fixedRows_));
  rows_.resize(static_cast<size_t>(rowCount));
  rowCount_ = rowCount;
  current_ = anchor_ = GridCoord{0, fixedRows_};
  allSelected_ = false;
}

const std::wstring& GridModel::Cell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return EmptyText();
  const auto& cells = rows_[static_cast<size_t>(row)];
  return cells.empty() ? EmptyText() : cells[static_cast<size_t>(col)];
}

void GridModel::SetCell(int col, int row, std::wstring text) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) {
    throw std::out_of_range("GridModel::SetCell");
  }
  auto& cells = rows_[static_cast<size_t>(row)];
  // The first write gives the row its full width, so a row's vector is either empty or has
  // colCount_ entries, which Cell() counts on.
  if (cells.empty()) cells.resize(static_cast<size_t>(colCount_));
  cells[static_cast<size_t>(col)] = std::move(text);
}

GridRect GridModel::Selection() const {
  if (allSelected_) return GridRect{0, fixedRows_, colCount_ - 1, rowCount_ - 1};
  return GridRect{std::min(anchor_.col, current_.col), std::min(anchor_.row, current_.row),
                  std::max(anchor_.col, current_.col), std::max(anchor_.row, current_.row)};
}

GridCoord GridModel::Clamp(GridCoord cell) const {
  return GridCoord{std::clamp(cell.col, 0, colCount_ - 1),
                   std::clamp(cell.row, fixedRows_, rowCount_ - 1)};
}

void GridModel::MoveTo(GridCoord cell, bool extend) {
  current_ = Clamp(cell);
  if (!extend) anchor_ = current_;
  allSelected_ = false;
}

void GridModel::SelectAll() {
  anchor_ = current_;
  allSelected_ = true;
}

void GridModel::MoveBy(int dCol, int dRow, bool extend) {
  // Widen before adding so that a page step near INT_MAX cannot overflow.
  auto step = [](int from, int by) {
    long long to = static_cast<long long>(from) + by;
    return static_cast<int>(std::clamp<long long>(to, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  };
  MoveTo(GridCoord{step(current_.col, dCol), step(current_.row, dRow)}, extend);
}

bool GridModel::RowHoldsText(int row) const {
  const auto& cells = rows_[static_cast<size_t>(row)];
  return std::any_of(cells.begin(), cells.end(), [](const std::wstring& c) { return !c.empty(); });
}

std::optional<std::wstring> GridModel::SelectionText() const {
  const GridRect sel = Selection();
  std::optional<std::wstring> out;
  for (int row = sel.top; row <= sel.bottom; ++row) {
    if (!RowHoldsText(row)) continue;
    // The separator goes before each kept row but the first, so skipped rows leave no blank line:
    // with rows 1 to 3 selected and row 2 empty, one CR LF stands between rows 1 and 3.
    if (out) {
      *out += L"\r\n";
    } else {
      out.emplace();
    }
    for (int col = 0; col < colCount_; ++col) {
      if (col > 0) *out += L'\t';
      AppendFlattened(*out, Cell(col, row));
    }
  }
  return out;
}

}  // namespace vcl
