#pragma once
// Storage of long sample series (a data log's columns, a chart's curves).
//
// Blocks of several MB are aligned to and advised as huge pages, so that
// filling them costs a few page faults rather than one per 4 KB. A freed
// large block is kept (a few, up to a bound) and handed out again for a
// block of the same size: opening one long log after another, or drawing a
// new chart of the same size, then touches memory that is already mapped.
// Smaller blocks come from the ordinary heap. Thread-safe.

#include <cstddef>

namespace orv {

// At least `bytes` of uninitialised memory; throws std::bad_alloc.
void* AllocateSampleBlock(std::size_t bytes);
// Gives back a block of AllocateSampleBlock(bytes).
void FreeSampleBlock(void* p, std::size_t bytes) noexcept;

// Sets the program's main heap up for the pictures and buffers of a few MB
// its windows draw into: those come from the heap rather than a mapping of
// their own each, and the heap's memory is advised as huge pages, so a
// window's first paint takes a few page faults where it took one per 4 KB
// (on a virtual machine each costs as much as copying the page several
// times). The heap reserves its room in large steps and keeps it. Call once,
// first thing in main(), before any thread starts; a system without huge
// pages is left as it is.
void UseHugePagesForTheHeap();

}  // namespace orv
