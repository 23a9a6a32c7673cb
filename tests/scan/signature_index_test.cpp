#include "scan/signature_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace scan {
namespace {

template <typename Index>
std::vector<std::uint64_t> Matches(const Index& index, const Signature& probe) {
  std::vector<std::uint64_t> found;
  index.ForEachMatch(probe, [&](std::uint64_t r) { found.push_back(r); });
  return found;
}

// Every case runs on the index as the scan builds it (32-bit entries for any
// base that fits a test) and on the 64-bit table that a base of 2^32 - 1
// records or more gets.
template <typename Index>
class SignatureIndexTest : public ::testing::Test {};
using IndexWidths = ::testing::Types<SignatureIndex, SignatureTable<std::uint64_t>>;
TYPED_TEST_SUITE(SignatureIndexTest, IndexWidths);

// The index must answer exactly what comparing every record in turn answers.
TYPED_TEST(SignatureIndexTest, AgreesWithComparingEveryRecord) {
  std::mt19937 rng(20051);
  std::uniform_int_distribution<int> byte(0, 3);  // few values, so many keys collide in part
  std::vector<Signature> records(3000);
  for (Signature& r : records) {
    for (auto& b : r) b = static_cast<std::uint8_t>(byte(rng));
  }
  for (int i = 0; i < 500; ++i) records[rng() % records.size()] = records[rng() % records.size()];
  const TypeParam index(records);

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

TYPED_TEST(SignatureIndexTest, EmptyIndexMatchesNothing) {
  EXPECT_TRUE(Matches(TypeParam(), Signature{}).empty());
  EXPECT_TRUE(Matches(TypeParam(std::vector<Signature>{}), Signature{}).empty());
}

TYPED_TEST(SignatureIndexTest, AllEqualRecordsComeInAscendingOrder) {
  const TypeParam index(std::vector<Signature>(1000, Signature{}));
  const auto found = Matches(index, Signature{});
  ASSERT_EQ(found.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
  EXPECT_EQ(found.front(), 1u);
}

// A base of 2^32 - 1 records or more would make a 32-bit record index equal
// to the "none" marker; such a base is indexed with 64-bit entries, and every
// smaller one keeps the 32-bit entries.
TEST(SignatureIndexWidth, SixtyFourBitEntriesFromTwoToTheThirtyTwoMinusOneRecords) {
  constexpr std::uint64_t k2To32 = std::uint64_t{1} << 32;
  const struct {
    std::uint64_t records;
    bool wide;
  } cases[] = {
      {0, false},
      {1, false},
      {k2To32 - 2, false},
      {k2To32 - 1, true},
      {k2To32, true},
      {std::uint64_t{80} << 30, true},  // records of a 1.6 TiB base
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SignatureIndex::NeedsWideEntries(c.records), c.wide) << c.records << " records";
    EXPECT_EQ(SignatureTable<std::uint32_t>::Holds(c.records), !c.wide) << c.records << " records";
    EXPECT_TRUE(SignatureTable<std::uint64_t>::Holds(c.records)) << c.records << " records";
  }
  EXPECT_FALSE(SignatureIndex(std::vector<Signature>(3000)).wideEntries());
}

// The same table with 8-bit entries reaches its own marker (255) with a few
// hundred records, so the index logic is tried at its boundary without the
// 80 GiB that the 32-bit boundary would take.
TEST(SignatureIndexWidth, ATableHoldsRecordsUpToItsMarkerAndRefusesMore) {
  using Narrow = SignatureTable<std::uint8_t>;
  ASSERT_EQ(Narrow::kNone, 255u);

  // 254 records: the last index (253) is one below the marker.
  std::vector<Signature> distinct(254);
  for (std::size_t n = 0; n < distinct.size(); ++n) distinct[n][0] = static_cast<std::uint8_t>(n);
  const Narrow table(distinct);
  for (std::size_t n = 0; n < distinct.size(); ++n) {
    ASSERT_EQ(Matches(table, distinct[n]), std::vector<std::uint64_t>{n + 1});
  }
  std::vector<std::uint64_t> all(254);
  for (std::size_t n = 0; n < all.size(); ++n) all[n] = n + 1;
  EXPECT_EQ(Matches(Narrow(std::vector<Signature>(254, Signature{})), Signature{}), all);

  EXPECT_THROW(Narrow(std::vector<Signature>(255)), std::length_error);
  EXPECT_THROW(Narrow(std::vector<Signature>(300)), std::length_error);
}

}  // namespace
}  // namespace scan
