/*
 * Feeds lists held in memory to ReadPathList and compares what comes back, paths or a refusal, as
 * one line of text. The table covers both separators and lists in UTF-8, UTF-16 and code page
 * 1251, and NotHere skips the rows that do not apply to the running system. Separate tests take a
 * stream that fails, a name that UTF-8 cannot spell, and OnlySpaces.
 */
#include "cli/path_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "cli_fixtures.h"

namespace scancli::testing {
namespace {

// A non-empty `error` decides the expectation, and `paths` and `codePage` are then ignored.
struct ListCase {
  const char* name;
  ListFormat format;
  std::string text;
  std::vector<std::string> paths;  // the paths read, or
  std::string error;               // the error, if the list is refused
  Where where = Where::Both;
  // Zero expects a result that carries no code page, so one reported unexpectedly fails the row.
  unsigned codePage = 0;           // the code page it says the list was read in
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(const std::variant<PathList, ListError>& read) {
  if (const auto* error = std::get_if<ListError>(&read)) return "error: " + error->message;
  const PathList& list = std::get<PathList>(read);
  std::string d = "paths:";
  for (const auto& p : list.paths) d += " [" + ToUtf8(p) + "]";
  // Printed only when the reader set it, which the rows in code page 1251 expect.
  if (list.codePage) d += " (code page " + std::to_string(*list.codePage) + ")";
  return d;
}

// "папка.exe" in Windows' Cyrillic code page.
const std::string kCp1251Folder = "\xEF\xE0\xEF\xEA\xE0.exe";

// A string literal with every byte, NULs included.
template <std::size_t N>
std::string B(const char (&text)[N]) {
  // N counts the NUL that ends the literal, so B("a\0b") has N = 4 and gives 3 bytes. Building the
  // string from the pointer alone would stop after "a".
  return std::string(text, N - 1);
}

class PathListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(PathListTest, ReadsOnePathPerEntry) {
  const ListCase& c = GetParam();
  // Skipped before anything is read, because the row's expectation holds only on the system it
  // names.
  if (const std::string why = NotHere(c.where); !why.empty()) GTEST_SKIP() << why;
  std::istringstream in(c.text);
  // The expected line is put together in Describe's format, so a change to that format has to be
  // made here too.
  std::string expected = "error: " + c.error;
  if (c.error.empty()) {
    expected = "paths:";
    // Goes through P and ToUtf8, so the expected path takes the same conversion to text as the
    // path that was read.
    for (const auto& p : c.paths) expected += " [" + ToUtf8(P(p)) + "]";
    if (c.codePage) expected += " (code page " + std::to_string(c.codePage) + ")";
  }
  EXPECT_EQ(Describe(ReadPathList(in, c.format)), expected);
}

constexpr ListFormat kLines = ListFormat::Lines;
constexpr ListFormat kNul = ListFormat::NulSeparated;
// Shared by the 8-bit and the UTF-16 rows, which must give the same message.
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
                 ""},
        // The encodings lists are written in.
        ListCase{"Utf8WithAMark", kLines, "\xEF\xBB\xBF" "C:\\Папка\\файл.exe\r\n", {"C:\\Папка\\файл.exe"}, ""},
        ListCase{"Utf8WithAMarkNulSeparated", kNul, B("\xEF\xBB\xBF" "a\0b\0"), {"a", "b"}, ""},
        ListCase{"Utf16LittleEndian", kLines, Utf16(u"C:\\Папка\\файл.exe\r\n\r\nb\n"),
                 {"C:\\Папка\\файл.exe", "b"}, ""},
        ListCase{"Utf16BigEndian", kLines, Utf16(u"a\r\nC:\\Папка\\файл.exe", false),
                 {"a", "C:\\Папка\\файл.exe"}, ""},
        ListCase{"Utf16OutsideTheBasicMultilingualPlane", kLines, Utf16(u"\U00010400.exe\n"),
                 {"\xF0\x90\x90\x80.exe"}, ""},
        ListCase{"Utf16NulSeparated", kNul, Utf16(std::u16string(u"a\nb\0c d\0", 8)), {"a\nb", "c d"}, ""},
        ListCase{"Utf16NulInALineIsRefused", kLines, Utf16(std::u16string(u"a\nb\0c\n", 6)), {}, kNulLine2},
        ListCase{"Utf16CutInAUnit", kLines, Utf16(u"a\n") + "b", {}, "список в UTF-16 обрывается на половине знака"},
        // UTF-8 spells no surrogate that pairs with nothing, and U+FFFD
        // would name another file (Windows names may hold one: below).
        ListCase{"Utf16UnpairedSurrogateIsNoLinuxName", kLines, Utf16(std::u16string(u"a\nb\xD800\n")), {},
                 "строка 2 не в UTF-16", Where::NamesAreBytes},
        ListCase{"AnsiWithCyrillicNames", kLines, "a.exe\r\nC:\\" + kCp1251Folder + "\r\n",
                 {"a.exe", "C:\\папка.exe"}, "", Where::ReadingCp1251, 1251},
        ListCase{"AnsiNulSeparated", kNul, B("a\0") + kCp1251Folder, {"a", "папка.exe"}, "", Where::ReadingCp1251,
                 1251},
        ListCase{"NotUtf8IsRefusedNamingItsLine", kLines, "a.exe\n\n" + kCp1251Folder + "\nb\n", {},
                 "строка 3 не в UTF-8", Where::NamesAreBytes},
        ListCase{"NotUtf8NulSeparatedIsNamesAsTheyAre", kNul, B("a\0") + kCp1251Folder + B("\0"),
                 {"a", kCp1251Folder}, "", Where::NamesAreBytes}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream whose device fails while the list is being read.
class BrokenStreamBuf final : public std::streambuf {
 protected:
  // Called when the buffer has no character ready, so the very first read fails. The input
  // functions of std::istream catch such an exception and set badbit.
  int_type underflow() override { throw std::runtime_error("read error"); }
};

TEST(PathListReadErrorTest, RefusesAListThatCouldNotBeReadToTheEnd) {
  BrokenStreamBuf broken;
  std::istream in(&broken);
  for (const ListFormat format : {kLines, kNul}) {
    // A list cut short must not pass for a complete or an empty one, or files would go unchecked
    // without notice.
    EXPECT_EQ(Describe(ReadPathList(in, format)), "error: ошибка чтения");
  }
}

// A Windows name may hold a surrogate that pairs with nothing: a UTF-16 list
// names it exactly.
TEST(PathListUtf16Test, AnUnpairedSurrogateIsAWindowsName) {
  // Where names are bytes, the table expects the same kind of list to be refused.
  if (!kBackslashIsSeparator) GTEST_SKIP() << "no such name here";
  // Passes the bytes directly, while the table's rows go through a stream.
  const auto read = ReadPathList(Utf16(std::u16string(u"a\nb\xD800\n")), kLines);
  // ASSERT leaves the test on a refusal, so std::get below cannot throw.
  ASSERT_TRUE(std::holds_alternative<PathList>(read)) << Describe(read);
  // Made from the code unit itself, since no UTF-8 text given to P could produce it. The cast lets
  // the line compile where the native character is a byte, though the test is skipped there.
  const NativeString unpaired(1, NativeString::value_type(0xD800));
  const std::vector<NativeString> expected = {P("a").native(), P("b").native() + unpaired};
  // Compared as native strings, because a lone surrogate has no UTF-8 spelling to compare.
  EXPECT_EQ(std::get<PathList>(read).paths, expected);
}

// An empty string does not count as spaces, and neither does a tab. ReadPathList keeps an entry
// such as "   ", so telling it apart is left to its caller.
TEST(OnlySpacesTest, SpacesAndNothingElse) {
  EXPECT_TRUE(OnlySpaces(P(" ").native()));
  EXPECT_TRUE(OnlySpaces(P("   ").native()));
  EXPECT_FALSE(OnlySpaces(P("").native()));
  EXPECT_FALSE(OnlySpaces(P(" a ").native()));
  EXPECT_FALSE(OnlySpaces(P(" \t").native()));
}

}  // namespace
}  // namespace scancli::testing
