#pragma once
// Element parameters: the per-element values of a brain's header variables, kept in field 35
// of the element's line and written into the element's record when the scene is built.
//
// Field 35 holds "/"-separated sub-fields: the count n, then for each parameter its type code,
// its value as text and the byte offset of its variable in the ElementRecord.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_memory.h"
#include "core/engine_string.h"
#include "core/string_state.h"
#include "world/element_record.h"

namespace quarn {

// Type codes.
inline constexpr int32_t kParameterUnknown = 0;   // in older records: a "user" line without a type word
inline constexpr int32_t kParameterElement = 1;   // "ele ": element number
inline constexpr int32_t kParameterInteger = 2;   // "int "
inline constexpr int32_t kParameterMetres = 3;    // "met "
inline constexpr int32_t kParameterDegrees = 4;   // "deg "
inline constexpr int32_t kParameterVelocity = 5;  // "vel ": metres per second
inline constexpr int32_t kParameterSpin = 6;      // "spi ": revolutions per minute
inline constexpr int32_t kParameterVariable = 7;  // "var ": any operand text

inline constexpr int kMaxElementParameters = 128;

struct ElementParameter {
  int32_t type = 0;
  std::string value;
  int32_t offset = 0;
};

// Reads a field 35 text. A count that the sub-fields do not back up is cut to what is there,
// and never exceeds kMaxElementParameters.
std::vector<ElementParameter> parseParameterRecord(std::string_view field);
std::string formatParameterRecord(std::span<const ElementParameter> parameters);

// A value as the record keeps it: the text before its first ";", trimmed. "/" and "|" would
// split the record or the line, so each becomes a space.
std::string parameterValueText(std::string_view typed);

// The parameters of an element line, and storing them back. Storing writes as many
// parameters as the line can hold (all of them unless their texts are very long) and answers
// that number.
std::vector<ElementParameter> elementParameters(StringState& st, const EngineString& line);
int32_t storeElementParameters(StringState& st, EngineString& line,
                               std::span<const ElementParameter> parameters);

// Accessors of the editor. Out-of-range i answers 0 / "" and sets nothing.
int32_t parameterCount(StringState& st, const EngineString& line);
int32_t parameterType(StringState& st, const EngineString& line, int32_t i);
std::string parameterValue(StringState& st, const EngineString& line, int32_t i);
int32_t parameterOffset(StringState& st, const EngineString& line, int32_t i);
bool setParameterValue(StringState& st, EngineString& line, int32_t i, std::string_view text);

// The 32-bit value a parameter's text stands for, by its type.
int32_t convertParameterValue(const EngineMemory& memory, int32_t type, std::string_view value);
// Byte position in the record of a parameter offset: above 255 the offset itself, otherwise
// offset + 768 (older projects count inside the locals). -1 when the word would not lie
// inside the record.
int32_t parameterRecordPosition(int32_t offset);
// Writes every parameter of the line into the record, in order.
void applyElementParameters(const EngineMemory& memory, StringState& st, const EngineString& line,
                            ElementRecord& record);

}  // namespace quarn
