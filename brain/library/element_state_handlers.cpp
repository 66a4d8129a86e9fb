/*
 * The brain instructions that read and change one element's record: switching, visibility, flag
 * and signal bits, credits, pockets, timer, id, locals and raw words, animation frame and radius.
 * They also cover running another element's brain and choosing the sound listener. Most look up
 * the record from the handle and answer 0, changing nothing, when it names none. on, off, show and
 * hide also act on a loose frame named by the same handle. Changes go straight into the element
 * table in engine memory, and sounds are reached only through the world's hooks.
 */
#include "brain/library/element_state_handlers.h"

#include "brain/backends/brain_runtime.h"
#include "brain/library/loose_frame_handlers.h"
#include "scene/loose_frames.h"
#include "platform/run_control.h"
#include "world/element_kinds.h"
#include "world/units.h"

namespace quarn::handlers {

namespace {

// Adds in 64 bits and wraps to 32, so credits roll over: 2147483647 plus 1 gives -2147483648.
int32_t add(int32_t a, int32_t b) { return wrap32(static_cast<int64_t>(a) + b); }

// For a bit outside kStateResetKeep the flag survives only where m has it set; for a bit inside,
// only where m has it clear.
constexpr uint32_t resetMask(int32_t m) { return static_cast<uint32_t>(m) ^ kStateResetKeep; }

// Sets or clears flag bits of an element; nothing for a handle that names no element.
int32_t changeFlags(Engine* engine, int32_t e, uint32_t set, uint32_t clear) {
  // clear is applied before set, so a bit in both ends up set.
  if (ElementRecord* r = record(engine, e)) r->flags = (r->flags & ~clear) | set;
  return 0;
}

}  // namespace

int32_t on(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  // The loose frame and the element are tried separately; a loose-frame handle gives no index, so
  // for it only this step acts.
  if (LooseFrame* loose = looseOf(engine, e)) loose->on = true;
  int32_t index = indexOf(engine, e);
  if (index >= 0) switchOn(engine, index);
  return 0;
}

int32_t off(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (LooseFrame* loose = looseOf(engine, e)) loose->on = false;
  int32_t index = indexOf(engine, e);
  if (index < 0) return 0;
  ElementRecord& r = elementTable(engine->memory)[index];
  // A sound that plays once is left to finish; a looping one stops with the element.
  if ((r.flags & kFlagSoundOnce) == 0) {
    if (world(engine).sounds.stop)
      world(engine).sounds.stop(index);
    else
      noteMissing(*engine, "Element sounds");
  }
  // The on bit is cleared after the sound step, whether or not a hook exists.
  r.flags &= ~kFlagOn;
  return 0;
}

int32_t show(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (LooseFrame* loose = looseOf(engine, e)) loose->visible = true;
  if (ElementRecord* r = record(engine, e)) r->flags |= kFlagVisible;
  return 0;
}

int32_t hide(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (LooseFrame* loose = looseOf(engine, e)) loose->visible = false;
  if (ElementRecord* r = record(engine, e)) r->flags &= ~kFlagVisible;
  return 0;
}

int32_t stateSet(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t) {
  // m is ORed in unchanged, with no keep mask, unlike state_reset.
  if (ElementRecord* r = record(engine, e)) r->flags |= static_cast<uint32_t>(m);
  return 0;
}

int32_t stateReset(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->flags &= resetMask(m);
  return 0;
}

int32_t state(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // The answer is the masked bits cast to signed, so a top bit in m can make it negative.
  return r == nullptr ? 0 : static_cast<int32_t>(r->flags & static_cast<uint32_t>(m));
}

int32_t status(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : static_cast<int32_t>(r->flags);
}

int32_t disable(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return changeFlags(engine, e, kFlagDisabled, 0);
}

int32_t enable(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return changeFlags(engine, e, 0, kFlagDisabled);
}

int32_t translucent(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  return v != 0 ? changeFlags(engine, e, kFlagTranslucent, 0) : changeFlags(engine, e, 0, kFlagTranslucent);
}

int32_t collisionsOn(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return changeFlags(engine, e, kFlagCollisions, 0);
}

int32_t collisionsOff(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return changeFlags(engine, e, 0, kFlagCollisions);
}

int32_t boxCollisionsOn(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return changeFlags(engine, e, kFlagBoxCollisions, 0);
}

int32_t boxCollisionsOff(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return changeFlags(engine, e, 0, kFlagBoxCollisions);
}

int32_t kindType(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // -1 here rather than 0 for a handle that names no element.
  return r == nullptr ? -1 : typeOfTag(elementKindTag(engine->memory, *r));
}

int32_t animationFrame(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  // In 64 bits: a brain may have written any two words there (register_set), and even then
  // the answer is a number, never an overflow.
  int64_t slots =
      (static_cast<int64_t>(r->current_frame) - static_cast<int64_t>(r->first_frame)) / kSlotBytes;
  return wrap32(slots + 1);
}

int32_t lastAnimationFrame(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : r->frame_count;
}

int32_t elementByNumber(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t) {
  // A number outside the table answers 0, not a handle.
  if (engine == nullptr || n < 0 || n >= kElementCount) return 0;
  return elementHandle(engine->memory, n);
}

int32_t signalSet(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->signal |= static_cast<uint32_t>(m);
  return 0;
}

int32_t signalReset(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->signal &= resetMask(m);
  return 0;
}

int32_t signal(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : static_cast<int32_t>(r->signal & static_cast<uint32_t>(m));
}

int32_t credits(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : r->credits;
}

int32_t creditsSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->credits = v;
  return 0;
}

int32_t creditsAdd(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->credits = add(r->credits, v);
  return 0;
}

int32_t pocket(Engine* engine, int32_t e, int32_t i, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : pocketByte(*r, i);
}

int32_t pocketSet(Engine* engine, int32_t e, int32_t i, int32_t v, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) setPocketByte(*r, i, static_cast<uint8_t>(v));
  return 0;
}

int32_t pocketAdd(Engine* engine, int32_t e, int32_t i, int32_t v, int32_t, int32_t) {
  // The add is done in unsigned 32 bits and cut to a byte, so pockets wrap: 250 plus 10 stores 4.
  if (ElementRecord* r = record(engine, e))
    setPocketByte(*r, i,
                  static_cast<uint8_t>(static_cast<uint32_t>(pocketByte(*r, i)) + static_cast<uint32_t>(v)));
  return 0;
}

int32_t timer(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : r->timer;
}

int32_t timerSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->timer = v;
  return 0;
}

int32_t elementId(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : static_cast<int32_t>(r->element_id);
}

int32_t elementIdSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  // Stored unsigned and answered through a cast, so every 32-bit value reads back the same.
  if (ElementRecord* r = record(engine, e)) r->element_id = static_cast<uint32_t>(v);
  return 0;
}

int32_t local(Engine* engine, int32_t e, int32_t i, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : localValue(*r, i);
}

int32_t localSet(Engine* engine, int32_t e, int32_t i, int32_t v, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) setLocalValue(*r, i, v);
  return 0;
}

int32_t registerGet(Engine* engine, int32_t e, int32_t i, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : recordWord(*r, i);
}

int32_t registerSet(Engine* engine, int32_t e, int32_t i, int32_t v, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) setRecordWord(*r, i, v);
  return 0;
}

// There is no lookup: the result steps n records from e by address, so it may name no element, and
// a later lookup of it then answers 0.
int32_t elementIndex(Engine*, int32_t e, int32_t n, int32_t, int32_t, int32_t) {
  if (isLooseFrame(e)) return 0;
  return wrap32(static_cast<int64_t>(e) + static_cast<int64_t>(n) * kRecordBytes);
}

int32_t radius(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // The radius times 512 gives position units, wrapped to 32 bits: 1000 answers 512000.
  return r == nullptr ? 0 : wrap32(static_cast<int64_t>(r->radius) * 512);
}

int32_t radiusMax(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : wrap32(static_cast<int64_t>(r->radius_max) * 512);
}

int32_t execute(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  int32_t index = indexOf(engine, e);
  // The other brain runs to its end inside this instruction, and only when the brains have a run
  // context with memory.
  if (index < 0 || engine->brain == nullptr) return 0;
  BrainState& brains = *engine->brain;
  if (brains.runContext.memory == nullptr) return 0;
  runElementBrain(brains, brains.runContext, index);
  return 0;
}

int32_t hearer(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  int32_t index = indexOf(engine, e);
  if (index < 0) return 0;
  // The listener is stored even without a hook; placeElementSounds reads it at the next placement,
  // since the installed hook does nothing.
  world(engine).listener = index;
  if (world(engine).sounds.listenFrom)
    world(engine).sounds.listenFrom(index);
  else
    noteMissing(*engine, "Element sounds");
  // Unlike the other setters, this answers the listener's index instead of 0.
  return index;
}

}  // namespace quarn::handlers
