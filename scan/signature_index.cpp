#include "scan/signature_index.h"

namespace scan {

std::uint64_t SignatureHash(const Signature& key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : key) h = (h ^ b) * 0x100000001b3ull;
  return h ^ (h >> 29);
}

// The narrow entries halve the index's own memory (a slot and a chain link
// per record, and one more link per record while building) for every base
// that fits them; only a base of billions of records pays for 64 bits.
SignatureIndex::SignatureIndex(std::vector<Signature> records) {
  if (NeedsWideEntries(records.size())) {
    table_.emplace<SignatureTable<std::uint64_t>>(std::move(records));
  } else {
    table_.emplace<SignatureTable<std::uint32_t>>(std::move(records));
  }
}

}  // namespace scan
