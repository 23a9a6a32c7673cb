#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>

#include "open_handles.h"

namespace scan::reliability {
namespace {

// Our handles, asked for one handle value at a time. Wine gives a new handle
// the lowest free value (4, 8, 12, ...), so one opened since an earlier count
// lies at most one step past the highest value open then: a walk that goes on
// until this many values in a row are free sees it, unless more than that
// many lie free below an open one, which no test comes near.
//
// Wine's system-wide handle table (NtQuerySystemInformation) is no way to
// count: its server crashes on that query while another process is starting
// (docs/wine-server-crash.md). This asks the server about our own table only.
constexpr int kFreeValuesThatEndTheWalk = 1024;

long CountOwnHandleValues() {
  long count = 0;
  int freeInARow = 0;
  for (std::uintptr_t value = 4; freeInARow < kFreeValuesThatEndTheWalk; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++count;
      freeInARow = 0;
    } else {
      ++freeInARow;
    }
  }
  return count;
}

}  // namespace

long OpenHandleCount() {
  DWORD count = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count > 0) return static_cast<long>(count);
  // Wine answers 0 whatever is open.
  return CountOwnHandleValues();
}

long ThreadCount() {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = ::GetCurrentProcessId();
  long count = 0;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) ++count;
  }
  ::CloseHandle(snapshot);
  return count;
}

}  // namespace scan::reliability
