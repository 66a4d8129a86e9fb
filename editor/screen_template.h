#pragma once
// Screen templates: a 640 x 480 picture whose coloured rectangles lay out a screen's buttons
// and fields.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "editor/ui_panels.h"

namespace quarn {

struct Engine;

enum class TemplateItemKind { Button, AlternateButton, ParameterField, NameField };

struct TemplateItem {
  TemplateItemKind kind = TemplateItemKind::Button;
  UiRect rect;
  // For fields: which label it takes, counting the fields of its kind from 0 in the order
  // they are found (the numeric element parameters, or "Name", "Aspect", "Sound", "Brain").
  int32_t label = 0;
};

inline constexpr uint8_t kTemplateButton = 32;
inline constexpr uint8_t kTemplateAlternateButton = 218;
inline constexpr uint8_t kTemplateParameterField = 7;
inline constexpr uint8_t kTemplateNameField = 248;

// Finds the rectangles of a width x height picture, row by row from the top: a rectangle
// starts at a non-zero pixel whose upper neighbour is 0 and reaches right and down while the
// pixel two steps further is non-zero. Its colour decides what it becomes; rectangles of other
// colours are left out.
std::vector<TemplateItem> readScreenTemplate(std::span<const uint8_t> pixels, int32_t width, int32_t height);

// The label a field shows: the numeric element parameters in the editor's order ("Position X"
// ... "Radius"), or "Name", "Aspect", "Sound", "Brain"; empty for a field past the end of its
// list and for buttons.
std::string_view templateLabel(const TemplateItem& item);

// Lays the items out on the UiSurface: each button registered in its style, each field a box in
// the list colour with its label left of it, centred on the box's height, in the dialog text
// colour. Returns, item by item, the button's index in the registry (-1 for fields).
std::vector<int32_t> drawScreenTemplate(Engine& engine, const std::vector<TemplateItem>& items);

}  // namespace quarn
