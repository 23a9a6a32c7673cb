// TControl: the base of every window this layer makes. It binds the C++
// object to its window (the pointer goes into GWLP_USERDATA at WM_NCCREATE)
// and routes the window's messages to the virtual HandleMessage, so lookup
// costs nothing and needs no table. A parent reflects WM_COMMAND and
// WM_NOTIFY to the child control they come from, so that every control
// handles its own notifications. Whatever a handler throws is caught here and
// given to the application's error handling; nothing escapes into the system.
//
// Standard Win32 controls are used through superclasses: a class of our own
// that forwards to the standard class's window procedure.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/vcl/scaling.h"

namespace vcl {

// A window class registered by this layer, and the procedure that does the
// work its messages ask for when a control does not handle them itself.
struct WindowClass {
  const wchar_t* name;
  WNDPROC baseProc;
};

class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl();  // destroys the window if it is still there

  HWND Handle() const { return handle_; }
  TControl* Parent() const { return parent_; }
  const Scaler& Scale() const { return scaler_; }
  HFONT Font() const { return font_; }

  std::wstring Text() const;
  virtual void SetText(const std::wstring& text);
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Where the layout puts the control, in 96-DPI pixels.
  const Bounds& DesignBounds() const { return bounds_; }
  // Moves the window to a rectangle in device pixels of the parent's client
  // area; the layout's bounds stay as they are.
  void PlaceAt(const RECT& device);

  // The control that owns `hwnd`, if this layer made the window.
  static TControl* FromHandle(HWND hwnd);

 protected:
  // For a top-level window: no parent, its own scaling and font.
  TControl(const Scaler& scaler, HFONT font);
  // For a child: takes the scaling and font of `parent`.
  TControl(TControl& parent, const Bounds& bounds);

  // Registers a class named `name` that behaves like the standard class
  // `standard`. Call once per class and keep the result in a static.
  static WindowClass SuperclassOf(const wchar_t* standard, const wchar_t* name);
  // Registers a class of our own, handled by DefWindowProcW where we do not.
  static WindowClass OwnClass(const wchar_t* name, UINT style, HBRUSH background,
                              HICON icon = nullptr);

  struct WindowStyle {
    DWORD style = 0;
    DWORD exStyle = 0;
  };
  // Creates the window as a child of the parent at the layout's bounds (or,
  // for a top-level window, at `topLevelRect`), sends it the font, and binds
  // it to this object.
  void CreateHandle(const WindowClass& cls, const std::wstring& text, WindowStyle style,
                    const RECT* topLevelRect = nullptr);

  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT DefaultHandling(UINT msg, WPARAM wp, LPARAM lp);

  // A notification this control sent to its parent, handed back to it.
  virtual void CommandReflected(WORD /*code*/) {}
  virtual LRESULT NotifyReflected(NMHDR& /*header*/) { return 0; }

  const std::vector<TControl*>& Children() const { return children_; }
  void SetFont(HFONT font) { font_ = font; }
  void SetScale(const Scaler& scaler) { scaler_ = scaler; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  HWND handle_ = nullptr;
  WNDPROC baseProc_ = DefWindowProcW;
  TControl* parent_ = nullptr;
  std::vector<TControl*> children_;
  Scaler scaler_;
  HFONT font_ = nullptr;  // owned by the form
  Bounds bounds_;
};

}  // namespace vcl
