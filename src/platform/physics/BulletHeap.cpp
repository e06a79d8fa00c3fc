#include "platform/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace lw::detail {

namespace {

// Blocks of 2^(kSmallestShift + c) bytes for class c; larger ones go straight to the system.
constexpr int kSmallestShift = 5;  // 32 bytes
constexpr int kClasses = 12;       // up to 64 KiB
constexpr uint32_t kUnpooled = 0xffffffffu;
constexpr size_t kHeader = 16;  // bytes before the block, keeping malloc's 16-byte alignment

struct Header {
    void* raw;           // what malloc returned
    uint32_t sizeClass;  // kUnpooled for large or over-aligned blocks
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

// Small blocks are made a chunk at a time: a busy ride brings a few more objects into the
// broadphase than it ever had every now and then (and a compound of a hundred boxes 2 KiB of
// child pairs with each), and each of those would otherwise be a malloc of its own mid-ride.
constexpr size_t kChunkedUpTo = 2048;  // bytes per block
constexpr size_t kChunkBlocks = 32;

constinit std::mutex gLock;  // Bullet runs on the game thread; tests may build worlds elsewhere
FreeBlock* gFree[kClasses] = {};
size_t gSystemAllocations = 0;

int ClassOf(size_t size) {
    for (int c = 0; c < kClasses; ++c)
        if (size <= (size_t{1} << (kSmallestShift + c))) return c;
    return -1;
}

Header& HeaderOf(void* block) { return *reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader); }

// Fills an empty free list with a chunk of blocks, each behind its header; false when out of
// memory. Pooled blocks are never given back, so the chunk is never freed as a whole.
bool RefillLocked(int sizeClass) {
    const size_t stride = kHeader + (size_t{1} << (kSmallestShift + sizeClass));
    void* raw = std::malloc(stride * kChunkBlocks);
    if (!raw) return false;
    ++gSystemAllocations;
    for (size_t i = kChunkBlocks; i-- > 0;) {
        void* block = static_cast<char*>(raw) + i * stride + kHeader;
        HeaderOf(block) = {raw, static_cast<uint32_t>(sizeClass)};
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = gFree[sizeClass];
        gFree[sizeClass] = freed;
    }
    return true;
}

void* Allocate(size_t size, int alignment) {
    int sizeClass = alignment <= 16 ? ClassOf(size) : -1;
    if (sizeClass >= 0) {
        std::lock_guard lock(gLock);
        if (!gFree[sizeClass] && (size_t{1} << (kSmallestShift + sizeClass)) <= kChunkedUpTo) RefillLocked(sizeClass);
        if (FreeBlock* block = gFree[sizeClass]) {
            gFree[sizeClass] = block->next;
            return block;
        }
    }
    size_t align = alignment > 16 ? static_cast<size_t>(alignment) : 16;
    size_t bytes = sizeClass >= 0 ? size_t{1} << (kSmallestShift + sizeClass) : size;
    void* raw = std::malloc(bytes + kHeader + align - 16);
    // Bullet does not check what it is given: memory that runs out must end the game as every
    // other failed allocation does, not leave Bullet writing through a null pointer.
    if (!raw) throw std::bad_alloc();
    {
        std::lock_guard lock(gLock);
        ++gSystemAllocations;
    }
    auto at = reinterpret_cast<uintptr_t>(raw) + kHeader;
    at = (at + align - 1) / align * align;
    void* block = reinterpret_cast<void*>(at);
    HeaderOf(block) = {raw, sizeClass >= 0 ? static_cast<uint32_t>(sizeClass) : kUnpooled};
    return block;
}

void Free(void* block) {
    if (!block) return;
    Header& header = HeaderOf(block);
    if (header.sizeClass == kUnpooled) {
        std::free(header.raw);
        return;
    }
    std::lock_guard lock(gLock);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = gFree[header.sizeClass];
    gFree[header.sizeClass] = freed;
}

}  // namespace

size_t BulletHeapSystemAllocations() {
    std::lock_guard lock(gLock);
    return gSystemAllocations;
}

void* BulletHeapAllocate(size_t size, int alignment) { return Allocate(size, alignment); }
void BulletHeapFree(void* block) { Free(block); }

#if defined(__SANITIZE_ADDRESS__)
namespace {
// Bullet's own aligned allocator on top of this, so that the sanitizer sees every block.
void* SystemAllocate(size_t size) {
    if (void* raw = std::malloc(size)) return raw;
    throw std::bad_alloc();
}
void SystemFree(void* raw) { std::free(raw); }
}  // namespace
#endif

void InstallBulletHeap() {
#if defined(__SANITIZE_ADDRESS__)
    btAlignedAllocSetCustom(SystemAllocate, SystemFree);
#else
    btAlignedAllocSetCustomAligned(Allocate, Free);
#endif
}

}  // namespace lw::detail
