#include "monkey_run.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "ui/vcl/application.h"
#include "ui/vcl/text.h"

namespace testing_ui {

namespace {

// The run on this thread: the hooks and the menu seam are plain functions.
MonkeyRun* current = nullptr;

constexpr UINT kRunDue = WM_APP + 40;  // carry out the actions whose step has come
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleTimerMs = 5;
// A window that has not answered for this long is taken as hung.
constexpr std::chrono::seconds kHangLimit{60};
// A run in which nothing is idle for this long (a scan that never ends,
// a listing that never does) fails.
constexpr std::chrono::seconds kBusyLimit{180};
constexpr std::size_t kLogLines = 40;

const wchar_t kMonkeyClass[] = L"ScanMonkey";

template <class Container>
void Release(Container& container) {
  Container().swap(container);
}

}  // namespace

// The taskbar button the window reports its scans to: how a scan's start,
// progress and end are seen.
class MonkeyRun::Taskbar final : public vcl::TaskbarButton {
 public:
  explicit Taskbar(MonkeyRun& run) : run_(run) {}
  void ShowProgress(std::uint64_t done, std::uint64_t total) override { run_.OnProgress(done, total); }
  void ShowError() override { run_.OnScanEnd(true); }
  void Clear() override { run_.OnScanEnd(false); }

 private:
  MonkeyRun& run_;
};

MonkeyRun::MonkeyRun(std::uint64_t seed, std::uint64_t actions, MonkeyTree& tree)
    : seed_(seed),
      actionsWanted_(actions),
      tree_(tree),
      script_(seed),
      reference_(tree.BasePath()),
      watch_(kHangLimit, [seed] {
        std::fprintf(stderr,
                     "monkey: the window did not answer for %lld s; seed %llu (SCAN_MONKEY_SEED "
                     "replays it)\n",
                     static_cast<long long>(kHangLimit.count()),
                     static_cast<unsigned long long>(seed));
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
      }) {
  current = this;
  WNDCLASSW cls{};
  cls.lpfnWndProc = &MonkeyProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = kMonkeyClass;
  RegisterClassW(&cls);
  monkeyWindow_ = CreateWindowW(kMonkeyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  getMessageHook_ = SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr, GetCurrentThreadId());
  previousTracker_ = vcl::TStringGrid::trackMenu;
  vcl::TStringGrid::trackMenu = &ChooseInMenu;
  // Every path the run can name is read once now, so that what the
  // reference keeps does not grow during the run.
  std::vector<std::wstring> all = tree_.ListingOf(tree_.Nameable());
  for (const std::wstring& name : tree_.DialogNames()) all.push_back(tree_.DialogFolder() + L"\\" + name);
  reference_.Check(all);
}

MonkeyRun::~MonkeyRun() {
  vcl::TStringGrid::trackMenu = previousTracker_;
  UnhookWindowsHookEx(getMessageHook_);
  DestroyWindow(monkeyWindow_);
  UnregisterClassW(kMonkeyClass, GetModuleHandleW(nullptr));
  ReleaseModifiers();
  current = nullptr;
}

void MonkeyRun::Play() {
  const auto started = std::chrono::steady_clock::now();
  SetTimer(monkeyWindow_, kIdleTimer, kIdleTimerMs, nullptr);
  std::vector<std::wstring> named;
  for (;;) {
    StartWindow(named);
    watch_.Watch(formWindow_);
    watch_.Resume();
    vcl::Application().Run(*form_, SW_SHOWNORMAL);
    watch_.Pause();
    watch_.Watch(nullptr);
    WindowGone();
    if (finishing_ || failed_) break;
    // The program started again from its command line (a drop on its
    // icon, "Send to"), with what comes during its listing.
    const Episode restart = NextEpisode();
    figures_.actions += 1 + restart.during.size();
    ++figures_.atIdle;
    named = restart.idle.c % 3 == 0 ? std::vector<std::wstring>{} : Named(restart.idle.a, restart.idle.b);
    Log("started again, named: " + Short(named));
    Arm(restart.during);
  }
  KillTimer(monkeyWindow_, kIdleTimer);
  figures_.longestAnswer = std::max(figures_.longestAnswer, watch_.TakeLongest());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "monkey: seed " << seed_ << ", " << figures_.actions << " actions in " << seconds
            << " s\n";
}

Episode MonkeyRun::NextEpisode() {
  return warmedUp_ < warmUp_.size() ? warmUp_[warmedUp_++] : script_.Next();
}

void MonkeyRun::StartWindow(const std::vector<std::wstring>& named) {
  ticks_ = 0;
  dialogs_.reset();
  dialogs_.emplace();
  dialogs_->onSeen = [this](const SeenDialog& seen) { OnDialog(seen); };
  form_ = std::make_unique<TForm1>(scan::Path(tree_.Executable()), named);
  formWindow_ = form_->Handle();
  ++figures_.windows;
  form_->SetTaskbarButton(std::make_unique<Taskbar>(*this));
  SetWindowSubclass(formWindow_, &FormProc, 1, 0);
  SetWindowSubclass(form_->Label2.Handle(), &Label2Proc, 1, 0);
  listAtIdle_.clear();
  choices_.clear();
  totals_.reset();
  listingWordShown_ = false;
  escSinceScan_ = false;
  startExpected_ = false;
  closeHandled_ = false;
  finishWaits_ = 0;
  lastIdle_ = std::chrono::steady_clock::now();
  if (!named.empty()) {
    ++figures_.listings;
    Choice(tree_.ListingOf(named), /*listed=*/true);
  }
}

void MonkeyRun::WindowGone() {
  current_ = "after the window went";
  if (IsWindow(formWindow_)) Fail("Run returned while the window is still there");
  if (form_->Handle() != nullptr) Fail("the form still holds a window handle");
  MSG quit;
  if (!PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    Fail("closing the main window did not end the event loop (no WM_QUIT)");
  }
  if (vcl::Application().Terminated()) Fail("the application took itself as terminated");
  if (!closeHandled_ && !failed_) Fail("the window went without being closed");
  for (std::size_t i = 0; i < scans_.size(); ++i) CheckScan(scans_[i], false);
  if (scanning_) Fail("the window went with a scan still running");
  scanning_ = false;
  inForm_ = 0;
  // What was still queued for the window went with it.
  for (auto& [memory, listing] : drops_) GlobalFree(memory);
  drops_.clear();
  figures_.unlanded += armed_.size() + due_.size();
  armed_.clear();
  due_.clear();
  MSG step;
  while (PeekMessageW(&step, monkeyWindow_, kRunDue, kRunDue, PM_REMOVE)) {
  }
  stepPosted_ = false;
  form_.reset();
  formWindow_ = nullptr;
  // The run's own records of the window go too, with their memory (an
  // assignment of {} would keep it).
  Release(lastRows_);
  Release(listAtIdle_);
  Release(choices_);
  Release(scans_);
  Release(armed_);
  Release(due_);
  // Between two windows the program holds nothing but what it keeps for
  // good: what the heaps hold then must not grow from one time to the next.
  // The clipboard's copy is the user's, not the program's.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  if (warmedUp_ >= warmUp_.size()) CheckHeapBetweenWindows();
}

void MonkeyRun::OnTimer() {
  if (!form_ || !IsWindow(formWindow_)) return;
  const auto now = std::chrono::steady_clock::now();
  const bool busy = scanning_ || inForm_ > 0 || !IsWindowEnabled(formWindow_) || stepPosted_ ||
                    !due_.empty() || HIWORD(GetQueueStatus(QS_POSTMESSAGE)) != 0;
  if (finishing_) {
    // The last close did not take: end the window, so the run ends.
    if (!busy && ++finishWaits_ > 400) {
      Fail("the window did not close when asked to");
      DestroyWindow(formWindow_);
    }
    return;
  }
  if (busy) {
    if (now - lastIdle_ > kBusyLimit) {
      // Stuck in a scan or a listing that never ends: nothing more can be
      // learnt in this process.
      std::fprintf(stderr, "monkey: busy for %lld s without an idle moment; seed %llu, %s\n",
                   static_cast<long long>(kBusyLimit.count()),
                   static_cast<unsigned long long>(seed_), current_.c_str());
      for (const std::string& line : log_) std::fprintf(stderr, "  %s\n", line.c_str());
      std::fflush(stderr);
      TerminateProcess(GetCurrentProcess(), 4);
    }
    return;
  }
  lastIdle_ = now;
  const AnswerWatchPause pause(watch_);
  Idle();
}

void MonkeyRun::Idle() {
  current_ = "at an idle moment";
  CheckIdle();
  figures_.unlanded += armed_.size();
  armed_.clear();
  ticks_ = 0;
  if (failed_ || figures_.actions >= actionsWanted_) {
    finishing_ = true;
    closeHandled_ = true;  // this close is the run's, not a user's
    PostMessageW(formWindow_, WM_CLOSE, 0, 0);
    return;
  }
  const Episode episode = NextEpisode();
  figures_.actions += 1 + episode.during.size();
  Arm(episode.during);
  current_ = Describe(episode.idle) + " at an idle moment";
  Log(current_);
  ++figures_.atIdle;
  Perform(episode.idle);
}

void MonkeyRun::Arm(const std::vector<Action>& during) {
  for (const Action& action : during) armed_.push_back({action.tick, action});
}

void MonkeyRun::Tick() {
  ++ticks_;
  for (auto it = armed_.begin(); it != armed_.end();) {
    if (it->at > ticks_) {
      ++it;
      continue;
    }
    due_.push_back(it->action);
    it = armed_.erase(it);
  }
  // One posted at a time: each action's own messages come before the next
  // action is carried out, as a user's keys come one after another.
  if (!due_.empty() && !stepPosted_) {
    stepPosted_ = true;
    PostMessageW(monkeyWindow_, kRunDue, 0, 0);
  }
}

void MonkeyRun::RunDue() {
  stepPosted_ = false;
  if (due_.empty()) return;
  const Action action = due_.front();
  due_.pop_front();
  if (!form_ || !IsWindow(formWindow_)) {
    ++figures_.unlanded;
  } else {
    CheckStartButton(scanning_ || inForm_ > 0, "when an action came");
    if (!IsWindowEnabled(formWindow_)) {
      // A dialog is up: the window takes no clicks or keys.
      ++figures_.blocked;
      Log(Describe(action) + " at step " + std::to_string(ticks_) + ": blocked by a dialog");
    } else {
      current_ = Describe(action) + " at step " + std::to_string(ticks_) +
                 (scanning_ ? " of a scan" : inForm_ > 0 ? " of a listing" : " (idle by then)");
      Log(current_);
      ++figures_.landed;
      Perform(action);
    }
  }
  if (!due_.empty()) {
    stepPosted_ = true;
    PostMessageW(monkeyWindow_, kRunDue, 0, 0);
  }
}

void MonkeyRun::OnProgress(std::uint64_t done, std::uint64_t total) {
  if (done == 0) {
    if (scanning_) Fail("a scan started inside another");
    scanning_ = true;
    startExpected_ = false;
    listingWordShown_ = false;
    escSinceScan_ = false;
    ScanRecord scan;
    scan.list = Shown(form_->ListBox2);  // as its user knows the paths
    scan.total = total;
    scans_.push_back(std::move(scan));
  } else if (!scans_.empty()) {
    scans_.back().lastDone = done;
  }
  CheckStartButton(true, "during a scan");
  Tick();
}

void MonkeyRun::OnScanEnd(bool error) {
  if (!scanning_ || scans_.empty()) {
    Fail("the taskbar was told of a scan's end with no scan running");
    return;
  }
  scanning_ = false;
  ScanRecord& scan = scans_.back();
  scan.ended = true;
  scan.error = error;
  scan.rows = RowsOf(form_->SGrid1);
  scan.uncheckedTab = form_->TabSheet2.TabVisible();
  scan.uncheckedCaption = form_->TabSheet2.Caption();
  scan.uncheckedRows = RowsOf(form_->SGrid2);
}

void MonkeyRun::OnLabel2(const std::wstring& text) {
  static const std::wstring noFiles = vcl::Widen(WindowRun::kNoFilesText);
  static const std::wstring listingStopped = vcl::Widen(WindowRun::kListingStoppedText);
  if (text == noFiles || text == listingStopped) {
    listingWordShown_ = true;
    if (text == noFiles) ++figures_.emptyListings;
  }
  // A folder being listed or a file being probed: Начать waits.
  if (text.rfind(tree_.Root(), 0) == 0) CheckStartButton(true, "while Label2 shows a path");
  Tick();
}

void MonkeyRun::Retrieved(const MSG& msg) {
  if (!formWindow_ || !IsWindow(formWindow_)) return;
  const bool inForm = msg.hwnd == formWindow_ || IsChild(formWindow_, msg.hwnd);
  if (msg.hwnd == formWindow_ && msg.message == WM_DROPFILES) {
    const auto drop = drops_.find(reinterpret_cast<HGLOBAL>(msg.wParam));
    if (drop != drops_.end()) {
      ++figures_.listings;
      Choice(std::move(drop->second), /*listed=*/true);
      drops_.erase(drop);
    }
  } else if (inForm && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    StopEvent(false);
  } else if (inForm && msg.message == WM_KEYDOWN && msg.wParam == VK_F5 && inForm_ > 0 &&
             !scanning_ && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
    // Retrieved inside the window's procedure with no scan running: in the
    // listing of a drop or a command line, whose Начать is disabled.
    startExpected_ = true;
    ++figures_.startsDuringListings;
  } else if (msg.hwnd == formWindow_ &&
             (msg.message == WM_CLOSE ||
              (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE))) {
    StopEvent(true);
  }
}

void MonkeyRun::Choice(std::vector<std::wstring> listing, bool listed) {
  lastChoice_ = ++events_;
  lastChoiceListed_ = listed;
  choices_.push_back(std::move(listing));
}

void MonkeyRun::StopEvent(bool close) {
  lastStop_ = ++events_;
  startExpected_ = false;
  if (!close) escSinceScan_ = true;
  if (close) closeHandled_ = true;
  if (scanning_ && !scans_.empty()) {
    scans_.back().stopAsked = true;
    scans_.back().closeAsked = scans_.back().closeAsked || close;
  }
}

void MonkeyRun::OnDialog(const SeenDialog& seen) {
  if (!seen.fileDialog) {
    Fail("a message box that no action caused: \"" + scan::Path(seen.text).u8string() + "\"");
    return;
  }
  if (++dialogsSeen_ > dialogsAsked_) Fail("an open-file dialog that no action asked for");
  if (inForm_ > 0 && !scanning_) ++figures_.dialogsDuringListings;
  // The warm-up's dialogs choose every name the run may choose, but for the
  // second, which is cancelled, so that what the system keeps of a dialog's
  // choice (the shell's icons of the files) is made before the levels are
  // taken.
  const bool warming = warmedUp_ < warmUp_.size();
  const std::uint32_t answer = warming ? 0 : script_.NextDialogAnswer();
  if (warming ? dialogsSeen_ == 2 : answer % 5 < 2) {
    ++figures_.dialogsCancelled;
    Log("  the dialog is cancelled");
    return;
  }
  MonkeyScript::Random pick(answer);
  const std::vector<std::wstring>& names = tree_.DialogNames();
  const std::uint32_t count = warming ? std::uint32_t(names.size()) : 1 + pick.Below(3);
  std::wstring typed;
  std::vector<std::wstring> chosen;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::wstring& name = names[warming ? i : pick.Below(std::uint32_t(names.size()))];
    typed += (typed.empty() ? L"\"" : L" \"") + name + L"\"";
    chosen.push_back(tree_.DialogFolder() + L"\\" + name);
  }
  dialogs_->Choose(typed, tree_.DialogFolder());
  ++figures_.dialogsChosen;
  Log("  the dialog is answered with " + scan::Path(typed).u8string());
  Choice(std::move(chosen), /*listed=*/false);
}

LRESULT CALLBACK MonkeyRun::MonkeyProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (current && msg == WM_TIMER && wp == kIdleTimer) {
    current->OnTimer();
    return 0;
  }
  if (current && msg == kRunDue) {
    current->RunDue();
    return 0;
  }
  return DefWindowProcW(window, msg, wp, lp);
}

LRESULT CALLBACK MonkeyRun::GetMessageHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE && current) {
    current->Retrieved(*reinterpret_cast<const MSG*>(lp));
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK MonkeyRun::FormProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                     DWORD_PTR) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &FormProc, id);
    return DefSubclassProc(window, msg, wp, lp);
  }
  if (!current) return DefSubclassProc(window, msg, wp, lp);
  ++current->inForm_;
  const LRESULT result = DefSubclassProc(window, msg, wp, lp);
  --current->inForm_;
  return result;
}

LRESULT CALLBACK MonkeyRun::Label2Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                       DWORD_PTR) {
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(window, &Label2Proc, id);
  if (msg == WM_SETTEXT && current && lp) {
    current->OnLabel2(reinterpret_cast<const wchar_t*>(lp));
  }
  return DefSubclassProc(window, msg, wp, lp);
}

UINT MonkeyRun::ChooseInMenu(HMENU, POINT, HWND) {
  if (!current) return 0;
  const std::uint32_t choice = current->script_.NextMenuChoice() % 3;
  current->Log(std::string("  the menu: ") +
               (choice == 0 ? "nothing chosen" : choice == 1 ? "Копировать" : "Выделить всё"));
  return choice;  // 0 none, 1 Copy, 2 Select all
}

void MonkeyRun::Fail(const std::string& what) {
  std::ostringstream message;
  message << "seed " << seed_ << " (SCAN_MONKEY_SEED=" << seed_ << " replays it), after "
          << figures_.actions << " actions, " << current_ << ": " << what;
  if (!failed_) {
    message << "\nthe last actions:";
    for (const std::string& line : log_) message << "\n  " << line;
  }
  ADD_FAILURE() << message.str();
  failed_ = true;
}

void MonkeyRun::Log(const std::string& line) {
  log_.push_back(std::to_string(figures_.actions) + ": " + line);
  if (log_.size() > kLogLines) log_.pop_front();
}

}  // namespace testing_ui
