/*
 * Fetches a file's probes while it is open, so that they can be compared later without it; one
 * read of the whole span normally serves them all.
 */
#include "scan/probe_reader.h"

#include <algorithm>
#include <cstring>

namespace scan {

Result<std::size_t> ProbeReader::Read(std::uint64_t offset, Signature& probe) {
  // Tried once: after a failure each probe is read on its own, so one unreadable spot need not
  // cost the others.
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
  // With 10 bytes held and from at 8, at most 2 are copied; past the held bytes, none.
  const std::size_t n = from < *held_ ? std::min(probe.size(), *held_ - from) : 0;
  std::memcpy(probe.data(), span_.data() + from, n);
  return n;
}

Result<std::size_t> FetchedProbes::Probe(std::size_t i, Signature& probe) const {
  if (i >= read) return readError;
  probe = probes[i];
  return got[i];
}

bool FetchedProbes::ComparesAProbe() const {
  return !unopened && size > kSizeGate && read > 0 && got[0] == kRecordSize;
}

FetchedProbes FetchProbes(FileSystem& fs, const Path& path, const std::atomic<bool>& stop,
                          std::atomic<bool>& opened) {
  FetchedProbes fetched;
  if (stop.load(std::memory_order_relaxed)) return fetched;
  auto file = fs.OpenForReading(path, Sharing::ReadWriteDelete);
  if (!file) {
    fetched.unopened = file.error();
    return fetched;
  }
  opened.store(true, std::memory_order_relaxed);
  fetched.size = (*file)->Size();
  if (fetched.size <= kSizeGate) return fetched;
  ProbeReader reader(**file);
  // Counts finished probes only: a failure at index 2 leaves read at 2, so Probe still gives 0 and
  // 1.
  for (; fetched.read < kProbeCount; ++fetched.read) {
    if (stop.load(std::memory_order_relaxed)) break;
    auto got = reader.Read(kProbeOffsets[fetched.read], fetched.probes[fetched.read]);
    if (!got) {
      fetched.readError = got.error();
      break;
    }
    fetched.got[fetched.read] = *got;
  }
  return fetched;
}

}  // namespace scan
