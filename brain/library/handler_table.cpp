/*
 * Builds the handler table at compile time from each module's bindings array and dispatches
 * instruction calls through it. bindingsAreSound is checked by static_assert, proving that each
 * binding names a known instruction, has a handler and is the only one for its HandlerId, so
 * buildHandlerTable can index without checks. At run time callInstruction looks up the handler and
 * either calls it with five arguments or raises the not-available error.
 */
#include "brain/library/handler_table.h"

#include "brain/library/aiming_handlers.h"
#include "brain/library/arithmetic_handlers.h"
#include "brain/library/array_handlers.h"
#include "brain/library/collision_handlers.h"
#include "brain/library/dialog_handlers.h"
#include "brain/library/element_state_handlers.h"
#include "brain/library/force_handlers.h"
#include "brain/library/game_handlers.h"
#include "brain/library/global_handlers.h"
#include "brain/library/ground_handlers.h"
#include "brain/library/input_handlers.h"
#include "brain/library/mesh_handlers.h"
#include "brain/library/loose_frame_handlers.h"
#include "brain/library/motion_handlers.h"
#include "brain/library/network_handlers.h"
#include "brain/library/part_handlers.h"
#include "brain/library/program_handlers.h"
#include "brain/library/query_handlers.h"
#include "brain/library/race_handlers.h"
#include "brain/library/scene_handlers.h"
#include "brain/library/sound_handlers.h"
#include "brain/library/screen_handlers.h"
#include "brain/library/settings_handlers.h"
#include "brain/library/shadow_handlers.h"
#include "brain/library/string_handlers.h"
#include "brain/library/system_handlers.h"
#include "brain/library/track_handlers.h"
#include "brain/library/video_handlers.h"
#include "brain/library/visual_handlers.h"

namespace quarn {

namespace {

// Every module's bindings. A new handler module adds its array here.
constexpr std::span<const HandlerBinding> kModules[] = {
    handlers::kArithmeticBindings,
    handlers::kMotionBindings, handlers::kForceBindings, handlers::kAimingBindings,
    handlers::kElementStateBindings, handlers::kQueryBindings,
    handlers::kStringBindings, handlers::kArrayBindings,  handlers::kGlobalBindings,
    handlers::kProgramBindings, handlers::kInputBindings, handlers::kSystemBindings,
    handlers::kTrackBindings, handlers::kRaceBindings, handlers::kSoundBindings,
    handlers::kCollisionBindings, handlers::kGroundBindings,
    handlers::kSettingsBindings, handlers::kGameBindings, handlers::kVideoBindings, handlers::kDialogBindings,
    handlers::kNetworkBindings, handlers::kSceneBindings, handlers::kScreenBindings,
    handlers::kVisualBindings, handlers::kShadowBindings, handlers::kMeshBindings,
    handlers::kPartBindings, handlers::kLooseFrameBindings,
};

// Walks the bindings in the same order as buildHandlerTable, so a bad binding stops the build
// instead of landing silently in the table.
constexpr bool bindingsAreSound() {
  HandlerTable seen{};
  for (std::span<const HandlerBinding> module : kModules) {
    for (const HandlerBinding& b : module) {
      int index = findInstruction(b.name);
      if (index < 0 || b.handler == nullptr) return false;
      HandlerId id = instructionHandler(index);
      // An alias maps to the same HandlerId as its instruction, so binding both is caught here.
      if (seen.byId[id] != nullptr) return false;  // bound twice, perhaps through an alias
      seen.byId[id] = b.handler;
    }
  }
  return true;
}

static_assert(bindingsAreSound(), "every binding must name an instruction and bind its handler only once");

// Relies on bindingsAreSound: findInstruction is never negative here.
constexpr HandlerTable buildHandlerTable() {
  HandlerTable table{};
  for (std::span<const HandlerBinding> module : kModules) {
    for (const HandlerBinding& b : module)
      table.byId[instructionHandler(findInstruction(b.name))] = b.handler;
  }
  return table;
}

// Built as a constant, so no start-up code runs and handlerTable can return it at any time.
constexpr HandlerTable kHandlerTable = buildHandlerTable();

}  // namespace

const HandlerTable& handlerTable() { return kHandlerTable; }

Handler handlerFor(const HandlerTable& table, int instructionIndex) {
  // An out-of-range index answers null, which callInstruction turns into the not-available error
  // rather than reading outside byId.
  if (instructionIndex < 0 || instructionIndex >= kInstructionCount) return nullptr;
  return table.byId[instructionHandler(instructionIndex)];
}

std::string notAvailableMessage(int instructionIndex) {
  // An out-of-range index is named "?", as in "Instruction '?' is not available yet".
  std::string_view name = instructionIndex >= 0 && instructionIndex < kInstructionCount
                              ? instructionName(instructionIndex)
                              : std::string_view("?");
  return "Instruction '" + std::string(name) + "' is not available yet";
}

int32_t raiseNotAvailable(RuntimeErrors& errors, int instructionIndex) {
  errors.raise(notAvailableMessage(instructionIndex));
  return 0;
}

int32_t callInstruction(const HandlerTable& table, Engine* engine, RuntimeErrors& errors,
                        int instructionIndex, const InstructionArguments& args) {
  Handler h = handlerFor(table, instructionIndex);
  if (h == nullptr) return raiseNotAvailable(errors, instructionIndex);
  // All five arguments are always passed, so InstructionArguments must hold at least five.
  return h(engine, args[0], args[1], args[2], args[3], args[4]);
}

}  // namespace quarn
