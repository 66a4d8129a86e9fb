/*
 * Loads the pictures of 2D elements into per-slot records kept beside the engine's resource table.
 * load chooses by project kind, writes the slot's kind tag and words into the table, and stores
 * the converted data in slots_. spriteFrom, frameFrom and glyphsFrom cache their result by path,
 * failures included, so each such file is read at most once until clear. Each falls back once to
 * its kind's default file. readIndexed refuses and reports any picture that is not 8-bit with a
 * palette.
 */
#include "scene/picture_slots.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/game_folder_files.h"
#include "platform/picture_file.h"
#include "scene/sprite_run_list.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/resource_slot.h"

namespace quarn {

namespace {

// A .g3d background is read for its first 64 bytes; larger files than this are not ones.
constexpr size_t kMaxG3dBytes = 1 << 20;

// Only s is lowered, so tail must be given in lower case.
bool endsWithNoCase(const std::string& s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

// An 8-bit picture, or nullopt with the reason told.
std::optional<Picture> readIndexed(const std::string& path, const WarningSink& warn, std::string_view what) {
  std::string problem;
  std::optional<Picture> picture = readPicture(path, &problem);
  if (!picture) {
    warnTo(warn, std::string(what) + " \"" + path + "\" cannot be read: " + problem);
    return std::nullopt;
  }
  // A picture without a palette is refused, because every 2D kind is converted through its palette
  // indices.
  if (!picture->indexed) {
    warnTo(warn, std::string(what) + " \"" + path + "\" is not an 8-bit picture with a palette");
    return std::nullopt;
  }
  return picture;
}

}  // namespace

std::string animationFrameName(const std::string& aspect, int32_t n) {
  // Example: "ball.pcx" with n = 2 gives "ball." + "002" = "ball.002". An aspect shorter than
  // three characters loses all of them, and %03d writes more than three digits for n of 1000 or
  // more.
  std::string base = aspect.substr(0, aspect.size() >= 3 ? aspect.size() - 3 : 0);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", n);
  return base + digits;
}

// The caches are dropped along with the slots, so the next load reads every file again.
void PictureSlots::clear() {
  slots_.clear();
  spriteFiles_.clear();
  frameFiles_.clear();
  glyphFiles_.clear();
}

PictureSlots::Slot* PictureSlots::at(int32_t slot) {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  // slots_ grows to kSlotCount on the first use here, so the const at below finds nothing until
  // this has run.
  if (slots_.empty()) slots_.resize(kSlotCount);
  return &slots_[slot];
}

const PictureSlots::Slot* PictureSlots::at(int32_t slot) const {
  if (slot < 0 || slot >= static_cast<int32_t>(slots_.size())) return nullptr;
  return &slots_[slot];
}

const SpriteImage* PictureSlots::sprite(int32_t slot) const {
  const Slot* s = at(slot);
  return s ? s->sprite.get() : nullptr;
}
const FramePicture* PictureSlots::frame(int32_t slot) const {
  const Slot* s = at(slot);
  return s ? s->frame.get() : nullptr;
}
const GlyphStrip* PictureSlots::glyphs(int32_t slot) const {
  const Slot* s = at(slot);
  return s ? s->glyphs.get() : nullptr;
}
uint32_t PictureSlots::backgroundColour(int32_t slot) const {
  const Slot* s = at(slot);
  return s ? s->backgroundColour : 0;
}

std::shared_ptr<const SpriteImage> PictureSlots::spriteFrom(const std::string& path, SurfaceFormat format,
                                                            const WarningSink& warn, bool substitute) {
  // A cached entry is returned even when it is null, so a failed file is neither read nor reported
  // again.
  if (auto known = spriteFiles_.find(path); known != spriteFiles_.end()) return known->second;
  std::shared_ptr<SpriteImage> image;
  if (std::optional<Picture> picture = readIndexed(path, warn, "sprite")) {
    std::string problem;
    std::optional<std::vector<uint8_t>> runs =
        encodeRunList(picture->indices, picture->width, picture->height, picture->palette, format.bits,
                      format.pitch, &problem);
    if (runs) {
      image = std::make_shared<SpriteImage>();
      image->width = picture->width;
      image->height = picture->height;
      image->bits = format.bits;
      image->runs = std::move(*runs);
      image->palette = canvasPalette(picture->palette, format.bits);
    } else {
      warnTo(warn, "sprite \"" + path + "\" is refused: " + problem);
    }
  }
  if (!image && substitute) {
    warnTo(warn, "sprite \"" + path + "\" is replaced by \"" + std::string(kDefaultSprite) + "\"");
    // The default is loaded with substitute false, so a broken default ends the chain. Its result,
    // null or not, is cached under both paths.
    return spriteFiles_[path] = spriteFrom(std::string(kDefaultSprite), format, warn, false);
  }
  return spriteFiles_[path] = image;
}

std::shared_ptr<const FramePicture> PictureSlots::frameFrom(const std::string& path, SurfaceFormat format,
                                                            const WarningSink& warn) {
  if (auto known = frameFiles_.find(path); known != frameFiles_.end()) return known->second;
  std::optional<Picture> picture = readIndexed(path, warn, "frame picture");
  // The path check stops the recursion: a failed default is not replaced again, and its null is
  // cached.
  if (!picture && path != kDefaultFrame) {
    warnTo(warn, "frame picture \"" + path + "\" is replaced by \"" + std::string(kDefaultFrame) + "\"");
    return frameFiles_[path] = frameFrom(std::string(kDefaultFrame), format, warn);
  }
  if (!picture) return frameFiles_[path] = nullptr;
  // Pictures of other sizes are still used; the copy below takes only their top-left min(width,
  // 640) by min(height, 480) pixels.
  if (picture->width != kFrameWidth || picture->height != kFrameHeight)
    warnTo(warn, "frame picture \"" + path + "\" is " + std::to_string(picture->width) + " x " +
                     std::to_string(picture->height) +
                     " pixels; it is drawn from the top left, cut to 640 x 480");
  auto frame = std::make_shared<FramePicture>();
  frame->width = std::min(picture->width, kFrameWidth);
  frame->height = std::min(picture->height, kFrameHeight);
  frame->bits = format.bits;
  const int32_t bpp = format.bits / 8;
  const std::array<uint32_t, 256> pixels = canvasPalette(picture->palette, format.bits);
  // The output rows are packed at width * bpp bytes, not at the surface pitch.
  frame->pixels.resize(static_cast<size_t>(frame->width) * frame->height * bpp);
  uint8_t* out = frame->pixels.data();
  for (int32_t y = 0; y < frame->height; ++y)
    for (int32_t x = 0; x < frame->width; ++x, out += bpp)
      std::memcpy(out, &pixels[picture->indices[static_cast<size_t>(y) * picture->width + x]], bpp);
  return frameFiles_[path] = frame;
}

std::shared_ptr<const GlyphStrip> PictureSlots::glyphsFrom(const std::string& path, SurfaceFormat format,
                                                           const WarningSink& warn) {
  if (auto known = glyphFiles_.find(path); known != glyphFiles_.end()) return known->second;
  std::shared_ptr<GlyphStrip> strip;
  if (std::optional<Picture> picture = readIndexed(path, warn, "counter glyphs")) {
    std::string problem;
    std::optional<GlyphStrip> read = readGlyphStrip(picture->indices, picture->width, picture->height,
                                                    picture->palette, format.bits, format.pitch, &problem);
    if (read)
      strip = std::make_shared<GlyphStrip>(std::move(*read));
    else
      warnTo(warn, "counter glyphs \"" + path + "\" are refused: " + problem);
  }
  // As with frames, only a non-default path falls back, and only once.
  if (!strip && path != kDefaultCounter) {
    warnTo(warn, "counter glyphs \"" + path + "\" are replaced by \"" + std::string(kDefaultCounter) + "\"");
    return glyphFiles_[path] = glyphsFrom(std::string(kDefaultCounter), format, warn);
  }
  return glyphFiles_[path] = strip;
}

int32_t PictureSlots::load(const EngineMemory& memory, int32_t kind, const std::string& aspect,
                           int32_t firstSlot, SurfaceFormat format, bool animationFrames,
                           const WarningSink& warn) {
  ResourceSlot* table = resourceTable(memory);
  Slot* slot = at(firstSlot);
  // A first slot outside 0..kSlotCount-1 loads nothing and takes 0 slots.
  if (slot == nullptr) return 0;
  ResourceSlot& words = table[firstSlot];
  switch (static_cast<ProjectKind>(kind)) {
    case ProjectKind::Sprite: {
      int32_t taken = 0;
      // The loop also stops at the last slot, so a long animation is cut at kSlotCount.
      for (int32_t n = 1; firstSlot + taken < kSlotCount; ++n) {
        std::string path = n == 1 ? aspect : animationFrameName(aspect, n);
        // Frame 1 is always the aspect itself. Later frames are tried only when animationFrames is
        // set, and the first missing file ends the run: with ball.pcx, ball.002 and ball.003
        // present, 3 slots are taken.
        if (n > 1 && (!animationFrames || !fileIsPresent(path))) break;
        Slot& s = *at(firstSlot + taken);
        ResourceSlot& w = table[firstSlot + taken];
        s.sprite = spriteFrom(path, format, warn, true);
        w.kind_tag = kTagSprite;
        // A sprite without a usable picture or substitute still takes its slot and tag, but its
        // size words keep their previous values.
        if (s.sprite) {
          w.sprite.run_list_bytes = static_cast<int32_t>(s.sprite->runs.size());
          w.sprite.width = s.sprite->width;
          w.sprite.height = s.sprite->height;
        }
        ++taken;
      }
      return taken;
    }
    case ProjectKind::Frame:
      words.kind_tag = kTagFrame;
      slot->frame = frameFrom(aspect, format, warn);
      return 1;
    case ProjectKind::Background: {
      std::string path = aspect;
      if (endsWithNoCase(path, ".g3d")) {
        std::string bytes;
        if (readStoredFile(path, kMaxG3dBytes, bytes) == FileRead::Ok &&
            bytes.size() >= static_cast<size_t>(kSlotBytes)) {
          // The file's first kSlotBytes bytes overwrite the whole slot, which is why the tag is
          // set again afterwards.
          std::memcpy(&words, bytes.data(), kSlotBytes);
          words.kind_tag = kTagBackground;
          // A .g3d background names a colour index without a palette of its own: it is read
          // as a grey of that brightness.
          uint32_t i = static_cast<uint32_t>(words.background.first_colour) & 0xFF;
          // Example: first colour 0x1A2 keeps its low byte 0xA2 and gives 0xA2A2A2.
          slot->backgroundColour = i << 16 | i << 8 | i;
          return 1;
        }
        warnTo(warn, "background \"" + path + "\" cannot be read as 64 bytes; \"" +
                         std::string(kDefaultBackground) + "\" is used");
        // After a failed .g3d, the default is read as an ordinary picture background below.
        path = std::string(kDefaultBackground);
      }
      words.kind_tag = kTagBackground;
      std::optional<Picture> picture = readIndexed(path, warn, "background");
      // The default is tried once. If it fails too, the slot keeps its tag and its earlier width,
      // height, first colour and fill colour.
      if (!picture && path != kDefaultBackground) {
        warnTo(warn,
               "background \"" + path + "\" is replaced by \"" + std::string(kDefaultBackground) + "\"");
        picture = readIndexed(std::string(kDefaultBackground), warn, "background");
      }
      if (picture) {
        words.background.width = picture->width;
        words.background.height = picture->height;
        // The first pixel's index becomes the first colour, and its palette entry with the top
        // byte cleared becomes the fill colour.
        words.background.first_colour = picture->indices.empty() ? 0 : picture->indices[0];
        slot->backgroundColour = picture->palette[words.background.first_colour] & 0xFFFFFF;
      }
      return 1;
    }
    case ProjectKind::Counter:
      words.kind_tag = kTagCounter;
      slot->glyphs = glyphsFrom(aspect, format, warn);
      return 1;
    // Any other kind sets no tag and takes no slot.
    default:
      return 0;
  }
}

}  // namespace quarn
