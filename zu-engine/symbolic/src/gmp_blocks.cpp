//===- gmp_blocks.cpp - Small GMP blocks reused per thread ----------------===//

#include "zu/symbolic/gmp_blocks.h"

#include <gmp.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace zu {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr std::size_t kLimb = sizeof(mp_limb_t);
// Sizes of 1 to kClasses limbs are kept; a list holds at most kPerClass.
constexpr std::size_t kClasses = 8;
constexpr std::size_t kPerClass = 4096;

// A class by size rounded up to whole limbs. GMP asks for whole limbs,
// except for the texts it writes, which may round up here: a block given
// back with size s holds at least s rounded up to 8 bytes, since the
// allocator's blocks are multiples of 8 bytes.
std::size_t class_of(std::size_t bytes) { return (bytes + kLimb - 1) / kLimb; }

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it stays readable while the thread's
// other objects are destroyed, whatever their order.
struct BlockLists {
  std::array<FreeBlock*, kClasses + 1> head;
  std::array<std::size_t, kClasses + 1> count;
  bool closed;
};

thread_local constinit BlockLists lists{};

// Hands a thread's kept blocks back to the allocator as the thread ends;
// from then on its freed blocks go straight back too.
struct ListCloser {
  ~ListCloser() {
    lists.closed = true;
    for (FreeBlock*& b : lists.head)
      while (b) {
        FreeBlock* next = b->next;
        std::free(b);
        b = next;
      }
  }
};

void* take(std::size_t bytes) {
  const std::size_t c = class_of(bytes);
  if (c >= 1 && c <= kClasses) {
    if (FreeBlock* b = lists.head[c]) {
      lists.head[c] = b->next;
      --lists.count[c];
      return b;
    }
    bytes = c * kLimb;
  }
  void* p = std::malloc(bytes);
  if (!p) std::abort();  // as GMP's own allocator does when memory runs out
  return p;
}

void give_back(void* p, std::size_t bytes) {
  if (!p) return;
  const std::size_t c = class_of(bytes);
  if (c >= 1 && c <= kClasses) {
    if (!lists.closed && lists.count[c] < kPerClass) {
      thread_local ListCloser closer;
      (void)closer;
      auto* b = static_cast<FreeBlock*>(p);
      b->next = lists.head[c];
      lists.head[c] = b;
      ++lists.count[c];
      return;
    }
  }
  std::free(p);
}

void* resize(void* p, std::size_t old_bytes, std::size_t new_bytes) {
  const std::size_t old_class = class_of(old_bytes), new_class = class_of(new_bytes);
  if (old_class <= kClasses || new_class <= kClasses) {
    if (old_class == new_class) return p;
    void* q = take(new_bytes);
    std::memcpy(q, p, old_bytes < new_bytes ? old_bytes : new_bytes);
    give_back(p, old_bytes);
    return q;
  }
  void* q = std::realloc(p, new_bytes);
  if (!q) std::abort();
  return q;
}

} // namespace

void reuse_small_gmp_blocks() {
  // A plain test, so that the functions stay referenced when left out.
  if (kKeepBlocks) mp_set_memory_functions(take, resize, give_back);
}

} // namespace zu
