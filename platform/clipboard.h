#pragma once
// The text editor's clipboard block and its exchange with the system clipboard.
//
// The block holds the editor's cut-and-paste text with lines separated by a lone CR. The
// system clipboard holds UTF-8 with CR LF line ends; engine text is 8-bit, so bytes are read
// as Latin-1 on the way out, and on the way in every character beyond Latin-1 becomes "?".
// SDL's video subsystem must be initialised before either call.

#include <cstdint>

namespace quarn {

inline constexpr uint32_t kClipboardTag = 0xF1CAF1CA;
inline constexpr uint32_t kClipboardCapacity = 65535;

struct ClipboardBlock {
  uint32_t tag = 0;    // kClipboardTag once the block holds text
  uint32_t count = 0;  // characters in use
  char chars[kClipboardCapacity] = {};
};

// Places the block's text on the system clipboard with every CR turned into CR LF. Nothing
// happens, and the answer is false, when the block does not carry its tag or SDL refuses.
// A count beyond the capacity is taken as the capacity.
bool copyOut(const ClipboardBlock& block);

// Takes the system clipboard's text into the block, dropping every LF and every "|" (the
// engine's field separator), up to kClipboardCapacity characters, and sets the tag and the
// count. When the system clipboard holds no text the block is left as it was and the answer
// is false.
bool pasteIn(ClipboardBlock& block);

}  // namespace quarn
