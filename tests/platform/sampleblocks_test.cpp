// Sample blocks: a freed large block comes back for the next block of its
// size, and every block holds what is written to it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/sampleblocks.h"

TEST(SampleBlocks, AFreedLargeBlockServesTheNextOfItsSize) {
  constexpr std::size_t kLarge = std::size_t(9) << 20, kOther = std::size_t(17) << 20, kSmall = 4096;
  void* a = orv::AllocateSampleBlock(kLarge);
  std::memset(a, 0x5A, kLarge);
  orv::FreeSampleBlock(a, kLarge);
  void* b = orv::AllocateSampleBlock(kLarge - 1000);  // the same number of huge pages
  EXPECT_EQ(b, a);
  void* c = orv::AllocateSampleBlock(kOther);  // another size: a block of its own
  EXPECT_NE(c, b);
  std::memset(c, 1, kOther);
  void* d = orv::AllocateSampleBlock(kSmall);
  std::memset(d, 2, kSmall);
  for (void* p : {b, c}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::uintptr_t(2) << 20), 0u);
  orv::FreeSampleBlock(b, kLarge - 1000);
  orv::FreeSampleBlock(c, kOther);
  orv::FreeSampleBlock(d, kSmall);
  orv::FreeSampleBlock(nullptr, kLarge);  // nothing to give back
}
