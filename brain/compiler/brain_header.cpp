/*
 * Reads a brain's declaration lines in three ways: as a signature that detects header changes, as
 * element parameters with default values and offsets, and as user-parameter descriptions taken
 * from the comment lines after each one. The element-line operations reread the brain file on each
 * call and compare a fresh signature with the one stored in the line. On a difference they store
 * the new signature and reload the parameters from the header's defaults.
 */
#include "brain/compiler/brain_header.h"

#include <bit>
#include <optional>

#include "brain/compiler/brain_file.h"
#include "brain/compiler/brain_source.h"
#include "world/element_line.h"

namespace quarn {

namespace {

// Trims spaces and tabs only; a line of nothing but those gives an empty view.
std::string_view trimmed(std::string_view s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A header line as the signature hashes it: lower-cased, cut at its first ";", trimmed (tabs
// inside kept as they are, so a tab and a space are different headers).
std::string signatureView(std::string_view raw) {
  std::string s(trimmed(raw.substr(0, raw.find(';'))));
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Header lines are exactly the compiler's declarations (readDeclaration); a "user" line
// without a valid type word declares no variable, so it is no parameter either.
bool isUserParameter(const Declaration& d) { return d.type != 0; }

int32_t parameterTypeOf(const Declaration& d) { return d.type == 0 ? kParameterVariable : d.type; }

uint32_t rotateLeft(uint32_t v, uint32_t by) { return std::rotl(v, static_cast<int>(by % 32)); }

int32_t storedSignature(StringState& st, const EngineString& line) {
  return static_cast<int32_t>(thousandthsOfText(lineFieldText(st, line, line_field::kSignature)) / 1000);
}

// The signature is stored first; readHeaderParameters then rereads the brain file named in the
// line's brain field to reload the defaults.
void resetConfiguration(StringState& st, EngineString& line, int32_t signature) {
  setLineField(st, line, line_field::kSignature, std::to_string(signature));
  setLineField(st, line, 45, "0");
  setLineField(st, line, 46, "0");
  readHeaderParameters(st, line);
}

}  // namespace

// Bytes are read unsigned, from the end: for "ab", 'b' (98) unrotated plus 'a' (97) rotated by 1
// (194) gives 292.
int32_t headerLineHash(std::string_view line) {
  uint32_t hash = 0;
  const size_t n = line.size();
  for (size_t k = 0; k < n; ++k) {
    hash += rotateLeft(static_cast<uint8_t>(line[n - 1 - k]), static_cast<uint32_t>(k));
  }
  return static_cast<int32_t>(hash);
}

// readDeclaration picks the lines, but signatureView of the raw line is what gets hashed, so
// editing a comment after ";" leaves the signature unchanged. Only declarations advance h, so
// swapping two of them usually changes the result. Every declaration counts, not only the first
// 128.
int32_t headerSignature(std::string_view source) {
  uint32_t signature = 0;
  uint32_t h = 0;
  SourceLines lines(source);
  std::string_view raw;
  std::string scratch;
  while (lines.next(raw)) {
    if (!readDeclaration(raw, scratch)) continue;
    signature ^= rotateLeft(static_cast<uint32_t>(headerLineHash(signatureView(raw))), h++);
  }
  return static_cast<int32_t>(signature);
}

// A missing file and a file without declarations both give 0, so moving between the two is not
// seen as a header change.
int32_t brainHeaderSignature(std::string_view brainPath) {
  BrainFile f = readBrainFile(brainPath);
  return f.exists ? headerSignature(f.content) : 0;
}

// Offsets fall by 4 per parameter: the third parameter gets 1020 - 8 = 1012, the same offset
// collectVariables gives that declaration. defaultText points into scratch, and parameterValueText
// reads it before the next readDeclaration reuses scratch.
std::vector<ElementParameter> headerParameters(std::string_view source) {
  std::vector<ElementParameter> parameters;
  SourceLines lines(source);
  std::string_view raw;
  std::string scratch;
  while (parameters.size() < static_cast<size_t>(kMaxHeaderLines) && lines.next(raw)) {
    std::optional<Declaration> d = readDeclaration(raw, scratch);
    if (!d) continue;
    int32_t offset = kFirstParameterOffset - 4 * static_cast<int32_t>(parameters.size());
    parameters.push_back({parameterTypeOf(*d), parameterValueText(d->defaultText), offset});
  }
  return parameters;
}

bool hasUserLines(std::string_view source) {
  SourceLines lines(source);
  std::string_view raw;
  std::string scratch;
  while (lines.next(raw)) {
    std::optional<Declaration> d = readDeclaration(raw, scratch);
    if (d && isUserParameter(*d)) return true;
  }
  return false;
}

// Only types 1 to 6 count toward p. Each following line adds its text between its first and second
// ";", trimmed, plus a space. A line with no ";" or with an empty comment ends the description, so
// "userint speed" followed by "; top" and "; speed" gives "top speed".
std::string userParameterDescription(std::string_view source, int32_t p) {
  if (p < 0 || p >= kMaxDescribedUserLines) return {};
  SourceLines lines(source);
  std::string_view raw;
  std::string scratch;
  int32_t users = 0;
  while (lines.next(raw)) {
    std::optional<Declaration> d = readDeclaration(raw, scratch);
    if (!d || !isUserParameter(*d)) continue;
    if (users++ < p) continue;
    std::string description;
    while (lines.next(raw)) {
      size_t first = raw.find(';');
      if (first == std::string_view::npos) break;
      std::string_view comment = raw.substr(first + 1);
      comment = trimmed(comment.substr(0, comment.find(';')));
      if (comment.empty()) break;
      description += comment;
      description += ' ';
    }
    return std::string(trimmed(description));
  }
  return {};
}

void readHeaderParameters(StringState& st, EngineString& line) {
  // Cleared first, so a missing brain file leaves the element with no parameters.
  setLineField(st, line, line_field::kBrainParameters, "0");
  BrainFile f = readBrainFile(lineFieldText(st, line, line_field::kBrain));
  if (!f.exists) return;
  storeElementParameters(st, line, headerParameters(f.content));
}

std::string parameterDescription(StringState& st, const EngineString& line, int32_t p) {
  BrainFile f = readBrainFile(lineFieldText(st, line, line_field::kBrain));
  return f.exists ? userParameterDescription(f.content, p) : std::string();
}

std::string headerResetMessage(std::string_view elementName) {
  return "A brain's header modification has occurred, so the|" + std::string(elementName) +
         "|element configuration (if any) was reset.|To cofigure again the element, enter the Info panel for "
         "it";
}

void attachBrain(StringState& st, EngineString& line, int32_t elementIndex, std::string_view path,
                 const BrainHeaderScreens& screens) {
  if (!setLineField(st, line, line_field::kBrain, path)) return;
  int32_t signature = brainHeaderSignature(path);
  // An unchanged signature keeps the element's configuration, and the parameter editor opens only
  // after a reset.
  if (signature == storedSignature(st, line)) return;
  resetConfiguration(st, line, signature);
  if (screens.editParameters) screens.editParameters(elementIndex);
}

void selectBrain(StringState& st, EngineString& line, int32_t elementIndex,
                 const BrainHeaderScreens& screens) {
  if (!screens.chooseFile) return;
  std::string title = "Select a brain for '" + lineFieldText(st, line, line_field::kName) + "'";
  std::string chosen = screens.chooseFile(title, lineFieldText(st, line, line_field::kBrain));
  if (chosen.empty()) return;
  attachBrain(st, line, elementIndex, chosen, screens);
}

void checkHeaderAfterEdit(StringState& st, EngineString& line, const BrainHeaderScreens& screens) {
  BrainFile f = readBrainFile(lineFieldText(st, line, line_field::kBrain));
  int32_t signature = f.exists ? headerSignature(f.content) : 0;
  if (signature == storedSignature(st, line)) return;
  // The reset happens whether or not the message is shown. The message needs an existing file with
  // at least one declaration of type 1 to 6.
  if (f.exists && hasUserLines(f.content) && screens.showMessage) {
    screens.showMessage(headerResetMessage(lineFieldText(st, line, line_field::kName)));
  }
  resetConfiguration(st, line, signature);
}

}  // namespace quarn
