/*
 * Lists a folder's sub-folders and matching files, and runs the selector screen over that list.
 * listFolder gathers and sorts the entries. On every event selectFile redraws the panel, the ".."
 * and "/" buttons, a page of rows and a scroll bar, then updates the current folder or the first
 * shown row from keys, clicks and knob drags. Each change of folder relists it and resets the view
 * to the top. The loop ends on a chosen file, Esc, the close box, an automation answer or the end
 * of input, after which the buttons are cleared and the mouse and keys must be released.
 */
#include "editor/file_selector.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"
#include "platform/platform_state.h"

namespace quarn {

namespace {

// Pixel height of one list row.
constexpr int32_t kRowPitch = 14;
// Rows moved by Page Up/Down and by a click on the bar outside the knob: one fewer than the 20
// shown, so the last row of a page becomes the first of the next.
constexpr int32_t kPageRows = 19;
constexpr uint8_t kTextColour = 255;

// Lower-cases and turns tabs into spaces. Sorting and the first-letter jump both compare these
// forms.
std::string lowered(std::string s) {
  for (char& c : s) c = c == '\t' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Drops one trailing slash, then cuts after the slash before it, so "/a/b/" gives "/a/". "/" stays
// "/" because a one-character folder keeps its slash. A path with no slash gets one appended.
std::string parentOf(std::string folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return folder + "/";
  return folder.substr(0, slash + 1);
}

struct Layout {
  int32_t x1, y1, x2, y2;      // the panel
  int32_t lx1, ly1, lx2, ly2;  // the list
  int32_t bx1, bx2;            // the scroll bar
};

// The panel is wide enough for 50 average characters plus 80 pixels, capped at the screen width
// less 8, and centred. The list starts 56 pixels in to leave room for the two buttons, and the
// scroll bar fills the gap between the list and the right edge.
Layout layOut(Engine& engine) {
  const int32_t width = std::min(kUiWidth - 8, 50 * uiAverageCharWidth(engine) + 80);
  Layout l;
  l.x1 = (kUiWidth - width) / 2;
  l.x2 = l.x1 + width;
  l.y1 = 40;
  l.y2 = 60 + 48 + kSelectorRows * kRowPitch + 16;
  l.lx1 = l.x1 + 56;
  l.lx2 = l.x2 - 32;
  l.ly1 = l.y1 + 56;
  l.ly2 = l.ly1 + kSelectorRows * kRowPitch;
  l.bx1 = l.lx2 + 4;
  l.bx2 = l.x2 - 12;
  return l;
}

}  // namespace

bool listFolder(const std::string& folder, const std::string& pattern, std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  std::vector<FolderEntry> folders, files;
  // A .bmp pattern also admits .ppm files.
  const bool pictures = lowered(pattern).ends_with(".bmp");
  while (dirent* d = readdir(dir)) {
    // The cap counts folders and files together. Entries past it are never read, so which ones are
    // dropped follows readdir's order, not the sort.
    if (folders.size() + files.size() >= kMaxListedEntries) break;
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Entries that stat cannot read are skipped. stat follows links, so a link to a folder is
    // listed as a folder.
    if (stat((folder + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // The "(dir) " prefix in the sort key places folders ahead of files whose lower-cased names
      // sort after "(".
      folders.push_back({lowered("(dir) " + name), name, "(dir) ", true});
    } else if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0 ||
               (pictures && fnmatch("*.ppm", name.c_str(), FNM_CASEFOLD) == 0)) {
      // FNM_CASEFOLD makes the pattern match regardless of case.
      files.push_back({lowered(name), name, std::to_string(st.st_size), false});
    }
  }
  closedir(dir);
  entries = std::move(folders);
  entries.insert(entries.end(), files.begin(), files.end());
  // Sorting on shown is case-insensitive; entries with equal keys have no fixed order.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.shown < b.shown; });
  return true;
}

std::string selectFile(Engine& engine, const std::string& startFolder, const std::string& pattern,
                       const std::string& title) {
  engine.log.shown(title);
  std::string scripted;
  // A queued automation answer is returned as the path without showing the screen.
  if (takeScriptedText(engine, scripted)) {
    engine.log.warn("file selector answered by automation: " + scripted);
    return scripted;
  }
  // An empty start folder means the root. A trailing slash is added because entry names are
  // appended straight onto folder.
  std::string folder = startFolder.empty() ? std::string("/") : startFolder;
  if (folder.back() != '/') folder += '/';
  const Layout l = layOut(engine);
  std::vector<FolderEntry> entries;
  bool readable = listFolder(folder, pattern, entries);
  int32_t first = 0;
  bool dragging = false;
  std::string chosen;
  // Waiting for release keeps the click or key that opened the selector from acting on it.
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  UiInput input(engine);
  UiEvent e;
  int32_t parentButton = -1, rootButton = -1;
  for (;;) {
    const int32_t count = static_cast<int32_t>(entries.size());
    // Clamped on each pass, so the scroll changes below need no bounds of their own. With 25
    // entries, first stays within 0..5.
    first = std::clamp(first, 0, std::max(0, count - kSelectorRows));
    uiClear(engine);
    // Buttons are re-added every frame, so parentButton and rootButton hold this frame's ids for
    // hitTest.
    clearButtons();
    drawPanel(engine, l.x1, l.y1, l.x2, l.y2, true);
    uiFillRect(engine, l.x1 + 8, l.y1 + 26, l.x2 - 12, l.y1 + 38,
               skinColour(engine, SkinColour::SelectorHeader));
    uiDrawCentred(engine, (l.x1 + l.x2) / 2, l.y1 + 32, title, kTextColour);
    uiDrawText(engine, l.lx1, l.y1 + 40, folder.substr(0, 70), kTextColour);
    uiFillRect(engine, l.lx1, l.ly1, l.lx2, l.ly2, skinColour(engine, SkinColour::ListBackground));
    parentButton = addButton(engine, l.x1 + 12, l.ly1, l.x1 + 48, l.ly1 + 20, ButtonStyle::Normal);
    buttonLabel(engine, "..", parentButton);
    rootButton = addButton(engine, l.x1 + 12, l.ly1 + 24, l.x1 + 48, l.ly1 + 44, ButtonStyle::Normal);
    buttonLabel(engine, "/", rootButton);
    if (!readable) {
      uiDrawText(engine, l.lx1 + 4, l.ly1 + 2, "Device not ready!", kTextColour);
    } else if (entries.empty()) {
      uiDrawText(engine, l.lx1 + 4, l.ly1 + 2, "(No files found)", kTextColour);
    }
    for (int32_t r = 0; r < kSelectorRows && first + r < count; ++r) {
      const FolderEntry& entry = entries[static_cast<size_t>(first + r)];
      const int32_t y = l.ly1 + r * kRowPitch + 1;
      // Folders drop the 6-character "(dir) " prefix for display. Names are shown lower-cased and
      // cut to 40 characters.
      const std::string name = entry.folder ? entry.shown.substr(6) : entry.shown;
      uiDrawText(engine, l.lx1 + 4, y, name.substr(0, 40), kTextColour);
      uiDrawText(engine, l.lx2 - 4 - uiTextWidth(engine, entry.size), y, entry.size, kTextColour);
    }
    // The scroll bar and its knob.
    uiFillRect(engine, l.bx1, l.ly1, l.bx2, l.ly2, skinColour(engine, SkinColour::Screen));
    const int32_t track = l.ly2 - l.ly1;
    // The knob's height is the shown share of the 280-pixel track, at least 8 pixels. With 70
    // entries it is 280*20/70 = 80.
    const int32_t knobH = count <= kSelectorRows ? track : std::max(8, track * kSelectorRows / count);
    // first, ranging over 0..count-20, is mapped onto the free track. With 70 entries and first 25
    // the knob sits 200*25/50 = 100 pixels down.
    const int32_t knobY =
        count <= kSelectorRows ? l.ly1 : l.ly1 + (track - knobH) * first / (count - kSelectorRows);
    uiFillRect(engine, l.bx1, knobY, l.bx2, knobY + knobH, skinColour(engine, SkinColour::ScrollKnob));
    uiPresent(engine);

    if (!input.next(e)) break;
    if (takeScriptedText(engine, scripted)) {
      engine.log.warn("file selector answered by automation: " + scripted);
      chosen = scripted;
      break;
    }
    if (e.key) {
      if (e.scanCode == kScanEsc) break;
      if (e.scanCode == kScanBackspace) {
        folder = parentOf(folder);
        readable = listFolder(folder, pattern, entries);
        first = 0;
      } else if (e.scanCode == kScanPageDown) {
        first += kPageRows;
      } else if (e.scanCode == kScanPageUp) {
        first -= kPageRows;
      } else if (e.character >= 'a' && e.character <= 'z') {
        for (int32_t i = 0; i < count; ++i)
          if (!entries[static_cast<size_t>(i)].shown.empty() &&
              entries[static_cast<size_t>(i)].shown[0] == e.character) {
            first = i;
            break;
          }
      }
    }
    // Releasing the button ends a drag. While dragging, each move sets first and skips click
    // handling.
    if (!e.leftHeld) dragging = false;
    if (dragging && e.moved && count > kSelectorRows) {
      // The inverse of the knob position: the pointer's offset minus half a knob, scaled from the
      // free track onto the scroll range. The next pass clamps it.
      first = (e.y - l.ly1 - knobH / 2) * (count - kSelectorRows) / std::max(1, track - knobH);
      continue;
    }
    if (!e.leftClick) continue;
    const int32_t hit = hitTest(engine, e.x, e.y);
    if (hit == kCloseBoxHit) break;
    if (hit == parentButton || hit == rootButton) {
      folder = hit == parentButton ? parentOf(folder) : std::string("/");
      readable = listFolder(folder, pattern, entries);
      first = 0;
    } else if (e.x >= l.bx1 && e.x <= l.bx2 && e.y >= l.ly1 && e.y <= l.ly2) {
      // A click above or below the knob pages, and a click on the knob starts a drag.
      if (e.y < knobY)
        first -= kPageRows;
      else if (e.y > knobY + knobH)
        first += kPageRows;
      else
        dragging = true;
    } else if (e.x >= l.lx1 && e.x <= l.lx2 && e.y >= l.ly1 && e.y < l.ly2) {
      // The row comes from the click height. The list's bottom edge is excluded, so the offset
      // stays within the 20 shown rows.
      const int32_t i = first + (e.y - l.ly1) / kRowPitch;
      if (i < count) {
        const FolderEntry& entry = entries[static_cast<size_t>(i)];
        if (entry.folder) {
          folder += entry.name + "/";
          readable = listFolder(folder, pattern, entries);
          first = 0;
        } else {
          // A file gives the folder plus its on-disk name, not its lowered text.
          chosen = folder + entry.name;
          break;
        }
      }
    }
  }
  clearButtons();
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  return chosen;
}

}  // namespace quarn
