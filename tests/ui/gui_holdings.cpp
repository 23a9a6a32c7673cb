#include "gui_holdings.h"

#include <windows.h>

#include <commctrl.h>
#include <psapi.h>
#include <winternl.h>

#include <vector>

namespace testing_ui {

namespace {

// The GDI handle table the process environment block points to: 24-byte
// entries, the object's type in the byte at offset 14, 0 for a free entry.
long GdiObjectsInTable() {
  using Query = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION info{};
  if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr) < 0) {
    return -1;
  }
  constexpr std::size_t kTableInPeb = 0xF8, kEntrySize = 24, kTypeAt = 14, kEntries = 0x10000;
  const auto* peb = reinterpret_cast<const unsigned char*>(info.PebBaseAddress);
  const auto* table = *reinterpret_cast<const unsigned char* const*>(peb + kTableInPeb);
  if (!table) return -1;
  long count = 0;
  for (std::size_t i = 0; i < kEntries; ++i) count += table[i * kEntrySize + kTypeAt] != 0;
  return count;
}

// Windows that the system makes by itself and keeps: the thread's
// input-method window, made and dropped as the thread's windows come and
// go, and a tab control's scroll arrows, made the first time its tabs do
// not fit and kept from then on.
bool MadeBySystem(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return lstrcmpW(name, L"IME") == 0 || lstrcmpW(name, UPDOWN_CLASSW) == 0;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  if (!MadeBySystem(window)) ++*reinterpret_cast<long*>(count);
  return TRUE;
}

long WindowsOfThisThread() {
  long count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND top, LPARAM count) -> BOOL {
        if (MadeBySystem(top)) return TRUE;
        ++*reinterpret_cast<long*>(count);
        EnumChildWindows(top, &CountWindow, count);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

}  // namespace

long GdiObjects() {
  const long counted = long(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  return counted != 0 ? counted : GdiObjectsInTable();
}

long UserObjects() {
  const long counted = long(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  return counted != 0 ? counted : WindowsOfThisThread();
}

std::uint64_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(),
                            reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    return 0;
  }
  return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

std::uint64_t HeapBytesInUse() {
  std::vector<HANDLE> heaps(64);
  for (;;) {
    const DWORD count = GetProcessHeaps(DWORD(heaps.size()), heaps.data());
    if (count <= heaps.size()) {
      heaps.resize(count);
      break;
    }
    heaps.resize(count);
  }
  std::uint64_t bytes = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return bytes;
}

}  // namespace testing_ui
