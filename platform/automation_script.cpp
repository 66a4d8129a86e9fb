/*
 * Parses a test script of pass-numbered lines into commands grouped in blocks, and plays them back
 * into the engine as synthesized SDL events, virtual joystick input, queued dialog answers, queued
 * texts and saved frames. A lone "run" line starts the next block; the nth startRun plays block n,
 * beginPass plays every line due by a pass number, deliverNext plays one line at a time, and
 * endRun plays whatever is left in the block. A wait line holds the lines after it until its text
 * has been seen in the engine log or 30 s have gone by. The player keeps the index of the next
 * line, the keys, mouse buttons and joystick buttons it holds down, and the last mouse position it
 * sent.
 */
#include "platform/automation_script.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/engine.h"
#include "core/file_bytes.h"
#include "platform/key_names.h"
#include "platform/platform_state.h"
#include "platform/scancode_map.h"

namespace quarn {

namespace {

// A script of many megabytes is a mistake, not a test.
constexpr size_t kMaxScriptBytes = size_t{64} << 20;
// A `wait` for a line that never comes gives up after this long, so a test fails rather than hangs.
constexpr uint64_t kLongestWaitMs = 30000;
// deliverNext sleeps this long on each call while a wait is not yet over, so a caller looping on
// it does not spin.
constexpr Uint32 kWaitSliceMs = 5;

// ---- reading -------------------------------------------------------------------------------

struct LineReader {
  // error refers to the caller's string, and parseAutomationScript advances lineNumber before
  // reading each line.
  std::string_view fileName;
  int32_t lineNumber = 0;
  std::string& error;

  // Always false, so a parser can return r.fail(...) directly; the message looks like
  // "test.txt:12: unknown command 'x'".
  bool fail(const std::string& what) {
    error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  }
};

// Splits on spaces and tabs only; a run of separators gives no empty words, and the views point
// into line.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Base-10 int32 only: "12x", "+5", " 5" and values beyond int32 are all refused.
bool number(std::string_view word, int32_t& value) {
  if (word.empty()) return false;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The text after the first `skip` words of a line, as written (inner spaces kept).
std::string_view restAfter(std::string_view line, int skip) {
  // Example: restAfter("1 type hello  world", 2) is "hello  world".
  size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  // Only one separator is dropped, so "1 type  x" gives " x" with its extra space kept.
  if (i < line.size()) ++i;  // the one separator before the text
  return line.substr(i);
}

// A key: a name of the key-name table, or "code:N" for a set-1 scan code that has a key.
bool readKey(LineReader& r, std::string_view word, int32_t& scan) {
  // The prefix is matched without regard to case; "code:" alone is too short and is looked up as a
  // key name.
  if (word.size() > 5 && same(word.substr(0, 5), "code:")) {
    if (!number(word.substr(5), scan) || scan < 1 || scan > 255 ||
        sdlFromSet1(static_cast<uint8_t>(scan)) == SDL_SCANCODE_UNKNOWN)
      return r.fail("'" + std::string(word) + "' is not the scan code of a key");
    return true;
  }
  // keyByName answers 0 for a name it does not know.
  scan = keyByName(word);
  if (scan == 0) return r.fail("unknown key name '" + std::string(word) + "'");
  return true;
}

// The stored value is the kMouse bit itself, used later as a bit of buttonsHeld_ and mapped by
// sdlButton.
bool readButton(LineReader& r, std::string_view word, int32_t& bit) {
  if (same(word, "left"))
    bit = kMouseLeft;
  else if (same(word, "right"))
    bit = kMouseRight;
  else if (same(word, "middle"))
    bit = kMouseMiddle;
  else
    return r.fail("unknown mouse button '" + std::string(word) + "' (left, right or middle)");
  return true;
}

bool readHat(LineReader& r, std::string_view word, int32_t& hat) {
  struct Named {
    const char* name;
    uint8_t value;
  };
  static constexpr Named kHats[] = {{"centre", SDL_HAT_CENTERED},
                                    {"up", SDL_HAT_UP},
                                    {"right", SDL_HAT_RIGHT},
                                    {"down", SDL_HAT_DOWN},
                                    {"left", SDL_HAT_LEFT},
                                    {"up-right", SDL_HAT_RIGHTUP},
                                    {"down-right", SDL_HAT_RIGHTDOWN},
                                    {"down-left", SDL_HAT_LEFTDOWN},
                                    {"up-left", SDL_HAT_LEFTUP}};
  for (const Named& n : kHats)
    if (same(word, n.name)) {
      hat = n.value;
      return true;
    }
  return r.fail("unknown hat direction '" + std::string(word) + "'");
}

bool readAxis(LineReader& r, std::string_view word, int32_t& axis) {
  // The index 0..5 is the axis number of the six axes each virtual joystick is made with in
  // attachJoysticks.
  static constexpr const char* kAxes[] = {"x", "y", "z", "rx", "ry", "rz"};
  for (int i = 0; i < 6; ++i)
    if (same(word, kAxes[i])) {
      axis = i;
      return true;
    }
  return r.fail("unknown joystick axis '" + std::string(word) + "' (x, y, z, rx, ry or rz)");
}

// w still holds the pass and "joy", so w[2] is the joystick and w[3] the part; c.a gets the
// 0-based joystick, c.b the axis, hat or button, and c.c the value. Example: "3 joy 2 button 5
// down" gives a=1, b=5, c=1.
bool readJoystick(LineReader& r, const std::vector<std::string_view>& w, ScriptCommand& c) {
  // <pass> joy <1|2> axis <name> <value> | hat <0-3> <direction> | button <0-31> down|up
  int32_t n = 0;
  // The size check comes first so that w[3] and w[4] exist.
  if (w.size() < 5 || !number(w[2], n) || n < 1 || n > 2)
    return r.fail("joy needs a joystick number (1 or 2), a part and a value");
  c.a = n - 1;
  if (same(w[3], "axis")) {
    c.verb = ScriptVerb::JoyAxis;
    if (w.size() != 6) return r.fail("joy axis needs an axis and a value");
    if (!readAxis(r, w[4], c.b)) return false;
    if (!number(w[5], c.c) || c.c < -32768 || c.c > 32767)
      return r.fail("joystick axis value '" + std::string(w[5]) + "' is not in -32768..32767");
  } else if (same(w[3], "hat")) {
    c.verb = ScriptVerb::JoyHat;
    if (w.size() != 6 || !number(w[4], c.b) || c.b < 0 || c.b > 3)
      return r.fail("joy hat needs a hat number (0..3) and a direction");
    if (!readHat(r, w[5], c.c)) return false;
  } else if (same(w[3], "button")) {
    c.verb = ScriptVerb::JoyButton;
    if (w.size() != 6 || !number(w[4], c.b) || c.b < 0 || c.b > 31)
      return r.fail("joy button needs a button number (0..31) and down or up");
    if (same(w[5], "down"))
      c.c = 1;
    else if (same(w[5], "up"))
      c.c = 0;
    else
      return r.fail("joy button needs down or up, not '" + std::string(w[5]) + "'");
  } else {
    return r.fail("unknown joystick part '" + std::string(w[3]) + "' (axis, hat or button)");
  }
  return true;
}

bool readCommand(LineReader& r, std::string_view line, const std::vector<std::string_view>& w,
                 ScriptCommand& c) {
  // The caller passes only non-empty word lists, so w[0] exists.
  if (!number(w[0], c.pass) || c.pass < 0)
    return r.fail("a line starts with its pass number, not '" + std::string(w[0]) + "'");
  if (w.size() < 2) return r.fail("a pass number without a command");
  std::string_view verb = w[1];
  // Counts the words after the pass number and the verb.
  auto argCount = [&](size_t n) { return w.size() == n + 2; };
  if (same(verb, "down") || same(verb, "up") || same(verb, "tap")) {
    c.verb = same(verb, "down") ? ScriptVerb::KeyDown
             : same(verb, "up") ? ScriptVerb::KeyUp
                                : ScriptVerb::KeyTap;
    if (!argCount(1)) return r.fail(std::string(verb) + " needs one key");
    return readKey(r, w[2], c.a);
  }
  if (same(verb, "type") || same(verb, "text")) {
    c.verb = same(verb, "type") ? ScriptVerb::Type : ScriptVerb::Text;
    // The text is the rest of the line as written; for text it may be empty, only type needs some.
    c.text = std::string(restAfter(line, 2));
    if (c.verb == ScriptVerb::Type && c.text.empty()) return r.fail("type needs the text to type");
    return true;
  }
  if (same(verb, "move")) {
    c.verb = ScriptVerb::Move;
    // The coordinates are back-buffer pixels, turned into window pixels when the line is played;
    // no upper bound is checked here.
    if (!argCount(2) || !number(w[2], c.a) || !number(w[3], c.b) || c.a < 0 || c.b < 0)
      return r.fail("move needs x and y, two numbers from 0");
    return true;
  }
  if (same(verb, "press") || same(verb, "release")) {
    c.verb = same(verb, "press") ? ScriptVerb::Press : ScriptVerb::Release;
    if (!argCount(1)) return r.fail(std::string(verb) + " needs a mouse button");
    return readButton(r, w[2], c.a);
  }
  if (same(verb, "wheel")) {
    c.verb = ScriptVerb::Wheel;
    if (!argCount(1) || !number(w[2], c.a) || c.a < -1000 || c.a > 1000)
      return r.fail("wheel needs a number of notches (-1000..1000)");
    return true;
  }
  if (same(verb, "joy")) {
    std::vector<std::string_view> rest(w.begin(), w.end());
    return readJoystick(r, rest, c);
  }
  if (same(verb, "shot")) {
    c.verb = ScriptVerb::Shot;
    // The file name is the rest of the line, so it may hold spaces.
    c.text = std::string(restAfter(line, 2));
    if (c.text.empty()) return r.fail("shot needs a file name");
    return true;
  }
  if (same(verb, "answer")) {
    c.verb = ScriptVerb::Answer;
    // Kept 1-based here; perform hands the dialogs c.a - 1.
    if (!argCount(1) || !number(w[2], c.a) || c.a < 1 || c.a > 16)
      return r.fail("answer needs a button number from 1");
    return true;
  }
  if (same(verb, "wait")) {
    c.verb = ScriptVerb::Wait;
    // The text is handed to engine.log.watch by watchLog.
    c.text = std::string(restAfter(line, 2));
    if (c.text.empty()) return r.fail("wait needs the text of a log line to wait for");
    return true;
  }
  if (same(verb, "close")) {
    c.verb = ScriptVerb::Close;
    if (!argCount(0)) return r.fail("close takes nothing after it");
    return true;
  }
  return r.fail("unknown command '" + std::string(verb) + "'");
}

// ---- typing --------------------------------------------------------------------------------

// What the keys of a US keyboard type, without and with Shift.
struct KeyChars {
  SDL_Scancode key;
  char plain;
  char shifted;
};

// Letters are worked out in characterOf; space types a space with or without Shift.
constexpr KeyChars kUsKeys[] = {
    {SDL_SCANCODE_1, '1', '!'},           {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},           {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},           {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},           {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},           {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_MINUS, '-', '_'},       {SDL_SCANCODE_EQUALS, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
    {SDL_SCANCODE_SEMICOLON, ';', ':'},   {SDL_SCANCODE_APOSTROPHE, '\'', '"'},
    {SDL_SCANCODE_GRAVE, '`', '~'},       {SDL_SCANCODE_BACKSLASH, '\\', '|'},
    {SDL_SCANCODE_COMMA, ',', '<'},       {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'},       {SDL_SCANCODE_SPACE, ' ', ' '},
};

// The character a key types with the given modifiers, 0 for none.
char characterOf(SDL_Scancode sc, bool shift) {
  // SDL's letter scan codes run A to Z in order, so SDL_SCANCODE_C with Shift gives 'C'.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<char>((shift ? 'A' : 'a') + (sc - SDL_SCANCODE_A));
  for (const KeyChars& k : kUsKeys)
    if (k.key == sc) return shift ? k.shifted : k.plain;
  return 0;
}

// The key (and whether Shift is needed) that types an ASCII character.
bool keyFor(char ch, SDL_Scancode& sc, bool& shift) {
  // Every key is tried without Shift before any with it, and the lowest scan code wins; '!' is
  // found in the second round as key 1 with Shift.
  for (int s = 0; s < 2; ++s)
    for (int key = SDL_SCANCODE_A; key < SDL_NUM_SCANCODES; ++key)
      if (characterOf(static_cast<SDL_Scancode>(key), s == 1) == ch) {
        sc = static_cast<SDL_Scancode>(key);
        shift = s == 1;
        return true;
      }
  return false;
}

void push(SDL_Event& event) {
  // A full queue drops the event; the queue holds tens of thousands, far beyond a pass's input.
  SDL_PushEvent(&event);
}

void pushText(std::string_view utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event's text field has a fixed size; one byte stays zero as the terminator, and longer
  // text is cut to fit.
  size_t n = std::min(utf8.size(), sizeof e.text.text - 1);
  std::copy_n(utf8.data(), n, e.text.text);
  push(e);
}

// 0 when the presenter has no window.
Uint32 windowId(const Engine& engine) {
  SDL_Window* w = engine.platform->presenter.window();
  return w ? SDL_GetWindowID(w) : 0;
}

// Any bit other than left or right is sent as the middle button.
Uint8 sdlButton(uint32_t bit) {
  return bit == kMouseLeft ? SDL_BUTTON_LEFT : bit == kMouseRight ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
}

Uint32 sdlButtonState(uint32_t bits) {
  return ((bits & kMouseLeft) ? SDL_BUTTON_LMASK : 0) | ((bits & kMouseRight) ? SDL_BUTTON_RMASK : 0) |
         ((bits & kMouseMiddle) ? SDL_BUTTON_MMASK : 0);
}

}  // namespace

bool parseAutomationScript(std::string_view text, std::string_view fileName, AutomationScript& script,
                           std::string& error) {
  // Reset first; on failure the script keeps the lines read before the bad one.
  script = AutomationScript{};
  script.fileName = std::string(fileName);
  LineReader reader{fileName, 0, error};
  // Blocks are numbered from 1, and startRun picks a block by how many runs it has started.
  int32_t block = 1;
  int32_t lastPass = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++reader.lineNumber;
    // The CR of a CR LF line end is dropped so such scripts read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> w = words(line);
    // A comment is any line whose first word starts with "#", leading spaces allowed.
    if (w.empty() || w[0].front() == '#') continue;
    // Resetting lastPass lets each block's passes start again from 0.
    if (w.size() == 1 && same(w[0], "run")) {
      ++block;
      lastPass = 0;
      continue;
    }
    ScriptCommand c;
    c.lineNumber = reader.lineNumber;
    c.block = block;
    if (!readCommand(reader, line, w, c)) return false;
    // Example: pass 5 followed by pass 3 in the same block fails here.
    if (c.pass < lastPass)
      return reader.fail("pass " + std::to_string(c.pass) + " comes after pass " + std::to_string(lastPass) +
                         "; passes must not go backwards within a run");
    lastPass = c.pass;
    // The count is the highest joystick number used: a script that names only joystick 2 gets two
    // virtual joysticks.
    if (c.verb == ScriptVerb::JoyAxis || c.verb == ScriptVerb::JoyHat || c.verb == ScriptVerb::JoyButton)
      script.joysticks = std::max(script.joysticks, c.a + 1);
    script.commands.push_back(std::move(c));
  }
  return true;
}

bool loadAutomationScript(const std::string& path, AutomationScript& script, std::string& error) {
  std::string text;
  // Anything other than Ok, including a file over 64 MiB, counts as unreadable.
  if (readFileBytes(path, kMaxScriptBytes, text) != FileRead::Ok) {
    error = path + ": the script file cannot be read";
    return false;
  }
  return parseAutomationScript(text, path, script, error);
}

ScriptPlayer::ScriptPlayer(AutomationScript script) : script_(std::move(script)) {}

ScriptPlayer::~ScriptPlayer() {
  for (SDL_Joystick*& j : joysticks_) {
    if (j) SDL_JoystickClose(j);
    j = nullptr;
  }
  // The subsystem is quit only when attachJoysticks started it.
  if (joystickSystemStarted_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool ScriptPlayer::attachJoysticks(std::string& error) {
  // A script without joy lines never starts SDL's joystick subsystem.
  if (script_.joysticks == 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    error = std::string("the script drives joysticks, but SDL's joysticks cannot start: ") + SDL_GetError();
    return false;
  }
  joystickSystemStarted_ = true;
  for (int n = 0; n < script_.joysticks; ++n) {
    // Six axes, 32 buttons and four hats, the ranges readJoystick accepts; on failure any
    // joysticks already opened stay open until the destructor.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 4);
    joysticks_[n] = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joysticks_[n]) {
      error = std::string("a virtual joystick for the script cannot be made: ") + SDL_GetError();
      return false;
    }
  }
  return true;
}

// Called from every entry point, it registers the text of every wait line with the log once, on
// the first call.
void ScriptPlayer::watchLog(Engine& engine) {
  if (watching_) return;
  watching_ = true;
  for (const ScriptCommand& c : script_.commands)
    if (c.verb == ScriptVerb::Wait) engine.log.watch(c.text);
}

// waitStartedMs_ of 0 means no timer runs; the first unmet check starts it. Example: first checked
// at 1000 ms, the wait gives up at the first check from 31000 ms on.
bool ScriptPlayer::waitOver(Engine& engine) {
  const ScriptCommand& c = script_.commands[next_];
  if (engine.log.seen(c.text)) {
    waitStartedMs_ = 0;
    return true;
  }
  const uint64_t now = SDL_GetTicks64();
  if (waitStartedMs_ == 0) waitStartedMs_ = now;
  if (now - waitStartedMs_ < kLongestWaitMs) return false;
  engine.log.warn(script_.fileName + " line " + std::to_string(c.lineNumber) + ": waited " +
                  std::to_string(kLongestWaitMs / 1000) + " s for \"" + c.text + "\" in the log; going on");
  waitStartedMs_ = 0;
  return true;
}

void ScriptPlayer::startRun(Engine& engine) {
  watchLog(engine);
  ++runsStarted_;
  // The nth call plays block n; lines of earlier blocks still pending are skipped first, then the
  // lines of pass 0 are played.
  block_ = runsStarted_;
  // Lines of earlier blocks that never came due (a run that ended before its block was
  // reached by endRun) are passed over.
  while (next_ < script_.commands.size() && script_.commands[next_].block < block_) ++next_;
  beginPass(engine, 0);
}

void ScriptPlayer::beginPass(Engine& engine, int32_t pass) {
  watchLog(engine);
  // Plays, in order, every line of the current block whose pass is at most the one given. Example:
  // with lines of passes 0, 0 and 2, beginPass(1) plays the two 0 lines and leaves the 2.
  while (next_ < script_.commands.size() && script_.commands[next_].block == block_ &&
         script_.commands[next_].pass <= pass) {
    // A wait holds the lines after it; the next pass looks again.
    if (script_.commands[next_].verb == ScriptVerb::Wait && !waitOver(engine)) return;
    perform(engine, script_.commands[next_++]);
  }
}

void ScriptPlayer::endRun(Engine& engine) {
  // Everything left comes due now, waits included: they no longer hold anything.
  waitStartedMs_ = 0;
  // A wait line played here does nothing, so the block runs to its end whether its log lines came
  // or not.
  while (next_ < script_.commands.size() && script_.commands[next_].block == block_)
    perform(engine, script_.commands[next_++]);
}

// One line per call, whatever its pass: false once the block has no more lines, true while a wait
// holds so the caller keeps polling. A wait that is over is passed over and the next line played
// in the same call.
bool ScriptPlayer::deliverNext(Engine& engine) {
  watchLog(engine);
  if (next_ >= script_.commands.size() || script_.commands[next_].block != block_) return false;
  if (script_.commands[next_].verb == ScriptVerb::Wait) {
    if (!waitOver(engine)) {
      SDL_Delay(kWaitSliceMs);
      return true;
    }
    ++next_;
    return deliverNext(engine);
  }
  perform(engine, script_.commands[next_++]);
  return true;
}

bool ScriptPlayer::holdsInput() const {
  // Axes and hats are not counted as held.
  if (buttonsHeld_ || joystickButtonsHeld_[0] || joystickButtonsHeld_[1]) return true;
  return std::any_of(keysHeld_.begin(), keysHeld_.end(), [](bool held) { return held; });
}

// Keys and mouse buttons are let go through the same event paths, so the game sees their key-up
// and button-up events; joystick buttons are released on the devices.
void ScriptPlayer::releaseHeld(Engine& engine) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    if (keysHeld_[sc]) keyEvent(engine, static_cast<SDL_Scancode>(sc), false, false);
  for (uint32_t bit : {kMouseLeft, kMouseRight, kMouseMiddle})
    if (buttonsHeld_ & bit) mouseButton(engine, bit, false);
  for (int n = 0; n < 2; ++n) {
    for (int b = 0; b < 32; ++b)
      if (joystickButtonsHeld_[n] & (1u << b)) SDL_JoystickSetVirtualButton(joysticks_[n], b, SDL_RELEASED);
    joystickButtonsHeld_[n] = 0;
  }
}

// Only shift, ctrl and alt keys the script holds count; the real keyboard's state is not read.
uint16_t ScriptPlayer::modifiers() const {
  uint16_t mod = KMOD_NONE;
  if (keysHeld_[SDL_SCANCODE_LSHIFT]) mod |= KMOD_LSHIFT;
  if (keysHeld_[SDL_SCANCODE_RSHIFT]) mod |= KMOD_RSHIFT;
  if (keysHeld_[SDL_SCANCODE_LCTRL]) mod |= KMOD_LCTRL;
  if (keysHeld_[SDL_SCANCODE_RCTRL]) mod |= KMOD_RCTRL;
  if (keysHeld_[SDL_SCANCODE_LALT]) mod |= KMOD_LALT;
  if (keysHeld_[SDL_SCANCODE_RALT]) mod |= KMOD_RALT;
  return mod;
}

void ScriptPlayer::keyEvent(Engine& engine, SDL_Scancode sc, bool down, bool withText) {
  // Set before modifiers() runs, so a Shift key-down already carries its own shift bit.
  keysHeld_[sc] = down;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId(engine);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  e.key.keysym.mod = modifiers();
  push(e);
  // A key that types a character brings its text event, as text input does for real keys;
  // with Ctrl or Alt held it types nothing.
  uint16_t mod = modifiers();
  // KMOD_CTRL and KMOD_ALT cover both the left and the right keys.
  if (down && withText && !(mod & (KMOD_CTRL | KMOD_ALT))) {
    if (char ch = characterOf(sc, mod & KMOD_SHIFT)) pushText(std::string_view(&ch, 1));
  }
}

void ScriptPlayer::typeText(Engine& engine, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone and is cut to the bytes left: 0xC3 gives 2, and
    // any byte that is not a 1-, 2- or 3-byte lead gives 4.
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    length = std::min(length, utf8.size() - i);
    SDL_Scancode sc = SDL_SCANCODE_UNKNOWN;
    bool shift = false;
    // Only one-byte characters a US key types become key presses, wrapped in Left Shift when
    // needed; the text event comes with the key-down alone.
    if (length == 1 && keyFor(utf8[i], sc, shift)) {
      if (shift) keyEvent(engine, SDL_SCANCODE_LSHIFT, true, false);
      keyEvent(engine, sc, true, true);
      keyEvent(engine, sc, false, false);
      if (shift) keyEvent(engine, SDL_SCANCODE_LSHIFT, false, false);
    } else {
      // A character with no key of its own arrives as text alone, as from an input method.
      pushText(utf8.substr(i, length));
    }
    i += length;
  }
}

void ScriptPlayer::mouseButton(Engine& engine, uint32_t bit, bool down) {
  if (down)
    buttonsHeld_ |= bit;
  else
    buttonsHeld_ &= ~bit;
  const FramePresenter& presenter = engine.platform->presenter;
  // Below 0 no position has been sent yet, so the engine's mouse position is turned from
  // back-buffer to window pixels and used.
  if (mouseWindowX_ < 0) {
    Point p = backToWindow({engine.platform->mouse.x, engine.platform->mouse.y}, presenter.currentRect(),
                           presenter.backWidth(), presenter.backHeight());
    mouseWindowX_ = p.x;
    mouseWindowY_ = p.y;
  }
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId(engine);
  e.button.button = sdlButton(bit);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = mouseWindowX_;
  e.button.y = mouseWindowY_;
  push(e);
}

void ScriptPlayer::perform(Engine& engine, const ScriptCommand& c) {
  PlatformState& platform = *engine.platform;
  switch (c.verb) {
    case ScriptVerb::KeyDown:
    case ScriptVerb::KeyUp:
    case ScriptVerb::KeyTap: {
      // c.a holds the set-1 scan code readKey checked.
      SDL_Scancode sc = sdlFromSet1(static_cast<uint8_t>(c.a));
      // A tap is a key-down with its text followed by a key-up.
      if (c.verb != ScriptVerb::KeyUp) keyEvent(engine, sc, true, true);
      if (c.verb != ScriptVerb::KeyDown) keyEvent(engine, sc, false, false);
      break;
    }
    case ScriptVerb::Type:
      typeText(engine, c.text);
      break;
    case ScriptVerb::Move: {
      const FramePresenter& presenter = platform.presenter;
      Point p =
          backToWindow({c.a, c.b}, presenter.currentRect(), presenter.backWidth(), presenter.backHeight());
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = windowId(engine);
      e.motion.state = sdlButtonState(buttonsHeld_);
      e.motion.x = p.x;
      e.motion.y = p.y;
      // The first move reports no relative motion.
      e.motion.xrel = mouseWindowX_ < 0 ? 0 : p.x - mouseWindowX_;
      e.motion.yrel = mouseWindowY_ < 0 ? 0 : p.y - mouseWindowY_;
      mouseWindowX_ = p.x;
      mouseWindowY_ = p.y;
      push(e);
      break;
    }
    case ScriptVerb::Press:
    case ScriptVerb::Release:
      mouseButton(engine, static_cast<uint32_t>(c.a), c.verb == ScriptVerb::Press);
      break;
    case ScriptVerb::Wheel: {
      SDL_Event e{};
      e.type = SDL_MOUSEWHEEL;
      e.wheel.windowID = windowId(engine);
      e.wheel.y = c.a;
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      push(e);
      break;
    }
    case ScriptVerb::JoyAxis:
      // joysticks_ is filled by attachJoysticks, which must succeed before any joy line is played.
      SDL_JoystickSetVirtualAxis(joysticks_[c.a], c.b, static_cast<Sint16>(c.c));
      break;
    case ScriptVerb::JoyHat:
      SDL_JoystickSetVirtualHat(joysticks_[c.a], c.b, static_cast<Uint8>(c.c));
      break;
    case ScriptVerb::JoyButton:
      SDL_JoystickSetVirtualButton(joysticks_[c.a], c.b, c.c ? SDL_PRESSED : SDL_RELEASED);
      // The bit is kept so releaseHeld and holdsInput know which buttons are down.
      if (c.c)
        joystickButtonsHeld_[c.a] |= 1u << c.b;
      else
        joystickButtonsHeld_[c.a] &= ~(1u << c.b);
      break;
    case ScriptVerb::Shot: {
      std::string error;
      // A frame that cannot be saved only writes a warning; the script goes on.
      if (!platform.presenter.savePng(c.text, error))
        engine.log.warn(script_.fileName + " line " + std::to_string(c.lineNumber) +
                        ": the frame could not be saved as " + c.text + ": " + error);
      break;
    }
    case ScriptVerb::Answer:
      platform.dialogs.queueAnswer(c.a - 1);
      break;
    case ScriptVerb::Text:
      // The text is queued in the platform's scriptedTexts, in script order.
      platform.scriptedTexts.push_back(c.text);
      break;
    case ScriptVerb::Wait:
      break;  // holds the lines after it until it is over (see waitOver); nothing to do itself
    case ScriptVerb::Close: {
      // What the window manager sends when the window's close box is clicked.
      SDL_Event e{};
      // The same window event the window manager sends when the window's close box is clicked.
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      e.window.windowID = windowId(engine);
      push(e);
      break;
    }
  }
}

}  // namespace quarn
