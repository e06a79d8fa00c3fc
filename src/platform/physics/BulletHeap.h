#pragma once
// Private to src/platform/physics: Bullet's heap, recycled.
#include <cstddef>

namespace lw::detail {

// Points Bullet's aligned allocator at free lists that keep freed blocks for the next request of
// their size. Bullet frees and allocates small blocks whenever a static object moves through its
// broadphase (a road piece laid again ahead); recycled, a warm world allocates nothing. Installed
// once, as the program starts, before any Bullet object exists; under AddressSanitizer, which
// should see every block come and go, Bullet keeps its own allocator on plain malloc. Either way a
// request the system cannot meet throws std::bad_alloc.
void InstallBulletHeap();

// The heap's own calls, for its tests, and how many blocks it has asked the system for.
void* BulletHeapAllocate(size_t size, int alignment);
void BulletHeapFree(void* block);
size_t BulletHeapSystemAllocations();

}  // namespace lw::detail
