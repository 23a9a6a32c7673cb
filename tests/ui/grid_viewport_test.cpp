/*
 * Checks the arithmetic between cells and pixels: cell rectangles, hit testing, column boundaries,
 * fitting and scrolling. The view follows its model without being told, so tests change rows or
 * widths on the model and ask the view straight away. Scroll position is kept in the view and
 * carries over from one call to the next within a test.
 */
#include "ui/vcl/grid_viewport.h"

#include "report_grid_shape.h"

#include <gtest/gtest.h>

namespace vcl {
namespace {

// The report grid unscrolled in its client area.
class GridViewportTest : public ::testing::Test {
 protected:
  GridViewportTest() : model_(ReportGridModel()), view_(model_) {
    view_.SetClientSize(kReportClientWidth, kReportClientHeight);
  }
  GridModel model_;
  GridViewport view_;
};

TEST_F(GridViewportTest, CellsAreFollowedByOnePixelLines) {
  // Rectangles leave out their right and bottom edge. Column 0 is 91 wide with its line at x 91,
  // so column 1 starts at 92, ends at 92 + 190 = 282, and column 2 starts at 283. Row 4 starts at
  // 4 * 21 = 84.
  struct Case { GridCoord cell; PixelRect rect; } cases[] = {
      {{0, 0}, {0, 0, 91, 20}},
      {{1, 0}, {92, 0, 282, 20}},
      {{2, 1}, {283, 21, 403, 41}},
      {{0, 4}, {0, 84, 91, 104}},
  };
  for (const Case& c : cases) {
    const PixelRect r = view_.CellRect(c.cell);
    EXPECT_EQ(r.left, c.rect.left) << c.cell.col << "," << c.cell.row;
    EXPECT_EQ(r.top, c.rect.top) << c.cell.col << "," << c.cell.row;
    EXPECT_EQ(r.right, c.rect.right) << c.cell.col << "," << c.cell.row;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.cell.col << "," << c.cell.row;
  }
}

TEST_F(GridViewportTest, HitTestingGivesLinesToTheCellBeforeThem) {
  // The last lines, x 403 and y 104, still belong to the last column and row; one pixel further
  // there is no cell.
  struct Case { int x, y; std::optional<GridCoord> cell; } cases[] = {
      {0, 0, GridCoord{0, 0}},     {91, 20, GridCoord{0, 0}},   {92, 21, GridCoord{1, 1}},
      {402, 104, GridCoord{2, 4}}, {404, 50, std::nullopt},     {50, 105, std::nullopt},
      {-1, 5, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view_.CellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
  }
}

TEST_F(GridViewportTest, ColumnBoundariesAreFoundOnlyInTheHeaderRow) {
  // With a tolerance of 3, the boundary at 91 is found from 88 to 94; 95 is 4 away and gives -1.
  struct Case { int x, y, column; } cases[] = {
      {91, 10, 0}, {88, 10, 0}, {94, 10, 0}, {95, 10, -1}, {282, 0, 1},
      {403, 19, 2}, {91, 21, -1}, {150, 10, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view_.ColumnBoundaryAt(c.x, c.y, 3), c.column) << c.x << "," << c.y;
  }
  // Boundaries closer together than the tolerance: the nearest wins, and on a
  // tie the later column, so a column narrowed to nothing can be widened.
  model_.SetColWidth(1, 2);  // boundaries at 91 and 94
  // x 93 is 1 from the boundary at 94 and 2 from the one at 91, so column 1 wins there.
  EXPECT_EQ(view_.ColumnBoundaryAt(91, 10, 3), 0);
  EXPECT_EQ(view_.ColumnBoundaryAt(93, 10, 3), 1);
  model_.SetColWidth(1, 1);  // boundaries at 91 and 93
  EXPECT_EQ(view_.ColumnBoundaryAt(92, 10, 3), 1);
}

TEST_F(GridViewportTest, ScrollBarsAreNeededOnlyWhenRowsOrColumnsDoNotFit) {
  EXPECT_TRUE(view_.RowsFit(167));
  EXPECT_TRUE(view_.ColsFit(421));
  model_.SetRowCount(7);
  EXPECT_TRUE(view_.RowsFit(147));   // 7 rows of 21 pixels
  EXPECT_FALSE(view_.RowsFit(146));
  model_.SetRowCount(8);
  EXPECT_FALSE(view_.RowsFit(167));
  // The lines count as well: 92 + 191 + 121 = 404.
  EXPECT_TRUE(view_.ColsFit(404));
  EXPECT_FALSE(view_.ColsFit(403));
}

TEST_F(GridViewportTest, ScrollingIsLimitedSoTheLastRowEndsTheView) {
  model_.SetRowCount(100);
  EXPECT_EQ(view_.PageRows(), 6);  // (167 - 21) / 21
  // The last six rows, 94 to 99, fill the page below the header, hence 100 - 6.
  EXPECT_EQ(view_.MaxTopRow(), 94);
  view_.ScrollTo(1000, 5);
  EXPECT_EQ(view_.TopRow(), 94);
  EXPECT_EQ(view_.LeftCol(), 0);  // all columns fit
  EXPECT_EQ(view_.EndRow(), 100);
  view_.ScrollTo(-5, 0);
  // Row 0 is the fixed header, so scrolling up stops at row 1.
  EXPECT_EQ(view_.TopRow(), 1);
  EXPECT_EQ(view_.EndRow(), 8);  // the seventh row is partly visible
}

TEST_F(GridViewportTest, ScrollIntoViewMovesTheLeastDistance) {
  model_.SetRowCount(100);
  // The cases build on each other. Row 7 is just below rows 1 to 6, so the top becomes 2; row 48
  // is already visible from top 45 and moves nothing; row 10 lies above and becomes the top
  // itself.
  struct Case { GridCoord cell; int topRow; } cases[] = {
      {{0, 6}, 1}, {{0, 7}, 2}, {{0, 50}, 45}, {{0, 48}, 45}, {{0, 10}, 10}, {{0, 99}, 94},
  };
  for (const Case& c : cases) {
    view_.ScrollIntoView(c.cell);
    EXPECT_EQ(view_.TopRow(), c.topRow) << c.cell.row;
  }
}

TEST_F(GridViewportTest, NarrowViewScrollsByWholeColumns) {
  view_.SetClientSize(250, 167);
  EXPECT_EQ(view_.MaxLeftCol(), 2);  // columns 1 and 2 together (312) do not fit
  // From column 1 on, column 2 would end at 191 + 120 = 311, beyond 250, so it has to come first.
  view_.ScrollIntoView({2, 1});
  EXPECT_EQ(view_.LeftCol(), 2);
  EXPECT_EQ(view_.CellRect({2, 1}).left, 0);
  view_.ScrollIntoView({1, 1});
  EXPECT_EQ(view_.LeftCol(), 1);
  EXPECT_EQ(view_.CellAt(5, 30), (GridCoord{1, 1}));
  EXPECT_EQ(view_.CellAt(195, 30), (GridCoord{2, 1}));
  view_.ScrollIntoView({0, 1});
  EXPECT_EQ(view_.LeftCol(), 0);
}

TEST_F(GridViewportTest, CellsScrolledAwayLieOutsideTheClientArea) {
  model_.SetRowCount(100001);
  // The view must be narrowed before scrolling: while all columns fit, the left column stays at 0.
  view_.SetClientSize(250, 167);
  view_.ScrollTo(50000, 2);
  // Row 50000 is at y 21, and others are 21 pixels per row away from it. Column 0 starts at -(92 +
  // 191) = -283. The header row moves sideways with its columns but stays at y 0.
  struct Case { const char* what; GridCoord cell; PixelRect rect; } cases[] = {
      {"shown", {2, 50001}, {0, 42, 120, 62}},
      {"column left of the view", {0, 50000}, {-283, 21, -192, 41}},
      {"row above the view", {2, 49999}, {0, 0, 120, 20}},  // behind the header
      {"far above", {1, 1}, {-191, 21 - 49999 * 21, -1, 41 - 49999 * 21}},
      {"far below", {2, 100000}, {0, 21 + 50000 * 21, 120, 41 + 50000 * 21}},
      {"header keeps its place", {1, 0}, {-191, 0, -1, 20}},
  };
  for (const Case& c : cases) {
    const PixelRect r = view_.CellRect(c.cell);
    EXPECT_EQ(r.left, c.rect.left) << c.what;
    EXPECT_EQ(r.top, c.rect.top) << c.what;
    EXPECT_EQ(r.right, c.rect.right) << c.what;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.what;
  }
}

TEST_F(GridViewportTest, NearestCellClampsPointsOutsideTheCells) {
  // A point in or above the header goes to row 1, never to row 0.
  struct Case { int x, y; GridCoord cell; } cases[] = {
      {-50, -50, {0, 1}}, {1000, 1000, {2, 4}}, {100, 5, {1, 1}}, {10, 150, {0, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view_.NearestCellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace vcl
