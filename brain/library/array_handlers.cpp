/*
 * Gives brains element and byte access to buffer-table buffers, plus loading from and saving to
 * files, blending and copying. reach and reachElement return a pointer only for a range wholly
 * inside a live buffer, and they raise the error themselves. load and store treat a null pointer
 * as nothing to do, so a failed access reads 0 and writes nothing. aLoad and aSave borrow a path
 * string from the engine's string stack and hand it back before returning.
 */
#include "brain/library/array_handlers.h"

#include <cstring>

#include "core/file_ops.h"
#include "core/staged_file.h"
#include "brain/library/library_errors.h"
#include "brain/library/library_state.h"

namespace quarn::handlers {

namespace {

BufferTable& buffers(Engine* engine) { return brainLibrary(*engine).buffers; }

// Bytes [offset, offset + count) of buffer h. nullptr when h names no buffer (nothing is said)
// or when the range does not lie inside it (a run-time error).
uint8_t* reach(Engine* engine, int32_t h, int64_t offset, int64_t count, std::string_view instruction) {
  std::span<uint8_t> bytes = bufferBytes(buffers(engine), h);
  if (bytes.data() == nullptr) return nullptr;
  if (offset < 0 || count < 0 || offset + count > static_cast<int64_t>(bytes.size())) {
    raiseLibraryError(*engine,
                      outsideBufferText(instruction, offset, count, static_cast<uint32_t>(bytes.size())));
    return nullptr;
  }
  return bytes.data() + offset;
}

// Element `index` (4 bytes) of buffer h, checked like reach.
uint8_t* reachElement(Engine* engine, int32_t h, int64_t index, std::string_view instruction) {
  std::span<uint8_t> bytes = bufferBytes(buffers(engine), h);
  if (bytes.data() == nullptr) return nullptr;
  // Only whole elements count: a 10-byte buffer read from a file has elements 0 and 1, and its
  // last two bytes can be reached only by byte offset.
  if (index < 0 || index >= static_cast<int64_t>(bytes.size() / 4)) {
    raiseLibraryError(*engine, outsideArrayText(instruction, index, static_cast<uint32_t>(bytes.size())));
    return nullptr;
  }
  return bytes.data() + index * 4;
}

int32_t load(const uint8_t* p, int count) {
  if (p == nullptr) return 0;
  uint32_t v = 0;
  // Building from the last byte down puts p[0] in the lowest bits, so values are little-endian
  // whatever the host; with count 1 or 2 the upper bits stay 0, giving 0..255 or 0..65535.
  for (int i = count - 1; i >= 0; --i) v = v << 8 | p[i];
  return static_cast<int32_t>(v);
}

void store(uint8_t* p, int count, int32_t value) {
  if (p == nullptr) return;
  uint32_t v = static_cast<uint32_t>(value);
  // Only the low count bytes are kept: a_byte_set of 300 stores 44.
  for (int i = 0; i < count; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

int64_t gridIndex(int32_t x, int32_t y, int32_t w) { return static_cast<int64_t>(y) * w + x; }

}  // namespace

int32_t aCreate(Engine* engine, int32_t n, int32_t, int32_t, int32_t, int32_t) {
  // Starts as BadSize because a negative n never reaches createBuffer. bytes is 64-bit, so n =
  // 2147483647 asks for about 8 GiB and fails as out of memory rather than wrapping.
  BufferFailure failure = BufferFailure::BadSize;
  int64_t bytes = static_cast<int64_t>(n) * 4;
  int32_t handle = n < 0 ? -1 : createBuffer(buffers(engine), bytes, failure);
  if (handle < 0) raiseLibraryError(*engine, bufferFailureText(failure, "A_CREATE", bytes));
  return handle;
}

int32_t aSize(Engine* engine, int32_t h, int32_t, int32_t, int32_t, int32_t) {
  return static_cast<int32_t>(bufferBytes(buffers(engine), h).size());
}

int32_t aGet(Engine* engine, int32_t h, int32_t i, int32_t, int32_t, int32_t) {
  return load(reachElement(engine, h, i, "A"), 4);
}

int32_t aSet(Engine* engine, int32_t h, int32_t i, int32_t v, int32_t, int32_t) {
  store(reachElement(engine, h, i, "A_SET"), 4, v);
  // Answers v even when the handle named nothing and no store happened.
  return v;
}

int32_t a2Get(Engine* engine, int32_t h, int32_t x, int32_t y, int32_t w, int32_t) {
  return load(reachElement(engine, h, gridIndex(x, y, w), "A2"), 4);
}

int32_t a2Set(Engine* engine, int32_t h, int32_t x, int32_t y, int32_t w, int32_t v) {
  store(reachElement(engine, h, gridIndex(x, y, w), "A2_SET"), 4, v);
  return v;
}

int32_t aByte(Engine* engine, int32_t h, int32_t o, int32_t, int32_t, int32_t) {
  return load(reach(engine, h, o, 1, "A_BYTE"), 1);
}

int32_t aByteSet(Engine* engine, int32_t h, int32_t o, int32_t v, int32_t, int32_t) {
  store(reach(engine, h, o, 1, "A_BYTE_SET"), 1, v);
  return v;
}

int32_t aWord(Engine* engine, int32_t h, int32_t o, int32_t, int32_t, int32_t) {
  return load(reach(engine, h, o, 2, "A_WORD"), 2);
}

int32_t aWordSet(Engine* engine, int32_t h, int32_t o, int32_t v, int32_t, int32_t) {
  store(reach(engine, h, o, 2, "A_WORD_SET"), 2, v);
  return v;
}

int32_t aDword(Engine* engine, int32_t h, int32_t o, int32_t, int32_t, int32_t) {
  return load(reach(engine, h, o, 4, "A_DWORD"), 4);
}

int32_t aDwordSet(Engine* engine, int32_t h, int32_t o, int32_t v, int32_t, int32_t) {
  store(reach(engine, h, o, 4, "A_DWORD_SET"), 4, v);
  return v;
}

int32_t aLoad(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  EngineString& path = engine->strings.stack.take();
  int32_t handle = -1;
  // A path that is not a usable argument, or a negative size from fileSize, leaves the answer at
  // -1 without an error.
  int32_t size = pathArgument(*engine, s, path) ? fileSize(path) : -1;
  if (size >= 0) {
    BufferFailure failure = BufferFailure::None;
    handle = createBuffer(buffers(engine), size, failure);
    if (handle < 0) {
      raiseLibraryError(*engine, bufferFailureText(failure, "A_LOAD", size));
    } else if (readBlock(path, 0, bufferBytes(buffers(engine), handle)) != 0) {
      // A failed read frees the new buffer, so no half-filled buffer outlives the call.
      killBuffer(buffers(engine), handle);
      handle = -1;
    }
  }
  engine->strings.stack.release(path);
  return handle;
}

int32_t aSave(Engine* engine, int32_t h, int32_t s, int32_t, int32_t, int32_t) {
  std::span<uint8_t> bytes = bufferBytes(buffers(engine), h);
  if (bytes.data() == nullptr) return 0;
  EngineString& path = engine->strings.stack.take();
  bool saved =
      pathArgument(*engine, s, path) &&
      replaceFile(path.view(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  engine->strings.stack.release(path);
  return saved ? -1 : 0;
}

int32_t aInterpolate(Engine* engine, int32_t d, int32_t a, int32_t b, int32_t t, int32_t n) {
  if (n <= 0) return 0;
  int64_t bytes = static_cast<int64_t>(n) * 4;
  const uint8_t* pa = reach(engine, a, 0, bytes, "A_INTERPOLATE");
  const uint8_t* pb = reach(engine, b, 0, bytes, "A_INTERPOLATE");
  uint8_t* pd = reach(engine, d, 0, bytes, "A_INTERPOLATE");
  // All three ranges are checked before anything is written, and each bad one raises its own
  // error.
  if (pa == nullptr || pb == nullptr || pd == nullptr) return 0;
  for (int64_t i = 0; i < bytes; i += 4) {
    int32_t va, vb;
    std::memcpy(&va, pa + i, 4);
    std::memcpy(&vb, pb + i, 4);
    // Each element's a and b are read before d at the same index is written, which is why d may be
    // a or b. Example: a = 100, b = 300, t = 256 gives 100 + 200 * 256 / 512 = 200.
    int64_t v = va + (static_cast<int64_t>(vb) - va) * t / 512;
    int32_t out = static_cast<int32_t>(static_cast<uint32_t>(v));
    std::memcpy(pd + i, &out, 4);
  }
  return 0;
}

int32_t aCopy(Engine* engine, int32_t d, int32_t dOffset, int32_t s, int32_t sOffset, int32_t n) {
  if (n <= 0) return 0;
  const uint8_t* from = reach(engine, s, sOffset, n, "A_COPY");
  // The destination is checked only after a good source, so a bad call raises one error, not two.
  uint8_t* to = from ? reach(engine, d, dOffset, n, "A_COPY") : nullptr;
  if (from == nullptr || to == nullptr) return 0;
  std::memmove(to, from, static_cast<size_t>(n));
  return 0;
}

}  // namespace quarn::handlers
