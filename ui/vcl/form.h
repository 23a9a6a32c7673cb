// TForm: a top-level window that holds controls. It makes the font all its
// controls use and, from that font's height, the scaling of the layout; it
// keeps controls anchored to its edges and shows scroll bars when its client
// area becomes smaller than what its fixed controls need.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/vcl/control.h"
#include "ui/vcl/handles.h"

namespace vcl {

struct FormLayout {
  const wchar_t* className;
  std::wstring caption;
  int clientWidth = 0;   // 96-DPI pixels
  int clientHeight = 0;
  const wchar_t* fontFace = L"MS Sans Serif";
  int fontPoints = 8;
};

class TForm : public TControl {
 public:
  explicit TForm(const FormLayout& layout);

  // Shows the window in `showCommand`; the first time, centred on the screen.
  void Show(int showCommand);
  // Destroys the window unless CloseQuery() objects. Destroying the
  // application's main form ends the event loop.
  void Close();

  // The control that has the keyboard focus when the form is first shown
  // and whenever it is activated without another control chosen before.
  void SetActiveControl(TControl& control);

  // Keeps the control's distances to all four edges of the client area, so
  // it grows and shrinks with the form.
  void AnchorToAllEdges(TControl& control);
  // Lays the control along the bottom edge, as wide as the form, at the
  // height its layout gives it.
  void AlignToBottom(TControl& control);

  // Moves the focus to the next (or previous) control that takes it with
  // Tab, in the order the controls were made, the controls on pages and in
  // group boxes included, and round again from the start. A page control is
  // a stop of its own before the controls on its pages.
  void SelectNext(bool forward);

  // The size in device pixels that the fixed controls need; a smaller client
  // area shows scroll bars. Since the window cannot be made smaller than its
  // least size, at which every control shows, that happens only on a screen
  // too small for it.
  SIZE ContentExtent() const;
  // The least size of the window, frame included: the layout's client area,
  // scaled for the display.
  SIZE LeastSize() const;

  // Files and folders dropped on the window from Explorer or another
  // program go to `onDrop`, full paths in the order the drop gives them.
  void AcceptDroppedFiles(std::function<void(std::vector<std::wstring>)> onDrop);

  // Runs `call` on the window's thread once the events already waiting have
  // been handled: later, never from inside this call.
  void Post(std::function<void()> call);

  // A key that works wherever the keyboard focus is in the form: `key` is a
  // virtual-key code, pressed with Ctrl or Shift or neither as given (Alt
  // never). A key held down runs its action once, not at every repeat.
  struct Shortcut {
    UINT key = 0;
    bool ctrl = false;
    bool shift = false;
  };
  void AddShortcut(Shortcut shortcut, std::function<void()> action);
  // Runs the action of the key pressed in `msg`, if it is one of the form's
  // shortcuts; true if it was. What the action throws goes to the error box.
  bool HandleShortcut(const MSG& msg);

 protected:
  // Asked before the window closes; false keeps it open.
  virtual bool CloseQuery() { return true; }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool IsStretched(const TControl* c) const;
  bool IsBottomAligned(const TControl* c) const;
  void Realign();
  void UpdateScrollBars();
  void ScrollBy(int bar, WPARAM request);
  void RunPosted();

  OwnedFont ownedFont_;
  FormLayout layout_;
  std::vector<TControl*> stretched_;
  std::vector<TControl*> bottomAligned_;
  POINT scroll_{};
  std::function<void(std::vector<std::wstring>)> onDrop_;
  std::deque<std::function<void()>> posted_;
  std::vector<std::pair<Shortcut, std::function<void()>>> shortcuts_;
  HWND focusToRestore_ = nullptr;
  bool shown_ = false;
  bool realigning_ = false;
};

}  // namespace vcl
