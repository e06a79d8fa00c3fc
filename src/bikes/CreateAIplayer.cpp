#include "bikes/CreateAIplayer.h"
#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "platform/physics/Collider.h"
#include "menus/Upgradepage.h"
#include "ride/Gamecontrol.h"
#include "state/Vocabulary.h"

namespace lw {

void CreateAIplayer::Awake() {
    if (!Menupage::IsMultiplayer) return;
    int n = RandomRange(1, Resources::BikeCount + 1);
    GameObject* bike = Instantiate(Resources::SportCar(n), GetTransform().Position(), Quaternion::Identity());
    if (!bike) return;
    bike->SetName(std::string(Spawned::AIPlayer));
    if (auto* player = bike->GetComponent<Gamecontrol>()) {
        // The rival dodges by what its probes see down its middle, and they cannot see what the
        // rider's arms would touch: it strikes with the bike's own box alone, as it always has.
        for (Collider* box : player->Riderboxes)
            if (box) Destroy(*box);
        Destroy(*player);
    }
    if (auto* rival = bike->GetComponent<AIcontrol>()) AIcontrol::Obj = rival;
}

}  // namespace lw
