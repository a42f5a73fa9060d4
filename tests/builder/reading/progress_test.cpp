#include "tools/builder/reading/progress.h"

#include <gtest/gtest.h>

namespace {

TEST(Progress, ShowsBytesRateAndTimeLeft) {
  EXPECT_EQ(
      Progress::barText(250000000, 1000000000, 5000000, 2.0),
      "[#######-----------------------]  25%  250.0 MB / 1000.0 MB  2.50 M uses/s  0:06 left");
  EXPECT_EQ(Progress::barText(0, 0, 0, 0.0),
            "[##############################] 100%  0.0 MB / 0.0 MB  0.00 M uses/s");
}

}  // namespace
