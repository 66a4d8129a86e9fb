/*
 * Turns one VisualPart and the list's state into the text of each property row, steps or copies a
 * part's properties row by row, reads the colour and morphing inputs, and places, picks and drags
 * the anchor markers around (kAnchorCentreX, kAnchorCentreY). Every function is free and works
 * only on its arguments; the row-based ones take a row number as visualRowAt answers it (0 ..
 * kCount - 1, or -1), and anything not handled falls to a default that shows or does nothing.
 */
#include "editor/visual_rows.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace quarn {

namespace {

constexpr const char* kModeNames[] = {"COLOR ONLY", "SIX VIEWS", "FLAT PROJECTION", "CYLINDRICAL WRAP"};
constexpr const char* kQualityNames[] = {"WIREFRAME", "UNLITFLAT", "FLAT", "GOURAUD"};
constexpr const char* kMaterialNames[] = {"DULL", "METAL"};
// Views are 0-based here, while wrapDirection is stored as 1..6, so readers subtract 1.
constexpr const char* kViewNames[] = {"BACK", "RIGHT", "FRONT", "LEFT", "TOP", "BOTTOM"};

// The text after the last '/', or the whole path when there is none. "a/b/c.3ds" gives "c.3ds"; a
// path ending in '/' gives "".
std::string fileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* noYes(bool yes) { return yes ? "YES" : "NO"; }

bool colourOnly(const VisualPart& part) { return part.textureMode == TextureMode::ColourOnly; }

// A number of the text; nullopt when it is not one (or too large for 32 bits).
std::optional<int32_t> numberOf(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // std::from_chars takes a leading '-' but not '+', so the plus is dropped first: " +42 " reads
  // as 42.
  if (!text.empty() && text.front() == '+') text.erase(text.begin());
  int32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Trailing text and values beyond int32 are both refused: "12a" and "9999999999" give nullopt.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

int32_t visualRowAt(int32_t y) {
  // This test must come first. C++ division truncates toward zero, so y 291 would otherwise give
  // (291 - 292) / 11 = 0 and land on row 0.
  if (y < kVisualRowsTop) return -1;
  // For example, y 292..302 is row 0 and y 303 is row 1. y 479 gives row 17 and so answers -1.
  const int32_t row = (y - kVisualRowsTop) / kVisualRowPitch;
  return row < visual_row::kCount ? row : -1;
}

bool visualRowShowsSwatch(const VisualPart& part) { return colourOnly(part); }

std::string visualRowText(const VisualRowsState& s, const VisualPart& p, int32_t row) {
  using namespace visual_row;
  switch (row) {
    case kName:
      return "VISUAL NAME...: " + s.visualName.substr(0, 15);
    case kFrame:
      return "FRAME........." + std::to_string(s.frame) + " of " + std::to_string(s.frames);
    case kPart:
      return "PART.........." + std::to_string(s.part) + " of " + std::to_string(s.parts);
    case kSource:
      return "PART SOURCE...: " + fileName(p.model).substr(0, 15);
    case kTarget:
      return "PART TARGET.... " + fileName(p.target);
    case kMorph:
      return "MORPHING:.....% " + std::to_string(p.morphPercent);
    case kTexture:
      return "TEXTURE NAME..: " + fileName(p.texture);
    case kTextureMode:
      return std::string("TEXTURE MODE..: ") + kModeNames[static_cast<int32_t>(p.textureMode)];
    case kTransparency:
      return colourOnly(p) ? "TRANSPARENCY..: -" : std::string("TRANSPARENCY..: ") + noYes(p.transparent);
    case kTranslucency:
      return std::string("TRANSLUCENCY..: ") + noYes(p.translucent);
    case kWrapDirection:
      if (colourOnly(p) || p.textureMode == TextureMode::SixViews) return "WRAP DIRECTION: -";
      // wrapDirection 1 ("BACK") reads kViewNames[0].
      return std::string("WRAP DIRECTION: ") + kViewNames[static_cast<int32_t>(p.wrapDirection) - 1];
    case kQuality:
      return std::string("QUALITY.......: ") + kQualityNames[static_cast<int32_t>(p.quality)];
    case kMaterial:
      return std::string("MATERIAL......: ") + kMaterialNames[p.metal ? 1 : 0];
    case kFacesFlip:
      // The stored 0 (faces as the model has them) reads "YES".
      return std::string("FACES FLIP....: ") + (p.flipFaces ? "NO" : "YES");
    case kColour:
      return colourOnly(p) ? "COLOR.........: " : "COLOR.........: -";
    default:
      return "";
  }
}

// The sum is taken in 64 bits, so value - first + delta cannot overflow. A range with last < first
// answers first. Stepping 3 by +1 in 0..3 gives 4 % 4 = 0; stepping 0 by -1 gives -1, and adding
// the span makes it 3.
int32_t wrappedStep(int32_t value, int32_t delta, int32_t first, int32_t last) {
  const int64_t span = static_cast<int64_t>(last) - first + 1;
  if (span <= 0) return first;
  int64_t v = (static_cast<int64_t>(value) - first + delta) % span;
  if (v < 0) v += span;
  return static_cast<int32_t>(first + v);
}

bool stepVisualRow(VisualPart& p, int32_t row, int32_t delta) {
  using namespace visual_row;
  // In 0..1 an odd delta toggles the flag and an even one leaves it: true stepped by 2 gives 3 % 2
  // = 1.
  auto flag = [&](bool& b) { b = wrappedStep(b ? 1 : 0, delta, 0, 1) != 0; };
  switch (row) {
    case kTextureMode:
      p.textureMode = static_cast<TextureMode>(wrappedStep(static_cast<int32_t>(p.textureMode), delta, 0, 3));
      return true;
    case kTransparency:
      flag(p.transparent);
      return true;
    case kTranslucency:
      flag(p.translucent);
      return true;
    case kWrapDirection:
      p.wrapDirection =
          static_cast<WrapDirection>(wrappedStep(static_cast<int32_t>(p.wrapDirection), delta, 1, 6));
      return true;
    case kQuality:
      p.quality = static_cast<PartQuality>(wrappedStep(static_cast<int32_t>(p.quality), delta, 0, 3));
      return true;
    case kMaterial:
      flag(p.metal);
      return true;
    case kFacesFlip:
      flag(p.flipFaces);
      return true;
    default:
      return false;
  }
}

// Each row copies only its own field, apart from the colour row, which copies colour and
// colourExtra together. The name, frame and part rows fall to default and change nothing.
bool pasteVisualRow(VisualPart& into, const VisualPart& from, int32_t row) {
  using namespace visual_row;
  switch (row) {
    case kSource:
      into.model = from.model;
      return true;
    case kTarget:
      into.target = from.target;
      return true;
    case kMorph:
      into.morphPercent = from.morphPercent;
      return true;
    case kTexture:
      into.texture = from.texture;
      return true;
    case kTextureMode:
      into.textureMode = from.textureMode;
      return true;
    case kTransparency:
      into.transparent = from.transparent;
      return true;
    case kTranslucency:
      into.translucent = from.translucent;
      return true;
    case kWrapDirection:
      into.wrapDirection = from.wrapDirection;
      return true;
    case kQuality:
      into.quality = from.quality;
      return true;
    case kMaterial:
      into.metal = from.metal;
      return true;
    case kFacesFlip:
      into.flipFaces = from.flipFaces;
      return true;
    case kColour:
      into.colour = from.colour;
      into.colourExtra = from.colourExtra;
      return true;
    default:
      return false;
  }
}

// Only the scale and the six anchor pairs are copied; the texture mode and wrap direction stay as
// they are.
void pasteTexturePlacement(VisualPart& into, const VisualPart& from) {
  into.textureScale = from.textureScale;
  into.anchors = from.anchors;
}

std::string rgbText(const std::array<int32_t, 3>& c) {
  return std::to_string(c[0]) + "-" + std::to_string(c[1]) + "-" + std::to_string(c[2]);
}

std::array<int32_t, 3> rgbFromText(const std::string& text) {
  if (text.empty()) return {255, 255, 255};
  std::array<int32_t, 3> colour{};
  size_t at = 0;
  for (int32_t& c : colour) {
    // Once the text runs out, the remaining numbers stay 0. "10-20" gives at = 6 > 5 after the
    // second number, so its result is 10, 20, 0. "10-20-" still reads an empty third piece, which
    // is also 0.
    if (at > text.size()) break;
    size_t dash = text.find('-', at);
    if (dash == std::string::npos) dash = text.size();
    // A number above 255 becomes 255. A minus sign cannot make a number negative, because '-'
    // always separates: "-5" reads as "", "5" and so gives 0, 5, 0.
    c = std::clamp(numberOf(text.substr(at, dash - at)).value_or(0), 0, 255);
    at = dash + 1;
  }
  return colour;
}

// "150" gives 100; "abc" and "" give 0.
int32_t morphFromText(const std::string& text) { return std::clamp(numberOf(text).value_or(0), 0, 100); }

std::vector<int32_t> visibleAnchors(const VisualPart& part) {
  switch (part.textureMode) {
    case TextureMode::ColourOnly:
      return {};
    case TextureMode::SixViews:
      return {0, 1, 2, 3, 4, 5};
    default:
      // Any mode other than colour only and six views shows the single anchor of wrapDirection,
      // converted to its 0-based view.
      return {static_cast<int32_t>(part.wrapDirection) - 1};
  }
}

const char* anchorLabel(int32_t view) { return view >= 0 && view < 6 ? kViewNames[view] : ""; }

ScreenPoint anchorMarker(const VisualPart& part, int32_t view) {
  // The anchors hold an x, y pair per view at view * 2 and view * 2 + 1. An out-of-range view is
  // clamped, so it uses BACK's or BOTTOM's pair. BACK stored as (15, -20) stands at (335, 110).
  const auto i = static_cast<size_t>(std::clamp(view, 0, 5)) * 2;
  // Anchors are whatever numbers the file holds: kept inside int32 on the way to the screen.
  const int64_t x = int64_t{kAnchorCentreX} + part.anchors[i];
  const int64_t y = int64_t{kAnchorCentreY} + part.anchors[i + 1];
  return {static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)),
          static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2))};
}

int32_t nearestAnchor(const VisualPart& part, int32_t x, int32_t y) {
  int32_t best = -1;
  int64_t bestDistance = 0;
  for (int32_t view : visibleAnchors(part)) {
    const ScreenPoint m = anchorMarker(part, view);
    const int64_t dx = int64_t{m.x} - x, dy = int64_t{m.y} - y;
    const int64_t d = dx * dx + dy * dy;
    // Squared distances are compared in 64 bits. The strict < keeps the earlier view on a tie: a
    // click at (320, 130) between markers at x 310 and x 330 picks whichever comes first in
    // visibleAnchors.
    if (best < 0 || d < bestDistance) {
      best = view;
      bestDistance = d;
    }
  }
  return best;
}

void dragAnchor(VisualPart& part, int32_t view, int32_t dx, int32_t mouseY) {
  if (view < 0 || view > 5) return;
  const auto i = static_cast<size_t>(view) * 2;
  // x moves by the mouse's relative movement, saturating at the int32 limits.
  part.anchors[i] =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{part.anchors[i]} + dx, INT32_MIN, INT32_MAX));
  // y is absolute: the mouse row is clamped to 0..259 and stored relative to the centre, so it
  // lies in -130..129. A mouseY of 300 stores 129.
  part.anchors[i + 1] = std::clamp(mouseY, 0, kAnchorAreaEnd) - kAnchorCentreY;
}

void dragTextureScale(VisualPart& part, int32_t& pixels) {
  while (pixels >= 10 || pixels <= -10) {
    const int32_t direction = pixels > 0 ? 1 : -1;
    // The step is 1 % of the current scale, so repeated steps compound. Scale 1024 with pixels 25
    // becomes 1034 and then 1044, leaving pixels at 5. Below 100 the step is 1. A negative pixel
    // count steps down and keeps its negative remainder.
    const int64_t step = std::max<int64_t>(1, std::abs(int64_t{part.textureScale}) / 100);
    part.textureScale = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{part.textureScale} + direction * step, 1, INT32_MAX));
    pixels -= direction * 10;
  }
}

std::string textureScaleText(int32_t scale) {
  char text[32];
  // 1024 reads "1.000" and 1536 reads "1.500". Even INT32_MAX gives about "2097152.000", which
  // fits the 32-byte buffer.
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(scale) / 1024.0);
  return text;
}

}  // namespace quarn
