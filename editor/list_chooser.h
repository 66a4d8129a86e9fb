#pragma once
// A full-screen list of texts to choose one from, 30 rows a page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

struct Engine;
struct DialogScreens;

// The index of the text clicked, or -1 after Esc or the close box. Page Up and Page Down turn
// the pages. Under automation a queued `text` answer names the entry, by its text or index.
int32_t chooseFromList(Engine& engine, std::string_view title, const std::vector<std::string>& items);

// The editor's screens for the brains' dialog instructions (brain/library/library_state.h).
DialogScreens editorDialogScreens(Engine& engine);

}  // namespace quarn
