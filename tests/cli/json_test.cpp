#include "cli/json.h"

#include <gtest/gtest.h>

namespace scancli {
namespace {

struct JsonCase {
  const char* name;
  std::string text;
  std::string literal;
};

void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, Escapes) {
  std::string out = "x";
  AppendJsonString(out, GetParam().text);
  EXPECT_EQ(out, "x" + GetParam().literal);
}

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
        JsonCase{"InvalidUtf8Replaced", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scancli
