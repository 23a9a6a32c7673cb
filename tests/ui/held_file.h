// Another process (file_holder.exe, built beside the tests) that holds a
// file, or tries to open it for an update, for as long as an object of this
// file lives.
#pragma once

#include <windows.h>

#include <string>

namespace testing_ui {

// file_holder.exe run with `arguments`, its standard input and output piped
// to this process. Closing the input tells it to end.
class HolderProcess {
 public:
  explicit HolderProcess(const std::wstring& arguments);
  ~HolderProcess();
  HolderProcess(const HolderProcess&) = delete;
  HolderProcess& operator=(const HolderProcess&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  // The next line it says, without its end, or "" once it said its last.
  std::string Line();
  // Closes its standard input.
  void TellToEnd();

 private:
  PROCESS_INFORMATION process_{};
  HANDLE toChild_ = nullptr;
  HANDLE fromChild_ = nullptr;
};

// A file held open without sharing by another process.
class HeldByAnotherProcess {
 public:
  // Returns once the other process holds `path`; held() tells whether it
  // does.
  explicit HeldByAnotherProcess(const std::wstring& path);

  bool held() const { return held_; }

 private:
  HolderProcess holder_;
  bool held_ = false;
};

// Another process that opens a file for delete access again and again, as
// an updater renaming a new file in over it or deleting it does.
class UpdaterInAnotherProcess {
 public:
  // Returns once it has made its first open.
  explicit UpdaterInAnotherProcess(const std::wstring& path);

  bool trying() const { return trying_; }
  struct Tally {
    unsigned long long tries = 0, refused = 0;
  };
  // Stops it and returns how many of its opens were refused.
  Tally Stop();

 private:
  HolderProcess holder_;
  bool trying_ = false;
};

}  // namespace testing_ui
