// The floor: the least work any scanner of this kind must do, to measure the
// others against. For each listed file: open it, take its size, read 20
// bytes at each probe offset, look each probe up among the records held in
// memory, close. No notifications, no formatting beyond one line per
// finding.
//
//   floor [--reopen-base] [--in-flight N] BASE LIST
//
// prints "path<TAB>record" per finding, in list order. --reopen-base also
// opens, measures and closes the base before each file, as a scanner must
// that notices a base removed mid-scan. --in-flight N checks N files at once
// on N threads (the output keeps list order): with a cold cache, the least
// time the device needs when it is given many requests at a time instead of
// one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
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

struct Options {
  bool reopenBase = false;
  unsigned inFlight = 1;
  const char* base = nullptr;
  const char* list = nullptr;
};

bool Parse(int argc, char** argv, Options& o) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "--reopen-base") == 0) {
      o.reopenBase = true;
    } else if (std::strcmp(argv[i], "--in-flight") == 0 && i + 1 < argc) {
      o.inFlight = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
      if (o.inFlight == 0) return false;
    } else {
      return false;
    }
  }
  if (argc - i != 2) return false;
  o.base = argv[i];
  o.list = argv[i + 1];
  return true;
}

// One file's findings: the records its probes equal, in probe order.
void Check(const Options& o, const std::vector<Entry>& base, const char* path,
           std::vector<std::uint64_t>& found) {
  if (o.reopenBase) {
    const int fd = ::open(o.base, O_RDONLY | O_CLOEXEC);
    struct stat st;
    const bool same = fd >= 0 && ::fstat(fd, &st) == 0 &&
                      static_cast<std::uint64_t>(st.st_size) / 20 == base.size();
    if (fd >= 0) ::close(fd);
    if (!same) std::exit(2);
  }
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 90) {
    for (const std::uint64_t offset : kOffsets) {
      Entry probe{};
      if (::pread(fd, probe.bytes.data(), 20, static_cast<off_t>(offset)) != 20) break;
      auto it = std::lower_bound(base.begin(), base.end(), probe);
      for (; it != base.end() && it->bytes == probe.bytes; ++it) found.push_back(it->number);
    }
  }
  ::close(fd);
}

void Print(const std::string& path, const std::vector<std::uint64_t>& found) {
  for (const std::uint64_t record : found) {
    std::printf("%s\t%llu\n", path.c_str(), static_cast<unsigned long long>(record));
  }
}

// One file at a time, each printed as soon as it is checked.
std::uint64_t OneAtATime(const Options& o, const std::vector<Entry>& base, std::istream& list) {
  std::uint64_t findings = 0;
  std::vector<std::uint64_t> found;
  for (std::string path; std::getline(list, path);) {
    found.clear();
    Check(o, base, path.c_str(), found);
    Print(path, found);
    findings += found.size();
  }
  return findings;
}

// `o.inFlight` threads take the files in list order; the findings are
// printed once all are checked.
std::uint64_t InFlight(const Options& o, const std::vector<Entry>& base, std::istream& list) {
  std::vector<std::string> paths;
  for (std::string path; std::getline(list, path);) paths.push_back(std::move(path));
  std::vector<std::vector<std::uint64_t>> found(paths.size());  // each written by one thread
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < o.inFlight; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) Check(o, base, paths[i].c_str(), found[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  std::uint64_t findings = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    Print(paths[i], found[i]);
    findings += found[i].size();
  }
  return findings;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: floor [--reopen-base] [--in-flight N] BASE LIST\n");
    return 2;
  }
  const std::vector<Entry> base = LoadBase(o.base);
  std::ifstream list(o.list, std::ios::binary);
  if (!list) return 2;

  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const std::uint64_t findings = o.inFlight == 1 ? OneAtATime(o, base, list) : InFlight(o, base, list);
  return findings > 0 ? 1 : 0;
}
