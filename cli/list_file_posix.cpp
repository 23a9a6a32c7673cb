/*
 * Reads the list through a plain descriptor until end of input, so the same loop serves files and
 * pipes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/list_file.h"
#include "scan/errno_error.h"

namespace scancli {

std::variant<std::string, ListError> ReadListFile(const scan::Path& path, scan::FileSystem&) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ListNotOpened(scan::ErrnoError(errno));
  std::string bytes;
  // A file's size is known, and read into a string of that size at once.
  struct stat st {};
  // Only a reservation: the loop below still decides the length, should the file grow or shrink
  // meanwhile.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Kept aside because close may overwrite errno before the message is made.
      err = errno;
      break;
    }
  }
  ::close(fd);
  if (err != 0) return ListNotRead(scan::ErrnoError(err));
  return bytes;
}

}  // namespace scancli
