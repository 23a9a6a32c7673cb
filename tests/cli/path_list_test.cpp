#include "cli/path_list.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli_fixtures.h"

namespace scancli::testing {
namespace {

struct ListCase {
  const char* name;
  std::string text;
  std::vector<std::string> paths;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class PathListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(PathListTest, ReadsOnePathPerLine) {
  std::istringstream in(GetParam().text);
  std::vector<NativeString> expected;
  for (const auto& p : GetParam().paths) expected.push_back(P(p).native());
  EXPECT_EQ(ReadPathList(in), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathListTest,
    ::testing::Values(
        ListCase{"Empty", "", {}},
        ListCase{"OrderAndDuplicatesKept", "b\na\nb\n", {"b", "a", "b"}},
        ListCase{"LastLineWithoutNewline", "a\nb", {"a", "b"}},
        ListCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        ListCase{"EmptyLinesSkipped", "\na\n\r\n\nb\n", {"a", "b"}},
        ListCase{"SpacesBelongToThePath", " a b \n", {" a b "}},
        ListCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF" "a\n", {"a"}},
        ListCase{"ByteOrderMarkOnlyAtStart", "a\n\xEF\xBB\xBF" "b\n", {"a", "\xEF\xBB\xBF" "b"}},
        ListCase{"Cyrillic", "C:\\Папка\\файл.exe\n", {"C:\\Папка\\файл.exe"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scancli::testing

namespace scancli::testing {
namespace {

TEST(NativeFileListTest, GivesEachEntryByPositionAndNothingPastTheEnd) {
  const NativeFileList list({P("b").native(), P("a").native(), P("b").native()});
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.At(0), P("b"));
  EXPECT_EQ(list.At(1), P("a"));
  EXPECT_EQ(list.At(2), P("b"));
  EXPECT_EQ(list.At(3), std::nullopt);
}

}  // namespace
}  // namespace scancli::testing
