/*
 * Answers the network instructions from the platform's session state: player number, per-player
 * activity, mode, host and mismatch flags, and text messages. Element ownership is read straight
 * from the element table. Sending goes through the platform's net session object and answers 0
 * when none is open, while polling goes through the session state.
 */
#include "brain/library/network_handlers.h"

#include <algorithm>
#include <cstring>

#include "brain/library/element_access.h"
#include "brain/library/library_state.h"
#include "platform/net/net_session.h"
#include "platform/platform_state.h"

namespace quarn::handlers {

namespace {

SessionState& session(Engine* engine) { return engine->platform->network; }

}  // namespace

int32_t machineNumberSet(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t) {
  // Out-of-range numbers are clamped rather than refused: -5 becomes 0, and anything past the top
  // becomes kNetPlayerCount - 1.
  session(engine).setPlayerNumber(std::clamp(n, 0, kNetPlayerCount - 1));
  return 0;
}

int32_t machineNumber(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return session(engine).playerNumber();
}

int32_t machineStatus(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t) {
  // Numbers at or below 0, or at or past kNetPlayerCount, answer 0 without reading any activity.
  if (n <= 0 || n >= kNetPlayerCount) return 0;
  int32_t counter = session(engine).activity(n);
  if (n == session(engine).playerNumber()) return counter == 0 ? 1 : 2;
  return counter;
}

int32_t machineElement(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r ? r->machine : 0;
}

int32_t machineElementFind(Engine* engine, int32_t m, int32_t first, int32_t last, int32_t mask, int32_t) {
  int32_t from = indexOf(engine, first);
  int32_t to = indexOf(engine, last);
  if (from < 0 || to < 0) return 0;
  // Only the upper end is clamped to the last used element; if from lies beyond to, the loop never
  // runs and the answer is 0.
  to = std::min(to, lastElementIndex(engine));
  const ElementRecord* table = elementTable(engine->memory);
  for (int32_t i = from; i <= to; ++i) {
    const ElementRecord& r = table[i];
    // The mask is tested as unsigned bits, so a negative mask also tests the top bit of the
    // identity.
    if (r.machine == m && (mask == 0 || (r.element_id & static_cast<uint32_t>(mask)) != 0))
      return elementHandle(engine->memory, i);
  }
  return 0;
}

int32_t networkMode(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return session(engine).active() ? -1 : 0;
}

int32_t networkMismatch(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return session(engine).mismatch(world(engine).tick.counter) ? -1 : 0;
}

int32_t hostFlag(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return session(engine).active() && session(engine).host() ? -1 : 0;
}

int32_t strSend(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  NetSession* net = engine->platform->session.get();
  if (!net || !net->open()) return 0;
  net->sendText(std::string(stringOrEmpty(engine->memory, brainLibrary(*engine).buffers, s)));
  return -1;
}

int32_t strPoll(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  if (!isBufferHandle(s)) return 0;
  std::span<uint8_t> dst = bufferBytes(brainLibrary(*engine).buffers, s);
  if (dst.empty()) return 0;
  TextMessage message;
  if (!session(engine).pollText(message)) return 0;
  // One byte is kept for the terminating zero, which the empty check above makes room for; a
  // 4-byte buffer takes at most 3 text bytes.
  size_t length = std::min(message.text.size(), dst.size() - 1);
  std::memcpy(dst.data(), message.text.data(), length);
  dst[length] = 0;
  // A sender of 0 is answered as 1, so a taken text never answers 0, which is kept for nothing
  // waiting.
  return message.sender != 0 ? static_cast<int32_t>(message.sender) : 1;
}

}  // namespace quarn::handlers
