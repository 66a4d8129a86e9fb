#pragma once
// The polling loop of the editor screens: each round pumps the window events, reads one key
// from the key queue and the mouse, and reports what changed.
//
// Screens are modal loops that nothing outside can end, so a round that finds no input asks
// what else may come: a program asked to leave ends the screen; under automation the script's
// next line is taken early, and once the script has nothing more the screen ends (the log
// says so) rather than waiting for a user who is not there. During a run the script's lines
// come due only with the run's passes, so a screen opened there never takes them early.

#include <cstdint>
#include <string>

namespace quarn {

struct Engine;

inline constexpr uint8_t kScanEsc = 1;
inline constexpr uint8_t kScanBackspace = 14;
inline constexpr uint8_t kScanTab = 15;
inline constexpr uint8_t kScanEnter = 28;
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF2 = 60;
inline constexpr uint8_t kScanF3 = 61;
inline constexpr uint8_t kScanF4 = 62;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPageUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPageDown = 81;
inline constexpr uint8_t kScanDelete = 83;

struct UiEvent {
  bool key = false;       // a key was taken from the queue
  uint8_t scanCode = 0;   // its scan code
  uint8_t character = 0;  // its character, 0 for none
  bool shift = false;     // modifiers held when the round polled
  bool ctrl = false;
  bool alt = false;
  bool leftClick = false;   // the left button went down in this round
  bool rightClick = false;  // the right button went down in this round
  bool leftHeld = false;
  bool moved = false;  // the mouse moved
  int32_t x = 0;       // the mouse in UiSurface pixels
  int32_t y = 0;
  int32_t wheel = 0;  // notches turned, positive towards the user
  bool any() const { return key || leftClick || rightClick || moved || wheel != 0; }
};

class UiInput {
 public:
  explicit UiInput(Engine& engine);
  // Waits for the next input; false when the screen must end instead (see above). Also
  // answers, with no input, after each script line it took early, since the line may have
  // queued an answer (`text`, `answer`) for the screen.
  bool next(UiEvent& event);
  // One round without waiting: false as for next().
  bool poll(UiEvent& event);

 private:
  Engine& engine_;
  uint32_t buttons_ = 0;
  int32_t x_ = -1;
  int32_t y_ = -1;
};

// Under automation, takes the next queued `text` answer.
bool takeScriptedText(Engine& engine, std::string& text);

// A round found nothing: whether the screen should keep waiting. Takes the script's next line
// under automation; gives up when the program is leaving or automation has nothing more.
bool uiKeepWaiting(Engine& engine);

}  // namespace quarn
