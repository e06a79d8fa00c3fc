#include "Content.h"

#include "Scenes.h"

namespace lw::content {

void RegisterContent() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterMenuScene();
    RegisterIngameScene();
    RegisterBikes();
}

}  // namespace lw::content
