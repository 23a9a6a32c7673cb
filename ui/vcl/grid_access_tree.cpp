/*
 * Turns the grid's model, scroll position and window into answers for accessibility clients,
 * computed afresh at each call with nothing cached. An element is just a kind plus grid
 * coordinates, so it can outlive the row it names; callers holding one check Exists before asking
 * for its name, state or place. Child and Navigate work the other way round: they compute a
 * candidate by plain arithmetic, then let Exists discard it if it falls outside the data.
 * RowChildId and CellChildId produce the ids that events carry, and Child decodes them, so the two
 * sides must change together.
 */
#include "ui/vcl/grid_access_tree.h"

#include <oleacc.h>

#include <algorithm>
#include <limits>

namespace vcl {

using Kind = GridAccessTree::Kind;
using Element = GridAccessTree::Element;

// Expects a row below the fixed ones: with 2 fixed rows, row 2 gives 1, but row 1 would give 0,
// which names the table itself.
LONG RowChildId(const GridModel& model, int row) { return row - model.FixedRows() + 1; }

// With 4 columns, the cell at row 2, column 1 becomes -(2 * 4 + 1 + 1) = -10. The product is taken
// in 64 bits so that a long grid is caught by the range check instead of overflowing.
LONG CellChildId(const GridModel& model, GridCoord cell) {
  const long long id = static_cast<long long>(cell.row) * model.ColCount() + cell.col + 1;
  return id <= std::numeric_limits<LONG>::max() ? static_cast<LONG>(-id) : CHILDID_SELF;
}

// Fixed rows count as absent, which is what keeps them out of both id lookup and navigation.
bool GridAccessTree::Exists(const Element& e) const {
  switch (e.kind) {
    case Kind::Table: return true;
    case Kind::Row: return e.row >= model_.FixedRows() && e.row < model_.RowCount();
    case Kind::Cell:
      return e.row >= model_.FixedRows() && e.row < model_.RowCount() && e.col >= 0 &&
             e.col < model_.ColCount();
  }
  return false;
}

std::optional<Element> GridAccessTree::Child(const Element& e, LONG id) const {
  // Returned without an Exists check, so the caller must already know that `e` is still there.
  if (id == CHILDID_SELF) return e;
  std::optional<Element> child;
  if (e.kind == Kind::Table && id > 0) {
    child = RowOf(static_cast<int>(model_.FixedRows() + (static_cast<long long>(id) - 1)));
  } else if (e.kind == Kind::Table) {
    // Undoes CellChildId: with 4 columns, -10 gives index 9, hence column 9 % 4 = 1 and row 9 / 4
    // = 2. Widening before the negation keeps the lowest LONG from overflowing.
    const long long index = -static_cast<long long>(id) - 1;
    child = CellOf(GridCoord{static_cast<int>(index % model_.ColCount()),
                             static_cast<int>(index / model_.ColCount())});
  } else if (e.kind == Kind::Row && id > 0 && id <= model_.ColCount()) {
    child = CellOf(GridCoord{static_cast<int>(id) - 1, e.row});
  }
  if (child && !Exists(*child)) child.reset();
  return child;
}

long GridAccessTree::ChildCount(const Element& e) const {
  switch (e.kind) {
    case Kind::Table: return model_.RowCount() - model_.FixedRows();
    case Kind::Row: return model_.ColCount();
    case Kind::Cell: return 0;
  }
  return 0;
}

std::optional<Element> GridAccessTree::Parent(const Element& e) const {
  switch (e.kind) {
    case Kind::Table: return std::nullopt;  // the window's object
    // A default Element is the table.
    case Kind::Row: return Element{};
    case Kind::Cell: return RowOf(e.row);
  }
  return std::nullopt;
}

std::wstring GridAccessTree::Name(const Element& e) const {
  switch (e.kind) {
    case Kind::Table: {
      // A caption longer than 255 characters is cut; if there is none, the zeroed buffer yields an
      // empty name.
      wchar_t text[256] = {};
      GetWindowTextW(window_, text, 256);
      return text;
    }
    case Kind::Row: {
      // A row is one finding: a reader moving from row to row wants all of
      // it at once (file, folder, detection), not only the file name,
      // which may repeat. Empty cells are left out, since "blank" between
      // commas tells the listener nothing.
      std::wstring name;
      for (int col = 0; col < model_.ColCount(); ++col) {
        const std::wstring& text = model_.Cell(col, e.row);
        if (text.empty()) continue;
        if (!name.empty()) name += L", ";
        name += text;
      }
      return name;
    }
    case Kind::Cell: return model_.Cell(e.col, e.row);
  }
  return {};
}

long GridAccessTree::Role(const Element& e) {
  switch (e.kind) {
    case Kind::Table: return ROLE_SYSTEM_TABLE;
    case Kind::Row: return ROLE_SYSTEM_ROW;
    case Kind::Cell: return ROLE_SYSTEM_CELL;
  }
  return ROLE_SYSTEM_CLIENT;
}

long GridAccessTree::State(const Element& e) const {
  long state = STATE_SYSTEM_READONLY;
  switch (e.kind) {
    case Kind::Table:
      state |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_MULTISELECTABLE | STATE_SYSTEM_EXTSELECTABLE;
      if (Focused()) state |= STATE_SYSTEM_FOCUSED;
      if (!IsWindowVisible(window_)) state |= STATE_SYSTEM_INVISIBLE;
      if (!IsWindowEnabled(window_)) state |= STATE_SYSTEM_UNAVAILABLE;
      break;
    case Kind::Row:
      if (!RowShown(e.row)) state |= STATE_SYSTEM_OFFSCREEN;
      break;
    case Kind::Cell: {
      state |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
      const GridCoord cell{e.col, e.row};
      if (model_.Selection().Contains(cell.col, cell.row)) state |= STATE_SYSTEM_SELECTED;
      // The current cell stays current while the keyboard is elsewhere, so it is reported as
      // focused only when the window has the focus too.
      if (model_.Current() == cell && Focused()) state |= STATE_SYSTEM_FOCUSED;
      if (!RowShown(e.row) || e.col < view_.LeftCol() || e.col >= view_.EndCol()) {
        state |= STATE_SYSTEM_OFFSCREEN;
      }
      break;
    }
  }
  return state;
}

RECT GridAccessTree::Place(const Element& e) const {
  PixelRect r{0, 0, view_.ClientWidth(), view_.ClientHeight()};
  if (e.kind == Kind::Row) {
    // A row spans from the left edge of its first cell to the right edge of its last, so it may be
    // wider than the client area.
    const PixelRect first = view_.CellRect(GridCoord{0, e.row});
    const PixelRect last = view_.CellRect(GridCoord{model_.ColCount() - 1, e.row});
    r = PixelRect{first.left, first.top, last.right, last.bottom};
  } else if (e.kind == Kind::Cell) {
    r = view_.CellRect(GridCoord{e.col, e.row});
  }
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

std::optional<Element> GridAccessTree::Navigate(const Element& e, long direction) const {
  std::optional<Element> to;
  switch (e.kind) {
    case Kind::Table:
      // Targets are not bounded here. In a grid without data rows this names row FixedRows(),
      // which equals RowCount(), and the Exists check at the end turns it into nothing.
      if (direction == NAVDIR_FIRSTCHILD) to = RowOf(model_.FixedRows());
      if (direction == NAVDIR_LASTCHILD) to = RowOf(model_.RowCount() - 1);
      break;
    case Kind::Row:
      if (direction == NAVDIR_FIRSTCHILD) to = CellOf({0, e.row});
      if (direction == NAVDIR_LASTCHILD) to = CellOf({model_.ColCount() - 1, e.row});
      if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) to = RowOf(e.row + 1);
      // From the first data row this steps onto a fixed row, which is likewise dropped.
      if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) to = RowOf(e.row - 1);
      break;
    case Kind::Cell:
      if (direction == NAVDIR_NEXT || direction == NAVDIR_RIGHT) to = CellOf({e.col + 1, e.row});
      if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_LEFT) to = CellOf({e.col - 1, e.row});
      if (direction == NAVDIR_DOWN) to = CellOf({e.col, e.row + 1});
      if (direction == NAVDIR_UP) to = CellOf({e.col, e.row - 1});
      break;
  }
  if (to && !Exists(*to)) to.reset();
  return to;
}

std::optional<Element> GridAccessTree::HitTest(const Element& e, POINT at) const {
  ScreenToClient(window_, &at);
  // Points on the frame or scroll bars lie outside the client area and hit nothing, even for the
  // table.
  if (at.x < 0 || at.y < 0 || at.x >= view_.ClientWidth() || at.y >= view_.ClientHeight()) {
    return std::nullopt;
  }
  const std::optional<GridCoord> cell = view_.CellAt(at.x, at.y);
  const bool dataCell = cell && cell->row >= model_.FixedRows();
  switch (e.kind) {
    case Kind::Table:
      // Goes down one level only: the table yields the row, and asking that row yields the cell.
      // Over fixed rows or blank space the table itself is hit.
      return dataCell ? RowOf(cell->row) : e;
    case Kind::Row:
      if (!dataCell || cell->row != e.row) return std::nullopt;
      return CellOf(*cell);
    case Kind::Cell:
      if (!dataCell || !(CellOf(*cell) == e)) return std::nullopt;
      return e;
  }
  return std::nullopt;
}

std::optional<Element> GridAccessTree::FocusWithin(const Element& e) const {
  if (!Focused()) return std::nullopt;
  const GridCoord current = model_.Current();
  // The table accepts any current cell, a row needs its own row to match, and a cell needs the
  // column to match as well.
  if (e.kind == Kind::Table || current.row == e.row) {
    if (e.kind != Kind::Cell || current.col == e.col) return CellOf(current);
  }
  return std::nullopt;
}

std::optional<GridRect> GridAccessTree::SelectionWithin(const Element& e) const {
  // Both ends of the range are inclusive. Clipping rows 2 to 5 to row 4 leaves 4 to 4, while
  // clipping them to row 7 gives top 7 and bottom 5; such crossed bounds mean that nothing inside
  // `e` is selected.
  GridRect r = model_.Selection();
  if (e.kind != Kind::Table) {
    r.top = std::max(r.top, e.row);
    r.bottom = std::min(r.bottom, e.row);
  }
  if (e.kind == Kind::Cell) {
    r.left = std::max(r.left, e.col);
    r.right = std::min(r.right, e.col);
  }
  if (r.left > r.right || r.top > r.bottom) return std::nullopt;
  return r;
}

}  // namespace vcl
