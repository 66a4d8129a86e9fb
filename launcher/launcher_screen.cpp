/*
 * Runs the launcher's dialogs in one SDL window with a software renderer and an optional TrueType
 * font. show computes a Layout once per dialog, turns the text file into one wrapped texture, then
 * loops on events, redrawing on expose, wheel, press and release; a button counts only when
 * pressed and released inside it, and its action decides whether the dialog stays open. Under a
 * script each idle wait of 10 ms plays one script line as a screenshot, a wheel event or a
 * synthetic click, and a used-up script closes the launcher. closed_ stays set, so after a close
 * every later show returns -1 at once.
 */
#include "launcher/launcher_screen.h"

#include <algorithm>

#include "launcher/launcher_text.h"

namespace quarn::launcher {

namespace {

// The window has a fixed size, and every layout position is worked out in pixels from these
// constants.
constexpr int kWidth = 520;
constexpr int kHeight = 420;
constexpr int kBannerHeight = 72;
constexpr int kMargin = 16;
constexpr int kButtonHeight = 30;
constexpr int kScrollBarWidth = 14;
// Pixels scrolled per wheel notch.
constexpr int kWheelStep = 24;

// Fonts the runtime packages bring; the first that opens is used.
constexpr const char* kFonts[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

constexpr SDL_Color kInk{20, 20, 40, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};

void fill(SDL_Renderer* r, SDL_Rect rect, Uint8 red, Uint8 green, Uint8 blue) {
  SDL_SetRenderDrawColor(r, red, green, blue, 255);
  SDL_RenderFillRect(r, &rect);
}

// Half-open on the right and bottom: a point at x = r.x + r.w is outside.
bool inside(const SDL_Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

// A failure at any step is logged and leaves the later members null; open() then reports false and
// show returns -1.
LauncherScreen::LauncherScreen(std::vector<ScriptLine> script, bool scripted)
    : script_(std::move(script)), scripted_(scripted) {
  window_ = SDL_CreateWindow("Quarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  if (!window_) {
    logLine(std::string("the window cannot be opened: ") + SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    logLine(std::string("the window cannot be drawn: ") + SDL_GetError());
    return;
  }
  // TTF_Init returns 0 on success; the fonts are tried in order at size 15 and the first that
  // opens is kept.
  if (TTF_Init() == 0) {
    for (const char* path : kFonts)
      if ((font_ = TTF_OpenFont(path, 15)) != nullptr) break;
  }
  // Without a font the dialogs are still drawn and usable, only without their texts.
  if (!font_) logLine("no font could be opened (install fonts-liberation): the texts are not shown");
}

// Releases in the reverse order of creation; TTF_Quit is called only when TTF was initialised.
LauncherScreen::~LauncherScreen() {
  if (font_) TTF_CloseFont(font_);
  if (TTF_WasInit()) TTF_Quit();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

// The texts stack below the banner, the box runs from below them to one margin above the buttons,
// and the buttons share the width with margins between and around them: three buttons are (520 -
// 4*16)/3 = 152 wide at x 16, 184 and 352, with their top at 420 - 16 - 30 = 374.
LauncherScreen::Layout LauncherScreen::layout(const Dialog& dialog) const {
  Layout l;
  // With no font an 18-pixel line height stands in, so the layout still places the box and
  // buttons.
  int lineHeight = font_ ? TTF_FontLineSkip(font_) : 18;
  int top = kBannerHeight + kMargin + static_cast<int>(dialog.texts.size()) * lineHeight;
  int buttonsTop = kHeight - kMargin - kButtonHeight;
  if (dialog.textBox) l.box = {kMargin, top + (dialog.texts.empty() ? 0 : kMargin), kWidth - 2 * kMargin, 0};
  // The height is set in a second step because it depends on the y just chosen.
  if (dialog.textBox) l.box.h = buttonsTop - kMargin - l.box.y;
  int count = static_cast<int>(dialog.buttons.size());
  // Zero buttons gives zero width instead of a division by zero.
  int width = count ? (kWidth - kMargin * (count + 1)) / count : 0;
  for (int i = 0; i < count; ++i)
    l.buttons.push_back({kMargin + i * (width + kMargin), buttonsTop, width, kButtonHeight});
  return l;
}

// Builds and frees a texture on every call; when centred, the middle of the text lands on (x, y).
void LauncherScreen::drawText(const std::string& text, int x, int y, SDL_Color colour, bool centred) {
  if (!font_ || text.empty()) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), colour);
  if (!s) return;
  if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s)) {
    SDL_Rect to{centred ? x - s->w / 2 : x, centred ? y - s->h / 2 : y, s->w, s->h};
    SDL_RenderCopy(renderer_, t, nullptr, &to);
    SDL_DestroyTexture(t);
  }
  SDL_FreeSurface(s);
}

// Repaints the whole window from scratch each time and presents it at the end.
void LauncherScreen::draw(const Dialog& dialog, const Layout& l, SDL_Texture* text, int textHeight,
                          int scroll, int pressed) {
  fill(renderer_, {0, 0, kWidth, kHeight}, 214, 214, 222);
  // The banner: a band in the game's colours with its name.
  fill(renderer_, {0, 0, kWidth, kBannerHeight}, 36, 72, 140);
  fill(renderer_, {0, kBannerHeight - 6, kWidth, 6}, 145, 182, 255);
  drawText("QUARN", kWidth / 2, kBannerHeight / 2 - 3, kWhite, true);
  int lineHeight = font_ ? TTF_FontLineSkip(font_) : 18;
  for (size_t i = 0; i < dialog.texts.size(); ++i)
    drawText(dialog.texts[i], kWidth / 2,
             kBannerHeight + kMargin + static_cast<int>(i) * lineHeight + lineHeight / 2, kInk, true);
  if (dialog.textBox) {
    fill(renderer_, l.box, 255, 255, 255);
    if (text) {
      int w = 0;
      SDL_QueryTexture(text, nullptr, nullptr, &w, nullptr);
      // Copies only what fits inside the box's 4-pixel inset and what remains of the text below
      // the scroll offset.
      int shown = std::min(textHeight - scroll, l.box.h - 8);
      SDL_Rect from{0, scroll, w, shown};
      SDL_Rect to{l.box.x + 4, l.box.y + 4, w, shown};
      SDL_RenderCopy(renderer_, text, &from, &to);
    }
    // The scroll bar: the knob shows which part of the text is in view.
    SDL_Rect bar{l.box.x + l.box.w - kScrollBarWidth, l.box.y, kScrollBarWidth, l.box.h};
    fill(renderer_, bar, 190, 190, 200);
    int view = l.box.h - 8;
    if (textHeight > view) {
      // The knob's length follows the share of the text in view, with a minimum of 12: a bar of
      // 200, a view of 192 and a text of 384 give a knob of 100, and a scroll of 96 puts it at
      // (200 - 100) * 96 / 192 = 50.
      int knob = std::max(12, bar.h * view / textHeight);
      int at = (bar.h - knob) * scroll / std::max(1, textHeight - view);
      fill(renderer_, {bar.x + 2, bar.y + at, kScrollBarWidth - 4, knob}, 90, 90, 120);
    }
  }
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const SDL_Rect& b = l.buttons[i];
    fill(renderer_, b, 60, 60, 90);
    // The button being held is drawn with a darker face.
    Uint8 face = static_cast<int>(i) == pressed ? 150 : 235;
    fill(renderer_, {b.x + 1, b.y + 1, b.w - 2, b.h - 2}, face, face, face);
    drawText(dialog.buttons[i].caption, b.x + b.w / 2, b.y + b.h / 2, kInk, true);
  }
  SDL_RenderPresent(renderer_);
}

// Each call uses up one line, and next_ advances even when the line matches nothing. A line that
// is neither "shot" nor "wheel" is taken as a button caption: the mouse moves to that button's
// centre and a press and a release are queued, which show's loop then handles like a real click.
bool LauncherScreen::playScriptLine(const Dialog& dialog, const Layout& l) {
  if (next_ >= script_.size()) return false;
  const ScriptLine& line = script_[next_++];
  SDL_Event e{};
  if (line.command == "shot") {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved =
        shot &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
        SDL_SaveBMP(shot, line.argument.c_str()) == 0;
    if (shot) SDL_FreeSurface(shot);
    logLine(saved ? "saved " + line.argument : "couldn't save " + line.argument + ": " + SDL_GetError());
    return true;
  }
  if (line.command == "wheel") {
    e.type = SDL_MOUSEWHEEL;
    // atoi gives 0 for an argument that is not a number, which queues a wheel event that scrolls
    // nothing.
    e.wheel.y = std::atoi(line.argument.c_str());
    SDL_PushEvent(&e);
    return true;
  }
  for (size_t i = 0; i < dialog.buttons.size(); ++i) {
    if (dialog.buttons[i].caption != line.argument) continue;
    int x = l.buttons[i].x + l.buttons[i].w / 2;
    int y = l.buttons[i].y + l.buttons[i].h / 2;
    SDL_WarpMouseInWindow(window_, x, y);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return true;
  }
  logLine("script: no button '" + line.argument + "' in the " + dialog.name);
  // An unknown caption is only logged, so the script goes on with its next line.
  return true;
}

// Returns -1 at once once the window has been closed or could not be drawn.
int LauncherScreen::show(const Dialog& dialog, const ButtonAction& action) {
  if (closed_ || !renderer_) return -1;
  logLine("shows the " + dialog.name);
  Layout l = layout(dialog);
  SDL_Texture* text = nullptr;
  int textHeight = 0;
  if (dialog.textBox) {
    std::string content = readTextFile(dialog.textFile);
    logLine(dialog.textFile + (content.empty() ? " leaves the text box empty" : " fills the text box"));
    if (font_ && !content.empty()) {
      SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font_, content.c_str(), kInk,
                                                      static_cast<Uint32>(l.box.w - kScrollBarWidth - 12));
      if (s) {
        textHeight = s->h;
        text = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
      }
    }
  }
  int scroll = 0;
  int pressed = -1;
  int answer = -1;
  bool done = false;
  draw(dialog, l, text, textHeight, scroll, pressed);
  while (!done) {
    SDL_Event e;
    // A script line is played only when no event arrives within the timeout, so the events one
    // line queues are all handled before the next line runs.
    if (!SDL_WaitEventTimeout(&e, scripted_ ? 10 : 100)) {
      if (scripted_ && !playScriptLine(dialog, l)) {
        logLine("the script has nothing more; the launcher ends");
        closed_ = true;
        break;
      }
      continue;
    }
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        done = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          closed_ = true;
          done = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          draw(dialog, l, text, textHeight, scroll, pressed);
        }
        break;
      case SDL_MOUSEWHEEL: {
        int view = l.box.h - 8;
        // Positive wheel y scrolls up; the offset stays between 0 and textHeight - view, so with a
        // text of 384 and a view of 192 it runs from 0 to 192, and a wheel of -3 from the top
        // moves it to 72.
        scroll = std::clamp(scroll - e.wheel.y * kWheelStep, 0, std::max(0, textHeight - view));
        draw(dialog, l, text, textHeight, scroll, pressed);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        pressed = -1;
        for (size_t i = 0; i < l.buttons.size(); ++i)
          if (inside(l.buttons[i], e.button.x, e.button.y)) pressed = static_cast<int>(i);
        draw(dialog, l, text, textHeight, scroll, pressed);
        break;
      case SDL_MOUSEBUTTONUP:
        // A release counts only when the press landed on a button, and only when it lands inside
        // that same button.
        if (e.button.button != SDL_BUTTON_LEFT || pressed < 0) break;
        if (inside(l.buttons[pressed], e.button.x, e.button.y)) {
          int id = dialog.buttons[pressed].id;
          logLine("clicked \"" + dialog.buttons[pressed].caption + "\"");
          // An action that answers true keeps the dialog open; false ends show with the button's
          // id.
          if (!action(id)) {
            answer = id;
            done = true;
          }
        }
        pressed = -1;
        // No redraw once the dialog is done, since the next show paints the window anew.
        if (!done) draw(dialog, l, text, textHeight, scroll, pressed);
        break;
      default:
        break;
    }
  }
  if (text) SDL_DestroyTexture(text);
  return answer;
}

}  // namespace quarn::launcher
