#include "util/fixed_size_pool.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace quillan {

// A chunk is kChunkBytes long and aligned to its length, so that the chunk
// of an object is found from the object's address alone. Its objects follow
// this header; those never handed out lie from `bump` on, those released are
// linked through their first word.
struct FixedSizePool::Chunk {
    Chunk* previous;
    Chunk* next;
    void* released;
    char* bump;
    char* end;
    std::size_t live;
    bool has_room;  // in the list of chunks with room
};

namespace {

constexpr std::size_t kHeaderBytes = 64;
static_assert(sizeof(void*) * 7 <= kHeaderBytes, "the chunk header fits in front of the objects");

// A fresh mapping of `bytes` aligned to `bytes` (a power of two): twice the
// length is mapped, and what lies outside the aligned part is unmapped again.
void* map_aligned(std::size_t bytes) {
    void* raw = ::mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + bytes - 1) & ~static_cast<std::uintptr_t>(bytes - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + bytes;
    const std::uintptr_t mapped_end = start + 2 * bytes;
    if (mapped_end > tail)
        ::munmap(reinterpret_cast<void*>(tail), mapped_end - tail);
    // Advice only: without transparent huge pages the chunk has small pages.
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

FixedSizePool::FixedSizePool(std::size_t object_size)
    : m_object_size(object_size < sizeof(void*) ? sizeof(void*) : (object_size + 7) & ~std::size_t{7}) {
    if (m_object_size > (kChunkBytes - kHeaderBytes) / 4)
        throw std::bad_alloc();
}

FixedSizePool::~FixedSizePool() {
    // Only chunks with room are listed; a full chunk at this point would hold
    // live objects, which the caller must not leave.
    while (m_with_room != nullptr) {
        Chunk* chunk = m_with_room;
        unlink(chunk);
        ::munmap(chunk, kChunkBytes);
    }
}

std::size_t FixedSizePool::chunk_count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunks;
}

FixedSizePool::Chunk* FixedSizePool::new_chunk() {
    auto* chunk = static_cast<Chunk*>(map_aligned(kChunkBytes));
    char* base = reinterpret_cast<char*>(chunk);
    chunk->previous = nullptr;
    chunk->next = nullptr;
    chunk->released = nullptr;
    chunk->bump = base + kHeaderBytes;
    chunk->end = base + kHeaderBytes + (kChunkBytes - kHeaderBytes) / m_object_size * m_object_size;
    chunk->live = 0;
    chunk->has_room = false;
    ++m_chunks;
    return chunk;
}

void FixedSizePool::link_front(Chunk* chunk) {
    chunk->previous = nullptr;
    chunk->next = m_with_room;
    if (m_with_room != nullptr)
        m_with_room->previous = chunk;
    m_with_room = chunk;
    chunk->has_room = true;
}

void FixedSizePool::unlink(Chunk* chunk) {
    if (chunk->previous != nullptr)
        chunk->previous->next = chunk->next;
    else
        m_with_room = chunk->next;
    if (chunk->next != nullptr)
        chunk->next->previous = chunk->previous;
    chunk->previous = chunk->next = nullptr;
    chunk->has_room = false;
}

void* FixedSizePool::allocate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_with_room == nullptr)
        link_front(new_chunk());
    Chunk* chunk = m_with_room;
    void* object;
    if (chunk->released != nullptr) {
        object = chunk->released;
        chunk->released = *static_cast<void**>(object);
    } else {
        object = chunk->bump;
        chunk->bump += m_object_size;
    }
    ++chunk->live;
    if (chunk->released == nullptr && chunk->bump == chunk->end)
        unlink(chunk);
    return object;
}

void FixedSizePool::deallocate(void* object) noexcept {
    if (object == nullptr)
        return;
    auto* chunk =
        reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(object) & ~static_cast<std::uintptr_t>(kChunkBytes - 1));
    std::lock_guard<std::mutex> lock(m_mutex);
    *static_cast<void**>(object) = chunk->released;
    chunk->released = object;
    --chunk->live;
    // An empty chunk goes back to the system unless it is the last one, which
    // is kept so that a small trie made and deleted again and again does not
    // map and unmap a chunk each time.
    if (chunk->live == 0 && m_chunks > 1) {
        if (chunk->has_room)
            unlink(chunk);
        ::munmap(chunk, kChunkBytes);
        --m_chunks;
        return;
    }
    if (!chunk->has_room)
        link_front(chunk);
}

}  // namespace quillan
