#include "core/tick_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quarn {
namespace {

// The scale of the clock, not its speed: 200 ms of sleep must read as about 900 ticks. The
// band is wide because a loaded machine may oversleep.
TEST(TickClock, CountsFortyFiveHundredTicksPerSecond) {
  TickClock clock;
  uint32_t start = clock.now();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  uint32_t elapsed = clock.now() - start;
  EXPECT_GE(elapsed, 890u);
  EXPECT_LT(elapsed, 2000u);
}

}  // namespace
}  // namespace quarn
