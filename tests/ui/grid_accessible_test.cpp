// The grid as a screen reader sees it, asked the way a reader asks: through
// AccessibleObjectFromWindow, the IAccessible it hands back and the events
// of SetWinEventHook.
#include "ui/vcl/grid_accessible.h"

#include "string_grid_fixture.h"

#include <gtest/gtest.h>

#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vcl {
namespace {

// A COM pointer that releases what it holds.
template <typename T>
class Com {
 public:
  Com() = default;
  // The source is left null, so the reference is released once. Declaring the moves also rules out
  // copying, which would need an AddRef.
  Com(Com&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Com& operator=(Com&& other) noexcept {
    // The old pointer passes to `other` and is released when that dies. In `cell =
    // Navigate(cell.Get(), ...)` the old cell therefore outlives the call made on it.
    std::swap(p_, other.p_);
    return *this;
  }
  ~Com() {
    if (p_) p_->Release();
  }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Where a call puts a new pointer; what was held is let go first.
  void** Out() {
    if (p_) p_->Release();
    // Null before the call, so that a call which fails without writing leaves the holder empty and
    // not pointing at a released object. The navigation test reuses `up` and `parent` this way.
    p_ = nullptr;
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

// MSAA takes child ids as VT_I4 variants. Such a variant owns nothing, so the callers need not
// clear it.
VARIANT Id(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// The IAccessible of an object that came as VT_DISPATCH; the variant is
// cleared.
Com<IAccessible> ObjectOf(VARIANT& v) {
  Com<IAccessible> object;
  // QueryInterface takes a reference of its own, so clearing the variant afterwards drops just the
  // variant's. A variant of another type, VT_EMPTY or VT_I4, gives an empty holder. Clearing also
  // leaves the variant VT_EMPTY, ready for the next call.
  if (v.vt == VT_DISPATCH && v.pdispVal) v.pdispVal->QueryInterface(__uuidof(IAccessible), object.Out());
  VariantClear(&v);
  return object;
}

Com<IAccessible> Child(IAccessible* parent, LONG id) {
  Com<IDispatch> child;
  Com<IAccessible> object;
  // Anything but S_OK gives an empty holder, which is why the tests assert on the result before
  // using it.
  if (parent->get_accChild(Id(id), reinterpret_cast<IDispatch**>(child.Out())) == S_OK) {
    child->QueryInterface(__uuidof(IAccessible), object.Out());
  }
  return object;
}

// The answer is judged by the variant alone: if it holds no object, an empty holder comes back,
// and the tests read that as no neighbour in that direction. `start` names a child of `from` to
// set out from, in place of `from` itself.
Com<IAccessible> Navigate(IAccessible* from, long direction, LONG start = CHILDID_SELF) {
  VARIANT to;
  from->accNavigate(direction, Id(start), &to);
  return ObjectOf(to);
}

std::wstring Name(IAccessible* object, LONG child = CHILDID_SELF) {
  BSTR name = nullptr;
  const HRESULT hr = object->get_accName(Id(child), &name);
  // Tells a failed call from a nameless object: a failure reads "<failed>", while success with a
  // null BSTR reads as empty text. The text is copied before the BSTR, which belongs to the
  // caller, is freed; SysFreeString accepts null.
  std::wstring text = FAILED(hr) ? L"<failed>" : name ? name : L"";
  SysFreeString(name);
  return text;
}

LONG Role(IAccessible* object, LONG child = CHILDID_SELF) {
  VARIANT role;
  object->get_accRole(Id(child), &role);
  // MSAA also lets a role be a string, so one that is not a number is reported as -1, which
  // matches no role constant.
  return role.vt == VT_I4 ? role.lVal : -1;
}

LONG State(IAccessible* object, LONG child = CHILDID_SELF) {
  VARIANT state;
  object->get_accState(Id(child), &state);
  return state.vt == VT_I4 ? state.lVal : -1;
}

RECT Location(IAccessible* object, LONG child = CHILDID_SELF) {
  long left = 0, top = 0, width = 0, height = 0;
  object->accLocation(&left, &top, &width, &height, Id(child));
  // accLocation answers with a size, not with edges. A cell at left 92 with width 190 gets right
  // 282, just past its last pixel, as in the rectangles of GetClientRect.
  return RECT{left, top, left + width, top + height};
}

long ChildCount(IAccessible* object) {
  // Starts at -1 so that a call that wrote nothing is not mistaken for a cell's true count of 0.
  long count = -1;
  object->get_accChildCount(&count);
  return count;
}

// With several flags joined, all of them must be set: FOCUSED | FOCUSABLE is not met by a state
// that is merely focusable.
bool Has(LONG state, LONG flag) { return (state & flag) == flag; }

void ExpectRect(const RECT& got, const RECT& want, const char* what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

// The names of what an enumeration of selected cells gives, up to `most`.
std::vector<std::wstring> Names(IEnumVARIANT* cells, ULONG most) {
  std::vector<VARIANT> items(most);
  ULONG fetched = 0;
  // The result code is not looked at, since asking for more than is left is allowed and `fetched`
  // says how many came. Asking for 20 of 12 cells gives 12 names and also shows that there is no
  // thirteenth.
  cells->Next(most, items.data(), &fetched);
  std::vector<std::wstring> names;
  for (ULONG i = 0; i < fetched; ++i) {
    // Takes over the item and clears its variant, so nothing fetched stays referenced after the
    // loop.
    Com<IAccessible> cell = ObjectOf(items[i]);
    names.push_back(cell ? Name(cell.Get()) : L"<not an object>");
    if (cell) {
      EXPECT_TRUE(Has(State(cell.Get()), STATE_SYSTEM_SELECTED)) << names.back();
    }
  }
  return names;
}

Com<IEnumVARIANT> Enumeration(VARIANT& v) {
  Com<IEnumVARIANT> cells;
  // Several selected cells come as VT_UNKNOWN holding an enumerator. A single cell comes as
  // VT_DISPATCH, for which this gives an empty holder; ObjectOf reads that one.
  if (v.vt == VT_UNKNOWN && v.punkVal) v.punkVal->QueryInterface(__uuidof(IEnumVARIANT), cells.Out());
  VariantClear(&v);
  return cells;
}

// The report grid with two findings, read from a client apartment of the
// test thread, as a screen reader's thread would have one.
class GridAccessibleTest : public StringGridTest {
 protected:
  void SetUp() override {
    // COM has to be ready before the grid's objects are asked for. A thread already initialised
    // answers S_FALSE, which counts as success and needs its own CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // TearDown runs even when the assertion above fails, so it needs to know whether there is an
    // initialisation to undo.
    com_ = true;
    StringGridTest::SetUp();
    // They go to grid rows 1 and 2, row 0 being the header; rows 3 and 4 stay empty. The empty
    // last cell of the second finding shows how a row's name treats missing text.
    const wchar_t* rows[][3] = {{L"a.exe", L"C:\\A\\", L"Trojan.Pinch"}, {L"b.exe", L"D:\\", L""}};
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 3; ++col) grid_->SetCell(col, row + 1, rows[row][col]);
    }
  }
  void TearDown() override {
    // The grid goes first, while COM is still up. The holders local to a test body have released
    // their objects by then.
    StringGridTest::TearDown();
    if (com_) CoUninitialize();
  }

  // Asks the window for its client object, the way in that a reader has. ASSERT_* cannot be used
  // in a function that returns a value, so a failure is recorded here and each test asserts on the
  // holder.
  Com<IAccessible> Table() const {
    Com<IAccessible> table;
    EXPECT_EQ(AccessibleObjectFromWindow(Grid(), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), table.Out()),
              S_OK);
    return table;
  }
  // Worked out from the grid's model at the moment of the call, with the function the grid's own
  // header offers. The column comes first and row 0 is the header, so CellId(2, 1) is the last
  // cell of the first finding.
  LONG CellId(int col, int row) const { return CellChildId(grid_->Model(), GridCoord{col, row}); }
  LONG RowId(int row) const { return RowChildId(grid_->Model(), row); }
  // IAccessible speaks in screen coordinates, so expected client positions are shifted by this
  // point.
  POINT Origin() const { return OnScreen(POINT{0, 0}); }

 private:
  bool com_ = false;
};

TEST_F(GridAccessibleTest, IsATableOfRowsOfCellsNamedByTheirTexts) {
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  // Our object, not the system's stand-in for a window it knows nothing of.
  EXPECT_EQ(Role(table.Get()), ROLE_SYSTEM_TABLE);
  // Five grid rows less the header.
  EXPECT_EQ(ChildCount(table.Get()), 4);

  // A row's name joins its texts with ", " and passes over empty ones: the second finding gets no
  // trailing comma, and an empty row has an empty name.
  struct Row { LONG id; std::wstring name; std::wstring cells[3]; } rows[] = {
      {1, L"a.exe, C:\\A\\, Trojan.Pinch", {L"a.exe", L"C:\\A\\", L"Trojan.Pinch"}},
      {2, L"b.exe, D:\\", {L"b.exe", L"D:\\", L""}},
      {4, L"", {L"", L"", L""}},
  };
  for (const Row& r : rows) {
    const Com<IAccessible> row = Child(table.Get(), r.id);
    ASSERT_TRUE(row) << r.id;
    EXPECT_EQ(Role(row.Get()), ROLE_SYSTEM_ROW) << r.id;
    EXPECT_EQ(Name(row.Get()), r.name) << r.id;
    // The same name asked of the table by child id. A client may use either way, so the two must
    // agree.
    EXPECT_EQ(Name(table.Get(), r.id), r.name) << r.id;
    EXPECT_EQ(ChildCount(row.Get()), 3) << r.id;
    for (LONG col = 0; col < 3; ++col) {
      // Child ids count from 1, as 0 is CHILDID_SELF, hence column 0 is child 1.
      const Com<IAccessible> cell = Child(row.Get(), col + 1);
      ASSERT_TRUE(cell) << r.id << "," << col;
      EXPECT_EQ(Role(cell.Get()), ROLE_SYSTEM_CELL);
      EXPECT_EQ(Name(cell.Get()), r.cells[col]) << r.id << "," << col;
      EXPECT_EQ(Name(row.Get(), col + 1), r.cells[col]) << r.id << "," << col;
      EXPECT_EQ(ChildCount(cell.Get()), 0);
    }
  }
  // A cell straight from the table, by the id its events carry.
  EXPECT_EQ(Name(table.Get(), CellId(2, 1)), L"Trojan.Pinch");
  EXPECT_EQ(Role(table.Get(), CellId(2, 1)), ROLE_SYSTEM_CELL);
  const Com<IAccessible> cell = Child(table.Get(), CellId(1, 2));
  ASSERT_TRUE(cell);
  EXPECT_EQ(Name(cell.Get()), L"D:\\");

  // Ids that name nothing.
  const LONG nothing[] = {CHILDID_SELF, 5, CellId(0, 0), CellId(0, 5), -2147483647 - 1};
  // In turn: the table itself, which is no child of its own; one past its four rows; a header
  // cell; a cell in a row past the last; and the lowest LONG, spelt as a subtraction because its
  // digits alone do not fit before the minus is applied.
  for (LONG id : nothing) {
    IDispatch* child = nullptr;
    EXPECT_EQ(table->get_accChild(Id(id), &child), E_INVALIDARG) << id;
    EXPECT_EQ(child, nullptr);
  }
  BSTR name = nullptr;
  // One past the row's three cells.
  EXPECT_EQ(Child(table.Get(), 1)->get_accName(Id(4), &name), E_INVALIDARG);
  VARIANT empty;
  VariantInit(&empty);
  // A VT_EMPTY variant is not taken to mean CHILDID_SELF; it is refused.
  EXPECT_EQ(table->get_accName(empty, &name), E_INVALIDARG);
}

TEST_F(GridAccessibleTest, RowsOfALongGridAreMadeOnlyWhenAskedFor) {
  // The count includes the header, so the table has 100000 children and the last row's number is
  // 100000.
  grid_->SetRowCount(100001);
  grid_->SetCell(0, 70000, L"middle");
  grid_->SetCell(2, 100000, L"last");
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  EXPECT_EQ(ChildCount(table.Get()), 100000);
  // The other two cells of row 70000 are empty, so the row's name is this one text.
  EXPECT_EQ(Name(table.Get(), RowId(70000)), L"middle");
  EXPECT_EQ(Name(table.Get(), CellId(2, 100000)), L"last");
  const Com<IAccessible> last = Navigate(table.Get(), NAVDIR_LASTCHILD);
  ASSERT_TRUE(last);
  EXPECT_EQ(Name(last.Get()), L"last");
  EXPECT_TRUE(Has(State(last.Get()), STATE_SYSTEM_OFFSCREEN));
}

TEST_F(GridAccessibleTest, FocusFollowsTheCurrentCell) {
  grid_->SetCell(1, 3, L"third");
  // The focus goes to the form, so the grid has a current cell but not the keyboard. S_FALSE with
  // VT_EMPTY is how "no child has the focus" is told.
  SetFocus(host_->Handle());
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  VARIANT focus;
  EXPECT_EQ(table->get_accFocus(&focus), S_FALSE);
  EXPECT_EQ(focus.vt, VT_EMPTY);
  EXPECT_FALSE(Has(State(table.Get()), STATE_SYSTEM_FOCUSED));
  EXPECT_FALSE(Has(State(table.Get(), CellId(0, 1)), STATE_SYSTEM_FOCUSED));

  // Each step starts where the one before left the current cell: the click puts it at (1, 2), Down
  // takes it to (1, 3), Left to (0, 3). A key of 0 stands for the click.
  struct Step { const char* what; WPARAM key; std::wstring focused; GridCoord cell; } steps[] = {
      {"click", 0, L"D:\\", {1, 2}},
      {"down", VK_DOWN, L"third", {1, 3}},
      {"left", VK_LEFT, L"", {0, 3}},
  };
  for (const Step& s : steps) {
    if (s.key) Press(s.key); else Click(1, 2);
    ASSERT_EQ(table->get_accFocus(&focus), S_OK) << s.what;
    const Com<IAccessible> cell = ObjectOf(focus);
    ASSERT_TRUE(cell) << s.what;
    EXPECT_EQ(Name(cell.Get()), s.focused) << s.what;
    // The name alone would not do: the last step ends on an empty cell, whose name is the same as
    // that of any other empty one. The place on the screen tells them apart.
    ExpectRect(Location(cell.Get()), Location(table.Get(), CellId(s.cell.col, s.cell.row)), s.what);
    const LONG state = State(cell.Get());
    EXPECT_TRUE(Has(state, STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE)) << s.what;
    EXPECT_TRUE(Has(state, STATE_SYSTEM_SELECTED | STATE_SYSTEM_SELECTABLE)) << s.what;
    EXPECT_TRUE(Has(State(table.Get()), STATE_SYSTEM_FOCUSED)) << s.what;
    // The row holding it answers with it too; another row has none.
    const Com<IAccessible> row = Child(table.Get(), RowId(s.cell.row));
    ASSERT_EQ(row->get_accFocus(&focus), S_OK) << s.what;
    // ObjectOf's temporary lives to the end of the statement, so the bare pointer stays valid
    // while Name uses it.
    EXPECT_EQ(Name(ObjectOf(focus).Get()), s.focused) << s.what;
    EXPECT_EQ(Child(table.Get(), RowId(4))->get_accFocus(&focus), S_FALSE) << s.what;
  }
  // The first step's cell must have lost both states once the current cell moved on.
  EXPECT_FALSE(Has(State(table.Get(), CellId(1, 2)), STATE_SYSTEM_FOCUSED));
  EXPECT_FALSE(Has(State(table.Get(), CellId(1, 2)), STATE_SYSTEM_SELECTED));
}

TEST_F(GridAccessibleTest, SelectionAfterCtrlAHoldsEveryCellInOrder) {
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  Click(1, 1);
  VARIANT selection;
  ASSERT_EQ(table->get_accSelection(&selection), S_OK);
  // One selected cell is handed over as the object itself, without an enumerator.
  EXPECT_EQ(Name(ObjectOf(selection).Get()), L"C:\\A\\");

  Press('A', false, true);
  ASSERT_EQ(table->get_accSelection(&selection), S_OK);
  Com<IEnumVARIANT> cells = Enumeration(selection);
  ASSERT_TRUE(cells);
  const std::vector<std::wstring> all = {L"a.exe", L"C:\\A\\", L"Trojan.Pinch", L"b.exe", L"D:\\", L"",
                                         L"", L"", L"", L"", L"", L""};
  // Three columns by four rows, row by row, the last six names being those of the two empty rows.
  // The header's cells are not among them.
  EXPECT_EQ(Names(cells.Get(), 20), all);
  EXPECT_TRUE(Has(State(table.Get(), CellId(2, 4)), STATE_SYSTEM_SELECTED));

  // A row gives its own selected cells.
  ASSERT_EQ(Child(table.Get(), RowId(2))->get_accSelection(&selection), S_OK);
  cells = Enumeration(selection);
  ASSERT_TRUE(cells);
  // Five are asked for, but the row stops at its own three cells and does not run on into the next
  // row.
  EXPECT_EQ(Names(cells.Get(), 5), (std::vector<std::wstring>{L"b.exe", L"D:\\", L""}));

  // A hundred thousand rows: the cells are made as the reader gets to them.
  grid_->SetRowCount(100001);
  grid_->SetCell(2, 100000, L"last");
  // The selection is asked for anew and must cover the added rows too, 3 * 100000 cells in all.
  ASSERT_EQ(table->get_accSelection(&selection), S_OK);
  cells = Enumeration(selection);
  ASSERT_TRUE(cells);
  // Passes over 299997 of the 300000 cells; the next Skip leaves one, the cell that says "last".
  // Were the selection still the old twelve cells, this would answer S_FALSE.
  EXPECT_EQ(cells->Skip(3 * 100000 - 3), S_OK);
  EXPECT_EQ(cells->Skip(2), S_OK);  // up to the last cell, not past it
  Com<IEnumVARIANT> copy;
  // The copy starts at the position of its source and then moves by itself: both go on to give the
  // last cell, and neither uses it up for the other.
  ASSERT_EQ(cells->Clone(reinterpret_cast<IEnumVARIANT**>(copy.Out())), S_OK);
  EXPECT_EQ(Names(cells.Get(), 2), std::vector<std::wstring>{L"last"});
  EXPECT_EQ(Names(copy.Get(), 1), std::vector<std::wstring>{L"last"});
  EXPECT_EQ(copy->Skip(1), S_FALSE);  // nothing left to pass over
  EXPECT_EQ(cells->Reset(), S_OK);
  // After Reset the enumerator starts at the first selected cell again, though it had been run to
  // its end.
  EXPECT_EQ(Names(cells.Get(), 1), std::vector<std::wstring>{L"a.exe"});
}

TEST_F(GridAccessibleTest, LocationsAreWhereTheCellsAreOnTheScreen) {
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  const POINT o = Origin();
  RECT client{};
  GetClientRect(Grid(), &client);
  ExpectRect(Location(table.Get()), RECT{o.x, o.y, o.x + client.right, o.y + client.bottom}, "table");
  // Rows are 20 pixels high with a 1 pixel line after each, so row 2 starts at 2 * 21 = 42 and
  // ends at 62. Column 1 begins at 92, after column 0 and its line, and is 190 wide.
  ExpectRect(Location(table.Get(), CellId(1, 2)), RECT{o.x + 92, o.y + 42, o.x + 282, o.y + 62},
             "cell");
  // The row starts at the grid's left edge and ends with the last column: 283 + 120 = 403.
  ExpectRect(Location(table.Get(), RowId(2)), RECT{o.x, o.y + 42, o.x + 403, o.y + 62}, "row");
  RECT window{};
  GetWindowRect(Grid(), &window);
  RECT inside{};
  const RECT row = Location(table.Get(), RowId(2));
  // The overlap with the window equals the row itself, so no part of it sticks out.
  EXPECT_TRUE(IntersectRect(&inside, &row, &window) && EqualRect(&inside, &row));

  // Hit testing goes down from the table to the row to the cell.
  const POINT centre = OnScreen(CellCentre(1, 2));
  VARIANT hit;
  // Each object answers with its direct child at the point: the table with a row, the row with a
  // cell. The cell has no children and answers with itself, as CHILDID_SELF.
  ASSERT_EQ(table->accHitTest(centre.x, centre.y, &hit), S_OK);
  const Com<IAccessible> hitRow = ObjectOf(hit);
  ASSERT_TRUE(hitRow);
  EXPECT_EQ(Name(hitRow.Get()), L"b.exe, D:\\");
  ASSERT_EQ(hitRow->accHitTest(centre.x, centre.y, &hit), S_OK);
  const Com<IAccessible> hitCell = ObjectOf(hit);
  ASSERT_TRUE(hitCell);
  EXPECT_EQ(Name(hitCell.Get()), L"D:\\");
  ASSERT_EQ(hitCell->accHitTest(centre.x, centre.y, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, CHILDID_SELF);
  // The header is the table's own; outside the grid is nothing of it.
  const POINT header = OnScreen(CellCentre(1, 0));
  ASSERT_EQ(table->accHitTest(header.x, header.y, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  // Five pixels past the window's right edge, at a height that is still the grid's.
  EXPECT_EQ(table->accHitTest(window.right + 5, header.y, &hit), S_FALSE);
  EXPECT_EQ(hit.vt, VT_EMPTY);
  // This point is in the table but above the row, so the row must check against its own bounds and
  // not the table's.
  EXPECT_EQ(hitRow->accHitTest(header.x, header.y, &hit), S_FALSE);
}

TEST_F(GridAccessibleTest, RowsBelowTheViewAreOffscreenWhereTheyWouldBe) {
  grid_->SetRowCount(30);
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  const POINT o = Origin();
  RECT client{};
  GetClientRect(Grid(), &client);
  // Rows 7 and 8 are the two sides of the boundary: 7 is the last row of which something shows, 8
  // the first that lies wholly below.
  struct Case { int row; bool offscreen; } cases[] = {{1, false}, {7, false}, {8, true}, {29, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Has(State(table.Get(), RowId(c.row)), STATE_SYSTEM_OFFSCREEN), c.offscreen) << c.row;
    EXPECT_EQ(Has(State(table.Get(), CellId(1, c.row)), STATE_SYSTEM_OFFSCREEN), c.offscreen) << c.row;
    // Row tops go on at the same pitch past the bottom edge, so row 8 is placed at 8 * 21 = 168
    // although it is not drawn.
    EXPECT_EQ(Location(table.Get(), RowId(c.row)).top, o.y + c.row * kRowPitch) << c.row;
    // Ties the state to the place: a row is offscreen just when its top is at or below the client
    // area's bottom. One that is partly cut off still counts as on view.
    EXPECT_EQ(Location(table.Get(), RowId(c.row)).top >= o.y + client.bottom, c.offscreen) << c.row;
  }
  // Scrolled to the end, the first rows are the ones away.
  Press(VK_END, false, true);
  // Now row 1 lies above the view, so its top comes out higher than the grid's own origin.
  EXPECT_TRUE(Has(State(table.Get(), RowId(1)), STATE_SYSTEM_OFFSCREEN));
  EXPECT_FALSE(Has(State(table.Get(), RowId(29)), STATE_SYSTEM_OFFSCREEN));
  EXPECT_LT(Location(table.Get(), RowId(1)).top, o.y);
}

TEST_F(GridAccessibleTest, NavigationWalksRowsAndCells) {
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  const Com<IAccessible> first = Navigate(table.Get(), NAVDIR_FIRSTCHILD);
  ASSERT_TRUE(first);
  EXPECT_EQ(Name(first.Get()), L"a.exe, C:\\A\\, Trojan.Pinch");
  EXPECT_EQ(Name(Navigate(first.Get(), NAVDIR_NEXT).Get()), L"b.exe, D:\\");
  // For rows, next and down are the same move, as they lie one under another.
  EXPECT_EQ(Name(Navigate(first.Get(), NAVDIR_DOWN).Get()), L"b.exe, D:\\");
  EXPECT_FALSE(Navigate(first.Get(), NAVDIR_PREVIOUS));  // the header is not a row of it
  // Here the start is child id 1 given to the table, not the row's own object; both ways must
  // reach the second row.
  EXPECT_EQ(Name(Navigate(table.Get(), NAVDIR_NEXT, 1).Get()), L"b.exe, D:\\");
  EXPECT_FALSE(Navigate(table.Get(), NAVDIR_NEXT));  // the window's neighbours are the system's
  const Com<IAccessible> last = Navigate(table.Get(), NAVDIR_LASTCHILD);
  ASSERT_TRUE(last);
  EXPECT_FALSE(Navigate(last.Get(), NAVDIR_NEXT));

  // A walk from a.exe that goes round the four cells of the first two columns and back, then along
  // the row to its last cell. Each step sets out from the cell the previous one reached.
  struct Step { long direction; std::wstring name; } steps[] = {
      {NAVDIR_RIGHT, L"C:\\A\\"}, {NAVDIR_DOWN, L"D:\\"}, {NAVDIR_LEFT, L"b.exe"},
      {NAVDIR_UP, L"a.exe"},      {NAVDIR_NEXT, L"C:\\A\\"}, {NAVDIR_NEXT, L"Trojan.Pinch"},
  };
  Com<IAccessible> cell = Navigate(first.Get(), NAVDIR_FIRSTCHILD);
  ASSERT_TRUE(cell);
  EXPECT_EQ(Name(cell.Get()), L"a.exe");
  // From the corner cell there is nothing to the left, the header above is not counted, and a cell
  // has no children.
  EXPECT_FALSE(Navigate(cell.Get(), NAVDIR_LEFT));
  EXPECT_FALSE(Navigate(cell.Get(), NAVDIR_UP));
  EXPECT_FALSE(Navigate(cell.Get(), NAVDIR_FIRSTCHILD));
  for (const Step& s : steps) {
    cell = Navigate(cell.Get(), s.direction);
    ASSERT_TRUE(cell) << s.direction;
    EXPECT_EQ(Name(cell.Get()), s.name) << s.direction;
  }
  // The walk ended in the last column. Moving right does not wrap round to the next row.
  EXPECT_FALSE(Navigate(cell.Get(), NAVDIR_RIGHT));
  EXPECT_EQ(Name(Navigate(first.Get(), NAVDIR_LASTCHILD).Get()), L"Trojan.Pinch");

  // And back up: cell, row, table, the window.
  Com<IDispatch> parent;
  ASSERT_EQ(cell->get_accParent(reinterpret_cast<IDispatch**>(parent.Out())), S_OK);
  Com<IAccessible> up;
  parent->QueryInterface(__uuidof(IAccessible), up.Out());
  ASSERT_TRUE(up);
  EXPECT_EQ(Role(up.Get()), ROLE_SYSTEM_ROW);
  EXPECT_EQ(Name(up.Get()), L"a.exe, C:\\A\\, Trojan.Pinch");
  // `up` keeps its own reference to the row, so emptying `parent` for the new answer does not
  // disturb the object being asked.
  ASSERT_EQ(up->get_accParent(reinterpret_cast<IDispatch**>(parent.Out())), S_OK);
  parent->QueryInterface(__uuidof(IAccessible), up.Out());
  EXPECT_EQ(Role(up.Get()), ROLE_SYSTEM_TABLE);
  // The window's object is the system's. Wine's answers no role, so it is
  // known by the window it stands for.
  ASSERT_EQ(table->get_accParent(reinterpret_cast<IDispatch**>(parent.Out())), S_OK);
  parent->QueryInterface(__uuidof(IAccessible), up.Out());
  ASSERT_TRUE(up);
  HWND window = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(up.Get(), &window), S_OK);
  EXPECT_EQ(window, Grid());
  // Which is how a client finds the window of a cell: up the parents.
  window = nullptr;
  // `window` was set back to null first, so this check cannot pass on the answer of the one
  // before.
  EXPECT_EQ(WindowFromAccessibleObject(cell.Get(), &window), S_OK);
  EXPECT_EQ(window, Grid());
}

TEST_F(GridAccessibleTest, ARowCutOffIsGoneAndTheRestStay) {
  const Com<IAccessible> table = Table();
  ASSERT_TRUE(table);
  // Both rows are fetched before the cut, as the point is what becomes of objects a client already
  // holds.
  const Com<IAccessible> first = Child(table.Get(), 1);
  const Com<IAccessible> fourth = Child(table.Get(), 4);
  ASSERT_TRUE(first && fourth);
  // Leaves the header and rows 1 and 2. The object for row 4 must fail, while that for row 1 goes
  // on answering as before.
  grid_->SetRowCount(3);
  BSTR name = nullptr;
  EXPECT_EQ(fourth->get_accName(Id(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(Name(first.Get()), L"a.exe, C:\\A\\, Trojan.Pinch");
  EXPECT_EQ(ChildCount(table.Get()), 2);
}

// A client may hold the objects for as long as it likes: once the grid is
// gone, by its own end or by its window's, every call fails, none crashes,
// and letting go of them afterwards is safe.
TEST_F(GridAccessibleTest, AClientHoldingObjectsOfAGoneGridGetsErrors) {
  struct Case { const char* how; bool deleteGrid; } cases[] = {
      {"the grid deleted", true},
      {"its window destroyed with the form's", false},
  };
  for (const Case& c : cases) {
    // The base SetUp is called and not this fixture's, because COM is already initialised. The
    // second grid has no findings in it, and nothing below reads its texts.
    if (!grid_) StringGridTest::SetUp();  // the next case's grid
    const Com<IAccessible> table = Table();
    ASSERT_TRUE(table) << c.how;
    const Com<IAccessible> row = Child(table.Get(), 1);
    const Com<IAccessible> cell = Child(row.Get(), 1);
    ASSERT_TRUE(row && cell) << c.how;
    // With more than one cell selected the answer is an enumerator, so that kind of object is held
    // across the grid's end as well.
    Press('A', false, true);
    VARIANT selection;
    ASSERT_EQ(table->get_accSelection(&selection), S_OK) << c.how;
    const Com<IEnumVARIANT> cells = Enumeration(selection);
    ASSERT_TRUE(cells) << c.how;

    if (c.deleteGrid) {
      grid_.reset();
    } else {
      // Here the window goes while the TStringGrid object still exists; in the other case the
      // object itself is deleted.
      DestroyWindow(host_->Handle());
    }
    PumpMessages();
    long count = 0;
    EXPECT_EQ(table->get_accChildCount(&count), CO_E_OBJNOTCONNECTED) << c.how;
    BSTR name = nullptr;
    EXPECT_EQ(cell->get_accName(Id(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED) << c.how;
    EXPECT_EQ(name, nullptr) << c.how;
    VARIANT role;
    EXPECT_EQ(row->get_accRole(Id(CHILDID_SELF), &role), CO_E_OBJNOTCONNECTED) << c.how;
    long left, top, width, height;
    EXPECT_EQ(table->accLocation(&left, &top, &width, &height, Id(CHILDID_SELF)),
              CO_E_OBJNOTCONNECTED) << c.how;
    IDispatch* child = nullptr;
    EXPECT_EQ(table->get_accChild(Id(1), &child), CO_E_OBJNOTCONNECTED) << c.how;
    VARIANT focus;
    EXPECT_EQ(table->get_accFocus(&focus), CO_E_OBJNOTCONNECTED) << c.how;
    VARIANT item;
    // Starts at 1 so that a 0 afterwards proves the failing call wrote it.
    ULONG fetched = 1;
    EXPECT_EQ(cells->Next(1, &item, &fetched), CO_E_OBJNOTCONNECTED) << c.how;
    EXPECT_EQ(fetched, 0u) << c.how;
    // Both go before the holders declared in this loop body, so the final Releases run with no
    // grid left. It also makes room for the next case's grid.
    grid_.reset();
    host_.reset();
  }
}

// What the grid told the hooks of this thread about its own window.
struct Event {
  DWORD event;
  LONG object;
  LONG child;
  // Lets a whole list of events be compared at once, so a wrong order or an extra event fails as
  // well.
  friend bool operator==(const Event& a, const Event& b) {
    return a.event == b.event && a.object == b.object && a.child == b.child;
  }
};
// At namespace scope because a WinEvent callback is given no pointer of the caller's to store
// things through.
std::vector<Event> events;
HWND watched = nullptr;

void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  // The hook covers the whole thread, so events of the form's window arrive too and are dropped
  // here.
  if (window == watched) events.push_back(Event{event, object, child});
}

TEST_F(GridAccessibleTest, EventsTellWhereTheFocusAndTheSelectionWent) {
  grid_->SetCell(1, 3, L"third");
  watched = Grid();
  // The range also takes in the events for adding to and removing from a selection, so a stray one
  // would show up in the comparison. Out-of-context events reach the callback through this
  // thread's message queue, which is why PumpMessages comes before each look at `events`.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTIONWITHIN, nullptr, &Record,
                                       GetCurrentProcessId(), GetCurrentThreadId(),
                                       WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  SetFocus(Grid());
  PumpMessages();
  // Drops what taking the focus caused, so the first step starts from nothing.
  events.clear();

  const LONG client = OBJID_CLIENT;
  // The selection is told before the focus. A single selected cell is named by its id, a larger
  // change by SELECTIONWITHIN on the grid itself. Where the current cell stays put, as with Ctrl+A
  // or a click on it, no focus event is expected.
  struct Step { const char* what; std::vector<Event> told; } steps[] = {
      {"click",
       {{EVENT_OBJECT_SELECTION, client, CellId(1, 2)}, {EVENT_OBJECT_FOCUS, client, CellId(1, 2)}}},
      {"shift down",
       {{EVENT_OBJECT_SELECTIONWITHIN, client, CHILDID_SELF},
        {EVENT_OBJECT_FOCUS, client, CellId(1, 3)}}},
      {"ctrl a", {{EVENT_OBJECT_SELECTIONWITHIN, client, CHILDID_SELF}}},
      {"click the current cell", {{EVENT_OBJECT_SELECTION, client, CellId(1, 3)}}},
      {"ctrl c", {}},
  };
  for (const Step& s : steps) {
    events.clear();
    // As a std::string the text is compared, not the pointer, and as a whole: "click" does not
    // match "click the current cell".
    const std::string what = s.what;
    if (what == "click") Click(1, 2);
    if (what == "shift down") Press(VK_DOWN, true);
    if (what == "ctrl a") Press('A', false, true);
    if (what == "click the current cell") Click(1, 3);
    if (what == "ctrl c") Press('C', false, true);
    PumpMessages();
    EXPECT_EQ(events, s.told) << s.what;
  }

  // Gaining the focus tells which cell has it; a client finds it from the event.
  SetFocus(host_->Handle());
  events.clear();
  SetFocus(Grid());
  PumpMessages();
  const Event focus{EVENT_OBJECT_FOCUS, client, CellId(1, 3)};
  // Searched for and not compared as a list, since the system reports the window's own gain of
  // focus as well.
  EXPECT_NE(std::find(events.begin(), events.end(), focus), events.end());
  Com<IAccessible> object;
  VARIANT child;
  ASSERT_EQ(AccessibleObjectFromEvent(Grid(), static_cast<DWORD>(OBJID_CLIENT), CellId(1, 3),
                                      reinterpret_cast<IAccessible**>(object.Out()), &child),
            S_OK);
  // The system may answer with the cell's own object or with its parent and a child id, so the
  // name is asked for with the id it returned.
  EXPECT_EQ(Name(object.Get(), child.lVal), L"third");
  // The hook would otherwise go on recording during later tests on this thread.
  UnhookWinEvent(hook);
}

}  // namespace
}  // namespace vcl
