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
//
//   floor [--no-base-reopen] BASE LIST
//
// LIST holds UTF-8 paths, one per line. Prints "path<TAB>record" per finding
// on standard output, in scan order, and the number of findings on standard
// error. Exit status: 0 nothing found, 1 findings, 2 usage or base error.

#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool reopenBase = true;
  int at = 1;
  if (at < argc && std::wcscmp(argv[at], L"--no-base-reopen") == 0) {
    reopenBase = false;
    ++at;
  }
  if (argc - at != 2) {
    std::fprintf(stderr, "usage: floor [--no-base-reopen] BASE LIST\n");
    return 2;
  }
  const wchar_t* basePath = argv[at];
  constexpr DWORD kBaseSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  constexpr DWORD kFileSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

  // The records, read once.
  BaseStamp measured;
  std::vector<Record> records;
  {
    Handle base = Open(basePath, kBaseSharing);
    if (!base.valid() || !StampOf(base.get(), measured)) {
      std::fprintf(stderr, "floor: cannot open the base\n");
      return 2;
    }
    records.resize(measured.size / 20);
    DWORD got = 0;
    const DWORD bytes = DWORD(records.size() * 20);
    if (!ReadAt(base.get(), 0, records.data(), bytes, got) || got != bytes) {
      std::fprintf(stderr, "floor: cannot read the base\n");
      return 2;
    }
  }

  std::ifstream list(argv[at + 1], std::ios::binary);
  if (!list) {
    std::fprintf(stderr, "floor: cannot read the list\n");
    return 2;
  }
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  std::uint64_t findings = 0;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::wstring path = Wide(line);

    if (reopenBase) {
      Handle base = Open(basePath, kBaseSharing);
      BaseStamp now;
      if (!base.valid() || !StampOf(base.get(), now)) {
        std::fprintf(stderr, "floor: the base is gone\n");
        return 2;
      }
      if (!(now == measured)) {
        std::fprintf(stderr, "floor: the base changed during the scan\n");
        return 2;
      }
    }

    Handle file = Open(path.c_str(), kFileSharing);
    if (!file.valid()) continue;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.get(), &size) || std::uint64_t(size.QuadPart) <= kSizeGate) continue;
    for (const std::uint64_t offset : kOffsets) {
      Record probe;
      DWORD got = 0;
      if (!ReadAt(file.get(), offset, probe.data(), 20, got) || got != 20) break;
      for (std::size_t n = 0; n < records.size(); ++n) {
        if (records[n] != probe) continue;
        std::printf("%s\t%zu\n", line.c_str(), n + 1);
        ++findings;
      }
    }
  }
  std::fflush(stdout);
  std::fprintf(stderr, "floor: %llu findings\n", static_cast<unsigned long long>(findings));
  return findings > 0 ? 1 : 0;
}
