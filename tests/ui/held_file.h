// A file held open without sharing by another process (file_holder.exe,
// built beside the tests) for as long as this object lives.
#pragma once

#include <windows.h>

#include <string>

namespace testing_ui {

class HeldByAnotherProcess {
 public:
  // Returns once the other process holds `path`; held() tells whether it
  // does.
  explicit HeldByAnotherProcess(const std::wstring& path);
  ~HeldByAnotherProcess();
  HeldByAnotherProcess(const HeldByAnotherProcess&) = delete;
  HeldByAnotherProcess& operator=(const HeldByAnotherProcess&) = delete;

  bool held() const { return held_; }

 private:
  PROCESS_INFORMATION process_{};
  HANDLE toChild_ = nullptr;  // the holder's standard input: closing it lets go
  bool held_ = false;
};

}  // namespace testing_ui
