#include "ui/vcl/string_grid.h"

#include "ui/vcl/grid_handles.h"
#include "ui/vcl/handles.h"
#include "ui/vcl/grid_painter.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vcl {

namespace {

// Distance from a column boundary, in 96-DPI pixels, within which the header
// offers to resize that column.
constexpr int kBoundaryTolerance = 3;
constexpr int kTextIndent = 2;
constexpr int kWheelRows = 3;

GridModel ModelOf(const StringGridOptions& options, const Scaler& scale) {
  if (options.colWidths.empty()) throw std::invalid_argument("TStringGrid: no columns");
  GridModel model(int(options.colWidths.size()), options.rowCount, options.fixedRows, 0,
                  scale(options.defaultRowHeight));
  for (std::size_t c = 0; c < options.colWidths.size(); ++c) {
    model.SetColWidth(int(c), scale(options.colWidths[c]));
  }
  return model;
}

bool KeyDown(int key) { return GetKeyState(key) < 0; }

UINT TrackMenu(HMENU menu, POINT screen, HWND owner) {
  return static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x,
                                            screen.y, owner, nullptr));
}

// Where a bar of `track` pixels between its arrows draws its thumb: its
// length and its offset, in pixels, as the system works them out.
std::pair<int, int> ThumbPixels(const SCROLLINFO& si, int track, int shortest) {
  const int range = si.nMax - si.nMin + 1;
  if (range <= 0 || track <= shortest) return {0, 0};
  const int length = std::max(MulDiv(track, int(si.nPage), range), shortest);
  const int last = si.nMax - std::max(int(si.nPage) - 1, 0);
  const int offset = last <= si.nMin ? 0 : MulDiv(track - length, si.nPos - si.nMin, last - si.nMin);
  return {length, offset};
}

// Sets a scroll bar's range, page and position. A bar redrawn at once costs
// milliseconds on some systems, which a scan adding thousands of rows would
// feel; so the frame is only marked for the next paint, and only when the
// thumb moves or changes its length: a range that grows by a few rows a
// frame, far beyond what the view shows, leaves its pixels as they were.
void ApplyScrollInfo(HWND hwnd, int bar, const SCROLLINFO& wanted) {
  SCROLLINFO now{};
  now.cbSize = sizeof(now);
  now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  const bool known = GetScrollInfo(hwnd, bar, &now);
  if (known && now.nMin == wanted.nMin && now.nMax == wanted.nMax && now.nPage == wanted.nPage &&
      now.nPos == wanted.nPos) {
    return;
  }
  SetScrollInfo(hwnd, bar, &wanted, FALSE);
  // Only the bar is marked: the whole window would repaint every cell too.
  // The bars lie outside the client area, past its right and bottom edges.
  RECT c{};
  GetClientRect(hwnd, &c);
  const bool vertical = bar == SB_VERT;
  const int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  const int track = (vertical ? c.bottom : c.right) - 2 * arrow;
  const int shortest = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (known && ThumbPixels(now, track, shortest) == ThumbPixels(wanted, track, shortest)) return;
  const RECT area = vertical
                        ? RECT{c.right, 0, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom}
                        : RECT{0, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  RedrawWindow(hwnd, &area, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace

TStringGrid::TStringGrid(TControl& parent, const Bounds& bounds, const StringGridOptions& options)
    : TControl(parent, bounds), model_(ModelOf(options, parent.Scale())), view_(model_) {
  // Redrawn whole on every resize: the scroll bars and the visible range
  // depend on the full size anyway.
  static const WindowClass cls = OwnClass(L"ScanStringGrid", CS_HREDRAW | CS_VREDRAW, nullptr);
  CreateHandle(cls, L"", {WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE});
  UpdateScrollBars();
}

void TStringGrid::SetRowCount(int rowCount) {
  const int before = model_.RowCount();
  const Moment moment = Now();
  const GridCoord anchor = model_.Anchor();
  model_.SetRowCount(rowCount);
  if (!Handle()) return;
  // Rows that come and go change what a selection of every cell covers
  // without anyone moving it, once per finding during a scan; only a current
  // cell or anchor pulled back inside is news.
  if (model_.Current() != moment.current || model_.Anchor() != anchor) Announce(moment);
  // Growing a grid that already scrolls only lengthens the bar's range,
  // which can wait for the next frame. A bar that must appear, and a
  // shrink that may pull the rows shown back, change the layout now.
  const bool hasVerticalBar = (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
  const bool grew = rowCount >= before;
  if (grew && (hasVerticalBar || view_.RowsFit(view_.ClientHeight()))) {
    barsStale_ = barsStale_ || hasVerticalBar;
    pixelsStale_ = pixelsStale_ || RowVisible(before);
    if (barsStale_ || pixelsStale_) ShowSoon();
    return;
  }
  UpdateScrollBars();
}

void TStringGrid::ClearRows(int rowCount) {
  const Moment before = Now();
  model_.ClearRows(rowCount);
  if (!Handle()) return;
  view_.ScrollTo(0, 0);
  UpdateScrollBars();
  Announce(before);
}

void TStringGrid::SetColWidth(int col, int width) {
  model_.SetColWidth(col, width);
  UpdateScrollBars();
}

void TStringGrid::SetCell(int col, int row, std::wstring text) {
  model_.SetCell(col, row, std::move(text));
  // A row below the last one shown changes nothing on the screen.
  if (!RowVisible(row)) return;
  pixelsStale_ = true;
  ShowSoon();
}

bool TStringGrid::RowVisible(int row) const {
  return row < model_.FixedRows() || (row >= view_.TopRow() && row < view_.EndRow());
}

void TStringGrid::ShowSoon() {
  if (!frames_.Request(Handle())) ShowFrame();
}

void TStringGrid::ShowFrame() {
  // A longer range moves only the bar's thumb; the cells are drawn again
  // only if one that is shown has changed.
  if (barsStale_ && LayOut()) pixelsStale_ = true;
  if (pixelsStale_) Repaint();
}

void TStringGrid::SetCurrentCell(int col, int row) {
  const Moment before = Now();
  model_.MoveTo(GridCoord{col, row}, false);
  ScrollCurrentIntoView();
  Announce(before);
}

void TStringGrid::SelectAll() {
  const Moment before = Now();
  model_.SelectAll();
  Repaint();
  Announce(before);
}

void TStringGrid::Announce(const Moment& before) const {
  access_.Announce(Handle(), before.current, before.selection);
}

TStringGrid::MenuTracker TStringGrid::trackMenu = &TrackMenu;

void TStringGrid::Perform(UINT command) {
  switch (static_cast<Command>(command)) {
    case Command::Copy: CopySelection(); break;
    case Command::SelectAll: SelectAll(); break;
  }
}

void TStringGrid::ShowContextMenu(POINT screen) {
  if (screen.x == -1 && screen.y == -1) screen = CurrentCellOnScreen();
  OwnedMenu menu(CreatePopupMenu());
  if (!menu) return;
  // Copy is never greyed, as Ctrl+C never is: it copies the selected rows
  // that hold text, and leaves the clipboard alone when none does.
  AppendMenuW(menu.Get(), MF_STRING, static_cast<UINT_PTR>(Command::Copy),
              L"Копировать\tCtrl+C");
  AppendMenuW(menu.Get(), MF_STRING, static_cast<UINT_PTR>(Command::SelectAll),
              L"Выделить всё\tCtrl+A");
  Perform(trackMenu(menu.Get(), screen, Handle()));
}

POINT TStringGrid::CurrentCellOnScreen() {
  ScrollCurrentIntoView();
  const PixelRect cell = view_.CellRect(model_.Current());
  // A cell wider than the window, or a column narrowed to nothing, still
  // puts the menu inside the grid.
  POINT p{std::clamp(cell.left, 0, std::max(view_.ClientWidth() - 1, 0)),
          std::clamp(cell.bottom, 0, std::max(view_.ClientHeight() - 1, 0))};
  ClientToScreen(Handle(), &p);
  return p;
}

TStringGrid::GlobalAllocator TStringGrid::clipboardMemory = &GlobalAlloc;

bool TStringGrid::CopySelection() const {
  // The copy and its memory are made before the clipboard is emptied, so a
  // copy that cannot be made leaves the clipboard as the user had it.
  const std::optional<std::wstring> copied = model_.SelectionText();
  if (!copied) return true;  // nothing to copy
  const std::wstring& text = *copied;
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  OwnedGlobal memory(clipboardMemory(GMEM_MOVEABLE, bytes));
  if (!memory.Get()) return false;
  {
    GlobalLockGuard lock(memory.Get());
    if (!lock.Get()) return false;
    std::memcpy(lock.Get(), text.c_str(), bytes);
  }
  ClipboardSession clipboard(Handle());
  if (!clipboard.IsOpen()) return false;
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory.Get())) return false;
  memory.Detach();  // the clipboard owns it now
  return true;
}

void TStringGrid::Repaint() {
  pixelsStale_ = false;
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TStringGrid::UpdateScrollBars() {
  LayOut();
  Repaint();
}

bool TStringGrid::LayOut() {
  if (!Handle() || updatingBars_) return false;
  updatingBars_ = true;
  barsStale_ = false;
  const int topBefore = view_.TopRow();
  const int leftBefore = view_.LeftCol();
  const int widthBefore = view_.ClientWidth();
  const int heightBefore = view_.ClientHeight();
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  RECT client{};
  GetClientRect(Handle(), &client);
  // The client area as it would be without any scroll bar.
  const int fullWidth = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
  const int fullHeight = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);

  bool needVertical = !view_.RowsFit(fullHeight);
  const bool needHorizontal = !view_.ColsFit(fullWidth - (needVertical ? barWidth : 0));
  if (needHorizontal && !needVertical) needVertical = !view_.RowsFit(fullHeight - barHeight);
  // Showing a bar reframes the window, which is slow: only when it changes.
  if (needVertical != ((style & WS_VSCROLL) != 0)) ShowScrollBar(Handle(), SB_VERT, needVertical);
  if (needHorizontal != ((style & WS_HSCROLL) != 0)) ShowScrollBar(Handle(), SB_HORZ, needHorizontal);

  GetClientRect(Handle(), &client);
  view_.SetClientSize(client.right, client.bottom);
  view_.ScrollTo(view_.TopRow(), view_.LeftCol());

  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (needVertical) {
    si.nMin = model_.FixedRows();
    si.nMax = model_.RowCount() - 1;
    si.nPage = static_cast<UINT>(view_.PageRows());
    si.nPos = view_.TopRow();
    ApplyScrollInfo(Handle(), SB_VERT, si);
  }
  if (needHorizontal) {
    si.nMin = 0;
    si.nMax = model_.ColCount() - 1;
    si.nPage = static_cast<UINT>(model_.ColCount() - view_.MaxLeftCol());
    si.nPos = view_.LeftCol();
    ApplyScrollInfo(Handle(), SB_HORZ, si);
  }
  updatingBars_ = false;
  return view_.TopRow() != topBefore || view_.LeftCol() != leftBefore ||
         view_.ClientWidth() != widthBefore || view_.ClientHeight() != heightBefore;
}

void TStringGrid::ScrollCurrentIntoView() {
  view_.ScrollIntoView(model_.Current());
  UpdateScrollBars();
}

LRESULT TStringGrid::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      FramePacer::Drawing drawing(frames_);
      OnPaint();
      return 0;
    }
    case WM_NCPAINT: {  // the scroll bars
      FramePacer::Drawing drawing(frames_);
      return DefaultHandling(msg, wp, lp);
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_TIMER:
      if (frames_.IsFrame(Handle(), wp)) {
        ShowFrame();
        return 0;
      }
      break;
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wp));
      if (LOWORD(lp)) Repaint();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(Font());
    case WM_GETDLGCODE:
      // Arrows and paging keys move the current cell instead of the focus.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      Repaint();
      access_.AnnounceFocus(Handle());
      return 0;
    case WM_KILLFOCUS:
      Repaint();
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wp);
      return 0;
    case WM_KEYUP:
      // The menu key, handled here and not passed on: the default handling
      // makes a WM_CONTEXTMENU of it on some systems and none on others
      // (Wine), so this way there is always exactly one menu. Shift+F10
      // comes as WM_CONTEXTMENU from the default handling of WM_SYSKEYDOWN.
      if (wp == VK_APPS) {
        ShowContextMenu(POINT{-1, -1});
        return 0;
      }
      break;
    case WM_RBUTTONDOWN:
      OnRightButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_CONTEXTMENU:  // from the right button's release, or the keyboard
      ShowContextMenu(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_GETOBJECT:
      // The object id comes sign-extended in a 64-bit LPARAM.
      if (static_cast<DWORD>(lp) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT object = access_.Answer(Handle(), wp)) return object;
      }
      break;
    case WM_DESTROY:
      access_.Disconnect();
      break;
    case WM_LBUTTONDOWN:
      OnMouseDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (wp & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == Handle()) ReleaseCapture();
      mouse_ = MouseMode::None;
      return 0;
    case WM_CAPTURECHANGED:
      mouse_ = MouseMode::None;
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT && OnSetCursor()) return TRUE;
      break;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wp));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wp));
      return 0;
    case WM_MOUSEWHEEL: {
      // Fine-grained wheels send fractions of a notch; keep the rest for
      // the next message.
      wheelDelta_ += GET_WHEEL_DELTA_WPARAM(wp);
      const int notches = wheelDelta_ / WHEEL_DELTA;
      wheelDelta_ -= notches * WHEEL_DELTA;
      view_.ScrollTo(view_.TopRow() - notches * kWheelRows, view_.LeftCol());
      UpdateScrollBars();
      return 0;
    }
    default:
      break;
  }
  return DefaultHandling(msg, wp, lp);
}

void TStringGrid::OnPaint() {
  PaintSession paint(Handle());
  const int width = view_.ClientWidth();
  const int height = view_.ClientHeight();
  if (width <= 0 || height <= 0) return;
  GridPaintOptions options;
  options.font = Font();
  options.focused = GetFocus() == Handle();
  options.textIndent = Scale()(kTextIndent);

  // Drawn off screen and copied in one go, so fast updates during a scan do
  // not flicker.
  OwnedMemoryDc memory(CreateCompatibleDC(paint.Dc()));
  OwnedBitmap bitmap(CreateCompatibleBitmap(paint.Dc(), width, height));
  if (!memory.Get() || !bitmap.Get()) {
    PaintGrid(paint.Dc(), model_, view_, options);
    return;
  }
  SelectionGuard selected(memory.Get(), bitmap.Get());
  PaintGrid(memory.Get(), model_, view_, options);
  BitBlt(paint.Dc(), 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
}

void TStringGrid::OnKeyDown(WPARAM key) {
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  const Moment before = Now();
  const GridCoord current = before.current;
  switch (key) {
    case 'C':
    case VK_INSERT:
      if (ctrl) CopySelection();
      return;
    case 'A':
      if (ctrl) SelectAll();
      return;
    case VK_LEFT: model_.MoveBy(-1, 0, shift); break;
    case VK_RIGHT: model_.MoveBy(1, 0, shift); break;
    case VK_UP: model_.MoveBy(0, -1, shift); break;
    case VK_DOWN: model_.MoveBy(0, 1, shift); break;
    case VK_PRIOR: model_.MoveBy(0, -view_.PageRows(), shift); break;
    case VK_NEXT: model_.MoveBy(0, view_.PageRows(), shift); break;
    case VK_HOME:
      model_.MoveTo(GridCoord{0, ctrl ? model_.FixedRows() : current.row}, shift);
      break;
    case VK_END:
      model_.MoveTo(GridCoord{model_.ColCount() - 1, ctrl ? model_.RowCount() - 1 : current.row},
                    shift);
      break;
    default:
      return;
  }
  ScrollCurrentIntoView();
  Announce(before);
}

void TStringGrid::OnMouseDown(int x, int y, bool shift) {
  SetFocus(Handle());
  const int boundary = view_.ColumnBoundaryAt(x, y, Scale()(kBoundaryTolerance));
  if (boundary >= 0) {
    mouse_ = MouseMode::Resizing;
    resizeCol_ = boundary;
    resizeStartX_ = x;
    resizeStartWidth_ = model_.ColWidth(boundary);
  } else {
    const auto cell = view_.CellAt(x, y);
    if (!cell || cell->row < model_.FixedRows()) return;
    const Moment before = Now();
    model_.MoveTo(*cell, shift);
    mouse_ = MouseMode::Selecting;
    ScrollCurrentIntoView();
    Announce(before);
  }
  SetCapture(Handle());
}

void TStringGrid::OnRightButtonDown(int x, int y) {
  SetFocus(Handle());
  // As in a list view: a click outside the selection first makes the cell
  // clicked current, so that the menu acts on it; a click inside keeps the
  // selection for the menu to act on.
  const auto cell = view_.CellAt(x, y);
  if (!cell || cell->row < model_.FixedRows() || model_.Selection().Contains(cell->col, cell->row)) {
    return;
  }
  const Moment before = Now();
  model_.MoveTo(*cell, false);
  ScrollCurrentIntoView();
  Announce(before);
}

void TStringGrid::OnMouseMove(int x, int y) {
  if (mouse_ == MouseMode::Resizing) {
    SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    SetColWidth(resizeCol_, resizeStartWidth_ + (x - resizeStartX_));
    return;
  }
  if (mouse_ == MouseMode::None) {
    // Also set here, not only on WM_SETCURSOR, so the cursor follows the
    // pointer even when a parent answers WM_SETCURSOR itself.
    if (view_.ColumnBoundaryAt(x, y, Scale()(kBoundaryTolerance)) >= 0) {
      SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    }
    return;
  }
  // Dragging past an edge pulls the next row or column into view, one per
  // mouse move.
  const int fixedHeight = model_.FixedRows() * view_.RowPitch();
  int top = view_.TopRow();
  int left = view_.LeftCol();
  if (y >= view_.ClientHeight()) ++top;
  if (y < fixedHeight) --top;
  if (x >= view_.ClientWidth()) ++left;
  if (x < 0) --left;
  view_.ScrollTo(top, left);
  const Moment before = Now();
  model_.MoveTo(view_.NearestCellAt(x, y), true);
  UpdateScrollBars();
  Announce(before);
}

bool TStringGrid::OnSetCursor() {
  // Where the pointer was for the mouse message being handled, which is what
  // the cursor should match (the live position may have moved on).
  const DWORD pos = GetMessagePos();
  POINT p{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  ScreenToClient(Handle(), &p);
  if (mouse_ != MouseMode::Resizing &&
      view_.ColumnBoundaryAt(p.x, p.y, Scale()(kBoundaryTolerance)) < 0) {
    return false;
  }
  SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
  return true;
}

void TStringGrid::OnScroll(int bar, int request) {
  const bool vertical = bar == SB_VERT;
  const int page = vertical ? view_.PageRows() : 1;
  int pos = vertical ? view_.TopRow() : view_.LeftCol();
  switch (request) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = vertical ? model_.RowCount() : model_.ColCount(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit track position: the message's own is cut to 16 bits.
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), bar, &si);
      pos = si.nTrackPos;
      break;
    }
    default:
      return;
  }
  if (vertical) {
    view_.ScrollTo(pos, view_.LeftCol());
  } else {
    view_.ScrollTo(view_.TopRow(), pos);
  }
  UpdateScrollBars();
}

}  // namespace vcl
