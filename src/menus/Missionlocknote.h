#pragma once
// A locked mission's tile, pressed, says which mission opens it. The tile's own handler
// (Missionselectionpage::Challengeclicked) still ignores a locked mission; the lock over the tile
// takes the press and says this instead, for a moment.
#include <string>

#include "platform/core/Engine.h"

namespace lw {

class Text;

class Missionlocknote : public Behaviour {
public:
    static constexpr float kShownSeconds = 2.5f;  // s the note stays up

    Missionlocknote();

    // ---- Configuration, from the scene's set-up ----
    GameObject* Noteobj = nullptr;
    Text* Notetext = nullptr;

    // The lock over mission `Number` (counted from 0) was pressed.
    void Lockedpressed(int Number);
    void Hidenote();
    void OnDisable() override { Hidenote(); }

    // What the note says for mission `Number`: missions open one after another, so the one before
    // it opens it. Numbered from 1, as the page shows them.
    static std::string Notefor(int Number);
};

}  // namespace lw
