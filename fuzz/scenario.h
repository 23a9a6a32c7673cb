#pragma once
// A scan scenario decoded from a fuzzer's bytes: a signature base, a few
// files, the list handed to the scan, the record count it is given, and a
// script of changes made to that world while the scan runs. The decoding
// leans towards what matters: sizes around the size gate and the probe
// offsets, records that repeat, probes equal or nearly equal to records,
// bases that shrink, vanish or lock, files that shrink or vanish mid-turn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "memory_file_system.h"
#include "scan/file_system.h"
#include "scan/signature_base.h"

namespace scan::fuzzing {

using scan::testing::Bytes;

inline const Path kBasePath = "base.vidb";

struct FileSpec {
  Path path;
  Bytes bytes;
  std::optional<IoError> openError;  // every open fails
  std::optional<IoError> readError;  // every read from readErrorFrom on fails
  std::uint64_t readErrorFrom = 0;
};

// Something done to the world when the scan sends its `at`-th notification
// (counted from 0, over all kinds but the question asked before each
// entry's turn); StopBefore instead when the scan asks that question for
// entry `amount`. Changes to the base happen only when an entry's turn ends
// (file finished, skipped or not read): within a turn the scan works from
// the base as it was when the turn began.
struct Change {
  enum class Kind {
    Cancel,        // the observer asks to stop (at a probe announcement)
    RemoveBase,
    ShrinkBase,    // keep the first `amount` bytes
    GrowBase,      // append the `amount`-th pool signature
    LockBase,      // every later open fails
    RestoreBase,   // the original bytes, as a new file
    TruncateFile,  // file `target` keeps its first `amount` bytes
    RemoveFile,    // file `target`
    DropListTail,  // the list loses its last `amount` entries
    AdvanceClock,  // by `amount`
    StopBefore,    // the observer asks to stop before entry `amount`'s turn
  };
  Kind kind = Kind::Cancel;
  std::size_t at = 0;
  std::size_t target = 0;
  std::uint64_t amount = 0;
};

struct Scenario {
  std::vector<Signature> pool;  // the signatures records and files are made of
  bool baseExists = true;
  Bytes base;
  std::optional<IoError> baseOpenError;
  std::optional<IoError> baseReadError;
  std::uint64_t recordCount = 0;  // as handed to the scan
  std::vector<FileSpec> files;
  std::vector<Path> list;
  std::int64_t clockStep = 0;  // from writing the world to starting the scan
  std::vector<Change> changes;
};

Scenario Decode(const std::uint8_t* data, std::size_t size);

}  // namespace scan::fuzzing
