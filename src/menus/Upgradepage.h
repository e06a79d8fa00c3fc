#pragma once
// The garage: the bikes one at a time in a 3D showroom with their stat bars, the price of a
// locked bike and the stored cash; stepping through them, buying with cash, and play, which loads
// the run (after a matchmaking screen before a race). Its class-level members (key names,
// Initializedata, the cash operations and Bikeindexvalue) come from Storedprogress and work
// without an instance.
#include <string>
#include <vector>

#include "menus/Pagepattern.h"
#include "platform/core/Math.h"
#include "state/Storedprogress.h"

namespace lw {

class Image;
class Text;

class Upgradepage : public Pagepattern, public Storedprogress {
public:
    static inline Ref<Upgradepage> Obj;

    static constexpr float kRowSpacing = 10.0f;   // m between bikes in the showroom's row
    static constexpr float kGlideRate = 5.0f;     // of the remaining gap per second
    static constexpr float kLoadDelay = 0.15f;    // s from play to loading a free ride or mission
    static constexpr float kShuffleSeconds = 0.1f;
    static constexpr float kMatchmakingMin = 3.0f, kMatchmakingMax = 5.0f;  // s before a race loads

    // The stat bars of one bike, each a fill amount 0..1.
    struct Vehicles {
        float Suspension = 0;
        float Speed = 0;
        float Powerr = 0;
    };
    // A profile picture: a sprite and its tint.
    struct Userpicture {
        std::string sprite;
        Color color = Color::White();
    };

    Upgradepage();

    // ---- Configuration, from the scene's set-up ----
    std::vector<int> Bikescosts;          // price of each bike, coins
    std::vector<Vehicles> Upgradevehicles;
    std::vector<std::string> Bikenames;   // shown above the stat bars
    GameObject* Upgradecam = nullptr;     // the showroom camera, on while the garage is open
    GameObject* Allbikesobj = nullptr;    // parent of the bikes' stands, bike i at x = 10 (i + 1)
    GameObject* Camobj = nullptr;
    GameObject* Camlookobj = nullptr;
    GameObject* Buytbutton = nullptr;
    Text* _Pricetext = nullptr;
    GameObject* Playbutton = nullptr;
    Text* Availablecahtext = nullptr;
    Text* Bikenametext = nullptr;
    Image* Assignspeed = nullptr;
    Image* Assignsuspension = nullptr;
    Image* AssignPower = nullptr;
    Image* Nextbutton = nullptr;
    Image* Previousbutton = nullptr;
    GameObject* Loadingset = nullptr;
    GameObject* Multiplayerloadingset = nullptr;
    Image* Playerimg = nullptr;
    Text* Playername = nullptr;
    Image* AIplayerimg = nullptr;
    Text* AIplayername = nullptr;
    std::vector<Userpicture> Alluserimgs;
    std::vector<std::string> Alluernames;
    GameObject* Loginscreen = nullptr;
    float Standturnspeed = 20.0f;  // degrees/s the shown bike's stand turns

    // ---- State ----
    Vector3 pos;          // where the row glides to
    float timevalue = 0;  // s of matchmaking
    Color col;            // the arrows' colour

    void Awake() override;
    void LateUpdate() override;

    void Upgradeup();
    void UpgradeDown();
    void Disablenow() override;
    void Nextbuttonclicked();
    void Prevbuttonclicked();
    void Purchasebikenow();
    void Unlockbikenow(int indexvalue);
    void Playbuttonclicked();
    void Gotoscene();
    void ShuffleAIpics();
    void Backbuttonclicked();
    void ShowMenunow();
    void CheckBikes();
    void CheckCashfunc();

    // The bike shown, kept within the table: an index from outside (a ride started with a bike
    // number, an old launch) never reads past it.
    int Shownbike() const;

    std::string_view Pagename() const override { return "Upgradepage"; }
    void Backnow() override { Backbuttonclicked(); }

private:
    // The purchase as one step: takes the price and marks the bike owned, or does nothing.
    bool Buybike(int index, int price);
    void Showpicture(Image* image, size_t index) const;
};

}  // namespace lw
