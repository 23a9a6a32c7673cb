/*
 * Checks how names are turned into one line of visible text: control bytes, bidi and
 * line-separator characters and malformed UTF-8 become \xNN, while readable UTF-8 passes through.
 * A table drives Printable with its backslash flag both on and off, and a separate test checks
 * that PrintablePath picks the flag that suits the platform.
 */
#include "cli/printable.h"

#include <gtest/gtest.h>

#include "cli_fixtures.h"

namespace scancli::testing {
namespace {

struct PrintableCase {
  const char* name;
  std::string text;
  std::string escaped;          // with backslashes escaped (POSIX)
  std::string separatorsKept;   // with backslashes kept (Windows)
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in its messages
// instead of a raw byte dump of the struct.
void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }

class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, OneLineThatShowsEveryByte) {
  EXPECT_EQ(Printable(GetParam().text, true), GetParam().escaped);
  EXPECT_EQ(Printable(GetParam().text, false), GetParam().separatorsKept);
}

// Literals such as "\x9B" "b" are split because a hex escape takes in every hex digit after it, so
// an unsplit "\x9Bb" would be one out-of-range escape. Malformed or hidden sequences are escaped
// byte by byte: C2 9B gives \xc2\x9b. The names returned by the lambda become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableTest,
    ::testing::Values(
        PrintableCase{"Plain", "dir/a b.exe", "dir/a b.exe", "dir/a b.exe"},
        PrintableCase{"CyrillicKept", "Папка/вирус.exe", "Папка/вирус.exe", "Папка/вирус.exe"},
        PrintableCase{"NewlineCannotSplitTheLine", "x\nfake.bin", "x\\x0afake.bin",
                      "x\\x0afake.bin"},
        PrintableCase{"CarriageReturnAndTab", "a\r\tb", "a\\x0d\\x09b", "a\\x0d\\x09b"},
        PrintableCase{"EscapeSequenceNeutered", "e\x1B[31mred", "e\\x1b[31mred",
                      "e\\x1b[31mred"},
        PrintableCase{"Del", "a\x7F", "a\\x7f", "a\\x7f"},
        PrintableCase{"C1ControlEachByte", "a\xC2\x9B" "b", "a\\xc2\\x9bb", "a\\xc2\\x9bb"},
        PrintableCase{"BidiOverride", "exe.\xE2\x80\xAEtxt", "exe.\\xe2\\x80\\xaetxt",
                      "exe.\\xe2\\x80\\xaetxt"},
        PrintableCase{"LineSeparator", "a\xE2\x80\xA8" "b", "a\\xe2\\x80\\xa8b",
                      "a\\xe2\\x80\\xa8b"},
        PrintableCase{"InvalidUtf8", "caf\xE9.exe", "caf\\xe9.exe", "caf\\xe9.exe"},
        PrintableCase{"TruncatedSequence", "a\xF0\x9F\x98" "b", "a\\xf0\\x9f\\x98b",
                      "a\\xf0\\x9f\\x98b"},
        PrintableCase{"GenuineReplacementKept", "\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        PrintableCase{"Backslash", "a\\x0a.exe", "a\\\\x0a.exe", "a\\x0a.exe"},
        PrintableCase{"NoBreakSpaceKept", "a\xC2\xA0" "b", "a\xC2\xA0" "b", "a\xC2\xA0" "b"}),
    [](const auto& info) { return std::string(info.param.name); });

// The newline becomes \x0a on either platform; only the backslash differs, doubled where it is an
// ordinary name character.
TEST(PrintablePathTest, BackslashesEscapedOnlyWhereTheyAreNotSeparators) {
  EXPECT_EQ(PrintablePath(P("d\\a\nb")), kBackslashIsSeparator ? "d\\a\\x0ab" : "d\\\\a\\x0ab");
}

}  // namespace
}  // namespace scancli::testing
