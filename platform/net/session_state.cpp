#include "platform/net/session_state.h"

#include <algorithm>

namespace quarn {
namespace {

constexpr size_t kTextHeaderBytes = 4;  // the sender identifier stored before each text

NetStateWords emptyWords() {
  NetStateWords words;
  words.fill(kNetEmptyWord);
  return words;
}

}  // namespace

SessionState::SessionState() {
  incoming_.fill(emptyWords());
  lastSequence_.fill(-1);
}

void SessionState::open(uint32_t gameId, bool host) {
  std::lock_guard guard(lock_);
  active_ = true;
  gameId_ = gameId;
  host_ = host;
  incoming_.fill(emptyWords());
  lastSequence_.fill(-1);
  activity_.fill(0);
  activePlayers_ = 0;
  sendCountdown_ = kSendCountdownStart;
  packetsSinceSend_ = 0;
  mismatch_ = false;
  texts_.clear();
  textBytes_ = 0;
  counts_ = {};
}

void SessionState::close() {
  std::lock_guard guard(lock_);
  active_ = false;
}

bool SessionState::active() const {
  std::lock_guard guard(lock_);
  return active_;
}

void SessionState::setReceiverView(std::span<const uint32_t> netSync, int32_t highestElement,
                                   int32_t sharedTableBytes) {
  std::lock_guard guard(lock_);
  std::fill(netSync_.begin(), netSync_.end(), 0u);
  std::copy_n(netSync.begin(), std::min<size_t>(netSync.size(), netSync_.size()), netSync_.begin());
  highestElement_ = std::clamp(highestElement, -1, kNetElementCount - 1);
  sharedTableBytes_ = std::max(0, sharedTableBytes);
  shared_.assign(static_cast<size_t>(sharedTableBytes_ / kSharedRecordBytes), kNetEmptyWord);
}

void SessionState::setPlayerNumber(int32_t player) {
  std::lock_guard guard(lock_);
  player_ = player;
}

int32_t SessionState::playerNumber() const {
  std::lock_guard guard(lock_);
  return player_;
}

void SessionState::setHost(bool host) {
  std::lock_guard guard(lock_);
  host_ = host;
}

bool SessionState::host() const {
  std::lock_guard guard(lock_);
  return host_;
}

ReceiveResult SessionState::receive(std::span<const uint8_t> bytes, uint32_t senderId) {
  std::lock_guard guard(lock_);
  if (!active_) return ReceiveResult::kInactive;
  if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0) {
    // A text: kept while the buffer has room, the rest of a long one cut off.
    size_t length = std::min(bytes.size() - 4, kMaxTextBytes);
    if (textBytes_ + kTextHeaderBytes + length > kTextBufferBytes) return ReceiveResult::kApplied;
    texts_.push_back(
        {senderId, std::string(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(length))});
    textBytes_ += kTextHeaderBytes + length;
    return ReceiveResult::kApplied;
  }
  PacketContext context;
  context.gameId = gameId_;
  context.highestElement = highestElement_;
  context.netSync = netSync_;
  context.sharedTableBytes = sharedTableBytes_;
  ParsedPacket packet;
  PacketVerdict verdict = parseStatePacket(bytes, context, packet);
  if (verdict == PacketVerdict::kOtherGame) {
    mismatch_ = true;
    ++counts_.otherGame;
    return ReceiveResult::kOtherGame;
  }
  if (verdict != PacketVerdict::kAccepted) {
    ++counts_.malformed;
    return ReceiveResult::kMalformed;
  }
  int32_t player = packet.header.player;
  int32_t last = lastSequence_[player];
  // Sequence numbers wrap at 16 bits: newer means ahead by less than half the circle.
  if (last >= 0 && static_cast<int16_t>(static_cast<uint16_t>(packet.header.sequence - last)) <= 0) {
    ++counts_.replayed;
    return ReceiveResult::kReplayed;
  }
  lastSequence_[player] = packet.header.sequence;
  ++activity_[player];
  for (const ParsedElement& e : packet.elements) {
    incoming_[e.number] = e.words;
    incoming_[e.number][kInReceived] = 0;
  }
  for (const SharedPair& p : packet.pairs)
    shared_[static_cast<size_t>(p.position / kSharedRecordBytes)] = p.value;
  ++counts_.applied;
  // Heard from every active player: answer on the next step.
  if (++packetsSinceSend_ >= activePlayers_) {
    sendCountdown_ = 0;
    packetsSinceSend_ = 0;
  }
  return ReceiveResult::kApplied;
}

void SessionState::forgetSequences() {
  std::lock_guard guard(lock_);
  lastSequence_.fill(-1);
}

bool SessionState::stepExchange(uint32_t tickCounter) {
  std::lock_guard guard(lock_);
  if (!active_) return false;
  if (tickCounter % kActivityPeriod == 0) {
    activePlayers_ = 0;
    for (int32_t& counter : activity_) {
      counter /= 2;
      if (counter > 1) ++activePlayers_;
    }
  }
  // Sends when the countdown runs out, or at once when a receive zeroed it.
  if (--sendCountdown_ > 0) return false;
  sendCountdown_ = kSendCountdownStart;
  return true;
}

uint16_t SessionState::nextSequence() {
  std::lock_guard guard(lock_);
  return ++sequence_;
}

NetStateWords SessionState::incoming(int32_t element) const {
  std::lock_guard guard(lock_);
  if (element < 0 || element >= kNetElementCount) return emptyWords();
  return incoming_[element];
}

int32_t SessionState::sharedValue(int32_t position) const {
  std::lock_guard guard(lock_);
  if (position < 0 || position % kSharedRecordBytes != 0) return kNetEmptyWord;
  size_t index = static_cast<size_t>(position / kSharedRecordBytes);
  return index < shared_.size() ? shared_[index] : kNetEmptyWord;
}

bool SessionState::mismatch(uint32_t tickCounter) {
  std::lock_guard guard(lock_);
  if (tickCounter % 64 == 0) mismatch_ = false;
  return mismatch_;
}

int32_t SessionState::activity(int32_t player) const {
  std::lock_guard guard(lock_);
  return player >= 0 && player < kNetPlayerCount ? activity_[player] : 0;
}

int32_t SessionState::activePlayers() const {
  std::lock_guard guard(lock_);
  return activePlayers_;
}

int32_t SessionState::sendCountdown() const {
  std::lock_guard guard(lock_);
  return sendCountdown_;
}

ReceiveCounts SessionState::counts() const {
  std::lock_guard guard(lock_);
  return counts_;
}

bool SessionState::pollText(TextMessage& out) {
  std::lock_guard guard(lock_);
  if (texts_.empty()) return false;
  out = std::move(texts_.front());
  texts_.pop_front();
  textBytes_ -= kTextHeaderBytes + out.text.size();
  return true;
}

}  // namespace quarn
