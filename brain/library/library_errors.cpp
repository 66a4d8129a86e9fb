/*
 * Builds the texts of the runtime library's run-time errors and shows them in the runtime error
 * box. The text builders only format strings and change no state. A handler composes a text with
 * one of them and then passes it to raiseLibraryError, which is the only function here that
 * reaches the box.
 */
#include "brain/library/library_errors.h"

#include "core/engine.h"
#include "platform/run_control.h"

namespace quarn {

void raiseLibraryError(Engine& engine, std::string_view text) {
  // Once the run is stopped, any later error of the same run is dropped here. A brain that runs on
  // to its return after an error therefore shows no second box.
  if (engine.run.exitRequest == kRunStopped) return;
  runtimeErrorBox(engine, std::string(text));
}

std::string notStringVariableText(std::string_view position, std::string_view instruction) {
  return std::string(position) + " parameter of " + std::string(instruction) +
         "() instruction must be a string variable, not a constant string.";
}

std::string bufferFailureText(BufferFailure failure, std::string_view instruction, int64_t bytes) {
  std::string name = std::string(instruction) + "() instruction";
  switch (failure) {
    case BufferFailure::BadSize:
      return "Size given to " + name + " must not be negative.";
    case BufferFailure::TableFull:
      return name + " cannot make another buffer: all " + std::to_string(kBufferHandles) +
             " handles are in use (free some with STR_KILL()).";
    case BufferFailure::OutOfMemory:
      return name + " cannot get " + std::to_string(bytes) + " bytes of memory.";
    case BufferFailure::None:
      break;
  }
  return name + " failed.";
}

std::string outsideBufferText(std::string_view instruction, int64_t firstByte, int64_t count, uint32_t size) {
  // A count of one names a single byte; a larger count names an inclusive range, so firstByte 15
  // with count 2 reads "bytes 15 to 16".
  std::string where =
      count == 1 ? "byte " + std::to_string(firstByte)
                 : "bytes " + std::to_string(firstByte) + " to " + std::to_string(firstByte + count - 1);
  return std::string(instruction) + "() instruction reaches outside its buffer: " + where +
         " of a buffer of " + std::to_string(size) + " bytes.";
}

std::string outsideArrayText(std::string_view instruction, int64_t element, uint32_t size) {
  return std::string(instruction) + "() instruction reaches outside its buffer: element " +
         std::to_string(element) + " of a buffer of " + std::to_string(size) + " bytes.";
}

}  // namespace quarn
