//===- gmp_blocks.h - Small GMP blocks reused per thread --------------------===//
//
// Every exact rational holds two heap blocks of a limb or a few, and a
// polynomial's power or a long sum makes and frees hundreds of them. Past
// its few cached blocks of a size, the general allocator serves these
// through its bins at several times the cost of the arithmetic. Installed
// once by the program, the benchmarks and the solve driver (like
// keep_heap_blocks, before any other thread exists), GMP's blocks of up to
// eight limbs are kept on per-thread lists of their size and handed out
// again; larger ones go to the allocator as before. A library never changes
// the process's allocator on its own.
//
// Every block is one the allocator made, so a block made before the
// lists were installed, or on another thread, may join a list, and a list
// hands its blocks back to the allocator when it is full or its thread
// ends. Under AddressSanitizer the lists are left out, so that a use after
// free of a GMP block is still found.
//
#pragma once

namespace zu {

void reuse_small_gmp_blocks();

} // namespace zu
