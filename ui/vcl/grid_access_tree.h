// The grid as a screen reader walks it: a table whose children are the rows
// below the fixed ones, whose children are their cells; and what each of
// them is called, what it is, where it is and what state it is in. These are
// the answers behind the grid's accessible objects (grid_accessible.h), kept
// apart from the COM that carries them. Fixed rows carry no text and are
// left out.
//
// Child ids, as the table's methods take them and the grid's events carry
// them:
//   CHILDID_SELF (0)  the table itself;
//   1 ... n           its rows, in order: id k is grid row FixedRows() + k - 1;
//   negative          a cell: -(row * ColCount() + col + 1), the row counted
//                     from the grid's first (fixed) row, so that a cell keeps
//                     its id while rows are added below it.
// Within a row, child id c + 1 is the cell of column c.
#pragma once

#include "ui/vcl/grid_model.h"
#include "ui/vcl/grid_viewport.h"

#include <windows.h>

#include <optional>
#include <string>

namespace vcl {

LONG RowChildId(const GridModel& model, int row);
// CHILDID_SELF for a cell whose id would not fit in a LONG.
LONG CellChildId(const GridModel& model, GridCoord cell);

// Made for one question and dropped after it: it reads the grid as it is
// at that moment. The model, the viewport and the window must outlive it.
class GridAccessTree {
 public:
  enum class Kind { Table, Row, Cell };
  // One object of the tree: the table, a row (by its grid row) or a cell.
  struct Element {
    Kind kind = Kind::Table;
    int row = 0;
    int col = 0;
    friend bool operator==(const Element& a, const Element& b) {
      return a.kind == b.kind && (a.kind == Kind::Table || a.row == b.row) &&
             (a.kind != Kind::Cell || a.col == b.col);
    }
  };
  static Element RowOf(int row) { return Element{Kind::Row, row, 0}; }
  static Element CellOf(GridCoord cell) { return Element{Kind::Cell, cell.row, cell.col}; }

  GridAccessTree(const GridModel& model, const GridViewport& view, HWND window)
      : model_(model), view_(view), window_(window) {}

  // Whether the grid still has it (rows may have been cut off).
  bool Exists(const Element& e) const;
  // The element a child id names, relative to `e`; `e` itself for
  // CHILDID_SELF; nothing for an id that names nothing.
  std::optional<Element> Child(const Element& e, LONG id) const;
  long ChildCount(const Element& e) const;
  // Nothing for the table, whose parent is its window's object.
  std::optional<Element> Parent(const Element& e) const;

  // Empty for no name.
  std::wstring Name(const Element& e) const;
  static long Role(const Element& e);
  long State(const Element& e) const;
  // In screen coordinates; rows and cells scrolled away lie outside the
  // grid's window.
  RECT Place(const Element& e) const;

  // A move from `e` by a NAVDIR_ direction; nothing past the ends.
  std::optional<Element> Navigate(const Element& e, long direction) const;
  // `e` itself, or its child, under a point of the screen; nothing outside it.
  std::optional<Element> HitTest(const Element& e, POINT screen) const;
  // Whether the grid's window has the keyboard focus.
  bool Focused() const { return GetFocus() == window_; }
  // The focused cell, if it is `e` or inside it.
  std::optional<Element> FocusWithin(const Element& e) const;
  // The selected cells inside `e`, if any.
  std::optional<GridRect> SelectionWithin(const Element& e) const;

 private:
  bool RowShown(int row) const { return row >= view_.TopRow() && row < view_.EndRow(); }

  const GridModel& model_;
  const GridViewport& view_;
  HWND window_;
};

}  // namespace vcl
