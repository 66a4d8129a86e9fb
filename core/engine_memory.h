#pragma once
// EngineMemory: every fixed arena of the engine in one block, with 32-bit engine addresses.
//
// Brains only see 32-bit integers, yet many of those integers are addresses (element handles,
// string literals, pointer words in records). All arenas therefore live in one contiguous
// block and every byte in it has an engine address = kEngineBase + offset. Converting an
// engine address back to a host pointer is always checked against one arena, so a bad value
// coming from a brain can never reach memory outside the arena it claims to address.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarn {

inline constexpr uint32_t kEngineBase = 0x00400000;

// Arenas in allocation order. The capacities are limits: nothing grows after start-up.
enum class Arena : uint8_t {
  UiSurface,
  StringStack,
  Pool,
  ElementTable,
  ResourceTable,
  CollisionChannels,
  GlobalVariables,
  FontData,
  CompilerTemporaries,
  ControlStack,
  SoundState,
  FineSineTable,
  SineTable,
  ArctanTable,
  EditorWork,
  PanelImage,
  RandomPool,
  FileBuffer,
  TextBuffer,
  TrackBuffer,
  MotionStack,
  RaceCheckpoints,
  Racers,
  // Ours, not part of the classic table: tables and shared strings that brains may be handed
  // addresses of, so they must live inside the engine address space too.
  IdentityTables,
  SharedStrings,
  Count
};

struct ArenaInfo {
  Arena arena;
  std::string_view name;
  uint32_t capacity;
};

inline constexpr uint32_t kIdentityWords = 4096;
inline constexpr uint32_t kSmallIdentityWords = 256;
inline constexpr uint32_t kSharedStringCount = 3;  // Result and the two replace patterns

inline constexpr std::array<ArenaInfo, static_cast<size_t>(Arena::Count)> kArenaTable{{
    {Arena::UiSurface, "UiSurface pixels", 311296},
    {Arena::StringStack, "string stack", 2621440},
    {Arena::Pool, "pool", 3145728},
    {Arena::ElementTable, "element table", 262144},
    {Arena::ResourceTable, "resource table", 262144},
    {Arena::CollisionChannels, "CollisionChannelTable", 65536},
    {Arena::GlobalVariables, "GlobalVariables", 737280},
    {Arena::FontData, "font data", 6000},
    {Arena::CompilerTemporaries, "compiler temporaries", 4096},
    {Arena::ControlStack, "control stack", 4096},
    {Arena::SoundState, "sound state", 256},
    {Arena::FineSineTable, "FineSineTable", 115200},
    {Arena::SineTable, "SineTable", 14400},
    {Arena::ArctanTable, "ArctanTable", 2880},
    {Arena::EditorWork, "editor work area", 12800},
    {Arena::PanelImage, "panel image", 16384},
    {Arena::RandomPool, "RandomPool", 2000},
    {Arena::FileBuffer, "file buffer", 1114112},
    {Arena::TextBuffer, "text buffer", 1048576},
    {Arena::TrackBuffer, "TrackBuffer", 524288},
    {Arena::MotionStack, "motion stack", 6144},
    {Arena::RaceCheckpoints, "race checkpoints", 24000},
    {Arena::Racers, "racers", 4096},
    {Arena::IdentityTables, "identity tables", (kIdentityWords + kSmallIdentityWords) * 4},
    {Arena::SharedStrings, "shared strings", kSharedStringCount * 2048},
}};

constexpr uint32_t arenaCapacity(Arena a) { return kArenaTable[static_cast<size_t>(a)].capacity; }

// Owns the block. Arenas start on 64-byte boundaries and are zero-filled at allocation.
class EngineMemory {
 public:
  EngineMemory();
  ~EngineMemory();
  EngineMemory(const EngineMemory&) = delete;
  EngineMemory& operator=(const EngineMemory&) = delete;

  // Host view of a whole arena.
  uint8_t* base(Arena a) const { return block_ + offsets_[static_cast<size_t>(a)]; }
  uint32_t size() const { return size_; }

  template <typename T>
  T* at(Arena a, uint32_t byteOffset = 0) const {
    return reinterpret_cast<T*>(base(a) + byteOffset);
  }

  // Engine address of the first byte of an arena, and of any host pointer inside the block
  // (0 for a pointer outside it).
  uint32_t address(Arena a) const { return kEngineBase + offsets_[static_cast<size_t>(a)]; }
  uint32_t address(const void* p) const;

  // Checked conversion: the host pointer for [addr, addr + bytes) when that range lies inside
  // arena `a`, nullptr otherwise.
  uint8_t* host(uint32_t addr, uint32_t bytes, Arena a) const;
  // As above, for a range inside any arena (it must not straddle two of them).
  uint8_t* host(uint32_t addr, uint32_t bytes) const;
  // The arena holding an engine address, or Arena::Count for none.
  Arena arenaOf(uint32_t addr) const;

  template <typename T>
  T* hostAs(uint32_t addr, Arena a) const {
    return reinterpret_cast<T*>(host(addr, sizeof(T), a));
  }

 private:
  uint8_t* block_ = nullptr;
  uint32_t size_ = 0;
  std::array<uint32_t, static_cast<size_t>(Arena::Count) + 1> offsets_{};
};

// Fill the identity tables (0..4095 and 0..255) that the world's lookups index into.
void fillIdentityTables(EngineMemory& memory);
const uint32_t* identityTable(const EngineMemory& memory);
const uint32_t* smallIdentityTable(const EngineMemory& memory);

}  // namespace quarn
