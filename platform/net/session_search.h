#pragma once
// Looking for a session at one address and port before joining it: each attempt asks the
// address for a connection and waits up to `attemptMillis` for the answer. A copy that hosts
// there answers; the connection is then dropped at once (the host hears it but never lists it
// as a player, since it never asks to join).

#include <cstdint>
#include <string>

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
};

SearchResult findSession(const SessionSearch& search, std::string& problem);

}  // namespace quarn
