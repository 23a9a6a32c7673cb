// Select all and the context menu: what the menu offers, what choosing each
// item does, and every way it opens (right click, Shift+F10, the menu key,
// WM_CONTEXTMENU). The menu is shown through TStringGrid::trackMenu, which
// here reads the menu the grid made and chooses in the user's place.
#include "string_grid_fixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace vcl {
namespace {

struct MenuItem {
  UINT id;
  std::wstring text;
  bool greyed;
  // Needed to compare whole menus; the text takes in the tab and the shortcut after it.
  friend bool operator==(const MenuItem& a, const MenuItem& b) {
    return a.id == b.id && a.text == b.text && a.greyed == b.greyed;
  }
};

// What the grid showed, and where.
struct ShownMenu {
  std::vector<MenuItem> items;
  POINT at{};
  HWND owner = nullptr;
};

class GridMenuTest : public StringGridTest {
 protected:
  void SetUp() override {
    StringGridTest::SetUp();
    // These two are static and outlive a test, so what the last one left is cleared here.
    shown.clear();
    choice = 0;
    tracker_ = TStringGrid::trackMenu;
    // Set before a test can open a menu. A real one would wait for a user to choose.
    TStringGrid::trackMenu = &Track;
    const wchar_t* rows[][3] = {{L"a.exe", L"C:\\A\\", L"Trojan.Pinch"}, {L"b.exe", L"D:\\", L""}};
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 3; ++col) grid_->SetCell(col, row + 1, rows[row][col]);
    }
  }
  void TearDown() override {
    TStringGrid::trackMenu = tracker_;
    StringGridTest::TearDown();
  }

  // Stands in for showing the menu. It is a plain function with no fixture to refer to, hence the
  // static `shown` and `choice`. The return value is the id of the chosen command, 0 for none.
  static UINT Track(HMENU menu, POINT at, HWND owner) {
    ShownMenu seen{{}, at, owner};
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
      const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
      // Either flag makes an item impossible to choose, so both count as greyed.
      seen.items.push_back({GetMenuItemID(menu, i), text, (state & (MF_GRAYED | MF_DISABLED)) != 0});
    }
    shown.push_back(seen);
    return choice;
  }
  // The point the keyboard's menu should open at: the current cell's lower
  // left corner.
  POINT CurrentCellCorner() const {
    int left = 0;
    // Adds up the columns in view to the left of the current one, each with its 1 pixel line.
    for (int c = grid_->LeftCol(); c < grid_->Col(); ++c) left += grid_->ColWidth(c) + 1;
    // The header takes one row above TopRow. With row 3 current and row 1 on top, that is 3 * 21 +
    // 20 = 83, the cell's lower edge. Call it after the menu has opened, as opening may scroll the
    // grid.
    return OnScreen(POINT{left, (1 + grid_->Row() - grid_->TopRow()) * kRowPitch + 20});
  }
  void PutOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // SetClipboardData wants movable memory; the extra character is the terminator.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    wcscpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str());
    GlobalUnlock(memory);
    // From here the memory is the system's, so it is not freed.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
  }

  static inline std::vector<ShownMenu> shown;
  static inline UINT choice = 0;

 private:
  TStringGrid::MenuTracker tracker_ = nullptr;
};

TEST_F(GridMenuTest, OffersCopyAndSelectAllWithTheirShortcuts) {
  const POINT at = OnScreen(POINT{30, 70});
  SendMessageW(Grid(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Grid()), MAKELPARAM(at.x, at.y));
  // Fatal, because the lines below read shown[0].
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].at.x, at.x);
  EXPECT_EQ(shown[0].at.y, at.y);
  EXPECT_EQ(shown[0].owner, Grid());
  const std::vector<MenuItem> expected = {
      {UINT(TStringGrid::Command::Copy), L"Копировать\tCtrl+C", false},
      {UINT(TStringGrid::Command::SelectAll), L"Выделить всё\tCtrl+A", false},
  };
  EXPECT_EQ(shown[0].items, expected);
}

TEST_F(GridMenuTest, ChoosingAnItemDoesWhatItsKeysDo) {
  // Copy takes whole rows: the selection covers columns 1 and 2, yet column 0 is in the text. The
  // empty last cell leaves a trailing tab, and no line break follows the last row. Rectangles read
  // left, top, right, bottom.
  struct Case {
    const char* what;
    UINT choice;
    std::wstring clipboard;
    GridRect selection;
  } cases[] = {
      {"copy", UINT(TStringGrid::Command::Copy),
       L"a.exe\tC:\\A\\\tTrojan.Pinch\r\nb.exe\tD:\\\t", {1, 1, 2, 2}},
      {"select all", UINT(TStringGrid::Command::SelectAll), L"kept", {0, 1, 2, 4}},
      {"nothing chosen", 0, L"kept", {1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    // A known text, so that the choices that should not copy can be seen to leave the clipboard
    // alone.
    PutOnClipboard(L"kept");
    // Selects (1, 1) to (2, 2) and leaves the current cell at (2, 2), which must stay there
    // whichever item is chosen.
    Click(1, 1);
    Press(VK_DOWN, true);
    Press(VK_RIGHT, true);
    choice = c.choice;
    SendMessageW(Grid(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Grid()), MAKELPARAM(-1, -1));
    EXPECT_EQ(ClipboardText(), c.clipboard) << c.what;
    EXPECT_EQ(grid_->Selection(), c.selection) << c.what;
    EXPECT_EQ(grid_->Col(), 2) << c.what;
    EXPECT_EQ(grid_->Row(), 2) << c.what;
  }
}

TEST_F(GridMenuTest, CtrlASelectsEveryCellAndLeavesTheCurrentCellAndTheView) {
  grid_->SetRowCount(30);
  grid_->SetCell(2, 29, L"last");
  Click(1, 3);
  Press('A');  // without Ctrl only a letter
  EXPECT_EQ(grid_->Selection(), (GridRect{1, 3, 1, 3}));
  Press('A', false, true);
  EXPECT_EQ(grid_->Selection(), (GridRect{0, 1, 2, 29}));
  EXPECT_EQ(grid_->Col(), 1);
  EXPECT_EQ(grid_->Row(), 3);
  EXPECT_EQ(grid_->TopRow(), 1);
  Press('C', false, true);
  const std::wstring copied = ClipboardText();
  // The first 31 characters are the whole first row, its line break and "b.exe".
  EXPECT_EQ(copied.substr(0, 31), L"a.exe\tC:\\A\\\tTrojan.Pinch\r\nb.exe");
  // Row 29 has two empty cells before its text, which gives the two tabs.
  EXPECT_EQ(copied.substr(copied.size() - 6), L"\t\tlast");
  // The next move starts from the current cell again.
  Press(VK_DOWN, true);
  // The selection grows from the current cell (1, 3), not from the corner that Ctrl+A selected
  // from.
  EXPECT_EQ(grid_->Selection(), (GridRect{1, 3, 1, 4}));
}

TEST_F(GridMenuTest, ARightClickOutsideTheSelectionMovesTheCurrentCellThereFirst) {
  // Just the first case moves anything. The columns end at 403, so x = 415 is beside the row and
  // hits no cell.
  struct Case {
    const char* what;
    POINT at;
    GridRect selection;
    GridCoord current;
  } cases[] = {
      {"outside", CellCentre(0, 4), {0, 4, 0, 4}, {0, 4}},
      {"inside", CellCentre(2, 1), {1, 1, 2, 2}, {2, 2}},
      {"on the header", CellCentre(0, 0), {1, 1, 2, 2}, {2, 2}},
      {"past the last column", POINT{415, 30}, {1, 1, 2, 2}, {2, 2}},
  };
  for (const Case& c : cases) {
    shown.clear();
    Click(1, 1);
    Press(VK_DOWN, true);
    Press(VK_RIGHT, true);
    // Takes the focus away, so that the check below shows the right click brought it back.
    SetFocus(nullptr);
    // The release makes the system send WM_CONTEXTMENU, as a real click does.
    Mouse(WM_RBUTTONDOWN, c.at, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, c.at);
    EXPECT_EQ(GetFocus(), Grid()) << c.what;
    EXPECT_EQ(grid_->Selection(), c.selection) << c.what;
    EXPECT_EQ(grid_->Col(), c.current.col) << c.what;
    EXPECT_EQ(grid_->Row(), c.current.row) << c.what;
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].at.x, OnScreen(c.at).x) << c.what;
    EXPECT_EQ(shown[0].at.y, OnScreen(c.at).y) << c.what;
  }
}

TEST_F(GridMenuTest, TheKeyboardOpensItAtTheCurrentCell) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    bool shift;
  } cases[] = {
      {"Shift+F10", WM_SYSKEYDOWN, VK_F10, true},
      {"menu key", WM_KEYUP, VK_APPS, false},
      {"WM_CONTEXTMENU at (-1, -1)", WM_CONTEXTMENU, 0, false},
  };
  for (const Case& c : cases) {
    shown.clear();
    Click(2, 3);
    SetModifiers(c.shift, false);
    if (c.message == WM_CONTEXTMENU) {
      SendMessageW(Grid(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Grid()), MAKELPARAM(-1, -1));
    } else {
      // The key-up value has the two top bits set, for a key that was down and is now released,
      // with a repeat count of 1. The key-down value is the count alone.
      SendMessageW(Grid(), c.message, c.key, c.message == WM_KEYUP ? 0xC0000001 : 1);
    }
    // Shift must not stay down for the next case's click, which would extend the selection.
    ReleaseKeys();
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].at.x, CurrentCellCorner().x) << c.what;
    EXPECT_EQ(shown[0].at.y, CurrentCellCorner().y) << c.what;
  }
}

TEST_F(GridMenuTest, AtACurrentCellScrolledAwayTheGridScrollsToItFirst) {
  grid_->SetRowCount(40);
  grid_->SetCurrentCell(1, 30);
  // Scrolls the view alone: the current cell stays at row 30, now out of sight.
  SendMessageW(Grid(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  ASSERT_EQ(grid_->TopRow(), 1);
  SendMessageW(Grid(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Grid()), MAKELPARAM(-1, -1));
  ASSERT_EQ(shown.size(), 1u);
  // The least scrolling that shows row 30 whole: six full rows fit, so 25 to 30 are in view.
  EXPECT_EQ(grid_->TopRow(), 30 - 6 + 1);
  EXPECT_EQ(shown[0].at.x, CurrentCellCorner().x);
  EXPECT_EQ(shown[0].at.y, CurrentCellCorner().y);
  RECT window{};
  GetWindowRect(Grid(), &window);
  // Without the scroll the corner would lie far below the window.
  EXPECT_TRUE(PtInRect(&window, shown[0].at));
}

}  // namespace
}  // namespace vcl
