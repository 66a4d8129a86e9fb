/*
 * Writes warnings and shown messages as single lines to stderr and an optional file. Shown texts
 * are also kept for the dump, and a watched text is marked once a written line contains it.
 */
#include "core/engine_log.h"

#include <cstdio>

namespace quarn {

void EngineLog::warn(std::string_view text) { write("warning", text); }

void EngineLog::shown(std::string_view text) {
  shown_.emplace_back(text);
  write("message", text);
}

void EngineLog::watch(std::string text) {
  for (const Watch& w : watches_)
    if (w.text == text) return;
  // A text already watched is not added twice, so its seen mark is kept.
  watches_.push_back({std::move(text), false});
}

bool EngineLog::seen(std::string_view text) const {
  for (const Watch& w : watches_)
    if (w.text == text) return w.seen;
  return false;
}

void EngineLog::write(std::string_view kind, std::string_view text) {
  // One line per entry: line breaks inside a message would split it for readers of the log.
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  for (Watch& w : watches_)
    if (!w.seen && line.find(w.text) != std::string::npos) w.seen = true;
  if (echo_) std::fprintf(stderr, "quarn %.*s: %s\n", static_cast<int>(kind.size()), kind.data(), line.c_str());
  if (logFile_.empty()) return;
  // The file is reopened in append mode for every line; if it cannot be opened, that line is not
  // written to it.
  if (std::FILE* f = std::fopen(logFile_.c_str(), "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace quarn
