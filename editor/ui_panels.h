#pragma once
// Panels and push buttons drawn with the skin (panels.pcx in the panel-image arena), the
// registry of button rectangles that screens hit-test, and the close and minimise boxes of
// the panel drawn last.

#include <array>
#include <cstdint>
#include <string_view>

namespace quarn {

struct Engine;

// Colours the skin carries as single pixels.
enum class SkinColour {
  PanelFill,
  SelectorHeader,
  Screen,
  ButtonText,
  DialogText,
  ButtonFill,
  ScrollKnob,
  ListBackground,
  AlternateFill,
  TitleStrip
};
uint8_t skinColour(Engine& engine, SkinColour which);

enum class ButtonStyle { Normal, Alternate };

struct UiRect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  bool contains(int32_t x, int32_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

inline constexpr int32_t kMaxButtons = 50;
inline constexpr int32_t kCloseBoxHit = 0x7FFFFFFF;

// The toolkit's state between calls: the button table and the last panel's boxes.
struct UiPanelState {
  struct Entry {
    int16_t x1 = -1;  // -1: free; bit 15 set: the alternate style
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
  };
  std::array<Entry, kMaxButtons> buttons{};
  int32_t buttonCount = 0;
  UiRect closeBox{-100, -100, -100, -100};
  bool closeBoxActive = false;
  // 18 pixels left of the close box; always active.
  UiRect minimiseBox{-100, -100, -100, -100};
  // What a click on the minimise box does; tests put their own here.
  void (*minimise)(Engine&) = nullptr;
};
UiPanelState& uiPanelState();

// A framed panel with its title strip, title image and close box; coordinates are rounded
// down to multiples of 4. Records the close box, active when `closable`.
void drawPanel(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool closable);
// A bevelled box in the button style, without registering anything.
void drawButtonFrame(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ButtonStyle style);

// Draws the button and registers it in the first free entry: its index, or -1 when the table
// is full (the button is drawn but cannot be hit).
int32_t addButton(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ButtonStyle style);
// Text centred in button `index`, in the button-text colour.
void buttonLabel(Engine& engine, std::string_view text, int32_t index);
void clearButtons();
UiRect buttonRect(int32_t index);

// What a click at the point hits: kCloseBoxHit over an active close box; -1 over the minimise
// box, after minimising the window and waiting until it is back; the index of the first button
// holding it; or -1.
int32_t hitTest(Engine& engine, int32_t x, int32_t y);

}  // namespace quarn
