// The grid as a real window: messages in, selection, widths, scroll bars and
// clipboard out. Runs under Wine on the shared test desktop.
#include "ui/vcl/string_grid.h"

#include "pump_until.h"
#include "string_grid_fixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace vcl {
namespace {

TEST_F(StringGridTest, StartsAsTheReportGridWithoutScrollBars) {
  EXPECT_EQ(grid_->ColCount(), 3);
  EXPECT_EQ(grid_->RowCount(), 5);
  EXPECT_EQ(grid_->FixedRows(), 1);
  EXPECT_EQ(grid_->DefaultRowHeight(), 20);
  EXPECT_EQ(grid_->ColWidth(0), 91);
  EXPECT_EQ(grid_->ColWidth(1), 190);
  EXPECT_EQ(grid_->ColWidth(2), 120);
  EXPECT_EQ(grid_->Col(), 0);
  EXPECT_EQ(grid_->Row(), 1);
  EXPECT_TRUE(HasStyle(Grid(), WS_TABSTOP));
  EXPECT_FALSE(HasStyle(Grid(), WS_VSCROLL));
  EXPECT_FALSE(HasStyle(Grid(), WS_HSCROLL));
}

TEST_F(StringGridTest, ScalesEverySizeGivenInNinetySixDpiPixels) {
  // A larger font scales the layout by the ratio of the font heights, the
  // grid's sizes like every other control's.
  TForm larger(FormLayout{L"GridTestLargerHost", L"Grid test", 464, 228, L"MS Sans Serif", 10});
  const Scaler& scale = larger.Scale();
  ASSERT_GT(scale.FontHeight(), Scaler::kDesignFontHeight);
  TStringGrid scaled(larger, Bounds{0, 0, 425, 171}, ReportOptions());
  EXPECT_EQ(scaled.ColWidth(0), MulDiv(91, scale.FontHeight(), 13));
  EXPECT_EQ(scaled.ColWidth(1), MulDiv(190, scale.FontHeight(), 13));
  EXPECT_EQ(scaled.ColWidth(2), MulDiv(120, scale.FontHeight(), 13));
  EXPECT_EQ(scaled.DefaultRowHeight(), MulDiv(20, scale.FontHeight(), 13));
  RECT r{};
  GetWindowRect(scaled.Handle(), &r);
  EXPECT_EQ(r.right - r.left, MulDiv(425, scale.FontHeight(), 13));
}

TEST_F(StringGridTest, TakesTheFocusAndTheArrowKeys) {
  Click(1, 2);
  EXPECT_EQ(GetFocus(), Grid());
  EXPECT_NE(SendMessageW(Grid(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);

  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(Grid(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(Grid(), WM_GETFONT, 0, 0)), font);
}

TEST_F(StringGridTest, MouseSelectsACellOrDragsARange) {
  Click(1, 2);
  EXPECT_EQ(grid_->Col(), 1);
  EXPECT_EQ(grid_->Row(), 2);
  EXPECT_EQ(grid_->Selection(), (GridRect{1, 2, 1, 2}));

  Drag(CellCentre(2, 1), CellCentre(0, 4), CellCentre(1, 3));
  EXPECT_EQ(grid_->Selection(), (GridRect{0, 1, 2, 4}));
  EXPECT_EQ(grid_->Col(), 0);
  EXPECT_EQ(grid_->Row(), 4);

  // Moving after the button is up selects nothing more.
  Mouse(WM_MOUSEMOVE, CellCentre(2, 2));
  EXPECT_EQ(grid_->Selection(), (GridRect{0, 1, 2, 4}));

  Click(1, 1);
  Click(2, 3, MK_SHIFT);
  EXPECT_EQ(grid_->Selection(), (GridRect{1, 1, 2, 3}));

  // The header row is not selectable.
  Click(1, 0);
  EXPECT_EQ(grid_->Selection(), (GridRect{1, 1, 2, 3}));
}

TEST_F(StringGridTest, KeysMoveTheCurrentCellAndShiftExtends) {
  grid_->SetRowCount(30);  // more rows than a page, for the paging keys
  struct Case { const char* name; WPARAM key; bool shift, ctrl; GridRect selection; GridCoord current; } cases[] = {
      {"right", VK_RIGHT, false, false, {1, 1, 1, 1}, {1, 1}},
      {"shift down", VK_DOWN, true, false, {1, 1, 1, 2}, {1, 2}},
      {"shift right", VK_RIGHT, true, false, {1, 1, 2, 2}, {2, 2}},
      {"shift right at the edge", VK_RIGHT, true, false, {1, 1, 2, 2}, {2, 2}},
      {"shift home", VK_HOME, true, false, {0, 1, 1, 2}, {0, 2}},
      {"up collapses", VK_UP, false, false, {0, 1, 0, 1}, {0, 1}},
      {"up stops below the header", VK_UP, false, false, {0, 1, 0, 1}, {0, 1}},
      {"end", VK_END, false, false, {2, 1, 2, 1}, {2, 1}},
      {"page down moves a page", VK_NEXT, false, false, {2, 7, 2, 7}, {2, 7}},
      {"shift page up", VK_PRIOR, true, false, {2, 1, 2, 7}, {2, 1}},
      {"ctrl end", VK_END, false, true, {2, 29, 2, 29}, {2, 29}},
      {"ctrl home", VK_HOME, false, true, {0, 1, 0, 1}, {0, 1}},
  };
  for (const auto& c : cases) {
    Press(c.key, c.shift, c.ctrl);
    EXPECT_EQ(grid_->Selection(), c.selection) << c.name;
    EXPECT_EQ(grid_->Col(), c.current.col) << c.name;
    EXPECT_EQ(grid_->Row(), c.current.row) << c.name;
  }
}

TEST_F(StringGridTest, DraggingAHeaderBoundaryResizesThatColumn) {
  const int boundary = grid_->ColWidth(0);  // the line right of column 0
  // Leaving the header row on the way is fine.
  Drag(POINT{boundary, 10}, POINT{boundary + 40, 30}, POINT{boundary + 25, 10});
  EXPECT_EQ(grid_->ColWidth(0), 131);
  EXPECT_EQ(grid_->ColWidth(1), 190);
  EXPECT_EQ(grid_->Selection(), (GridRect{0, 1, 0, 1}));  // a resize selects nothing

  // Narrowing stops at nothing; the same place in a data row only selects.
  const int second = 131 + 1 + 190;
  Drag(POINT{second, 5}, POINT{second - 400, 5}, POINT{second - 100, 5});
  EXPECT_EQ(grid_->ColWidth(1), 0);
  Drag(POINT{132, 30}, POINT{200, 30}, POINT{160, 30});
  EXPECT_EQ(grid_->ColWidth(1), 0);
  EXPECT_EQ(grid_->ColWidth(2), 120);
}

TEST_F(StringGridTest, ShowsTheSizeCursorOnlyOverAHeaderBoundary) {
  const HCURSOR sizeCursor = LoadCursorW(nullptr, IDC_SIZEWE);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  struct Case { POINT at; HCURSOR cursor; } cases[] = {
      {{grid_->ColWidth(0), 10}, sizeCursor},  // on the boundary in the header
      {{grid_->ColWidth(0) + 2, 5}, sizeCursor},
      {{grid_->ColWidth(0), 30}, arrow},       // the same line in a data row
      {{40, 10}, arrow},                      // inside a header cell
  };
  for (const Case& c : cases) {
    SetCursor(arrow);
    Mouse(WM_MOUSEMOVE, c.at);
    EXPECT_EQ(GetCursor(), c.cursor) << c.at.x << "," << c.at.y;
  }
}

TEST_F(StringGridTest, ScrollBarsAppearOnlyWhileRowsOrColumnsDoNotFit) {
  // The client area is 421 x 167: seven rows of 21 pixels fit, eight do not.
  grid_->SetRowCount(7);
  EXPECT_FALSE(HasStyle(Grid(), WS_VSCROLL));
  grid_->SetRowCount(8);
  EXPECT_TRUE(HasStyle(Grid(), WS_VSCROLL));
  const SCROLLINFO si = VerticalScrollInfo();
  EXPECT_EQ(si.nMin, 1);
  EXPECT_EQ(si.nMax, 7);
  EXPECT_EQ(si.nPage, 6u);
  EXPECT_EQ(si.nPos, 1);
  EXPECT_FALSE(HasStyle(Grid(), WS_HSCROLL));

  grid_->SetColWidth(2, 200);  // 92 + 191 + 201 > 421 - scroll bar
  EXPECT_TRUE(HasStyle(Grid(), WS_HSCROLL));
  grid_->SetColWidth(2, 120);
  EXPECT_FALSE(HasStyle(Grid(), WS_HSCROLL));

  grid_->SetRowCount(5);
  EXPECT_FALSE(HasStyle(Grid(), WS_VSCROLL));
}

TEST_F(StringGridTest, GrowingKeepsTextsAndDoesNotScroll) {
  for (int row = 1; row <= 4; ++row) grid_->SetCell(0, row, L"file" + std::to_wstring(row));
  for (int k = 5; k <= 40; ++k) {
    grid_->SetRowCount(k + 1);
    grid_->SetCell(0, k, L"file" + std::to_wstring(k));
    PumpMessages();
  }
  EXPECT_EQ(grid_->TopRow(), 1);
  EXPECT_EQ(grid_->Row(), 1);
  EXPECT_EQ(grid_->Cell(0, 4), L"file4");
  EXPECT_EQ(grid_->Cell(0, 40), L"file40");

  // A later, shorter run shrinks the grid even when scrolled to the end.
  Press(VK_END, false, true);
  EXPECT_EQ(grid_->TopRow(), 35);
  grid_->SetRowCount(6);
  EXPECT_EQ(grid_->TopRow(), 1);
  EXPECT_EQ(grid_->Row(), 5);
  EXPECT_EQ(grid_->Cell(0, 5), L"file5");
  EXPECT_FALSE(HasStyle(Grid(), WS_VSCROLL));
}

TEST_F(StringGridTest, RowsAddedBelowTheShownOnesReachTheScrollBarAtTheNextFrame) {
  grid_->SetRowCount(8);  // the bar appears at once
  ASSERT_EQ(VerticalScrollInfo().nMax, 7);
  for (int k = 8; k <= 2000; ++k) {
    grid_->SetRowCount(k + 1);
    grid_->SetCell(0, k, L"file" + std::to_wstring(k));
  }
  // The data has every row at once; the bar has not been touched per row.
  EXPECT_EQ(grid_->RowCount(), 2001);
  EXPECT_EQ(grid_->Cell(0, 2000), L"file2000");
  EXPECT_EQ(VerticalScrollInfo().nMax, 7);

  // The next frame brings it up to date.
  EXPECT_TRUE(testing_ui::HandleEventsUntil(&PumpMessages, [&] { return VerticalScrollInfo().nMax != 7; }));
  EXPECT_EQ(VerticalScrollInfo().nMax, 2000);
  EXPECT_EQ(grid_->TopRow(), 1);
}

TEST_F(StringGridTest, ScrollPositionsBeyondSixteenBitsAreExact) {
  grid_->SetRowCount(70001);
  grid_->SetCell(1, 70000, L"far down");
  Press(VK_END, false, true);
  EXPECT_EQ(grid_->Row(), 70000);
  EXPECT_EQ(grid_->TopRow(), 70000 - 6 + 1);
  const SCROLLINFO si = VerticalScrollInfo();
  EXPECT_EQ(si.nMax, 70000);
  EXPECT_EQ(si.nPos, 69995);

  SendMessageW(Grid(), WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), 0);
  EXPECT_EQ(grid_->TopRow(), 69989);
  SendMessageW(Grid(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  EXPECT_EQ(grid_->TopRow(), 1);
  EXPECT_EQ(grid_->Row(), 70000);  // scrolling leaves the current cell alone
}

TEST_F(StringGridTest, CtrlCCopiesTheSelectionAsTabSeparatedLines) {
  grid_->SetCell(0, 1, L"a.exe");
  grid_->SetCell(1, 1, L"C:\\Данные\\");
  grid_->SetCell(2, 1, L"Test.Sig");
  grid_->SetCell(0, 2, L"b.exe");
  grid_->SetCell(1, 2, L"D:\\");
  Click(0, 1);
  Press(VK_DOWN, true);
  Press(VK_RIGHT, true);
  Press(VK_RIGHT, true);
  Press('C', false, true);
  EXPECT_EQ(ClipboardText(), L"a.exe\tC:\\Данные\\\tTest.Sig\r\nb.exe\tD:\\\t");

  // Without Ctrl the letter does nothing; Ctrl+Insert copies too.
  Click(1, 2);
  Press('C');
  EXPECT_EQ(ClipboardText(), L"a.exe\tC:\\Данные\\\tTest.Sig\r\nb.exe\tD:\\\t");
  // A cell copies its whole row.
  Press(VK_INSERT, false, true);
  EXPECT_EQ(ClipboardText(), L"b.exe\tD:\\\t");
}

TEST_F(StringGridTest, ACopyWithoutMemoryLeavesTheClipboardAsItWas) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const wchar_t kept[] = L"what the user copied";
  HGLOBAL held = GlobalAlloc(GMEM_MOVEABLE, sizeof kept);
  std::memcpy(GlobalLock(held), kept, sizeof kept);
  GlobalUnlock(held);
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, held), nullptr);
  CloseClipboard();

  grid_->SetCell(0, 1, L"a.exe");
  const auto allocator = TStringGrid::clipboardMemory;
  TStringGrid::clipboardMemory = [](UINT, SIZE_T) -> HGLOBAL {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  };
  Click(0, 1);
  Press('C', false, true);
  TStringGrid::clipboardMemory = allocator;
  EXPECT_EQ(ClipboardText(), kept);

  Press('C', false, true);
  EXPECT_EQ(ClipboardText(), L"a.exe\t\t");
}

}  // namespace
}  // namespace vcl
