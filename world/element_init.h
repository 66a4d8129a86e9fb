#pragma once
// Building the element table from a project's element lines when a project runs.
//
// First every element is handed its resource slots, in element order (assignElementSlots);
// then every record is initialised from its element line (initElements); once the scene is
// built, the records after the last element are filled with copies of it
// (fillRemainingRecords), so that any element number 0..255 addresses initialised data.

#include <cstdint>
#include <functional>
#include <span>

#include "core/engine_memory.h"
#include "core/engine_string.h"
#include "core/string_state.h"
#include "world/element_record.h"
#include "world/warning_sink.h"

namespace quarn {

// What a resource loader is asked to do for one element: fill slots from firstSlot on.
struct ResourceLoadRequest {
  int32_t element;
  int32_t kind;  // project kind, -1 when the line names none
  const EngineString& line;
  int32_t firstSlot;
};
// Answers the number of slots it filled. The default (no loader) gives every element one slot
// carrying its kind's tag and nothing else.
using ResourceLoader = std::function<int32_t(const ResourceLoadRequest&)>;

// Zeroes both tables, then for each element: current_frame = first_frame = the next free
// slot, the slots it takes, and their count written back into field 38 sub-field 2. Answers
// the number of slots used.
int32_t assignElementSlots(const EngineMemory& memory, StringState& st, std::span<EngineString* const> lines,
                           const ResourceLoader& loader = {}, const WarningSink& warn = {});

struct ElementInitOptions {
  // A project is running (test run or game): fields with a positive spread take a random
  // value in value - spread .. value + spread. In the editor the value itself is used.
  bool running = false;
  // Sprite and background rectangles are given for 640 x 480 and scale up in display modes
  // 4 and 8 (x 1.25) and 16 and 32 (x 1.6).
  int32_t displayMode = 1;
  std::function<int32_t(int32_t low, int32_t high)> randomBetween;
  // Stores an element's brain parameters (field 35) into its record.
  std::function<void(int32_t element, ElementRecord& record)> applyBrainParameters;
  WarningSink warn;
};

// Initialises record i from line i for every line; the slots must have been assigned.
void initElements(const EngineMemory& memory, StringState& st, std::span<EngineString* const> lines,
                  const ElementInitOptions& options);

// Copies the record of the last element (count - 1) into records count..255.
void fillRemainingRecords(const EngineMemory& memory, int32_t count);

// radius from the box when it is 0 or negative, and radius_max from the box footprint. The
// scene builder calls it again for elements whose box it sets.
void finishElementRadius(ElementRecord& record);

// A 640 x 480 coordinate in display mode `mode` ((v x 125 + 1) / 100 in modes 4 and 8,
// (v x 160 + 1) / 100 in modes 16 and 32, else v).
int32_t scaleToDisplayMode(int32_t v, int32_t mode);

}  // namespace quarn
