#pragma once
// The pictures of the 2D kinds, loaded into their resource slots when a run starts: sprites
// (run lists, with their animation frames), FRAME pictures (640 x 480), BACKGROUND colours and
// COUNTER glyph strips. The pixels are converted once, at load, to the back surface's layout.
//
// The slot words say what a brain may ask (a sprite's width and height, a background's first
// colour index); the pixel data itself is held here, by slot number, because it does not fit
// the engine's fixed arenas (a FRAME picture alone is 600 kB in a 16-bit mode). Elements whose
// aspect is the same file share one loaded picture.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_memory.h"
#include "scene/counter_glyphs.h"
#include "world/warning_sink.h"

namespace quarn {

struct SpriteImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 16;                  // the surface depth the pixels were converted for
  std::vector<uint8_t> runs;          // sprite_run_list.h
  std::array<uint32_t, 256> palette;  // canvas pixel words
};

struct FramePicture {
  int32_t width = 0;  // the picture's size, cut to 640 x 480
  int32_t height = 0;
  int32_t bits = 16;
  std::vector<uint8_t> pixels;  // width x height canvas pixels, rows packed
};

inline constexpr int32_t kFrameWidth = 640;
inline constexpr int32_t kFrameHeight = 480;

// Substitutes for pictures that are missing or cannot be used.
inline constexpr std::string_view kDefaultSprite = "sprites/default_.pcx";
inline constexpr std::string_view kDefaultFrame = "frames/default_.pcx";
inline constexpr std::string_view kDefaultBackground = "bckgrnds/default_.pcx";
inline constexpr std::string_view kDefaultCounter = "counters/default_.pcx";

// The surface the pictures are converted for.
struct SurfaceFormat {
  int32_t bits = 16;
  int32_t pitch = 640 * 2;
};

class PictureSlots {
 public:
  // Forgets every slot's picture.
  void clear();

  // Fills the slots of a 2D element of project kind 5, 6, 7 or 8 from firstSlot on, setting
  // each slot's kind tag and words: a sprite takes one slot per animation frame ("ball.pcx",
  // then "ball.002", "ball.003" ... up to the first that is missing). Answers the slots
  // taken (at least 1); 0 for any other kind. A picture that is missing, unreadable, too
  // large or not 8-bit is reported and its kind's substitute is used; a kind without a usable
  // substitute keeps an empty slot that draws nothing.
  int32_t load(const EngineMemory& memory, int32_t kind, const std::string& aspect, int32_t firstSlot,
               SurfaceFormat format, bool animationFrames, const WarningSink& warn);

  const SpriteImage* sprite(int32_t slot) const;
  const FramePicture* frame(int32_t slot) const;
  const GlyphStrip* glyphs(int32_t slot) const;
  // The background's fill colour (0x00RRGGBB); black for a slot without one.
  uint32_t backgroundColour(int32_t slot) const;

 private:
  struct Slot {
    std::shared_ptr<const SpriteImage> sprite;
    std::shared_ptr<const FramePicture> frame;
    std::shared_ptr<const GlyphStrip> glyphs;
    uint32_t backgroundColour = 0;
  };
  Slot* at(int32_t slot);
  const Slot* at(int32_t slot) const;

  std::shared_ptr<const SpriteImage> spriteFrom(const std::string& path, SurfaceFormat format,
                                                const WarningSink& warn, bool substitute);
  std::shared_ptr<const FramePicture> frameFrom(const std::string& path, SurfaceFormat format,
                                                const WarningSink& warn);
  std::shared_ptr<const GlyphStrip> glyphsFrom(const std::string& path, SurfaceFormat format,
                                               const WarningSink& warn);

  std::vector<Slot> slots_;
  // Loaded files by path (and kind), so elements naming the same file share its data.
  std::map<std::string, std::shared_ptr<const SpriteImage>> spriteFiles_;
  std::map<std::string, std::shared_ptr<const FramePicture>> frameFiles_;
  std::map<std::string, std::shared_ptr<const GlyphStrip>> glyphFiles_;
};

// The name of animation frame n (2, 3 ...) of an aspect: the aspect without its last three
// characters, followed by n in three digits.
std::string animationFrameName(const std::string& aspect, int32_t n);

}  // namespace quarn
