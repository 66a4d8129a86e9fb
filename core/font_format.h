#pragma once
// The layout of a bitmap font file ("font.fnt", "font8.fnt"), shared by the engine that reads
// it and the data generator that writes it: an 819-byte header, two 1024-byte tables, then the
// glyph strip bitmap. Multi-byte fields are little-endian.

#include <cstdint>

namespace quarn {

inline constexpr uint32_t kFontHeaderBytes = 819;
inline constexpr uint32_t kFontTableBytes = 1024;
inline constexpr uint32_t kFontBitmapStart = kFontHeaderBytes + 2 * kFontTableBytes;  // 2867

// Header fields, by byte offset.
inline constexpr uint32_t kFontBitmapAddressOffset = 0;    // 4 bytes, replaced at load
inline constexpr uint32_t kFontLineGapOffset = 38;         // 1 byte
inline constexpr uint32_t kFontWidthsOffset = 39;          // 256 bytes, one per character code
inline constexpr uint32_t kFontBitOffsetsOffset = 295;     // 256 x uint16: glyph start in a bitmap row
inline constexpr uint32_t kFontHeightOffset = 809;         // uint16: rows
inline constexpr uint32_t kFontBytesPerRowOffset = 811;    // uint16
inline constexpr uint32_t kFontLetterSpacingOffset = 815;  // uint16
inline constexpr uint32_t kFontSpaceWidthOffset = 817;     // int16

}  // namespace quarn
