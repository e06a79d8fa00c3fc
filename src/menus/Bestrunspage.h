#pragma once
// The best runs: the ten best scores of one kind of free ride at a time (by day or night, one- or
// two-way), with each run's distance, bike and date; four buttons choose the kind. Opened from the
// mode page and back to it, with the pages' pattern.
#include <string>
#include <vector>

#include "menus/Pagepattern.h"

namespace lw {

class Text;

class Bestrunspage : public Pagepattern {
public:
    static inline Ref<Bestrunspage> Obj;

    Bestrunspage();

    // ---- Configuration, from the scene's set-up ----
    // One line of the list: its object and its texts.
    struct Runline {
        GameObject* obj = nullptr;
        Text* rank = nullptr;
        Text* score = nullptr;
        Text* distance = nullptr;
        Text* bike = nullptr;
        Text* date = nullptr;
    };
    std::vector<Runline> Runlines;          // best first; as many as the lists keep
    GameObject* Emptyobj = nullptr;         // shown while the kind has no run kept
    std::vector<GameObject*> Kindmarks;     // the mark on each kind's button, by kind index
    std::vector<std::string> Bikenames;     // by bike index

    // ---- State ----
    int Shownkind = 0;  // 0 day one-way, 1 day two-way, 2 night one-way, 3 night two-way

    void Awake() override;

    // Opens on the kind of free ride chosen last.
    void Bestrunsup();
    void BestrunsDown();
    // Shows the list of kind `Kind` (0 to 3, as Shownkind; another number is ignored).
    void Showbestrunskind(int Kind);
    // Back to the mode page.
    void Showmodenow();

    std::string_view Pagename() const override { return "Bestrunspage"; }
    void Backnow() override { Showmodenow(); }
};

}  // namespace lw
