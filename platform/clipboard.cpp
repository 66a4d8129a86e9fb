/*
 * Moves the editor's clipboard block to the system clipboard and back. On the way out each 8-bit
 * byte is taken as Latin-1 and written as UTF-8, and each CR becomes CR LF. On the way in, UTF-8
 * is decoded one character at a time into Latin-1 bytes, with "?" for anything outside it, and LF
 * and "|" are dropped.
 */
#include "platform/clipboard.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <string>

namespace quarn {

namespace {

void appendUtf8(std::string& out, unsigned char c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    // A Latin-1 byte from 0x80 up becomes two UTF-8 bytes, for example 0xE9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next character of UTF-8 text as a Latin-1 byte ("?" beyond Latin-1 or for a broken
// sequence); advances i past it.
char nextLatin1(const std::string_view text, size_t& i) {
  auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return static_cast<char>(lead);
  // The lead byte decides how many continuation bytes follow; a lone continuation byte (0x80 to
  // 0xBF) gives extra 0 and so becomes "?".
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t code = lead & (0x3F >> extra);
  int taken = 0;
  while (taken < extra && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
    // For C3 A9 the lead gives 0x03 and the continuation adds 0x29, so (3 << 6) | 0x29 = 0xE9.
    code = code << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
    ++taken;
  }
  // A truncated sequence consumes only the continuation bytes that were present, so the next call
  // starts at the byte that broke it.
  if (extra == 0 || taken < extra || code > 0xFF) return '?';
  return static_cast<char>(code);
}

}  // namespace

bool copyOut(const ClipboardBlock& block) {
  if (block.tag != kClipboardTag) return false;
  uint32_t count = std::min(block.count, kClipboardCapacity);
  std::string text;
  // Reserves the worst case of two bytes per character plus room for the terminator.
  text.reserve(2 * static_cast<size_t>(count) + 2);
  for (uint32_t i = 0; i < count; ++i) {
    auto c = static_cast<unsigned char>(block.chars[i]);
    if (c == 0) break;  // the system clipboard's text ends at the first NUL anyway
    if (c == '\r') {
      text += "\r\n";
    } else {
      appendUtf8(text, c);
    }
  }
  return SDL_SetClipboardText(text.c_str()) == 0;
}

bool pasteIn(ClipboardBlock& block) {
  if (!SDL_HasClipboardText()) return false;
  std::unique_ptr<char, decltype(&SDL_free)> raw(SDL_GetClipboardText(), &SDL_free);
  if (!raw || raw.get()[0] == '\0') return false;
  std::string_view text(raw.get());
  uint32_t count = 0;
  for (size_t i = 0; i < text.size() && count < kClipboardCapacity;) {
    char c = nextLatin1(text, i);
    // Dropping LF turns CR LF back into the block's lone CR; "|" would be read as a field
    // separator.
    if (c == '\n' || c == '|') continue;
    block.chars[count++] = c;
  }
  // The tag and the count are set only once text has been taken.
  block.tag = kClipboardTag;
  block.count = count;
  return true;
}

}  // namespace quarn
