#pragma once
// Finds the records equal to a probe without walking the whole base: an
// open-addressing hash table over the distinct records, each slot heading a
// chain of the record numbers that hold those bytes, in ascending order.

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <variant>
#include <vector>

#include "scan/signature_base.h"

namespace scan {

// FNV-1a over all 20 bytes, folded: records are arbitrary bytes, often with
// long common prefixes, so every byte takes part.
std::uint64_t SignatureHash(const Signature& key);

// The hash table of the index, with record indices (0-based) stored as
// `Entry`. The largest value of `Entry` marks an empty slot or the end of a
// chain, so the table holds only bases of fewer records than that value.
template <typename Entry>
class SignatureTable {
 public:
  static constexpr Entry kNone = std::numeric_limits<Entry>::max();

  // True when every record index and the record count itself stay below the
  // "none" marker.
  static constexpr bool Holds(std::uint64_t recordCount) { return recordCount < std::uint64_t{kNone}; }

  SignatureTable() = default;
  // `records` are records 1, 2, 3, ... in base order. Throws
  // std::length_error when !Holds(records.size()): a record index equal to
  // the marker would end its chain early, and as the loop counter it would
  // never stop.
  explicit SignatureTable(std::vector<Signature> records) : records_(std::move(records)) {
    if (!Holds(records_.size())) throw std::length_error("too many records for this width of the signature index");
    const Entry count = static_cast<Entry>(records_.size());
    next_.assign(records_.size(), kNone);

    // At most half full, so probe sequences stay short.
    std::size_t capacity = 16;
    while (capacity < records_.size() * 2) capacity *= 2;
    slots_.assign(capacity, kNone);
    mask_ = capacity - 1;

    std::vector<Entry> lastOfChain(records_.size(), kNone);
    for (Entry r = 0; r < count; ++r) {
      const std::size_t s = SlotOf(records_[r]);
      if (slots_[s] == kNone) {
        slots_[s] = r;
        lastOfChain[r] = r;
      } else {
        // Records are added in ascending order, so appending keeps each chain sorted.
        const Entry head = slots_[s];
        next_[lastOfChain[head]] = r;
        lastOfChain[head] = r;
      }
    }
  }

  std::uint64_t size() const { return records_.size(); }

  template <typename OnMatch>
  void ForEachMatch(const Signature& probe, OnMatch&& onMatch) const {
    if (records_.empty()) return;
    for (Entry r = slots_[SlotOf(probe)]; r != kNone; r = next_[r]) onMatch(std::uint64_t{r} + 1);
  }

 private:
  std::size_t SlotOf(const Signature& key) const {
    std::size_t s = SignatureHash(key) & mask_;
    while (slots_[s] != kNone && records_[slots_[s]] != key) s = (s + 1) & mask_;
    return s;
  }

  std::vector<Signature> records_;
  std::vector<Entry> slots_;  // first record index of a distinct key, or kNone
  std::vector<Entry> next_;   // next record index with equal bytes, or kNone
  std::size_t mask_ = 0;
};

class SignatureIndex {
 public:
  SignatureIndex() = default;
  // `records` are records 1, 2, 3, ... in base order. A base of fewer than
  // 2^32 - 1 records is indexed with 32-bit entries, a larger one with 64-bit
  // entries.
  explicit SignatureIndex(std::vector<Signature> records);

  // Whether a base of `recordCount` records needs 64-bit entries.
  static constexpr bool NeedsWideEntries(std::uint64_t recordCount) {
    return !SignatureTable<std::uint32_t>::Holds(recordCount);
  }

  bool wideEntries() const { return std::holds_alternative<SignatureTable<std::uint64_t>>(table_); }

  std::uint64_t size() const {
    return std::visit([](const auto& table) { return table.size(); }, table_);
  }

  // Calls onMatch(recordNumber) for every record equal to `probe` in all 20
  // bytes, in ascending record order.
  template <typename OnMatch>
  void ForEachMatch(const Signature& probe, OnMatch&& onMatch) const {
    std::visit([&](const auto& table) { table.ForEachMatch(probe, onMatch); }, table_);
  }

 private:
  std::variant<SignatureTable<std::uint32_t>, SignatureTable<std::uint64_t>> table_;
};

}  // namespace scan
