// The Windows benchmark's driver: runs the floor, scancli.exe and the window
// on every kit in one run, in rounds whose order is rotated, checks that all
// report the kit's findings, and prints the figures and the ratios.
//
//   drive --bin DIR [--before DIR] [--cold] [--rounds N] [--window-budget SECONDS]
//         [--window-limit SECONDS] [--results FILE]
//         [--tools floor,scancli,window,window-read,window-folder,list] ID=KIT...
//
// Tools (default floor,scancli,window,window-read,window-folder): window
// chooses the kit's files in the open-file dialog, clicks Start and waits
// for the totals asking only the server; window-read does the same while it
// reads the three status panels every 20 ms and looks for a message box
// between reads, as a test tool or an accessibility client watching the
// window does, and takes the scan's end from the panels; window-folder
// names the kit's files folder on scan.exe's command line and scans what it
// lists; list only lists it, for kits too large to scan in the window
// within the budget.
// The floor runs three ways: one file at a time with the base reopened for
// each (the faithful floor), the same with the base kept open, and the
// faithful one with 32 files in flight.
// DIR holds floor.exe, scancli.exe and scan.exe. Each KIT is a folder that
// make_kit wrote (base.vidb, files\, names.txt, expected.txt); the ID names
// it in the table (the targets refer to the kits a, b and c). scan.exe is
// copied beside each kit's base. --before DIR adds the scancli.exe and
// scan.exe of DIR, built from earlier code, to the same rounds (scan.exe as
// scan-before.exe beside the base).
//
// --cold drops the system's page cache before every timed run (for the
// window, once the files are listed, right before the click on Start). Under
// Wine that is Linux's cache: the driver has a shell write to
// /proc/sys/vm/drop_caches, which only root may do; it stops if that fails.
//
// Every program is started by CreateProcessW. The floor and scancli.exe are
// timed from before their start to their end; what a start costs is measured
// in the same rounds (the floor on an empty list, scancli.exe --version) and
// subtracted, so their "net" times compare with the window's, which is timed
// from the click on Start to the totals in its status bar.
//
// Rounds: the floor and scancli.exe run in every round; the window runs in
// the first round and then in later ones as long as its runs on that kit fit
// in the budget (default 150 s a kit), since a slow window takes minutes. A
// window scan still running at the limit (default 120 s) is stopped; its time
// then counts as a lower bound ("≥" in the tables), and so do the ratios and
// the peak memory taken from it.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "process_win32.h"
#include "window_run_win32.h"

namespace {

using bench::Spread;

// The floor with this many files in flight: what a device that serves many
// requests side by side needs, cold, at the least.
constexpr unsigned kInFlight = 32;

struct Kit {
  std::wstring id;
  std::wstring folder;
  std::wstring base;
  std::wstring list;                // full paths, UTF-8, for the floor and scancli.exe
  std::vector<std::wstring> names;  // as typed into the dialog
  unsigned long long expected = 0;
  double windowSpent = 0;  // seconds of window runs so far
  double windowLast = 0;   // seconds of the last window run
  bench::WindowRun windowPeak;  // the run with the highest peak memory
  bench::WindowRun folderPeak;  // the same, of the runs with the folder on the command line
};

struct Options {
  std::wstring bin;
  std::wstring before;
  bool cold = false;
  int rounds = 3;
  double windowBudget = 150;
  double windowLimit = 120;
  std::wstring results;
  std::wstring tools = L"floor,scancli,window,window-read,window-folder";
  std::vector<Kit> kits;
};

std::string Utf8(const std::wstring& s) {
  std::string out(s.size() * 3, '\0');
  out.resize(std::size_t(::WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(),
                                               int(out.size()), nullptr, nullptr)));
  return out;
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 4];
  const DWORD n = ::GetFullPathNameW(path.c_str(), DWORD(std::size(full)), full, nullptr);
  std::wstring result = n > 0 && n < std::size(full) ? std::wstring(full, n) : path;
  if (!result.empty() && result.back() == L'\\') result.pop_back();
  return result;
}

// "8 000" (as the window writes its totals) to 8000.
unsigned long long NumberIn(const std::wstring& text) {
  unsigned long long n = 0;
  for (const wchar_t c : text) {
    if (c >= L'0' && c <= L'9') n = n * 10 + (unsigned long long)(c - L'0');
  }
  return n;
}

bool LoadKit(Kit& kit) {
  kit.folder = FullPath(kit.folder);
  kit.base = kit.folder + L"\\base.vidb";
  kit.list = kit.folder + L"\\list.txt";
  std::ifstream names((kit.folder + L"\\names.txt").c_str(), std::ios::binary);
  std::ifstream expected((kit.folder + L"\\expected.txt").c_str());
  std::ofstream list(kit.list.c_str(), std::ios::binary);
  if (!names || !(expected >> kit.expected) || !list) return false;
  const std::string files = Utf8(kit.folder) + "\\files\\";
  for (std::string name; std::getline(names, name);) {
    if (name.empty()) continue;
    kit.names.emplace_back(name.begin(), name.end());  // the kit's names are ASCII
    list << files << name << '\n';
  }
  return !kit.names.empty();
}

bool Parse(int argc, wchar_t** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == L"--bin" && hasValue) o.bin = FullPath(argv[++i]);
    else if (a == L"--before" && hasValue) o.before = FullPath(argv[++i]);
    else if (a == L"--cold") o.cold = true;
    else if (a == L"--rounds" && hasValue) o.rounds = std::wcstol(argv[++i], nullptr, 10);
    else if (a == L"--window-budget" && hasValue) o.windowBudget = std::wcstod(argv[++i], nullptr);
    else if (a == L"--window-limit" && hasValue) o.windowLimit = std::wcstod(argv[++i], nullptr);
    else if (a == L"--results" && hasValue) o.results = argv[++i];
    else if (a == L"--tools" && hasValue) o.tools = argv[++i];
    else if (a.find(L'=') != std::wstring::npos && a[0] != L'-') {
      Kit kit;
      kit.id = a.substr(0, a.find(L'='));
      kit.folder = a.substr(a.find(L'=') + 1);
      o.kits.push_back(std::move(kit));
    } else {
      return false;
    }
  }
  return !o.bin.empty() && o.rounds > 0 && !o.kits.empty();
}

// One thing timed in a round: a program's start, or a tool on a kit.
struct Item {
  std::string series;
  std::size_t kit;  // index into the kits; unused for a start
  enum class Tool {
    FloorStart, ScancliStart, Floor, FloorNoReopen, FloorInFlight, Scancli,
    Window,        // files chosen in the dialog, then scanned
    WindowRead,    // the same, the status panels read all along
    WindowFolder,  // the files folder on the command line, then scanned
    List,          // the files folder on the command line, listed only
  } tool;
  bool before = false;  // the build from earlier code
};

// Drops the page cache, the folder entries and the index nodes, so that the
// next run reads everything from the device: under Wine, Linux's, through a
// shell that Wine starts like any program (CreateFileW of the switch in
// /proc fails with "access denied" under Wine, even as root). Pages not yet
// written back are written first. The process Wine hands back for a Linux
// program may end before the program does, with an exit status of its own,
// so the shell leaves a mark once the cache is dropped, and the driver waits
// for it (a minute at most: writing back may take a while).
bool DropPageCache() {
  const std::wstring mark = L"/tmp/scan-bench-dropped-" + std::to_wstring(::GetCurrentProcessId());
  std::wstring command = L"Z:\\bin\\sh -c \"rm -f " + mark +
                         L" && sync && echo 3 > /proc/sys/vm/drop_caches && touch " + mark + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::wstring windowsMark = L"Z:" + mark;
  std::replace(windowsMark.begin(), windowsMark.end(), L'/', L'\\');
  for (int waited = 0; waited < 60000; waited += 5) {
    if (::DeleteFileW(windowsMark.c_str())) return true;
    ::Sleep(5);
  }
  return false;
}

class Bench {
 public:
  explicit Bench(Options& o) : o_(o) {
    emptyList_ = o_.kits[0].folder + L"\\empty-list.txt";
    std::ofstream(emptyList_.c_str(), std::ios::binary);
    out_ = o_.kits[0].folder + L"\\out.txt";
    err_ = o_.kits[0].folder + L"\\err.txt";
    const auto wanted = [&](const wchar_t* tool) {
      return (L"," + o_.tools + L",").find(L"," + std::wstring(tool) + L",") != std::wstring::npos;
    };
    if (wanted(L"floor")) items_.push_back({"start/floor", 0, Item::Tool::FloorStart});
    if (wanted(L"scancli") || wanted(L"window") || wanted(L"window-read")) {
      items_.push_back({"start/scancli", 0, Item::Tool::ScancliStart});
    }
    for (std::size_t k = 0; k < o_.kits.size(); ++k) {
      const std::string id = Utf8(o_.kits[k].id);
      if (wanted(L"floor")) {
        items_.push_back({"floor/" + id, k, Item::Tool::Floor});
        items_.push_back({"floor-no-reopen/" + id, k, Item::Tool::FloorNoReopen});
        items_.push_back({"floor-" + std::to_string(kInFlight) + "/" + id, k, Item::Tool::FloorInFlight});
      }
      if (wanted(L"scancli")) items_.push_back({"scancli/" + id, k, Item::Tool::Scancli});
      if (wanted(L"window")) items_.push_back({"window/" + id, k, Item::Tool::Window});
      if (wanted(L"window-read")) items_.push_back({"window-read/" + id, k, Item::Tool::WindowRead});
      if (wanted(L"window-folder")) {
        items_.push_back({"window-folder/" + id, k, Item::Tool::WindowFolder});
      }
      if (wanted(L"list")) items_.push_back({"list/" + id, k, Item::Tool::List});
      if (o_.before.empty()) continue;
      if (wanted(L"scancli")) items_.push_back({"scancli-before/" + id, k, Item::Tool::Scancli, true});
      if (wanted(L"window")) items_.push_back({"window-before/" + id, k, Item::Tool::Window, true});
      if (wanted(L"window-read")) {
        items_.push_back({"window-read-before/" + id, k, Item::Tool::WindowRead, true});
      }
    }
  }

  bool CopyScanExe() {
    for (const Kit& kit : o_.kits) {
      if (!::CopyFileW((o_.bin + L"\\scan.exe").c_str(), (kit.folder + L"\\scan.exe").c_str(),
                       FALSE)) {
        return false;
      }
      if (!o_.before.empty() &&
          !::CopyFileW((o_.before + L"\\scan.exe").c_str(),
                       (kit.folder + L"\\scan-before.exe").c_str(), FALSE)) {
        return false;
      }
    }
    return true;
  }

  // Fills the caches: every command-line run once, untimed.
  void WarmUp() {
    for (const Item& item : items_) {
      if (!IsWindowTool(item.tool)) RunOne(item, -1);
    }
  }

  void Round(int round) {
    std::fprintf(stderr, "round %d of %d\n", round + 1, o_.rounds);
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) RunOne(items_[(i + std::size_t(round) * 3) % n], round);
  }

  int Report() const;
  // The window's runs with the files folder on its command line.
  void ReportListing() const;
  // The runs that did not report what the kits hold; 1 if there were any.
  int ReportMismatches() const;

 private:
  void RunOne(const Item& item, int round) {
    Kit& kit = o_.kits[item.kit];
    const std::wstring floorExe = o_.bin + L"\\floor.exe";
    const std::wstring scancliExe = (item.before ? o_.before : o_.bin) + L"\\scancli.exe";
    switch (item.tool) {
      case Item::Tool::FloorStart:
        Timed(item, round, floorExe, bench::Quoted(kit.base) + L" " + bench::Quoted(emptyList_), 0);
        return;
      case Item::Tool::ScancliStart:
        Timed(item, round, scancliExe, L"--version", -1);
        return;
      case Item::Tool::Floor:
        Timed(item, round, floorExe, bench::Quoted(kit.base) + L" " + bench::Quoted(kit.list),
              kit.expected);
        return;
      case Item::Tool::FloorNoReopen:
        Timed(item, round, floorExe,
              L"--no-base-reopen " + bench::Quoted(kit.base) + L" " + bench::Quoted(kit.list),
              kit.expected);
        return;
      case Item::Tool::FloorInFlight:
        Timed(item, round, floorExe,
              L"--in-flight " + std::to_wstring(kInFlight) + L" " + bench::Quoted(kit.base) + L" " +
                  bench::Quoted(kit.list),
              kit.expected);
        return;
      case Item::Tool::Scancli:
        Timed(item, round, scancliExe,
              L"--base " + bench::Quoted(kit.base) + L" --list " + bench::Quoted(kit.list),
              kit.expected);
        return;
      case Item::Tool::Window:
      case Item::Tool::WindowRead:
      case Item::Tool::WindowFolder:
      case Item::Tool::List:
        if (round > 0 && kit.windowSpent + kit.windowLast > o_.windowBudget) return;
        Window(item, round, kit);
        return;
    }
  }

  static bool IsWindowTool(Item::Tool tool) {
    return tool == Item::Tool::Window || tool == Item::Tool::WindowRead ||
           tool == Item::Tool::WindowFolder || tool == Item::Tool::List;
  }

  // Runs a command-line program; `expected` findings are its output lines
  // (-1: not a scan).
  void Timed(const Item& item, int round, const std::wstring& exe, const std::wstring& args,
             long long expected) {
    if (round >= 0) Cool();
    const bench::TimedRun run = bench::RunTimed(exe, args, o_.kits[0].folder, out_, err_);
    if (expected >= 0) {
      const long long lines = (long long)bench::LineCount(out_);
      const long wantedExit = expected > 0 ? 1 : 0;
      if (lines != expected || run.exitCode != wantedExit) {
        Mismatch(item.series + ": " + std::to_string(lines) + " findings, exit status " +
                 std::to_string(run.exitCode) + ", expected " + std::to_string(expected));
      }
    } else if (run.exitCode != 0) {
      Mismatch(item.series + ": exit status " + std::to_string(run.exitCode));
    }
    if (round >= 0) timings_.Add(item.series, round, run.seconds);
  }

  void Window(const Item& item, int round, Kit& kit) {
    const double started = bench::Now();
    const std::wstring scanExe = kit.folder + (item.before ? L"\\scan-before.exe" : L"\\scan.exe");
    const std::wstring filesFolder = kit.folder + L"\\files";
    const bool dialog = item.tool == Item::Tool::Window || item.tool == Item::Tool::WindowRead;
    const bench::Watching watching = item.tool == Item::Tool::WindowRead
                                         ? bench::Watching::ReadingPanels
                                         : bench::Watching::Quietly;
    const bench::WindowRun run =
        dialog ? bench::RunWindowScan(scanExe, filesFolder, kit.names, o_.windowLimit,
                                      [this] { Cool(); }, watching)
               : bench::RunWindowOnFolder(scanExe, filesFolder, kit.names.size(),
                                       item.tool == Item::Tool::WindowFolder, o_.windowLimit,
                                       [this] { Cool(); });
    kit.windowLast = bench::Now() - started;
    kit.windowSpent += kit.windowLast;
    if (!run.ok) {
      Mismatch(item.series + ": " + run.failure);
      return;
    }
    const std::string id = Utf8(kit.id);
    if (item.tool == Item::Tool::List) {
      timings_.Add(item.series, round, run.chooseSeconds);
      if (run.chosenPeakWorkingSet >= kit.folderPeak.chosenPeakWorkingSet) kit.folderPeak = run;
      return;
    }
    if (run.cutOff) {
      cut_.insert(item.series);
      std::fprintf(stderr, "%s: stopped after %.0f s\n", item.series.c_str(), run.scanSeconds);
    } else if (NumberIn(run.findingsPanel) != kit.expected ||
               NumberIn(run.filesPanel) != kit.names.size()) {
      Mismatch(item.series + ": the status bar shows " + Utf8(run.findingsPanel) +
               " findings in " + Utf8(run.filesPanel) + " files");
    }
    timings_.Add(item.series, round, run.scanSeconds);
    if (item.tool == Item::Tool::WindowFolder) {
      timings_.Add("window-folder-list/" + id, round, run.chooseSeconds);
      if (run.peakWorkingSet >= kit.folderPeak.peakWorkingSet) kit.folderPeak = run;
      return;
    }
    if (item.tool == Item::Tool::WindowRead) return;
    timings_.Add("window-start/" + id, round, run.startSeconds);
    timings_.Add("window-choose/" + id, round, run.chooseSeconds);
    if (run.peakWorkingSet >= kit.windowPeak.peakWorkingSet) kit.windowPeak = run;
  }

  // Before a timed run of a cold benchmark: drops the page cache.
  void Cool() {
    if (o_.cold && !DropPageCache()) {
      std::fprintf(stderr, "drive: --cold cannot drop the page cache: Wine must run as root on Linux\n");
      std::exit(2);
    }
  }

  void Mismatch(const std::string& what) {
    std::fprintf(stderr, "MISMATCH %s\n", what.c_str());
    mismatches_.push_back(what);
  }

  Options& o_;
  std::wstring emptyList_, out_, err_;
  std::vector<Item> items_;
  bench::Timings timings_;
  std::vector<std::string> mismatches_;
  std::set<std::string> cut_;  // window series with a run stopped at the limit
};

double MiB(std::uint64_t bytes) { return double(bytes) / (1 << 20); }

std::string Range(const Spread& s, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, s.min);
  std::string r = text;
  std::snprintf(text, sizeof text, format, s.max);
  return r + "–" + text;
}

void Bench::ReportListing() const {
  std::printf("\n| window, files folder on its command line | kit | files | runs | listed s | scan s | peak MiB files listed | peak MiB after scan |\n"
              "|---|---|---|---|---|---|---|---|\n");
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    const Spread list = timings_.Of("list/" + id);
    const Spread scan = timings_.Of("window-folder/" + id);
    const Spread listed = list.runs ? list : timings_.Of("window-folder-list/" + id);
    if (listed.runs == 0) continue;
    // A scan cut off at the limit gives lower bounds; no scan gives "—".
    const bool cut = cut_.count("window-folder/" + id) > 0;
    const auto scanned = [&](const char* format, double value) {
      if (scan.runs == 0) return std::string("—");
      char text[32];
      std::snprintf(text, sizeof text, format, value);
      return (cut ? "≥ " : "") + std::string(text);
    };
    std::printf("| %s | %s | %zu | %zu | %.2f | %s | %.1f | %s |\n",
                list.runs ? "listed only" : "listed and scanned", id.c_str(), kit.names.size(),
                listed.runs, listed.median, scanned("%.3f", scan.median).c_str(),
                MiB(kit.folderPeak.chosenPeakWorkingSet),
                scanned("%.1f", MiB(kit.folderPeak.peakWorkingSet)).c_str());
  }
}

int Bench::ReportMismatches() const {
  if (!mismatches_.empty()) {
    std::printf("\n%zu runs did not report what the kits hold:\n", mismatches_.size());
    for (const std::string& m : mismatches_) std::printf("- %s\n", m.c_str());
    return 1;
  }
  std::printf("\nEvery run reported every kit's findings.\n");
  return 0;
}

int Bench::Report() const {
  const double floorStart = timings_.Of("start/floor").median;
  const double scancliStart = timings_.Of("start/scancli").median;
  const auto startOf = [&](const std::string& tool) -> double {
    return tool.rfind("window", 0) == 0    ? 0.0
           : tool.rfind("scancli", 0) == 0 ? scancliStart
                                           : floorStart;
  };

  // A run of the listing alone has nothing else to show.
  const bool listOnly = std::all_of(items_.begin(), items_.end(),
                                    [](const Item& item) { return item.tool == Item::Tool::List; });
  if (listOnly) {
    ReportListing();
    return ReportMismatches();
  }

  std::printf("\n| what | kit | files | findings | runs | median s | min–max s | net µs/file |\n"
              "|---|---|---|---|---|---|---|---|\n");
  for (const char* start : {"floor", "scancli"}) {
    const Spread s = timings_.Of(std::string("start/") + start);
    std::printf("| start-up of %s | — | — | — | %zu | %.3f | %s | — |\n",
                std::string(start) == "floor" ? "floor.exe" : "scancli.exe --version", s.runs,
                s.median, Range(s, "%.3f").c_str());
  }
  static const std::pair<const char*, const char*> kTools[] = {
      {"floor", "floor, base reopened"},
      {"floor-no-reopen", "floor, base kept"},
      {"floor-32", "floor, base reopened, 32 files in flight"},
      {"scancli", "scancli.exe"},
      {"scancli-before", "scancli.exe before"},
      {"window", "window, click to totals"},
      {"window-read", "window read every 20 ms, click to totals"},
      {"window-before", "window before, click to totals"},
      {"window-read-before", "window before read every 20 ms, click to totals"}};
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    for (const auto& [tool, label] : kTools) {
      const std::string series = std::string(tool) + "/" + id;
      const Spread s = timings_.Of(series);
      if (s.runs == 0) continue;
      const char* bound = cut_.count(series) ? "≥ " : "";
      std::printf("| %s | %s | %zu | %llu | %zu | %s%.3f | %s | %s%.1f |\n", label, id.c_str(),
                  kit.names.size(), kit.expected, s.runs, bound, s.median,
                  Range(s, "%.3f").c_str(), bound,
                  (s.median - startOf(tool)) * 1e6 / double(kit.names.size()));
    }
  }

  std::printf("\n| window | kit | start s | dialog OK to list filled s | peak MiB idle | peak MiB files listed | peak MiB after scan | peak pagefile MiB |\n"
              "|---|---|---|---|---|---|---|---|\n");
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    const char* bound = kit.windowPeak.cutOff ? "≥ " : "";
    std::printf("| scan.exe | %s | %.2f | %.2f | %.1f | %.1f | %s%.1f | %s%.1f |\n", id.c_str(),
                timings_.Of("window-start/" + id).median, timings_.Of("window-choose/" + id).median,
                MiB(kit.windowPeak.idlePeakWorkingSet), MiB(kit.windowPeak.chosenPeakWorkingSet),
                bound, MiB(kit.windowPeak.peakWorkingSet),
                bound, MiB(kit.windowPeak.peakPagefile));
  }

  ReportListing();

  const auto kitIndex = [&](const wchar_t* id) -> const Kit* {
    for (const Kit& kit : o_.kits) {
      if (kit.id == id) return &kit;
    }
    return nullptr;
  };
  std::printf("\n| ratio (median of same-round ratios, net of start-up) | kit | median | min–max | target | met |\n"
              "|---|---|---|---|---|---|\n");
  // A ratio over a cut-off numerator is a lower bound, over a cut-off
  // denominator an upper bound; a bound decides "met" only one way.
  const auto row = [&](const std::string& what, const std::string& kit, const std::string& a,
                       const std::string& b, const std::optional<Spread>& r, double target) {
    const std::string limit = target > 0 ? "≤ " + std::to_string(target).substr(0, 4) : "—";
    if (!r) {
      std::printf("| %s | %s | n/a | | %s | n/a |\n", what.c_str(), kit.c_str(), limit.c_str());
      return;
    }
    const bool lower = cut_.count(a) > 0;
    const bool upper = !lower && cut_.count(b) > 0;
    const bool within = r->median <= target;
    const char* met = target <= 0                  ? "—"
                      : lower && within            ? "unknown"
                      : upper && !within           ? "unknown"
                      : within                     ? "yes"
                                                   : "no";
    std::printf("| %s | %s | %s%.2f | %s | %s | %s |\n", what.c_str(), kit.c_str(),
                lower ? "≥ " : upper ? "≤ " : "", r->median,
                r->runs ? Range(*r, "%.2f").c_str() : "of medians, no common round",
                limit.c_str(), met);
  };
  // Cold, the device's waits dominate: scancli.exe is to read ahead at its
  // parallelism, well under the floor that waits for one file at a time and
  // near the floor with 32 files in flight.
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    row("scancli.exe / floor (base reopened)", id, "scancli/" + id, "floor/" + id,
        timings_.Ratio("scancli/" + id, "floor/" + id, scancliStart, floorStart), o_.cold ? 0.6 : 1.25);
  }
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    row("scancli.exe / floor, 32 in flight", id, "scancli/" + id, "floor-32/" + id,
        timings_.Ratio("scancli/" + id, "floor-32/" + id, scancliStart, floorStart), o_.cold ? 1.3 : 0);
  }
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    row("floor / floor, 32 in flight", id, "floor/" + id, "floor-32/" + id,
        timings_.Ratio("floor/" + id, "floor-32/" + id, floorStart, floorStart), 0);
  }
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    row("floor base reopened / floor base kept", id, "floor/" + id, "floor-no-reopen/" + id,
        timings_.Ratio("floor/" + id, "floor-no-reopen/" + id, floorStart, floorStart), 0);
  }
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    row("window / scancli.exe", id, "window/" + id, "scancli/" + id,
        timings_.Ratio("window/" + id, "scancli/" + id, 0, scancliStart),
        o_.cold ? 1.1 : kit.id == L"c" ? 0 : 1.05);
  }
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    row("window read every 20 ms / scancli.exe", id, "window-read/" + id, "scancli/" + id,
        timings_.Ratio("window-read/" + id, "scancli/" + id, 0, scancliStart),
        kit.id == L"c" ? 0 : 1.05);
  }
  for (const Kit& kit : o_.kits) {
    const std::string id = Utf8(kit.id);
    row("window read every 20 ms / window", id, "window-read/" + id, "window/" + id,
        timings_.Ratio("window-read/" + id, "window/" + id, 0, 0), 0);
  }
  for (const Kit& kit : o_.kits) {
    if (o_.before.empty()) break;
    const std::string id = Utf8(kit.id);
    row("scancli.exe / scancli.exe before", id, "scancli/" + id, "scancli-before/" + id,
        timings_.Ratio("scancli/" + id, "scancli-before/" + id, scancliStart, scancliStart), 0);
    row("window / window before", id, "window/" + id, "window-before/" + id,
        timings_.Ratio("window/" + id, "window-before/" + id, 0, 0), 0);
    row("window read / window before read", id, "window-read/" + id, "window-read-before/" + id,
        timings_.Ratio("window-read/" + id, "window-read-before/" + id, 0, 0), 0);
  }
  if (const Kit* c = kitIndex(L"c")) {
    for (const wchar_t* small : {L"a", L"b"}) {
      const Kit* k = kitIndex(small);
      if (!k) continue;
      const std::string other = "window/" + Utf8(small);
      row("window per file, c / " + Utf8(small), "c, " + Utf8(small), "window/c", other,
          timings_.Ratio("window/c", other, 0, 0, double(c->names.size()),
                         double(k->names.size())),
          k->id == L"a" ? 1.05 : 0);
    }
    const double peak = MiB(c->windowPeak.peakWorkingSet);
    const bool lower = c->windowPeak.cutOff;
    std::printf("| window peak working set, MiB | c | %s%.1f | | < 64 | %s |\n", lower ? "≥ " : "",
                peak, peak <= 0 ? "n/a" : peak >= 64 ? "no" : lower ? "unknown" : "yes");
    const double folderPeak = MiB(c->folderPeak.peakWorkingSet);
    const bool folderLower = cut_.count("window-folder/c") > 0;
    std::printf("| window peak working set, MiB, folder on its command line | c | %s%.1f | | < 64 | %s |\n",
                folderLower ? "≥ " : "", folderPeak,
                folderPeak <= 0 ? "n/a" : folderPeak >= 64 ? "no" : folderLower ? "unknown" : "yes");
  }

  if (!o_.results.empty()) {
    std::ofstream results(o_.results.c_str(), std::ios::binary);
    results << "series\tround\tseconds\n";
    for (const Item& item : items_) {
      for (const char* prefix : {"", "window-start/", "window-choose/", "window-folder-list/"}) {
        if (*prefix && !IsWindowTool(item.tool)) continue;
        const std::string series =
            *prefix ? prefix + Utf8(o_.kits[item.kit].id) : item.series;
        for (const auto& [round, seconds] : timings_.Rounds(series)) {
          results << series << '\t' << round << '\t' << seconds << '\n';
        }
      }
    }
  }

  return ReportMismatches();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: drive --bin DIR [--before DIR] [--cold] [--rounds N] "
                 "[--window-budget SECONDS] [--window-limit SECONDS] [--results FILE] "
                 "[--tools floor,scancli,window,window-read,window-folder,list] ID=KIT...\n");
    return 2;
  }
  for (Kit& kit : o.kits) {
    if (!LoadKit(kit)) {
      std::fprintf(stderr, "drive: %s is not a kit\n", Utf8(kit.folder).c_str());
      return 2;
    }
  }
  Bench bench(o);
  if (!bench.CopyScanExe()) {
    std::fprintf(stderr, "drive: cannot copy scan.exe beside the kits' bases\n");
    return 2;
  }
  bench.WarmUp();
  for (int round = 0; round < o.rounds; ++round) bench.Round(round);
  return bench.Report();
}
