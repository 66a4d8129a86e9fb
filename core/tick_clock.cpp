/*
 * Reads the high-resolution counter as 4500-per-second ticks, with the divisor fixed once when the
 * clock is built.
 */
#include "core/tick_clock.h"

#include <SDL2/SDL_timer.h>

namespace quarn {

TickClock::TickClock() {
  uint64_t frequency = SDL_GetPerformanceFrequency();
  countsPerTick_ = frequency / kTicksPerSecond;
  if (countsPerTick_ == 0) countsPerTick_ = 1;
}

uint32_t TickClock::now() const { return static_cast<uint32_t>(SDL_GetPerformanceCounter() / countsPerTick_); }

}  // namespace quarn
