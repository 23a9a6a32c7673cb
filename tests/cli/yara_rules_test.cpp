/*
 * Checks how signature records are turned into YARA rules, from the rule's name through the text
 * of one rule to the output for a whole base. The tests of WriteYaraRules read a base held in
 * memory and collect the rules in a string stream; a returned error means failure, an empty result
 * success.
 */
#include "cli/yara_rules.h"

#include <gtest/gtest.h>

#include <sstream>

#include "memory_file_system.h"

namespace scancli {
namespace {

// Dots in a detection name become underscores; a record without a name in the table, such as 6, is
// named by its number.
TEST(YaraRuleNameTest, NamedFromTheDetectionTable) {
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {1, "Worm_Win32_DipNet_f"},   {2, "Trojan_Win32_PdPinch_f"},
      {3, "Trojan_DownLoader_1746"}, {4, "Trojan_Pinch"},
      {5, "BackDoor_Haxdoor"},       {6, "record_6"},
      {100005, "record_100005"},
  };
  for (const auto& [record, name] : cases) EXPECT_EQ(YaraRuleName(record), name) << record;
}

TEST(YaraRuleTest, MatchesTheRecordsBytesAtTheFourProbeOffsets) {
  scan::Signature record;
  // The 20 values run from F0 past FF to 00 through 03, so the expected text also shows that small
  // bytes keep their leading zero.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0xF0 + i);
  EXPECT_EQ(YaraRule(2, record),
            "rule Trojan_Win32_PdPinch_f\n"
            "{\n"
            "  meta:\n"
            "    record = 2\n"
            "    name = \"Trojan.Win32.PdPinch.f\"\n"
            "  strings:\n"
            "    $signature = { F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF 00 01 02 03 }\n"
            "  condition:\n"
            "    $signature at 135 or $signature at 2000 or $signature at 7000 or "
            "$signature at 10000\n"
            "}\n");
}

class WriteYaraRulesTest : public ::testing::Test {
 protected:
  std::unique_ptr<scan::RandomAccessFile> Open(std::size_t bytes) {
    scan::testing::Bytes base(bytes);
    // Fills each record with its own number, counted from 1: bytes 40 to 59 are all 3.
    for (std::size_t i = 0; i < bytes; ++i) base[i] = static_cast<std::uint8_t>(i / 20 + 1);
    fs_.Write("base.vidb", base);
    return std::move(*fs_.OpenForReading("base.vidb", scan::Sharing::ReadWriteDelete));
  }
  scan::testing::MemoryFileSystem fs_;
  std::ostringstream out_;
};

TEST_F(WriteYaraRulesTest, OneRulePerWholeRecordInBaseOrder) {
  auto base = Open(3 * 20 + 7);  // a trailing part of a record is never read
  EXPECT_FALSE(WriteYaraRules(*base, 3, out_));
  scan::Signature third;
  third.fill(3);
  const std::string text = out_.str();
  EXPECT_EQ(text.find("rule Worm_Win32_DipNet_f\n"), 0u);
  EXPECT_LT(text.find("rule Trojan_Win32_PdPinch_f\n"), text.find("rule Trojan_DownLoader_1746\n"));
  // Comparing through to the end of the text also proves that nothing follows the third rule.
  EXPECT_EQ(text.substr(text.find("rule Trojan_DownLoader_1746\n")), YaraRule(3, third));
}

TEST_F(WriteYaraRulesTest, ReportsABaseThatHoldsFewerRecordsThanCounted) {
  // 59 bytes: the third record lacks just its last byte.
  auto base = Open(2 * 20 + 19);
  const auto error = WriteYaraRules(*base, 3, out_);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, scan::kReadBeyondEndOfFile);
}

TEST_F(WriteYaraRulesTest, ReportsAReadError) {
  auto base = Open(40);
  // Both records fit in the 40 bytes, so only the planted failure can cause the error.
  fs_.FailReads("base.vidb", scan::IoError{scan::kIoDeviceError});
  const auto error = WriteYaraRules(*base, 2, out_);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, scan::kIoDeviceError);
}

}  // namespace
}  // namespace scancli
