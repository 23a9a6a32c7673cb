// The data and selection behind a text grid, with no window in it, so that
// everything the grid decides (which cell is current, what a key press
// selects, what is copied) can be tested without a screen.
//
// Coordinates are (column, row), zero-based. Rows below FixedRows() are
// fixed header rows: they hold no selectable cell. No column is fixed.
// Widths and the row height are plain numbers to the model; the window
// treats them as device pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vcl {

struct GridCoord {
  int col = 0;
  int row = 0;
  friend bool operator==(GridCoord a, GridCoord b) { return a.col == b.col && a.row == b.row; }
  friend bool operator!=(GridCoord a, GridCoord b) { return !(a == b); }
};

// An inclusive cell range: left..right columns, top..bottom rows.
struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Contains(int col, int row) const {
    return col >= left && col <= right && row >= top && row <= bottom;
  }
  friend bool operator==(const GridRect& a, const GridRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

class GridModel {
 public:
  // Throws std::invalid_argument unless colCount >= 1, fixedRows >= 0,
  // rowCount > fixedRows, colWidth >= 0 and rowHeight >= 1. Every column
  // starts colWidth wide; the current cell is the first column of the first
  // non-fixed row, and the selection is that one cell.
  GridModel(int colCount, int rowCount, int fixedRows, int colWidth, int rowHeight);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  int FixedRows() const { return fixedRows_; }
  int DefaultRowHeight() const { return rowHeight_; }

  // Throws std::out_of_range for a column outside the grid; a negative width
  // is taken as 0.
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);

  // Grows or shrinks the grid. Rows that remain keep their texts; rows cut
  // off lose theirs (growing again brings back empty rows). The current cell
  // and the selection anchor are pulled back inside the grid if they fall
  // off. Throws std::invalid_argument unless rowCount > FixedRows().
  void SetRowCount(int rowCount);

  // Empties every row below the fixed ones and leaves `rowCount` rows, as
  // a grid just made with them: the current cell and the selection go back
  // to the first column of the first non-fixed row. The fixed rows keep
  // their texts. Throws std::invalid_argument unless rowCount > FixedRows().
  void ClearRows(int rowCount);

  // A cell outside the grid reads as empty. Writing one throws
  // std::out_of_range.
  const std::wstring& Cell(int col, int row) const;
  void SetCell(int col, int row, std::wstring text);

  GridCoord Current() const { return current_; }
  GridCoord Anchor() const { return anchor_; }
  // The rectangle spanned by the anchor and the current cell; after
  // SelectAll(), every selectable cell until the next move.
  GridRect Selection() const;

  // Selects every selectable cell: all columns of all rows below the fixed
  // ones, however many rows there are later. The current cell stays where it
  // is, so the view does not jump and a screen reader stays on the cell it
  // was reading; the anchor moves to it, so the next move, extending or not,
  // starts from there.
  void SelectAll();

  // Makes `cell` (clamped into the selectable cells) current. With `extend`
  // the anchor stays, so the selection grows or shrinks towards the cell;
  // without it the selection collapses to the new current cell. Either way a
  // SelectAll() ends.
  void MoveTo(GridCoord cell, bool extend);
  // MoveTo relative to the current cell; stops at the edges.
  void MoveBy(int dCol, int dRow, bool extend);

  // The selected rows as text, each whole, whatever its columns selected (a
  // row stands for one finding, and half of one names nothing): cells of a
  // row joined by tabs, rows joined by CR LF, no line break after the last
  // row. A tab or line break inside a
  // cell becomes a space so that the layout of the copy stays intact. A row
  // with no text in any of its columns (one a grid keeps for its look, below
  // its last line of data) is left out, so that a spreadsheet or a message
  // the copy goes to gets no lines that hold nothing; when every selected
  // row is such a row there is nothing to copy (nullopt).
  std::optional<std::wstring> SelectionText() const;

 private:
  GridCoord Clamp(GridCoord cell) const;
  bool RowHoldsText(int row) const;

  int colCount_;
  int rowCount_;
  int fixedRows_;
  int rowHeight_;
  std::vector<int> colWidths_;
  // One entry per row; a row's vector stays empty until one of its cells is
  // written, so a grid of many untouched rows costs little.
  std::vector<std::vector<std::wstring>> rows_;
  GridCoord current_;
  GridCoord anchor_;
  bool allSelected_ = false;
};

}  // namespace vcl
