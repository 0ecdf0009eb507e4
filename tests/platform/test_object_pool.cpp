// The runtime's object pool: blocks that do not overlap and are aligned, a freed block given
// again, blocks made and freed on two threads at once, the live counts of pooled objects, and,
// under AddressSanitizer, a use of a freed block reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "KelAddressSanitizer.h"
#include "KelObjectPool.h"
#include "KelVar.h"

class PooledDog : public KelBaseUnknown {
  KEL_DECLARE_CLASS(PooledDog)
};
// A class without a declaration of its own: its objects are the size of the larger class, and
// go back to the pool with that size.
class PooledBigDog : public PooledDog {
 public:
  char collar[200] = {};
};

KEL_IMPLEMENT_CLASS(PooledDog, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "PoolTests")

namespace {

TEST(ObjectPool, BlocksLiveAtOnceAreAlignedAndDoNotOverlap) {
  for (std::size_t size : {std::size_t{1}, std::size_t{8}, std::size_t{24}, std::size_t{40}, std::size_t{200},
                           std::size_t{512}, std::size_t{513}, std::size_t{4000}}) {
    std::vector<unsigned char*> blocks;
    for (int n = 0; n < 300; ++n) {
      auto* block = static_cast<unsigned char*>(KelObjectPool::Allocate(size));
      std::memset(block, n & 0xff, size);
      blocks.push_back(block);
    }
    for (int n = 0; n < 300; ++n) {
      const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(blocks[n]);
      // An object's alignment divides its size; the pool promises that much, up to new's.
      const std::size_t alignment = std::min(KelObjectPool::kAlignment, size & (~size + 1));
      EXPECT_EQ(address % alignment, 0u) << size;
      EXPECT_EQ(std::count(blocks[n], blocks[n] + size, static_cast<unsigned char>(n & 0xff)),
                static_cast<std::ptrdiff_t>(size))
          << "a block of " << size << " bytes was overwritten by another";
    }
    for (unsigned char* block : blocks) KelObjectPool::Free(block, size);
  }
}

TEST(ObjectPool, SizesAboveTheLargestClassAreNotPooled) {
  EXPECT_FALSE(KelObjectPool::Pools(0));
  EXPECT_FALSE(KelObjectPool::Pools(513));
  EXPECT_TRUE(KelObjectPool::Pools(1));
  EXPECT_TRUE(KelObjectPool::Pools(512));
}

#if KEL_ADDRESS_SANITIZER
// Freed blocks queue up behind those freed before them (the program's other objects may have
// left some of the size), so a block freed first is given first, and a freed block stays
// poisoned for a while.
TEST(ObjectPool, UnderTheSanitizerFreedBlocksAreGivenAgainInTheOrderTheyWereFreed) {
  constexpr std::size_t kSize = 264;
  void* first = KelObjectPool::Allocate(kSize);
  void* second = KelObjectPool::Allocate(kSize);
  KelObjectPool::Free(first, kSize);
  KelObjectPool::Free(second, kSize);
  std::vector<void*> given;
  while (given.size() < 100000 && (given.empty() || given.back() != second))
    given.push_back(KelObjectPool::Allocate(kSize));
  ASSERT_EQ(given.back(), second);
  ASSERT_GE(given.size(), 2u);
  EXPECT_EQ(given[given.size() - 2], first);
  for (void* block : given) KelObjectPool::Free(block, kSize);
}

TEST(ObjectPoolDeathTest, UnderTheSanitizerAReadOfAFreedBlockIsReported) {
  auto* block = static_cast<volatile char*>(KelObjectPool::Allocate(40));
  KelObjectPool::Free(const_cast<char*>(block), 40);
  EXPECT_DEATH(static_cast<void>(block[39]), "use-after-poison");
  EXPECT_DEATH(static_cast<void>(block[0]), "use-after-poison");  // where the pool keeps its link
}

TEST(ObjectPoolDeathTest, UnderTheSanitizerAUseOfAReleasedObjectIsReported) {
  PooledDog* dog = KelMake<PooledDog>().get();  // the handle's reference was the only one
  // With UndefinedBehaviorSanitizer too, its check of the object's type may speak first.
  EXPECT_DEATH(static_cast<void>(dog->IsA()), "use-after-poison|does not point to an object of type 'PooledDog'");
}

#else
TEST(ObjectPool, AFreedBlockIsGivenAgainForItsSizeClass) {
  void* first = KelObjectPool::Allocate(40);
  void* other = KelObjectPool::Allocate(100);
  KelObjectPool::Free(first, 40);
  EXPECT_EQ(KelObjectPool::Allocate(37), first);  // 37 and 40 share a class
  KelObjectPool::Free(first, 37);
  KelObjectPool::Free(other, 100);
}

TEST(ObjectPool, AnObjectOfAnUndeclaredSubclassGoesBackWithItsOwnSize) {
  KelBaseUnknown* big = new PooledBigDog;
  big->Release();
  void* again = KelObjectPool::Allocate(sizeof(PooledBigDog));
  EXPECT_EQ(again, big);
  KelObjectPool::Free(again, sizeof(PooledBigDog));
}
#endif

TEST(ObjectPool, TwoThreadsMakingAndFreeingAtOnceGetDistinctBlocks) {
  constexpr int kBlocks = 20000;
  std::vector<void*> made[2];
  auto work = [](std::vector<void*>& mine) {
    for (int round = 0; round < 3; ++round) {
      for (void* block : mine) KelObjectPool::Free(block, 48);
      mine.clear();
      for (int n = 0; n < kBlocks; ++n) mine.push_back(KelObjectPool::Allocate(48));
    }
  };
  std::thread other(work, std::ref(made[1]));
  work(made[0]);
  other.join();
  std::vector<void*> all(made[0]);
  all.insert(all.end(), made[1].begin(), made[1].end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a block was given to both threads";
  for (void* block : all) KelObjectPool::Free(block, 48);
}

TEST(ObjectPool, PooledObjectsAreCountedAliveUntilReleased) {
  const long alive = PooledDog::MetaObject()->GetAliveCount();
  const long created = PooledDog::MetaObject()->GetCreatedCount();
  {
    KelVar<PooledDog> first = KelMake<PooledDog>();
    KelVar<PooledDog> second = KelMake<PooledDog>();
    EXPECT_EQ(PooledDog::MetaObject()->GetAliveCount(), alive + 2);
  }
  EXPECT_EQ(PooledDog::MetaObject()->GetAliveCount(), alive);
  EXPECT_EQ(PooledDog::MetaObject()->GetCreatedCount(), created + 2);
}

}  // namespace
