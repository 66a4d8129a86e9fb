/*
 * Builds the element table from element lines in two passes. assignElementSlots zeroes both
 * tables, hands each element a run of consecutive resource slots and writes the run length back
 * into its line. initElements then reads each line through a LineReader, converting field text to
 * record units, randomising spread fields while running and collecting warnings. It reads the
 * frame count that the first pass wrote, so it must run second. fillRemainingRecords then copies
 * the last element into the unused records.
 */
#include "world/element_init.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"
#include "world/units.h"

namespace quarn {

namespace {

constexpr int32_t kAnimationField = line_field::kAnimation;

// Only these kinds get radius_max from their box footprint; every other kind copies radius.
bool is3dKind(int32_t kind) {
  switch (static_cast<ProjectKind>(kind)) {
    case ProjectKind::Camera:
    case ProjectKind::Shape3d:
    case ProjectKind::FlatShape:
    case ProjectKind::Visual:
    case ProjectKind::XVisual:
      return true;
    default:
      return false;
  }
}

// Clamps to the int32 range so that value ± spread and display scaling stop at the limits instead
// of wrapping.
int32_t saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Negates through unsigned arithmetic, so -5 gives 5 while INT32_MIN comes back unchanged rather
// than overflowing.
int32_t absolute(int32_t v) { return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v; }

// Takes only the whole-number part: "12.7" gives 12, and "1/3" gives 1, because parsing stops at
// the '/'.
int32_t integerOf(std::string_view text) { return recordValueOfText(text, FieldUnit::Integer); }

// Reads the fields of one element line.
class LineReader {
 public:
  // Holds references to the line and options, so both must outlive the reader; one reader serves
  // one element.
  LineReader(StringState& st, const EngineString& line, int32_t kind, const ElementInitOptions& options,
             int32_t element)
      : st_(st), line_(line), kind_(kind), options_(options), element_(element) {}

  std::string text(int32_t n) { return lineFieldText(st_, line_, n); }

  int32_t value(int32_t n) {
    std::string t = text(n);
    // Text that is not a number is still converted from its leading digits, and the field number
    // joins a comma-separated list such as "4, 9" for the single report.
    if (!isNumericText(t)) badFields_ += (badFields_.empty() ? "" : ", ") + std::to_string(n);
    return recordValueOfText(t, fieldUnit(kind_, n));
  }

  // The value of field n, spread at random while a project runs.
  int32_t spread(int32_t n) {
    int32_t v = value(n);
    if (!options_.running) return v;
    // The spread field is read through value too, so a malformed spread is also listed; zero or a
    // negative spread means no randomness.
    int32_t s = value(spreadFieldOf(n));
    if (s <= 0) return v;
    if (!options_.randomBetween) {
      missingRandom_ = true;
      return v;
    }
    // For example, v = 100 and s = 20 asks randomBetween for a value in 80..120; saturate keeps
    // the bounds in range near the int32 limits.
    return options_.randomBetween(saturate(int64_t{v} - s), saturate(int64_t{v} + s));
  }

  // Emits at most two warnings per element, after all its fields are read.
  void report() const {
    if (!badFields_.empty()) {
      warnTo(options_.warn, "element " + std::to_string(element_) + ": fields " + badFields_ +
                                " are not numbers; their leading digits are used");
    }
    if (missingRandom_) {
      warnTo(options_.warn,
             "element " + std::to_string(element_) + ": no random source; spreads not applied");
    }
  }

 private:
  StringState& st_;
  const EngineString& line_;
  int32_t kind_;
  const ElementInitOptions& options_;
  int32_t element_;
  std::string badFields_;
  bool missingRandom_ = false;
};

// Reads x, y and z from three consecutive fields, each spread on its own.
void setVector(Vec3i& v, LineReader& reader, int32_t firstField) {
  v.x = reader.spread(firstField);
  v.y = reader.spread(firstField + 1);
  v.z = reader.spread(firstField + 2);
}

// Field 37 of cameras, sprites, backgrounds and counters: x1/y1/x2/y2/axb/...
void applyLayout(ElementRecord& r, std::string_view layout, int32_t kind, int32_t displayMode) {
  // Sub-fields are 1-based and separated by '/'; a missing one reads as 0.
  auto sub = [&](int32_t k) { return integerOf(subField(layout, k, '/')); };
  auto kindIs = [&](ProjectKind k) { return kind == static_cast<int32_t>(k); };
  if (kindIs(ProjectKind::Sprite) || kindIs(ProjectKind::Background)) {
    // In display mode 4, a layout "10/20/300/200" puts 12, 25, 375 and 250 into the clip words.
    r.clip.x1 = scaleToDisplayMode(sub(1), displayMode);
    r.clip.y1 = scaleToDisplayMode(sub(2), displayMode);
    r.clip.x2 = scaleToDisplayMode(sub(3), displayMode);
    r.clip.y2 = scaleToDisplayMode(sub(4), displayMode);
  }
  if (kindIs(ProjectKind::Sprite) || kindIs(ProjectKind::Background) || kindIs(ProjectKind::Counter)) {
    // Sub-field 5 holds two numbers joined by 'x', as in "4x2".
    std::string extra = subField(layout, 5, '/');
    r.clip.extra_a = integerOf(subField(extra, 1, 'x'));
    r.clip.extra_b = integerOf(subField(extra, 2, 'x'));
  }
  if (kindIs(ProjectKind::Counter)) {
    // First place value, separator place value and sign flag, never scaled.
    r.clip.x1 = sub(1);
    r.clip.y1 = sub(2);
    r.clip.x2 = sub(3);
  }
}

void setBoxByKind(ElementRecord& r, int32_t kind) {
  // Only cameras and flat shapes get a fixed box here; every other kind keeps whatever box the
  // record holds.
  switch (static_cast<ProjectKind>(kind)) {
    case ProjectKind::Camera:
      r.box = {250, 250, 250, -250, -250, -250};
      break;
    case ProjectKind::FlatShape:
      r.box = {1000, 1000, 1, -1000, -1000, -1};
      break;
    default:
      break;  // 3D shapes and visuals get theirs from their geometry when it is loaded
  }
}

}  // namespace

int32_t scaleToDisplayMode(int32_t v, int32_t mode) {
  // The +1 is added before integer division: 479 in mode 16 gives (76640 + 1) / 100 = 766, and 640
  // in mode 4 gives 800.
  if (mode == 4 || mode == 8) return saturate((int64_t{v} * 125 + 1) / 100);
  if (mode == 16 || mode == 32) return saturate((int64_t{v} * 160 + 1) / 100);
  return v;
}

void finishElementRadius(ElementRecord& r) {
  const RecordBox& b = r.box;
  if (r.radius <= 0) {
    // The six box words summed this way give the total extent over the three axes, so dividing by
    // 6 gives the mean half extent: -250..250 on every axis yields 1500 / 6 = 250.
    int64_t sum = int64_t{b.max_x} + b.max_y + b.max_z - b.min_x - b.min_y - b.min_z;
    r.radius = saturate(std::llabs(sum / 6));
  }
  const int64_t corners[4][2] = {
      {b.max_x, b.max_z}, {b.min_x, b.max_z}, {b.min_x, b.min_z}, {b.max_x, b.min_z}};
  int64_t largest = 0;
  for (const auto& c : corners) {
    int64_t xx = c[0] * c[0];
    int64_t zz = c[1] * c[1];
    // A coordinate above about 32767 on either axis gives up and copies radius; otherwise the sum
    // of two squares stays below 2^31.
    if (xx > 0x3FFFFFFF || zz > 0x3FFFFFFF) {
      r.radius_max = r.radius;
      return;
    }
    largest = std::max(largest, xx + zz);
  }
  // The distance from the origin to the farthest corner in the x–z plane, truncated: a corner at x
  // = 300, z = 400 gives 500.
  r.radius_max = static_cast<int32_t>(std::sqrt(static_cast<double>(largest)));
}

int32_t assignElementSlots(const EngineMemory& memory, StringState& st, std::span<EngineString* const> lines,
                           const ResourceLoader& loader, const WarningSink& warn) {
  // Zeroing both tables first means that records and slots no element claims read as zero, and
  // kind tags start blank.
  std::memset(memory.base(Arena::ElementTable), 0, arenaCapacity(Arena::ElementTable));
  std::memset(memory.base(Arena::ResourceTable), 0, arenaCapacity(Arena::ResourceTable));
  ElementRecord* table = elementTable(memory);
  ResourceSlot* slots = resourceTable(memory);
  int32_t next = 0;
  bool fullReported = false;
  // Lines beyond kElementCount are ignored.
  for (size_t j = 0; j < lines.size() && j < static_cast<size_t>(kElementCount); ++j) {
    EngineString& line = *lines[j];
    auto element = static_cast<int32_t>(j);
    ElementRecord& r = table[j];
    // This is set before the kind and capacity checks, so an element that arrives after the table
    // fills points at slot kSlotCount, one past the last slot.
    r.current_frame = r.first_frame = slotAddress(memory, next);
    r.animation_phase = 0;
    int32_t kind = lineKind(st, line);
    // An unknown kind is only warned about; the element still gets its slots.
    if (kind < 0 || kind >= kProjectKindCount) {
      warnTo(warn, "element " + std::to_string(element) + ": kind \"" +
                       lineFieldText(st, line, line_field::kKind) + "\" is unknown");
    }
    if (next >= kSlotCount) {
      if (!fullReported) warnTo(warn, "resource table full from element " + std::to_string(element) + " on");
      fullReported = true;
      // Skipped elements keep their field 38 unchanged.
      continue;
    }
    int32_t taken;
    if (loader) {
      taken = loader(ResourceLoadRequest{element, kind, line, next});
    } else {
      // Kinds without a tag (shadow, empty, unknown) still get a slot of their own, so that
      // their current_frame never shows the next element's slot.
      slots[next].kind_tag = kindTagOf(kind);
      taken = 1;
    }
    // A loader answer outside 0..free slots is clamped; an answer of 0 lets the next element start
    // at the same slot.
    if (taken < 0 || taken > kSlotCount - next) {
      warnTo(warn, "element " + std::to_string(element) + ": resource loader answered " +
                       std::to_string(taken) + " slots; " + std::to_string(kSlotCount - next) + " were free");
      taken = std::clamp(taken, 0, kSlotCount - next);
    }
    next += taken;
    std::string animation = lineFieldText(st, line, kAnimationField);
    // Field 38 sub-field 2 carries the slot count to initElements, which reads it back as
    // frame_count.
    if (!setLineField(st, line, kAnimationField, withSubField(animation, 2, '/', std::to_string(taken)))) {
      warnTo(warn, "element " + std::to_string(element) + ": line too long to note its frame count");
    }
  }
  return next;
}

void initElements(const EngineMemory& memory, StringState& st, std::span<EngineString* const> lines,
                  const ElementInitOptions& options) {
  ElementRecord* table = elementTable(memory);
  bool parametersReported = false;
  for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kElementCount); ++i) {
    EngineString& line = *lines[i];
    auto element = static_cast<int32_t>(i);
    ElementRecord& r = table[i];
    int32_t kind = lineKind(st, line);
    // The kind is read again from the line, so it matches the kind that assignElementSlots saw
    // only if the line is unchanged in between.
    LineReader read(st, line, kind, options, element);

    setVector(r.position, read, line_field::kPositionX);
    setVector(r.rotation, read, line_field::kRotationX);
    setVector(r.velocity, read, line_field::kVelocityX);
    setVector(r.spin, read, line_field::kSpinX);
    r.credits = read.spread(line_field::kCredits);
    r.element_id = static_cast<uint32_t>(read.value(line_field::kElementId));
    r.radius = absolute(read.value(line_field::kRadius));
    r.scale_x = read.value(line_field::kScaleX);
    r.scale_y = read.value(line_field::kScaleY);
    r.scale_z = read.value(line_field::kScaleZ);

    // Only bit 0 of the start-flags field survives; the record's flags are rebuilt from scratch
    // here.
    r.flags = (read.value(line_field::kStartFlags) & 1) != 0 ? kFlagOn : 0;
    r.flags &= ~kFlagBoxCollisions;

    if (options.applyBrainParameters) {
      options.applyBrainParameters(element, r);
    } else if (integerOf(subField(read.text(line_field::kBrainParameters), 1, '/')) > 0 &&
               !parametersReported) {
      warnTo(options.warn, "brain parameters of element " + std::to_string(element) +
                               " (and any later ones) not applied: no brain parameter handler is connected");
      parametersReported = true;
    }

    std::string layout = read.text(line_field::kLayout);
    applyLayout(r, layout, kind, options.displayMode);
    if (kind == static_cast<int32_t>(ProjectKind::Camera)) {
      // A camera layout with fewer than 7 sub-fields resets field 38 in the line itself to "0/1"
      // before the translucency bit is read from its first sub-field.
      if (subFieldCount(layout, '/') < 7) {
        warnTo(options.warn, "element " + std::to_string(element) + ": camera layout \"" + layout +
                                 "\" is incomplete; the default field 38 is used");
        setLineField(st, line, line_field::kAnimation, "0/1");
      }
      if ((integerOf(read.text(line_field::kAnimation)) & 1) != 0) r.flags |= kFlagTranslucent;
    } else {
      // Non-cameras have current_frame reset to their first slot; cameras keep the value they
      // already hold.
      r.current_frame = r.first_frame;
      r.frame_count = integerOf(subField(read.text(line_field::kAnimation), 2, '/'));
    }

    if (kind == static_cast<int32_t>(ProjectKind::Track)) {
      const ResourceSlot* slot = resourceSlot(memory, r.first_frame);
      // A track starts at the first record of its first slot, or at 0 when first_frame is not a
      // valid slot.
      r.track_cursor = slot == nullptr ? 0 : slot->track.first_record;
    }

    r.net_sync = static_cast<uint32_t>(read.value(line_field::kNetSync));
    r.machine = read.value(line_field::kMachine);

    // The box must be set before the radius step, which reads it.
    setBoxByKind(r, kind);
    if (is3dKind(kind)) {
      finishElementRadius(r);
    } else {
      r.radius_max = r.radius;  // 2D kinds keep a rectangle in the box words
    }
    r.flags |= kFlagVisible | kFlagCollisions;

    // Scales left at 0 become the natural scale only after the radius step, which does not use
    // them.
    if (r.scale_x == 0) r.scale_x = kNaturalScale;
    if (r.scale_y == 0) r.scale_y = kNaturalScale;
    if (r.scale_z == 0) r.scale_z = kNaturalScale;
    read.report();
  }
}

void fillRemainingRecords(const EngineMemory& memory, int32_t count) {
  // A count of zero or less, or a count that fills the whole table, leaves the table as it is.
  if (count <= 0 || count >= kElementCount) return;
  ElementRecord* table = elementTable(memory);
  for (int32_t i = count; i < kElementCount; ++i)
    std::memcpy(&table[i], &table[count - 1], sizeof(ElementRecord));
}

}  // namespace quarn
