/*
 * Turns a palette-indexed layout picture into buttons and labelled fields, then draws them.
 * readScreenTemplate scans the pixels for rectangles and classifies each one by colour.
 * templateLabel maps a field's per-kind counter to its text. drawScreenTemplate registers the
 * buttons and paints the fields, returning a button index or -1 for each item, so its result lines
 * up with the item vector.
 */
#include "editor/screen_template.h"

#include <algorithm>
#include <array>

#include "editor/ui_draw.h"

namespace quarn {
namespace {

// Indexed by the label of ParameterField items, in the order the fields are found.
constexpr std::array<std::string_view, 15> kParameterLabels = {
    "Position X", "Position Y", "Position Z", "Rotation X", "Rotation Y",
    "Rotation Z", "Velocity X", "Velocity Y", "Velocity Z", "Spin X",
    "Spin Y",     "Spin Z",     "Credits",    "Element ID", "Radius"};
constexpr std::array<std::string_view, 4> kNameLabels = {"Name", "Aspect", "Sound", "Brain"};
// Room between a label and its box.
constexpr int32_t kLabelGap = 6;

}  // namespace

std::vector<TemplateItem> readScreenTemplate(std::span<const uint8_t> pixels, int32_t width, int32_t height) {
  std::vector<TemplateItem> items;
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return items;
  // Pixels outside the picture read as 0, so a non-zero pixel on the top row counts as having an
  // empty neighbour above it.
  auto at = [&](int32_t x, int32_t y) -> uint8_t {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  };
  std::vector<UiRect> found;
  int32_t parameterFields = 0, nameFields = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (at(x, y) == 0 || at(x, y - 1) != 0) continue;
      // A pixel of a rectangle already found (the bottom edge of an outline) starts nothing.
      if (std::any_of(found.begin(), found.end(), [&](const UiRect& r) { return r.contains(x, y); }))
        continue;
      // The scan looks two pixels ahead and the edge is set one past where it stops: a row filled
      // from x 5 to 14 stops with x2 = 13, so the rectangle reaches 14.
      int32_t x2 = x, y2 = y;
      while (at(x2 + 2, y) != 0) ++x2;
      while (at(x, y2 + 2) != 0) ++y2;
      const UiRect rect{x, y, std::min(width - 1, x2 + 1), std::min(height - 1, y2 + 1)};
      // Stored even for colours that make no item, so their inner pixels do not start further
      // rectangles.
      found.push_back(rect);
      TemplateItem item;
      item.rect = rect;
      switch (at(x, y)) {
        case kTemplateButton:
          item.kind = TemplateItemKind::Button;
          break;
        case kTemplateAlternateButton:
          item.kind = TemplateItemKind::AlternateButton;
          break;
        case kTemplateParameterField:
          item.kind = TemplateItemKind::ParameterField;
          // The counter follows scan order: by top edge first, then left to right within a row.
          item.label = parameterFields++;
          break;
        case kTemplateNameField:
          item.kind = TemplateItemKind::NameField;
          item.label = nameFields++;
          break;
        default:
          x = rect.x2;
          continue;
      }
      items.push_back(item);
      // Jumps to the right edge; the loop's increment resumes just past it.
      x = rect.x2;
    }
  }
  return items;
}

std::string_view templateLabel(const TemplateItem& item) {
  auto pick = [&](auto const& list) -> std::string_view {
    // A 16th parameter field, with label 15, falls outside the 15 labels and shows none.
    if (item.label < 0 || static_cast<size_t>(item.label) >= list.size()) return {};
    return list[static_cast<size_t>(item.label)];
  };
  switch (item.kind) {
    case TemplateItemKind::ParameterField:
      return pick(kParameterLabels);
    case TemplateItemKind::NameField:
      return pick(kNameLabels);
    default:
      return {};
  }
}

std::vector<int32_t> drawScreenTemplate(Engine& engine, const std::vector<TemplateItem>& items) {
  std::vector<int32_t> indices;
  indices.reserve(items.size());
  for (const TemplateItem& item : items) {
    const UiRect& r = item.rect;
    if (item.kind == TemplateItemKind::Button || item.kind == TemplateItemKind::AlternateButton) {
      indices.push_back(
          addButton(engine, r.x1, r.y1, r.x2, r.y2,
                    item.kind == TemplateItemKind::Button ? ButtonStyle::Normal : ButtonStyle::Alternate));
      continue;
    }
    // -1 keeps the result aligned with items, so entry i of the result belongs to items[i].
    indices.push_back(-1);
    uiFillRect(engine, r.x1, r.y1, r.x2, r.y2, skinColour(engine, SkinColour::ListBackground));
    const std::string_view label = templateLabel(item);
    if (label.empty()) continue;
    const int32_t width = uiTextWidth(engine, label);
    // Centring on x1 - 6 - width / 2 puts the label's right end 6 pixels left of the box.
    uiDrawCentred(engine, r.x1 - kLabelGap - width / 2, (r.y1 + r.y2) / 2, label,
                  skinColour(engine, SkinColour::DialogText));
  }
  return indices;
}

}  // namespace quarn
