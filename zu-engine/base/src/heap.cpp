//===- heap.cpp - How the process keeps its heap --------------------------===//

#include "zu/base/heap.h"

#include <malloc.h>

namespace zu {

void keep_heap_blocks() {
#ifdef __GLIBC__
  // The largest threshold the allocator takes (32 MiB on 64-bit): a figure's
  // pixmap (a few MiB, up to 64 MiB at the 4096 cap) is served from the heap
  // and its pages are reused by the next one.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Never shrink a heap while less than this is free at its top; the
  // program's working set after start-up is well below it.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  // Grow in steps of several figures' worth, so growth is rare.
  mallopt(M_TOP_PAD, 16 << 20);
  // Short-lived workers share one heap besides the main one: a heap per
  // worker would keep its own free memory, which no other could reuse.
  mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace zu
