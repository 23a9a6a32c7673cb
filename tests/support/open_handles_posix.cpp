#include <dirent.h>

#include "open_handles.h"

namespace scan::reliability {

long OpenHandleCount() {
  // Reading the folder opens one descriptor of its own; it is in every count
  // alike, so differences stay exact.
  DIR* fds = ::opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  long count = 0;
  while (const dirent* entry = ::readdir(fds)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(fds);
  return count;
}

long ThreadCount() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  long count = 0;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(tasks);
  return count;
}

}  // namespace scan::reliability
