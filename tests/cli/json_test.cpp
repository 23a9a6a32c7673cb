/*
 * Pins down how text, raw bytes and paths are written as JSON. A table of cases goes through
 * AppendJsonString, and Base64 is compared with known pairs. The path test then uses Base64 to
 * build the value it expects from AppendJsonPath, so it relies on the Base64 test for the encoding
 * itself.
 */
#include "cli/json.h"

#include <gtest/gtest.h>

#include "cli_fixtures.h"

namespace scancli {
namespace {

// `name` becomes part of the gtest name, so it must be unique in the table and free of spaces and
// punctuation. `literal` includes the surrounding quotes.
struct JsonCase {
  const char* name;
  std::string text;
  std::string literal;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, Escapes) {
  // Starts non-empty, so that replacing the string instead of appending to it would fail.
  std::string out = "x";
  AppendJsonString(out, GetParam().text);
  EXPECT_EQ(out, "x" + GetParam().literal);
}

// Texts holding a NUL pass their length, because the constructor from a plain literal stops at the
// first NUL. Literals are split before a "b" that follows a hex escape, which would otherwise take
// it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    ::testing::Values(
        JsonCase{"Empty", "", "\"\""},
        JsonCase{"Plain", "/tmp/a.exe", "\"/tmp/a.exe\""},
        JsonCase{"CyrillicKept", "C:\\Папка\\вирус.exe", "\"C:\\\\Папка\\\\вирус.exe\""},
        JsonCase{"Quotes", "a \"b\".exe", "\"a \\\"b\\\".exe\""},
        JsonCase{"Backslashes", "\\\\server\\share", "\"\\\\\\\\server\\\\share\""},
        JsonCase{"ShortEscapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        JsonCase{"OtherControls", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        JsonCase{"NulInside", std::string("a\0b", 3), "\"a\\u0000b\""},
        JsonCase{"SlashNotEscaped", "a/b", "\"a/b\""},
        JsonCase{"InvalidUtf8Replaced", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
        JsonCase{"GenuineReplacementKept", "a\xEF\xBF\xBD", "\"a\xEF\xBF\xBD\""},
        JsonCase{"EscapeSequenceNeutered", "a\x1B[31mb", "\"a\\u001b[31mb\""},
        JsonCase{"C1ControlsEscaped", "a\xC2\x85\xC2\x9B" "b", "\"a\\u0085\\u009bb\""},
        JsonCase{"SeparatorsAndBidiEscaped", "\xE2\x80\xA8\xE2\x80\xAE\xE2\x81\xA9",
                 "\"\\u2028\\u202e\\u2069\""},
        JsonCase{"OtherLettersKept", "\xC2\xA0\xE2\x80\x94", "\"\xC2\xA0\xE2\x80\x94\""}),
    [](const auto& info) { return std::string(info.param.name); });

// FB FF splits into the six-bit values 62, 63 and 60, which gives "+/8" and one "=".
TEST(Base64Test, StandardAlphabetWithPadding) {
  // RFC 4648's own examples, and bytes that use the last two digits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="}, {std::string("\0", 1), "AA=="},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << text;
}

// A path whose text would lose bytes carries them exactly beside the text.
TEST(JsonPathTest, PathBytesOnlyWhereTheTextIsNotThePath) {
  std::string plain;
  AppendJsonPath(plain, "path", testing::P("C:\\Папка\\a.exe"));
  EXPECT_EQ(plain, "\"path\":\"C:\\\\Папка\\\\a.exe\"");

#ifdef _WIN32
  // An unpaired surrogate, as the UTF-16 code units of the name.
  const scan::Path lossy(std::wstring{L'a', wchar_t(0xD800), L'b'});
  const std::string text = "\"a\xEF\xBF\xBD" "b\"";
  // Each unit is written low byte first, so D800 becomes 00 D8. The length 6 keeps the zero bytes.
  const std::string bytes = Base64(std::string("a\0\0\xD8" "b\0", 6));
#else
  // A name in Latin-1, as its bytes.
  const scan::Path lossy(std::string("caf\xE9.exe"));
  const std::string text = "\"caf\xEF\xBF\xBD.exe\"";
  // E9 would begin a longer UTF-8 sequence, but "." cannot continue it, so the text gets U+FFFD
  // and only these bytes still tell the name.
  const std::string bytes = Base64("caf\xE9.exe");
#endif
  std::string line;
  AppendJsonPath(line, "path", lossy);
  EXPECT_EQ(line, "\"path\":" + text + ",\"path_bytes\":\"" + bytes + "\"");
}

}  // namespace
}  // namespace scancli
