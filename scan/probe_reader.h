#pragma once
// The probes of one file, read with as few requests as the file allows. The
// four probes lie within ten thousand bytes of one another, so one read from
// the first probe's offset to the end of the last probe brings all of them,
// where four reads would cost four trips to the system for the same pages.
// The bytes a probe finds are the bytes its own read would have found; a
// file that ends early ends each probe where its own read would have ended.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "scan/file_system.h"
#include "scan/scan_files.h"
#include "scan/signature_base.h"

namespace scan {

inline constexpr std::uint64_t kFirstProbe = kProbeOffsets[0];
inline constexpr std::uint64_t kProbesEnd =
    kProbeOffsets[std::size(kProbeOffsets) - 1] + kRecordSize;
inline constexpr std::size_t kProbeCount = std::size(kProbeOffsets);

class ProbeReader {
 public:
  // Reads nothing yet: the first probe asked for reads them all.
  explicit ProbeReader(RandomAccessFile& file) : file_(file) {}

  // The probe at `offset`, one of kProbeOffsets, into `probe`: how many of
  // its bytes the file holds (fewer than kRecordSize where it ends first),
  // or the failure of the read. Where the one read of all probes fails,
  // each probe is read on its own, so that a failure is met at the first
  // probe whose own bytes cannot be read, and the probes before it count.
  Result<std::size_t> Read(std::uint64_t offset, Signature& probe);

 private:
  RandomAccessFile& file_;
  // How many bytes of the span the one read brought; nothing before it ran,
  // or once it failed.
  std::optional<std::size_t> held_;
  bool spanFailed_ = false;
  std::array<std::uint8_t, kProbesEnd - kFirstProbe> span_;
};

// A file's part of its turn, read ahead of the turn: what opening the file
// as the scan opens it, and reading its probes through a ProbeReader, gave.
// The file is closed again by then. Its turn replays the reads in order, so
// it reports what it would have reported had it read the file then.
struct FetchedProbes {
  std::optional<IoError> unopened;  // why the file could not be opened
  std::uint64_t size = 0;           // as taken when it was opened
  // The probes read, in the order of kProbeOffsets: `read` of them, each
  // with the bytes of it that the file holds (got); then, unless all were
  // read, the failure of the next one's read.
  std::array<Signature, kProbeCount> probes{};
  std::array<std::size_t, kProbeCount> got{};
  std::size_t read = 0;
  IoError readError;

  // The probe at index `i` as ProbeReader::Read gave it.
  Result<std::size_t> Probe(std::size_t i, Signature& probe) const;
  // Whether the turn compares a probe with the base: the first probe is
  // read whole. (Once one probe is short, no later one is compared.)
  bool ComparesAProbe() const;
};

// Fetches the file at `path`: opens it for reading with every sharing
// granted, takes its size, reads the probes of a file past the size gate
// until one read fails, and closes it. `stop` is asked before every call
// into the file layer: a fetch no longer wanted makes no more calls and
// returns what it has. `opened` is set once the file has opened, so that a
// fetch that does not return can be told to be stuck in a read. What the
// file layer throws goes to the caller.
FetchedProbes FetchProbes(FileSystem& fs, const Path& path, const std::atomic<bool>& stop,
                          std::atomic<bool>& opened);

}  // namespace scan
