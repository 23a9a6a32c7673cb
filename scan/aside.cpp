#include "scan/aside.h"

#include <exception>
#include <memory>
#include <utility>

#include "scan/threads.h"

namespace scan {
namespace {

bool CallsMayHang(FileSystem& fs) { return fs.PlanReadAhead().mode == ReadAheadPlan::Mode::HandOver; }

// What the measuring thread brings, shared with it: the caller may be gone
// by the time it does.
struct Measuring {
  WaitPoint point;
  bool done = false;  // under the lock, as what follows
  BaseMeasure measure;
  std::exception_ptr failure;
};

// A question the walk asks its observer, carried to the calling thread.
enum class Asked { Nothing, NamedEntry, FolderEntered, FolderUnreadable, SubfoldersNotEntered };

// What the walking thread and the caller share.
struct Walking {
  WaitPoint point;
  // Under the lock:
  Asked asked = Asked::Nothing;
  Path::string_type named;
  Path folder;
  IoError why;
  bool answered = false;
  bool answer = false;
  bool givenUp = false;  // no one answers any more: the walk is to stop
  bool done = false;
  WalkResult result;
  std::exception_ptr failure;
};

// The observer the walk tells, on its own thread: each question waits for
// the caller's answer.
class Relay final : public WalkObserver {
 public:
  explicit Relay(Walking& walking) : w_(walking) {}

  bool NamedEntry(const Path::string_type& named) override {
    return Ask(Asked::NamedEntry, [&] { w_.named = named; });
  }
  bool FolderEntered(const Path& folder) override {
    return Ask(Asked::FolderEntered, [&] { w_.folder = folder; });
  }
  void FolderUnreadable(const Path& folder, IoError why) override {
    Ask(Asked::FolderUnreadable, [&] {
      w_.folder = folder;
      w_.why = why;
    });
  }
  void SubfoldersNotEntered(const Path& folder) override {
    Ask(Asked::SubfoldersNotEntered, [&] { w_.folder = folder; });
  }

 private:
  template <typename Put>
  bool Ask(Asked asked, const Put& put) {
    Signal::Lock lock(w_.point.signal());
    if (w_.givenUp) return false;
    put();
    w_.asked = asked;
    w_.answered = false;
    w_.point.Done(lock);
    while (!w_.answered && !w_.givenUp) w_.point.signal().Wait(lock);
    return w_.answered && w_.answer;
  }

  Walking& w_;
};

// Puts the question the walk asked to `observer`: its answer.
bool Answer(Asked asked, const Walking& question, WalkObserver& observer) {
  switch (asked) {
    case Asked::NamedEntry: return observer.NamedEntry(question.named);
    case Asked::FolderEntered: return observer.FolderEntered(question.folder);
    case Asked::FolderUnreadable: observer.FolderUnreadable(question.folder, question.why); return true;
    case Asked::SubfoldersNotEntered: observer.SubfoldersNotEntered(question.folder); return true;
    case Asked::Nothing: break;
  }
  return true;
}

}  // namespace

BaseMeasure MeasureBaseAside(FileSystem& fs, const Path& basePath, const Await& await) {
  if (!CallsMayHang(fs)) return MeasureBase(fs, basePath);
  auto measuring = std::make_shared<Measuring>();
  Threads thread;
  thread.Start([measuring, &fs, basePath] {
    BaseMeasure measure;
    std::exception_ptr failure;
    try {
      measure = MeasureBase(fs, basePath);
    } catch (...) {
      failure = std::current_exception();
    }
    Signal::Lock lock(measuring->point.signal());
    measuring->measure = measure;
    measuring->failure = failure;
    measuring->done = true;
    measuring->point.Done(lock);
  });
  bool came = false;
  try {
    came = measuring->point.Wait([&] { return measuring->done; }, await);
  } catch (...) {
    thread.LetGo();
    throw;
  }
  if (!came) {
    thread.LetGo();
    BaseMeasure unanswered;
    unanswered.unopened = IoError{kNoAnswer};
    return unanswered;
  }
  thread.JoinAll();
  if (measuring->failure) std::rethrow_exception(measuring->failure);
  return measuring->measure;
}

WalkResult ExpandNamedPathsAside(FileSystem& fs, const std::vector<Path::string_type>& named, Depth depth,
                                 WalkObserver& observer, const Await& await) {
  if (!CallsMayHang(fs)) return ExpandNamedPaths(fs, named, depth, observer);
  auto walking = std::make_shared<Walking>();
  Threads thread;
  thread.Start([walking, &fs, named, depth] {
    Relay relay(*walking);
    WalkResult result;
    std::exception_ptr failure;
    try {
      result = ExpandNamedPaths(fs, named, depth, relay);
    } catch (...) {
      failure = std::current_exception();
    }
    Signal::Lock lock(walking->point.signal());
    walking->result = std::move(result);
    walking->failure = failure;
    walking->done = true;
    walking->point.Done(lock);
  });
  // However the caller leaves (an answer or a wait that threw, one given
  // up), a walk not done is told no one answers any more, and let go.
  bool done = false;
  struct Leaving {
    Walking& walking;
    Threads& thread;
    const bool& done;
    ~Leaving() {
      if (done) return;
      {
        Signal::Lock lock(walking.point.signal());
        walking.givenUp = true;
      }
      walking.point.signal().WakeAll();
      thread.LetGo();
    }
  } leaving{*walking, thread, done};
  for (;;) {
    const auto came = [&] { return walking->asked != Asked::Nothing || walking->done; };
    if (!walking->point.Wait(came, await)) {
      WalkResult stopped;
      stopped.stopped = true;
      return stopped;
    }
    Asked asked;
    {
      Signal::Lock lock(walking->point.signal());
      if (walking->done) break;
      asked = std::exchange(walking->asked, Asked::Nothing);
    }
    // The walk waits for the answer: the question's words stay as they are.
    const bool answer = Answer(asked, *walking, observer);
    {
      Signal::Lock lock(walking->point.signal());
      walking->answer = answer;
      walking->answered = true;
    }
    walking->point.signal().WakeAll();
  }
  done = true;
  thread.JoinAll();
  if (walking->failure) std::rethrow_exception(walking->failure);
  return std::move(walking->result);
}

}  // namespace scan
