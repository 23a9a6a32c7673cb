#include <chrono>
#include <thread>

#include "open_handles.h"

namespace scan::reliability {

long WaitForThreadCount(long expected) {
  // Waits for the system to let joined threads go, not for any work: a
  // thread still running after the scan has returned shows as a count that
  // stays wrong.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  long count = ThreadCount();
  while (count != expected && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = ThreadCount();
  }
  return count;
}

}  // namespace scan::reliability
