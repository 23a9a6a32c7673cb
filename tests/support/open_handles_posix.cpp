#include <dirent.h>

#include "open_handles.h"

namespace scan::reliability {
namespace {

// The entries of a folder of /proc/self, "." and ".." left out; -1 if it
// cannot be read.
long EntriesOf(const char* folder) {
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return -1;
  long count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count;
}

}  // namespace

// Reading the folder opens one descriptor of its own; it is in every count
// alike, so differences stay exact.
long OpenHandleCount() { return EntriesOf("/proc/self/fd"); }

long ThreadCount() { return EntriesOf("/proc/self/task"); }

}  // namespace scan::reliability
