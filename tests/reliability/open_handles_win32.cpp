/*
 * Counts this process's open kernel handles, files or not.
 */
#include <windows.h>

#include "open_handles.h"

namespace scan::reliability {

long OpenHandleCount() {
  DWORD count = 0;
  // On failure, -1 trips callers' ASSERT_GT(handles, 0).
  if (!::GetProcessHandleCount(::GetCurrentProcess(), &count)) return -1;
  return static_cast<long>(count);
}

}  // namespace scan::reliability
