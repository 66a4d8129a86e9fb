#pragma once
// Element lines: the "|"-separated text of one element as the project keeps it, field access
// on it, and the conversions between its decimal text and record units.
//
// Decimal text is read as thousandths (1.5 -> 1500). Positions (fields 5-10) are metres,
// rotations (11-16) degrees, velocities (17-22) m/s, spins (23-28) rpm, each followed three
// fields later by its random spread. The radius (32) is metres kept as millimetres, scales
// (42-44) thousandths, every other numeric field an integer. Sprites and counters (kinds 5 and
// 8) keep fields 5-44 as plain integers.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_string.h"
#include "core/string_state.h"

namespace quarn {

inline constexpr int32_t kFieldSeparator = '|';

// Field numbers, counted from 1.
namespace line_field {
inline constexpr int32_t kName = 1;
inline constexpr int32_t kAspect = 2;
inline constexpr int32_t kSound = 3;
inline constexpr int32_t kBrain = 4;
inline constexpr int32_t kPositionX = 5;
inline constexpr int32_t kRotationX = 11;
inline constexpr int32_t kVelocityX = 17;
inline constexpr int32_t kSpinX = 23;
inline constexpr int32_t kCredits = 29;
inline constexpr int32_t kElementId = 31;
inline constexpr int32_t kRadius = 32;
inline constexpr int32_t kStartFlags = 33;
inline constexpr int32_t kBoundaryValue = 34;
inline constexpr int32_t kBrainParameters = 35;
inline constexpr int32_t kKind = 36;
inline constexpr int32_t kLayout = 37;
inline constexpr int32_t kAnimation = 38;
inline constexpr int32_t kSoundSetup = 39;
inline constexpr int32_t kSignature = 40;
inline constexpr int32_t kScaleX = 42;
inline constexpr int32_t kScaleY = 43;
inline constexpr int32_t kScaleZ = 44;
inline constexpr int32_t kNetSync = 47;
inline constexpr int32_t kMachine = 48;
}  // namespace line_field

// The spread field of field n: three later below 29, one later from 29 on.
constexpr int32_t spreadFieldOf(int32_t n) { return n < line_field::kCredits ? n + 3 : n + 1; }

// Field n of an element line, in st.result (empty past the end of the line).
EngineString& lineField(StringState& st, const EngineString& line, int32_t n);
std::string lineFieldText(StringState& st, const EngineString& line, int32_t n);
// Replaces field n, adding empty fields when the line has fewer. False, with the line
// unchanged, when the new line would not fit into 2044 characters.
bool setLineField(StringState& st, EngineString& line, int32_t n, std::string_view value);
int32_t lineFieldCount(StringState& st, const EngineString& line);

// Sub-field k of a "/"-separated field of a line (e.g. field 38 sub-field 2).
std::string subField(std::string_view text, int32_t k, char separator);
int32_t subFieldCount(std::string_view text, char separator);
// text with sub-field k replaced by value, separators added until sub-field k exists.
std::string withSubField(std::string_view text, int32_t k, char separator, std::string_view value);

// Thousandths of a decimal text: the integer part (leading spaces, optional "-", digits), then
// the first three fraction digits padded with zeros. 64 bits wide so that large integers
// (32-bit masks written in decimal) survive the step through thousandths.
int64_t thousandthsOfText(std::string_view text);
// Leading spaces, optional "-", digits, optional "." and digits, trailing spaces; the empty
// text counts too (it reads as 0).
bool isNumericText(std::string_view text);

enum class FieldUnit {
  Length,       // metres <-> 1/512 mm
  Angle,        // degrees <-> 1/512 degree
  Velocity,     // m/s <-> 1/512 mm per frame
  Spin,         // rpm <-> 1/512 degree per frame
  Radius,       // metres <-> millimetres, always positive
  Thousandths,  // decimal <-> thousandths (scales)
  Integer,      // decimal <-> its integer part
  Plain,        // sprites and counters: plain integers both ways
};
FieldUnit fieldUnit(int32_t projectKind, int32_t n);

// Record value of field n of a line for an element of the given kind.
int32_t recordValueOfText(std::string_view text, FieldUnit unit);
int32_t fieldRecordValue(StringState& st, const EngineString& line, int32_t projectKind, int32_t n);
// Text that reads back as the record value (up to the unit's resolution).
std::string fieldTextOfRecord(StringState& st, int32_t value, FieldUnit unit);
bool setFieldFromRecord(StringState& st, EngineString& line, int32_t projectKind, int32_t n, int32_t value);

// The project kind of a line (field 36), -1 when the field is empty or not a number.
int32_t lineKind(StringState& st, const EngineString& line);

// The element line of the camera a new project starts with.
std::string defaultCameraLine(std::string_view baseDirectory);

}  // namespace quarn
