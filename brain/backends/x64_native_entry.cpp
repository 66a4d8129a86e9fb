// The trampoline into native brain code.

#if defined(__x86_64__) && defined(__linux__)

#include <sys/mman.h>
#include <unistd.h>
#include <xbyak/xbyak.h>

#include <array>
#include <cstring>

#include "brain/library/handler_table.h"
#include "brain/backends/x64_internal.h"

namespace quarn::x64 {

namespace {

class EntryGenerator final : public Xbyak::CodeGenerator {
 public:
  EntryGenerator(uint8_t* buffer, size_t capacity) : CodeGenerator(capacity, buffer) {
    // int32_t enter(NativeFrame* frame /* rdi */, const uint8_t* code /* rsi */)
    const Xbyak::Reg64& frame = rbp;
    push(rbx);
    push(rbp);
    push(r12);
    push(r13);
    push(r14);
    push(r15);
    // Entered with rsp = 8 (mod 16); six pushes keep it so, and the call below leaves the brain
    // with rsp = 0 (mod 16), the alignment a handler call needs.
    mov(frame, rdi);
    mov(r12, ptr[frame + kFrameEngine]);
    mov(r15, ptr[frame + kFrameMemoryBase]);
    mov(r13, ptr[frame + kFrameTemporaries]);
    mov(r14, ptr[frame + kFrameHandlers]);
    mov(ebx, dword[frame + kFrameHandle]);
    lea(rax, ptr[rsp - 8]);
    mov(ptr[frame + kFrameStackAtEntry], rax);
    call(rsi);
    mov(eax, dword[frame + kFrameStatus]);
    pop(r15);
    pop(r14);
    pop(r13);
    pop(r12);
    pop(rbp);
    pop(rbx);
    ret();
  }
};

}  // namespace

NativeEntry::NativeEntry() {
  std::array<uint8_t, 256> code{};
  EntryGenerator generator(code.data(), code.size());
  long page = sysconf(_SC_PAGESIZE);
  pageBytes_ = page > 0 ? static_cast<size_t>(page) : 4096u;
  void* p = mmap(nullptr, pageBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  page_ = p;
  std::memcpy(page_, code.data(), generator.getSize());
  if (mprotect(page_, pageBytes_, PROT_READ | PROT_EXEC) != 0) return;
  enter_ = reinterpret_cast<Enter>(page_);
}

NativeEntry::~NativeEntry() {
  if (page_ != nullptr) munmap(page_, pageBytes_);
}

int32_t raiseNotAvailableFromBrain(const BrainRunContext* context, int32_t instructionIndex) {
  if (context == nullptr || context->errors == nullptr) return 0;
  return raiseNotAvailable(*context->errors, instructionIndex);
}

}  // namespace quarn::x64

#endif
