#pragma once
// The engine's time base: ticks of 1/4500 second from the high-resolution counter.

#include <cstdint>

namespace quarn {

inline constexpr uint32_t kTicksPerSecond = 4500;

class TickClock {
 public:
  TickClock();
  // The counter divided by (counter frequency / 4500), as an unsigned 32-bit number that wraps.
  uint32_t now() const;

 private:
  uint64_t countsPerTick_;
};

}  // namespace quarn
