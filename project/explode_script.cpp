/*
 * Parses explode scripts into ExplodeSettings. Each non-comment line is split at '=' and at the
 * '/' after it. Its key is looked up, ignoring case, in a table giving the settings field, the
 * allowed limits and whether the range is stored inverted, and its two numbers are checked against
 * those limits. The settings change only once the whole script has been read without a problem.
 */
#include "project/explode_script.h"

#include <array>
#include <cctype>
#include <charconv>

namespace quarn {

namespace {

struct KeyRule {
  std::string_view key;
  // Pointer to the ExplodeSettings member this key fills, so one loop serves every key.
  ExplodeRange ExplodeSettings::*field;
  int32_t lowest;  // the limits of a value as read
  int32_t highest;
  bool storedFromTop;  // stored as 50000 minus the value read
};

// Limits keep every later product inside 64 bits and the frame names at three digits.
constexpr std::array<KeyRule, 8> kRules{{
    {"velocity", &ExplodeSettings::velocity, 0, 1000000, false},
    {"air density", &ExplodeSettings::airDensity, 0, 50000, true},
    {"spin", &ExplodeSettings::spin, -3600000, 3600000, false},
    {"dummy", &ExplodeSettings::dummy, -1000000, 1000000, false},
    {"gravity", &ExplodeSettings::gravity, -1000000, 1000000, false},
    {"x angle", &ExplodeSettings::xAngle, -360, 360, false},
    {"z angle", &ExplodeSettings::zAngle, -360, 360, false},
    {"frames", &ExplodeSettings::frames, 1, 999, false},
}};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Accepts surrounding spaces and a leading '+', which from_chars alone refuses; trailing text such
// as "12x", or an empty value, fails.
bool readNumber(std::string_view s, int32_t& value) {
  s = trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

std::string defaultExplodeScript() {
  return "velocity=500/500\r\nair density=480/480\r\nspin=3000/3000\r\ndummy=510/510\r\ngravity=0/0\r\n"
         "x angle=-90/90\r\nz angle=-90/90\r\nframes=1/30\r\n";
}

bool parseExplodeScript(std::string_view text, ExplodeSettings& settings, std::string& problem) {
  // Lines are applied to a copy, so a refused script leaves the caller's settings untouched even
  // after earlier good lines.
  ExplodeSettings read = settings;
  int64_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Splitting at LF and then trimming also removes the CR of a CR LF line end.
    std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The line is counted before the skip, so reported numbers match the file's lines, blank and
    // comment lines included.
    ++lineNumber;
    if (line.empty() || line.front() == ';') continue;
    const std::string where = "Explode script line " + std::to_string(lineNumber) + ": ";
    // The slash is sought only after '=', so a slash in the key does not split the values.
    const size_t eq = line.find('='), slash = line.find('/', eq == std::string_view::npos ? 0 : eq);
    if (eq == std::string_view::npos || slash == std::string_view::npos) {
      problem = where + "expected key=minimum/maximum";
      return false;
    }
    const std::string key = lowered(trimmed(line.substr(0, eq)));
    const KeyRule* rule = nullptr;
    for (const KeyRule& r : kRules)
      if (r.key == key) rule = &r;
    if (!rule) {
      problem = where + "unknown key '" + std::string(trimmed(line.substr(0, eq))) + "'";
      return false;
    }
    ExplodeRange range;
    if (!readNumber(line.substr(eq + 1, slash - eq - 1), range.min) ||
        !readNumber(line.substr(slash + 1), range.max)) {
      problem = where + "the minimum and maximum must be whole numbers";
      return false;
    }
    if (range.min < rule->lowest || range.max > rule->highest || range.min > range.max) {
      problem = where + std::string(rule->key) + " must run from " + std::to_string(rule->lowest) + " to " +
                std::to_string(rule->highest) + ", minimum first";
      return false;
    }
    // The stored range is swapped so min stays below max: air density 400/480 becomes 49520/49600.
    if (rule->storedFromTop) range = {50000 - range.max, 50000 - range.min};
    read.*(rule->field) = range;
  }
  settings = read;
  return true;
}

}  // namespace quarn
