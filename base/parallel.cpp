#include "base/parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

// More threads bring little here: each must be started, the walks are short, and on a busy
// machine one part whose thread is kept waiting holds up the whole split.
constexpr unsigned kMostParts = 8;
// Waking a sleeping thread can take far longer than the work of one part on a virtual machine,
// so an idle thread first watches for new work for a while before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(300);

class Pool {
 public:
  // Starting a thread costs its starter tens of microseconds here, so the caller starts only the
  // first, which starts the others; parts are claimed by whichever threads are up, so work can
  // begin before all have started. The threads are kept until the process ends, asleep when idle.
  explicit Pool(unsigned workers) : workers_(workers) {
    if (workers == 0) return;
    std::thread([this, workers] {
      for (unsigned i = 1; i < workers; ++i) std::thread([this] { work(); }).detach();
      work();
    }).detach();
  }

  // A process forked while a pool thread holds a lock (the pool's own, or the allocator's or
  // the thread library's while threads start) would find that lock held for ever in the child,
  // which has no pool threads, and hang at its first parallel run or allocation. Forking waits
  // until every pool thread is up (the first has started all the others) and none holds the
  // pool's lock.
  void beforeFork() {
    while (running_.load(std::memory_order_acquire) < workers_) std::this_thread::yield();
    mutex_.lock();
  }
  void afterForkInParent() { mutex_.unlock(); }
  // The child has none of the pool's threads, and its copies of the condition variables still
  // count the parent's threads as waiting: waking them could wait for ever for threads that are
  // not there. So the child runs every part on the caller and never touches them.
  void afterForkInChild() {
    workers_ = 0;
    mutex_.unlock();
  }

  void run(unsigned parts, const std::function<void(unsigned)>& task) {
    std::lock_guard<std::mutex> turn(turn_);
    if (workers_ == 0) {
      for (unsigned p = 0; p < parts; ++p) task(p);
      return;
    }
    uint32_t round;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      parts_ = parts;
      unfinished_.store(parts, std::memory_order_relaxed);
      round = static_cast<uint32_t>(state_.load(std::memory_order_relaxed) >> 32) + 1;
      state_.store(uint64_t{round} << 32, std::memory_order_release);
    }
    wake_.notify_all();
    takeParts(round, task, parts);
    // Parts taken by other threads may still be running.
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (unfinished_.load(std::memory_order_acquire) > 0 &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return unfinished_.load(std::memory_order_acquire) == 0; });
    task_ = nullptr;
  }

 private:
  // Claims and runs parts of `round` while there are any. A part is claimed together with the
  // round it belongs to, so a thread that comes late never runs a part of a later round with
  // the task of an earlier one; and a claimed part keeps its round, and so its task, alive.
  void takeParts(uint32_t round, const std::function<void(unsigned)>& task, unsigned parts) {
    uint64_t state = state_.load(std::memory_order_acquire);
    for (;;) {
      if (static_cast<uint32_t>(state >> 32) != round || static_cast<uint32_t>(state) >= parts) {
        return;
      }
      if (!state_.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel)) continue;
      task(static_cast<uint32_t>(state));
      if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();
      }
      state = state_.load(std::memory_order_acquire);
    }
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
      const std::function<void(unsigned)>* task;
      unsigned parts;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return roundNow() != seen; });
        seen = roundNow();
        task = task_;
        parts = parts_;
      }
      // A round that has already ended left no task behind.
      if (task) takeParts(seen, *task, parts);
    }
  }

  unsigned workers_;                  // 0 in a forked child
  std::atomic<unsigned> running_{0};  // threads that have entered work()
  std::mutex turn_;                   // one run at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(unsigned)>* task_ = nullptr;  // of the current round, under mutex_
  unsigned parts_ = 0;
  std::atomic<uint64_t> state_{0};  // the round (high half) and its next unclaimed part
  std::atomic<unsigned> unfinished_{0};
};

Pool& pool() {
  // Never destroyed: detached threads may still be watching it while the process ends.
  static Pool* const instance = [] {
    Pool* made = new Pool(parallelParts() - 1);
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
  if (parallelParts() > 1) pool();
}

unsigned piecesFor(size_t pieces) {
  if (parallelParts() == 1) return 1;
  return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(pieces, kMostPieces)));
}

void runInParallel(unsigned parts, const std::function<void(unsigned)>& task) {
  if (parts == 0) return;
  if (parts == 1 || parallelParts() == 1) {
    for (unsigned p = 0; p < parts; ++p) task(p);
    return;
  }
  pool().run(parts, task);
}
