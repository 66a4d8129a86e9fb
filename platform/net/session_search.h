#pragma once
// Looking for a session at one address and port before joining it: the probe asks the address
// for a connection and, once it is answered, asks for the session's name; a hosting copy
// answers with it. The probe then leaves at once (the host hears it but never lists it as a
// player, since it never asks to join). An answer without a name in time counts as nobody.
//
// SessionProbe never waits by itself, so the connection dialog can search while it goes on
// drawing; findSession() waits for it, attempt after attempt.

#include <chrono>
#include <cstdint>
#include <string>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace quarn {

struct SessionSearch {
  std::string address = "127.0.0.1";
  uint16_t port = 0;
  int attempts = 1;
  int attemptMillis = 1000;
};

enum class SearchResult {
  Found,     // a session answered
  NotFound,  // every attempt went unanswered (or there were none)
  Failed,    // the search could not be made: `problem` says why (not an address, no socket)
  Pending,   // a probe is still waiting for its answer
};

// The control messages of a search, on the session's control channel: the probe's question
// and the host's answer (followed by the session's name).
inline constexpr uint8_t kControlNameQuery = 'Q';
inline constexpr uint8_t kControlNameAnswer = 'S';

class SessionProbe {
 public:
  SessionProbe() = default;
  ~SessionProbe();
  SessionProbe(const SessionProbe&) = delete;
  SessionProbe& operator=(const SessionProbe&) = delete;

  // Starts one attempt at the search's address and port (giving up one still going): Pending,
  // or Failed with `problem` when it cannot be made.
  SearchResult start(const SessionSearch& search, std::string& problem);
  // Where the attempt stands, waiting up to `waitMillis` for news: Pending, Found with the
  // session's name (cleaned: at most 200 bytes, no control bytes), or NotFound once the
  // attempt's time is up.
  SearchResult poll(int waitMillis, std::string& sessionName, std::string& problem);
  bool busy() const { return host_ != nullptr; }
  // Gives up the attempt still going, if any.
  void stop();

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  std::string where_;  // "address:port", for the messages
  std::chrono::steady_clock::time_point until_{};
};

// Waits through up to `attempts` attempts; Found fills `sessionName` when it is given.
SearchResult findSession(const SessionSearch& search, std::string& problem,
                         std::string* sessionName = nullptr);

}  // namespace quarn
