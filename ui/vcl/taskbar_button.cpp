/*
 * Drives a window's taskbar progress through a COM object created on first use. ShowProgress,
 * ShowError and Clear each go through Ready() first, since SetState uses list_ unchecked. The last
 * state sent is remembered, so repeated ShowProgress calls forward just the new value.
 */
#include "ui/vcl/taskbar_button.h"

#include <shobjidl.h>

namespace vcl {
namespace {

class SystemButton final : public TaskbarButton {
 public:
  explicit SystemButton(HWND window) : window_(window) {}
  ~SystemButton() override {
    if (list_) list_->Release();
  }
  SystemButton(const SystemButton&) = delete;
  SystemButton& operator=(const SystemButton&) = delete;

  void ShowProgress(std::uint64_t done, std::uint64_t total) override {
    if (!Ready()) return;
    SetState(TBPF_NORMAL);
    list_->SetProgressValue(window_, done, total);
  }
  void ShowError() override {
    if (Ready()) SetState(TBPF_ERROR);
  }
  void Clear() override {
    if (Ready()) SetState(TBPF_NOPROGRESS);
  }

 private:
  // Each call goes to the shell's process: the state only when it changes.
  void SetState(TBPFLAG state) {
    if (state == state_) return;
    state_ = state;
    list_->SetProgressState(window_, state);
  }

  // Asked once; a system without the interface is not asked again.
  bool Ready() {
    if (!asked_) {
      asked_ = true;
      void* made = nullptr;
      if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_ITaskbarList3, &made))) {
        list_ = static_cast<ITaskbarList3*>(made);
        // HrInit must succeed before other ITaskbarList3 methods are used; on failure the null
        // list_ turns later calls into no-ops.
        if (FAILED(list_->HrInit())) {
          list_->Release();
          list_ = nullptr;
        }
      }
    }
    return list_ != nullptr;
  }

  HWND window_;
  bool asked_ = false;
  ITaskbarList3* list_ = nullptr;
  // Matches a button without a bar, so Clear() before any progress sends nothing.
  TBPFLAG state_ = TBPF_NOPROGRESS;
};

}  // namespace

std::unique_ptr<TaskbarButton> SystemTaskbarButton(HWND window) {
  return std::make_unique<SystemButton>(window);
}

}  // namespace vcl
