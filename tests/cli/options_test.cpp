/*
 * Checks the command line parser and the help text that describes it. Describe flattens a parse
 * result, whether options or an error, into one line, so that a single test body can serve the
 * tables of accepted and rejected command lines. Two further tests walk kOptionTable and compare
 * the help's layout, which ties the parser, the table and the printed text together.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include "cli_fixtures.h"

namespace scancli::testing {
namespace {

// One line that shows every field, so a table row can state them all.
std::string Describe(const std::variant<Options, UsageError>& parsed) {
  // An error stands alone on the line, and its "error: " prefix is what the option table test
  // looks for.
  if (const auto* e = std::get_if<UsageError>(&parsed)) return "error: " + e->message;
  const Options& o = std::get<Options>(parsed);
  std::string d;
  // Shown when the option was given at all, so an empty value would still appear as "base=".
  if (o.base) d += "base=" + ToUtf8(*o.base) + " ";
  if (o.list) d += "list=" + ToUtf8(*o.list) + " ";
  // Flags come out in this fixed order, not in the order typed, and the expected strings have to
  // follow it.
  if (o.nullSeparated) d += "null ";
  if (o.json) d += "json ";
  if (o.quiet) d += "quiet ";
  if (o.yara) d += "yara ";
  if (o.help) d += "help ";
  if (o.version) d += "version ";
  // Added even when there are no files, which is why rows such as "help files:" end with it.
  d += "files:";
  // Brackets make the limits of each path visible, so spaces inside it and a wrong split both
  // show.
  for (const auto& f : o.files) d += " [" + ToUtf8(f) + "]";
  return d;
}

// `args` are in UTF-8 without the program's name, and `expected` is Describe's output to the last
// character.
struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  std::string expected;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the struct's
// contents.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

#ifdef _WIN32
// A constant rather than an #ifdef in the table, since preprocessor directives inside a macro's
// arguments are undefined behaviour.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

class ParseOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTest, Parses) {
  std::vector<NativeString> args;
  // The parser takes the platform's own strings, so each UTF-8 argument is converted through a
  // path first.
  for (const auto& a : GetParam().args) args.push_back(P(a).native());
  EXPECT_EQ(Describe(ParseOptions(args)), GetParam().expected);
}

// Several rows show which rule wins. In "--base --json f" the word after --base is its value
// whatever it looks like, so no json flag appears. After "--" even "--json" is a file. "--help"
// alone passes, although a command line without files is otherwise refused.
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
        // Windows users ask for help with /?; elsewhere it names a file.
        OptionsCase{"SlashQuestion", {"/?", "f"}, kWindows ? "help files: [f]" : "files: [/?] [f]"},
        OptionsCase{"SlashQuestionAfterDoubleDash", {"--", "/?"}, "files: [/?]"},
        OptionsCase{"VersionWinsOverOthers", {"--version", "f"}, "version files: [f]"},
        OptionsCase{"YaraWithBase", {"--yara", "--base", "x"}, "base=x yara files:"},
        OptionsCase{"NullAndQuiet", {"--list", "-", "-0", "-q"}, "list=- null quiet files:"},
        OptionsCase{"LongNullAndQuiet", {"--null", "--quiet", "--list=l"},
                    "list=l null quiet files:"},
        OptionsCase{"CyrillicAndSpaces", {"C:\\Мои файлы\\в \"кавычках\".exe"},
                    "files: [C:\\Мои файлы\\в \"кавычках\".exe]"}),
    [](const auto& info) { return std::string(info.param.name); });

// A value after "=" is split off long names only: "-q=1" is unknown as a whole, while
// "--quiet=yes" is recognised and refused for its value. The BaseTwice row mixes both spellings,
// so a repeat is caught however it is written.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ParseOptionsTest,
    ::testing::Values(
        OptionsCase{"Nothing", {}, "error: не указаны файлы для проверки"},
        OptionsCase{"OnlyJson", {"--json"}, "error: не указаны файлы для проверки"},
        OptionsCase{"Unknown", {"--fast", "f"}, "error: неизвестный параметр: --fast"},
        OptionsCase{"UnknownShort", {"-x", "f"}, "error: неизвестный параметр: -x"},
        OptionsCase{"BaseWithoutValue", {"f", "--base"}, "error: после --base нужно имя файла"},
        OptionsCase{"ListWithoutValue", {"--list"}, "error: после --list нужно имя файла"},
        OptionsCase{"BaseTwice", {"--base", "a", "--base=b", "f"},
                    "error: параметр --base указан дважды"},
        OptionsCase{"FlagWithValue", {"--json=yes", "f"},
                    "error: параметр --json не принимает значения"},
        OptionsCase{"YaraWithFiles", {"--yara", "f"}, "error: с --yara можно указать только --base"},
        OptionsCase{"YaraWithJson", {"--yara", "--json"},
                    "error: с --yara можно указать только --base"},
        OptionsCase{"YaraWithQuiet", {"--yara", "-q"},
                    "error: с --yara можно указать только --base"},
        OptionsCase{"YaraWithRecursive", {"--yara", "-r"},
                    "error: с --yara можно указать только --base"},
        OptionsCase{"NullWithoutList", {"-0", "f"},
                    "error: параметр --null (-0) действует только вместе с --list"},
        OptionsCase{"ShortNameTakesNoValue", {"-q=1", "f"}, "error: неизвестный параметр: -q=1"},
        OptionsCase{"QuietWithValue", {"--quiet=yes", "f"},
                    "error: параметр --quiet не принимает значения"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every option of the table is both understood and described: the parser
// and the help text cannot drift apart.
TEST(OptionTableTest, EveryOptionParsesAndIsInTheHelp) {
  const std::string help = UsageLines() + OptionsHelp();
  for (const OptionSpec& option : kOptionTable) {
    std::vector<std::string> spellings = {option.name};
    if (option.shortName) spellings.push_back(option.shortName);
    for (const std::string& spelling : spellings) {
      // Builds a small command line that should be accepted around the one spelling, such as
      // "--base x --list l".
      std::vector<std::string> args = {spelling};
      if (option.valueName) args.push_back("x");
      // Without files or a list the parser refuses the line, and --null needs --list as well.
      // --list itself is left out, because it would then be given twice.
      if (option.id != OptionId::List) args.insert(args.end(), {"--list", "l"});
      // Drops the list added just above, since --yara accepts no option but --base.
      if (option.id == OptionId::Yara) args = {spelling};
      std::vector<NativeString> native;
      for (const auto& a : args) native.push_back(P(a).native());
      const std::string parsed = Describe(ParseOptions(native));
      EXPECT_EQ(parsed.find("error"), std::string::npos) << spelling << ": " << parsed;
    }
    EXPECT_NE(help.find(option.name), std::string::npos) << option.name;
    if (option.shortName) {
      // The short name must stand directly before the long one, as in "-q, --quiet".
      EXPECT_NE(help.find(std::string(option.shortName) + ", " + option.name), std::string::npos);
    }
    // Long descriptions are wrapped, so only the beginning can be looked up whole. Twenty bytes
    // are about ten Cyrillic letters, and a cut inside a letter does no harm to a search by bytes.
    EXPECT_NE(help.find(std::string(option.help).substr(0, 20)), std::string::npos) << option.name;
  }
}

TEST(OptionTableTest, HelpAlignsDescriptionsInOneColumn) {
  // The inner find gives the end of the first line and the outer one the end of the second, so
  // exactly two lines are compared. Descriptions begin after 2 + 6 + 1 + 4 + 6 = 19 columns. ФАЙЛ
  // takes four columns but eight bytes, so padding counted in bytes would come out four spaces
  // short.
  EXPECT_EQ(OptionsHelp().substr(0, OptionsHelp().find('\n', OptionsHelp().find('\n') + 1) + 1),
            "  --base ФАЙЛ      база сигнатур; по умолчанию base.vidb в папке программы\n"
            "  --list ФАЙЛ      взять пути из файла, по одному в строке (после путей из\n");
  // A wrapped line is indented to the column where the descriptions start.
  EXPECT_NE(OptionsHelp().find("\n                   командной строки); \"-\" читает"),
            std::string::npos);
  // The whole text is compared, so a change to the synopsis has to be made in this literal too.
  EXPECT_EQ(UsageLines(),
            "Использование: scancli [--base ФАЙЛ] [--list ФАЙЛ] [--null] [--recursive] [--json] "
            "[--quiet] [--] [ФАЙЛ...]\n"
            "               scancli --yara [--base ФАЙЛ]\n"
            "               scancli --help | --version\n");
}

}  // namespace
}  // namespace scancli::testing
