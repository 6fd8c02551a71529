// The pool behind the letter trie's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "util/fixed_size_pool.h"

using namespace quillan;

namespace {

// Fills the pool from a single thread, then hammers it from four at once. The first test takes
// enough objects to need three chunks, checks their spacing and contents, and follows the chunk
// count back down as they are released. In the second, every thread stamps its objects with its
// own mark and looks for damage before giving them back; the results are read only after the
// threads are joined.
std::size_t objects_per_chunk(const FixedSizePool& pool) {
    // The header takes less than the first 64 bytes of a chunk.
    return (FixedSizePool::kChunkBytes - 64) / pool.object_size();
}

}  // namespace

TEST(FixedSizePool, ObjectsAreDistinctAlignedAndChunksGoBackWhenEmpty) {
    FixedSizePool pool(30);
    EXPECT_EQ(pool.object_size(), 32u);
    // With 32-byte objects the 64 bytes set aside are worth two objects, so two chunks can hold at
    // most four more than estimated. The extra 10 therefore reach a third chunk.
    const std::size_t count = 2 * objects_per_chunk(pool) + 10;  // three chunks
    std::vector<char*> objects;
    for (std::size_t i = 0; i < count; ++i) {
        auto* p = static_cast<char*>(pool.allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
        // Covers the rounded-up 32 bytes, not just the 30 asked for, so byte 31 can be checked
        // below. The pattern repeats every 256 objects, which is why addresses are compared too.
        std::memset(p, static_cast<int>(i & 0xFF), 32);
        objects.push_back(p);
    }
    EXPECT_EQ(pool.chunk_count(), 3u);
    std::vector<char*> sorted = objects;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(sorted[i] - sorted[i - 1], 32) << "objects overlap";
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(objects[i][31], static_cast<char>(i & 0xFF)) << "object " << i << " was overwritten";

    // Released memory is handed out again before a chunk is added.
    char* reused = objects[5];
    pool.deallocate(reused);
    // Getting the same address back also keeps objects[5] valid for the release loop.
    EXPECT_EQ(pool.allocate(), reused);

    // Every object released: one chunk stays for the next trie.
    for (char* p : objects)
        pool.deallocate(p);
    EXPECT_EQ(pool.chunk_count(), 1u);
    void* again = pool.allocate();
    EXPECT_EQ(pool.chunk_count(), 1u);
    pool.deallocate(again);
}

TEST(FixedSizePool, ThreadsTakeAndReleaseWithoutSharingAnObject) {
    FixedSizePool pool(sizeof(std::uint64_t) * 4);
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &failures, t] {
            std::vector<std::uint64_t*> held;
            for (int round = 0; round < 20000; ++round) {
                auto* p = static_cast<std::uint64_t*>(pool.allocate());
                // Thread in the upper half, round in the lower: thread 2 in round 5 writes
                // 0x200000005.
                const std::uint64_t mark = (static_cast<std::uint64_t>(t) << 32) | static_cast<std::uint64_t>(round);
                std::fill(p, p + 4, mark);
                held.push_back(p);
                // Held objects go 3 to 1, 4 to 2, then 5 to 2 from there on, so a thread never
                // holds more than five.
                if (round % 3 == 2) {
                    // Release every other held object, checking it kept its mark.
                    std::vector<std::uint64_t*> kept;
                    for (std::size_t k = 0; k < held.size(); ++k) {
                        if (held[k][0] >> 32 != static_cast<std::uint64_t>(t) || held[k][0] != held[k][3])
                            ++failures[static_cast<std::size_t>(t)];
                        if (k % 2 == 0)
                            pool.deallocate(held[k]);
                        else
                            kept.push_back(held[k]);
                    }
                    held.swap(kept);
                }
            }
            for (std::uint64_t* p : held)
                pool.deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << "thread " << t;
    EXPECT_EQ(pool.chunk_count(), 1u);
}
