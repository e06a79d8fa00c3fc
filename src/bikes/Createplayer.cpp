/*
 * Builds the player's bike from the same resources the rival uses, removing the rival's controller
 * and publishing the player's.
 */
#include "bikes/Createplayer.h"
#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "menus/Upgradepage.h"
#include "ride/Gamecontrol.h"
#include "state/Vocabulary.h"

namespace lw {

void Createplayer::Awake() {
    // The stored index counts from zero, the resources from one: index 0 loads bike 1.
    int n = Upgradepage::Bikeindexvalue + 1;
    GameObject* bike = Instantiate(Resources::SportCar(n), GetTransform().Position(), Quaternion::Identity());
    if (!bike) return;  // logged: a fault of the resource set-up
    bike->SetName(std::string(Spawned::Player));
    if (auto* rival = bike->GetComponent<AIcontrol>()) Destroy(*rival);
    if (auto* player = bike->GetComponent<Gamecontrol>()) Gamecontrol::Obj = player;
}

}  // namespace lw
