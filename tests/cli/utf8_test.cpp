/*
 * Checks conversion between UTF-16 and UTF-8 and the counting of code points. One table feeds
 * UTF-16 to Utf16ToUtf8; the other puts each UTF-8 input through both ValidUtf8 and Utf8ToUtf16,
 * which must agree on what becomes U+FFFD. The cases share no state, so their order is free.
 */
#include "cli/utf8.h"

#include <gtest/gtest.h>

namespace scancli {
namespace {

struct Utf16Case {
  // Ends the test's name, so it must be unique in its table and hold only ASCII letters, digits
  // and underscores.
  const char* name;
  std::u16string utf16;
  std::string utf8;
};

void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class Utf16ToUtf8Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Test, Converts) {
  EXPECT_EQ(Utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16ToUtf8Test,
    ::testing::Values(
        Utf16Case{"Ascii", u"C:\\a b\\x.exe", "C:\\a b\\x.exe"},
        Utf16Case{"Cyrillic", u"Файл", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB"},
        Utf16Case{"ThreeByteForm", u"\u20AC", "\xE2\x82\xAC"},
        Utf16Case{"SurrogatePair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        Utf16Case{"LoneHighSurrogate", std::u16string{u'a', char16_t(0xD83D), u'b'},
                  "a\xEF\xBF\xBD" "b"},
        Utf16Case{"LoneLowSurrogate", std::u16string{char16_t(0xDE00)}, "\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
  const char* name;
  std::string input;
  std::string valid;       // ValidUtf8(input)
  std::u16string utf16;    // Utf8ToUtf16(input)
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8DecodeTest, ReplacesOnlyWhatIsInvalid) {
  EXPECT_EQ(ValidUtf8(GetParam().input), GetParam().valid);
  EXPECT_EQ(Utf8ToUtf16(GetParam().input), GetParam().utf16);
}

// The number of U+FFFD matters: E2 82 before "a" begins a valid sequence and becomes one, while C0
// AF and ED A0 80 begin none, so each byte is replaced separately, giving two and three.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(
        Utf8Case{"Valid", "п\xF0\x9F\x98\x80", "п\xF0\x9F\x98\x80", u"п\U0001F600"},
        Utf8Case{"StrayContinuation", "a\x80" "b", "a\xEF\xBF\xBD" "b", u"a\uFFFDb"},
        Utf8Case{"TruncatedAtEnd", "a\xD0", "a\xEF\xBF\xBD", u"a\uFFFD"},
        Utf8Case{"TruncatedInside", "\xE2\x82" "a", "\xEF\xBF\xBD" "a", u"\uFFFDa"},
        Utf8Case{"Overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\uFFFD\uFFFD"},
        Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
                 u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"Latin1Byte", "caf\xE9", "caf\xEF\xBF\xBD", u"caf\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodePointCountTest, CountsCharactersNotBytes) {
  EXPECT_EQ(CodePointCount(""), 0u);
  EXPECT_EQ(CodePointCount("abc"), 3u);
  // Nine Cyrillic letters of two bytes and three ASCII characters: 21 bytes, 12 code points.
  EXPECT_EQ(CodePointCount("Проверено: 1"), 12u);
}

}  // namespace
}  // namespace scancli
