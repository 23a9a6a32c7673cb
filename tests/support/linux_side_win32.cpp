/*
 * Reaches the Linux side of Wine through two functions that Wine adds to kernel32, and runs Linux
 * programs whose success is judged by a condition on a folder. RunOnLinuxSide starts a
 * FolderWatch, launches the program by its converted path, and waits on the watch until the
 * caller's condition holds.
 */
#include "linux_side_win32.h"

#include <windows.h>

namespace scan::testing {
namespace {

template <typename Function>
Function WineFunction(const char* name) {
  // GetProcAddress gives null for a name kernel32 does not export, so callers must test the
  // pointer before calling it.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), name)));
}

// Length -1 makes both calls count the terminating zero: for "ab" n is 3 and the string holds 2
// characters. A failed conversion gives n = 0 and an empty string.
std::wstring Wide(const char* utf8) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n - 1 : 0, '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::wstring LinuxPathOf(const std::wstring& path) {
  const auto convert = WineFunction<char*(__cdecl*)(const wchar_t*)>("wine_get_unix_file_name");
  if (!convert) return L"";
  char* linuxPath = convert(path.c_str());
  if (!linuxPath) return L"";
  std::wstring wide = Wide(linuxPath);
  ::HeapFree(::GetProcessHeap(), 0, linuxPath);
  return wide;
}

std::wstring WindowsPathOf(const std::wstring& linuxPath) {
  const auto convert = WineFunction<wchar_t*(__cdecl*)(const char*)>("wine_get_dos_file_name");
  if (!convert) return L"";
  wchar_t* windowsPath = convert(Utf8(linuxPath).c_str());
  if (!windowsPath) return L"";
  std::wstring path = windowsPath;
  ::HeapFree(::GetProcessHeap(), 0, windowsPath);
  return path;
}

// FALSE leaves subfolders out, and a change to a file's contents alone wakes nobody, so a
// condition waited for should come with a name made, removed or renamed.
FolderWatch::FolderWatch(const std::wstring& folder)
    : changes_(::FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                              FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)) {}

FolderWatch::~FolderWatch() {
  if (changes_ != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(changes_);
}

bool FolderWatch::Until(const std::function<bool()>& done) {
  if (changes_ == INVALID_HANDLE_VALUE) return false;
  while (!done()) {
    if (::WaitForSingleObject(changes_, INFINITE) != WAIT_OBJECT_0) return false;
    // Re-armed before done() is asked again, so a change made during that call still ends the next
    // wait. If re-arming fails, no later wake can come, and done() gets its last say.
    if (!::FindNextChangeNotification(changes_)) return done();
  }
  return true;
}

std::string RunOnLinuxSide(const std::wstring& program, const std::wstring& arguments,
                           const std::wstring& watched, const std::function<bool()>& done) {
  // Asked for before the program starts, so that no change is missed.
  FolderWatch watch(watched);
  // Kept in a writable string because CreateProcessW may modify its command line. `arguments` is
  // appended as it is, so the caller does any quoting.
  std::wstring command = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(WindowsPathOf(program).c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return "the Linux program " + Utf8(program) + " could not be started";
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return watch.Until(done) ? "" : Utf8(program) + " did not do its work";
}

}  // namespace scan::testing
