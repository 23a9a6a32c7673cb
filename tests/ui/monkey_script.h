// What a random user does, as a pure function of a seed: the same seed
// gives the same actions, each with the same parameters and at the same
// moment, so that a failure can be replayed. A moment is either "when the
// window is idle" or "at the k-th step of what runs then" (a file done, a
// path shown, a folder listed), counted from the idle moment before.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_ui {

enum class Act {
  Start,        // a click on Начать
  StartKey,     // F5
  Stop,         // Esc
  Browse,       // a click on the folder button: the open-file dialog
  BrowseKey,    // Ctrl+O
  Drop,         // files and folders dropped on the window
  Close,        // the close button or the system menu's Close
  Resize,       // the frame dragged to another size
  ShowState,    // maximised, minimised, restored
  GridScroll,   // a scroll bar of a grid
  GridWheel,    // the mouse wheel over a grid
  GridClick,    // a click in a grid, with Shift or not
  GridDrag,     // a drag across a grid (or on its header's edges)
  MoveKey,      // an arrow, Page or Home/End key, with Shift or Ctrl or not
  SelectAll,    // Ctrl+A
  Copy,         // Ctrl+C or Ctrl+Insert
  ContextMenu,  // a right click or the menu key on a grid
  PageKey,      // Ctrl+Tab or Ctrl+Shift+Tab
  TabClick,     // a click on a page's tab
  FocusKey,     // Tab or Shift+Tab
  ListClick,    // a click in the file list
  FormScroll,   // a scroll bar of the window itself, when it is small
  DropThenBrowse,  // two drops, and Ctrl+O right behind them: the dialog while one waits
  DropThenStart,   // a drop, and F5 right behind it: a start during its listing
};

struct Action {
  Act act = Act::Start;
  std::uint32_t tick = 0;  // 0: at the idle moment; else the step of what runs
  // Drawn for every action; each act takes what it needs of them.
  std::uint32_t a = 0, b = 0, c = 0;
};

// An idle action and what comes while the work it may start runs.
struct Episode {
  Action idle;
  std::vector<Action> during;  // tick > 0, in the order drawn
};

class MonkeyScript {
 public:
  explicit MonkeyScript(std::uint64_t seed);

  Episode Next();

  // The answer to the next open-file dialog and the choice in the next
  // context menu, from sequences of their own: where a dialog or a menu
  // comes up may vary with timing, the actions do not.
  std::uint32_t NextDialogAnswer() { return dialogs_.Next(); }
  std::uint32_t NextMenuChoice() { return menus_.Next(); }

  // Splitmix64: the same numbers on every platform and standard library.
  class Random {
   public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next();
    // 0 .. n-1.
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }

   private:
    std::uint64_t state_;
  };

 private:
  Action Draw(bool idle);

  Random steps_;
  Random dialogs_;
  Random menus_;
};

}  // namespace testing_ui
