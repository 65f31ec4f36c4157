//===- heap.h - How the process keeps its heap ------------------------------===//
//
// A fresh page costs a fault on first touch, and on a shared or virtual
// machine that fault is dear (tens of microseconds). The figures of an
// answer allocate and free megabytes per figure; with the allocator's
// defaults those blocks go back to the system at every free and are faulted
// in again for the next figure, and a solve of a long list pays a fault per
// page at every solve. Called first thing by the program, the benchmarks and
// the solve driver, before any other thread exists; a library never changes
// the process's allocator on its own.
//
#pragma once

namespace zu {

// Freed memory stays with the process for reuse: large blocks come from the
// heap instead of their own mappings, and the heap's top is not handed back.
void keep_heap_blocks();

} // namespace zu
