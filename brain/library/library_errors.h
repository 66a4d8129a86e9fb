#pragma once
// The run-time errors of the runtime library: the texts, and raising them.
//
// An error shows the "Runtime Error" box and stops the run. The brain that raised it runs on
// to its return (the handler still answers a value) and so may run into another error; once
// the run is stopped, further errors of that run are not shown again.

#include <cstdint>
#include <string>
#include <string_view>

#include "brain/library/buffer_table.h"

namespace quarn {

struct Engine;

void raiseLibraryError(Engine& engine, std::string_view text);

// "First parameter of STR_COPY() instruction must be a string variable, not a constant string."
// `instruction` is the upper-case name; `position` "First" or "Second".
std::string notStringVariableText(std::string_view position, std::string_view instruction);

// Why a buffer could not be made, for instruction `instruction` (upper case) asking for `bytes`.
std::string bufferFailureText(BufferFailure failure, std::string_view instruction, int64_t bytes);

// "A_WORD() instruction reaches outside its buffer: bytes 15 to 16 of a buffer of 16 bytes."
std::string outsideBufferText(std::string_view instruction, int64_t firstByte, int64_t count, uint32_t size);
// "A() instruction reaches outside its buffer: element 4 of a buffer of 16 bytes."
std::string outsideArrayText(std::string_view instruction, int64_t element, uint32_t size);

}  // namespace quarn
