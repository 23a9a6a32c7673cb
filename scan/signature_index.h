#pragma once
// Finds the records equal to a probe without walking the whole base: an
// open-addressing hash table over the distinct records, each slot heading a
// chain of the record numbers that hold those bytes, in ascending order.

#include <cstdint>
#include <vector>

#include "scan/signature_base.h"

namespace scan {

class SignatureIndex {
 public:
  SignatureIndex() = default;
  // `records` are records 1, 2, 3, ... in base order.
  explicit SignatureIndex(std::vector<Signature> records);

  std::uint64_t size() const { return records_.size(); }

  // Calls onMatch(recordNumber) for every record equal to `probe` in all 20
  // bytes, in ascending record order.
  template <typename OnMatch>
  void ForEachMatch(const Signature& probe, OnMatch&& onMatch) const {
    if (records_.empty()) return;
    for (std::uint32_t r = FindFirst(probe); r != kNone; r = next_[r]) onMatch(std::uint64_t{r} + 1);
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // The lowest record index with these bytes, or kNone.
  std::uint32_t FindFirst(const Signature& probe) const;
  std::size_t SlotOf(const Signature& key) const;

  std::vector<Signature> records_;
  std::vector<std::uint32_t> slots_;  // first record index of a distinct key, or kNone
  std::vector<std::uint32_t> next_;   // next record index with equal bytes, or kNone
  std::size_t mask_ = 0;
};

}  // namespace scan
