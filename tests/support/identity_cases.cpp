#include "identity_cases.h"

#include "exact_names.h"
#include "scan_fixtures.h"

namespace scan::testing {
namespace {

constexpr bool kWindows = Path::preferred_separator == '\\';

Path::string_type In(const TempFolder& folder, const std::string& relative) {
  return (folder / std::filesystem::u8path(relative).make_preferred()).native();
}

// Named paths that are all in the folder.
std::function<std::vector<Path::string_type>(const TempFolder&)> NamedIn(std::vector<std::string> relative) {
  return [relative](const TempFolder& folder) {
    std::vector<Path::string_type> named;
    for (const std::string& r : relative) named.push_back(In(folder, r));
    return named;
  };
}

std::string Nothing(const TempFolder&) { return ""; }

// Runs the steps in order; the first that cannot be made says why.
std::function<std::string(const TempFolder&)> Steps(
    std::vector<std::function<std::string(const TempFolder&)>> steps) {
  return [steps](const TempFolder& folder) {
    for (const auto& step : steps) {
      if (std::string why = step(folder); !why.empty()) return why;
    }
    return std::string();
  };
}

std::function<std::string(const TempFolder&)> Rename(std::string from, std::string to) {
  return [from, to](const TempFolder& folder) { return RenameExactly(folder, from, to); };
}

std::function<std::string(const TempFolder&)> Link(std::string existing, std::string link) {
  return [existing, link](const TempFolder& folder) { return MakeHardLink(folder, existing, link); };
}

std::string WindowsOnly(const TempFolder&) { return kWindows ? "" : "a form of Windows paths"; }

const char kLongName[] = "short/a long file name.exe";

std::string ShortNameKept(const TempFolder& folder) {
  return ShortNamed(folder, kLongName) ? "" : "this system keeps no short names";
}

}  // namespace

std::vector<IdentityCase> IdentityCases() {
  // U+10400 DESERET CAPITAL LONG I and U+10428, its small letter: NTFS folds
  // no letter outside the Basic Multilingual Plane.
  const std::string upper = "\xF0\x90\x90\x80", lower = "\xF0\x90\x90\xA8";
  return {
      {"a case-sensitive pair in its folder",
       {{"case/Evil.exe", 0}, {"case/evil.tmp", 1}},
       Rename("case/evil.tmp", "case/evil.exe"),
       NamedIn({"case"}),
       {"case/Evil.exe", "case/evil.exe"},
       {"case/evil.exe"}},
      {"a case-sensitive pair named, then their folder",
       {{"case/Evil.exe", 0}, {"case/evil.tmp", 1}},
       Rename("case/evil.tmp", "case/evil.exe"),
       NamedIn({"case/evil.exe", "case/Evil.exe", "case"}),
       {"case/evil.exe", "case/Evil.exe"},
       {"case/evil.exe"}},
      {"a pair outside the Basic Multilingual Plane",
       {{"bmp/" + upper + ".exe", 0}, {"bmp/" + lower + ".exe", 1}},
       Nothing,
       NamedIn({"bmp", "bmp/" + lower + ".exe"}),
       {"bmp/" + upper + ".exe", "bmp/" + lower + ".exe"},
       {"bmp/" + lower + ".exe"}},
      {"a folder whose name ends in a dot, named exactly, and its plain sibling",
       {{"dot/dotdir./a.exe", 1}, {"dot/dotdir/a.exe", 0}},
       Nothing,
       NamedIn({"dot/dotdir.", "dot/dotdir/a.exe"}),
       {"dot/dotdir./a.exe", "dot/dotdir/a.exe"},
       {"dot/dotdir./a.exe"}},
      {"a file named by its short name and its long name",
       {{kLongName, 1}},
       ShortNameKept,
       [](const TempFolder& folder) {
         return std::vector<Path::string_type>{ShortNamed(folder, kLongName).value_or(Path()).native(),
                                               In(folder, kLongName)};
       },
       {kLongName},
       {kLongName}},
      {"hard links, each with the signature",
       {{"links/a.exe", 1}},
       Link("links/a.exe", "links/b.exe"),
       NamedIn({"links", "links/b.exe"}),
       {"links/a.exe", "links/b.exe"},
       {"links/a.exe", "links/b.exe"}},
      {"hard links whose names differ in letter case only",
       {{"twin/x.tmp", 1}},
       Steps({Link("twin/x.tmp", "twin/y.tmp"), Rename("twin/x.tmp", "twin/Evil.exe"),
              Rename("twin/y.tmp", "twin/evil.exe")}),
       NamedIn({"twin"}),
       {"twin/Evil.exe", "twin/evil.exe"},
       {"twin/Evil.exe", "twin/evil.exe"}},
      {"\\\\.\\ and a drive path",
       {{"dev/a.exe", 1}},
       WindowsOnly,
       [](const TempFolder& folder) {
         return std::vector<Path::string_type>{Path("\\\\.\\").native() + In(folder, "dev/a.exe")};
       },
       {"dev/a.exe"},
       {"dev/a.exe"}},
      {"device paths",
       {},
       WindowsOnly,
       [](const TempFolder&) {
         return std::vector<Path::string_type>{Path("\\\\?\\NUL").native(), Path("\\\\.\\pipe\\scan").native()};
       },
       {"\\\\?\\NUL", "\\\\.\\pipe\\scan"},
       {},
       2},
  };
}

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

std::string IdentityCaseName(const IdentityCase& c) {
  std::string name;
  for (const char ch : c.name) {
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    name += alnum ? ch : '_';
  }
  return name;
}

std::string MakeIdentityCase(const IdentityCase& c, const TempFolder& folder) {
  for (const auto& [relative, record] : c.files) {
    std::vector<std::pair<std::size_t, Signature>> planted;
    if (record > 0) planted.emplace_back(135, Sig(record));
    WriteExactly(folder, relative, FileOf(10020, planted));
  }
  return c.arrange(folder);
}

Path CheckedPath(const TempFolder& folder, const std::string& checked) {
  if (checked.rfind("\\\\", 0) == 0) return std::filesystem::u8path(checked);
  return In(folder, checked);
}

}  // namespace scan::testing
