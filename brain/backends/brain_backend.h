#pragma once
// Brain back ends: what turns the front end's operations into code in the code area, and runs
// that code for an element.
//
// Every back end gives a brain the same meaning (brain_semantics.h), the same handler
// contract (handlers in argument order, the engine, a 32-bit result) and the same guards
// against runaway brains. Which back end is used is decided in one place, chooseBrainBackend.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brain/backends/code_area.h"
#include "brain/backends/emitter.h"
#include "brain/library/handler_table.h"
#include "brain/library/runtime_errors.h"
#include "core/engine_memory.h"

namespace quarn {

struct Engine;

enum class BrainBackendKind : uint8_t {
  Interp,  // portable instruction form run by a loop
  X64,     // native x86-64 code
};

// In one run of a brain (brains it runs in turn included), every backward goto and every
// gosub spends one unit; a brain that spends them all is stuck in an endless loop (or an
// endless chain of subroutines) and is stopped. Far above anything a brain does in one tick
// at 30 ticks per second.
inline constexpr uint32_t kDefaultBackEdgeBudget = 1u << 24;
// Subroutines open at once (gosub without return).
inline constexpr int kMaxGosubDepth = 4096;
// Brains running at once, one started from within another (`execute`).
inline constexpr int kMaxNestedBrainRuns = 64;

// What a brain run needs from the engine around it.
struct BrainRunContext {
  Engine* engine = nullptr;              // handed to every handler
  const EngineMemory* memory = nullptr;  // element table and temporary slots
  const HandlerTable* handlers = nullptr;
  RuntimeErrors* errors = nullptr;                   // for instructions without a handler
  uint32_t backEdgeBudget = kDefaultBackEdgeBudget;  // for one run from the tick
};

enum class BrainRunStatus : uint8_t {
  Returned,       // the brain ran to a return at its top level
  Runaway,        // stopped: the back-edge budget was spent
  TooDeep,        // stopped: more than kMaxGosubDepth subroutines open
  TooNested,      // not run: kMaxNestedBrainRuns brains were running already
  BadEntry,       // the entry is not the start of compiled code (nothing ran)
  BadElement,     // the element handle does not name a record (nothing ran)
  OtherHandlers,  // not run: the brains were compiled for another handler table
};

class BrainBackend {
 public:
  virtual ~BrainBackend() = default;

  virtual BrainBackendKind kind() const = 0;

  // The handler table the brains compiled from now on run with (BrainRunContext::handlers;
  // null: no instruction has a handler). Which instructions have a handler, and which of them
  // are the engine's own pure arithmetic, is then known while compiling: a call of an
  // instruction without a handler compiles to the "not available" error, and pure arithmetic
  // may be computed in place. A run with another table is refused (OtherHandlers). The
  // engine's table until set.
  void compileFor(const HandlerTable* handlers) { handlers_ = handlers; }
  const HandlerTable* compiledFor() const { return handlers_; }

  // Bytes of an empty brain (a lone return).
  virtual uint32_t emptyBrainBytes() const = 0;

  // Starts a brain at the code area's current position; the returned emitter takes its
  // operations until closeBrain. The front end calls the emitter's finishBrain when the brain
  // compiled; labels are resolved then.
  virtual Emitter& beginBrain(CodeArea& code) = 0;
  // Ends the brain begun last and answers its entry address. When `keep` is false (the brain
  // failed, or was never compiled) or the emitter failed, its code is replaced by an empty
  // brain at the same entry. The code area ends where this brain ends.
  virtual uint32_t closeBrain(bool keep) = 0;
  // Called once every brain of the project is compiled, before any runs. A native back end
  // makes the code executable here; false when that is refused.
  virtual bool sealCode(CodeArea& /*code*/) { return true; }

  // Runs the brain at `entry` once for the element whose handle is given, spending
  // `budget` (see kDefaultBackEdgeBudget).
  virtual BrainRunStatus run(const CodeArea& code, uint32_t entry, int32_t elementHandle,
                             const BrainRunContext& context, uint32_t& budget) = 0;

 private:
  const HandlerTable* handlers_ = &handlerTable();
};

// The back end a setting names ("interp" or "x64", as QUARN_BRAIN_BACKEND holds it); without
// a setting, the one this build runs best. An unknown name is reported in `problem` and the
// default is used.
BrainBackendKind chooseBrainBackend(const char* setting, std::string* problem = nullptr);
std::string_view brainBackendName(BrainBackendKind kind);

// A new back end of this kind, or nullptr with the reason in `problem` when this build has
// none of that kind.
std::unique_ptr<BrainBackend> makeBrainBackend(BrainBackendKind kind, std::string* problem = nullptr);

// The kinds this build can make, for tests that run every brain on every back end.
std::vector<BrainBackendKind> availableBrainBackends();

}  // namespace quarn
