#pragma once
// The engine's log: every message shown to the user and every warning, one line each.
//
// Lines go to stderr and, when QUARN_LOG names a file, are appended to it. Shown messages
// (boxes, notices, runtime errors) are also kept in order for the automation dump.

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

class EngineLog {
 public:
  EngineLog() = default;
  explicit EngineLog(std::string logFile) : logFile_(std::move(logFile)) {}

  // A warning or note of the engine (a skipped file, a defaulted setting, a missing feature).
  void warn(std::string_view text);
  // A text shown to the user; also kept for the dump.
  void shown(std::string_view text);

  const std::vector<std::string>& shownMessages() const { return shown_; }
  // Notes from now on whether a line holding `text` is written (for scripts that wait for a
  // line); seen() answers for a text being watched.
  void watch(std::string text);
  bool seen(std::string_view text) const;
  void setEcho(bool echo) { echo_ = echo; }

 private:
  void write(std::string_view kind, std::string_view text);

  std::string logFile_;
  std::vector<std::string> shown_;
  struct Watch {
    std::string text;
    bool seen = false;
  };
  std::vector<Watch> watches_;
  bool echo_ = true;
};

}  // namespace quarn
