// From named paths to the files a scan checks: trees on the real file system
// (nested folders, letter cases, names that are not checked, empty folders,
// links, Cyrillic names, a file reached twice), and on the in-memory one the
// folders that cannot be listed, a walk that is stopped, and named folders
// that are only counted.

#include "scan/folder_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "exact_names.h"
#include "memory_file_system.h"
#include "scripted_file_system.h"
#include "temp_folder.h"

namespace scan {
namespace {

namespace fs = std::filesystem;
using testing::MemoryFileSystem;
using testing::TempFolder;

// A path from '/'-separated UTF-8, in the system's own form.
Path Native(const std::string& utf8) { return fs::u8path(utf8).make_preferred(); }

std::vector<Path::string_type> Natives(std::initializer_list<Path> paths) {
  std::vector<Path::string_type> natives;
  for (const Path& p : paths) natives.push_back(p.native());
  return natives;
}

// The files of a walk as people are shown them: on Windows the walk gives
// every path in its verbatim form.
std::vector<Path::string_type> Familiar(const std::vector<Path::string_type>& files) {
  std::vector<Path::string_type> familiar;
  for (const auto& f : files) familiar.push_back(FamiliarPath(f).native());
  return familiar;
}

class Recorder final : public WalkObserver {
 public:
  bool NamedEntry(const Path::string_type&) override { return ++named < stopAtNamed; }
  bool FolderEntered(const Path& folder) override {
    entered.push_back(folder);
    return entered.size() <= stopAfter;
  }
  void FolderUnreadable(const Path& folder, IoError why) override {
    unreadable.push_back(folder);
    codes.push_back(why.code);
  }
  void SubfoldersNotEntered(const Path& folder) override { notEntered.push_back(folder); }

  std::size_t stopAfter = SIZE_MAX;
  std::size_t stopAtNamed = SIZE_MAX;  // the named path, counted from 1, before which to stop
  std::size_t named = 0;               // named paths asked about
  std::vector<Path> entered, unreadable, notEntered;
  std::vector<int> codes;
};

// One tree for every case: what it holds, and which of it the walk takes.
const std::vector<std::string> kTree = {
    "a.exe",      "A.dll",        "note.txt",     "exe",         "x.exe.txt",     "b/x.exe",
    "c/z.com",    "c/Y.EXE",      "c/d/e.sys",    "c/d/e.Sys2",  "sub.exe/in.exe", "Папка/вирус.exe",
    "Папка/Вирус.DLL"};

struct TreeCase {
  const char* name;
  std::vector<std::string> named;  // relative to the tree's folder; "" is the folder itself
  Depth depth;
  std::vector<std::string> expected;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class FolderWalkTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FolderWalkTest, TakesTheCheckedFilesInTheirOrder) {
  const TreeCase& c = GetParam();
  TempFolder tree("folder-walk");
  for (const std::string& file : kTree) tree.Write(Native(file), {'M', 'Z'});
  fs::create_directory(tree / "empty");
  std::vector<Path::string_type> named;
  for (const std::string& n : c.named) named.push_back(n.empty() ? tree.path() : tree / Native(n));
  Recorder observer;

  const WalkResult result = ExpandNamedPaths(OsFileSystem(), named, c.depth, observer);

  std::vector<Path::string_type> expected;
  for (const std::string& e : c.expected) expected.push_back((tree / Native(e)).native());
  EXPECT_EQ(Familiar(result.files), expected);
  EXPECT_FALSE(result.stopped);
  EXPECT_TRUE(observer.unreadable.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Trees, FolderWalkTest,
    ::testing::Values(
        TreeCase{"WholeTreeFilesFirstThenSubfoldersByName",
                 {""},
                 Depth::WholeTree,
                 {"A.dll", "a.exe", "b/x.exe", "c/Y.EXE", "c/z.com", "c/d/e.sys", "sub.exe/in.exe",
                  "Папка/Вирус.DLL", "Папка/вирус.exe"}},
        TreeCase{"OwnFilesOnly", {""}, Depth::OwnFiles, {"A.dll", "a.exe"}},
        TreeCase{"NamedFilesAreTakenAsTheyAreInTheirPlace",
                 {"note.txt", "c", "missing.exe", "a.exe"},
                 Depth::OwnFiles,
                 {"note.txt", "c/Y.EXE", "c/z.com", "missing.exe", "a.exe"}},
        TreeCase{"EmptyFolder", {"empty"}, Depth::WholeTree, {}},
        TreeCase{"CyrillicFolder",
                 {"Папка"},
                 Depth::OwnFiles,
                 {"Папка/Вирус.DLL", "Папка/вирус.exe"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A link inside a folder is passed over, whether it leads to a folder above
// (a loop) or to a file; a named link is what it points to.
TEST(FolderWalkLinksTest, LinksInsideAreNotFollowedANamedOneIs) {
  TempFolder tree("folder-walk-links");
  tree.Write(Native("top/a.exe"), {'M', 'Z'});
  tree.Write(Native("top/in/b.exe"), {'M', 'Z'});
  std::error_code error;
  fs::create_directory_symlink(tree / "top", tree / Native("top/in/loop"), error);
  if (!error) fs::create_symlink(tree / Native("top/a.exe"), tree / Native("top/in/link.exe"), error);
  if (error) GTEST_SKIP() << "this system makes no links here: " << error.message();
  Recorder observer;

  const WalkResult inside =
      ExpandNamedPaths(OsFileSystem(), {tree / "top"}, Depth::WholeTree, observer);
  const WalkResult named =
      ExpandNamedPaths(OsFileSystem(), {tree / Native("top/in/loop")}, Depth::OwnFiles, observer);

  EXPECT_EQ(Familiar(inside.files), Natives({tree / Native("top/a.exe"), tree / Native("top/in/b.exe")}));
  EXPECT_EQ(Familiar(named.files), Natives({tree / Native("top/in/loop/a.exe")}));
}

// Folders that cannot be listed are passed over and reported; the walk goes
// on with the next.
TEST(FolderWalkMemoryTest, AFolderThatCannotBeListedIsPassedOverAndReported) {
  MemoryFileSystem fs;
  fs.Write(Native("t/a/1.exe"), {});
  fs.Write(Native("t/b/2.exe"), {});
  fs.Write(Native("t/c/3.exe"), {});
  fs.FailListing(Native("t/b"), IoError{kAccessDenied});
  Recorder observer;

  const WalkResult result = ExpandNamedPaths(fs, {Native("t")}, Depth::WholeTree, observer);

  EXPECT_EQ(result.files, Natives({Native("t/a/1.exe"), Native("t/c/3.exe")}));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(observer.unreadable, std::vector<Path>{Native("t/b")});
  EXPECT_EQ(observer.codes, std::vector<int>{kAccessDenied});
  // And kept with the list, for every scan of it to report.
  ASSERT_EQ(result.unreadable.size(), 1u);
  EXPECT_EQ(result.unreadable[0].path, Native("t/b"));
  EXPECT_EQ(result.unreadable[0].why.code, kAccessDenied);
  EXPECT_EQ(result.unreadable[0].at, UncheckedAt::Listing);
}

// The observer hears of every folder before it is listed, and can stop the
// walk there: the files found till then come back, no folder is listed
// after, nor is any named path after it looked at, and what was left is
// told: the folders not listed, and the named paths not looked at.
TEST(FolderWalkMemoryTest, AStoppedWalkListsNoMoreAndCountsWhatItLeft) {
  MemoryFileSystem fs;
  fs.Write(Native("t/1.exe"), {});
  fs.Write(Native("t/a/2.exe"), {});
  fs.Write(Native("t/b/3.exe"), {});
  fs.Write(Native("t/c/4.exe"), {});
  fs.Write(Native("u.exe"), {});
  fs.Write(Native("v/5.exe"), {});
  Recorder observer;
  observer.stopAfter = 2;

  const WalkResult result = ExpandNamedPaths(
      fs, {Native("t"), Native("u.exe"), Native("v"), Native("gone.exe")}, Depth::WholeTree,
      observer);

  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.files, Natives({Native("t/1.exe"), Native("t/a/2.exe")}));
  EXPECT_EQ(result.foldersNotListed, 2u);  // t/b and t/c
  EXPECT_EQ(result.namedNotLooked, 3u);    // u.exe, v and gone.exe
  EXPECT_EQ(observer.named, 1u);
  EXPECT_EQ(observer.entered,
            (std::vector<Path>{Native("t"), Native("t/a"), Native("t/b")}));
}

// A stop before a named path takes effect there, however long the list:
// that path and those after it are not looked at, and no named folder among
// them is listed.
TEST(FolderWalkMemoryTest, AStopBeforeANamedPathLooksAtNoMoreOfThem) {
  MemoryFileSystem fs;
  constexpr std::size_t kNamed = 100000, kStopAt = 50000;
  std::vector<Path::string_type> named;
  for (std::size_t i = 0; i < kNamed; ++i) {
    // A folder every thousand names, the others files.
    const std::string name = "n/" + std::to_string(i) + (i % 1000 == 999 ? "" : ".exe");
    if (i % 1000 == 999) {
      fs.Write(Native(name + "/in.exe"), {});
    } else {
      fs.Write(Native(name), {});
    }
    named.push_back(Native(name));
  }
  Recorder observer;
  observer.stopAtNamed = kStopAt;

  const WalkResult result = ExpandNamedPaths(fs, named, Depth::WholeTree, observer);

  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(observer.named, kStopAt);
  EXPECT_EQ(result.namedNotLooked, kNamed - kStopAt + 1);
  // The folders named before the stop were listed; none after it.
  EXPECT_EQ(observer.entered.size(), (kStopAt - 1) / 1000);
  EXPECT_EQ(result.files.size(), kStopAt - 1);
  EXPECT_EQ(result.files.back(), Native("n/" + std::to_string(kStopAt - 2) + ".exe"));
}

// Depth::NamedOnly lists nothing: named files are taken, named folders only
// counted. OwnFiles tells of a named folder whose subfolders it passed over.
TEST(FolderWalkMemoryTest, NamedFoldersAreCountedOrTheirSubfoldersToldOf) {
  MemoryFileSystem fs;
  fs.Write(Native("t/1.exe"), {});
  fs.Write(Native("t/a/2.exe"), {});
  fs.Write(Native("flat/3.exe"), {});
  fs.Write(Native("u.exe"), {});
  Recorder counting, own;

  const std::vector<Path::string_type> named = {Native("t"), Native("u.exe"), Native("flat")};
  const WalkResult counted = ExpandNamedPaths(fs, named, Depth::NamedOnly, counting);
  const WalkResult listed = ExpandNamedPaths(fs, named, Depth::OwnFiles, own);

  EXPECT_EQ(counted.files, Natives({Native("u.exe")}));
  EXPECT_EQ(counted.foldersNotListed, 2u);
  EXPECT_FALSE(counted.stopped);
  EXPECT_TRUE(counting.entered.empty());
  EXPECT_EQ(listed.files, Natives({Native("t/1.exe"), Native("u.exe"), Native("flat/3.exe")}));
  EXPECT_EQ(listed.foldersNotListed, 0u);
  EXPECT_EQ(own.notEntered, std::vector<Path>{Native("t")});
}

// Asks an in-memory file system, and counts the questions about kinds and
// the listings.
class AskCounter final : public FileSystem {
 public:
  explicit AskCounter(MemoryFileSystem& inner) : inner_(inner) {}
  Result<std::unique_ptr<RandomAccessFile>> OpenForReading(const Path& path,
                                                           Sharing sharing) override {
    return inner_.OpenForReading(path, sharing);
  }
  Result<EntryKind> KindOf(const Path& path) override {
    ++kindAsked;
    return inner_.KindOf(path);
  }
  Result<FileId> IdOf(const Path& path) override { return inner_.IdOf(path); }
  Result<std::vector<FolderEntry>> ListFolder(const Path& path, std::size_t limit,
                                              const std::optional<FileId>& folder) override {
    listings.push_back(path);
    return inner_.ListFolder(path, limit, folder);
  }
  std::int64_t Now() override { return inner_.Now(); }
  std::int64_t TimestampResolution() override { return inner_.TimestampResolution(); }

  int kindAsked = 0;
  std::vector<Path> listings;

 private:
  MemoryFileSystem& inner_;
};

struct ManyNamedCase {
  const char* name;
  int named;        // m/f00.exe and on, of the folder's 20; three more are named besides
  bool listable;    // whether m can be listed
  bool crowded;     // whether m holds 200 other names besides
  int kindAsked;    // questions after the kinds of the named paths
  int listingsOfM;  // listings of m
};

// Files named by the dozen in one folder are told apart by a listing of the
// folder; the kinds come out the same whether it is listed or not. A link is
// followed and a name the folder lacks asked after on its own; the listing of
// a folder far larger than what was named in it is cut and not used, and one
// that fails is no unreadable folder of the walk.
TEST(FolderWalkMemoryTest, ManyFilesNamedInOneFolderAreToldApartByItsListing) {
  const ManyNamedCase cases[] = {
      {"many named", 20, true, false, 2, 1},
      {"few named", 12, true, false, 12 + 3, 0},
      {"a crowded folder", 20, true, true, 20 + 3, 1},
      {"a folder that cannot be listed", 20, false, false, 20 + 3, 1},
  };
  for (const ManyNamedCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem memory;
    std::vector<Path::string_type> named, expected;
    for (int i = 0; i < 20; ++i) {
      const Path file = Native("m/f" + std::to_string(100 + i).substr(1) + ".exe");
      memory.Write(file, {});
      if (i < c.named) named.push_back(file.native());
    }
    for (int i = 0; c.crowded && i < 200; ++i) memory.Write(Native("m/z" + std::to_string(i)), {});
    memory.Write(Native("m/sub/s.exe"), {});
    memory.Write(Native("other/o.exe"), {});
    memory.AddLink(Native("m/ln.exe"), Native("other/o.exe"));
    if (!c.listable) memory.FailListing(Native("m"), IoError{kAccessDenied});
    expected = named;
    for (const char* more : {"m/sub", "m/ln.exe", "m/missing.exe"}) named.push_back(Native(more));
    expected.push_back(Native("m/sub/s.exe"));
    expected.push_back(Native("m/ln.exe"));
    expected.push_back(Native("m/missing.exe"));
    AskCounter fs(memory);
    Recorder observer;

    const WalkResult result = ExpandNamedPaths(fs, named, Depth::OwnFiles, observer);

    EXPECT_EQ(result.files, expected);
    EXPECT_EQ(fs.kindAsked, c.kindAsked);
    EXPECT_EQ(std::count(fs.listings.begin(), fs.listings.end(), Native("m")), c.listingsOfM);
    EXPECT_TRUE(observer.unreadable.empty());
  }
}

constexpr bool kWindows = Path::preferred_separator == '\\';

struct IdentityCase {
  const char* name;
  std::vector<std::string> files;  // written first
  // Then made with the system's help: an empty string, or why not here.
  std::function<std::string(const TempFolder&)> make;
  std::vector<std::string> named;
  std::vector<std::string> taken;
  int idsAsked, listings;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// A name proposes, the file system decides: paths are one entry when the
// ids the listings and the look-ups gave prove it, and nothing more is
// asked while no two paths lead to one file: a named path costs one
// look-up, a folder one listing, however often it is named. A folder is
// asked for its id only where one file is reached through two spellings of
// it, and listed again only where a name someone gave must be told from a
// hard link beside it.
TEST_P(IdentityTest, AreTakenOnceOnlyWhenProvenOneEntry) {
  const IdentityCase& c = GetParam();
  TempFolder tree("folder-walk-identity");
  for (const std::string& file : c.files) tree.Write(Native(file), {'M', 'Z'});
  if (const std::string why = c.make(tree); !why.empty()) GTEST_SKIP() << why;
  std::vector<Path::string_type> named;
  for (const std::string& n : c.named) named.push_back(tree / Native(n));
  testing::ScriptedFileSystem fs(OsFileSystem(), Path());
  Recorder observer;

  const WalkResult result = ExpandNamedPaths(fs, named, Depth::OwnFiles, observer);

  std::vector<Path::string_type> expected;
  for (const std::string& t : c.taken) expected.push_back((tree / Native(t)).native());
  EXPECT_EQ(Familiar(result.files), expected);
  EXPECT_EQ(fs.lookUps, int(named.size()));
  EXPECT_EQ(fs.idsAsked, c.idsAsked);
  EXPECT_EQ(fs.listings, c.listings);
}

std::string NoMore(const TempFolder&) { return ""; }

// Windows reads "TREE" as "tree"; on Linux it is made a link to it.
std::string SecondSpelling(const TempFolder& tree) {
  if (kWindows) return std::string();
  std::error_code error;
  fs::create_directory_symlink(tree / "tree", tree / "TREE", error);
  return error ? error.message() : std::string();
}

std::string CaseTwins(const TempFolder& tree) {
  for (const std::string& why : {testing::MakeHardLink(tree, "twin/x.tmp", "twin/y.tmp"),
                                 testing::RenameExactly(tree, "twin/x.tmp", "twin/Evil.exe"),
                                 testing::RenameExactly(tree, "twin/y.tmp", "twin/evil.exe")}) {
    if (!why.empty()) return why;
  }
  return std::string();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityTest,
    ::testing::Values(
        IdentityCase{"NoTwoPathsOfOneFile", {"tree/a.exe", "tree/b.dll", "loose.exe"}, NoMore,
                     {"tree", "loose.exe", "tree/b.dll"}, {"tree/a.exe", "tree/b.dll", "loose.exe"}, 0, 1},
        IdentityCase{"TwoFilesWhoseNamesDifferInCase",
                     {"case/Evil.exe", "case/evil.tmp"},
                     [](const TempFolder& tree) { return testing::RenameExactly(tree, "case/evil.tmp", "case/evil.exe"); },
                     {"case/evil.exe", "case/Evil.exe"},
                     {"case/evil.exe", "case/Evil.exe"},
                     0, 0},
        IdentityCase{"HardLinksWhoseNamesDifferInCaseInOneListing", {"twin/x.tmp"}, CaseTwins, {"twin"},
                     {"twin/Evil.exe", "twin/evil.exe"}, 0, 1},
        IdentityCase{"HardLinksWhoseNamesDifferInCaseNamedFirstFoundSecond", {"twin/x.tmp"}, CaseTwins,
                     {"twin/evil.exe", "twin"}, {"twin/evil.exe", "twin/Evil.exe"}, 0, 2},
        IdentityCase{"OneFolderByTwoSpellings", {"tree/a.exe", "tree/b.dll"}, SecondSpelling, {"tree", "TREE"},
                     {"tree/a.exe", "tree/b.dll"}, 0, 1},
        IdentityCase{"AFileThenItsFolderByAnotherSpelling", {"tree/a.exe", "tree/b.dll"}, SecondSpelling,
                     {"tree/a.exe", "TREE"}, {"tree/a.exe", "TREE/b.dll"}, 2, 1},
        IdentityCase{"FilesThatCannotBeToldApart", {}, NoMore, {"gone.exe", "GONE.exe"}, {"gone.exe", "GONE.exe"},
                     0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows reads a name in any letter case as the one its folder holds, and
// the folder proves it one entry: it holds no other name of the file.
TEST(IdentityWindowsTest, AFileNamedInAnotherLetterCaseIsTheOneListed) {
  if (!kWindows) GTEST_SKIP() << "names that differ in case are other names here";
  TempFolder tree("folder-walk-identity");
  for (const char* file : {"tree/a.exe", "tree/b.dll"}) tree.Write(Native(file), {'M', 'Z'});
  testing::ScriptedFileSystem fs(OsFileSystem(), Path());
  Recorder observer;

  const WalkResult result =
      ExpandNamedPaths(fs, {tree / Native("tree/B.DLL"), tree / "tree"}, Depth::OwnFiles, observer);

  EXPECT_EQ(Familiar(result.files), Natives({tree / Native("tree/B.DLL"), tree / Native("tree/a.exe")}));
  EXPECT_EQ(fs.idsAsked, 0);
  EXPECT_EQ(fs.listings, 2);  // the folder, and again to count the file's names in it
}

// A file reached more than once through folders and names given together
// is taken once, at its first place. Windows compares names without regard
// to letter case; elsewhere "B" is another name, here of no file at all.
struct TwiceCase {
  const char* name;
  std::vector<std::string> named;
  Depth depth;
  std::vector<std::string> expected;
  std::vector<std::string> expectedWhereCaseCounts;  // if it differs there
};

void PrintTo(const TwiceCase& c, std::ostream* os) { *os << c.name; }

class SameFileTwiceTest : public ::testing::TestWithParam<TwiceCase> {};

TEST_P(SameFileTwiceTest, IsTakenOnceAtItsFirstPlace) {
  const TwiceCase& c = GetParam();
  TempFolder tree("folder-walk-twice");
  for (const char* file : {"b/x.exe", "b/y.dll", "b/in/z.sys", "loose.exe"}) {
    tree.Write(Native(file), {'M', 'Z'});
  }
  std::vector<Path::string_type> named;
  for (const std::string& n : c.named) named.push_back(tree / Native(n));
  Recorder observer;

  const WalkResult result = ExpandNamedPaths(OsFileSystem(), named, c.depth, observer);

  const bool caseCounts = Path::preferred_separator == '/';
  const auto& expectedNames =
      caseCounts && !c.expectedWhereCaseCounts.empty() ? c.expectedWhereCaseCounts : c.expected;
  std::vector<Path::string_type> expected;
  for (const std::string& e : expectedNames) expected.push_back((tree / Native(e)).native());
  EXPECT_EQ(Familiar(result.files), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameFileTwiceTest,
    ::testing::Values(
        TwiceCase{"AFolderTwice", {"b", "b"}, Depth::WholeTree, {"b/x.exe", "b/y.dll", "b/in/z.sys"}, {}},
        TwiceCase{"AFolderAndAFileInIt", {"b", "b/y.dll", "loose.exe"}, Depth::OwnFiles,
                  {"b/x.exe", "b/y.dll", "loose.exe"}, {}},
        TwiceCase{"AFileAndTheFolderItIsIn", {"b/y.dll", "b"}, Depth::OwnFiles,
                  {"b/y.dll", "b/x.exe"}, {}},
        TwiceCase{"AFolderAndItsSubfolder", {"b/in", "b"}, Depth::WholeTree,
                  {"b/in/z.sys", "b/x.exe", "b/y.dll"}, {}},
        TwiceCase{"AFileNamedTwiceAnotherWay", {"loose.exe", "b/../loose.exe"}, Depth::OwnFiles,
                  {"loose.exe"}, {}},
        TwiceCase{"AFolderInTwoLetterCases", {"b", "B"}, Depth::OwnFiles, {"b/x.exe", "b/y.dll"},
                  {"b/x.exe", "b/y.dll", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scan
