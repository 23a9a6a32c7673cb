/*
 * Resolves the path, opens the result and reads it in pieces of at most 1 MiB; failures of the
 * first two steps are reported as not opened, later ones as not read.
 */
#include <algorithm>

#include "cli/list_file.h"

namespace scancli {

std::variant<std::string, ListError> ReadListFile(const scan::Path& path, scan::FileSystem& fs) {
  const scan::Result<scan::Path> canonical = fs.Canonical(path);
  if (!canonical) return ListNotOpened(canonical.error());
  auto file = fs.OpenForReading(*canonical, scan::Sharing::ReadWriteDelete);
  if (!file) return ListNotOpened(file.error());
  // The size at opening is the upper limit: bytes appended afterwards are not read.
  std::string bytes(static_cast<std::size_t>((*file)->Size()), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t ask = std::min<std::size_t>(bytes.size() - done, 1 << 20);
    const scan::Result<std::size_t> got =
        (*file)->ReadAt(done, reinterpret_cast<std::uint8_t*>(bytes.data() + done), ask);
    if (!got) return ListNotRead(got.error());
    if (*got == 0) break;  // it was cut short since it was opened
    done += *got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace scancli
