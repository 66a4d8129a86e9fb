/*
 * Turns the window's per-SDL-scancode held flags into a set of held virtual keys and answers
 * keyboard queries from it. virtualKeyOf maps each SDL scancode to a virtual key, mostly through
 * its set-1 scan code and kScanToVk. heldVirtualKeys collects those keys and adds the side-less
 * Shift, Ctrl and Alt. heldKey, keyDown and firstHeldScanCode translate between virtual keys and
 * set-1 codes with two tables built at compile time. readKey instead takes entries from the
 * KeyQueue.
 */
#include "platform/keyboard.h"

#include <array>
#include <bitset>

#include "platform/scancode_map.h"

namespace quarn {

namespace {

// Virtual-key codes of the keys that need naming here.
enum : uint8_t {
  kVkBack = 8,
  kVkTab = 9,
  kVkClear = 12,
  kVkReturn = 13,
  kVkShift = 16,
  kVkControl = 17,
  kVkMenu = 18,
  kVkPause = 19,
  kVkCapital = 20,
  kVkEscape = 27,
  kVkSpace = 32,
  kVkPrior = 33,
  kVkNext = 34,
  kVkEnd = 35,
  kVkHome = 36,
  kVkLeft = 37,
  kVkUp = 38,
  kVkRight = 39,
  kVkDown = 40,
  kVkSnapshot = 44,
  kVkInsert = 45,
  kVkDelete = 46,
  kVkLWin = 91,
  kVkRWin = 92,
  kVkApps = 93,
  kVkNumpad0 = 96,
  kVkMultiply = 106,
  kVkAdd = 107,
  kVkSubtract = 109,
  kVkDecimal = 110,
  kVkDivide = 111,
  kVkF1 = 112,
  kVkF11 = 122,
  kVkF12 = 123,
  kVkNumLock = 144,
  kVkScroll = 145,
  kVkLShift = 160,
  kVkRShift = 161,
  kVkLControl = 162,
  kVkRControl = 163,
  kVkLMenu = 164,
  kVkRMenu = 165,
  kVkOem1 = 186,  // ;
  kVkOemPlus = 187,
  kVkOemComma = 188,
  kVkOemMinus = 189,
  kVkOemPeriod = 190,
  kVkOem2 = 191,  // /
  kVkOem3 = 192,  // `
  kVkOem4 = 219,  // [
  kVkOem5 = 220,  // backslash
  kVkOem6 = 221,  // ]
  kVkOem7 = 222,  // '
  kVkOem102 = 226,
};

// The virtual key of each set-1 scan code of a US keyboard (0 for none). Shift keys map to
// their own left and right virtual keys; Ctrl and Alt to the side-less ones.
constexpr std::array<uint8_t, 256> buildScanToVk() {
  std::array<uint8_t, 256> t{};
  t[1] = kVkEscape;
  // Digit and letter keys map to the code of the key's upper-case character, so codes 2..10 get
  // '1'..'9'.
  for (int i = 0; i < 9; ++i) t[2 + i] = static_cast<uint8_t>('1' + i);
  t[11] = '0';
  t[12] = kVkOemMinus;
  t[13] = kVkOemPlus;
  t[14] = kVkBack;
  t[15] = kVkTab;
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int rowStart[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i) t[rowStart[r] + i] = static_cast<uint8_t>(rows[r][i]);
  t[26] = kVkOem4;
  t[27] = kVkOem6;
  t[28] = kVkReturn;
  t[29] = kVkControl;
  t[39] = kVkOem1;
  t[40] = kVkOem7;
  t[41] = kVkOem3;
  t[42] = kVkLShift;
  t[43] = kVkOem5;
  t[51] = kVkOemComma;
  t[52] = kVkOemPeriod;
  t[53] = kVkOem2;
  t[54] = kVkRShift;
  t[55] = kVkMultiply;
  t[56] = kVkMenu;
  t[57] = kVkSpace;
  t[58] = kVkCapital;
  // F1..F10 take consecutive virtual keys for consecutive codes 59..68.
  for (int i = 0; i < 10; ++i) t[59 + i] = static_cast<uint8_t>(kVkF1 + i);
  t[69] = kVkNumLock;
  t[70] = kVkScroll;
  t[71] = kVkHome;
  t[72] = kVkUp;
  t[73] = kVkPrior;
  t[74] = kVkSubtract;
  t[75] = kVkLeft;
  t[76] = kVkClear;
  t[77] = kVkRight;
  t[78] = kVkAdd;
  t[79] = kVkEnd;
  t[80] = kVkDown;
  t[81] = kVkNext;
  t[82] = kVkInsert;
  t[83] = kVkDelete;
  t[86] = kVkOem102;
  t[87] = kVkF11;
  t[88] = kVkF12;
  t[91] = kVkLWin;
  t[92] = kVkRWin;
  t[93] = kVkApps;
  return t;
}

constexpr std::array<uint8_t, 256> kScanToVk = buildScanToVk();

// The scan code each virtual key reports, for the keys the held-key search can find. Keypad
// keys report the codes of the keypad positions, which the navigation keys share.
constexpr std::array<uint8_t, 256> buildVkToScan() {
  std::array<uint8_t, 256> t{};
  // Going downward, a virtual key reached from several codes keeps the lowest code, since that one
  // is written last.
  for (int scan = 255; scan > 0; --scan)
    if (kScanToVk[scan]) t[kScanToVk[scan]] = static_cast<uint8_t>(scan);
  const uint8_t keypadDigits[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  // The loop above gives no code to the keypad virtual keys, so these lines only fill them in;
  // each keypad digit reports its keypad position's code.
  for (int i = 0; i < 10; ++i) t[kVkNumpad0 + i] = keypadDigits[i];
  t[kVkDecimal] = 83;
  t[kVkDivide] = 53;
  t[kVkPause] = 69;
  t[kVkSnapshot] = 84;
  return t;
}

constexpr std::array<uint8_t, 256> kVkToScan = buildVkToScan();

// The virtual key a physical key produces.
uint8_t virtualKeyOf(SDL_Scancode sc) {
  switch (sc) {
    // Handled before the table: keypad keys share set-1 codes with the navigation keys, and the
    // table maps Ctrl and Alt to side-less virtual keys, so the sided ones come from here.
    case SDL_SCANCODE_KP_0:
      return kVkNumpad0;
    case SDL_SCANCODE_KP_1:
      return kVkNumpad0 + 1;
    case SDL_SCANCODE_KP_2:
      return kVkNumpad0 + 2;
    case SDL_SCANCODE_KP_3:
      return kVkNumpad0 + 3;
    case SDL_SCANCODE_KP_4:
      return kVkNumpad0 + 4;
    case SDL_SCANCODE_KP_5:
      return kVkNumpad0 + 5;
    case SDL_SCANCODE_KP_6:
      return kVkNumpad0 + 6;
    case SDL_SCANCODE_KP_7:
      return kVkNumpad0 + 7;
    case SDL_SCANCODE_KP_8:
      return kVkNumpad0 + 8;
    case SDL_SCANCODE_KP_9:
      return kVkNumpad0 + 9;
    case SDL_SCANCODE_KP_PERIOD:
      return kVkDecimal;
    case SDL_SCANCODE_KP_DIVIDE:
      return kVkDivide;
    case SDL_SCANCODE_KP_ENTER:
      return kVkReturn;
    case SDL_SCANCODE_LCTRL:
      return kVkLControl;
    case SDL_SCANCODE_RCTRL:
      return kVkRControl;
    case SDL_SCANCODE_LALT:
      return kVkLMenu;
    case SDL_SCANCODE_RALT:
      return kVkRMenu;
    case SDL_SCANCODE_PAUSE:
      return kVkPause;
    case SDL_SCANCODE_PRINTSCREEN:
      return kVkSnapshot;
    default:
      break;
  }
  return kScanToVk[set1FromSdl(sc)];
}

// Every virtual key held now, the side-less modifiers included.
std::bitset<256> heldVirtualKeys(const WindowInput& input) {
  std::bitset<256> held;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    if (input.keyHeld[sc]) held.set(virtualKeyOf(static_cast<SDL_Scancode>(sc)));
  // Every key with no virtual key lands on 0, which is cleared so that it never reads as held.
  held.reset(0);
  // The side-less modifiers are set from either side, so keyDown of Ctrl (29) or Alt (56), which
  // map to them, answers for both sides.
  if (held[kVkLShift] || held[kVkRShift]) held.set(kVkShift);
  if (held[kVkLControl] || held[kVkRControl]) held.set(kVkControl);
  if (held[kVkLMenu] || held[kVkRMenu]) held.set(kVkMenu);
  return held;
}

}  // namespace

bool readKey(WindowInput& input, EngineString& result) {
  uint32_t entry = 0;
  bool got = input.keys.pop(entry);
  uint8_t character = KeyQueue::characterOf(entry);
  // A key with no character gives an empty string, though chars[0] is still written, with 0.
  result.length = character ? 1 : 0;
  result.chars[0] = static_cast<char>(character);
  input.currentScanCode = got ? KeyQueue::scanCodeOf(entry) : 0;
  return got;
}

uint8_t heldKey(const WindowInput& input) {
  std::bitset<256> held = heldVirtualKeys(input);
  for (int vk = 8; vk <= 135; ++vk) {
    // Skips virtual keys 16..18 (Shift, Ctrl, Alt), which heldVirtualKeys sets for any held
    // modifier. Example: keypad 8 held reports 72, the same code as the up arrow.
    if (vk == 16) vk = 19;
    if (held[vk]) return kVkToScan[vk];
  }
  return 0;
}

int32_t modifierFlags(const WindowInput& input) {
  std::bitset<256> held = heldVirtualKeys(input);
  // Example: Shift and Ctrl held give 3 + 4 = 7.
  return (held[kVkShift] ? kModShift : 0) + (held[kVkControl] ? kModCtrl : 0) + (held[kVkMenu] ? kModAlt : 0);
}

bool keyDown(const WindowInput& input, uint8_t scanCode) {
  uint8_t vk = kScanToVk[scanCode];
  return vk != 0 && heldVirtualKeys(input)[vk];
}

uint8_t firstHeldScanCode(const WindowInput& input) {
  std::bitset<256> held = heldVirtualKeys(input);
  // Code 0 is never tested, so an answer of 0 always means nothing was found.
  for (int scan = 1; scan < 256; ++scan)
    if (kScanToVk[scan] && held[kScanToVk[scan]]) return static_cast<uint8_t>(scan);
  return 0;
}

bool anyKeyOrButtonHeld(const WindowInput& input) {
  // Reads the raw per-scancode flags, so keys with no virtual key still count.
  if (input.mouseButtons != 0) return true;
  for (bool held : input.keyHeld)
    if (held) return true;
  return false;
}

}  // namespace quarn
