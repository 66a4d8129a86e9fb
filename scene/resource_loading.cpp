/*
 * Loads one element's resources by its project kind, handing each kind to its own loader and
 * giving any kind without one a single slot that carries only its kind tag. The file also holds
 * three helpers the loaders share: the file name of an animation frame, a lenient integer reader
 * for text fields, and a bump allocator that hands out word-aligned engine memory from a
 * TrackSpace.
 */
#include "scene/resource_loading.h"

#include <charconv>
#include <cstdio>

#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {

std::string animationFramePath(const std::string& aspect, int32_t n) {
  char digits[16];
  // Three digits are only a minimum: 1000 prints as "1000", and 16 bytes hold any int32 with its
  // sign and terminator.
  std::snprintf(digits, sizeof digits, "%03d", n);
  // An aspect shorter than three characters leaves no stem, so the path is the digits alone;
  // "b.pcx" with n = 2 gives "b." + "002" = "b.002".
  std::string stem = aspect.size() >= 3 ? aspect.substr(0, aspect.size() - 3) : std::string();
  return stem + digits;
}

int32_t textInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  // The prefix counts only when something follows it; "0x" alone is read in base 10 and gives 0.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t value = 0;
  // Parsing stops at the first character that is not a digit, and on no digits or out-of-range
  // input from_chars leaves value at 0; "12ab" gives 12.
  std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The negation is done on the unsigned value so it wraps instead of overflowing: "-0x10" reads
  // 16 and gives -16.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

uint32_t takeSpace(TrackSpace& space, uint32_t bytes) {
  // Rounds the request up to whole words: 5 bytes take 8, 8 take 8.
  uint32_t aligned = (bytes + 3u) & ~3u;
  // A next of 0 means no space at all, which is why 0 doubles as the failure answer; comparing the
  // remaining bytes by subtraction avoids overflowing next + aligned.
  if (space.next == 0 || space.end < space.next || space.end - space.next < aligned) return 0;
  uint32_t address = space.next;
  space.next += aligned;
  return address;
}

// One case per project kind. A kind whose loader is not here yet gets its one tagged slot.
int32_t loadElementResources(ResourceLoadContext& context, const ResourceLoadRequest& request) {
  // Looked up before the switch so that the fallback at the end tags the request's first slot.
  ResourceSlot& slot = resourceTable(context.memory)[request.firstSlot];
  std::string aspect = lineFieldText(context.strings, request.line, line_field::kAspect);
  switch (static_cast<ProjectKind>(request.kind)) {
    case ProjectKind::Camera:
      return loadCamera(context, request, aspect);
    case ProjectKind::Shape3d:
      return loadShape3d(context, request, aspect);
    case ProjectKind::FlatShape:
      return loadFlatShape(context, request, aspect);
    case ProjectKind::Track:
      loadTrack(context.memory, aspect, context.space, slot, context.warn);
      return 1;
    case ProjectKind::Light:
      return loadLight(context, request);
    case ProjectKind::Background:
      // Only a .g3d background is a 3D backdrop; every other background falls through to the
      // pictures loader.
      if (aspect.size() >= 4 && (aspect.ends_with(".g3d") || aspect.ends_with(".G3D")))
        return loadBackdrop(context, request, aspect);
      [[fallthrough]];  // a picture background is the 2D layers'
    case ProjectKind::Sprite:
    case ProjectKind::Frame:
    case ProjectKind::Counter:
      // With no pictures loader, the element still gets its tagged slot below.
      if (context.pictures) return context.pictures(request);
      break;
    case ProjectKind::Visual:
      return loadVisual(context, request, aspect, false);
    case ProjectKind::XVisual:
      return loadVisual(context, request, aspect, true);
    case ProjectKind::Boundary:
      // Its ground map is loaded (and built) by the collision code.
      break;
    default:
      break;
  }
  // One slot holding only its kind tag keeps the rule that every element takes at least one slot.
  slot.kind_tag = kindTagOf(request.kind);
  return 1;
}

}  // namespace quarn
