#include "scenario.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace scan::fuzzing {
namespace {

// Around the size gate, the end of each probe, and the whole range.
constexpr std::size_t kSizes[] = {0,    20,   90,   91,    92,    134,   135,  154,
                                  155,  156,  2000, 2019,  2020,  7019,  7020, 10000,
                                  10019, 10020, 10021, 10100};
constexpr std::uint64_t kOffsets[] = {135, 2000, 7000, 10000};
constexpr int kErrors[] = {kAccessDenied, kSharingViolation, kIoDeviceError, kNotRegularFile,
                           kFileOffline};
// Where reads start to fail: at once, or after one, two or three probes.
constexpr std::uint64_t kReadErrorStarts[] = {0, 155, 2020, 7020};
constexpr std::int64_t kClockSteps[] = {0, 1, 9, 10, 11, 1000};

IoError AnError(FuzzedDataProvider& in) { return IoError{in.PickValueInArray(kErrors)}; }

// Mostly a working thing, now and then a broken one.
bool Rarely(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange(0, 15) == 0; }

Signature AnySignature(FuzzedDataProvider& in) {
  Signature s{};
  const std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(s.size());
  std::copy(bytes.begin(), bytes.end(), s.begin());
  return s;
}

std::size_t ASize(FuzzedDataProvider& in) {
  const std::size_t near = in.PickValueInArray(kSizes);
  const int delta = in.ConsumeIntegralInRange(-1, 1);
  return delta < 0 && near == 0 ? 0 : near + delta;
}

// A file of `size` bytes of one filler, with a pool signature, a copy of one
// that differs in a single byte, or nothing planted at or next to each probe
// offset (cut off where the file ends).
Bytes AFile(FuzzedDataProvider& in, const std::vector<Signature>& pool) {
  const std::size_t size = ASize(in);
  Bytes bytes(size, in.ConsumeBool() ? 0 : in.ConsumeIntegral<std::uint8_t>());
  for (const std::uint64_t offset : kOffsets) {
    const int kind = in.ConsumeIntegralInRange(0, 3);  // nothing, exact twice as often, near miss
    if (kind == 0) continue;
    Signature planted = pool[in.ConsumeIntegralInRange<std::size_t>(0, pool.size() - 1)];
    if (kind == 3) planted[in.ConsumeIntegralInRange<std::size_t>(0, planted.size() - 1)] ^= 1;
    // Now and then one byte off the offset: such a plant must never match.
    const int shift = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange(-1, 1);
    const std::uint64_t at = offset + shift;
    for (std::size_t i = 0; i < planted.size() && at + i < size; ++i) bytes[at + i] = planted[i];
  }
  return bytes;
}

Change AChange(FuzzedDataProvider& in, std::size_t files) {
  Change c;
  c.kind = static_cast<Change::Kind>(in.ConsumeIntegralInRange(0, 10));
  c.at = in.ConsumeIntegralInRange<std::size_t>(0, 40);
  c.target = in.ConsumeIntegralInRange<std::size_t>(0, files - 1);
  switch (c.kind) {
    case Change::Kind::ShrinkBase: c.amount = in.ConsumeIntegralInRange(0, 200); break;
    case Change::Kind::GrowBase: c.amount = in.ConsumeIntegralInRange(0, 3); break;
    case Change::Kind::TruncateFile: c.amount = ASize(in); break;
    case Change::Kind::DropListTail: c.amount = in.ConsumeIntegralInRange(1, 3); break;
    case Change::Kind::AdvanceClock: c.amount = in.PickValueInArray(kClockSteps); break;
    case Change::Kind::StopBefore: c.amount = in.ConsumeIntegralInRange(0, 8); break;
    default: break;
  }
  return c;
}

}  // namespace

Scenario Decode(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Scenario s;

  // Few distinct signatures, so that equal records and probes equal to
  // records are the rule rather than the exception.
  s.pool.resize(in.ConsumeIntegralInRange(1, 4));
  for (Signature& sig : s.pool) sig = AnySignature(in);

  const std::size_t records = in.ConsumeIntegralInRange(0, 9);
  for (std::size_t i = 0; i < records; ++i) {
    const Signature& r = s.pool[in.ConsumeIntegralInRange<std::size_t>(0, s.pool.size() - 1)];
    s.base.insert(s.base.end(), r.begin(), r.end());
  }
  s.base.resize(s.base.size() + (in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange(1, 19)), 0x5A);
  s.baseExists = !Rarely(in);
  if (Rarely(in)) s.baseOpenError = AnError(in);
  if (Rarely(in)) s.baseReadError = AnError(in);

  // Usually the count the base has; sometimes one measured before the base
  // shrank, or a count far beyond anything that is there.
  const std::uint64_t measured = s.base.size() / kRecordSize;
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: s.recordCount = measured + in.ConsumeIntegralInRange(1, 3); break;
    case 1: s.recordCount = measured > 0 ? measured - 1 : 0; break;
    case 2: s.recordCount = (std::uint64_t{1} << 32) + 1; break;
    default: s.recordCount = measured; break;
  }

  s.files.resize(in.ConsumeIntegralInRange(1, 5));
  for (std::size_t i = 0; i < s.files.size(); ++i) {
    FileSpec& f = s.files[i];
    f.path = "f" + std::to_string(i);
    f.bytes = AFile(in, s.pool);
    if (Rarely(in)) f.openError = AnError(in);
    if (Rarely(in)) {
      f.readError = AnError(in);
      f.readErrorFrom = in.PickValueInArray(kReadErrorStarts);
    }
  }

  // Entries name the files (repeats welcome), a missing file, or the base.
  const std::size_t entries = in.ConsumeIntegralInRange(1, 8);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(0, s.files.size() + 1);
    if (pick < s.files.size()) s.list.push_back(s.files[pick].path);
    else if (pick == s.files.size()) s.list.push_back("missing");
    else s.list.push_back(kBasePath);
  }

  s.clockStep = in.PickValueInArray(kClockSteps);
  const std::size_t changes = in.ConsumeIntegralInRange(0, 5);
  for (std::size_t i = 0; i < changes; ++i) s.changes.push_back(AChange(in, s.files.size()));
  return s;
}

}  // namespace scan::fuzzing
