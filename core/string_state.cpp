/*
 * Binds the three shared strings to the first three consecutive EngineString slots of the
 * SharedStrings arena, in that order.
 */
#include "core/string_state.h"

namespace quarn {

StringState::StringState(EngineMemory& memory)
    : stack(memory),
      result(*memory.at<EngineString>(Arena::SharedStrings, 0)),
      findPattern(*memory.at<EngineString>(Arena::SharedStrings, sizeof(EngineString))),
      replacement(*memory.at<EngineString>(Arena::SharedStrings, 2 * sizeof(EngineString))) {}

}  // namespace quarn
