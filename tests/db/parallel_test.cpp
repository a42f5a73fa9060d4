// Work split over the kept threads: every part runs exactly once, also with more parts than
// threads, round after round, and with two callers at the same time.
#include "db/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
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
