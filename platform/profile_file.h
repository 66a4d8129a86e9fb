#pragma once
// Settings files in the private-profile text format: "[Section]" lines followed by
// "Key=Value" lines, CR LF line ends. Values written as structures are the structure's bytes
// in hexadecimal (two capital digits each) followed by one checksum byte, the low byte of
// the sum of the structure's bytes. Section and key names match whatever their letter case.
//
// Reading never fails: a missing, unreadable or malformed file simply has no keys. Writing
// keeps every other line of the file as it was (other programs keep their own settings in
// it) and replaces the file only once the new one is whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

class ProfileFile {
 public:
  // The file's text, or nothing when it cannot be read as a regular file of sensible size.
  static ProfileFile load(const std::string& path);
  static ProfileFile parse(std::string_view text);

  // The structure of `size` bytes stored under the key, or nothing when the key is missing,
  // its value is not 2 (size + 1) hexadecimal digits, or the checksum does not match.
  std::optional<std::vector<uint8_t>> readStruct(std::string_view section, std::string_view key,
                                                 size_t size) const;
  std::optional<int32_t> readInt(std::string_view section, std::string_view key) const;
  // Replaces the key's value, adding the key (and the section) when missing.
  void writeStruct(std::string_view section, std::string_view key, const std::vector<uint8_t>& bytes);
  void writeInt(std::string_view section, std::string_view key, int32_t value);

  std::string text() const;
  bool save(const std::string& path) const;

 private:
  struct Line {
    std::string text;
    std::string section;  // the section the line lies in ("" before the first)
    bool isSection = false;
    std::string key;  // for key lines
  };
  const Line* find(std::string_view section, std::string_view key) const;
  std::vector<Line> lines_;
};

// The value text of a structure: hex bytes and the checksum byte.
std::string encodeProfileStruct(const std::vector<uint8_t>& bytes);

}  // namespace quarn
