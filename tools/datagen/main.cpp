// quarn_datagen <studio dir> [--font <file.ttf>]: writes the data files of <studio dir>/data/.
// Every byte follows from the code and the font file, so two runs give identical files.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datagen/bitmap_font.h"
#include "tools/datagen/byte_buffer.h"
#include "tools/datagen/default_pictures.h"
#include "tools/datagen/default_resources.h"
#include "tools/datagen/demo_art.h"
#include "tools/datagen/lookup_tables.h"
#include "tools/datagen/mono_face.h"
#include "tools/datagen/panel_skin.h"
#include "tools/datagen/pcx_writer.h"

namespace {

using namespace quarn::datagen;

// The studio folder is required; the font defaults to the path the build defines as
// QUARN_DATAGEN_DEFAULT_FONT.
struct Options {
  std::filesystem::path studio;
  std::filesystem::path font = QUARN_DATAGEN_DEFAULT_FONT;
};

// Takes the first argument not starting with -- as the studio folder and a --font pair as the
// font; a second folder, any other -- argument or a trailing --font with no value fails, as does
// having no folder. Example: "dir --font a.ttf" succeeds, "--font a.ttf" alone fails.
bool parseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--font" && i + 1 < args.size()) {
      options.font = args[++i];
    } else if (options.studio.empty() && !args[i].starts_with("--")) {
      options.studio = args[i];
    } else {
      return false;
    }
  }
  return !options.studio.empty();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "quarn_datagen: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Opens the font first because the font files, panel skin and pictures all need it, then writes
// the data/ tables, the default resources, the default pictures and the demo art in that order,
// stopping at the first failure with exit code 1; bad usage exits with 2.
int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: quarn_datagen <studio dir> [--font <file.ttf>]\n");
    return 2;
  }
  std::string error;
  auto face = MonoFace::open(options.font, error);
  if (!face) return fail(error);

  const std::filesystem::path data = options.studio / "data";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec) return fail("cannot create " + data.string() + ": " + ec.message());

  // The generators share `error`: one that fails returns no bytes and sets it, and the loop
  // reports it through fail; the lookup tables always return bytes.
  const std::vector<std::pair<std::string_view, std::function<std::optional<Bytes>()>>> files = {
      {"sinusbig.bin", [] { return makeSineTable(); }},
      {"sinus.bin", [] { return makeFineSineTable(); }},
      {"atan.bin", [] { return makeArctanTable(); }},
      {"random.bin", [] { return makeRandomPool(); }},
      {kEditorFont.fileName, [&] { return makeFontFile(*face, kEditorFont, error); }},
      {kRunFont.fileName, [&] { return makeFontFile(*face, kRunFont, error); }},
      {"panels.pcx", [&] { return encodePcx(drawPanelSkin(*face), editorPalette()); }},
  };
  for (const auto& [name, make] : files) {
    const auto bytes = make();
    if (!bytes) return fail(error);
    if (!writeBytes(data / name, *bytes, error)) return fail(error);
  }

  // The default resources, in their folders of the studio.
  const std::vector<std::pair<std::string_view, std::function<std::optional<Bytes>()>>> defaults = {
      {"cameras/default_.03d", [] { return makeDefaultCamera(); }},
      {"visuals/default_.v3d", [] { return makeDefaultVisual(); }},
      {"visuals/default_.3ds", [] { return makeDefaultModel(); }},
      {"images/default_.bmp", [] { return makeDefaultTexture(); }},
      {"bckgrnds/default_.pcx", [] { return makeDefaultBackground(); }},
      {"grndmaps/default_.m3d", [&] { return makeDefaultGroundMap(error); }},
      {"data/error.pcx", [] { return makeErrorPicture(); }},
  };
  // Creates any missing parent folders before each write, since the default and demo paths reach
  // into folders beside data/ that the first step never made; it reuses ec and reports a failure
  // through error.
  auto writeStudioFile = [&](const std::filesystem::path& target, const Bytes& bytes) {
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
      error = "cannot create " + target.parent_path().string() + ": " + ec.message();
      return false;
    }
    return writeBytes(target, bytes, error);
  };
  for (const auto& [name, make] : defaults) {
    const auto bytes = make();
    // A generator that returns nothing and a failed write both end at the same fail call, with the
    // message already in error.
    if (!bytes || !writeStudioFile(options.studio / name, *bytes)) return fail(error);
  }
  // The default 2D pictures go to their own folders beside data/.
  const auto pictures = makeDefaultPictures(*face, error);
  if (!pictures) return fail(error);
  // Picture paths are relative to the studio folder, so they join onto it directly.
  for (const StudioFile& file : *pictures)
    if (!writeStudioFile(options.studio / file.path, file.bytes)) return fail(error);
  // The demo game's art and sounds (its projects and brains are text under demo/).
  const auto demo = makeDemoArt(*face, error);
  if (!demo) return fail(error);
  for (const StudioFile& file : *demo)
    if (!writeStudioFile(options.studio / file.path, file.bytes)) return fail(error);
  return 0;
}
