#pragma once
// Internals of the native back end, shared by its generator, its trampoline and the back end.
//
// Register roles in generated code (all callee-saved, so they survive every handler call):
//   rbx  the current element's handle (an engine address, zero-extended)
//   r15  host address of engine address 0, so a variable is [r15 + rbx + offset]
//   r13  host address of the temporary slots, so slot k is [r13 + 4k]
//   r14  the handler table, so a handler is [r14 + 8 id]
//   r12  the Engine*, passed to every handler in rdi
//   rbp  the NativeFrame of this run
// eax is the accumulator; handler arguments go in esi, edx, ecx, r8d, r9d (System V); r10d and
// r11d are scratch. Between handler calls eax, edi and r8d..r11d also keep the temporaries of
// the statement being run (see BrainGenerator), so their slots are seldom written. rsp is
// 16-byte aligned everywhere in brain code (a gosub takes 16 bytes of stack), so a handler is
// called with a plain call.

#include <cstddef>
#include <cstdint>

#include "brain/backends/brain_backend.h"

namespace quarn::x64 {

// What one run of a brain needs, filled in by the back end and read by the trampoline and the
// generated code (through rbp). Plain data with fixed offsets.
struct NativeFrame {
  Engine* engine = nullptr;
  uintptr_t memoryBase = 0;  // host address of engine address 0 (may lie outside the block)
  int32_t* temporaries = nullptr;
  const Handler* handlers = nullptr;
  uint32_t* budget = nullptr;  // shared with the brains this run starts through handlers
  const BrainRunContext* context = nullptr;
  uintptr_t stackAtEntry = 0;  // rsp at the brain's first instruction: where a stop returns from
  int32_t handle = 0;
  int32_t depth = 0;   // subroutines open
  int32_t status = 0;  // a BrainRunStatus, set by a stopped brain
};

inline constexpr int32_t kFrameEngine = static_cast<int32_t>(offsetof(NativeFrame, engine));
inline constexpr int32_t kFrameMemoryBase = static_cast<int32_t>(offsetof(NativeFrame, memoryBase));
inline constexpr int32_t kFrameTemporaries = static_cast<int32_t>(offsetof(NativeFrame, temporaries));
inline constexpr int32_t kFrameHandlers = static_cast<int32_t>(offsetof(NativeFrame, handlers));
inline constexpr int32_t kFrameBudget = static_cast<int32_t>(offsetof(NativeFrame, budget));
inline constexpr int32_t kFrameContext = static_cast<int32_t>(offsetof(NativeFrame, context));
inline constexpr int32_t kFrameStackAtEntry = static_cast<int32_t>(offsetof(NativeFrame, stackAtEntry));
inline constexpr int32_t kFrameHandle = static_cast<int32_t>(offsetof(NativeFrame, handle));
inline constexpr int32_t kFrameDepth = static_cast<int32_t>(offsetof(NativeFrame, depth));
inline constexpr int32_t kFrameStatus = static_cast<int32_t>(offsetof(NativeFrame, status));

static_assert(static_cast<int>(BrainRunStatus::Returned) == 0, "a brain that returns leaves status 0");

// The way into native code: one read-execute page that saves the callee-saved registers, loads
// the register roles from a frame and calls a brain entry. A top-level return of the brain is
// a plain ret back into it.
class NativeEntry {
 public:
  NativeEntry();
  ~NativeEntry();
  NativeEntry(const NativeEntry&) = delete;
  NativeEntry& operator=(const NativeEntry&) = delete;

  // False when the page could not be made executable (the system forbids it).
  bool ready() const { return enter_ != nullptr; }
  // Runs the brain at `code` and answers the frame's status.
  int32_t run(NativeFrame& frame, const uint8_t* code) const { return enter_(&frame, code); }

 private:
  using Enter = int32_t (*)(NativeFrame*, const uint8_t*);
  void* page_ = nullptr;
  size_t pageBytes_ = 0;
  Enter enter_ = nullptr;
};

// Called from generated code for an instruction whose handler is not written yet.
int32_t raiseNotAvailableFromBrain(const BrainRunContext* context, int32_t instructionIndex);

}  // namespace quarn::x64
