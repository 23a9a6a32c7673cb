// Writes the benchmark corpus: a seeded, reproducible set of files of mixed
// sizes with signatures planted at the probe offsets, near misses beside
// them, the two signature bases and the findings a correct scanner reports.
//
//   make_corpus --out DIR [--files N] [--seed S] [--small]
//
// DIR receives:
//   files/NN/fNNNNNN.{exe,dll,sys,com}  the corpus (1000 files per folder)
//   list.txt                            their absolute paths, one per line
//   base5.vidb, base100005.vidb         5 records; the same 5 and 100,000 more
//   expected5.tsv, expected100005.tsv   "path<TAB>record" per finding, in scan order
// --small keeps every file under 64 KiB (for a smoke run of the scripts).
//
// Only records 1-5 are planted, so both bases yield the same findings and
// timing them side by side shows the cost of the base's size alone. The
// expected findings are computed from the bytes actually written, not from
// the plan, so an accidental match would be counted too.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Record = std::array<std::uint8_t, 20>;

constexpr std::uint64_t kOffsets[] = {135, 2000, 7000, 10000};
constexpr std::uint64_t kSizeGate = 90;
constexpr std::size_t kPoolSize = 4 << 20;

// splitmix64: small, fast and the same on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  std::uint64_t Between(std::uint64_t lo, std::uint64_t hi) { return lo + Below(hi - lo + 1); }
  double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t state_;
};

struct Options {
  fs::path out;
  std::size_t files = 20000;
  std::uint64_t seed = 20240601;
  bool small = false;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--out" && hasValue) o.out = argv[++i];
    else if (a == "--files" && hasValue) o.files = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seed" && hasValue) o.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--small") o.small = true;
    else return false;
  }
  return !o.out.empty();
}

// The size classes the scanner treats differently, then the bulk.
std::uint64_t PickSize(Rng& rng, bool small) {
  const double r = rng.Unit();
  if (r < 0.02) return rng.Between(0, kSizeGate);            // never probed
  if (r < 0.04) return rng.Between(kSizeGate + 1, 154);      // probed, first probe short
  if (r < 0.06) return rng.Between(10019, 10020);            // last probe short / just fits
  if (r < 0.10) return rng.Between(155, 10018);              // some probes fit
  if (small) return rng.Between(10021, 64 << 10);
  if (r < 0.999) {                                           // most: 10 KB to 2 MB, log-uniform
    return static_cast<std::uint64_t>(std::exp(std::log(10e3) + rng.Unit() * std::log(2e6 / 10e3)));
  }
  return rng.Between(10 << 20, 40 << 20);                    // a few of tens of MB
}

class Corpus {
 public:
  Corpus(const Options& o) : o_(o), rng_(o.seed) {
    pool_.resize(kPoolSize);
    for (auto& b : pool_) b = static_cast<std::uint8_t>(rng_.Next());
    records_.resize(100005);
    for (std::size_t n = 0; n < records_.size(); ++n) {
      for (auto& b : records_[n]) b = static_cast<std::uint8_t>(rng_.Next());
      byBytes_[records_[n]].push_back(n + 1);
    }
  }

  void WriteBases() const {
    WriteBase("base5.vidb", 5);
    WriteBase("base100005.vidb", records_.size());
  }

  int WriteFiles() {
    std::ofstream list(o_.out / "list.txt", std::ios::binary);
    std::ofstream expected5(o_.out / "expected5.tsv", std::ios::binary);
    std::ofstream expected100005(o_.out / "expected100005.tsv", std::ios::binary);
    static const char* kExtensions[] = {".exe", ".dll", ".sys", ".com"};
    std::uint64_t bytes = 0, findings = 0;
    for (std::size_t i = 0; i < o_.files; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%02zu/f%06zu%s", i / 1000, i, kExtensions[i % 4]);
      const fs::path path = fs::absolute(o_.out / "files" / name);
      fs::create_directories(path.parent_path());
      const std::uint64_t size = PickSize(rng_, o_.small);
      const std::vector<std::uint8_t> head = Head(size);
      if (!WriteFile(path, size, head)) {
        std::cerr << "make_corpus: cannot write " << path << "\n";
        return 1;
      }
      list << path.string() << '\n';
      for (const std::uint64_t record : Findings(size, head)) {
        if (record <= 5) expected5 << path.string() << '\t' << record << '\n';
        expected100005 << path.string() << '\t' << record << '\n';
        ++findings;
      }
      bytes += size;
    }
    std::cout << "make_corpus: " << o_.files << " files, " << bytes / (1 << 20) << " MiB, "
              << findings << " findings\n";
    return 0;
  }

 private:
  void WriteBase(const char* name, std::size_t count) const {
    std::ofstream out(o_.out / name, std::ios::binary);
    for (std::size_t n = 0; n < count; ++n) {
      out.write(reinterpret_cast<const char*>(records_[n].data()), 20);
    }
  }

  // The first bytes of a file, up to the end of the last probe, with the
  // plants and near misses in place; the rest is filler from the pool.
  std::vector<std::uint8_t> Head(std::uint64_t size) {
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(size, 10020 + 1));
    std::size_t from = rng_.Below(kPoolSize);
    for (auto& b : head) b = pool_[from++ % kPoolSize];
    if (size <= kSizeGate) return head;

    const auto plant = [&](std::uint64_t offset, const Record& r) {
      for (std::size_t i = 0; i < r.size() && offset + i < head.size(); ++i) head[offset + i] = r[i];
    };
    const auto someRecord = [&] { return records_[rng_.Below(5)]; };
    const auto someOffset = [&] { return kOffsets[rng_.Below(4)]; };
    if (size == 10019 || size == 10020) {
      // At the edge: the last probe is compared only in the longer one.
      if (rng_.Below(2) == 0) plant(10000, someRecord());
    }
    if (rng_.Below(100) < 6) plant(someOffset(), someRecord());      // a planted signature
    if (rng_.Below(100) < 1) plant(someOffset(), someRecord());      // sometimes two
    if (rng_.Below(100) < 3) {                                        // shifted by one byte
      const std::uint64_t offset = someOffset();
      plant(rng_.Below(2) ? offset + 1 : offset - 1, someRecord());
    }
    if (rng_.Below(100) < 3) {                                        // one byte flipped
      Record r = someRecord();
      r[rng_.Below(20)] ^= static_cast<std::uint8_t>(1 + rng_.Below(255));
      plant(someOffset(), r);
    }
    return head;
  }

  // What a scan finds in a file with this size and head.
  std::vector<std::uint64_t> Findings(std::uint64_t size, const std::vector<std::uint8_t>& head) const {
    std::vector<std::uint64_t> found;
    if (size <= kSizeGate) return found;
    for (const std::uint64_t offset : kOffsets) {
      if (offset + 20 > size) break;  // this probe and the later ones are short
      Record probe;
      std::memcpy(probe.data(), head.data() + offset, 20);
      const auto it = byBytes_.find(probe);
      if (it != byBytes_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
    }
    return found;
  }

  bool WriteFile(const fs::path& path, std::uint64_t size, const std::vector<std::uint8_t>& head) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::uint64_t left = size - head.size();
    std::size_t from = rng_.Below(kPoolSize);
    while (left > 0 && out) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPoolSize - from));
      out.write(reinterpret_cast<const char*>(pool_.data() + from), static_cast<std::streamsize>(chunk));
      left -= chunk;
      from = 0;
    }
    return static_cast<bool>(out);
  }

  const Options& o_;
  Rng rng_;
  std::vector<std::uint8_t> pool_;
  std::vector<Record> records_;
  std::map<Record, std::vector<std::uint64_t>> byBytes_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::cerr << "usage: make_corpus --out DIR [--files N] [--seed S] [--small]\n";
    return 2;
  }
  fs::create_directories(o.out);
  Corpus corpus(o);
  corpus.WriteBases();
  return corpus.WriteFiles();
}
