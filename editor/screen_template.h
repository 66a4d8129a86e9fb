#pragma once
// Screen templates: a 640 x 480 picture whose coloured rectangles lay out a screen's buttons
// and fields.

#include <cstdint>
#include <span>
#include <vector>

#include "editor/ui_panels.h"

namespace quarn {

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

}  // namespace quarn
