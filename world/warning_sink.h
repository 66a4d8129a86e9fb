#pragma once
// Where loaders report what they skipped or defaulted. The engine connects it to its log;
// tests collect the lines. An empty sink drops them.

#include <functional>
#include <string_view>

namespace quarn {

using WarningSink = std::function<void(std::string_view)>;

inline void warnTo(const WarningSink& sink, std::string_view text) {
  if (sink) sink(text);
}

}  // namespace quarn
