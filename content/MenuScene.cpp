// The "Menu" scene: the menu director and, as they come, its pages and the garage.
#include "PromptPages.h"
#include "Scenes.h"
#include "menus/Menupage.h"
#include "state/Vocabulary.h"

namespace lw::content {

void RegisterMenuScene() {
    Registry::RegisterScene(std::string(Scenes::Menu), [](World& world) {
        GameObject& director = world.CreateObject("Menupage");
        director.AddComponent<Menupage>();
        BuildAds(world);
    });
}

}  // namespace lw::content
