#pragma once
// Under Wine, what only the Linux side of a folder can do: a name spelt in
// a letter case Wine would read as another, a link among Wine's drive
// letters. Windows only; every function says when it is not under Wine.

#include <functional>
#include <string>

namespace scan::testing {

// Wine's own name of a Windows path on the Linux side; empty when not
// under Wine.
std::wstring LinuxPathOf(const std::wstring& path);

// The Windows path of a Linux path; empty when not under Wine.
std::wstring WindowsPathOf(const std::wstring& linuxPath);

// A watch of the names made or removed in a folder (a Windows path), by
// any process, a Linux one among them, from its construction on.
class FolderWatch {
 public:
  explicit FolderWatch(const std::wstring& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Returns true once `done()` holds, asked now and after every change
  // since the watch began; false if the folder cannot be watched. ctest's
  // timeout guards a hang.
  bool Until(const std::function<bool()>& done);

 private:
  void* changes_;
};

// Runs the Linux program `program` with `arguments` (one command line) and
// waits until `done()` holds, watching the folder `watched` (a Windows
// path) for the names made or removed in it: Wine runs a Linux program as
// it runs its own, but gives no handle to wait on. An empty string once
// done, else why it could not be done. ctest's timeout guards a hang.
std::string RunOnLinuxSide(const std::wstring& program, const std::wstring& arguments,
                           const std::wstring& watched, const std::function<bool()>& done);

}  // namespace scan::testing
