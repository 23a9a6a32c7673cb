// The progress a window's button on the taskbar shows. The system's is
// reached through ITaskbarList3; where the system has none (before Windows 7,
// or under Wine), nothing shows and nothing fails.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace vcl {

class TaskbarButton {
 public:
  virtual ~TaskbarButton() = default;
  // A bar `done` of `total` long (total > 0).
  virtual void ShowProgress(std::uint64_t done, std::uint64_t total) = 0;
  // The bar, as it stands, in the error colour.
  virtual void ShowError() = 0;
  // No bar.
  virtual void Clear() = 0;
};

// The button of `window`, a top-level window of this thread, which must have
// initialised COM. The system's interface is made at its first use: the
// button exists by then.
std::unique_ptr<TaskbarButton> SystemTaskbarButton(HWND window);

}  // namespace vcl
