#pragma once
// Private to src/platform/physics: Bullet's heap, recycled.

namespace lw::detail {

// Points Bullet's aligned allocator at free lists that keep freed blocks for the next request of
// their size. Bullet frees and allocates small blocks whenever a static object moves through its
// broadphase (a road piece laid again ahead); recycled, a warm world allocates nothing. Installed
// once, as the program starts, before any Bullet object exists; left out under AddressSanitizer,
// which should see every block come and go.
void InstallBulletHeap();

}  // namespace lw::detail
