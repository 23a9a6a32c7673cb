#include "cli/path_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cli_fixtures.h"

namespace scancli::testing {
namespace {

struct ListCase {
  const char* name;
  ListFormat format;
  std::string text;
  std::vector<std::string> paths;  // the paths read, or
  std::string error;               // the error, if the list is refused
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(const std::variant<std::vector<NativeString>, ListError>& read) {
  if (const auto* error = std::get_if<ListError>(&read)) return "error: " + error->message;
  std::string d = "paths:";
  for (const auto& p : std::get<std::vector<NativeString>>(read)) d += " [" + ToUtf8(p) + "]";
  return d;
}

// A string literal with every byte, NULs included.
template <std::size_t N>
std::string B(const char (&text)[N]) {
  return std::string(text, N - 1);
}

class PathListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(PathListTest, ReadsOnePathPerEntry) {
  const ListCase& c = GetParam();
  std::istringstream in(c.text);
  std::string expected = "error: " + c.error;
  if (c.error.empty()) {
    expected = "paths:";
    for (const auto& p : c.paths) expected += " [" + ToUtf8(P(p)) + "]";
  }
  EXPECT_EQ(Describe(ReadPathList(in, c.format)), expected);
}

constexpr ListFormat kLines = ListFormat::Lines;
constexpr ListFormat kNul = ListFormat::NulSeparated;
const std::string kNulLine2 =
    "строка 2 содержит нулевой байт (список с разделителем NUL читается с -0)";

INSTANTIATE_TEST_SUITE_P(
    Cases, PathListTest,
    ::testing::Values(
        ListCase{"Empty", kLines, "", {}, ""},
        ListCase{"OrderAndDuplicatesKept", kLines, "b\na\nb\n", {"b", "a", "b"}, ""},
        ListCase{"LastLineWithoutNewline", kLines, "a\nb", {"a", "b"}, ""},
        ListCase{"CrLf", kLines, "a\r\nb\r\n", {"a", "b"}, ""},
        ListCase{"EmptyLinesSkipped", kLines, "\na\n\r\n\nb\n", {"a", "b"}, ""},
        ListCase{"SpacesBelongToThePath", kLines, " a b \n", {" a b "}, ""},
        ListCase{"SpacesOnlyAreKeptForTheCaller", kLines, "a\n   \n", {"a", "   "}, ""},
        ListCase{"ByteOrderMarkDropped", kLines, "\xEF\xBB\xBF" "a\n", {"a"}, ""},
        ListCase{"ByteOrderMarkOnlyAtStart", kLines, "a\n\xEF\xBB\xBF" "b\n",
                 {"a", "\xEF\xBB\xBF" "b"}, ""},
        ListCase{"Cyrillic", kLines, "C:\\Папка\\файл.exe\n", {"C:\\Папка\\файл.exe"}, ""},
        // A path cut at the NUL would name another file: the whole list is refused.
        ListCase{"NulInALineIsRefusedByLineNumber", kLines, B("a\nclean\0hit\nb\n"),
                 {}, kNulLine2},
        ListCase{"NulAfterCrLfLinesCounted", kLines, B("a\r\n\r\n\0\n"), {},
                 "строка 3 содержит нулевой байт (список с разделителем NUL читается с -0)"},
        ListCase{"NulSeparated", kNul, B("a\0b c\0"), {"a", "b c"}, ""},
        ListCase{"NulSeparatedLastWithoutNul", kNul, B("a\0b"), {"a", "b"}, ""},
        ListCase{"NulSeparatedKeepsLineEndsAndMarks", kNul,
                 B("x\nfake\0\xEF\xBB\xBF" "y\r\0"),
                 {"x\nfake", "\xEF\xBB\xBF" "y\r"}, ""},
        ListCase{"NulSeparatedEmptyEntriesSkipped", kNul, B("\0\0a\0\0"), {"a"},
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream whose device fails while the list is being read.
class BrokenStreamBuf final : public std::streambuf {
 protected:
  int_type underflow() override { throw std::runtime_error("read error"); }
};

TEST(PathListReadErrorTest, RefusesAListThatCouldNotBeReadToTheEnd) {
  BrokenStreamBuf broken;
  std::istream in(&broken);
  for (const ListFormat format : {kLines, kNul}) {
    EXPECT_EQ(Describe(ReadPathList(in, format)), "error: ошибка чтения");
  }
}

TEST(OnlySpacesTest, SpacesAndNothingElse) {
  EXPECT_TRUE(OnlySpaces(P(" ").native()));
  EXPECT_TRUE(OnlySpaces(P("   ").native()));
  EXPECT_FALSE(OnlySpaces(P("").native()));
  EXPECT_FALSE(OnlySpaces(P(" a ").native()));
  EXPECT_FALSE(OnlySpaces(P(" \t").native()));
}

}  // namespace
}  // namespace scancli::testing
