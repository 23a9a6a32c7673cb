#include "scan/hand_over.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <utility>

#include "scan/scan_files.h"
#include "scan/signature_base.h"

namespace scan {
namespace {

// Threads that fetch files at the start: on a warm cache two keep ahead of
// the scan, each turn's file fetched before its turn comes.
constexpr unsigned kFirstThreads = 2;

// One fetch of one entry's file. The thread that makes it and the turn that
// takes it share it: either may be gone before the other.
struct Ticket {
  explicit Ticket(Path::string_type p) : path(std::move(p)) {}
  const Path::string_type path;
  std::atomic<bool> opened{false};
  // Under the state's lock:
  bool taken = false;  // by a fetching thread
  bool done = false;
  FetchedProbes probes;
  std::exception_ptr failure;
};

}  // namespace

// What the scanning thread and the threads share; the threads keep it for
// as long as they run, which may be longer than the hand-over.
struct HandOver::State {
  State(FileSystem& f, const Path& b, std::uint64_t r, std::shared_ptr<BaseSnapshot> s)
      : fs(f), basePath(b), recordCount(r), snapshot(std::move(s)) {}

  FileSystem& fs;
  const Path basePath;
  const std::uint64_t recordCount;
  const std::shared_ptr<BaseSnapshot> snapshot;
  // The scanning thread waits at the point, on its lock; the fetching
  // threads and the base's thread wait on the same lock for wake-ups of
  // their own, so that news for one of them wakes no other.
  WaitPoint point;
  Condition fetchersWake;
  Condition baseWake;
  // Set, under the lock, when the hand-over ends; asked by a fetch before
  // each of its calls.
  std::atomic<bool> stopping{false};

  // Under the lock:
  // The entries handed over and not yet taken by their turns, in list
  // order, from the entry at position `first`.
  std::deque<std::shared_ptr<Ticket>> tickets;
  std::size_t first = 0;
  unsigned fetchers = 0;  // threads started to fetch files
  unsigned busy = 0;      // of them, those in a fetch
  // The base's turn: asked for, begun, done.
  bool baseAsked = false;
  bool baseRefresh = false;
  bool baseBusy = false;
  bool baseDone = false;
  std::optional<IoError> baseUnopened;
  std::exception_ptr baseFailure;

  // The first entry handed over and not taken by a thread, in list order.
  std::shared_ptr<Ticket> NextToFetch() {
    for (const auto& ticket : tickets) {
      if (!ticket->taken) return ticket;
    }
    return nullptr;
  }

  void FetchFiles() noexcept {
    for (;;) {
      std::shared_ptr<Ticket> ticket;
      {
        Signal::Lock lock(point.signal());
        while (!stopping && !(ticket = NextToFetch())) fetchersWake.Wait(lock);
        if (stopping) return;
        ticket->taken = true;
        ++busy;
      }
      FetchedProbes probes;
      std::exception_ptr failure;
      try {
        probes = FetchProbes(fs, Path(ticket->path), stopping, ticket->opened);
      } catch (...) {
        failure = std::current_exception();
      }
      Signal::Lock lock(point.signal());
      --busy;
      ticket->probes = std::move(probes);
      ticket->failure = failure;
      ticket->done = true;
      point.Done(lock);
    }
  }

  void OpenTheBase() noexcept {
    for (;;) {
      bool refresh = false;
      {
        Signal::Lock lock(point.signal());
        while (!stopping && !baseAsked) baseWake.Wait(lock);
        if (stopping) return;
        baseAsked = false;
        baseBusy = true;
        refresh = baseRefresh;
      }
      std::optional<IoError> unopened;
      std::exception_ptr failure;
      try {
        unopened = BaseTurn(refresh);
      } catch (...) {
        failure = std::current_exception();
      }
      Signal::Lock lock(point.signal());
      baseBusy = false;
      baseUnopened = unopened;
      baseFailure = failure;
      baseDone = true;
      point.Done(lock);
    }
  }

  // A fetch made on the scanning thread, when no thread fetches; nothing if
  // a thread has taken it.
  void FetchHere(Ticket& ticket) {
    {
      Signal::Lock lock(point.signal());
      if (ticket.taken) return;
      ticket.taken = true;
    }
    FetchedProbes probes;
    std::exception_ptr failure;
    try {
      probes = FetchProbes(fs, Path(ticket.path), stopping, ticket.opened);
    } catch (...) {
      failure = std::current_exception();
    }
    Signal::Lock lock(point.signal());
    ticket.probes = std::move(probes);
    ticket.failure = failure;
    ticket.done = true;
  }

  // The base's part of a turn, as the scan makes it on its own thread
  // without a hand-over: opened afresh, read where a probe needs it.
  std::optional<IoError> BaseTurn(bool refresh) {
    auto base = OpenBase(fs, basePath);
    if (!base) return base.error();
    if (refresh) snapshot->Refresh(**base, basePath, recordCount, fs);
    return std::nullopt;
  }
};

HandOver::HandOver(const FileList& files, std::size_t count, FileSystem& fs, const ReadAheadPlan& plan,
                   const Path& basePath, std::uint64_t recordCount,
                   std::shared_ptr<BaseSnapshot> snapshot)
    : files_(files),
      count_(count),
      plan_(plan),
      inline_(plan.threads == 0),
      state_(std::make_shared<State>(fs, basePath, recordCount, std::move(snapshot))) {}

HandOver::~HandOver() {
  bool waiting;
  {
    Signal::Lock lock(state_->point.signal());
    state_->stopping = true;
    state_->tickets.clear();
    waiting = state_->busy > 0 || state_->baseBusy;
  }
  state_->fetchersWake.WakeAll();
  state_->baseWake.WakeAll();
  // Once stopping is set, no thread begins another call: those waiting in
  // none end at once.
  if (waiting) {
    fetching_.LetGo();
    opening_.LetGo();
  } else {
    fetching_.JoinAll();
    opening_.JoinAll();
  }
}

void HandOver::StartThreads(unsigned files) {
  try {
    if (opening_.empty()) {
      opening_.Start([state = state_] { state->OpenTheBase(); });
    }
    for (unsigned i = 0; i < files; ++i) {
      fetching_.Start([state = state_] { state->FetchFiles(); });
      Signal::Lock lock(state_->point.signal());
      ++state_->fetchers;
    }
  } catch (...) {
    // No thread to be had (the system's limit): with none at all the scan
    // makes its calls itself; with some, it goes on with those.
    if (opening_.empty() || fetching_.empty()) inline_ = true;
  }
}

void HandOver::HandOverUpTo(std::size_t position) {
  handedTo_ = std::max(handedTo_, position);
  const std::size_t reach = std::min(count_, position + 1 + plan_.filesAhead);
  // In batches, once half of those within reach have had their turn: one
  // lock and one wake-up for half a reach of entries.
  if (!offered_ || handedTo_ >= reach || handedTo_ - position > plan_.filesAhead / 2) return;
  std::vector<std::shared_ptr<Ticket>> batch;
  Path::string_type path;
  for (; handedTo_ < reach; ++handedTo_) {
    if (!files_.PathAhead(handedTo_, path)) {
      offered_ = false;  // each turn then fetches its own entry
      break;
    }
    batch.push_back(std::make_shared<Ticket>(std::move(path)));
  }
  {
    Signal::Lock lock(state_->point.signal());
    const std::size_t from = handedTo_ - batch.size() - state_->first;
    state_->tickets.resize(std::max(state_->tickets.size(), from + batch.size()));
    std::copy(batch.begin(), batch.end(), state_->tickets.begin() + std::ptrdiff_t(from));
  }
  if (inline_) {
    for (const auto& ticket : batch) state_->FetchHere(*ticket);
    return;
  }
  state_->fetchersWake.WakeAll();
}

HandOver::TakenFile HandOver::TakeFile(std::size_t position, const Path& path, const Await& await) {
  if (!inline_ && fetching_.empty()) StartThreads(std::min(kFirstThreads, plan_.threads));
  HandOverUpTo(position);
  std::shared_ptr<Ticket> ticket;
  unsigned more = 0;
  bool madeHere = false;
  {
    Signal::Lock lock(state_->point.signal());
    // Turns that have passed take their tickets with them.
    for (; state_->first < position; ++state_->first) {
      if (!state_->tickets.empty()) state_->tickets.pop_front();
    }
    if (state_->tickets.empty()) state_->tickets.resize(1);
    ticket = state_->tickets.front();
    // An entry the list did not offer ahead, or offered as another path
    // than it holds now (the list changed): fetched now, before the rest.
    if (!ticket || ticket->path != path.native()) {
      ticket = std::make_shared<Ticket>(path.native());
      state_->tickets.front() = ticket;
      madeHere = true;
    }
    // Every thread busy and this turn's file not in: the device (or the
    // system) answers slower than the scan asks, and more requests at once
    // are served side by side.
    if (!inline_ && !ticket->done && state_->busy >= state_->fetchers) {
      more = std::min(state_->fetchers, plan_.threads - std::min(plan_.threads, state_->fetchers));
    }
  }
  if (inline_) {
    state_->FetchHere(*ticket);
  } else {
    if (more > 0) StartThreads(more);
    // The fetching threads were woken for what was handed over; only an
    // entry made here is news to them.
    if (madeHere) state_->fetchersWake.WakeOne();
  }

  TakenFile taken;
  if (!state_->point.Wait([&] { return ticket->done; }, await)) {
    taken.gaveUp = true;
    taken.opened = ticket->opened.load(std::memory_order_relaxed);
    return taken;
  }
  Signal::Lock lock(state_->point.signal());
  if (ticket->failure) std::rethrow_exception(ticket->failure);
  taken.probes = std::move(ticket->probes);
  return taken;
}

HandOver::TakenBase HandOver::TakeBase(bool refresh, const Await& await) {
  if (!inline_ && fetching_.empty()) StartThreads(std::min(kFirstThreads, plan_.threads));
  TakenBase taken;
  if (inline_) {
    taken.unopened = state_->BaseTurn(refresh);
    return taken;
  }
  {
    Signal::Lock lock(state_->point.signal());
    state_->baseAsked = true;
    state_->baseRefresh = refresh;
    state_->baseDone = false;
  }
  state_->baseWake.WakeOne();
  if (!state_->point.Wait([&] { return state_->baseDone; }, await)) {
    taken.gaveUp = true;
    return taken;
  }
  Signal::Lock lock(state_->point.signal());
  if (state_->baseFailure) std::rethrow_exception(state_->baseFailure);
  taken.unopened = state_->baseUnopened;
  return taken;
}

}  // namespace scan
