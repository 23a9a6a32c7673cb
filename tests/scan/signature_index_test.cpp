#include "scan/signature_index.h"

#include <gtest/gtest.h>

#include <random>

namespace scan {
namespace {

std::vector<std::uint64_t> Matches(const SignatureIndex& index, const Signature& probe) {
  std::vector<std::uint64_t> found;
  index.ForEachMatch(probe, [&](std::uint64_t r) { found.push_back(r); });
  return found;
}

// The index must answer exactly what comparing every record in turn answers.
TEST(SignatureIndexTest, AgreesWithComparingEveryRecord) {
  std::mt19937 rng(20051);
  std::uniform_int_distribution<int> byte(0, 3);  // few values, so many keys collide in part
  std::vector<Signature> records(3000);
  for (Signature& r : records) {
    for (auto& b : r) b = static_cast<std::uint8_t>(byte(rng));
  }
  for (int i = 0; i < 500; ++i) records[rng() % records.size()] = records[rng() % records.size()];
  const SignatureIndex index(records);

  std::vector<Signature> probes(records.begin(), records.begin() + 200);
  for (int i = 0; i < 200; ++i) {
    Signature p = records[rng() % records.size()];
    p[rng() % p.size()] ^= 1;
    probes.push_back(p);
  }
  for (const Signature& probe : probes) {
    std::vector<std::uint64_t> expected;
    for (std::size_t n = 0; n < records.size(); ++n) {
      if (records[n] == probe) expected.push_back(n + 1);
    }
    ASSERT_EQ(Matches(index, probe), expected);
  }
}

TEST(SignatureIndexTest, EmptyIndexMatchesNothing) {
  EXPECT_TRUE(Matches(SignatureIndex(), Signature{}).empty());
  EXPECT_TRUE(Matches(SignatureIndex(std::vector<Signature>{}), Signature{}).empty());
}

TEST(SignatureIndexTest, AllEqualRecordsComeInAscendingOrder) {
  const SignatureIndex index(std::vector<Signature>(1000, Signature{}));
  const auto found = Matches(index, Signature{});
  ASSERT_EQ(found.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
  EXPECT_EQ(found.front(), 1u);
}

}  // namespace
}  // namespace scan
