#include "base/parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// More threads bring little here: each must be started, the walks are short, and on a busy
// machine one part whose thread is kept waiting holds up the whole split.
constexpr unsigned kMostParts = 8;
// Waking a sleeping thread can take far longer than the work of one part on a virtual machine,
// so an idle thread first watches for new work for a while before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(300);

// True on a thread while it runs a part (or the caller's meanwhile): a call to the pool from
// there runs its parts on that thread.
thread_local bool inTask = false;

class Pool {
 public:
  // Starting a thread costs its starter tens of microseconds here, so the caller starts only the
  // first of those it adds, which starts the others; parts are claimed by whichever threads are
  // up, so work can begin before all have started. The threads are kept until the process ends,
  // asleep when idle. Where no thread can be started the pool stays as it is: parts then run on
  // the threads it has, or on the caller.
  void grow(unsigned workers) {
    std::lock_guard<std::mutex> hold(grow_);
    const unsigned have = launched_.load(std::memory_order_relaxed);
    if (forked_ || workers <= have) return;
    const unsigned more = workers - have;
    launched_.store(workers, std::memory_order_relaxed);
    try {
      std::thread([this, more] {
        unsigned started = 1;
        try {
          for (; started < more; ++started) std::thread([this] { work(); }).detach();
        } catch (const std::system_error&) {
          launched_.fetch_sub(more - started, std::memory_order_relaxed);
        }
        work();
      }).detach();
    } catch (const std::system_error&) {
      launched_.fetch_sub(more, std::memory_order_relaxed);
    }
  }

  // A process forked while a pool thread holds a lock (the pool's own, or the allocator's or
  // the thread library's while threads start) would find that lock held for ever in the child,
  // which has no pool threads, and hang at its first parallel run or allocation. Forking waits
  // until every pool thread is up (the first of each growth has started all the others) and
  // none holds the pool's lock.
  void beforeFork() {
    grow_.lock();
    while (running_.load(std::memory_order_acquire) < launched_.load(std::memory_order_relaxed)) {
      std::this_thread::yield();
    }
    mutex_.lock();
  }
  void afterForkInParent() {
    mutex_.unlock();
    grow_.unlock();
  }
  // The child has none of the pool's threads, and its copies of the condition variables still
  // count the parent's threads as waiting: waking them could wait for ever for threads that are
  // not there. So the child runs every part on the caller and never touches them, nor the turn
  // another of the parent's threads may have held.
  void afterForkInChild() {
    forked_ = true;
    mutex_.unlock();
    grow_.unlock();
  }

  // With `meanwhile` the caller takes no part and calls it about every `every` instead.
  void run(unsigned parts, unsigned threads, const std::function<void(unsigned)>& task,
           std::chrono::milliseconds every, const std::function<void()>* meanwhile) {
    if (forked_) return runHere(parts, task);
    std::lock_guard<std::mutex> turn(turn_);
    const unsigned helpers = std::min(parts, threads) - (meanwhile ? 0 : 1);
    grow(helpers);
    if (launched_.load(std::memory_order_relaxed) == 0) return runHere(parts, task);
    uint32_t round;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      parts_ = parts;
      seats_ = helpers;
      unfinished_.store(parts, std::memory_order_relaxed);
      round = static_cast<uint32_t>(state_.load(std::memory_order_relaxed) >> 32) + 1;
      state_.store(uint64_t{round} << 32, std::memory_order_release);
    }
    wake_.notify_all();
    const auto finished = [&] { return unfinished_.load(std::memory_order_acquire) == 0; };
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (meanwhile) {
      lock.lock();
      while (!done_.wait_for(lock, every, finished)) {
        lock.unlock();
        inTask = true;
        (*meanwhile)();
        inTask = false;
        lock.lock();
      }
    } else {
      takeParts(round, task, parts);
      // Parts taken by other threads may still be running.
      const auto until = std::chrono::steady_clock::now() + kSpin;
      while (!finished() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      lock.lock();
      done_.wait(lock, finished);
    }
    task_ = nullptr;
  }

  // Every part on the calling thread, in order.
  static void runHere(unsigned parts, const std::function<void(unsigned)>& task) {
    const bool outer = inTask;
    inTask = true;
    for (unsigned p = 0; p < parts; ++p) task(p);
    inTask = outer;
  }

 private:
  // Claims and runs parts of `round` while there are any. A part is claimed together with the
  // round it belongs to, so a thread that comes late never runs a part of a later round with
  // the task of an earlier one; and a claimed part keeps its round, and so its task, alive.
  void takeParts(uint32_t round, const std::function<void(unsigned)>& task, unsigned parts) {
    inTask = true;
    uint64_t state = state_.load(std::memory_order_acquire);
    for (;;) {
      if (static_cast<uint32_t>(state >> 32) != round || static_cast<uint32_t>(state) >= parts) {
        break;
      }
      if (!state_.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel)) continue;
      task(static_cast<uint32_t>(state));
      if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();
      }
      state = state_.load(std::memory_order_acquire);
    }
    inTask = false;
  }

  uint32_t roundNow() const {
    return static_cast<uint32_t>(state_.load(std::memory_order_acquire) >> 32);
  }

  void work() {
    running_.fetch_add(1, std::memory_order_release);
    uint32_t seen = 0;
    for (;;) {
      const auto until = std::chrono::steady_clock::now() + kSpin;
      while (roundNow() == seen && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
      }
      const std::function<void(unsigned)>* task = nullptr;
      unsigned parts = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return roundNow() != seen; });
        seen = roundNow();
        // A round that has already ended left no task behind; one that has as many threads as
        // it may use leaves this one out.
        if (task_ && seats_ > 0) {
          --seats_;
          task = task_;
          parts = parts_;
        }
      }
      if (task) takeParts(seen, *task, parts);
    }
  }

  bool forked_ = false;                // in a forked child: every part on the caller
  std::mutex grow_;                    // one growth at a time
  std::atomic<unsigned> launched_{0};  // threads started or being started
  std::atomic<unsigned> running_{0};   // threads that have entered work()
  std::mutex turn_;                    // one run at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(unsigned)>* task_ = nullptr;  // of the current round, under mutex_
  unsigned parts_ = 0;
  unsigned seats_ = 0;  // pool threads that may still join the current round, under mutex_
  std::atomic<uint64_t> state_{0};  // the round (high half) and its next unclaimed part
  std::atomic<unsigned> unfinished_{0};
};

Pool& pool() {
  // Never destroyed: detached threads may still be watching it while the process ends.
  static Pool* const instance = [] {
    Pool* made = new Pool;
    pthread_atfork([] { pool().beforeFork(); }, [] { pool().afterForkInParent(); },
                   [] { pool().afterForkInChild(); });
    return made;
  }();
  return *instance;
}

}  // namespace

unsigned usableCores() {
  // The processors this process may run on (taskset, a container's cpuset), where
  // hardware_concurrency counts every processor of the machine: threads beyond the usable ones
  // only take turns with the one the others wait for.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1u : n;
}

unsigned parallelParts() {
  static const unsigned parts = std::min(usableCores(), kMostParts);
  return parts;
}

void prepareParallel() {
  if (parallelParts() > 1) pool().grow(parallelParts() - 1);
}

unsigned piecesFor(size_t pieces) {
  if (parallelParts() == 1) return 1;
  return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(pieces, kMostPieces)));
}

void runInParallel(unsigned parts, const std::function<void(unsigned)>& task) {
  runInParallel(parts, parallelParts(), task);
}

void runInParallel(unsigned parts, unsigned threads, const std::function<void(unsigned)>& task) {
  if (parts <= 1 || threads <= 1 || inTask) return Pool::runHere(parts, task);
  pool().run(parts, threads, task, std::chrono::milliseconds(0), nullptr);
}

void runInParallelWhile(unsigned parts, unsigned threads, const std::function<void(unsigned)>& task,
                        std::chrono::milliseconds every, const std::function<void()>& meanwhile) {
  if (parts == 0 || threads == 0 || inTask) return Pool::runHere(parts, task);
  pool().run(parts, threads, task, every, &meanwhile);
}
