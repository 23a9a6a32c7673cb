// TStringGrid: a read-only text grid drawn by ourselves.
//
// One fixed header row (button face, no text) above rows of text cells; grid
// lines between all cells. The user selects a cell with the mouse or the
// arrow keys, a range by dragging or with Shift, every cell with Ctrl+A,
// resizes a column by dragging its boundary inside the header row, and copies
// the selection with Ctrl+C (or Ctrl+Insert) as tab-separated lines. A right
// click, Shift+F10 or the menu key opens a context menu with the same two
// commands. Cells cannot be edited; rows cannot be resized or moved. Scroll
// bars are shown only while the rows or columns do not fit. The grid takes
// the keyboard focus (WS_TABSTOP) and uses the font its parent gives it with
// WM_SETFONT. Its colours are the colour scheme's, and screen readers see it
// as a table of rows and cells (grid_accessible.h).
//
// Sizes given at construction are 96-DPI pixels, scaled like every other
// control's; every size read or set afterwards is in device pixels. All methods must be called
// on the thread that created the window. No setter scrolls the grid.
//
// Rows and cells change in the grid's data at once; what they change on the
// screen (the pixels, the range of the vertical scroll bar) is shown at the
// next frame (see FramePacer), so that adding a row costs the same with ten
// rows or a hundred thousand. A scroll bar that appears or goes, and every
// change the user makes, take effect at once.
#pragma once

#include "ui/vcl/control.h"
#include "ui/vcl/frame_pacer.h"
#include "ui/vcl/grid_accessible.h"
#include "ui/vcl/grid_model.h"
#include "ui/vcl/grid_viewport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace vcl {

struct StringGridOptions {
  std::vector<int> colWidths{64, 64, 64, 64, 64};  // 96-DPI; one per column
  int rowCount = 5;
  int defaultRowHeight = 24;  // 96-DPI
  int fixedRows = 1;
};

class TStringGrid : public TControl {
 public:
  // Creates the grid on `parent` at `bounds` (visible, WS_TABSTOP, sunken
  // client edge) with the given columns and rows, the current cell at column
  // 0 of the first non-fixed row. Throws std::invalid_argument for
  // dimensions the grid cannot have (see GridModel).
  TStringGrid(TControl& parent, const Bounds& bounds, const StringGridOptions& options);

  int ColCount() const { return model_.ColCount(); }
  int RowCount() const { return model_.RowCount(); }
  // Rows after the last keep empty texts; rows cut off lose theirs. Throws
  // std::invalid_argument unless rowCount > FixedRows().
  void SetRowCount(int rowCount);
  // Empties the rows below the fixed ones and leaves `rowCount` rows, the
  // current cell at the first column of the first non-fixed row and the
  // view at the top left, as a grid just made. Throws std::invalid_argument
  // unless rowCount > FixedRows().
  void ClearRows(int rowCount);
  int FixedRows() const { return model_.FixedRows(); }
  int DefaultRowHeight() const { return model_.DefaultRowHeight(); }
  int ColWidth(int col) const { return model_.ColWidth(col); }
  void SetColWidth(int col, int width);

  // Reads as empty outside the grid; writing outside throws std::out_of_range.
  const std::wstring& Cell(int col, int row) const { return model_.Cell(col, row); }
  void SetCell(int col, int row, std::wstring text);

  int Col() const { return model_.Current().col; }
  int Row() const { return model_.Current().row; }
  GridRect Selection() const { return model_.Selection(); }
  // Makes the cell current and the only one selected, scrolling it into view.
  void SetCurrentCell(int col, int row);
  // Selects every cell below the fixed rows (Ctrl+A); the current cell stays
  // and nothing scrolls (see GridModel::SelectAll).
  void SelectAll();

  int TopRow() const { return view_.TopRow(); }
  int LeftCol() const { return view_.LeftCol(); }

  // Puts SelectionText() of the model on the clipboard as CF_UNICODETEXT:
  // the selected rows that hold text, never a blank row. False if the
  // clipboard could not be opened or memory ran out; the clipboard then
  // keeps what it held, as it does when no selected row holds text.
  bool CopySelection() const;
  // Where the copy's memory comes from; tests make it fail.
  using GlobalAllocator = HGLOBAL(WINAPI*)(UINT, SIZE_T);
  static GlobalAllocator clipboardMemory;

  const GridModel& Model() const { return model_; }

  // The commands of the context menu, by the ids of its items.
  enum class Command : UINT { Copy = 1, SelectAll = 2 };
  // Carries out a command of the context menu: Copy as Ctrl+C does, SelectAll
  // as Ctrl+A. An id that names no command (0: nothing chosen) does nothing.
  void Perform(UINT command);
  // Shows the context menu at a point of the screen, or, for the keyboard's
  // (-1, -1), at the current cell, scrolled into view first; then carries out
  // the command chosen.
  void ShowContextMenu(POINT screen);
  // How the menu is shown and a command chosen: the id of the item, 0 for
  // none. TrackPopupMenuEx waits for the user, so tests choose instead.
  using MenuTracker = UINT (*)(HMENU menu, POINT screen, HWND owner);
  static MenuTracker trackMenu;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  enum class MouseMode { None, Selecting, Resizing };
  // The current cell and the selection before a change, for telling
  // accessibility clients what it did.
  struct Moment {
    GridCoord current;
    GridRect selection;
  };

  void OnPaint();
  void OnKeyDown(WPARAM key);
  void OnMouseDown(int x, int y, bool shift);
  void OnMouseMove(int x, int y);
  void OnRightButtonDown(int x, int y);
  void OnScroll(int bar, int request);
  bool OnSetCursor();

  // After a change of size, scroll position or column widths: decides which
  // scroll bars are needed, updates them and repaints.
  void UpdateScrollBars();
  // The scroll bars' part of that; true if the cells shown have moved.
  bool LayOut();
  void ScrollCurrentIntoView();
  void Repaint();
  // Shows the data's changes at the next frame.
  void ShowSoon();
  void ShowFrame();
  bool RowVisible(int row) const;
  Moment Now() const { return Moment{model_.Current(), model_.Selection()}; }
  void Announce(const Moment& before) const;
  // Where the keyboard's context menu opens: the current cell's lower left
  // corner, in screen coordinates.
  POINT CurrentCellOnScreen();

  GridModel model_;
  GridViewport view_;
  MouseMode mouse_ = MouseMode::None;
  int resizeCol_ = -1;
  int resizeStartX_ = 0;
  int resizeStartWidth_ = 0;
  bool updatingBars_ = false;
  int wheelDelta_ = 0;
  FramePacer frames_;
  bool barsStale_ = false;    // the scroll bars wait for the next frame
  bool pixelsStale_ = false;  // so do cells that are shown
  GridAccessibility access_{model_, view_};
};

}  // namespace vcl
