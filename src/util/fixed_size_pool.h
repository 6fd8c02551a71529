// Memory for many small objects of one size, such as the nodes of a large
// trie or the entries of a lexicon: a million objects taken from malloc one by
// one each carry malloc's header and rounding (a 32-byte object occupies 48
// bytes) and cost a call apiece. The pool carves them from 2 MiB chunks
// instead, so an object takes exactly its size, and gives a chunk back to the
// system once every object in it has been released, so that a trie that is
// deleted leaves nothing behind.
//
// A chunk is one huge page where the system offers them (transparent huge
// pages, "madvise" mode): filling a fresh chunk then costs the kernel one page
// fault instead of 512, which is most of the time a new process spends
// loading a large lexicon, and objects read at random cost fewer TLB misses.
//
// Thread-safe: objects may be taken and released on any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>

// Whether classes that take their objects from a FixedSizePool do so. Under
// AddressSanitizer every object comes from the heap instead, so that an object
// used after delete or never deleted is reported as such.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLAN_OBJECT_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLAN_OBJECT_POOLS 0
#endif
#endif
#ifndef QUILLAN_OBJECT_POOLS
#define QUILLAN_OBJECT_POOLS 1
#endif

namespace quillan {

class FixedSizePool {
public:
    // Objects of `object_size` bytes (rounded up to a multiple of 8), aligned
    // to 8 bytes; at most a quarter of a chunk.
    explicit FixedSizePool(std::size_t object_size);
    // Gives back the chunks; every object must have been released first.
    ~FixedSizePool();
    FixedSizePool(const FixedSizePool&) = delete;
    FixedSizePool& operator=(const FixedSizePool&) = delete;

    // Uninitialised memory for one object; throws std::bad_alloc when the
    // system has none.
    void* allocate();
    // Releases memory that allocate() of this pool gave.
    void deallocate(void* object) noexcept;

    std::size_t object_size() const { return m_object_size; }
    // Chunks held from the system at present.
    std::size_t chunk_count() const;

    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;

private:
    struct Chunk;
    Chunk* new_chunk();
    void link_front(Chunk* chunk);
    void unlink(Chunk* chunk);

    const std::size_t m_object_size;
    mutable std::mutex m_mutex;
    // Chunks with room for another object, the one allocated from first.
    Chunk* m_with_room = nullptr;
    std::size_t m_chunks = 0;
};

// The bodies of operator new and delete of a class whose objects come from
// `pool`: an object of `object_size` bytes (the class's own size) from the
// pool, any other (a derived class's) from the heap.
inline void* pooled_new(FixedSizePool& pool, std::size_t object_size, std::size_t size) {
#if QUILLAN_OBJECT_POOLS
    if (size == object_size)
        return pool.allocate();
#else
    (void)pool;
    (void)object_size;
#endif
    return ::operator new(size);
}

inline void pooled_delete(FixedSizePool& pool, std::size_t object_size, void* object, std::size_t size) noexcept {
#if QUILLAN_OBJECT_POOLS
    if (size == object_size) {
        pool.deallocate(object);
        return;
    }
#else
    (void)pool;
    (void)object_size;
    (void)size;
#endif
    ::operator delete(object);
}

}  // namespace quillan
