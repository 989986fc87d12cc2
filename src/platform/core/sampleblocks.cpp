#include "platform/core/sampleblocks.h"

#include <sys/mman.h>

#include <array>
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

}  // namespace orv
