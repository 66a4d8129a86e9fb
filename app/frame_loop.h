#pragma once
// The fixed-step frame loop: one world step per pass, each step one frame period of game
// time. A step that is on time waits for its deadline and is drawn; a late step is not drawn,
// so a slow machine drops frames, never steps.
//
// The loop itself knows nothing of SDL or of real time: the clock and the work of a pass come
// in through the interfaces below, so its pacing can be tested with a clock that tests move.

#include <cstdint>

namespace quarn {

struct RunState;

class PacingClock {
 public:
  virtual ~PacingClock() = default;
  virtual uint32_t now() = 0;  // ticks of 1/4500 second; wraps around
  // Gives the processor away for about a millisecond.
  virtual void yield() = 0;
};

class FrameLoopWork {
 public:
  virtual ~FrameLoopWork() = default;
  // Everything a pass does before its exit test: input poll, key read, race update,
  // proximity pairs, joystick polls and the world step. `pass` counts from 1. Answers the
  // scan code the pass read from the KeyQueue (0 for none).
  virtual uint8_t step(int32_t pass) = 0;
  virtual void draw() = 0;
  // Whether the program has been asked to leave; read after every step and while waiting for
  // a deadline, so that even a slow frame rate gives way at once.
  virtual bool leaving() { return false; }
};

struct FrameLoopOptions {
  bool fast = false;       // no pacing: every step is taken at once and drawn
  int32_t passLimit = -1;  // end after this many passes, as Esc would; -1 for no limit
};

struct FrameLoopCounts {
  int32_t passes = 0;
  int32_t drawn = 0;
};

// While more than this remains before a deadline the loop yields; then it spins.
inline constexpr uint32_t kSpinTicks = 9;  // 2 ms

// Runs passes until the exit request is set, a pass reads Esc (scan code 1), the pass limit
// is reached or the work is leaving (the pass that finds it is not drawn). Reads the frame
// period and the next deadline from `run` on every pass, since the work of a pass may change
// them; keeps run.passes up to date.
FrameLoopCounts runFrameLoop(RunState& run, PacingClock& clock, FrameLoopWork& work,
                             const FrameLoopOptions& options);

// True when tick `a` is later than tick `b`. The clock wraps every 11 days or so, so the
// comparison is of the signed difference, which stays right across the wrap.
constexpr bool tickLater(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

}  // namespace quarn
