#include "scan/signature_index.h"

namespace scan {
namespace {

// FNV-1a over all 20 bytes: records are arbitrary bytes, often with long
// common prefixes, so every byte takes part.
std::uint64_t Hash(const Signature& key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : key) h = (h ^ b) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

}  // namespace

SignatureIndex::SignatureIndex(std::vector<Signature> records)
    : records_(std::move(records)), next_(records_.size(), kNone) {
  // At most half full, so probe sequences stay short.
  std::size_t capacity = 16;
  while (capacity < records_.size() * 2) capacity *= 2;
  slots_.assign(capacity, kNone);
  mask_ = capacity - 1;

  std::vector<std::uint32_t> lastOfChain(records_.size(), kNone);
  for (std::uint32_t r = 0; r < records_.size(); ++r) {
    std::size_t s = SlotOf(records_[r]);
    if (slots_[s] == kNone) {
      slots_[s] = r;
      lastOfChain[r] = r;
    } else {
      // Records are added in ascending order, so appending keeps each chain sorted.
      const std::uint32_t head = slots_[s];
      next_[lastOfChain[head]] = r;
      lastOfChain[head] = r;
    }
  }
}

std::size_t SignatureIndex::SlotOf(const Signature& key) const {
  std::size_t s = Hash(key) & mask_;
  while (slots_[s] != kNone && records_[slots_[s]] != key) s = (s + 1) & mask_;
  return s;
}

std::uint32_t SignatureIndex::FindFirst(const Signature& probe) const {
  return slots_[SlotOf(probe)];
}

}  // namespace scan
