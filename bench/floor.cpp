// The floor: the least work any scanner of this kind must do, to measure the
// others against. For each listed file: open it, take its size, read 20
// bytes at each probe offset, look each probe up among the records held in
// memory, close. No reopening of the base, no notifications, no formatting
// beyond one line per finding.
//
//   floor BASE LIST   prints "path<TAB>record" per finding, in scan order

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Record = std::array<std::uint8_t, 20>;
constexpr std::uint64_t kOffsets[] = {135, 2000, 7000, 10000};

struct Entry {
  Record bytes;
  std::uint64_t number;
  bool operator<(const Entry& o) const {
    return bytes != o.bytes ? bytes < o.bytes : number < o.number;
  }
};

std::vector<Entry> LoadBase(const char* path) {
  std::vector<Entry> entries;
  std::ifstream in(path, std::ios::binary);
  Entry e{};
  while (in.read(reinterpret_cast<char*>(e.bytes.data()), 20)) {
    e.number = entries.size() + 1;
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor BASE LIST\n");
    return 2;
  }
  const std::vector<Entry> base = LoadBase(argv[1]);
  std::ifstream list(argv[2], std::ios::binary);
  if (!list) return 2;

  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::uint64_t findings = 0;
  for (std::string path; std::getline(list, path);) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 90) {
      for (const std::uint64_t offset : kOffsets) {
        Entry probe{};
        if (::pread(fd, probe.bytes.data(), 20, static_cast<off_t>(offset)) != 20) break;
        auto it = std::lower_bound(base.begin(), base.end(), probe);
        for (; it != base.end() && it->bytes == probe.bytes; ++it) {
          std::printf("%s\t%llu\n", path.c_str(), static_cast<unsigned long long>(it->number));
          ++findings;
        }
      }
    }
    ::close(fd);
  }
  return findings > 0 ? 1 : 0;
}
