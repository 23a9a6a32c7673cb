#include "ui/vcl/grid_accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace vcl {

// What every accessible object of one grid shares: where the grid's data
// is, for as long as the grid lives. Counted by the objects and by the
// grid's GridAccessibility, so it stays while either is left; the grid cuts
// it when its window goes, and the objects then answer with errors.
class GridAccessLink {
 public:
  GridAccessLink(const GridModel& model, const GridViewport& view, HWND window)
      : model_(&model), view_(&view), window_(window) {}
  GridAccessLink(const GridAccessLink&) = delete;
  GridAccessLink& operator=(const GridAccessLink&) = delete;

  void AddRef() { refs_.fetch_add(1); }
  void Release() {
    if (refs_.fetch_sub(1) == 1) delete this;
  }

  bool Connected() const { return model_ != nullptr; }
  void Cut() {
    model_ = nullptr;
    view_ = nullptr;
  }
  // Only while Connected().
  const GridModel& Model() const { return *model_; }
  const GridViewport& View() const { return *view_; }
  HWND Window() const { return window_; }

 private:
  ~GridAccessLink() = default;

  std::atomic<ULONG> refs_{1};
  const GridModel* model_;
  const GridViewport* view_;
  HWND window_;
};

LONG RowChildId(const GridModel& model, int row) { return row - model.FixedRows() + 1; }

LONG CellChildId(const GridModel& model, GridCoord cell) {
  const long long id = static_cast<long long>(cell.row) * model.ColCount() + cell.col + 1;
  return id <= std::numeric_limits<LONG>::max() ? static_cast<LONG>(-id) : CHILDID_SELF;
}

namespace {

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

Element RowElement(int row) { return Element{Kind::Row, row, 0}; }
Element CellElement(GridCoord cell) { return Element{Kind::Cell, cell.row, cell.col}; }

// Screen rectangle as accLocation gives it.
struct Location {
  long left = 0;
  long top = 0;
  long width = 0;
  long height = 0;
};

// What the grid says about its elements; only made while the link is
// connected, and only for as long as one call takes.
class GridFacts {
 public:
  explicit GridFacts(const GridAccessLink& link)
      : model_(link.Model()), view_(link.View()), window_(link.Window()) {}

  bool Exists(const Element& e) const {
    switch (e.kind) {
      case Kind::Table: return true;
      case Kind::Row: return e.row >= model_.FixedRows() && e.row < model_.RowCount();
      case Kind::Cell:
        return e.row >= model_.FixedRows() && e.row < model_.RowCount() && e.col >= 0 &&
               e.col < model_.ColCount();
    }
    return false;
  }

  // The element a child id names, relative to `e` (see the header).
  std::optional<Element> Child(const Element& e, LONG id) const {
    if (id == CHILDID_SELF) return e;
    std::optional<Element> child;
    if (e.kind == Kind::Table && id > 0) {
      child = RowElement(static_cast<int>(model_.FixedRows() + (static_cast<long long>(id) - 1)));
    } else if (e.kind == Kind::Table) {
      const long long index = -static_cast<long long>(id) - 1;
      child = CellElement(GridCoord{static_cast<int>(index % model_.ColCount()),
                                    static_cast<int>(index / model_.ColCount())});
    } else if (e.kind == Kind::Row && id > 0 && id <= model_.ColCount()) {
      child = CellElement(GridCoord{static_cast<int>(id) - 1, e.row});
    }
    if (child && !Exists(*child)) child.reset();
    return child;
  }

  long ChildCount(const Element& e) const {
    switch (e.kind) {
      case Kind::Table: return model_.RowCount() - model_.FixedRows();
      case Kind::Row: return model_.ColCount();
      case Kind::Cell: return 0;
    }
    return 0;
  }

  std::optional<Element> Parent(const Element& e) const {
    switch (e.kind) {
      case Kind::Table: return std::nullopt;  // the window's object
      case Kind::Row: return Element{};
      case Kind::Cell: return RowElement(e.row);
    }
    return std::nullopt;
  }

  std::wstring Name(const Element& e) const {
    switch (e.kind) {
      case Kind::Table: {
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

  static long Role(const Element& e) {
    switch (e.kind) {
      case Kind::Table: return ROLE_SYSTEM_TABLE;
      case Kind::Row: return ROLE_SYSTEM_ROW;
      case Kind::Cell: return ROLE_SYSTEM_CELL;
    }
    return ROLE_SYSTEM_CLIENT;
  }

  long State(const Element& e) const {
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
        if (model_.Current() == cell && Focused()) state |= STATE_SYSTEM_FOCUSED;
        if (!RowShown(e.row) || e.col < view_.LeftCol() || e.col >= view_.EndCol()) {
          state |= STATE_SYSTEM_OFFSCREEN;
        }
        break;
      }
    }
    return state;
  }

  // In screen coordinates; rows and cells scrolled away lie outside the
  // grid's window.
  Location Place(const Element& e) const {
    PixelRect r{0, 0, view_.ClientWidth(), view_.ClientHeight()};
    if (e.kind == Kind::Row) {
      const PixelRect first = view_.CellRect(GridCoord{0, e.row});
      const PixelRect last = view_.CellRect(GridCoord{model_.ColCount() - 1, e.row});
      r = PixelRect{first.left, first.top, last.right, last.bottom};
    } else if (e.kind == Kind::Cell) {
      r = view_.CellRect(GridCoord{e.col, e.row});
    }
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    return Location{r.left + origin.x, r.top + origin.y, r.right - r.left, r.bottom - r.top};
  }

  // Spatial and logical moves from `e`; nothing past the ends.
  std::optional<Element> Navigate(const Element& e, long direction) const {
    std::optional<Element> to;
    switch (e.kind) {
      case Kind::Table:
        if (direction == NAVDIR_FIRSTCHILD) to = RowElement(model_.FixedRows());
        if (direction == NAVDIR_LASTCHILD) to = RowElement(model_.RowCount() - 1);
        break;
      case Kind::Row:
        if (direction == NAVDIR_FIRSTCHILD) to = CellElement({0, e.row});
        if (direction == NAVDIR_LASTCHILD) to = CellElement({model_.ColCount() - 1, e.row});
        if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) to = RowElement(e.row + 1);
        if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) to = RowElement(e.row - 1);
        break;
      case Kind::Cell:
        if (direction == NAVDIR_NEXT || direction == NAVDIR_RIGHT) to = CellElement({e.col + 1, e.row});
        if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_LEFT) to = CellElement({e.col - 1, e.row});
        if (direction == NAVDIR_DOWN) to = CellElement({e.col, e.row + 1});
        if (direction == NAVDIR_UP) to = CellElement({e.col, e.row - 1});
        break;
    }
    if (to && !Exists(*to)) to.reset();
    return to;
  }

  // `e` itself, or its child, under a screen point; nothing outside it.
  std::optional<Element> HitTest(const Element& e, POINT at) const {
    ScreenToClient(window_, &at);
    if (at.x < 0 || at.y < 0 || at.x >= view_.ClientWidth() || at.y >= view_.ClientHeight()) {
      return std::nullopt;
    }
    const std::optional<GridCoord> cell = view_.CellAt(at.x, at.y);
    const bool dataCell = cell && cell->row >= model_.FixedRows();
    switch (e.kind) {
      case Kind::Table:
        return dataCell ? RowElement(cell->row) : e;
      case Kind::Row:
        if (!dataCell || cell->row != e.row) return std::nullopt;
        return CellElement(*cell);
      case Kind::Cell:
        if (!dataCell || !(CellElement(*cell) == e)) return std::nullopt;
        return e;
    }
    return std::nullopt;
  }

  bool Focused() const { return GetFocus() == window_; }

  // The focused cell, if it is `e` or inside it.
  std::optional<Element> FocusWithin(const Element& e) const {
    if (!Focused()) return std::nullopt;
    const GridCoord current = model_.Current();
    if (e.kind == Kind::Table || current.row == e.row) {
      if (e.kind != Kind::Cell || current.col == e.col) return CellElement(current);
    }
    return std::nullopt;
  }

  // The selected cells inside `e`, if any.
  std::optional<GridRect> SelectionWithin(const Element& e) const {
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

 private:
  bool RowShown(int row) const { return row >= view_.TopRow() && row < view_.EndRow(); }

  const GridModel& model_;
  const GridViewport& view_;
  HWND window_;
};

HRESULT PutText(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT PutNothing(BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return S_FALSE;
}

HRESULT PutObject(GridAccessLink& link, const Element& e, VARIANT* out);

// The selected cells of a range, row by row, each as an object of its own,
// made as the client reaches it: a selection of every cell of a long grid
// costs nothing until it is read.
class SelectedCells final : public IEnumVARIANT {
 public:
  SelectedCells(GridAccessLink& link, const GridRect& range, unsigned long long next = 0)
      : link_(link), range_(range), next_(next) {
    link_.AddRef();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IEnumVARIANT)) {
      *out = static_cast<IEnumVARIANT*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!items) return E_POINTER;
    if (!link_.Connected()) return CO_E_OBJNOTCONNECTED;
    const unsigned long long width = static_cast<unsigned long long>(range_.right - range_.left) + 1;
    ULONG done = 0;
    for (; done < count && next_ < Total(); ++done, ++next_) {
      const GridCoord cell{range_.left + static_cast<int>(next_ % width),
                           range_.top + static_cast<int>(next_ / width)};
      const HRESULT hr = PutObject(link_, CellElement(cell), &items[done]);
      if (FAILED(hr)) {
        for (ULONG i = 0; i < done; ++i) VariantClear(&items[i]);
        return hr;
      }
    }
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    next_ = std::min(Total(), next_ + count);
    return next_ < Total() || count == 0 ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) SelectedCells(link_, range_, next_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~SelectedCells() { link_.Release(); }
  unsigned long long Total() const {
    return (static_cast<unsigned long long>(range_.right - range_.left) + 1) *
           (static_cast<unsigned long long>(range_.bottom - range_.top) + 1);
  }

  std::atomic<ULONG> refs_{1};
  GridAccessLink& link_;
  GridRect range_;
  unsigned long long next_;
};

// The table, a row or a cell, as an accessible object. Methods that take a
// child id answer for the element it names (see the header); a child that is
// an object of its own is handed out as one.
class AccessibleElement final : public IAccessible {
 public:
  AccessibleElement(GridAccessLink& link, const Element& element) : link_(link), element_(element) {
    link_.AddRef();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: clients of IAccessible call its methods directly; there is
  // no type library to describe them by name.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible: the tree.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    const std::optional<Element> parent = GridFacts(link_).Parent(element_);
    if (parent) return NewObject(*parent, out);
    // The table's parent is the window, as the system describes it.
    if (FAILED(AccessibleObjectFromWindow(link_.Window(), static_cast<DWORD>(OBJID_WINDOW),
                                          __uuidof(IDispatch), reinterpret_cast<void**>(out)))) {
      *out = nullptr;
      return S_FALSE;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    *count = GridFacts(link_).ChildCount(element_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    if (target == element_) return E_INVALIDARG;
    return NewObject(target, out);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    Element from;
    if (const HRESULT hr = Resolve(start, from); FAILED(hr)) return hr;
    // The first and last child are asked of the object itself only.
    if ((direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) && !(from == element_)) {
      return E_INVALIDARG;
    }
    if (direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD) return E_INVALIDARG;
    const std::optional<Element> to = GridFacts(link_).Navigate(from, direction);
    return to ? PutObject(link_, *to, end) : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    VariantInit(hit);
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    const std::optional<Element> found = GridFacts(link_).HitTest(element_, POINT{x, y});
    return found ? PutElement(*found, hit) : S_FALSE;
  }

  // IAccessible: what each element is.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name) *name = nullptr;
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    return PutText(GridFacts(link_).Name(target), name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    role->vt = VT_I4;
    role->lVal = GridFacts::Role(target);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    VariantInit(state);
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    state->vt = VT_I4;
    state->lVal = GridFacts(link_).State(target);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    const Location place = GridFacts(link_).Place(target);
    *left = place.left;
    *top = place.top;
    *width = place.width;
    *height = place.height;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    const std::optional<Element> focused = GridFacts(link_).FocusWithin(element_);
    return focused ? PutElement(*focused, focus) : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    const std::optional<GridRect> range = GridFacts(link_).SelectionWithin(element_);
    if (!range) return S_FALSE;
    if (range->left == range->right && range->top == range->bottom) {
      return PutElement(CellElement(GridCoord{range->left, range->top}), selection);
    }
    auto* cells = new (std::nothrow) SelectedCells(link_, *range);
    if (!cells) return E_OUTOFMEMORY;
    selection->vt = VT_UNKNOWN;
    selection->punkVal = cells;
    return S_OK;
  }

  // IAccessible: what the grid does not offer. Cells are read, not edited
  // or acted on, and the focus and selection are the user's to move.
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return Nothing(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    return Nothing(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
    return Nothing(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
    return Nothing(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* text) override {
    return Nothing(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

 private:
  ~AccessibleElement() { link_.Release(); }

  // CO_E_OBJNOTCONNECTED once the grid, or the row this object stands for,
  // is gone.
  HRESULT CheckSelf() const {
    if (!link_.Connected() || !GridFacts(link_).Exists(element_)) return CO_E_OBJNOTCONNECTED;
    return S_OK;
  }
  // The element `child` names, relative to this object; E_INVALIDARG if it
  // names none.
  HRESULT Resolve(const VARIANT& child, Element& target) const {
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    if (child.vt != VT_I4) return E_INVALIDARG;
    const std::optional<Element> found = GridFacts(link_).Child(element_, child.lVal);
    if (!found) return E_INVALIDARG;
    target = *found;
    return S_OK;
  }
  HRESULT Nothing(const VARIANT& child, BSTR* text) const {
    if (text) *text = nullptr;
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    return PutNothing(text);
  }
  HRESULT NewObject(const Element& e, IDispatch** out) {
    *out = new (std::nothrow) AccessibleElement(link_, e);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // This object as CHILDID_SELF, anything else as an object of its own.
  HRESULT PutElement(const Element& e, VARIANT* out) {
    if (e == element_) {
      out->vt = VT_I4;
      out->lVal = CHILDID_SELF;
      return S_OK;
    }
    return PutObject(link_, e, out);
  }

  std::atomic<ULONG> refs_{1};
  GridAccessLink& link_;
  const Element element_;
};

HRESULT PutObject(GridAccessLink& link, const Element& e, VARIANT* out) {
  auto* object = new (std::nothrow) AccessibleElement(link, e);
  if (!object) return E_OUTOFMEMORY;
  out->vt = VT_DISPATCH;
  out->pdispVal = object;
  return S_OK;
}

}  // namespace

LRESULT GridAccessibility::Answer(HWND window, WPARAM wp) {
  if (disconnected_) return 0;
  // The reference travels through COM's marshalling, which wants COM on this
  // thread; the grid keeps it until its window goes.
  if (!comInitialized_) {
    comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  if (!link_) {
    link_ = new (std::nothrow) GridAccessLink(model_, view_, window);
    if (!link_) return 0;
  }
  auto* table = new (std::nothrow) AccessibleElement(*link_, Element{});
  if (!table) return 0;
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wp, table);
  table->Release();  // LresultFromObject holds its own reference
  return result > 0 ? result : 0;
}

void GridAccessibility::Disconnect() {
  if (disconnected_) return;
  disconnected_ = true;
  if (link_) {
    link_->Cut();
    link_->Release();
    link_ = nullptr;
  }
  if (comInitialized_) {
    CoUninitialize();
    comInitialized_ = false;
  }
}

void GridAccessibility::Announce(HWND window, GridCoord currentBefore,
                                 const GridRect& selectionBefore) const {
  if (!window || disconnected_) return;
  const GridRect selection = model_.Selection();
  if (!(selection == selectionBefore)) {
    const LONG single = selection.left == selection.right && selection.top == selection.bottom
                            ? CellChildId(model_, GridCoord{selection.left, selection.top})
                            : CHILDID_SELF;
    if (single != CHILDID_SELF) {
      NotifyWinEvent(EVENT_OBJECT_SELECTION, window, OBJID_CLIENT, single);
    } else {
      NotifyWinEvent(EVENT_OBJECT_SELECTIONWITHIN, window, OBJID_CLIENT, CHILDID_SELF);
    }
  }
  if (model_.Current() != currentBefore && GetFocus() == window) AnnounceFocus(window);
}

void GridAccessibility::AnnounceFocus(HWND window) const {
  if (!window || disconnected_) return;
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, CellChildId(model_, model_.Current()));
}

}  // namespace vcl
