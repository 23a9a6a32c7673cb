// The Windows floor: the least work a faithful scan must do on Windows, as a
// plain loop of the calls it cannot avoid, to measure scancli.exe and the
// window against. For each listed file:
//   - the base is opened again (read sharing for others' readers and
//     writers), its size and last-write time are taken and compared with
//     those measured at the start, and it is closed: a faithful scan reopens
//     the base for every file so that a base removed or changed mid-scan is
//     noticed at the next file;
//   - the file is opened (read, write and delete sharing), its size is taken,
//     20 bytes are read at each probe offset until a read comes back short,
//     each probe is compared with the records read once at the start, and
//     the file is closed.
// With --no-base-reopen the first step is left out, to show what it costs.
// With --in-flight N, N threads check N files at once (the findings still
// come out in list order): with a cold cache, the least time the device
// needs when it is given many requests at a time instead of one.
//
//   floor [--no-base-reopen] [--in-flight N] BASE LIST
//
// LIST holds UTF-8 paths, one per line. Prints "path<TAB>record" per finding
// on standard output, in scan order, and the number of findings on standard
// error. Exit status: 0 nothing found, 1 findings, 2 usage or base error.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Record = std::array<std::uint8_t, 20>;
constexpr std::uint64_t kOffsets[] = {135, 2000, 7000, 10000};
constexpr std::uint64_t kSizeGate = 90;  // files this small are not probed

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

Handle Open(const wchar_t* path, DWORD share) {
  return Handle(::CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

// What the base looks like from outside: a change to either means the
// records held in memory are no longer the base's.
struct BaseStamp {
  std::uint64_t size = 0;
  std::uint64_t lastWrite = 0;
  bool operator==(const BaseStamp& o) const { return size == o.size && lastWrite == o.lastWrite; }
};

// GetFileSizeEx + GetFileTime: under Wine as cheap as GetFileSizeEx +
// GetFileInformationByHandleEx(FileBasicInfo), and several times cheaper than
// GetFileInformationByHandle, which also asks for the volume's serial number.
bool StampOf(HANDLE h, BaseStamp& stamp) {
  LARGE_INTEGER size;
  FILETIME lastWrite;
  if (!::GetFileSizeEx(h, &size) || !::GetFileTime(h, nullptr, nullptr, &lastWrite)) return false;
  stamp.size = std::uint64_t(size.QuadPart);
  stamp.lastWrite = (std::uint64_t(lastWrite.dwHighDateTime) << 32) | lastWrite.dwLowDateTime;
  return true;
}

bool ReadAt(HANDLE h, std::uint64_t offset, void* buffer, DWORD length, DWORD& got) {
  OVERLAPPED at{};
  at.Offset = DWORD(offset);
  at.OffsetHigh = DWORD(offset >> 32);
  got = 0;
  return ::ReadFile(h, buffer, length, &got, &at) || ::GetLastError() == ERROR_HANDLE_EOF;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(),
                                      int(wide.size()));
  wide.resize(n > 0 ? std::size_t(n) : 0);
  return wide;
}

// The base as measured at the start, and its records, read once.
struct Base {
  const wchar_t* path;
  BaseStamp measured;
  std::vector<Record> records;
};

constexpr DWORD kBaseSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kFileSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One file's findings: the records its probes equal, in probe order. False
// if the base is gone or changed.
bool Check(const Base& base, bool reopenBase, const std::wstring& path, std::vector<std::size_t>& found) {
  if (reopenBase) {
    Handle reopened = Open(base.path, kBaseSharing);
    BaseStamp now;
    if (!reopened.valid() || !StampOf(reopened.get(), now) || !(now == base.measured)) return false;
  }
  Handle file = Open(path.c_str(), kFileSharing);
  if (!file.valid()) return true;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size) || std::uint64_t(size.QuadPart) <= kSizeGate) return true;
  for (const std::uint64_t offset : kOffsets) {
    Record probe;
    DWORD got = 0;
    if (!ReadAt(file.get(), offset, probe.data(), 20, got) || got != 20) break;
    for (std::size_t n = 0; n < base.records.size(); ++n) {
      if (base.records[n] == probe) found.push_back(n + 1);
    }
  }
  return true;
}

std::uint64_t Print(const std::string& line, const std::vector<std::size_t>& found) {
  for (const std::size_t record : found) std::printf("%s\t%zu\n", line.c_str(), record);
  return found.size();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool reopenBase = true;
  unsigned inFlight = 1;
  int at = 1;
  for (; at < argc && argv[at][0] == L'-'; ++at) {
    if (std::wcscmp(argv[at], L"--no-base-reopen") == 0) {
      reopenBase = false;
    } else if (std::wcscmp(argv[at], L"--in-flight") == 0 && at + 1 < argc) {
      inFlight = unsigned(std::wcstoul(argv[++at], nullptr, 10));
      if (inFlight == 0) break;
    } else {
      break;
    }
  }
  if (argc - at != 2 || inFlight == 0) {
    std::fprintf(stderr, "usage: floor [--no-base-reopen] [--in-flight N] BASE LIST\n");
    return 2;
  }

  Base base{argv[at], {}, {}};
  {
    Handle opened = Open(base.path, kBaseSharing);
    if (!opened.valid() || !StampOf(opened.get(), base.measured)) {
      std::fprintf(stderr, "floor: cannot open the base\n");
      return 2;
    }
    base.records.resize(base.measured.size / 20);
    DWORD got = 0;
    const DWORD bytes = DWORD(base.records.size() * 20);
    if (!ReadAt(opened.get(), 0, base.records.data(), bytes, got) || got != bytes) {
      std::fprintf(stderr, "floor: cannot read the base\n");
      return 2;
    }
  }

  std::ifstream list(argv[at + 1], std::ios::binary);
  if (!list) {
    std::fprintf(stderr, "floor: cannot read the list\n");
    return 2;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::uint64_t findings = 0;
  if (inFlight == 1) {
    // One file at a time, each printed as soon as it is checked.
    std::vector<std::size_t> found;
    for (const std::string& line : lines) {
      found.clear();
      if (!Check(base, reopenBase, Wide(line), found)) {
        std::fprintf(stderr, "floor: the base is gone or changed during the scan\n");
        return 2;
      }
      findings += Print(line, found);
    }
  } else {
    // `inFlight` threads take the files in list order; the findings are
    // printed in list order once all are checked.
    std::vector<std::vector<std::size_t>> found(lines.size());  // each written by one thread
    std::atomic<std::size_t> next{0};
    std::atomic<bool> baseChanged{false};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < inFlight; ++t) {
      threads.emplace_back([&] {
        for (std::size_t i; (i = next.fetch_add(1)) < lines.size();) {
          if (!Check(base, reopenBase, Wide(lines[i]), found[i])) baseChanged = true;
        }
      });
    }
    for (std::thread& t : threads) t.join();
    if (baseChanged) {
      std::fprintf(stderr, "floor: the base is gone or changed during the scan\n");
      return 2;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) findings += Print(lines[i], found[i]);
  }
  std::fflush(stdout);
  std::fprintf(stderr, "floor: %llu findings\n", static_cast<unsigned long long>(findings));
  return findings > 0 ? 1 : 0;
}
