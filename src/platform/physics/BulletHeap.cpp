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

constinit std::mutex gLock;  // Bullet runs on the game thread; tests may build worlds elsewhere
FreeBlock* gFree[kClasses] = {};

int ClassOf(size_t size) {
    for (int c = 0; c < kClasses; ++c)
        if (size <= (size_t{1} << (kSmallestShift + c))) return c;
    return -1;
}

Header& HeaderOf(void* block) { return *reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader); }

void* Allocate(size_t size, int alignment) {
    int sizeClass = alignment <= 16 ? ClassOf(size) : -1;
    if (sizeClass >= 0) {
        std::lock_guard lock(gLock);
        if (FreeBlock* block = gFree[sizeClass]) {
            gFree[sizeClass] = block->next;
            return block;
        }
    }
    size_t align = alignment > 16 ? static_cast<size_t>(alignment) : 16;
    size_t bytes = sizeClass >= 0 ? size_t{1} << (kSmallestShift + sizeClass) : size;
    void* raw = std::malloc(bytes + kHeader + align - 16);
    if (!raw) return nullptr;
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

void InstallBulletHeap() {
#if !defined(__SANITIZE_ADDRESS__)
    btAlignedAllocSetCustomAligned(Allocate, Free);
#endif
}

}  // namespace lw::detail
