#include "ui/vcl/grid_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vcl {
namespace {

// The report's shape: three columns, a header row and four data rows.
GridModel ReportModel() { return GridModel(3, 5, 1, 64, 20); }

TEST(GridModel, StartsAtFirstColumnOfFirstDataRow) {
  const GridModel m = ReportModel();
  EXPECT_EQ(m.Current(), (GridCoord{0, 1}));
  EXPECT_EQ(m.Selection(), (GridRect{0, 1, 0, 1}));
  EXPECT_EQ(m.ColCount(), 3);
  EXPECT_EQ(m.RowCount(), 5);
  EXPECT_EQ(m.FixedRows(), 1);
  EXPECT_EQ(m.DefaultRowHeight(), 20);
}

TEST(GridModel, RejectsDimensionsItCannotHave) {
  struct Case { int cols, rows, fixed, width, height; } cases[] = {
      {0, 5, 1, 64, 20},   // no column
      {3, 1, 1, 64, 20},   // only the header row
      {3, 5, -1, 64, 20},  // negative fixed rows
      {3, 5, 1, -1, 20},   // negative width
      {3, 5, 1, 64, 0},    // rows without height
  };
  for (const Case& c : cases) {
    EXPECT_THROW(GridModel(c.cols, c.rows, c.fixed, c.width, c.height), std::invalid_argument)
        << c.cols << " " << c.rows << " " << c.fixed << " " << c.width << " " << c.height;
  }
}

TEST(GridModel, ColumnWidthsAreKeptPerColumnAndNeverNegative) {
  GridModel m = ReportModel();
  m.SetColWidth(1, 190);
  m.SetColWidth(2, -5);
  EXPECT_EQ(m.ColWidth(0), 64);
  EXPECT_EQ(m.ColWidth(1), 190);
  EXPECT_EQ(m.ColWidth(2), 0);
  EXPECT_THROW(m.ColWidth(3), std::out_of_range);
  EXPECT_THROW(m.SetColWidth(-1, 10), std::out_of_range);
}

TEST(GridModel, CellsOutsideTheGridReadEmptyAndCannotBeWritten) {
  GridModel m = ReportModel();
  m.SetCell(2, 4, L"last");
  EXPECT_EQ(m.Cell(2, 4), L"last");
  EXPECT_EQ(m.Cell(1, 4), L"");
  const GridCoord outside[] = {{3, 1}, {-1, 1}, {0, 5}, {0, -1}};
  for (GridCoord c : outside) {
    EXPECT_EQ(m.Cell(c.col, c.row), L"") << c.col << "," << c.row;
    EXPECT_THROW(m.SetCell(c.col, c.row, L"x"), std::out_of_range) << c.col << "," << c.row;
  }
}

TEST(GridModel, GrowingKeepsTextsAndShrinkingDropsTheRowsCutOff) {
  GridModel m = ReportModel();
  for (int row = 1; row < 5; ++row) m.SetCell(0, row, L"r" + std::to_wstring(row));

  m.SetRowCount(7);
  EXPECT_EQ(m.RowCount(), 7);
  for (int row = 1; row < 5; ++row) EXPECT_EQ(m.Cell(0, row), L"r" + std::to_wstring(row));
  EXPECT_EQ(m.Cell(0, 6), L"");
  m.SetCell(0, 6, L"r6");

  m.SetRowCount(3);
  EXPECT_EQ(m.Cell(0, 2), L"r2");
  EXPECT_EQ(m.Cell(0, 3), L"");  // now outside
  m.SetRowCount(7);
  EXPECT_EQ(m.Cell(0, 2), L"r2");
  EXPECT_EQ(m.Cell(0, 3), L"");  // came back empty
  EXPECT_EQ(m.Cell(0, 6), L"");

  EXPECT_THROW(m.SetRowCount(1), std::invalid_argument);
  EXPECT_EQ(m.RowCount(), 7);
}

TEST(GridModel, ClearingRowsEmptiesThemKeepsTheHeaderAndStartsTheSelectionAfresh) {
  GridModel m(3, 10, 1, 64, 20);
  m.SetCell(1, 0, L"header");
  for (int row = 1; row < 10; ++row) m.SetCell(2, row, L"r" + std::to_wstring(row));
  m.MoveTo({1, 3}, false);
  m.SelectAll();

  m.ClearRows(5);
  EXPECT_EQ(m.RowCount(), 5);
  EXPECT_EQ(m.Cell(1, 0), L"header");
  for (int row = 1; row < 5; ++row) EXPECT_EQ(m.Cell(2, row), L"") << row;
  EXPECT_EQ(m.Current(), (GridCoord{0, 1}));
  EXPECT_EQ(m.Selection(), (GridRect{0, 1, 0, 1}));
  m.SetRowCount(10);
  EXPECT_EQ(m.Cell(2, 9), L"");  // rows grown again come back empty
  EXPECT_THROW(m.ClearRows(1), std::invalid_argument);
}

TEST(GridModel, ShrinkingPullsTheSelectionBackInside) {
  GridModel m(3, 10, 1, 64, 20);
  m.MoveTo({1, 3}, false);
  m.MoveTo({2, 9}, true);
  m.SetRowCount(5);
  EXPECT_EQ(m.Current(), (GridCoord{2, 4}));
  EXPECT_EQ(m.Selection(), (GridRect{1, 3, 2, 4}));
  m.SetRowCount(2);
  EXPECT_EQ(m.Selection(), (GridRect{1, 1, 2, 1}));
}

TEST(GridModel, MovesExtendAndClampAtTheEdges) {
  struct Step { int dCol, dRow; bool extend; GridCoord current; GridRect selection; };
  // Each case starts from a fresh report model at (0,1).
  struct Case { const char* name; std::vector<Step> steps; } cases[] = {
      {"down moves, selection follows", {{0, 1, false, {0, 2}, {0, 2, 0, 2}}}},
      {"never into the header row", {{0, -1, false, {0, 1}, {0, 1, 0, 1}}}},
      {"never left of column 0", {{-1, 0, true, {0, 1}, {0, 1, 0, 1}}}},
      {"stops at last column and row", {{5, 9, false, {2, 4}, {2, 4, 2, 4}}}},
      {"shift extends from the anchor",
       {{1, 0, true, {1, 1}, {0, 1, 1, 1}}, {0, 2, true, {1, 3}, {0, 1, 1, 3}}}},
      {"extending back past the anchor flips the range",
       {{0, 2, false, {0, 3}, {0, 3, 0, 3}}, {2, -2, true, {2, 1}, {0, 1, 2, 3}}}},
      {"a plain move collapses the range",
       {{1, 1, true, {1, 2}, {0, 1, 1, 2}}, {0, 1, false, {1, 3}, {1, 3, 1, 3}}}},
      {"extending clamps too", {{0, 100, true, {0, 4}, {0, 1, 0, 4}}}},
  };
  for (const Case& c : cases) {
    GridModel m = ReportModel();
    for (const Step& s : c.steps) {
      m.MoveBy(s.dCol, s.dRow, s.extend);
      EXPECT_EQ(m.Current(), s.current) << c.name;
      EXPECT_EQ(m.Selection(), s.selection) << c.name;
    }
  }
}

TEST(GridModel, MoveToClampsIntoSelectableCells) {
  GridModel m = ReportModel();
  m.MoveTo({7, 0}, false);
  EXPECT_EQ(m.Current(), (GridCoord{2, 1}));
  m.MoveTo({-3, 99}, true);
  EXPECT_EQ(m.Selection(), (GridRect{0, 1, 2, 4}));
  EXPECT_EQ(m.Anchor(), (GridCoord{2, 1}));
}

TEST(GridModel, SelectAllTakesEveryDataCellAndLeavesTheCurrentCell) {
  GridModel m = ReportModel();
  m.SetCell(0, 0, L"header");
  m.SetCell(0, 1, L"a");
  m.SetCell(2, 4, L"z");
  m.MoveTo({1, 3}, false);
  m.SelectAll();
  EXPECT_EQ(m.Selection(), (GridRect{0, 1, 2, 4}));  // the header row stays out
  EXPECT_EQ(m.Current(), (GridCoord{1, 3}));
  EXPECT_EQ(m.SelectionText(), L"a\t\t\r\n\t\tz");  // the blank rows between stay out

  // Rows added or cut off later are in or out with the rest.
  m.SetRowCount(8);
  EXPECT_EQ(m.Selection(), (GridRect{0, 1, 2, 7}));
  m.SetRowCount(3);
  EXPECT_EQ(m.Selection(), (GridRect{0, 1, 2, 2}));
  EXPECT_EQ(m.Current(), (GridCoord{1, 2}));

  // Any move ends it; an extending one starts from the current cell.
  m.MoveBy(1, 0, true);
  EXPECT_EQ(m.Selection(), (GridRect{1, 2, 2, 2}));
  m.SelectAll();
  m.MoveBy(0, -1, false);
  EXPECT_EQ(m.Selection(), (GridRect{2, 1, 2, 1}));
}

// A copy takes whole rows, whatever cells of them are selected.
TEST(GridModel, SelectionTextIsTheSelectedRowsWholeWithEmptyCellsKept) {
  GridModel m = ReportModel();
  m.SetCell(0, 1, L"a.exe");
  m.SetCell(1, 1, L"C:\\x\\");
  m.SetCell(2, 1, L"Test.Virus");
  m.SetCell(0, 2, L"b.exe");
  m.SetCell(2, 3, L"tab\there\r\nand lines");

  EXPECT_EQ(m.SelectionText(), L"a.exe\tC:\\x\\\tTest.Virus");
  m.MoveTo({1, 1}, false);
  EXPECT_EQ(m.SelectionText(), L"a.exe\tC:\\x\\\tTest.Virus");

  m.MoveTo({2, 3}, true);
  EXPECT_EQ(m.SelectionText(),
            L"a.exe\tC:\\x\\\tTest.Virus\r\n"
            L"b.exe\t\t\r\n"
            L"\t\ttab here  and lines");

  // Rows 2 and 3 hold text, if not in column 1; row 4 holds none.
  m.MoveTo({1, 2}, false);
  m.MoveTo({1, 4}, true);
  EXPECT_EQ(m.SelectionText(), L"b.exe\t\t\r\n\t\ttab here  and lines");
}

// The rows a grid keeps for its look, below its last line of data, are
// never copied: a selection of nothing but such rows has nothing to copy.
TEST(GridModel, RowsWithNoTextAreNotCopied) {
  GridModel m = ReportModel();  // a header and four rows
  m.SetCell(0, 1, L"a.exe");
  m.SetCell(0, 2, L"b.exe");
  m.SetCell(2, 2, L"Test.Virus");
  m.SetCell(1, 3, L"");  // written, and still blank
  m.SelectAll();
  EXPECT_EQ(m.SelectionText(), L"a.exe\t\t\r\nb.exe\t\tTest.Virus");

  m.MoveTo({0, 3}, false);
  m.MoveTo({2, 4}, true);
  EXPECT_EQ(m.SelectionText(), std::nullopt);
  m.MoveTo({2, 2}, true);
  EXPECT_EQ(m.SelectionText(), L"b.exe\t\tTest.Virus");

  // An empty cell of a row that holds text copies the row.
  m.MoveTo({1, 1}, false);
  EXPECT_EQ(m.SelectionText(), L"a.exe\t\t");
}

TEST(GridModel, HandlesFarMoreRowsThanSixteenBitsCount) {
  GridModel m = ReportModel();
  const int rows = 100001;
  m.SetRowCount(rows);
  m.SetCell(2, 100000, L"last");
  m.SetCell(0, 65536, L"past 16 bits");
  EXPECT_EQ(m.RowCount(), rows);
  EXPECT_EQ(m.Cell(2, 100000), L"last");
  EXPECT_EQ(m.Cell(0, 65536), L"past 16 bits");
  EXPECT_EQ(m.Cell(0, 65536 - 65535), L"");

  m.MoveTo({0, 65535}, false);
  m.MoveBy(0, 2, true);
  EXPECT_EQ(m.Selection(), (GridRect{0, 65535, 0, 65537}));
  EXPECT_EQ(m.SelectionText(), L"past 16 bits\t\t");

  m.MoveBy(0, 2147483647, false);
  EXPECT_EQ(m.Current(), (GridCoord{0, 100000}));
  m.MoveBy(0, -2147483647 - 1, false);
  EXPECT_EQ(m.Current(), (GridCoord{0, 1}));
}

}  // namespace
}  // namespace vcl
