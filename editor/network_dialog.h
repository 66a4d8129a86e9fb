#pragma once
// The network connection dialog: where a copy that finds no "network.ini" chooses to host a
// session or to join one found at an address and port.
//
// Choosing the address and port (Search, or Enter while no session is listed) starts a search
// there that is repeated every 3 seconds, each answer refreshing the session list; editing the
// address or port stops it and empties the list. A search still going when the next one is due
// is left to finish (that one is skipped); a search that cannot be made asks "Could not find
// host! Retry?": OK searches again at once, Cancel stops the repeated search.
//
// The dialog only draws and reads input; what searching, hosting and joining do is handed in
// by the program (app/network_start.cpp), so that the editor does not open sessions itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quarn {

struct Engine;

inline constexpr size_t kSessionNameCapacity = 200;
inline constexpr uint64_t kSessionSearchPeriodMillis = 3000;

struct NetworkDialogFields {
  std::string address = "127.0.0.1";
  std::string port;         // decimal; empty or 0: the default port
  std::string sessionName;  // preset by the caller (the computer's name, or "Session")
};

struct NetworkDialogActions {
  enum class Search { Pending, Found, NotFound, Failed };
  // Starts looking for a session at the address and port the fields hold (giving up a search
  // still going): Pending, or Failed with `problem` when no search can be made there.
  std::function<Search(const NetworkDialogFields& fields, std::string& problem)> startSearch;
  // Where the search stands, without waiting: Found with the session's name (already cleaned
  // for showing), NotFound when nobody answered.
  std::function<Search(std::string& sessionName, std::string& problem)> pollSearch;
  // Gives up a search still going.
  std::function<void()> stopSearch;
  // Milliseconds since any fixed moment; the steady clock when not given.
  std::function<uint64_t()> clockMillis;
  // Opens a session; false when it could not be opened (the dialog then says so and stays).
  std::function<bool(const NetworkDialogFields& fields)> host;
  std::function<bool(const NetworkDialogFields& fields)> join;
};

// Shows the dialog until a session is hosted or joined (true) or the user cancels it with the
// Cancel button, Esc or the close box (false). Join is refused while no session is listed.
// Under automation the dialog reads the script's keys and clicks as a user's, taking the
// script's next line only while no search is going on; when the script has nothing more it
// ends as if cancelled.
bool networkConnectionDialog(Engine& engine, NetworkDialogFields fields, const NetworkDialogActions& actions);

}  // namespace quarn
