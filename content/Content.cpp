#include "Content.h"

#include "Scenes.h"
#include "UiTheme.h"
#include "pictures/Paint.h"

namespace lw::content {

void RegisterContent() {
    // Registering again replaces the same entries, so this is safe to call more than once.
    RegisterMenuScene();
    RegisterIngameScene();
    RegisterBikes();
    RegisterTraffic();
    RegisterWheelride();
    RegisterGates();
    paint::RegisterSurfaces();
    paint::RegisterSprites();
    RegisterTheme();
}

}  // namespace lw::content
