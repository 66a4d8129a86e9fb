/*
 * Edits one chosen visual (.v3d) through a working copy, temp.tmp in the data folder, so the
 * chosen file stays untouched until the user saves under a name of their choice. Edits target one
 * part of one frame at a time, through property rows, anchor markers dragged over a rendered
 * preview, and a texture box. Every change is written to the working copy with write() and read
 * back with load(), so the file stays the single source of the counts and of the current part.
 * Only a drag runs ahead of the file: it changes part_ and the preview and writes once when the
 * drag ends. open() has to succeed before run(); Esc leads to saveAs(), which copies the working
 * copy to visuals/myvisual/.
 */
#include "editor/visual_editor.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "editor/brain_editor.h"
#include "editor/editor_messages.h"
#include "editor/file_selector.h"
#include "editor/list_chooser.h"
#include "editor/picture_browser.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "editor/visual_preview.h"
#include "editor/visual_rows.h"
#include "platform/input_waits.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "project/current_paths.h"
#include "project/project_session.h"
#include "project/visual_file.h"

namespace quarn {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kVisualCategory = 7;
constexpr uint8_t kScanSpace = 57;
constexpr uint8_t kScanC = 46;
constexpr uint8_t kScanV = 47;
// Palette entries of the editor's colour cube (2 + red * 36 + green * 6 + blue).
constexpr uint8_t kSeeThrough = 0;  // where the rendered picture shows
constexpr uint8_t kTextColour = 255;
constexpr uint8_t kMarkerColour = 248;         // yellow
constexpr uint8_t kCurrentMarkerColour = 218;  // red
constexpr uint8_t kProblemColour = 236;        // orange
// Markers are squares from m - 3 to m + 3, so 7 pixels across, with a 3-pixel white dot in the
// middle.
constexpr int32_t kMarkerHalf = 3;
// The texture box at the right of the property list.
constexpr int32_t kBoxX1 = 476, kBoxY1 = 284, kBoxX2 = 631, kBoxY2 = 471;
// Rows reach from the left edge of the screen to the texture box.
constexpr int32_t kListRight = kBoxX1 - 5;
// The keys, in the margin left of the list.
constexpr const char* kHelp[] = {"L-CLICK: +1",  "R-CLICK: -1",   "SPACE: x3", "",
                                 "CTRL+C: COPY", "CTRL+V: PASTE", "",          "ESC: SAVE/EXIT"};
// The colour swatch after the colour row's text.
constexpr int32_t kSwatchWidth = 40;

// The order matters: partOptions takes index 0 as add and 1 as delete; CANCEL, or any other
// answer, only reloads.
const std::string kPartChoices[] = {"ADD NEW PART", "DELETE CURRENT PART", "CANCEL"};

// Keeps everything up to and including the last '/', e.g. "a/b/c.v3d" gives "a/b/"; with no '/'
// the npos + 1 wraps to 0 and the result is empty, which isFolder then rejects.
std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

// The last path component without its extension, e.g. "x/car.v3d" gives "car"; the dot > 0 test
// keeps a name made only of a leading dot and text, such as ".cfg", whole.
std::string nameOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// folder.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// A name the save may use: one file in the target folder, never a way out of it.
bool usableFileName(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
         name != "..";
}

// Anchor is started by a left click while an anchor is current, Scale by a right click; run() ends
// either as soon as the button that started it is up.
enum class Drag { None, Anchor, Scale };

// The screen is written in the small font of runs, which fits the list's 11-pixel rows; the
// dialogs it opens keep the editor's font. Both fonts are kept, so switching is a copy.
class ScreenFont {
 public:
  // The editor font is snapshotted before font8.fnt overwrites the engine's font; if that load
  // fails, small_ stays a copy of the editor font, so useSmall() changes nothing. The constructor
  // ends with the editor font in place.
  explicit ScreenFont(Engine& engine) : engine_(engine) {
    editor_ = take();
    small_ = editor_;
    if (loadFont(engine.font, engine.memory, engine.paths.dataDirectory->str() + "font8.fnt", FontRole::Run,
                 engine.log))
      small_ = take();
    put(editor_);
  }
  // Leaves the engine with the editor font, whichever font was in use last.
  ~ScreenFont() { put(editor_); }
  ScreenFont(const ScreenFont&) = delete;
  ScreenFont& operator=(const ScreenFont&) = delete;

  void useSmall() { put(small_); }
  void useEditor() { put(editor_); }

 private:
  struct Kept {
    BitmapFont font;
    std::vector<uint8_t> bitmap;
  };
  // The whole FontData arena is copied, not only the bytes a font uses, so put() restores the
  // arena byte for byte.
  Kept take() {
    const uint8_t* bitmap = engine_.memory.base(Arena::FontData);
    return {engine_.font, std::vector<uint8_t>(bitmap, bitmap + arenaCapacity(Arena::FontData))};
  }
  void put(const Kept& kept) {
    engine_.font = kept.font;
    std::copy(kept.bitmap.begin(), kept.bitmap.end(), engine_.memory.base(Arena::FontData));
  }

  Engine& engine_;
  Kept editor_;
  Kept small_;
};

// Holds the position being edited (1-based frame_ and partIndex_), the part as edited, and the
// preview built from the current frame's parts.
class VisualEditorScreen {
 public:
  // rows_ starts with the chosen file's bare name, which saveAs() offers as the default name.
  VisualEditorScreen(Engine& engine, std::string chosen)
      : engine_(engine),
        base_(engine.paths.baseDirectory->str()),
        data_(engine.paths.dataDirectory->str()),
        working_(data_ + "temp.tmp"),
        chosen_(std::move(chosen)),
        rows_{nameOf(chosen_)} {}

  // Copies the chosen visual into the working copy; false (reported) when it cannot be read
  // or the copy cannot be written.
  bool open() {
    std::string bytes;
    const FileRead read = readFileBytes(chosen_, kMaxVisualFileBytes, bytes);
    if (read != FileRead::Ok) {
      editorMessageBox(engine_,
                       "Couldn't read the visual " + chosen_ +
                           (read == FileRead::TooLarge ? " (the file is too large)" : ""),
                       " OK ", "");
      return false;
    }
    if (!replaceFile(working_, bytes)) {
      editorMessageBox(engine_, "Couldn't write the working copy " + working_, " OK ", "");
      return false;
    }
    // A visual without parts gets one, so that there is something to edit.
    if (ReadPart(working_, 1, 1, base_).frames == 0 && !AddPart(working_, 1, 0)) {
      editorMessageBox(engine_, "Couldn't write the working copy " + working_, " OK ", "");
      return false;
    }
    // Runs before load(), so the list of unusable files appears before the first frame of the
    // screen is drawn.
    reportUnusableFiles();
    load();
    return true;
  }

  // Each event is handled in a fixed order and followed by a full redraw; when the input ends,
  // endDrag() writes any drag still pending.
  void run() {
    draw();
    UiInput input(engine_);
    UiEvent e;
    while (input.next(e)) {
      const uint32_t buttons = engine_.platform->mouse.buttons;
      // Checked before the event itself, so a finished drag is written to the working copy before
      // a click or key can act on the reloaded part.
      if (drag_ != Drag::None && !(buttons & (drag_ == Drag::Anchor ? kMouseLeft : kMouseRight))) endDrag();
      if (e.key && e.scanCode == kScanEsc) {
        saveAs();
        return;
      }
      mouseX_ = e.x;
      mouseY_ = e.y;
      // The step comes from the keyboard's current state rather than the event: holding Space
      // makes a click count 3 instead of 1.
      const int32_t step = keyDown(engine_.platform->input, kScanSpace) ? 3 : 1;
      if (e.key && e.ctrl && e.scanCode == kScanC) clipboard_ = part_;
      if (e.key && e.ctrl && e.scanCode == kScanV) paste(e.x, e.y);
      if (drag_ != Drag::None && e.moved) dragTo(e.x, e.y);
      if (e.leftClick) click(e.x, e.y, step, true);
      if (e.rightClick) click(e.x, e.y, -step, false);
      // The current anchor follows the mouse only while no drag runs and no button is held, so it
      // cannot change in the middle of a click or drag.
      if (drag_ == Drag::None && buttons == 0) anchor_ = nearestAnchor(part_, e.x, e.y);
      draw();
    }
    endDrag();
  }

 private:
  // Reads the current part and the counts from the working copy, and the preview's frame.
  void load() {
    // Reads up to three times. The first read gives the frame count; an out-of-range frame_ is
    // clamped and read again. The part count then comes from that read, and a missing part is
    // clamped and read once more. E.g. after deleting part 3 of 3, the read is not found, parts is
    // 2 and partIndex_ becomes 2.
    PartRead read = ReadPart(working_, frame_, partIndex_, base_);
    // At least 1, so the clamps below have a valid range even when the file reports no frames or
    // parts.
    rows_.frames = std::max(read.frames, 1);
    if (frame_ < 1 || frame_ > rows_.frames) {
      frame_ = std::clamp(frame_, 1, rows_.frames);
      read = ReadPart(working_, frame_, partIndex_, base_);
    }
    rows_.parts = std::max(read.parts, 1);
    if (!read.found) {
      partIndex_ = std::clamp(partIndex_, 1, rows_.parts);
      read = ReadPart(working_, frame_, partIndex_, base_);
    }
    part_ = read.found ? parsePartLine(read.line) : VisualPart{};
    rows_.frame = frame_;
    rows_.part = partIndex_;
    framesParts_.clear();
    if (auto frames = readVisualFrames(working_, base_);
        frames && frame_ <= static_cast<int32_t>(frames->size()))
      framesParts_ = (*frames)[static_cast<size_t>(frame_ - 1)];
    rebuildPreview();
  }

  // Works on a copy of the frame's parts with the edited part swapped in. Rendering is only
  // flagged here and done later by draw() or pickColour(), so a run of drag events costs one
  // render per redraw.
  void rebuildPreview() {
    std::vector<VisualPart> parts = framesParts_;
    // The part as edited, which may be ahead of the file while it is dragged.
    if (partIndex_ >= 1 && partIndex_ <= static_cast<int32_t>(parts.size()))
      parts[static_cast<size_t>(partIndex_ - 1)] = part_;
    preview_.setParts(engine_, parts);
    renderWanted_ = true;
    anchor_ = nearestAnchor(part_, mouseX_, mouseY_);
  }

  // Writes the current part into the working copy and reloads from it.
  void write() {
    // A failed write is reported, but load() still runs, so part_ is replaced by what the file
    // holds and the edit is dropped.
    if (!WritePart(working_, frame_, partIndex_, formatPartLine(part_), base_))
      editorMessageBox(engine_, "Couldn't write the working copy " + working_, " OK ", "");
    load();
  }

  // Above kPreviewHeight a click edits in the preview: for a colour-only part a left click picks a
  // colour; otherwise a left click drags the current anchor and a right click starts a scale drag.
  // Clicks at or below kAnchorAreaEnd are ignored. Below the preview the click goes to a row.
  void click(int32_t x, int32_t y, int32_t delta, bool left) {
    if (y < kPreviewHeight) {
      if (part_.textureMode == TextureMode::ColourOnly) {
        if (left) pickColour(x, y);
        return;
      }
      if (y >= kAnchorAreaEnd) return;
      if (left && anchor_ >= 0) {
        drag_ = Drag::Anchor;
      } else if (!left) {
        drag_ = Drag::Scale;
        // Scale drags add up the whole horizontal distance since the drag began, so the sum starts
        // at zero here.
        scalePixels_ = 0;
      }
      dragX_ = x;
      return;
    }
    // A row is taken across the whole width left of the texture box, as its number is found
    // from y alone.
    if (x > kListRight) return;
    rowClick(visualRowAt(y), x, delta, left);
  }

  // Frame and part rows have two zones: right of kVisualOptionEdge they open their options; left
  // of it they step by delta between 1 and the count. The file rows react only to a left click.
  // Morph and colour open a text input on either button, and a cancelled input changes nothing.
  void rowClick(int32_t row, int32_t x, int32_t delta, bool left) {
    using namespace visual_row;
    switch (row) {
      case kFrame:
        if (x > kVisualOptionEdge) {
          rearrangeFrames();
        } else {
          // partIndex_ is kept; load() clamps it if the new frame has fewer parts.
          frame_ = wrappedStep(frame_, delta, 1, rows_.frames);
          load();
        }
        return;
      case kPart:
        if (x > kVisualOptionEdge) {
          partOptions();
        } else {
          partIndex_ = wrappedStep(partIndex_, delta, 1, rows_.parts);
          load();
        }
        return;
      case kSource:
        if (left) chooseFile(part_.model, "*.3ds", "Select a .3ds model");
        return;
      case kTarget:
        if (left) chooseFile(part_.target, "*.3ds", "Select a .3ds model");
        return;
      case kTexture:
        if (left) chooseFile(part_.texture, "*.bmp", "Select a .bmp texture");
        return;
      case kMorph: {
        bool answered = false;
        const std::string text = textInput(engine_, 400, kTextColour, 0, std::to_string(part_.morphPercent),
                                           "Morphing percentage", &answered);
        if (!answered) return;
        part_.morphPercent = morphFromText(text);
        write();
        return;
      }
      case kColour: {
        bool answered = false;
        const std::string text =
            textInput(engine_, 400, kTextColour, 0, rgbText(part_.colour), "RGB color", &answered);
        if (!answered) return;
        part_.colour = rgbFromText(text);
        write();
        return;
      }
      default:
        if (stepVisualRow(part_, row, delta)) write();
        return;
    }
  }

  // Browsing starts in the folder of the current file when it still exists, else in the program
  // folder. An empty answer means cancelled and leaves the field as it was.
  void chooseFile(std::string& field, const std::string& pattern, const std::string& title) {
    std::string folder = folderOf(field);
    if (!isFolder(folder)) folder = base_;
    const std::string chosen = selectFile(engine_, folder, pattern, title);
    if (chosen.empty()) return;
    field = chosen;
    write();
  }

  // Delete is only offered when the frame has more than one part, so every frame keeps at least
  // one. load() always runs so the counts and the clamped index are fresh.
  void partOptions() {
    const std::vector<std::string> items(std::begin(kPartChoices), std::end(kPartChoices));
    const int32_t choice = chooseFromList(engine_, "PART OPTIONS", items);
    if (choice == 0) {
      if (AddPart(working_, frame_, partIndex_))
        ++partIndex_;
      else
        editorMessageBox(engine_, "Couldn't write the working copy " + working_, " OK ", "");
    } else if (choice == 1 && rows_.parts > 1) {
      // partIndex_ is not changed here; load() clamps it if the last part was deleted.
      if (!DeletePart(working_, frame_, partIndex_))
        editorMessageBox(engine_, "Couldn't write the working copy " + working_, " OK ", "");
    }
    load();
  }

  void rearrangeFrames() {
    // The callback lets the user edit the frame list as text and always answers true. load()
    // follows because the frames may have been reordered or changed.
    RearrangeFrames(working_, data_, [this](const std::string& list) {
      editText(engine_, list, EditMode::Edit);
      return true;
    });
    load();
  }

  void pickColour(int32_t x, int32_t y) {
    // Renders first if a change is pending, so the colour comes from a picture of the current
    // parts; a point with no colour changes nothing.
    if (renderWanted_) render();
    const std::optional<std::array<int32_t, 3>> colour = preview_.colourAt(x, y);
    if (!colour) return;
    part_.colour = *colour;
    write();
  }

  // Ctrl+V over a list row pastes only that row's value from the copied part, and writes nothing
  // if the row cannot be pasted. Anywhere else it pastes the texture placement.
  void paste(int32_t x, int32_t y) {
    if (!clipboard_) return;
    const bool onList = y >= kPreviewHeight && x <= kListRight && visualRowAt(y) >= 0;
    if (!onList)
      pasteTexturePlacement(part_, *clipboard_);
    else if (!pasteVisualRow(part_, *clipboard_, visualRowAt(y)))
      return;
    write();
  }

  void dragTo(int32_t x, int32_t y) {
    // dx is measured from the previous event, while anchor drags also get the absolute y. Scale
    // drags pass the running total, e.g. moves of +5 and then -2 give 3.
    const int32_t dx = x - dragX_;
    dragX_ = x;
    if (drag_ == Drag::Anchor) {
      dragAnchor(part_, anchor_, dx, y);
    } else {
      scalePixels_ += dx;
      dragTextureScale(part_, scalePixels_);
    }
    dragged_ = true;
    rebuildPreview();
  }

  // Writes only if the mouse moved during the drag, so a click without movement leaves the file
  // alone.
  void endDrag() {
    const bool changed = dragged_;
    drag_ = Drag::None;
    dragged_ = false;
    if (changed) write();
  }

  // Every model and texture the visual names is tried once when it opens; those that cannot
  // be used are listed (the preview shows substitutes for them).
  void reportUnusableFiles() {
    auto frames = readVisualFrames(working_, base_);
    if (!frames) return;
    std::set<std::string> seen;
    std::vector<std::string> problems;
    auto check = [&](const std::string& path, bool model) {
      // seen makes each path get tried once, however many parts and frames name it. A morph target
      // is tried only when the part morphs, and a texture only when the part is not colour-only.
      if (!seen.insert(path).second) return;
      std::string problem;
      if (model)
        preview_.model(path, problem);
      else
        preview_.texture(path, problem);
      if (!problem.empty()) problems.push_back(problem);
    };
    for (const auto& frame : *frames) {
      for (const VisualPart& p : frame) {
        check(p.model, true);
        if (p.morphPercent > 0) check(p.target, true);
        if (p.textureMode != TextureMode::ColourOnly) check(p.texture, false);
      }
    }
    if (problems.empty()) return;
    for (const std::string& p : problems) engine_.log.warn(chosen_ + ": " + p);
    std::string text = "Some files of this visual cannot be used:";
    // At most three problems go into the box, e.g. five give three lines and "... and 2 more"; all
    // of them are logged. Lines are joined with '|', as in the other prompts.
    for (size_t i = 0; i < problems.size() && i < 3; ++i) text += "|" + problems[i];
    if (problems.size() > 3) text += "|... and " + std::to_string(problems.size() - 3) + " more";
    text += "|The preview shows substitutes for them; the visual can still be edited.";
    editorMessageBox(engine_, text, " OK ", "");
  }

  void render() {
    preview_.render(engine_);
    renderWanted_ = false;
  }

  void drawMarkers() {
    const bool dragging = drag_ == Drag::Anchor;
    // sharing counts the earlier markers at the same point, to stack the labels; e.g. the third
    // anchor at the centre has sharing 2, so its label is moved down 2 * (font height + 1).
    const std::vector<int32_t> views = visibleAnchors(part_);
    for (size_t n = 0; n < views.size(); ++n) {
      const int32_t view = views[n];
      const ScreenPoint m = anchorMarker(part_, view);
      // Anchors at one point (all six start at the centre) list their labels one under another.
      int32_t sharing = 0;
      for (size_t k = 0; k < n; ++k) {
        const ScreenPoint o = anchorMarker(part_, views[k]);
        if (o.x == m.x && o.y == m.y) ++sharing;
      }
      const bool current = view == anchor_;
      const uint8_t colour = current ? kCurrentMarkerColour : kMarkerColour;
      uiFillRect(engine_, m.x - kMarkerHalf, m.y - kMarkerHalf, m.x + kMarkerHalf, m.y + kMarkerHalf, colour);
      uiFillRect(engine_, m.x - 1, m.y - 1, m.x + 1, m.y + 1, kTextColour);
      std::string label = anchorLabel(view);
      // While the current anchor is dragged, its label also shows its two stored values, taken
      // from anchors[view * 2] and anchors[view * 2 + 1].
      if (current && dragging) {
        const auto i = static_cast<size_t>(view) * 2;
        label += " " + std::to_string(part_.anchors[i]) + ", " + std::to_string(part_.anchors[i + 1]);
      }
      // Labels stay on the screen and inside the preview, however far the anchor lies.
      const int32_t w = uiTextWidth(engine_, label);
      // The max(0, ...) keeps the upper bound valid when a label is wider than the screen; such a
      // label starts at x 0.
      const int32_t lx = std::clamp(m.x + kMarkerHalf + 3, 0, std::max(0, kUiWidth - 1 - w));
      const int32_t fh = uiFontHeight(engine_);
      const int32_t ly = std::clamp(m.y - fh / 2 + sharing * (fh + 1), 5, 264 - fh);
      uiDrawText(engine_, lx, ly, label, current ? kTextColour : kMarkerColour);
    }
    // The current marker over any other at its point.
    if (anchor_ >= 0 && std::find(views.begin(), views.end(), anchor_) != views.end()) {
      const ScreenPoint m = anchorMarker(part_, anchor_);
      uiFillRect(engine_, m.x - kMarkerHalf, m.y - kMarkerHalf, m.x + kMarkerHalf, m.y + kMarkerHalf,
                 kCurrentMarkerColour);
      uiFillRect(engine_, m.x - 1, m.y - 1, m.x + 1, m.y + 1, kTextColour);
    }
    if (drag_ == Drag::Scale) {
      const std::string text = "SCALE " + textureScaleText(part_.textureScale);
      const int32_t w = uiTextWidth(engine_, text);
      uiDrawText(engine_, std::clamp(mouseX_ + 12, 0, kUiWidth - 1 - w),
                 std::clamp(mouseY_, 5, 264 - uiFontHeight(engine_)), text, kTextColour);
    }
  }

  // Shows the current part's problem if it has one; otherwise the first part that has one, with
  // its 1-based number, e.g. "PART 2: ...".
  void drawProblem() {
    std::string problem;
    const auto& problems = preview_.problems();
    if (partIndex_ >= 1 && partIndex_ <= static_cast<int32_t>(problems.size()))
      problem = problems[static_cast<size_t>(partIndex_ - 1)];
    for (size_t i = 0; problem.empty() && i < problems.size(); ++i)
      if (!problems[i].empty()) problem = "PART " + std::to_string(i + 1) + ": " + problems[i];
    if (problem.empty()) return;
    uiDrawWrapped(engine_, 8, kPreviewHeight - 3 * uiFontHeight(engine_) - 6, kUiWidth - 8,
                  kPreviewHeight - 2, problem, kProblemColour);
  }

  // The texture box and the colour swatch show true colours: they are drawn into the picture
  // that the surface lets through.
  void drawTextureBox(std::vector<uint8_t>& picture) {
    drawButtonFrame(engine_, kBoxX1 - 4, kBoxY1 - 4, kBoxX2 + 8, kBoxY2 + 8, ButtonStyle::Normal);
    uiFillRect(engine_, kBoxX1, kBoxY1, kBoxX2, kBoxY2, kSeeThrough);
    auto put = [&](int32_t x, int32_t y, uint32_t argb) {
      // The picture is 3 bytes per pixel, kUiWidth wide; put() drops the top byte of the ARGB
      // value and stores red, green, blue.
      uint8_t* p = picture.data() + (static_cast<size_t>(y) * kUiWidth + x) * 3;
      p[0] = static_cast<uint8_t>(argb >> 16), p[1] = static_cast<uint8_t>(argb >> 8),
      p[2] = static_cast<uint8_t>(argb);
    };
    const int32_t bw = kBoxX2 - kBoxX1 + 1, bh = kBoxY2 - kBoxY1 + 1;
    if (part_.textureMode == TextureMode::ColourOnly) {
      const uint32_t rgb =
          static_cast<uint32_t>(part_.colour[0] << 16 | part_.colour[1] << 8 | part_.colour[2]);
      for (int32_t y = kBoxY1; y <= kBoxY2; ++y)
        for (int32_t x = kBoxX1; x <= kBoxX2; ++x) put(x, y, rgb);
      return;
    }
    std::string problem;
    const std::shared_ptr<const Picture> texture = preview_.texture(part_.texture, problem);
    if (!texture || texture->width <= 0 || texture->height <= 0) return;
    // Fitted into the box, keeping its shape.
    const double scale =
        std::min(static_cast<double>(bw) / texture->width, static_cast<double>(bh) / texture->height);
    const int32_t tw = std::clamp(static_cast<int32_t>(texture->width * scale), 1, bw);
    const int32_t th = std::clamp(static_cast<int32_t>(texture->height * scale), 1, bh);
    const int32_t ox = kBoxX1 + (bw - tw) / 2, oy = kBoxY1 + (bh - th) / 2;
    for (int32_t y = 0; y < th; ++y) {
      const int32_t sy = std::min(texture->height - 1, static_cast<int32_t>(y / scale));
      for (int32_t x = 0; x < tw; ++x)
        put(ox + x, oy + y,
            texture->argbAt(std::min(texture->width - 1, static_cast<int32_t>(x / scale)), sy));
    }
  }

  // The palette surface is drawn over an RGB picture: wherever the surface holds kSeeThrough the
  // picture shows, so the preview, the texture box and the swatch appear in true colour. The small
  // font is used only while the screen itself is drawn.
  void draw() {
    if (renderWanted_) render();
    font_.useSmall();
    std::vector<uint8_t> picture(static_cast<size_t>(kUiWidth) * kUiHeight * 3, 0);
    const std::vector<uint8_t>& preview = preview_.picture();
    // The preview is copied only when it has exactly the expected size; otherwise the top stays
    // black.
    if (preview.size() == static_cast<size_t>(kPreviewWidth) * kPreviewHeight * 3)
      std::copy(preview.begin(), preview.end(), picture.begin());

    uiClear(engine_);
    drawMarkers();
    drawProblem();
    const uint8_t fill = skinColour(engine_, SkinColour::PanelFill);
    uiFillRect(engine_, 0, kPreviewHeight, kUiWidth - 1, kUiHeight - 1, fill == kSeeThrough ? 1 : fill);
    uiHorizontalLine(engine_, 0, kUiWidth - 1, kPreviewHeight, kTextColour);
    for (size_t i = 0; i < std::size(kHelp); ++i)
      uiDrawText(engine_, 8, kVisualRowsTop + static_cast<int32_t>(i) * kVisualRowPitch, kHelp[i],
                 kMarkerColour);
    for (int32_t row = 0; row < visual_row::kCount; ++row) {
      const std::string text = visualRowText(rows_, part_, row);
      if (text.empty()) continue;
      const int32_t y = kVisualRowsTop + row * kVisualRowPitch;
      uiDrawText(engine_, kVisualRowsLeft, y, text, kTextColour);
      if (row == visual_row::kFrame || row == visual_row::kPart)
        uiDrawText(engine_, kVisualOptionX, y, "[opt]", kTextColour);
      if (row == visual_row::kColour && visualRowShowsSwatch(part_)) {
        const int32_t sx = kVisualRowsLeft + uiTextWidth(engine_, text);
        uiFillRect(engine_, sx, y, sx + kSwatchWidth, y + kVisualRowPitch - 2, kSeeThrough);
        const uint8_t c[3] = {static_cast<uint8_t>(part_.colour[0]), static_cast<uint8_t>(part_.colour[1]),
                              static_cast<uint8_t>(part_.colour[2])};
        // Rows are clipped to the screen's height; the swatch is painted into the picture under
        // the see-through rectangle drawn just above.
        for (int32_t py = y; py <= y + kVisualRowPitch - 2 && py < kUiHeight; ++py)
          for (int32_t px = sx; px <= sx + kSwatchWidth; ++px)
            std::copy(c, c + 3, picture.begin() + (static_cast<ptrdiff_t>(py) * kUiWidth + px) * 3);
      }
    }
    drawTextureBox(picture);
    font_.useEditor();
    uiPresentWithPicture(engine_, picture.data(), 0, 0, kUiWidth, kUiHeight);
  }

  // Esc: where to save the working copy, asked until a name is given that may be written or
  // none is given at all.
  void saveAs() {
    // A blank or cancelled name leaves without saving. A name that cannot be used, or a refused
    // overwrite, asks again, as does a failed save. The RENAME button (any answer but 2) asks
    // again; CONTINUE overwrites.
    const std::string folder = base_ + "visuals/myvisual/";
    const std::string prompt =
        "Save visual as (blank to exit without saving)|The visual (.v3d) file will be saved to the|" + base_ +
        "visuals/myvisual/ folder.";
    std::string name = rows_.visualName;
    for (;;) {
      bool answered = false;
      name = textInput(engine_, 400, kTextColour, 0, name, prompt, &answered);
      if (!answered || name.empty()) return;
      if (!usableFileName(name)) {
        editorMessageBox(engine_, "'" + name + "' cannot be the name of a file in " + folder, " OK ", "");
        continue;
      }
      const std::string target = folder + name + ".v3d";
      std::error_code ec;
      if (fs::exists(target, ec) &&
          editorMessageBox(engine_, "Using the name '" + name + "' you will overwrite an existing file",
                           " RENAME ", " CONTINUE ") != 2)
        continue;
      std::string bytes;
      // An error here is not checked; a folder that cannot be made shows up as a failed save
      // below.
      fs::create_directories(folder, ec);
      if (readFileBytes(working_, kMaxVisualFileBytes, bytes) == FileRead::Ok && replaceFile(target, bytes)) {
        return;
      }
      editorMessageBox(engine_, "Couldn't save the visual as " + target, " OK ", "");
    }
  }

  Engine& engine_;
  const std::string base_;
  const std::string data_;
  const std::string working_;
  const std::string chosen_;
  VisualRowsState rows_;
  int32_t frame_ = 1;
  int32_t partIndex_ = 1;
  VisualPart part_;
  std::vector<VisualPart> framesParts_;
  std::optional<VisualPart> clipboard_;
  VisualPreview preview_;
  // Declared after engine_, so it can use it. Its constructor loads the small font, and its
  // destructor puts the editor font back when the screen goes.
  ScreenFont font_{engine_};
  bool renderWanted_ = true;
  // -1 means no current anchor, which blocks anchor drags.
  int32_t anchor_ = -1;
  Drag drag_ = Drag::None;
  bool dragged_ = false;
  int32_t dragX_ = 0;
  int32_t scalePixels_ = 0;
  // -1 until the first event, for the anchor search made by rebuildPreview().
  int32_t mouseX_ = -1;
  int32_t mouseY_ = -1;
};

}  // namespace

// Always returns false. Cancelling the browser ends the task at once; otherwise the chosen path is
// remembered in the session and saved (a failed save is only logged) before the screen opens.
bool visualEditorTask(Engine& engine) {
  const std::string base = engine.paths.baseDirectory->str();
  CurrentPaths& paths = engine.session->paths;
  std::string& remembered = paths.lines[current_path::kVisual];
  // The file keeps absolute paths; one written by hand may start with "./" for the program folder.
  std::string folder = folderOf(remembered.starts_with("./") ? base + remembered.substr(2) : remembered);
  if (!isFolder(folder)) folder = base + "visuals/";
  const std::string chosen = browsePictures(engine, folder, kVisualCategory, "Select a visual to edit");
  if (chosen.empty()) return false;
  // remembered refers into the session's paths, so this updates the session itself.
  remembered = chosen;
  if (!SaveCurrentPaths(paths, base)) engine.log.warn("Couldn't write " + currentPathsFile(base));

  VisualEditorScreen screen(engine, chosen);
  if (screen.open()) screen.run();
  // Clears the display and waits until the mouse buttons are up, whether or not the visual opened.
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return false;
}

}  // namespace quarn
