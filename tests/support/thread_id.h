#pragma once
// The system's id of the calling thread. On Windows asking the standard
// library (std::this_thread::get_id) makes MinGW's thread layer adopt a
// thread the core started, and keep a handle of it after it ends, which
// the tests would count as the scan's.

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace scan::testing {

inline std::uint64_t ThisThreadId() {
#ifdef _WIN32
  return ::GetCurrentThreadId();
#else
  return std::uint64_t(::pthread_self());
#endif
}

}  // namespace scan::testing
