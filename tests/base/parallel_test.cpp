// Work split over the kept threads: every part runs exactly once, also with more parts than
// threads, round after round, with two callers at the same time, from inside a task, and in a
// process forked while the threads start or go idle; a call runs on as many threads as it asks
// for and no more, and one whose caller takes no part lets the caller work meanwhile.
#include "base/parallel.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int> runCounting(unsigned parts) {
  std::vector<std::atomic<int>> runs(parts);
  for (auto& r : runs) r = 0;
  runInParallel(parts, [&](unsigned p) { runs[p].fetch_add(1); });
  return std::vector<int>(runs.begin(), runs.end());
}

TEST(RunInParallel, EveryPartRunsOnceRoundAfterRound) {
  for (int round = 0; round < 200; ++round) {
    for (unsigned parts : {0u, 1u, 2u, parallelParts(), 3 * parallelParts() + 1}) {
      SCOPED_TRACE(std::to_string(parts) + " parts, round " + std::to_string(round));
      EXPECT_EQ(runCounting(parts), std::vector<int>(parts, 1));
    }
  }
}

TEST(RunInParallel, CallersAtTheSameTimeTakeTurns) {
  std::atomic<int> total{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        runInParallel(9, [&](unsigned p) { total.fetch_add(static_cast<int>(p) + 1); });
      }
    });
  }
  for (auto& t : callers) t.join();
  EXPECT_EQ(total.load(), 4 * 50 * 45);
}

// A call from a task runs its parts on the task's own thread: the pool's other threads may all
// be taken by the outer call. Waiting for them instead would hang, which the alarm ends.
TEST(RunInParallel, ATaskMayCallItAgain) {
  alarm(60);
  for (const unsigned outer : {2u, parallelParts(), 3 * parallelParts()}) {
    SCOPED_TRACE(std::to_string(outer) + " outer parts");
    std::vector<std::atomic<int>> runs(outer * 5);
    for (auto& r : runs) r = 0;
    std::atomic<int> elsewhere{0};
    runInParallel(outer, [&](unsigned p) {
      const auto self = std::this_thread::get_id();
      runInParallel(5, [&](unsigned q) {
        runs[p * 5 + q].fetch_add(1);
        if (std::this_thread::get_id() != self) elsewhere.fetch_add(1);
        // A third level, and a call with its own width, run here too.
        runInParallel(2, 4, [&](unsigned) {
          if (std::this_thread::get_id() != self) elsewhere.fetch_add(1);
        });
      });
    });
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.end()), std::vector<int>(outer * 5, 1));
    EXPECT_EQ(elsewhere.load(), 0);
  }
  alarm(0);
}

// Parts that wait until `width` of them run at once, or give up after a while: with no more
// parts than threads every part has a thread of its own, also where that is more threads than
// the default width; and never more parts run at once than the call allows.
struct Overlap {
  int most = 0;       // the most parts seen running at once
  bool full = false;  // `width` parts ran at once
};

Overlap overlapOf(unsigned parts, unsigned threads, unsigned width) {
  std::atomic<int> running{0}, most{0};
  std::atomic<unsigned> arrived{0};
  std::atomic<bool> full{false};
  runInParallel(parts, threads, [&](unsigned) {
    const int now = running.fetch_add(1) + 1;
    for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
    }
    arrived.fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (arrived.load() < width && std::chrono::steady_clock::now() < until) {
      std::this_thread::yield();
    }
    if (arrived.load() >= width) full = true;
    running.fetch_sub(1);
  });
  return {most.load(), full.load()};
}

TEST(RunInParallel, RunsOnAsManyThreadsAsACallAsksFor) {
  // The widest first: the narrower calls then find more threads in the pool than they may use.
  for (const unsigned threads : {parallelParts() + 3, 2u, 3u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const Overlap same = overlapOf(threads, threads, threads);
    EXPECT_TRUE(same.full);
    EXPECT_EQ(same.most, static_cast<int>(threads));
    // Many more parts than threads: the first `threads` of them fill the threads, the later
    // ones find them there, and no part ever runs beside `threads` others.
    const Overlap many = overlapOf(4 * threads, threads, threads);
    EXPECT_TRUE(many.full);
    EXPECT_EQ(many.most, static_cast<int>(threads));
  }
  EXPECT_EQ(overlapOf(6, 1, 1).most, 1);
}

// The caller takes no part and calls meanwhile while the parts run; a part that waits for
// meanwhile to have run shows that it runs beside them.
TEST(RunInParallelWhile, TheCallerWorksMeanwhile) {
  const auto caller = std::this_thread::get_id();
  for (const unsigned threads : {1u, 2u, parallelParts() + 1}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::atomic<int> meanwhile{0};
    std::atomic<int> onCaller{0};
    std::vector<std::atomic<int>> runs(3 * threads);
    for (auto& r : runs) r = 0;
    runInParallelWhile(
        3 * threads, threads,
        [&](unsigned p) {
          runs[p].fetch_add(1);
          if (std::this_thread::get_id() == caller) onCaller.fetch_add(1);
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (p == 0 && meanwhile.load() < 2 && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
          }
        },
        std::chrono::milliseconds(1),
        [&] {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          meanwhile.fetch_add(1);
        });
    EXPECT_GE(meanwhile.load(), 2);
    EXPECT_EQ(onCaller.load(), 0);
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.end()), std::vector<int>(3 * threads, 1));
  }
}

}  // namespace

// Each try is a fresh process whose pool starts with its first run; it forks soon after, while
// the pool's threads are still starting, watching for work or going to sleep, and the forked
// process must run parts and allocate. A lock left held by a pool thread would hang it until
// the alarm.
TEST(RunInParallel, AProcessForkedWhileThePoolStartsRunsParts) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const pid_t tryer = fork();
    ASSERT_GE(tryer, 0);
    if (tryer == 0) {
      alarm(20);
      if (runCounting(parallelParts()) != std::vector<int>(parallelParts(), 1)) _exit(3);
      std::this_thread::sleep_for(std::chrono::microseconds(100 * (attempt % 5)));
      const pid_t child = fork();
      if (child == 0) {
        alarm(10);
        std::vector<std::string> made(1000, std::string(100, 'x'));
        _exit(runCounting(3 * parallelParts()) == std::vector<int>(3 * parallelParts(), 1) &&
                      made.size() == 1000
                  ? 0
                  : 4);
      }
      int status = 0;
      waitpid(child, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
    }
    int status = 0;
    waitpid(tryer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "attempt " << attempt;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "attempt " << attempt;
  }
}
