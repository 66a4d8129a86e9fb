/*
 * Reads and edits visual files as text. Each edit loads the whole file, splits it into part lines
 * and a preserved tail, changes the line list and writes everything back through replaceFile.
 * Frames are not stored as such: frameOfEachLine derives a 1-based frame index for every line on
 * each call, and frameRange turns that into one frame's span of lines. Frame and part arguments
 * therefore address lines by position. Paths go through absolutePaths on the way out to callers
 * and through storedPaths on the way in, one field at a time.
 */
#include "project/visual_file.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "core/file_bytes.h"
#include "core/staged_file.h"

namespace quarn {

namespace {

constexpr int kFieldCount = 31;

// Always yields at least one field, so frameNumberOf can index 0 safely: an empty line gives one
// empty field, and "a||b" gives three fields with an empty middle one.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t bar = line.find('|', start);
    fields.push_back(
        line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return fields;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The whole field as a decimal integer; nullopt for anything else (empty, text, overflow).
std::optional<int32_t> integerField(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars takes no leading '+', hence the strip above. A trailing non-digit such as "12x"
  // leaves end short of the field's end and is refused, and a value beyond int32 sets ec.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes after the inserted text, so text that was just inserted is never scanned
  // again.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Paths in a visual file start with "./" for the program folder. Only a field's start is
// replaced, so that "../" inside a path stays as it is.
std::string mapFields(std::string_view line, const std::function<std::string(std::string_view)>& field) {
  std::string out;
  std::vector<std::string_view> fields = splitFields(line);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '|';
    out += field(fields[i]);
  }
  return out;
}

std::string absolutePaths(std::string_view text, std::string_view base) {
  return mapFields(text, [&](std::string_view f) {
    std::string s(f);
    replaceAll(s, "\\", "/");
    // Backslashes become slashes first, so ".\images\x.bmp" with base "/games/" ends up as
    // "/games/images/x.bmp".
    if (!base.empty() && s.starts_with("./")) s = std::string(base) + s.substr(2);
    return s;
  });
}

std::string storedPaths(std::string_view text, std::string_view base) {
  return mapFields(text, [&](std::string_view f) {
    std::string s(f);
    // The reverse of absolutePaths: "/games/images/x.bmp" with base "/games/" is stored as
    // "./images/x.bmp". A base of "./" would map a field onto itself, so it is skipped.
    if (!base.empty() && base != "./" && s.starts_with(base)) s = "./" + s.substr(base.size());
    return s;
  });
}

// A visual file split into its part lines and whatever follows the first empty line (kept as it
// is when the file is rewritten).
struct VisualText {
  std::vector<std::string> lines;
  std::string tail;
};

VisualText splitVisual(std::string_view text) {
  VisualText v;
  size_t at = 0;
  while (at < text.size()) {
    size_t lf = text.find('\n', at);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view line = text.substr(at, end - at);
    // Dropping a trailing '\r' makes CR LF and LF files read alike.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      // The tail starts at the empty line itself and keeps every byte after it, so joinVisual
      // writes it back unchanged.
      v.tail = std::string(text.substr(at));
      break;
    }
    v.lines.emplace_back(line);
    at = next;
  }
  return v;
}

std::string joinVisual(const VisualText& v) {
  std::string out;
  // Every part line is rewritten with CR LF whatever ending it had on disk.
  for (const std::string& line : v.lines) out += line + "\r\n";
  out += v.tail;
  return out;
}

std::optional<VisualText> loadVisual(std::string_view path, std::string* problem) {
  std::string bytes;
  FileRead r = readFileBytes(path, kMaxVisualFileBytes, bytes);
  if (r != FileRead::Ok) {
    if (problem) {
      *problem = std::string(path) + (r == FileRead::Missing    ? ": no such visual file"
                                      : r == FileRead::TooLarge ? ": visual file too large"
                                                                : ": visual file cannot be read");
    }
    return std::nullopt;
  }
  return splitVisual(bytes);
}

bool saveVisual(std::string_view path, const VisualText& v) { return replaceFile(path, joinVisual(v)); }

// The line indices [first, last) of frame `frame` (from 1), or nullopt.
std::optional<std::pair<size_t, size_t>> frameRange(const std::vector<int32_t>& frames, int32_t frame) {
  // Frame indices never decrease and climb by one, so each frame is one contiguous run. For frames
  // {1,1,2,2,2} and frame 2 the result is [2,5).
  auto first = std::find(frames.begin(), frames.end(), frame);
  if (first == frames.end()) return std::nullopt;
  auto last = std::find_if(first, frames.end(), [&](int32_t f) { return f != frame; });
  return std::pair<size_t, size_t>(static_cast<size_t>(first - frames.begin()),
                                   static_cast<size_t>(last - frames.begin()));
}

// A first field that is not a number reads as 0, which frameOfEachLine treats as continuing the
// current frame.
int32_t frameNumberOf(std::string_view line) { return integerField(splitFields(line)[0]).value_or(0); }

// Everything from the first '|' on is kept; a line with no '|' becomes just the number.
std::string withFrameNumber(std::string_view line, int32_t number) {
  size_t bar = line.find('|');
  return std::to_string(number) +
         std::string(bar == std::string_view::npos ? std::string_view() : line.substr(bar));
}

}  // namespace

VisualPart parsePartLine(std::string_view line) {
  VisualPart p;
  std::vector<std::string_view> f = splitFields(line);
  // Padding to 31 fields lets every missing field read as empty and so take its default; fields
  // beyond the 31st are ignored.
  f.resize(kFieldCount);
  auto num = [&](int field, int32_t fallback) {
    return integerField(f[static_cast<size_t>(field - 1)]).value_or(fallback);
  };
  auto path = [&](int field, std::string_view fallback) {
    std::string_view s = trim(f[static_cast<size_t>(field - 1)]);
    return std::string(s.empty() ? fallback : s);
  };
  p.frame = num(1, 1);
  p.texture = path(2, kDefaultPartTexture);
  p.model = path(3, kDefaultPartModel);
  // Out-of-range modes clamp to the nearest end: a stored 7 becomes 3 and -2 becomes 0.
  p.textureMode = static_cast<TextureMode>(clampTo(num(4, 1), 0, 3));
  p.quality = static_cast<PartQuality>(clampTo(num(5, 3), 0, 3));
  p.metal = num(6, 0) != 0;
  p.flipFaces = num(7, 0) != 0;
  p.reserved8 = num(8, 0);
  p.reserved9 = num(9, 0);
  p.translucent = num(10, 0) != 0;
  p.transparent = num(11, 0) != 0;
  p.textureScale = num(12, 25000);
  for (int i = 0; i < 12; ++i) p.anchors[static_cast<size_t>(i)] = num(13 + i, 0);
  for (int i = 0; i < 3; ++i) p.colour[static_cast<size_t>(i)] = clampTo(num(25 + i, 255), 0, 255);
  p.colourExtra = num(28, 0);
  // Wrap direction has no 0, so a stored 0 clamps to 1.
  p.wrapDirection = static_cast<WrapDirection>(clampTo(num(29, 1), 1, 6));
  p.target = path(30, kDefaultPartModel);
  p.morphPercent = clampTo(num(31, 0), 0, 100);
  return p;
}

std::string formatPartLine(const VisualPart& p) {
  std::string s;
  auto add = [&](const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
      s += v;
    } else {
      s += std::to_string(v);
    }
    s += '|';
  };
  add(p.frame);
  add(p.texture);
  add(p.model);
  add(static_cast<int32_t>(p.textureMode));
  add(static_cast<int32_t>(p.quality));
  add(int32_t{p.metal});
  add(int32_t{p.flipFaces});
  add(p.reserved8);
  add(p.reserved9);
  add(int32_t{p.translucent});
  add(int32_t{p.transparent});
  add(p.textureScale);
  for (int32_t a : p.anchors) add(a);
  for (int32_t c : p.colour) add(c);
  add(p.colourExtra);
  add(static_cast<int32_t>(p.wrapDirection));
  add(p.target);
  add(p.morphPercent);
  // Every value was followed by '|'; removing the last one leaves exactly 31 fields with no
  // trailing bar.
  s.pop_back();
  return s;
}

std::string defaultPartLine(int32_t frame) {
  VisualPart p;
  p.frame = frame;
  return formatPartLine(p);
}

std::vector<std::string> visualLines(std::string_view text) { return splitVisual(text).lines; }

// The first line always opens frame 1, whatever number it carries. After that, a new frame starts
// only at a positive number different from the previous frame's, so lines numbered 5,5,0,7,5 give
// frames 1,1,1,2,3.
std::vector<int32_t> frameOfEachLine(const std::vector<std::string>& lines) {
  std::vector<int32_t> frames;
  int32_t index = 0, previous = INT_MIN;
  for (const std::string& line : lines) {
    int32_t n = frameNumberOf(line);
    if (index == 0) {
      index = 1;
      previous = n;
    } else if (n > 0 && n != previous) {
      ++index;
      previous = n;
    }
    frames.push_back(index);
  }
  return frames;
}

std::optional<std::vector<std::vector<VisualPart>>> readVisualFrames(std::string_view path,
                                                                     std::string_view baseDirectory,
                                                                     std::string* problem) {
  std::optional<VisualText> v = loadVisual(path, problem);
  if (!v) return std::nullopt;
  std::vector<int32_t> frames = frameOfEachLine(v->lines);
  // The last index equals the number of frames because indices climb by one.
  std::vector<std::vector<VisualPart>> out(frames.empty() ? 0 : static_cast<size_t>(frames.back()));
  for (size_t i = 0; i < v->lines.size(); ++i)
    out[static_cast<size_t>(frames[i] - 1)].push_back(
        parsePartLine(absolutePaths(v->lines[i], baseDirectory)));
  return out;
}

PartRead ReadPart(std::string_view visual, int32_t frame, int32_t part, std::string_view baseDirectory) {
  PartRead r;
  std::optional<VisualText> v = loadVisual(visual, nullptr);
  if (!v) return r;
  std::vector<int32_t> frames = frameOfEachLine(v->lines);
  // The counts are set before the lookups, so a missing frame or part still reports them.
  r.frames = frames.empty() ? 0 : frames.back();
  auto range = frameRange(frames, frame);
  if (!range) return r;
  r.parts = static_cast<int32_t>(range->second - range->first);
  if (part < 1 || part > r.parts) return r;
  r.found = true;
  r.line = absolutePaths(v->lines[range->first + static_cast<size_t>(part - 1)], baseDirectory);
  return r;
}

bool WritePart(std::string_view visual, int32_t frame, int32_t part, std::string_view line,
               std::string_view baseDirectory) {
  // A line end inside the new line would split it into several parts; an empty one would end
  // the file there and lose every part after it.
  if (line.empty() || line.find_first_of("\r\n") != std::string_view::npos) return false;
  std::optional<VisualText> v = loadVisual(visual, nullptr);
  if (!v) return false;
  auto range = frameRange(frameOfEachLine(v->lines), frame);
  if (!range || part < 1 || static_cast<size_t>(part) > range->second - range->first) return false;
  // Only this line changes, with the base turned back into "./"; the other lines keep their text
  // but are all rewritten with CR LF.
  v->lines[range->first + static_cast<size_t>(part - 1)] = storedPaths(line, baseDirectory);
  return saveVisual(visual, *v);
}

bool AddPart(std::string_view visual, int32_t frame, int32_t part) {
  std::string problem;
  std::optional<VisualText> v = loadVisual(visual, &problem);
  if (!v) {
    // A failed load counts as a new visual only when the file is absent and a second read also
    // reports it missing.
    if (!fileIsPresent(visual)) {
      std::string bytes;
      // Missing: a new visual; anything else unreadable (a folder, too large) stays untouched.
      if (readFileBytes(visual, kMaxVisualFileBytes, bytes) != FileRead::Missing) return false;
      v = VisualText{};
    } else {
      return false;
    }
  }
  std::vector<int32_t> frames = frameOfEachLine(v->lines);
  int32_t count = frames.empty() ? 0 : frames.back();
  if (frame == count + 1 && part == 0) {
    // A new frame after the last: its number must differ from the last line's.
    int32_t last = v->lines.empty() ? 0 : frameNumberOf(v->lines.back());
    // With the last line numbered 4, the new line is numbered 5. When the last line reads 0 or
    // there are no lines, the frame index is used instead.
    int32_t number = last > 0 ? last + 1 : frame;
    v->lines.push_back(defaultPartLine(number));
    return saveVisual(visual, *v);
  }
  auto range = frameRange(frames, frame);
  if (!range || part < 0 || static_cast<size_t>(part) > range->second - range->first) return false;
  // The new line copies the number of the frame's first line so that it stays in that frame. A
  // part equal to the frame's part count appends it at the frame's end.
  int32_t number = frameNumberOf(v->lines[range->first]);
  if (number <= 0) number = frame;
  v->lines.insert(v->lines.begin() + static_cast<std::ptrdiff_t>(range->first + static_cast<size_t>(part)),
                  defaultPartLine(number));
  return saveVisual(visual, *v);
}

bool DeletePart(std::string_view visual, int32_t frame, int32_t part) {
  std::optional<VisualText> v = loadVisual(visual, nullptr);
  if (!v) return false;
  auto range = frameRange(frameOfEachLine(v->lines), frame);
  if (!range || part < 1 || static_cast<size_t>(part) > range->second - range->first) return false;
  v->lines.erase(v->lines.begin() +
                 static_cast<std::ptrdiff_t>(range->first + static_cast<size_t>(part - 1)));
  return saveVisual(visual, *v);
}

bool RearrangeFrames(std::string_view visual, std::string_view dataDirectory, const FrameListEditor& edit) {
  std::optional<VisualText> v = loadVisual(visual, nullptr);
  if (!v || !edit) return false;
  std::vector<int32_t> frames = frameOfEachLine(v->lines);
  int32_t count = frames.empty() ? 0 : frames.back();
  // The list goes to a fixed name in the data folder and is overwritten on every call.
  std::string listPath = std::string(dataDirectory) + "temp2.tmp";
  std::string list = std::string(kFrameListHeader) + "\r\n";
  for (int32_t f = 1; f <= count; ++f) list += std::to_string(f) + "\r\n";
  if (!replaceFile(listPath, list)) return false;
  // A cancelled edit returns here, before the visual is touched.
  if (!edit(listPath)) return false;

  std::string edited;
  if (readFileBytes(listPath, kMaxVisualFileBytes, edited) != FileRead::Ok) return false;
  // Every number in the list, in order; commas and blanks separate numbers on one line.
  std::vector<int32_t> order;
  size_t at = 0;
  while (at < edited.size()) {
    size_t lf = edited.find('\n', at);
    std::string_view line =
        std::string_view(edited).substr(at, lf == std::string::npos ? std::string::npos : lf - at);
    at = lf == std::string::npos ? edited.size() : lf + 1;
    // A line "3, 1 2" adds 3, 1 and 2. The header line stops at its 'R'. A digit run too long for
    // int32 reads as 0 and, like numbers above count, is skipped.
    for (size_t i = 0; i < line.size();) {
      if (line[i] < '0' || line[i] > '9') {
        // Text (the header line, a note) makes the rest of the line no list entry.
        if (line[i] != ' ' && line[i] != ',' && line[i] != '\t' && line[i] != '\r') break;
        ++i;
        continue;
      }
      size_t j = i;
      while (j < line.size() && line[j] >= '0' && line[j] <= '9') ++j;
      int32_t n = integerField(line.substr(i, j - i)).value_or(0);
      if (n >= 1 && n <= count) order.push_back(n);
      i = j;
    }
  }
  if (order.empty()) return false;

  VisualText out;
  out.tail = v->tail;
  for (size_t j = 0; j < order.size(); ++j) {
    // Every entry lies within 1..count, so the range is always found. Listing 2,1,2 for three
    // frames yields old frames 2, 1 and 2 renumbered 1, 2 and 3, and old frame 3 is dropped.
    auto range = frameRange(frames, order[j]);
    for (size_t i = range->first; i < range->second; ++i)
      out.lines.push_back(withFrameNumber(v->lines[i], static_cast<int32_t>(j + 1)));
  }
  return saveVisual(visual, out);
}

}  // namespace quarn
