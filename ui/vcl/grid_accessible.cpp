#include "ui/vcl/grid_accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <atomic>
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
  HWND Window() const { return window_; }
  // Only while Connected().
  GridAccessTree Tree() const { return GridAccessTree(*model_, *view_, window_); }

 private:
  ~GridAccessLink() = default;

  std::atomic<ULONG> refs_{1};
  const GridModel* model_;
  const GridViewport* view_;
  HWND window_;
};

namespace {

using Element = GridAccessTree::Element;

// IUnknown for an object of one interface (and the interfaces it derives
// from, named in Bases): counted, and deleted with its last reference.
template <typename Interface, typename... Bases>
class Counted : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface) || ((iid == __uuidof(Bases)) || ...)) {
      *out = static_cast<Interface*>(this);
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

 protected:
  Counted() = default;
  virtual ~Counted() = default;

 private:
  std::atomic<ULONG> refs_{1};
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
class SelectedCells final : public Counted<IEnumVARIANT> {
 public:
  SelectedCells(GridAccessLink& link, const GridRect& range, unsigned long long next = 0)
      : link_(link), range_(range), next_(next) {
    link_.AddRef();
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
      const HRESULT hr = PutObject(link_, GridAccessTree::CellOf(cell), &items[done]);
      if (FAILED(hr)) {
        for (ULONG i = 0; i < done; ++i) VariantClear(&items[i]);
        return hr;
      }
    }
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const unsigned long long skipped = std::min<unsigned long long>(count, Total() - next_);
    next_ += skipped;
    return skipped == count ? S_OK : S_FALSE;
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
  ~SelectedCells() override { link_.Release(); }
  unsigned long long Total() const {
    return (static_cast<unsigned long long>(range_.right - range_.left) + 1) *
           (static_cast<unsigned long long>(range_.bottom - range_.top) + 1);
  }

  GridAccessLink& link_;
  GridRect range_;
  unsigned long long next_;
};

// The table, a row or a cell, as an accessible object. Methods that take a
// child id answer for the element it names (grid_access_tree.h); a child
// that is an object of its own is handed out as one.
class AccessibleElement final : public Counted<IAccessible, IDispatch> {
 public:
  AccessibleElement(GridAccessLink& link, const Element& element) : link_(link), element_(element) {
    link_.AddRef();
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
    const std::optional<Element> parent = link_.Tree().Parent(element_);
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
    *count = link_.Tree().ChildCount(element_);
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
    const std::optional<Element> to = link_.Tree().Navigate(from, direction);
    return to ? PutObject(link_, *to, end) : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    VariantInit(hit);
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    const std::optional<Element> found = link_.Tree().HitTest(element_, POINT{x, y});
    return found ? PutElement(*found, hit) : S_FALSE;
  }

  // IAccessible: what each element is.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name) *name = nullptr;
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    return PutText(link_.Tree().Name(target), name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return PutNumber(child, role,
                     [](const GridAccessTree&, const Element& e) { return GridAccessTree::Role(e); });
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return PutNumber(child, state,
                     [](const GridAccessTree& tree, const Element& e) { return tree.State(e); });
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    const RECT place = link_.Tree().Place(target);
    *left = place.left;
    *top = place.top;
    *width = place.right - place.left;
    *height = place.bottom - place.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    const std::optional<Element> focused = link_.Tree().FocusWithin(element_);
    return focused ? PutElement(*focused, focus) : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    const std::optional<GridRect> range = link_.Tree().SelectionWithin(element_);
    if (!range) return S_FALSE;
    if (range->left == range->right && range->top == range->bottom) {
      return PutElement(GridAccessTree::CellOf(GridCoord{range->left, range->top}), selection);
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
  ~AccessibleElement() override { link_.Release(); }

  // CO_E_OBJNOTCONNECTED once the grid, or the row this object stands for,
  // is gone.
  HRESULT CheckSelf() const {
    if (!link_.Connected() || !link_.Tree().Exists(element_)) return CO_E_OBJNOTCONNECTED;
    return S_OK;
  }
  // The element `child` names, relative to this object; E_INVALIDARG if it
  // names none.
  HRESULT Resolve(const VARIANT& child, Element& target) const {
    if (const HRESULT hr = CheckSelf(); FAILED(hr)) return hr;
    if (child.vt != VT_I4) return E_INVALIDARG;
    const std::optional<Element> found = link_.Tree().Child(element_, child.lVal);
    if (!found) return E_INVALIDARG;
    target = *found;
    return S_OK;
  }
  // What `answer` says of the element `child` names, as VT_I4.
  template <typename Answer>
  HRESULT PutNumber(const VARIANT& child, VARIANT* out, Answer answer) const {
    if (!out) return E_POINTER;
    VariantInit(out);
    Element target;
    if (const HRESULT hr = Resolve(child, target); FAILED(hr)) return hr;
    out->vt = VT_I4;
    out->lVal = answer(link_.Tree(), target);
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
  // __uuidof rather than IID_IAccessible: the MinGW import library of
  // oleacc resolves that name to a code thunk, not to the GUID.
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
