/*
 * Holds the session's changing state behind one mutex, shared by the network worker and the world
 * step. receive() either queues a text or parses a state packet against the current receiver view
 * without the lock. Then, under the lock, it parses again if the view was replaced in the
 * meantime, and hands an accepted packet to applyLocked(). That function checks the per-peer
 * sequence and copies elements and shared values in. The world step configures the state through
 * open(), setReceiverView() and the setters, drives the send countdown and activity halving
 * through stepExchange(), and reads results through getters that copy.
 */
#include "platform/net/session_state.h"

#include <algorithm>

namespace quarn {
namespace {

// Each queued text is charged these bytes plus its characters against kTextBufferBytes.
constexpr size_t kTextHeaderBytes = 4;      // the sender identifier stored before each text
constexpr size_t kTextWireHeaderBytes = 8;  // word 0 (a text, not a state packet), the sender

// Every word is -1, kInReceived included, so an element that never got an update reads as nothing
// received.
NetStateWords emptyWords() {
  NetStateWords words;
  words.fill(kNetEmptyWord);
  return words;
}

}  // namespace

SessionState::SessionState() { incoming_.fill(emptyWords()); }

// Keeps the view's netSync, highest element and shared-list size and replaces only the game
// identifier. The shared list keeps its length while its entries are emptied. The outgoing
// sequence and the player number are not reset.
void SessionState::open(uint32_t gameId, bool host) {
  std::lock_guard guard(lock_);
  active_ = true;
  // The view is copied, not edited, because a worker may still be reading the old one outside the
  // lock.
  auto view = std::make_shared<ReceiverView>(*view_);
  view->gameId = gameId;
  view_ = std::move(view);
  host_ = host;
  incoming_.fill(emptyWords());
  std::fill(shared_.begin(), shared_.end(), std::nullopt);
  lastSequence_.clear();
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
  // A netSync shorter than the element table leaves the view's remaining words 0, and a longer one
  // is cut to 256 words. highestElement is clamped to -1..255, where -1 lets no element through.
  size_t given = std::min<size_t>(netSync.size(), kNetElementCount);
  highestElement = std::clamp(highestElement, -1, kNetElementCount - 1);
  sharedTableBytes = std::max(0, sharedTableBytes);
  std::lock_guard guard(lock_);
  // The world step passes its view on every step; it seldom changes, and the values that
  // arrived for the shared list stay as long as the list does. Compared in place: no copy
  // unless it changed.
  const ReceiverView& now = *view_;
  // Example: 10 words equal to the view's first 10, with the view's other 246 words 0 and the same
  // two numbers, return here without allocating.
  if (now.highestElement == highestElement && now.sharedTableBytes == sharedTableBytes &&
      std::equal(netSync.begin(), netSync.begin() + static_cast<long>(given), now.netSync.begin()) &&
      std::all_of(now.netSync.begin() + static_cast<long>(given), now.netSync.end(),
                  [](uint32_t w) { return w == 0; }))
    return;
  auto view = std::make_shared<ReceiverView>();
  view->gameId = now.gameId;
  std::copy_n(netSync.begin(), given, view->netSync.begin());
  view->highestElement = highestElement;
  view->sharedTableBytes = sharedTableBytes;
  // The shared list is rebuilt empty only when its size changed: a 24-byte table gives three
  // entries, at positions 0, 8 and 16.
  if (view->sharedTableBytes != now.sharedTableBytes)
    shared_.assign(static_cast<size_t>(sharedTableBytes / kSharedRecordBytes), std::nullopt);
  view_ = std::move(view);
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

namespace {

PacketVerdict parseWith(std::span<const uint8_t> bytes, uint32_t gameId, std::span<const uint32_t> netSync,
                        int32_t highestElement, int32_t sharedTableBytes, ParsedPacket& packet) {
  PacketContext context;
  context.gameId = gameId;
  context.highestElement = highestElement;
  context.netSync = netSync;
  context.sharedTableBytes = sharedTableBytes;
  return parseStatePacket(bytes, context, packet);
}

// A first word of 0 marks a text; a state packet starts with the game identifier, which is never
// 0.
bool isText(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

}  // namespace

ReceiveResult SessionState::receive(std::span<const uint8_t> bytes, uint32_t sender) {
  std::shared_ptr<const ReceiverView> view;
  {
    std::lock_guard guard(lock_);
    if (!active_) return ReceiveResult::kInactive;
    if (isText(bytes)) {
      // A text: the sender's player number, then the text, kept while the buffer has room
      // and the rest of a long one cut off.
      uint32_t player = kNetPlayerCount;
      // A message shorter than the 8-byte header leaves player at 100, out of range, so it counts
      // as malformed.
      if (bytes.size() >= kTextWireHeaderBytes)
        player = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                 static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24;
      if (player >= static_cast<uint32_t>(kNetPlayerCount)) {
        ++counts_.malformed;
        return ReceiveResult::kMalformed;
      }
      size_t length = std::min(bytes.size() - kTextWireHeaderBytes, kMaxTextBytes);
      // A text that does not fit whole is dropped yet still reported as applied: with 4000 bytes
      // used, a 100-byte text needs 104 more, which makes 4104 and is above 4096.
      if (textBytes_ + kTextHeaderBytes + length > kTextBufferBytes) return ReceiveResult::kApplied;
      auto text = bytes.subspan(kTextWireHeaderBytes, length);
      texts_.push_back({player, std::string(text.begin(), text.end())});
      textBytes_ += kTextHeaderBytes + length;
      return ReceiveResult::kApplied;
    }
    // Copying the shared_ptr keeps this view alive through the parse, even if setReceiverView()
    // replaces view_ meanwhile.
    view = view_;
  }
  // Read without the lock: the view cannot change under us, only be replaced.
  ParsedPacket packet;
  PacketVerdict verdict =
      parseWith(bytes, view->gameId, view->netSync, view->highestElement, view->sharedTableBytes, packet);
  std::lock_guard guard(lock_);
  // close() may have run while the packet was being parsed; nothing is applied then.
  if (!active_) return ReceiveResult::kInactive;
  if (view != view_) {
    // The world step changed what packets mean while this one was read: read it again by the
    // new view (rare: the view changes when elements or the shared list do).
    verdict = parseWith(bytes, view_->gameId, view_->netSync, view_->highestElement, view_->sharedTableBytes,
                        packet);
  }
  // A packet of another game sets the mismatch mark, which mismatch() clears again on every 64th
  // tick.
  if (verdict == PacketVerdict::kOtherGame) {
    mismatch_ = true;
    ++counts_.otherGame;
    return ReceiveResult::kOtherGame;
  }
  if (verdict != PacketVerdict::kAccepted) {
    ++counts_.malformed;
    return ReceiveResult::kMalformed;
  }
  return applyLocked(packet, sender);
}

ReceiveResult SessionState::applyLocked(const ParsedPacket& packet, uint32_t sender) {
  // Examples: a last sequence of 65535 followed by 1 gives 2, which is newer, so the packet is
  // applied. 5 followed by 5 gives 0, and 10 followed by 3 gives -7; both are replayed. A peer not
  // yet in the map may send any sequence.
  auto last = lastSequence_.find(sender);
  // Sequence numbers wrap at 16 bits: newer means ahead by less than half the circle.
  if (last != lastSequence_.end() &&
      static_cast<int16_t>(static_cast<uint16_t>(packet.header.sequence - last->second)) <= 0) {
    ++counts_.replayed;
    return ReceiveResult::kReplayed;
  }
  lastSequence_[sender] = packet.header.sequence;
  // The reader refuses player numbers of 100 and above, so this index stays inside activity_.
  ++activity_[packet.header.player];
  for (const ParsedElement& e : packet.elements) {
    incoming_[e.number] = e.words;
    // Marks the element as heard, since the parser left this word at -1.
    incoming_[e.number][kInReceived] = 0;
  }
  for (const SharedPair& p : packet.pairs) {
    auto index = static_cast<size_t>(p.position / kSharedRecordBytes);
    // Entries beyond the current list are skipped.
    if (index < shared_.size()) shared_[index] = p.value;
  }
  ++counts_.applied;
  // Heard from every active player: answer on the next step.
  if (++packetsSinceSend_ >= activePlayers_) {
    sendCountdown_ = 0;
    packetsSinceSend_ = 0;
  }
  return ReceiveResult::kApplied;
}

// Lets a peer that connects again start its sequence over without its packets counting as
// replayed.
void SessionState::forgetSender(uint32_t sender) {
  std::lock_guard guard(lock_);
  lastSequence_.erase(sender);
}

bool SessionState::stepExchange(uint32_t tickCounter) {
  std::lock_guard guard(lock_);
  if (!active_) return false;
  // Every 128 ticks each player's count is halved, and a player whose halved count stays above 1
  // is counted active: 5 becomes 2 and counts, while 3 becomes 1 and does not.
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
  // Wraps from 65535 to 0, which the receiver's half-circle comparison treats as newer; the first
  // call returns 1.
  return ++sequence_;
}

void SessionState::copyIncoming(std::array<NetStateWords, kNetElementCount>& out) const {
  std::lock_guard guard(lock_);
  out = incoming_;
}

NetStateWords SessionState::incoming(int32_t element) const {
  std::lock_guard guard(lock_);
  // An element number out of range reads as all -1, like an element never heard from.
  if (element < 0 || element >= kNetElementCount) return emptyWords();
  return incoming_[element];
}

void SessionState::setSharedValue(int32_t position, int32_t value) {
  std::lock_guard guard(lock_);
  // A position that is negative, off an 8-byte record or past the list is ignored.
  if (position < 0 || position % kSharedRecordBytes != 0) return;
  auto index = static_cast<size_t>(position / kSharedRecordBytes);
  if (index < shared_.size()) shared_[index] = value;
}

int32_t SessionState::sharedValue(int32_t position) const {
  // Gives -1 both for an entry never set and for one set to -1; sharedEntry() tells the two apart.
  return sharedEntry(position).value_or(kNetEmptyWord);
}

std::optional<int32_t> SessionState::sharedEntry(int32_t position) const {
  std::lock_guard guard(lock_);
  if (position < 0 || position % kSharedRecordBytes != 0) return std::nullopt;
  auto index = static_cast<size_t>(position / kSharedRecordBytes);
  return index < shared_.size() ? shared_[index] : std::nullopt;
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
  // Takes back the same 4-plus-length charge that receive() added, since the stored text keeps its
  // cut length.
  textBytes_ -= kTextHeaderBytes + out.text.size();
  return true;
}

}  // namespace quarn
