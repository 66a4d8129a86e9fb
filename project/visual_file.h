#pragma once
// Visual files (.v3d): an animated 3D object made of .3ds parts, one text line per part, CR LF.
// The file ends at its first empty line. A line is 31 "|"-separated fields, the first being the
// part's frame number; the lines of one frame follow each other, and a frame starts wherever the
// (positive) frame number changes from the line before. Frames and parts are numbered from 1
// here, in file order, whatever numbers the lines carry.
//
// Paths inside the file start with "./" for the program folder; in memory they are absolute.
// Every field that is missing or not a number reads as its default, so a damaged line still
// gives a drawable part; fields 8, 9 and 28 mean nothing to us and are kept as they are.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

enum class TextureMode : int32_t { ColourOnly = 0, SixViews = 1, FlatProjection = 2, CylindricalWrap = 3 };
enum class PartQuality : int32_t { Wireframe = 0, UnlitFlat = 1, Flat = 2, Gouraud = 3 };
enum class WrapDirection : int32_t { Back = 1, Right = 2, Front = 3, Left = 4, Top = 5, Bottom = 6 };

inline constexpr std::string_view kDefaultPartTexture = "./images/default_.bmp";
inline constexpr std::string_view kDefaultPartModel = "./visuals/default_.3ds";
// Visual files above this size are refused: a thousand frames of many parts stay far below it.
inline constexpr size_t kMaxVisualFileBytes = 4u << 20;

// One part line, fields in file order.
struct VisualPart {
  int32_t frame = 1;
  std::string texture{kDefaultPartTexture};
  std::string model{kDefaultPartModel};
  TextureMode textureMode = TextureMode::SixViews;
  PartQuality quality = PartQuality::Gouraud;
  bool metal = false;      // material: dull (false) or metal
  bool flipFaces = false;  // stored 0 ("YES" in the editor) keeps the faces as they are
  int32_t reserved8 = 0, reserved9 = 0;
  bool translucent = false;
  bool transparent = false;  // black texels are not drawn
  int32_t textureScale = 25000;
  std::array<int32_t, 12> anchors{};  // x, y in texture pixels for each of the six views
  std::array<int32_t, 3> colour{255, 255, 255};
  int32_t colourExtra = 0;  // field 28
  WrapDirection wrapDirection = WrapDirection::Back;
  std::string target{kDefaultPartModel};  // the morph target
  int32_t morphPercent = 0;
};

// The part of a line; fields that are missing or unreadable keep their defaults and values out
// of range are clamped (morphing 0..100, colours 0..255, modes to their nearest value).
VisualPart parsePartLine(std::string_view line);
// The line of a part (no line end), paths as they are in `part`.
std::string formatPartLine(const VisualPart& part);
// The line a new part of `frame` gets.
std::string defaultPartLine(int32_t frame);

// The part lines of a visual file's text, up to its first empty line.
std::vector<std::string> visualLines(std::string_view text);
// Frame numbers (1..) of each line: a new frame starts where the line's frame number differs
// from the line before.
std::vector<int32_t> frameOfEachLine(const std::vector<std::string>& lines);

// The visual file's parts grouped by frame, paths made absolute with `baseDirectory`. Nullopt
// with *problem set when the file cannot be read (missing, a folder, too large); a file whose
// first line is empty has no frames.
std::optional<std::vector<std::vector<VisualPart>>> readVisualFrames(std::string_view path,
                                                                     std::string_view baseDirectory,
                                                                     std::string* problem = nullptr);

// What ReadPart found: the part's line (paths absolute), the number of frames in the file and
// of parts in the frame asked for. `found` is false when that part does not exist (the counts
// are still set) or the file cannot be read (counts 0).
struct PartRead {
  bool found = false;
  std::string line;
  int32_t frames = 0;
  int32_t parts = 0;
};
PartRead ReadPart(std::string_view visual, int32_t frame, int32_t part, std::string_view baseDirectory);

// Each edit rewrites the file crash-safely and answers false, leaving the file as it was, when
// the file cannot be read or written or the frame or part does not exist.
// Replaces the part's line; `baseDirectory` in it is stored as "./".
bool WritePart(std::string_view visual, int32_t frame, int32_t part, std::string_view line,
               std::string_view baseDirectory);
// Inserts a default line of that frame after the given part (part 0: before the first). A
// missing or empty visual file gets its first line with frame 1, part 0.
bool AddPart(std::string_view visual, int32_t frame, int32_t part);
bool DeletePart(std::string_view visual, int32_t frame, int32_t part);

// The text editor step of RearrangeFrames: shows the list file to the user and answers false
// when the user cancelled (the visual is then left alone).
using FrameListEditor = std::function<bool(const std::string& listPath)>;
inline constexpr std::string_view kFrameListHeader = "Re-arrange animation frames list:";
// Writes dataDirectory + "temp2.tmp" with the header line and one line per frame (its number),
// lets `edit` change it, and rewrites the visual in the order read back: every line holding a
// positive number names a frame; frame b listed j-th becomes frame j (listed twice, duplicated;
// unlisted, dropped; numbers beyond the last frame ignored). A list naming no frame leaves the
// visual as it was.
bool RearrangeFrames(std::string_view visual, std::string_view dataDirectory, const FrameListEditor& edit);

}  // namespace quarn
