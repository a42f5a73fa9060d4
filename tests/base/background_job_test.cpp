// A job beside its caller: it runs while the caller goes on, and waiting (or destroying the
// job) returns only once it has finished and let go of what it held.
#include "base/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// The job holds `held` and waits until the test lets it go, so a wait that returned early would
// find it unfinished or still holding.
TEST(BackgroundJob, WaitReturnsOnceTheJobIsDoneAndHasLetGo) {
  for (const bool byDestructor : {false, true}) {
    SCOPED_TRACE(byDestructor ? "destroyed" : "waited for");
    auto held = std::make_shared<int>(7);
    std::atomic<bool> go{false}, finished{false}, started{false};
    {
      BackgroundJob job;
      ASSERT_TRUE(job.start([held, &go, &finished, &started] {
        started = true;
        while (!go.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
      }));
      // The caller goes on while the job runs.
      while (!started.load()) std::this_thread::yield();
      EXPECT_FALSE(finished.load());
      go = true;
      if (!byDestructor) {
        job.wait();
        EXPECT_TRUE(finished.load());
        EXPECT_EQ(held.use_count(), 1);
        job.wait();  // nothing left to wait for
      }
    }
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(held.use_count(), 1);
  }
}

TEST(BackgroundJob, ASecondJobStartsAfterTheFirstHasFinished) {
  std::atomic<int> order{0};
  int first = -1, second = -1;
  BackgroundJob job;
  ASSERT_TRUE(job.start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    first = order.fetch_add(1);
  }));
  ASSERT_TRUE(job.start([&] { second = order.fetch_add(1); }));
  job.wait();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
