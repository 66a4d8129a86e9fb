#pragma once
// Runs a small project of cameras, lights and visuals through the real binary headless and
// reads its screenshot back: what the scene screenshot tests share.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn::test::scene {

namespace fs = std::filesystem;

struct Element {
  Element(std::string elementName, int elementKind = 11, std::array<std::string, 3> at = {"0", "0", "0"})
      : name(std::move(elementName)), kind(elementKind), position(std::move(at)) {}

  std::string name;
  int kind;
  std::array<std::string, 3> position;
  std::array<std::string, 3> rotation{"0", "0", "0"};
  std::string layout = "0";
  std::string brain;
  std::string scale = "1.000";
  std::array<std::string, 3> scales{};  // per axis, where given, in place of `scale`
  std::string aspect = "./visuals/default_.v3d";
  int startFlags = 1;
};

// A camera at (0, 0, -5) looking along +z over the whole screen; its brain fills the view
// with dark blue, then runs `brain`.
inline Element camera(const std::string& brain = "", const std::string& layout = "0/0/639/479/0/20&40/8") {
  Element e{"Camera", 0, {"0", "0", "-5"}};
  e.aspect = "./cameras/default_.03d";
  e.layout = layout;
  e.brain = "if timer(element) = 0\r\nbackground3d_set(2)\r\n3dbg_color_set(0, 0, 96)\r\nendif\r\n" + brain;
  return e;
}

inline Element light(const std::string& layout = "3/16777215/1023", const std::string& brain = "") {
  Element e{"Light", 10};
  e.aspect = "./lights/white.l3d";
  e.layout = layout;
  e.brain = brain;
  return e;
}

// The project file; `trailer` is the line after the elements (background image, its
// repetitions, the shared list).
inline std::string projectText(const std::vector<Element>& elements, const std::string& trailer = "|0|") {
  std::string text = ";Scene\r\n" + std::to_string(elements.size()) + "\r\n";
  for (const Element& e : elements) {
    std::vector<std::string> f(48, "0");
    f[0] = e.name;
    f[1] = e.aspect;
    f[2] = "./sounds/null_.wav";
    f[3] = "-";
    for (int i = 0; i < 3; ++i) {
      f[4 + i] = e.position[i];
      f[10 + i] = e.rotation[i];
      f[41 + i] = e.scales[i].empty() ? e.scale : e.scales[i];
    }
    f[30] = "1";
    f[31] = "1.000";
    f[32] = std::to_string(e.startFlags);
    f[35] = std::to_string(e.kind);
    f[36] = e.layout;
    f[37] = "0/1";
    for (size_t i = 0; i < f.size(); ++i) text += (i ? "|" : "") + f[i];
    text += "\r\n";
  }
  text += trailer + "\r\n";
  for (size_t i = 0; i < elements.size(); ++i) text += "@" + std::to_string(i) + "\r\n" + elements[i].brain;
  return text;
}

class Picture {
 public:
  explicit Picture(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return;
    width_ = rgba->w;
    height_ = rgba->h;
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
      std::memcpy(&pixels_[static_cast<size_t>(y) * width_ * 4],
                  static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(width_) * 4);
    SDL_FreeSurface(rgba);
  }
  bool valid() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::array<int, 3> at(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Pixels of row y (between x0 and x1) that differ from `background` by more than 24 in any
  // channel: where something is drawn.
  std::vector<int> drawnInRow(int y, const std::array<int, 3>& background, int x0 = 0, int x1 = -1) const {
    std::vector<int> xs;
    if (x1 < 0) x1 = width_;
    for (int x = x0; x < x1; ++x) {
      auto c = at(x, y);
      for (int i = 0; i < 3; ++i)
        if (std::abs(c[i] - background[i]) > 24) {
          xs.push_back(x);
          break;
        }
    }
    return xs;
  }
  // How many pixels of the rectangle differ from `background` as drawnInRow counts them.
  int drawnIn(int x0, int y0, int x1, int y1, const std::array<int, 3>& background) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += static_cast<int>(drawnInRow(y, background, x0, x1).size());
    return n;
  }
  bool sameAs(const Picture& other) const { return pixels_ == other.pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

inline constexpr std::array<int, 3> kBlue{0, 0, 96};

// Within `tolerance` of each channel: a 16-bit display mode stores 96 as 99.
inline bool nearColour(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance = 4) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

struct RunResult {
  Picture shot;
  nlohmann::json dump;
  std::string log;  // every message and warning of the run (QUARN_LOG)
};

struct RunOptions {
  int mouseX = 320;
  int mouseY = 240;
  std::string trailer = "|0|";
  // Writes the project's own files (models, pictures) into the studio copy before the run.
  std::function<void(const fs::path& studio)> files;
};

// Runs the project for 6 passes; the picture is the frame shown after pass 5. The mouse starts
// in the top left corner, away from everything, and moves to (mouseX, mouseY) at pass 3, once
// the brains have run.
inline RunResult runScene(const std::vector<Element>& elements, const RunOptions& options) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  fs::create_directories(dir / "projects");
  if (options.files) options.files(dir.path());
  test::writeFile(dir / "projects/scene.prj", projectText(elements, options.trailer));
  test::writeFile(dir / "runmode.ini", "./projects/scene.prj\r\n1\r\n0\r\n");
  test::writeFile(dir / "script.txt", "0 move 10 10\n3 move " + std::to_string(options.mouseX) + " " +
                                          std::to_string(options.mouseY) + "\n5 shot shot.png\n");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_DUMP", (dir / "dump.json").string()},
                                            {"QUARN_LOG", (dir / "run.log").string()},
                                            {"QUARN_FAST", "1"},
                                            {"QUARN_SCRIPT", (dir / "script.txt").string()},
                                            {"QUARN_STEPS", "6"}},
                                           60, true);
  EXPECT_EQ(r.exitCode, 0);
  RunResult result{Picture(dir / "shot.png"), nlohmann::json::parse(test::readFile(dir / "dump.json")),
                   fs::exists(dir / "run.log") ? test::readFile(dir / "run.log") : std::string()};
  // QUARN_SHOTS=folder keeps each screenshot for a look by eye.
  if (const char* keep = std::getenv("QUARN_SHOTS"); keep != nullptr && fs::exists(dir / "shot.png")) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    static int count = 0;
    fs::copy_file(
        dir / "shot.png",
        fs::path(keep) / (std::string(info ? info->name() : "shot") + "_" + std::to_string(++count) + ".png"),
        fs::copy_options::overwrite_existing);
  }
  for (const auto& m : result.dump["messages"])
    EXPECT_EQ(m.get<std::string>().find("Runtime Error"), std::string::npos) << m;
  return result;
}

inline RunResult runScene(const std::vector<Element>& elements, int mouseX = 320, int mouseY = 240) {
  RunOptions options;
  options.mouseX = mouseX;
  options.mouseY = mouseY;
  return runScene(elements, options);
}

inline int32_t word(const nlohmann::json& dump, int element, int index) {
  return dump["elements"][element]["words"][index].get<int32_t>();
}

}  // namespace quarn::test::scene
