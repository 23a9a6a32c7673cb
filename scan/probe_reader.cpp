#include "scan/probe_reader.h"

#include <algorithm>
#include <cstring>

namespace scan {

Result<std::size_t> ProbeReader::Read(std::uint64_t offset, Signature& probe) {
  if (!held_ && !spanFailed_) {
    auto got = file_.ReadAt(kFirstProbe, span_.data(), span_.size());
    if (got) {
      held_ = *got;
    } else {
      spanFailed_ = true;
    }
  }
  if (!held_) return file_.ReadAt(offset, probe.data(), probe.size());
  const std::size_t from = static_cast<std::size_t>(offset - kFirstProbe);
  const std::size_t n = from < *held_ ? std::min(probe.size(), *held_ - from) : 0;
  std::memcpy(probe.data(), span_.data() + from, n);
  return n;
}

}  // namespace scan
