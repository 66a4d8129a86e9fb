#pragma once
// The network connection dialog: where a copy that finds no "network.ini" chooses to host a
// session or to join one found at an address and port.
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

struct NetworkDialogFields {
  std::string address = "127.0.0.1";
  std::string port;         // decimal; empty or 0: the default port
  std::string sessionName;  // preset by the caller (the computer's name, or "Session")
};

struct NetworkDialogActions {
  enum class Search { Found, NotFound, Failed };
  // Looks once for a session at the address and port the fields hold.
  std::function<Search(const NetworkDialogFields& fields)> search;
  // Opens a session; false when it could not be opened (the dialog then says so and stays).
  std::function<bool(const NetworkDialogFields& fields)> host;
  std::function<bool(const NetworkDialogFields& fields)> join;
};

// Shows the dialog until a session is hosted or joined (true) or the user cancels it with the
// Cancel button, Esc or the close box (false). Join is refused until a search found a session.
// Under automation the dialog reads the script's keys and clicks as a user's; when the script
// has nothing more it ends as if cancelled.
bool networkConnectionDialog(Engine& engine, NetworkDialogFields fields, const NetworkDialogActions& actions);

}  // namespace quarn
