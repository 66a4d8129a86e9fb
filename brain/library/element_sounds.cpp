/*
 * Ties each element, by its number, to a sound of the platform sound system. Loading reads the
 * element line's sound path and setup field, decodes the file and attaches it. It then records in
 * the element the play-once bit, the pitch, the base rate and slot 0, or slot -1 when there is no
 * sound. Starting, playing and placing act only on elements the system has. Each step, positions
 * and velocities are turned into metres and metres per second, with the listener's facing built
 * from its rotation. Stopping records in the SoundState arena which sounds were playing, so that
 * restarting reloads every sound and replays those.
 */
#include "brain/library/element_sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "core/game_folder_files.h"
#include "platform/platform_state.h"
#include "platform/sound/sound_system.h"
#include "world/element_handle.h"
#include "world/element_line.h"
#include "world/world_state.h"

namespace quarn {

namespace {

// Position units are 1/512 mm, so a metre is 512000 units; 1 m/s is 33.3 mm a step, and times 512
// that is about 17067.
constexpr double kUnitsPerMetre = 512000.0;
constexpr double kVelocityPerMetreASecond = 17067.0;  // 1/512 mm per 1/30 s step
// Rotation values are counted as 184320 per full turn.
constexpr double kUnitsPerRadian = 184320.0 / (2 * M_PI);
// Used as a height in metres, far beyond any distance at which a sound is heard.
constexpr float kOutOfHearing = 1.0e11f;
// A sound file larger than this is not read (a few minutes of CD-quality sound).
constexpr int32_t kLargestSoundFile = 64 << 20;

SoundSystem& soundSystem(Engine& engine) { return engine.platform->sound; }
ElementRecord& recordOf(Engine& engine, int32_t element) { return elementTable(engine.memory)[element]; }
bool inTable(int32_t element) { return element >= 0 && element < kElementCount; }
int32_t lastElement(Engine& engine) { return std::clamp(engine.world->lastElement, 0, kElementCount - 1); }

// Divides in double before narrowing to float, so large positions keep their fraction of a metre.
SoundVector metres(const Vec3i& v, double unitsPerMetre) {
  return {static_cast<float>(v.x / unitsPerMetre), static_cast<float>(v.y / unitsPerMetre),
          static_cast<float>(v.z / unitsPerMetre)};
}

void placeAtElement(Engine& engine, int32_t element) {
  const ElementRecord& r = recordOf(engine, element);
  soundSystem(engine).place(element, metres(r.position, kUnitsPerMetre),
                            metres(r.velocity, kVelocityPerMetreASecond));
}

// The file's bytes as they were before a game folder scrambled them.
bool readSoundFile(EngineString& path, std::vector<uint8_t>& bytes, std::string& problem) {
  std::string stored;
  // readStoredFile is given the size limit; every failing outcome fills problem for the log line
  // that loadElementSound writes.
  switch (readStoredFile(path.view(), kLargestSoundFile, stored)) {
    case FileRead::Ok:
      bytes.assign(stored.begin(), stored.end());
      return true;
    case FileRead::Missing:
      problem = "it cannot be opened";
      break;
    case FileRead::TooLarge:
      problem = "it is larger than " + std::to_string(kLargestSoundFile >> 20) + " MB";
      break;
    case FileRead::Unreadable:
      problem = "it cannot be read";
      break;
  }
  return false;
}

}  // namespace

SoundParameters soundParametersOf(std::string_view field) {
  // Each '/'-separated sub-field is read in thousandths, divided by 1000 with integer division,
  // dropping any fraction toward zero, and clamped to 32 bits.
  auto number = [&](int32_t k) {
    int64_t v = thousandthsOfText(subField(field, k, '/')) / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  SoundParameters p;
  // Only the pitch checks for an empty sub-field; the others take whatever number an empty
  // sub-field reads as.
  if (!subField(field, 1, '/').empty()) p.pitch = number(1);
  p.minimumDistance = number(2);
  p.flags = number(4);
  p.volume = number(5);
  return p;
}

bool namesSilence(std::string_view path) {
  constexpr std::string_view kSilence = "null_.wav";
  if (path.size() < kSilence.size()) return false;
  std::string_view tail = path.substr(path.size() - kSilence.size());
  // The constant is lowercase and only the path's characters are lowered, so "SFX/NULL_.WAV"
  // matches.
  return std::equal(tail.begin(), tail.end(), kSilence.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

void startSoundSystem(Engine& engine, const SoundSettings& settings) {
  std::string problem;
  if (!soundSystem(engine).start(settings, problem)) engine.log.warn("No sound: " + problem);
}

void loadElementSound(Engine& engine, int32_t element) {
  if (!inTable(element)) return;
  SoundSystem& system = soundSystem(engine);
  ElementRecord& r = recordOf(engine, element);
  // The old sound is detached and the slot cleared first, so a failed or silent reload never
  // leaves an earlier sound attached.
  system.detach(element);
  r.sound_slot = -1;
  if (!system.running()) return;
  const EngineString& line = *engine.elementParameters[static_cast<size_t>(element)];
  // The path comes from the engine's string stack and must be released; reading in one expression
  // before the release keeps every return below free of it.
  EngineString& path = engine.strings.stack.take();
  assign(path, lineFieldText(engine.strings, line, line_field::kSound));
  std::string name = path.str();
  std::vector<uint8_t> bytes;
  WavSound wav;
  std::string problem;
  bool silent = namesSilence(name);
  bool read = !silent && readSoundFile(path, bytes, problem) && readWav(bytes, wav, problem);
  engine.strings.stack.release(path);
  // A silent name returns quietly; a failed read is reported only after the setup field is parsed.
  if (silent) return;
  SoundParameters p = soundParametersOf(lineFieldText(engine.strings, line, line_field::kSoundSetup));
  ElementSoundSetup setup;
  setup.minimumDistance = static_cast<float>(p.minimumDistance);
  // The volume is scaled by 100 in 64 bits and clamped, so an extreme field cannot wrap: -3
  // becomes -300.
  setup.volume = static_cast<int32_t>(std::clamp<int64_t>(int64_t{p.volume} * 100, INT32_MIN, INT32_MAX));
  if (!read || !system.attach(element, wav, setup, problem)) {
    engine.log.warn("Sound '" + name + "' is not played: " + problem);
    return;
  }
  // Only the play-once bit is replaced, from bit 0 of the flags sub-field; the element's other
  // flags stay.
  r.flags = (r.flags & ~kFlagSoundOnce) | ((p.flags & 1) != 0 ? kFlagSoundOnce : 0);
  r.sound_rate = p.pitch;
  r.sound_base_rate = system.baseFrequency(element);
  // The pitch and the attached sound's base frequency are both stored before the frequency is set
  // from them.
  system.setFrequency(element, pitchedFrequency(p.pitch, r.sound_base_rate));
  // Slot 0 marks a loaded sound; every early return above leaves the -1 set earlier.
  r.sound_slot = 0;
}

void loadElementSounds(Engine& engine) {
  // Elements past the project's last one are not touched here.
  for (int32_t e = 0; e <= lastElement(engine); ++e) loadElementSound(engine, e);
}

void startElementSounds(Engine& engine) {
  SoundSystem& system = soundSystem(engine);
  for (int32_t e = 0; e < kElementCount; ++e) {
    if (!system.has(e)) continue;
    // Every sound starts far above the scene, so nothing is heard where it should not be until
    // placeElementSounds moves it.
    system.place(e, {0, kOutOfHearing, 0}, {});
    const ElementRecord& r = recordOf(engine, e);
    // play's second argument is whether the sound plays once; these loop, and disabled or
    // play-once sounds are stopped instead.
    if ((r.flags & (kFlagDisabled | kFlagSoundOnce)) != 0)
      system.stop(e);
    else
      system.play(e, false);
  }
}

void playElementSound(Engine& engine, int32_t element) {
  if (!inTable(element) || !soundSystem(engine).has(element)) return;
  soundSystem(engine).play(element, (recordOf(engine, element).flags & kFlagSoundOnce) != 0);
  // Placed after play, so a restarted sound is heard at its element at once.
  placeAtElement(engine, element);
}

void stopElementSound(Engine& engine, int32_t element) {
  if (inTable(element)) soundSystem(engine).stop(element);
}

void placeElementSounds(Engine& engine) {
  SoundSystem& system = soundSystem(engine);
  if (!system.running() || !system.mixes3d()) return;
  // A stored listener out of range is clamped, so a real record is always read.
  int32_t listener = std::clamp(engine.world->listener, 0, kElementCount - 1);
  const ElementRecord& l = recordOf(engine, listener);
  // Ahead is +z, turned by the pitch (positive noses down) and then the heading (90 degrees
  // faces -x); the roll leaves the ears level.
  double pitch = l.rotation.x / kUnitsPerRadian;
  double heading = l.rotation.y / kUnitsPerRadian;
  // With pitch and heading 0, ahead is (0,0,1) and up is (0,1,0); a heading of 46080 (a quarter
  // turn) gives ahead (-1,0,0).
  SoundVector ahead{static_cast<float>(-std::sin(heading) * std::cos(pitch)),
                    static_cast<float>(-std::sin(pitch)),
                    static_cast<float>(std::cos(heading) * std::cos(pitch))};
  SoundVector up{static_cast<float>(-std::sin(heading) * std::sin(pitch)),
                 static_cast<float>(std::cos(pitch)),
                 static_cast<float>(std::cos(heading) * std::sin(pitch))};
  system.placeListener(metres(l.position, kUnitsPerMetre), metres(l.velocity, kVelocityPerMetreASecond),
                       ahead, up);
  // Every attached sound is placed, not only those up to the last element.
  for (int32_t e = 0; e < kElementCount; ++e)
    if (system.has(e)) placeAtElement(engine, e);
}

void releaseElementSounds(Engine& engine) { soundSystem(engine).detachAll(); }

void stopSoundSystem(Engine& engine) {
  SoundSystem& system = soundSystem(engine);
  // Each mark is cleared and set to 1 only for a sound still playing when it is detached, so
  // restarting replays exactly those.
  system.restore();
  uint8_t* marks = engine.memory.base(Arena::SoundState);
  for (int32_t e = kElementCount - 1; e >= 0; --e) {
    marks[e] = 0;
    if (!system.has(e)) continue;
    if (system.playing(e)) marks[e] = 1;
    system.detach(e);
  }
  system.shutDown();
}

void restartSoundSystem(Engine& engine) {
  SoundSystem& system = soundSystem(engine);
  startSoundSystem(engine, SoundSettings(system.settings()));
  // Loading runs even when the device did not start; each element is then only detached and given
  // slot -1.
  loadElementSounds(engine);
  const uint8_t* marks = engine.memory.base(Arena::SoundState);
  // The marks are read but not cleared; a sound that failed to reload is skipped because
  // playElementSound checks has.
  for (int32_t e = kElementCount - 1; e >= 0; --e)
    if (marks[e] != 0) playElementSound(engine, e);
}

void installElementSoundHooks(Engine& engine) {
  ElementSoundHooks& hooks = engine.world->sounds;
  // The lambdas hold the engine by reference, so the engine must outlive the world's hooks.
  hooks.start = [&engine](int32_t element) { playElementSound(engine, element); };
  hooks.stop = [&engine](int32_t element) { stopElementSound(engine, element); };
  // The listener element is kept by the world; the next placement hears from it.
  hooks.listenFrom = [](int32_t) {};
}

}  // namespace quarn
