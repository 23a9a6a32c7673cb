#pragma once
// The probes of one file, read with as few requests as the file allows. The
// four probes lie within ten thousand bytes of one another, so one read from
// the first probe's offset to the end of the last probe brings all of them,
// where four reads would cost four trips to the system for the same pages.
// The bytes a probe finds are the bytes its own read would have found; a
// file that ends early ends each probe where its own read would have ended.

#include <array>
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

}  // namespace scan
