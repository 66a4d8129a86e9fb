#pragma once
// Handlers: the C++ functions that carry out instructions, bound to the instruction table.
//
// Every handler has one signature: the engine and five parameters, of which it reads as many as
// its instruction takes (the rest are 0). Bindings name the instruction; an alias and the
// instruction it shares a handler with are one binding. An instruction without a binding is
// not available yet: calling it raises a run-time error that names it, never a silent 0.
//
// Handler modules add a constexpr array of bindings and list it in handler_table.cpp.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "brain/compiler/instruction_table.h"
#include "brain/library/runtime_errors.h"

namespace quarn {

struct Engine;

using Handler = int32_t (*)(Engine* engine, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);

struct HandlerBinding {
  std::string_view name;  // any name of the instruction (an alias binds the shared handler)
  Handler handler;
};

// Indexed by HandlerId; null where the handler is not written yet.
struct HandlerTable {
  std::array<Handler, kInstructionCount> byId{};
};

using InstructionArguments = std::array<int32_t, kMaxInstructionParameters>;

// The engine's handler table, built at compile time from every module's bindings.
const HandlerTable& handlerTable();

// The handler instruction `index` calls, or null when it is not available yet.
Handler handlerFor(const HandlerTable& table, int instructionIndex);

// "Instruction 'NAME' is not available yet"
std::string notAvailableMessage(int instructionIndex);

// What an instruction without a handler does when called: raises the run-time error that names
// it and answers 0.
int32_t raiseNotAvailable(RuntimeErrors& errors, int instructionIndex);

// Calls the instruction's handler with its arguments, or raises the not-available error.
int32_t callInstruction(const HandlerTable& table, Engine* engine, RuntimeErrors& errors,
                        int instructionIndex, const InstructionArguments& args);

}  // namespace quarn
