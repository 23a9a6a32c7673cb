/*
 * Pairs small file layouts with the paths to name among them and the results a scan should give,
 * and builds one layout in a folder for a test. The table stores closures that receive the folder
 * later, so building it touches no disk. MakeIdentityCase writes the files, runs the arrange step,
 * asks for a second name if the case wants one, and then works out the named paths. A non-empty
 * reason from arrange or from the second name leaves that list empty.
 */
#include "identity_cases.h"

#include "exact_names.h"
#include "scan/account_texts.h"
#include "scan_fixtures.h"

namespace scan::testing {
namespace {

constexpr bool kWindows = Path::preferred_separator == '\\';

// u8path reads the name as UTF-8 whatever the narrow code page is, and make_preferred turns "/"
// into a backslash on Windows and changes nothing on Linux, so "dev/a.exe" can stand in the table
// for both.
Path::string_type In(const TempFolder& folder, const std::string& relative) {
  return (folder / std::filesystem::u8path(relative).make_preferred()).native();
}

using Named = std::function<std::vector<Path::string_type>(const TempFolder&, const Path::string_type&)>;

// Named paths that are all in the folder.
Named NamedIn(std::vector<std::string> relative) {
  // The list is captured by value because the closure is kept in an IdentityCase and called after
  // NamedIn has returned.
  return [relative](const TempFolder& folder, const Path::string_type&) {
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
      // An empty string means the step worked. Stopping at the first failure lets later steps rely
      // on earlier ones: the renames in caseTwins need the link to have been made.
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
  // "Evil.exe" and "evil.exe", hard links of one file in a folder that tells
  // letter case apart.
  const auto caseTwins = Steps({Link("twin/x.tmp", "twin/y.tmp"), Rename("twin/x.tmp", "twin/Evil.exe"),
                                Rename("twin/y.tmp", "twin/evil.exe")});
  // Fields are filled by position, in the order IdentityCase declares them; a case that ends after
  // its found list expects nothing unchecked. The order in checked follows the order of naming:
  // "case/evil.exe", "case/Evil.exe", "case" gives evil.exe, then Evil.exe, and nothing more from
  // the folder.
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
       [](const TempFolder& folder, const Path::string_type&) {
         // The empty fallback is for a system without short names, where ShortNameKept has already
         // given a reason and MakeIdentityCase does not call this closure.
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
       caseTwins,
       NamedIn({"twin"}),
       {"twin/Evil.exe", "twin/evil.exe"},
       {"twin/Evil.exe", "twin/evil.exe"}},
      {"\\\\.\\ and a drive path",
       {{"dev/a.exe", 1}},
       WindowsOnly,
       [](const TempFolder& folder, const Path::string_type&) {
         // Joined as strings, since Path's operator/ would drop the prefix in front of an absolute
         // path. For a folder C:\t the result is \\.\C:\t\dev\a.exe.
         return std::vector<Path::string_type>{Path("\\\\.\\").native() + In(folder, "dev/a.exe")};
       },
       {"dev/a.exe"},
       {"dev/a.exe"}},
      {"device paths",
       {},
       WindowsOnly,
       [](const TempFolder&, const Path::string_type&) {
         // The volume itself: a verbatim volume name without the "\\" of its root.
         return std::vector<Path::string_type>{Path("\\\\?\\NUL").native(), Path("\\\\.\\pipe\\scan").native(),
                                               Path("\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}").native()};
       },
       {"\\\\?\\NUL", "\\\\.\\pipe\\scan", "\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}"},
       {},
       3,
       UncheckedReason(IoError{kDevicePath})},
      {"one tree by absolute and relative names and through ..",
       {{"tree/a.exe", 1}, {"tree/b.dll", 0}, {"tree/s0/note.txt", 0}},
       Nothing,
       [](const TempFolder& folder, const Path::string_type&) {
         // The relative names reach the tree only while the case's folder is the current folder.
         // note.txt is there so that s0 exists, which "tree/s0/.." needs on Linux; it is not in
         // the checked list, so the scan is expected to pass it over.
         return std::vector<Path::string_type>{In(folder, "tree"), Path("tree").native(),
                                               Path("./tree").make_preferred().native(),
                                               Path("tree/s0/..").make_preferred().native()};
       },
       {"tree/a.exe", "tree/b.dll"},
       {"tree/a.exe"}},
      {"one tree by a second drive letter",
       {{"tree/a.exe", 1}, {"tree/b.dll", 0}},
       Nothing,
       [](const TempFolder& folder, const Path::string_type& second) {
         // No separator is added after `second`, so it has to end in one itself. The last path
         // names a file the tree already covers, and must not add a second entry for it.
         return std::vector<Path::string_type>{In(folder, "tree"), second + Path("tree").native(),
                                               second + Path("tree/a.exe").make_preferred().native()};
       },
       {"tree/a.exe", "tree/b.dll"},
       {"tree/a.exe"},
       0,
       "",
       /*secondName=*/true},
      // x~*.exe would find the clean x~a.exe, and the infected x~b.exe would
      // go unseen; Linux names may hold "*", and there is no such file.
      {"names with wildcards",
       {{"wild/x~a.exe", 0}, {"wild/x~b.exe", 1}},
       Nothing,
       NamedIn({"wild/x~*.exe", "wild/x~?.exe"}),
       {"wild/x~*.exe", "wild/x~?.exe"},
       {},
       2,
       UncheckedReason(IoError{kWindows ? kWildcardName : kFileNotFound})},
      {"hard links whose names differ in letter case, one named before their folder",
       {{"twin/x.tmp", 1}},
       caseTwins,
       NamedIn({"twin/evil.exe", "twin"}),
       {"twin/evil.exe", "twin/Evil.exe"},
       {"twin/evil.exe", "twin/Evil.exe"}},
  };
}

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

std::string IdentityCaseName(const IdentityCase& c) {
  std::string name;
  for (const char ch : c.name) {
    // ASCII ranges are compared by hand, so the result does not depend on the locale, and the
    // bytes of a UTF-8 letter each become "_". Names that differ only in punctuation would come
    // out alike: "device-paths" and "device paths" both give device_paths.
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    name += alnum ? ch : '_';
  }
  return name;
}

MadeCase MakeIdentityCase(const IdentityCase& c, const TempFolder& folder) {
  for (const auto& [relative, record] : c.files) {
    std::vector<std::pair<std::size_t, Signature>> planted;
    if (record > 0) planted.emplace_back(135, Sig(record));
    WriteExactly(folder, relative, FileOf(10020, planted));
  }
  MadeCase made;
  made.why = c.arrange(folder);
  if (made.why.empty() && c.secondName) {
    made.second = MakeSecondName(folder);
    made.why = made.second.why;
  }
  // Comes last because a closure may look at the disk, as the short-name case does. Where
  // secondName is false, the path passed is that of a default SecondName, and those cases ignore
  // it.
  if (made.why.empty()) made.named = c.named(folder, made.second.path);
  return made;
}

Path CheckedPath(const TempFolder& folder, const std::string& checked) {
  // rfind from position 0 can match only at the start, so this is a prefix test: \\?\NUL is
  // returned as it stands, while "tree/a.exe" is placed in the folder.
  if (checked.rfind("\\\\", 0) == 0) return std::filesystem::u8path(checked);
  return In(folder, checked);
}

}  // namespace scan::testing
