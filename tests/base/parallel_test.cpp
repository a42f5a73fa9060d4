// Work split over the kept threads: every part runs exactly once, also with more parts than
// threads, round after round, with two callers at the same time, and in a process forked while
// the threads start or go idle.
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
