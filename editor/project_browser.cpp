/*
 * Lists resource kits (the sub-folders of projects/) and the .prj files of one kit, and runs the
 * browser screen over them. browseProjects rebuilds the whole screen on each pass of its outer
 * loop. Each pass re-lists the kits, steps to a kit that has projects, wraps the page, and draws
 * the rows and five buttons; an inner loop then waits for one event that changes kit, page or
 * files. Kit and page are read from the session's settings on entry and written back on exit. Both
 * listings sort through byLowerName, and each row's text is built from the file name and
 * projectDescription.
 */
#include "editor/project_browser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/engine.h"
#include "editor/editor_messages.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"
#include "project/project_session.h"

namespace quarn {

namespace fs = std::filesystem;

namespace {

// Rows are drawn every 14 pixels from kListTop, but clicks are mapped from kRowsTop: a click at y
// 50 gives (50 - 34) / 14 = 1, the second row of the page, which is drawn at 46..56.
constexpr int32_t kRowPitch = 14;
constexpr int32_t kListTop = 32;
constexpr int32_t kRowsTop = 34;
constexpr int32_t kListBottom = 448;
constexpr uint8_t kHeaderColour = 254;
constexpr uint8_t kListColour = 210;
constexpr uint8_t kRowTextColour = 255;
// A listing stops after 800 entries, taken in the order the directory iteration yields them,
// before any sorting.
constexpr int32_t kMaxListed = 800;
// Drawn as one string across the button row; its gaps line up with the five kButtonX spans, whose
// order matches the actions 0..4 in browseProjects.
constexpr const char* kCaption =
    "   PREVIOUS PAGE       NEXT PAGE     PREVIOUS RES.KIT    NEXT RES.KIT    INFO";
constexpr int32_t kButtonX[5][2] = {{8, 144}, {148, 286}, {290, 428}, {432, 570}, {574, 624}};

// Tabs become spaces and other bytes are lower-cased one by one; the argument is a copy, so the
// caller's string is left as it is.
std::string lowered(std::string s) {
  for (char& c : s) c = c == '\t' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Drops leading spaces and tabs, and trailing spaces, tabs, CRs and LFs; a string of only spaces
// and tabs gives an empty one.
std::string trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

bool byLowerName(const std::string& a, const std::string& b) { return lowered(a) < lowered(b); }

// A modulo that stays in 0..count-1 for negative values too: -1 with 3 kits gives ((-1 % 3) + 3) %
// 3 = 2, the last kit. A count of zero or less gives 0.
int32_t wrapped(int32_t value, int32_t count) { return count <= 0 ? 0 : ((value % count) + count) % count; }

}  // namespace

// Only directories count; an error opening or advancing the iteration ends the listing with what
// was gathered so far.
std::vector<std::string> listKits(const std::string& projectsFolder) {
  std::vector<std::string> kits;
  std::error_code ec;
  for (fs::directory_iterator it(projectsFolder, ec), end; !ec && it != end && kits.size() < kMaxListed;
       it.increment(ec)) {
    if (it->is_directory(ec)) kits.push_back(it->path().filename().string());
  }
  std::sort(kits.begin(), kits.end(), byLowerName);
  return kits;
}

std::string kitDescription(const std::string& kitFolder) {
  // kitFolder must end with a separator, as the callers' paths do. A missing or empty file gives
  // the fallback text, and a trailing CR from a CRLF file is removed.
  std::ifstream in(kitFolder + "descrptn.txt", std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return "Resource description not found!";
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string projectDescription(const std::string& projectPath) {
  std::ifstream in(projectPath, std::ios::binary);
  std::string description, line;
  // Lines are taken while each has text after its first ';'; a line with no ';', or only blanks
  // after it, ends the description. For "; Big map", ";  two players", "size 3" the result is "Big
  // map two players". The 2048 check comes before each line, so the last line added may pass it.
  while (in && std::getline(in, line) && description.size() < 2048) {
    size_t semicolon = line.find(';');
    std::string text = semicolon == std::string::npos ? std::string() : trimmed(line.substr(semicolon + 1));
    if (text.empty()) break;
    description += text + " ";
  }
  return trimmed(description);
}

std::vector<ProjectRow> listKitProjects(const std::string& kitFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(kitFolder, ec), end; !ec && it != end && names.size() < kMaxListed;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && lowered(name).ends_with(".prj")) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), byLowerName);
  std::vector<ProjectRow> rows;
  for (const std::string& name : names) {
    // The last four characters are the ".prj" the listing matched. The name is padded to 16 so
    // descriptions start in column 17 of every row, and the whole row is then cut to
    // kBrowserDisplayLength.
    std::string display = name.substr(0, name.size() - 4);
    display.resize(std::max<size_t>(display.size(), 16), ' ');
    display += " " + projectDescription(kitFolder + name);
    if (display.size() > kBrowserDisplayLength) display.resize(kBrowserDisplayLength);
    rows.push_back({display, name});
  }
  return rows;
}

std::string browseProjects(Engine& engine) {
  const std::string projectsFolder = engine.paths.baseDirectory->str() + "projects/";
  EditorSettings* settings = engine.session ? &engine.session->settings : nullptr;
  // The stored kit and page may be out of range; they are only wrapped once the kits and rows are
  // known. Without a session both start at 0 and nothing is saved.
  int32_t kit = settings ? settings->kitNumber : 0;
  int32_t page = settings ? settings->kitPage : 0;
  // The direction of the last kit change, +1 or -1, which the skipping below follows.
  int32_t kitStep = 1;
  std::string chosen;
  UiInput input(engine);
  UiEvent e;
  bool done = false;
  while (!done) {
    // Listed again on every pass, so a deleted project or a changed folder shows at the next
    // drawing.
    const std::vector<std::string> kits = listKits(projectsFolder);
    if (kits.empty()) {
      editorMessageBox(engine, "No resource-kit found in|" + projectsFolder, " OK ", "");
      break;
    }
    // A kit without projects is passed over in the direction of the last kit change.
    std::vector<ProjectRow> rows;
    // At most one try per kit, so the loop ends when every kit is empty instead of circling. kit
    // is wrapped before each use because the buttons step it past either end.
    for (size_t tries = 0; tries < kits.size(); ++tries) {
      kit = wrapped(kit, static_cast<int32_t>(kits.size()));
      rows = listKitProjects(projectsFolder + kits[static_cast<size_t>(kit)] + "/");
      if (!rows.empty()) break;
      kit += kitStep;
    }
    if (rows.empty()) {
      editorMessageBox(engine, "No project found in the resource-kits", " OK ", "");
      break;
    }
    const std::string kitFolder = projectsFolder + kits[static_cast<size_t>(kit)] + "/";
    // Ceiling division: 31 rows give (31 - 1) / 30 + 1 = 2 pages, and wrapping makes Previous on
    // the first page go to the last.
    const int32_t pages = (static_cast<int32_t>(rows.size()) - 1) / kBrowserRowsPerPage + 1;
    page = wrapped(page, pages);

    uiClear(engine);
    clearButtons();
    drawPanel(engine, 0, 0, 639, 479, true);
    uiDrawCentred(engine, 354, 12,
                  "Current resource-kit: " + kits[static_cast<size_t>(kit)] + " (page " +
                      std::to_string(page + 1) + " of " + std::to_string(pages) + ")",
                  kHeaderColour);
    uiFillRect(engine, 8, kListTop, 624, kListBottom, kListColour);
    for (int32_t r = 0; r < kBrowserRowsPerPage; ++r) {
      const int32_t y = kListTop + r * kRowPitch;
      drawButtonFrame(engine, 8, y, 624, y + 10, ButtonStyle::Alternate);
      const size_t i = static_cast<size_t>(page * kBrowserRowsPerPage + r);
      if (i < rows.size()) uiDrawText(engine, 16, y, rows[i].display, kRowTextColour);
    }
    int32_t buttons[5];
    for (int b = 0; b < 5; ++b)
      buttons[b] = addButton(engine, kButtonX[b][0], 454, kButtonX[b][1], 464, ButtonStyle::Normal);
    // Centres the caption vertically on the 454..464 buttons.
    uiDrawText(engine, 8, 454 + 5 - uiFontHeight(engine) / 2, kCaption,
               skinColour(engine, SkinColour::ButtonText));
    uiPresent(engine);

    // Waits for the next thing that changes the screen.
    bool restart = false;
    // Any event that changes kit, page or files sets restart, and the outer loop then redraws;
    // events that change nothing just wait for the next one.
    while (!restart && !done) {
      if (!input.next(e)) {
        done = true;
        break;
      }
      int32_t action = -1;  // 0..4 as the buttons
      if (e.key) {
        switch (e.scanCode) {
          case kScanEsc:
            done = true;
            break;
          case kScanLeft:
            action = 0;
            break;
          case kScanRight:
            action = 1;
            break;
          case kScanUp:
          case kScanBackspace:
            action = 2;
            break;
          case kScanDown:
            action = 3;
            break;
          default:
            break;
        }
      }
      if (e.leftClick || e.rightClick) {
        const int32_t hit = hitTest(engine, e.x, e.y);
        if (hit == kCloseBoxHit && e.leftClick) {
          done = true;
        } else if (e.y >= kRowsTop && e.y <= kListBottom && e.x >= 8 && e.x <= 624) {
          // rows is never empty here, and min sends a click below the last row of a short page to
          // that last row.
          const size_t row = std::min(rows.size() - 1, static_cast<size_t>(page * kBrowserRowsPerPage +
                                                                           (e.y - kRowsTop) / kRowPitch));
          if (e.leftClick) {
            chosen = kitFolder + rows[row].fileName;
            done = true;
          } else if (editorMessageBox(engine,
                                      "Do you really want to PERMANENTLY ERASE " + rows[row].fileName + "?",
                                      " NO! ", " YES ") == 2) {
            // The message box returned 2, the second button, YES. The .col file with the same base
            // name is removed with the project, and errors from either removal are ignored.
            const std::string path = kitFolder + rows[row].fileName;
            std::error_code ec;
            fs::remove(path, ec);
            fs::remove(path.substr(0, path.size() - 4) + ".col", ec);
            restart = true;
          } else {
            // Redraws to take the message box off the screen even though nothing was erased.
            restart = true;
          }
        } else if (e.leftClick) {
          for (int b = 0; b < 5; ++b)
            if (hit == buttons[b]) action = b;
        }
      }
      switch (action) {
        case 0:
          --page;
          restart = true;
          break;
        case 1:
          ++page;
          restart = true;
          break;
        case 2:
          // kit may leave the range here; the next pass wraps it and passes over empty kits in
          // this direction.
          kitStep = -1;
          kit += kitStep;
          page = 0;
          restart = true;
          break;
        case 3:
          kitStep = 1;
          kit += kitStep;
          page = 0;
          restart = true;
          break;
        case 4:
          editorMessageBox(engine, kitDescription(kitFolder), " OK ", "");
          restart = true;
          break;
        default:
          break;
      }
    }
  }
  // Saved on every exit, including a cancel.
  if (settings) {
    settings->kitNumber = kit;
    settings->kitPage = page;
  }
  clearButtons();
  uiClearDisplay(engine);
  // Waits until mouse and keys are released, so the press that ended the browser is not taken by
  // the next screen.
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  return chosen;
}

}  // namespace quarn
