#include "monkey_tree.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "window_fixture.h"

namespace testing_ui {

class MonkeyTree::Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return std::uint32_t(state_ >> 33);
  }

 private:
  std::uint64_t state_ = 20050601;
};

namespace {

constexpr std::size_t kProbeOffsets[] = {135, 2000, 7000, 10000};

// The sizes around each edge of the probes: not probed, probed but never
// compared, the first probe fits, each later one just does not or just
// does, and a file well beyond the last.
constexpr std::size_t kSizes[] = {0,    60,   90,   91,    154,   155,  2019,
                                  2020, 7019, 7020, 10019, 10020, 30000};
const wchar_t* const kExtensions[] = {L".exe", L".dll", L".com", L".sys", L".EXE", L".Dll"};

// The records of the base: two equal ones (2 and 7) and two without a
// detection name (6 and 7).
const std::vector<int> kBaseRecords = {1, 2, 3, 4, 5, 6, 2};

// Signatures at probe offsets (from the base or not: 7 and 9 are not in it)
// and just beside them, where they must not count.
std::vector<std::uint8_t> SomeFile(MonkeyTree::Lcg& random, std::size_t size) {
  std::vector<std::pair<std::size_t, int>> planted;
  for (std::size_t offset : kProbeOffsets) {
    const std::uint32_t pick = random.Next() % 12;
    if (pick < 7) planted.emplace_back(offset, 1 + int(pick));
    if (pick == 7) planted.emplace_back(offset, 9);
    if (pick == 8) planted.emplace_back(offset + 1, 1);
  }
  return FileWith(size, planted);
}

wchar_t Folded(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; }

// The walk's order: Latin letters folded to lower case, then exactly.
bool NameLess(const std::wstring& a, const std::wstring& b) {
  const auto folded = [](wchar_t x, wchar_t y) { return Folded(x) < Folded(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return a < b;
}

bool Checked(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  std::wstring ext = name.substr(dot);
  for (wchar_t& c : ext) c = Folded(c);
  return ext == L".com" || ext == L".dll" || ext == L".exe" || ext == L".sys";
}

}  // namespace

MonkeyTree::MonkeyTree() {
  Lcg random;
  root_.Write(L"base.vidb", BaseOf(kBaseRecords));

  // files\: every size with every extension in turn, a text file, a held
  // file.
  Folder files{L"files", {}, {}};
  for (std::size_t i = 0; i < 26; ++i) {
    const std::wstring name = std::wstring(1, wchar_t(L'a' + i)) + std::to_wstring(10 + i) +
                              kExtensions[i % std::size(kExtensions)];
    files.files.push_back(name);
    root_.Write(L"files\\" + name, SomeFile(random, kSizes[i % std::size(kSizes)]));
  }
  files.files.push_back(L"notes.txt");
  root_.Write(L"files\\notes.txt", FileWith(10020, {{135, 1}, {10000, 5}}));
  files.files.push_back(L"held1.exe");
  root_.Write(L"files\\held1.exe", FileWith(10020, {{2000, 3}}));

  // tree\: nested folders, one empty, one with no checked file, a held file.
  Folder tree{L"tree", {L"k1.exe", L"M2.sys", L"readme.txt"}, {}};
  Folder a{L"a", {L"x1.dll", L"X2.exe", L"y3.com"}, {{L"b", {L"deep.exe", L"Deep2.EXE"}, {}}}};
  Folder c{L"c", {L"held2.dll", L"z9.sys"}, {}};
  tree.folders = {a, c, {L"empty", {}, {}}, {L"texts", {L"only.txt"}, {}}};
  Write(tree, L"", random);

  // big\: sixty folders of twenty files, most too small to probe.
  Folder big{L"big", {}, {}};
  for (int d = 0; d < 60; ++d) {
    Folder folder{L"d" + std::to_wstring(100 + d), {}, {}};
    for (int f = 0; f < 20; ++f) folder.files.push_back(L"f" + std::to_wstring(100 + f) + L".exe");
    big.folders.push_back(folder);
  }
  Write(big, L"", random);

  top_ = Folder{L"", {}, {files, tree, big}};
  dialogFolder_ = root_.File(L"files");
  dialogNames_ = {files.files[0], files.files[5], files.files[11], files.files[12],
                  files.files[20], L"notes.txt", L"held1.exe", L"gone.exe", L"lost.dll"};
  for (const std::wstring& name : {files.files[0], files.files[2], files.files[11],
                                    files.files[12], std::wstring(L"notes.txt"),
                                    std::wstring(L"held1.exe"), std::wstring(L"gone.exe")}) {
    nameable_.push_back(root_.File(L"files\\" + name));
  }
  for (const wchar_t* path : {L"files", L"tree", L"tree\\a", L"tree\\empty", L"tree\\c\\held2.dll",
                              L"big", L"big\\d107", L"nothere", L"nothere\\x.exe"}) {
    nameable_.push_back(root_.File(path));
  }
  nameable_.push_back(root_.path().native());

  for (const wchar_t* path : {L"files\\held1.exe", L"tree\\c\\held2.dll"}) {
    held_.push_back(std::make_unique<HeldByAnotherProcess>(root_.File(path)));
  }
  previousCurrent_.resize(MAX_PATH * 2);
  previousCurrent_.resize(GetCurrentDirectoryW(DWORD(previousCurrent_.size()), previousCurrent_.data()));
  SetCurrentDirectoryW(dialogFolder_.c_str());
}

MonkeyTree::~MonkeyTree() {
  // The folder can only go once it is no longer current, and no longer held.
  SetCurrentDirectoryW(previousCurrent_.c_str());
  held_.clear();
}

bool MonkeyTree::Held() const {
  return std::all_of(held_.begin(), held_.end(), [](const auto& h) { return h->held(); });
}

std::wstring MonkeyTree::Executable() const { return root_.File(L"scan.exe"); }
std::wstring MonkeyTree::BasePath() const { return root_.File(L"base.vidb"); }

void MonkeyTree::Write(const Folder& folder, const std::wstring& relative, Lcg& random) {
  const std::wstring here = relative.empty() ? folder.name : relative + L"\\" + folder.name;
  CreateDirectoryW(root_.File(here).c_str(), nullptr);
  for (std::size_t i = 0; i < folder.files.size(); ++i) {
    // A large folder is mostly of files too small to probe: one in seven
    // has its finding at 7000, one in thirteen is probed but too short to
    // compare.
    const bool large = folder.files.size() >= 20;
    const std::uint32_t n = random.Next();
    const std::size_t size = !large ? kSizes[n % std::size(kSizes)]
                             : i % 7 == 3 ? 10020 : i % 13 == 5 ? 150 : 60;
    root_.Write(here + L"\\" + folder.files[i], SomeFile(random, size));
  }
  for (const Folder& sub : folder.folders) Write(sub, here, random);
}

const MonkeyTree::Folder* MonkeyTree::Find(const std::wstring& path) const {
  const std::wstring root = root_.path().native();
  if (path == root) return &top_;
  if (path.compare(0, root.size() + 1, root + L"\\") != 0) return nullptr;
  const Folder* folder = &top_;
  std::wstring rest = path.substr(root.size() + 1);
  while (folder && !rest.empty()) {
    const std::size_t cut = rest.find(L'\\');
    const std::wstring name = rest.substr(0, cut);
    rest = cut == std::wstring::npos ? L"" : rest.substr(cut + 1);
    const auto sub = std::find_if(folder->folders.begin(), folder->folders.end(),
                                  [&](const Folder& f) { return f.name == name; });
    folder = sub == folder->folders.end() ? nullptr : &*sub;
  }
  return folder;
}

void MonkeyTree::Walk(const Folder& folder, const std::wstring& path,
                      std::vector<std::wstring>& out) const {
  std::vector<std::wstring> files;
  std::copy_if(folder.files.begin(), folder.files.end(), std::back_inserter(files), Checked);
  std::sort(files.begin(), files.end(), NameLess);
  for (const std::wstring& name : files) out.push_back(path + L"\\" + name);
  std::vector<const Folder*> subs;
  for (const Folder& sub : folder.folders) subs.push_back(&sub);
  std::sort(subs.begin(), subs.end(),
            [](const Folder* x, const Folder* y) { return NameLess(x->name, y->name); });
  for (const Folder* sub : subs) Walk(*sub, path + L"\\" + sub->name, out);
}

std::vector<std::wstring> MonkeyTree::ListingOf(const std::vector<std::wstring>& named) const {
  std::vector<std::wstring> reached;
  for (const std::wstring& path : named) {
    if (const Folder* folder = Find(path)) {
      Walk(*folder, path, reached);
    } else {
      reached.push_back(path);
    }
  }
  // A file reached twice (named and in a named folder, or a folder named
  // twice) is listed once, where it came first; the tree's names differ in
  // more than letter case, so an exact comparison tells them apart.
  std::vector<std::wstring> listing;
  std::set<std::wstring> taken;
  for (std::wstring& path : reached) {
    if (taken.insert(path).second) listing.push_back(std::move(path));
  }
  return listing;
}

}  // namespace testing_ui
