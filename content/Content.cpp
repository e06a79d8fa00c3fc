#include "Content.h"

#include "Scenes.h"

namespace lw::content {

void RegisterContent() {
    // Registering again replaces the same entries, so this is safe to call more than once.
    RegisterMenuScene();
    RegisterIngameScene();
    RegisterBikes();
    RegisterTraffic();
    RegisterWheelride();
    RegisterGates();
}

}  // namespace lw::content
