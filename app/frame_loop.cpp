#include "app/frame_loop.h"

#include "core/engine.h"

namespace quarn {

FrameLoopCounts runFrameLoop(RunState& run, PacingClock& clock, FrameLoopWork& work,
                             const FrameLoopOptions& options) {
  FrameLoopCounts counts;
  run.passes = 0;
  constexpr uint8_t kEscape = 1;
  while (options.passLimit < 0 || counts.passes < options.passLimit) {
    ++counts.passes;
    run.passes = counts.passes;
    uint8_t scanCode = work.step(counts.passes);
    bool limitReached = options.passLimit >= 0 && counts.passes >= options.passLimit;
    // Asked first: leaving may set the exit request (a game leaves as after exit -3, whatever
    // a brain asked for in the same pass).
    bool leaving = work.leaving();
    if (leaving || run.exitRequest != kExitNone || scanCode == kEscape || limitReached) break;
    if (options.fast) {
      work.draw();
      ++counts.drawn;
      continue;
    }
    if (tickLater(clock.now(), run.nextDeadline)) {
      run.nextDeadline += run.framePeriod;  // late: catch up by stepping without drawing
      continue;
    }
    for (uint32_t now = clock.now(); !tickLater(now, run.nextDeadline); now = clock.now()) {
      if (run.nextDeadline - now <= kSpinTicks) continue;
      if ((leaving = work.leaving())) break;
      clock.yield();
    }
    if (leaving) break;
    run.nextDeadline += run.framePeriod;
    work.draw();
    ++counts.drawn;
  }
  return counts;
}

}  // namespace quarn
