#include "cli/options.h"

#include <gtest/gtest.h>

#include "cli_fixtures.h"

namespace scancli::testing {
namespace {

// One line that shows every field, so a table row can state them all.
std::string Describe(const std::variant<Options, UsageError>& parsed) {
  if (const auto* e = std::get_if<UsageError>(&parsed)) return "error: " + e->message;
  const Options& o = std::get<Options>(parsed);
  std::string d;
  if (o.base) d += "base=" + ToUtf8(*o.base) + " ";
  if (o.list) d += "list=" + ToUtf8(*o.list) + " ";
  if (o.json) d += "json ";
  if (o.yara) d += "yara ";
  if (o.help) d += "help ";
  if (o.version) d += "version ";
  d += "files:";
  for (const auto& f : o.files) d += " [" + ToUtf8(f) + "]";
  return d;
}

struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  std::string expected;
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class ParseOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTest, Parses) {
  std::vector<NativeString> args;
  for (const auto& a : GetParam().args) args.push_back(P(a).native());
  EXPECT_EQ(Describe(ParseOptions(args)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseOptionsTest,
    ::testing::Values(
        OptionsCase{"FilesInOrderWithDuplicates", {"b.exe", "a.exe", "b.exe"},
                    "files: [b.exe] [a.exe] [b.exe]"},
        OptionsCase{"AllScanOptions", {"--json", "--base", "x.vidb", "--list", "l.txt", "f"},
                    "base=x.vidb list=l.txt json files: [f]"},
        OptionsCase{"InlineValues", {"--base=б.vidb", "--list=-"}, "base=б.vidb list=- files:"},
        OptionsCase{"OptionsAfterFiles", {"f", "--json"}, "json files: [f]"},
        OptionsCase{"DoubleDashEndsOptions", {"--", "--json", "-x"}, "files: [--json] [-x]"},
        OptionsCase{"LoneDashIsAFile", {"-"}, "files: [-]"},
        OptionsCase{"ValueMayLookLikeAnOption", {"--base", "--json", "f"}, "base=--json files: [f]"},
        OptionsCase{"ListAloneIsEnough", {"--list", "l.txt"}, "list=l.txt files:"},
        OptionsCase{"HelpWinsOverMissingFiles", {"--help"}, "help files:"},
        OptionsCase{"ShortHelp", {"-h"}, "help files:"},
        OptionsCase{"VersionWinsOverOthers", {"--version", "f"}, "version files: [f]"},
        OptionsCase{"YaraWithBase", {"--yara", "--base", "x"}, "base=x yara files:"},
        OptionsCase{"CyrillicAndSpaces", {"C:\\Мои файлы\\в \"кавычках\".exe"},
                    "files: [C:\\Мои файлы\\в \"кавычках\".exe]"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Rejected, ParseOptionsTest,
    ::testing::Values(
        OptionsCase{"Nothing", {}, "error: не указаны файлы для проверки"},
        OptionsCase{"OnlyJson", {"--json"}, "error: не указаны файлы для проверки"},
        OptionsCase{"Unknown", {"--fast", "f"}, "error: неизвестный параметр: --fast"},
        OptionsCase{"UnknownShort", {"-r", "f"}, "error: неизвестный параметр: -r"},
        OptionsCase{"BaseWithoutValue", {"f", "--base"}, "error: после --base нужно имя файла"},
        OptionsCase{"ListWithoutValue", {"--list"}, "error: после --list нужно имя файла"},
        OptionsCase{"BaseTwice", {"--base", "a", "--base=b", "f"},
                    "error: параметр --base указан дважды"},
        OptionsCase{"FlagWithValue", {"--json=yes", "f"},
                    "error: параметр --json не принимает значения"},
        OptionsCase{"YaraWithFiles", {"--yara", "f"}, "error: с --yara можно указать только --base"},
        OptionsCase{"YaraWithJson", {"--yara", "--json"},
                    "error: с --yara можно указать только --base"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scancli::testing
