//===- heap.h - How the process keeps its heap ------------------------------===//
//
// A fresh page costs a fault on first touch, and on a shared or virtual
// machine that fault is dear (tens of microseconds). The figures of an
// answer allocate and free megabytes per figure; with the allocator's
// defaults those blocks go back to the system at every free and are faulted
// in again for the next figure. Called first thing by the program and by the
// benchmarks, before any other thread exists.
//
#pragma once

namespace zu::desktop {

// Freed memory stays with the process for reuse: large blocks come from the
// heap instead of their own mappings, and the heap's top is not handed back.
void keep_heap_blocks();

} // namespace zu::desktop
