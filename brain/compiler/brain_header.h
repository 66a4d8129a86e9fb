#pragma once
// The brain header: the "var " and "user" lines that name a brain's variables, the element
// parameters they give each element, the header signature that tells when a header changed,
// and the operations the editor calls when a brain is attached to an element or edited.
//
// The header lines are the brain's declarations, read as the compiler reads them
// (readDeclaration): "var " + name (a plain variable, type 7), or "user" (any four characters
// do) directly followed by a type word ("ele ", "int ", "met ", "deg ", "vel ", "spi ": types 1
// to 6), tabs counting as spaces. So parameter i always fills the variable the compiler counts
// as i + 1; a "user" line without a valid type word declares no variable and is no parameter.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_string.h"
#include "core/string_state.h"
#include "brain/compiler/element_parameters.h"

namespace quarn {

inline constexpr int kMaxHeaderLines = 128;
inline constexpr int kMaxDescribedUserLines = 33;
inline constexpr int32_t kFirstParameterOffset = 1020;

// Hash of one header line as the signature uses it: the sum of its bytes, the last rotated
// left by 0 bits, the one before it by 1, and so on (modulo 32), wrapping around.
int32_t headerLineHash(std::string_view line);
// XOR over the header lines h = 0, 1, ... of their hash rotated left by h (modulo 32); 0 for a
// brain without header lines.
int32_t headerSignature(std::string_view source);
// The signature of a brain file; 0 when the file is missing.
int32_t brainHeaderSignature(std::string_view brainPath);

// The parameters the header gives (at most 128), their values the header's defaults, their
// offsets 1020, 1016, ... one per header line.
std::vector<ElementParameter> headerParameters(std::string_view source);
bool hasUserLines(std::string_view source);
// The description of the p-th user parameter (from 0): the comments of the lines that follow
// it, as long as each has one. Only the first 33 user parameters have descriptions.
std::string userParameterDescription(std::string_view source, int32_t p);

// Operations on an element's line (field 1 name, 4 brain path, 35 parameters, 40 signature).

// Resets the parameters to the defaults of the brain's header (none when the file is missing).
void readHeaderParameters(StringState& st, EngineString& line);
std::string parameterDescription(StringState& st, const EngineString& line, int32_t p);

// The editor screens these operations open. They belong to the editor; an unset one is left
// out.
struct BrainHeaderScreens {
  std::function<void(int32_t elementIndex)> editParameters;  // the element parameter editor
  std::function<void(std::string_view text)> showMessage;    // message box, single button " OK "
  // The file browser: the chosen path, or "" when the user chose nothing.
  std::function<std::string(std::string_view title, std::string_view startPath)> chooseFile;
};

// Makes `path` the element's brain. When the brain's signature differs from the one stored,
// the element's configuration is reset to the new header's defaults and the parameter editor
// opens for it.
void attachBrain(StringState& st, EngineString& line, int32_t elementIndex, std::string_view path,
                 const BrainHeaderScreens& screens);
// Lets the user choose the element's brain in the file browser, then attaches it.
void selectBrain(StringState& st, EngineString& line, int32_t elementIndex,
                 const BrainHeaderScreens& screens);
// After the element's brain was edited: when its header changed, resets the configuration
// (telling the user when the brain has "user" lines).
void checkHeaderAfterEdit(StringState& st, EngineString& line, const BrainHeaderScreens& screens);

std::string headerResetMessage(std::string_view elementName);

}  // namespace quarn
