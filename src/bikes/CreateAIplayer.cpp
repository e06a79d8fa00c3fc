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
    // The rival dodges by what its probes see down its middle. It keeps one box round body and
    // wheels rather than the boxes that follow the drawn bike and rider: each box of a fast body
    // is swept every physics step, and the drawn ones would not keep it off the traffic its
    // probes miss, which catches it either way.
    auto* rival = bike->GetComponent<AIcontrol>();
    if (auto* player = bike->GetComponent<Gamecontrol>()) {
        if (rival && rival->Bikebox) {
            for (Collider* box : player->Strikeboxes)
                if (box) Destroy(*box);
            rival->Bikebox->SetEnabled(true);
        }
        Destroy(*player);
    }
    if (rival) AIcontrol::Obj = rival;
}

}  // namespace lw
