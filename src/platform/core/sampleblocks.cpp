#include "platform/core/sampleblocks.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace orv {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kHugeFrom = std::size_t(4) << 20;  // smaller blocks from the heap
constexpr std::size_t kKeptBlocks = 8;
constexpr std::size_t kKeptBytes = std::size_t(256) << 20;

std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

struct Kept {
  void* p = nullptr;
  std::size_t bytes = 0;  // rounded
};

struct Keeper {
  std::mutex lock;
  std::array<Kept, kKeptBlocks> blocks{};
  std::size_t total = 0;
};

Keeper& TheKeeper() {
  static Keeper* keeper = new Keeper;  // never destroyed: blocks may be freed during exit
  return *keeper;
}

}  // namespace

void* AllocateSampleBlock(std::size_t bytes) {
  if (bytes < kHugeFrom) return ::operator new(bytes);
  const std::size_t rounded = Rounded(bytes);
  {
    Keeper& k = TheKeeper();
    std::lock_guard<std::mutex> hold(k.lock);
    for (Kept& b : k.blocks) {
      if (b.p && b.bytes == rounded) {
        void* p = b.p;
        k.total -= b.bytes;
        b = {};
        return p;
      }
    }
  }
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) throw std::bad_alloc();
  ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without it the block is used as it is
  return p;
}

void FreeSampleBlock(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes < kHugeFrom) {
    ::operator delete(p);
    return;
  }
  const std::size_t rounded = Rounded(bytes);
  {
    Keeper& k = TheKeeper();
    std::lock_guard<std::mutex> hold(k.lock);
    if (k.total + rounded <= kKeptBytes) {
      for (Kept& b : k.blocks) {
        if (!b.p) {
          b = {p, rounded};
          k.total += rounded;
          return;
        }
      }
    }
  }
  std::free(p);
}

void UseHugePagesForTheHeap() {
  constexpr int kFromHeapBelow = 32 << 20;   // larger ones are mapped apart (and given back when freed)
  constexpr int kReserveStep = 256 << 20;    // room added to the heap at a time (address space only)
  constexpr int kKeepBelow = 512 << 20;      // free room at the heap's top kept rather than given back
  if (::mallopt(M_MMAP_THRESHOLD, kFromHeapBelow) != 1 || ::mallopt(M_TOP_PAD, kReserveStep) != 1 ||
      ::mallopt(M_TRIM_THRESHOLD, kKeepBelow) != 1)
    return;
  // Grow the heap once, by its whole step, and advise all of it: memory is
  // only taken as it is first touched.
  auto* const before = static_cast<char*>(::sbrk(0));
  void* grow = std::malloc(std::size_t(16) << 20);  // more than the heap has free at the start
  asm volatile("" : : "r"(grow) : "memory");  // the compiler may not drop the pair
  auto* const after = static_cast<char*>(::sbrk(0));
  std::free(grow);
  if (before == reinterpret_cast<char*>(-1) || after == reinterpret_cast<char*>(-1) || after <= before) return;
  const std::uintptr_t from = Rounded(reinterpret_cast<std::uintptr_t>(before));
  const auto to = reinterpret_cast<std::uintptr_t>(after) / kHugePage * kHugePage;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint
}

}  // namespace orv
