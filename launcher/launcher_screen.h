#pragma once
// The launcher's one window and the dialogs shown in it in turn: a banner at the top, static
// texts, an optional read-only text box with a scroll bar, and a row of push buttons.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/launcher_script.h"

namespace quarn::launcher {

struct DialogButton {
  int id = 0;
  std::string caption;
};

struct Dialog {
  std::string name;                   // for the log
  std::vector<std::string> texts;     // static texts, one a line
  bool textBox = false;               // a text box filled from `textFile`
  std::string textFile;               // a missing or empty file leaves the box empty
  std::vector<DialogButton> buttons;  // in a row along the bottom
};

// What a button press does: true keeps the dialog open.
using ButtonAction = std::function<bool(int id)>;

class LauncherScreen {
 public:
  // Opens the window; `script` lines drive it under automation.
  explicit LauncherScreen(std::vector<ScriptLine> script, bool scripted);
  ~LauncherScreen();
  LauncherScreen(const LauncherScreen&) = delete;
  LauncherScreen& operator=(const LauncherScreen&) = delete;

  bool open() const { return renderer_ != nullptr; }
  // Shows the dialog until a button's action answers false (its id is returned) or the window
  // is closed (-1).
  int show(const Dialog& dialog, const ButtonAction& action);

 private:
  struct Layout {
    SDL_Rect box{};
    std::vector<SDL_Rect> buttons;
  };
  Layout layout(const Dialog& dialog) const;
  void draw(const Dialog& dialog, const Layout& layout, SDL_Texture* text, int textHeight, int scroll,
            int pressed);
  void drawText(const std::string& text, int x, int y, SDL_Color colour, bool centred);
  // The next script line as window events; false when the script is used up.
  bool playScriptLine(const Dialog& dialog, const Layout& layout);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TTF_Font* font_ = nullptr;
  std::vector<ScriptLine> script_;
  size_t next_ = 0;
  bool scripted_ = false;
  bool closed_ = false;
};

}  // namespace quarn::launcher
