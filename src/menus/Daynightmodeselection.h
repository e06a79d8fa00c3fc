#pragma once
// The free ride's page: by day or by night, with one-way or two-way traffic.
#include "menus/Pagepattern.h"

namespace lw {

class Daynightmodeselection : public Pagepattern {
public:
    static inline Ref<Daynightmodeselection> Obj;

    Daynightmodeselection();

    // ---- Configuration, from the scene's set-up ----
    GameObject* Daymodeoneway = nullptr;
    GameObject* Daymodetwoway = nullptr;
    GameObject* Nightmodeoneway = nullptr;
    GameObject* Nightmodetwoway = nullptr;

    void Awake() override;

    void Daynightpopup();
    void DaynightpopDown();
    // status: true for night, false for day.
    void Onewayclicked(bool status);
    void Twowayclicked(bool status);
    void Showupgradenow();
    void Showmodespage();
    void Daymodeselected() {}
    void Nightmodeselected() {}

    std::string_view Pagename() const override { return "Daynightmodeselection"; }
    void Backnow() override { Showmodespage(); }
};

}  // namespace lw
