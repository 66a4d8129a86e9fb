/*
 * Reads, edits and writes private-profile settings text while keeping every line of it. load reads
 * a regular file of at most 1 MB through POSIX calls and hands the text to parse. parse splits the
 * text into Line records, each tagged with the section it lies in and, for key lines, its trimmed
 * key. Reads search those records by case-insensitive section and key. Writes either replace a
 * line's text or insert a new line, and text and save join the lines back with CR LF. Values are
 * hex bytes plus a one-byte sum checksum, produced by encodeProfileStruct and checked by
 * readStruct.
 */
#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/staged_file.h"

namespace quarn {

namespace {

// Settings files are a few hundred bytes; anything far larger is not one.
constexpr off_t kMaxProfileBytes = 1 << 20;

// Only spaces and tabs are cut from the front; the back also loses a CR.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Case folding is ASCII only: "Video" matches "VIDEO", while other bytes must be equal.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// For example, {0x01, 0xFF} gives "01FF" and then the sum 0x100 wrapped to 0x00, so the result is
// "01FF00".
std::string encodeProfileStruct(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  uint8_t sum = 0;
  auto put = [&](uint8_t b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  };
  for (uint8_t b : bytes) {
    put(b);
    sum = static_cast<uint8_t>(sum + b);
  }
  put(sum);
  return out;
}

ProfileFile ProfileFile::load(const std::string& path) {
  // O_CLOEXEC keeps the descriptor out of any child process.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  // A folder, pipe or file over 1 MB leaves `text` empty, so the result has no lines and no keys.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxProfileBytes) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // read may return fewer bytes than asked; on an error or early end, the text keeps only what
    // arrived.
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return parse(text);
}

ProfileFile ProfileFile::parse(std::string_view text) {
  ProfileFile f;
  std::string section;
  size_t start = 0;
  // A last line without a newline is still taken; a trailing newline adds no empty line, because
  // start then equals the size.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line;
    line.text = std::string(raw);
    std::string_view t = trim(raw);
    // A "[" line without "]" is neither a section nor a key and is kept only as text.
    if (!t.empty() && t.front() == '[') {
      size_t close = t.find(']');
      if (close != std::string_view::npos) {
        section = std::string(trim(t.substr(1, close - 1)));
        line.isSection = true;
      }
    } else if (size_t eq = t.find('='); eq != std::string_view::npos && !t.empty() && t.front() != ';') {
      line.key = std::string(trim(t.substr(0, eq)));
    }
    // Lines before the first section header carry the section "".
    line.section = section;
    f.lines_.push_back(std::move(line));
    start = end + 1;
  }
  return f;
}

const ProfileFile::Line* ProfileFile::find(std::string_view section, std::string_view key) const {
  for (const Line& l : lines_)
    if (!l.isSection && !l.key.empty() && sameName(l.section, section) && sameName(l.key, key)) return &l;
  return nullptr;
}

std::optional<std::vector<uint8_t>> ProfileFile::readStruct(std::string_view section, std::string_view key,
                                                            size_t size) const {
  const Line* l = find(section, key);
  if (!l) return std::nullopt;
  std::string_view t = trim(l->text);
  // find only returns lines whose trimmed text held '=', so this find never yields npos.
  std::string_view value = trim(t.substr(t.find('=') + 1));
  // For example, size 4 needs exactly 10 hex digits.
  if (value.size() != (size + 1) * 2) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t sum = 0;
  for (size_t i = 0; i < value.size(); i += 2) {
    int hi = hexDigit(value[i]), lo = hexDigit(value[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  // The last byte is the checksum; at least one byte exists because the value has 2 (size + 1)
  // digits.
  uint8_t check = bytes.back();
  bytes.pop_back();
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  if (sum != check) return std::nullopt;
  return bytes;
}

std::optional<int32_t> ProfileFile::readInt(std::string_view section, std::string_view key) const {
  auto bytes = readStruct(section, key, 4);
  if (!bytes) return std::nullopt;
  uint32_t v = 0;
  // Bytes are little-endian: {0x78, 0x56, 0x34, 0x12} gives 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | (*bytes)[static_cast<size_t>(i)];
  return static_cast<int32_t>(v);
}

void ProfileFile::writeStruct(std::string_view section, std::string_view key,
                              const std::vector<uint8_t>& bytes) {
  // The whole line is rewritten as "key=value", dropping any spacing it had around '='.
  std::string text = std::string(key) + "=" + encodeProfileStruct(bytes);
  for (Line& l : lines_)
    if (!l.isSection && !l.key.empty() && sameName(l.section, section) && sameName(l.key, key)) {
      l.text = text;
      return;
    }
  Line added{text, std::string(section), false, std::string(key)};
  // After the section's last key line, or as a new section at the end.
  size_t at = lines_.size();
  bool found = false;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (sameName(lines_[i].section, section) && (lines_[i].isSection || !lines_[i].key.empty())) {
      found = true;
      at = i + 1;
    }
  if (!found) {
    // A blank separator goes before the new section unless the file is empty or already ends
    // blank.
    if (!lines_.empty() && !trim(lines_.back().text).empty())
      lines_.push_back(Line{"", lines_.back().section, false, ""});
    lines_.push_back(Line{"[" + std::string(section) + "]", std::string(section), true, ""});
    at = lines_.size();
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added);
}

void ProfileFile::writeInt(std::string_view section, std::string_view key, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  writeStruct(section, key,
              {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
               static_cast<uint8_t>(v >> 24)});
}

std::string ProfileFile::text() const {
  std::string out;
  // Every line, the last included, ends with CR LF.
  for (const Line& l : lines_) out += l.text + "\r\n";
  return out;
}

bool ProfileFile::save(const std::string& path) const { return replaceFile(path, text()); }

}  // namespace quarn
