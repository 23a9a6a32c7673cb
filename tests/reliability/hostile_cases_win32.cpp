// Entries only Windows has: devices by name, files other programs hold open
// with or without sharing, and paths longer than MAX_PATH.

#include <windows.h>

#include "hostile_cases.h"

namespace scan::reliability {
namespace {

// Another program's handle on a file, closed when the last copy goes.
std::shared_ptr<void> HeldOpen(const Path& path, DWORD share) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::shared_ptr<void>(h, [](HANDLE handle) { ::CloseHandle(handle); });
}

// A folder chain under `dir` long enough that a file in it has a path of more
// than 260 characters in its plain form.
Path DeepFolder(const ScratchDir& dir) {
  std::wstring deep = L"\\\\?\\" + dir.path().wstring();
  while (deep.size() < 300) {
    deep += L"\\" + std::wstring(40, L'd');
    ::CreateDirectoryW(deep.c_str(), nullptr);
  }
  return Path(deep.substr(4));
}

}  // namespace

std::vector<HostileCase> PlatformHostileCases(const ScratchDir& dir) {
  std::vector<HostileCase> cases;
  auto skipped = [&](const std::string& name, const Path& path, int code) {
    cases.push_back(SkippedCase(name, path, code));
  };
  // Refused as a device's name before anything is opened.
  skipped("device", L"NUL", kDevicePath);

  const Path locked = dir.WriteInfected("locked.exe");
  cases.push_back({"held without sharing", locked, {SkippedLine(locked, kSharingViolation)}, HeldOpen(locked, 0)});
  const Path shared = dir.WriteInfected("shared.exe");
  cases.push_back({"held with read sharing", shared, InfectedLines(shared), HeldOpen(shared, FILE_SHARE_READ)});

  // Moved into place through the \\?\ form, listed in the plain one.
  const Path deep = DeepFolder(dir);
  const std::wstring longName = deep.wstring() + L"\\" + std::wstring(20, L'f') + L".exe";
  ::MoveFileW(dir.WriteInfected("long.exe").c_str(), (L"\\\\?\\" + longName).c_str());
  cases.push_back({"path longer than 260 characters", Path(longName), InfectedLines(Path(longName)), nullptr});
  return cases;
}

}  // namespace scan::reliability
