// What every file layer shares.

#include "scan/file_system.h"

#include <algorithm>
#include <array>

namespace scan {

bool RandomAccessFile::Prefetch(std::uint64_t offset, std::uint64_t length) {
  // A plain read is what brings bytes into the cache wherever there is no
  // call that only asks for them. The bytes themselves are not wanted.
  std::array<std::uint8_t, 16 * 1024> scratch;
  while (length > 0) {
    const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(length, scratch.size()));
    const Result<std::size_t> got = ReadAt(offset, scratch.data(), ask);
    if (!got || *got < ask) break;  // an error or the end of the file
    offset += ask;
    length -= ask;
  }
  return false;
}

Result<LookedUp> FileSystem::LookUp(const Path& canonical) {
  const Result<EntryKind> kind = KindOf(canonical);
  if (!kind) return kind.error();
  LookedUp looked{*kind, std::nullopt};
  if (const Result<FileId> id = IdOf(canonical)) looked.id = *id;
  return looked;
}

}  // namespace scan
