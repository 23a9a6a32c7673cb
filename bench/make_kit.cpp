// Writes one kit of the Windows benchmark: a base of five records and a
// folder of small files of equal size, some of which carry records at the
// probe offsets. All files lie in one folder, so that the window's open-file
// dialog can take them in one choice; or, with --per-folder, in a tree for
// the window to list: P files a folder, 32 such folders in each of the
// folders below files\ (files\tNNN\sNN\), names in the order of the walk.
//
//   make_kit --out DIR --files N [--every K] [--per-file F] [--size BYTES] [--per-folder P]
//
// Every K-th file (default 1: every file) carries records at its first F
// probe offsets (default 1, at most 4); the records take turns. Files may be
// as small as the last of those probes allows (3,000 bytes hold the first
// two), as many real programs are. DIR receives:
//   base.vidb     five records of 20 bytes
//   files/        NNNNN.{exe,dll,sys,com}, BYTES each (default 12 KiB)
//   names.txt     the files' names (paths below files\), one per line, in scan order
//   expected.txt  the number of findings a correct scan reports
// The expected findings are counted from the bytes written, not from the plan.
// The base is dated an hour back: a base modified within the last two seconds
// is read again at every file, which a benchmark must not measure.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Record = std::array<char, 20>;

constexpr std::uint64_t kOffsets[] = {135, 2000, 7000, 10000};

struct Options {
  fs::path out;
  std::size_t files = 0;
  std::size_t every = 1;
  std::size_t perFile = 1;
  std::size_t size = 12 << 10;
  std::size_t perFolder = 0;  // 0: all in files\ itself
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const std::size_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (a == "--out") o.out = argv[i + 1];
    else if (a == "--files") o.files = value;
    else if (a == "--every") o.every = value;
    else if (a == "--per-file") o.perFile = value;
    else if (a == "--size") o.size = value;
    else if (a == "--per-folder") o.perFolder = value;
    else return false;
  }
  return argc % 2 == 1 && !o.out.empty() && o.files > 0 && o.every > 0 && o.perFile <= 4 &&
         o.perFile > 0 && o.size >= kOffsets[o.perFile - 1] + 20;
}

// The same harmless records as the demo kit's: "DEMO.SIGNATURE.No.N.".
Record RecordNumber(int n) {
  Record r;
  std::snprintf(r.data(), r.size(), "DEMO.SIGNATURE.No.%d", n);
  r[19] = '.';
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::cerr << "usage: make_kit --out DIR --files N [--every K] [--per-file F] [--size BYTES] "
                 "[--per-folder P]\n";
    return 2;
  }
  fs::remove_all(o.out);
  fs::create_directories(o.out / "files");

  std::vector<Record> records;
  {
    std::ofstream base(o.out / "base.vidb", std::ios::binary);
    for (int n = 1; n <= 5; ++n) {
      records.push_back(RecordNumber(n));
      base.write(records.back().data(), 20);
    }
  }
  fs::last_write_time(o.out / "base.vidb", fs::file_time_type::clock::now() - std::chrono::hours(1));

  // Filler that never looks like a record: no letters.
  std::vector<char> filler(o.size);
  for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = char('0' + i % 10);

  static const char* kExtensions[] = {".exe", ".dll", ".sys", ".com"};
  std::ofstream names(o.out / "names.txt", std::ios::binary);
  std::uint64_t findings = 0;
  std::size_t turn = 0;
  for (std::size_t i = 0; i < o.files; ++i) {
    char name[96];
    if (o.perFolder == 0) {
      std::snprintf(name, sizeof name, "%05zu%s", i, kExtensions[i % 4]);
    } else {
      const std::size_t folder = i / o.perFolder;
      std::snprintf(name, sizeof name, "t%03zu\\s%02zu\\%06zu%s", folder / 32, folder % 32, i,
                    kExtensions[i % 4]);
    }
    std::vector<char> bytes = filler;
    if (i % o.every == 0) {
      for (std::size_t k = 0; k < o.perFile; ++k) {
        const Record& r = records[turn++ % records.size()];
        std::copy(r.begin(), r.end(), bytes.begin() + kOffsets[k]);
      }
    }
    for (const std::uint64_t offset : kOffsets) {
      findings += std::count_if(records.begin(), records.end(), [&](const Record& r) {
        return std::memcmp(bytes.data() + offset, r.data(), r.size()) == 0;
      });
    }
    // names.txt is read on Windows; the files are written here.
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path path = o.out / "files" / relative;
    if (o.perFolder != 0) fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    if (!file.write(bytes.data(), std::streamsize(bytes.size()))) {
      std::cerr << "make_kit: cannot write " << name << "\n";
      return 1;
    }
    names << name << '\n';
  }
  std::ofstream(o.out / "expected.txt") << findings << '\n';
  std::cout << "make_kit: " << o.out.string() << ": " << o.files << " files, " << findings
            << " findings\n";
  return 0;
}
