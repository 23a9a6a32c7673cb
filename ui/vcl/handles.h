// Move-only owners for the handles the control layer creates: fonts,
// bitmaps, memory DCs, global memory, image lists, icons, menus and windows
// of its own. The scope-bound pairs (paint session, selection guard, clipboard) are
// in grid_handles.h.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace vcl {

template <typename Handle, void (*Free)(Handle)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle h) : h_(h) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Reset(Handle h = nullptr) {
    if (h_) Free(h_);
    h_ = h;
  }
  // Hands the handle to someone else, who frees it from now on.
  Handle Detach() { return std::exchange(h_, nullptr); }

 private:
  Handle h_ = nullptr;
};

namespace release {
inline void Font(HFONT h) { DeleteObject(h); }
inline void Bitmap(HBITMAP h) { DeleteObject(h); }
inline void MemoryDc(HDC h) { DeleteDC(h); }
inline void Global(HGLOBAL h) { GlobalFree(h); }
inline void ImageList(HIMAGELIST h) { ImageList_Destroy(h); }
inline void Icon(HICON h) { DestroyIcon(h); }
inline void Menu(HMENU h) { DestroyMenu(h); }
inline void Window(HWND h) {
  if (IsWindow(h)) DestroyWindow(h);
}
inline void ScreenDc(HDC h) { ReleaseDC(nullptr, h); }
}  // namespace release

using OwnedFont = Owned<HFONT, release::Font>;
using OwnedBitmap = Owned<HBITMAP, release::Bitmap>;
// A memory DC from CreateCompatibleDC.
using OwnedMemoryDc = Owned<HDC, release::MemoryDc>;
// Global memory from GlobalAlloc; the clipboard takes it over with Detach.
using OwnedGlobal = Owned<HGLOBAL, release::Global>;
using OwnedImageList = Owned<HIMAGELIST, release::ImageList>;
using OwnedIcon = Owned<HICON, release::Icon>;
// A pop-up menu from CreatePopupMenu, with the items appended to it.
using OwnedMenu = Owned<HMENU, release::Menu>;
// A window we made outside the parent/child ownership (a tooltip).
using OwnedWindow = Owned<HWND, release::Window>;

// The screen's device context, for measuring text.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  HDC Get() const { return dc_.Get(); }

 private:
  Owned<HDC, release::ScreenDc> dc_;
};

}  // namespace vcl
