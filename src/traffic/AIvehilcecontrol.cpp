/*
 * Keeps traffic, coin sets and boosters appearing ahead of the player's bike, and reuses objects
 * once enough exist. Start sets repeating timers that place things only while the bike is fast
 * enough, and Moretraffic shortens the traffic timer as the ride goes on. CreateVehicle and
 * ApplyDirection work on the shared pos, and ApplyDirection may shift it, so its x must be drawn
 * before either runs. Allvehilces holds instantiated roots, while Poolvehicles holds vehicles
 * proper, the first child of a root.
 */
#include "traffic/AIvehilcecontrol.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Gamecontrol.h"
#include "menus/Menupage.h"
#include "state/Vocabulary.h"
#include "traffic/Coinset.h"
#include "traffic/MovingAICar.h"

namespace lw {

namespace {
MovingAICar* Driver(GameObject& vehicleProper) { return vehicleProper.GetComponent<MovingAICar>(); }
GameObject* VehicleProper(GameObject& root) {
    Transform* first = root.GetTransform().GetChild(0);
    return first ? &first->GetGameObject() : nullptr;
}
}  // namespace

AIvehilcecontrol::AIvehilcecontrol() {
    // InvokeRepeating and CancelInvoke look methods up by these names, so a string changed here
    // must change in Start and Moretraffic too.
    Bind("CheckPlayerspeed", &AIvehilcecontrol::CheckPlayerspeed);
    Bind("CheckBoosters", &AIvehilcecontrol::CheckBoosters);
    Bind("Moretraffic", &AIvehilcecontrol::Moretraffic);
    Bind("CreatePlayernow", &AIvehilcecontrol::CreatePlayernow);
    Bind("Createcoins", &AIvehilcecontrol::Createcoins);
    Bind("CreateBoosters", &AIvehilcecontrol::CreateBoosters);
    Bind("MuteallvehiclesSound", &AIvehilcecontrol::MuteallvehiclesSound);
    // The lists only grow up to what a long ride holds; room for that is made once, so that
    // parking and placing allocate nothing in a warm run.
    Allvehilces.reserve(256);
    Allvehiclesrigidbodies.reserve(256);
    Poolvehicles.reserve(512);
    Vehicleindex.reserve(256);
    Coinsets.reserve(kMaxCoinsets);
    Boosters.reserve(kMaxBoosters);
}

void AIvehilcecontrol::Awake() {
    Obj = this;
    Istwoway = Menupage::Checkistwoway;
}

void AIvehilcecontrol::Start() {
    AIgeneratetime = Istwoway ? 0.8f : 1.0f;
    if (Gamecontrol::Obj) Playerobj = &Gamecontrol::Obj->GetGameObject();
    Playerrigidbody = Playerobj ? Playerobj->GetComponent<Rigidbody>() : nullptr;
    if (!Playerrigidbody) Log::SetupFault("the spawner \"{}\" has no player's bike to keep traffic ahead of",
                                         GetGameObject().Name());
    InvokeRepeating("CheckPlayerspeed", 1.0f, AIgeneratetime);
    InvokeRepeating("CheckBoosters", 1.0f, 5.0f);
    InvokeRepeating("Moretraffic", 1.0f, 60.0f);
    for (int i = 0; i < 10; ++i) StartCoroutine(Delaycreate(i));
    // Fixed once here and later added to the bike's current z: from a start at z 20 it is 720, so
    // at z 100 with a gap of 50 a vehicle goes to z 870.
    offsetvalue = PlayerZ() + 500 + 200;
    if (Istwoway) {
        randomgap = 50;
        reducetimenow = 0.05f;
    }
}

void AIvehilcecontrol::Update() {
    if (Input::GetKeyDown(Key::Space)) Moretraffic();
}

bool AIvehilcecontrol::PlayerIsFast() const {
    return Playerrigidbody && Playerrigidbody->Velocity().Magnitude() > kPlacingSpeed;
}

float AIvehilcecontrol::PlayerZ() const { return Playerobj ? Playerobj->GetTransform().Position().z : 0.0f; }

float AIvehilcecontrol::LaneX() {
    if (Istwoway) return playerposxrandomvalues[static_cast<size_t>(RandomRange(0, 5))];
    return RandomRange(-Playerposx, Playerposx);
}

Sequence AIvehilcecontrol::Delaycreate(int indexvalue) {
    co_await WaitForSeconds(0.15f);
    pos.x = LaneX();
    CreateVehicle();
}

// Coins share the traffic timer, so a shorter traffic period brings coin sets more often too.
void AIvehilcecontrol::CheckPlayerspeed() {
    if (!PlayerIsFast()) return;
    CreatePlayernow();
    Createcoins();
}

void AIvehilcecontrol::CreatePlayernow() {
    pos.z = PlayerZ() + randomgap + offsetvalue;
    pos.x = LaneX();
    pos.y = 0;
    // Until the pool outgrows this, a new vehicle is made even if parked ones are waiting. Above
    // it the first parked one is taken, and with none parked CreateVehicle still runs.
    if (Poolvehicles.size() > kPoolReuseAbove) {
        for (size_t i = 0; i < Poolvehicles.size(); ++i) {
            GameObject* entry = Poolvehicles[i];
            // A vehicle may stand in the pool twice; only a parked (inactive) one is taken.
            if (!entry || entry->ActiveSelf()) continue;
            ApplyDirection(*entry);
            pos.y = entry->GetTransform().Position().y;
            entry->GetTransform().SetPosition(pos);
            entry->SetActive(true);
            // Drops just this entry; a second one for the same vehicle stays and is skipped while
            // it is active. The erase shifts later indices, so the search ends here.
            Poolvehicles.erase(Poolvehicles.begin() + static_cast<std::ptrdiff_t>(i));
            ++Vehiclesreused;
            return;
        }
    }
    pos.y = 0;
    CreateVehicle();
}

void AIvehilcecontrol::CreateVehicle() {
    const int n = GetNumber();
    GameObject* root = Instantiate(Resources::Vehicle(n), {pos.x, pos.y, pos.z}, Quaternion::Identity());
    if (!root) return;  // logged: a fault of the resource set-up
    GameObject* proper = VehicleProper(*root);
    Allvehilces.push_back(root);
    // Added even when null, so that an index means the same vehicle in both lists, as
    // Replacerigidbody relies on.
    Allvehiclesrigidbodies.emplace_back(proper ? proper->GetComponent<Rigidbody>() : nullptr);
    if (!proper) {
        Log::SetupFault("vehicle \"{}\" has no vehicle proper as its first child", root->Name());
        return;
    }
    // Whether a vehicle carries a ramp is known only once it exists, so the root already stands at
    // the drawn x. If ApplyDirection changes pos.x, say from -3 to 2, the root is moved after it.
    const float x = pos.x;
    ApplyDirection(*proper);
    if (pos.x != x) {
        Vector3 at = root->GetTransform().Position();
        at.x = pos.x;
        root->GetTransform().SetPosition(at);
    }
}

// Oncoming traffic takes exactly the two left lanes; a ramp carrier always rides with the player,
// on the right half of the road.
void AIvehilcecontrol::ApplyDirection(GameObject& vehicle) {
    if (!Istwoway || pos.x >= 0) return;
    MovingAICar* car = Driver(vehicle);
    if (!car) return;
    car->Istwoway = true;
    if (car->Rampobj) {
        car->Istwoway = false;
        pos.x = RandomRange(0.0f, Playerposx);
    }
}

int AIvehilcecontrol::GetNumber() {
    int n = RandomRange(1, Resources::VehicleCount + 1);
    // Repeats are looked for only while at most 16 numbers are recorded. A repeat is redrawn once,
    // so a 3 drawn after an earlier 3 can still come back as 3.
    if (Vehicleindex.size() <= static_cast<size_t>(Resources::VehicleCount)) {
        for (int used : Vehicleindex) {
            if (used == n) {
                n = RandomRange(1, Resources::VehicleCount + 1);  // taken as it comes
                break;
            }
        }
    }
    Vehicleindex.push_back(n);
    number = n;
    return n;
}

void AIvehilcecontrol::Moretraffic() {
    AIgeneratetime = Clamp(AIgeneratetime - reducetimenow, kShortestPeriod, kLongestPeriod);
    // From the two-way start of 50 the first call gives 45, and the seventh reaches the floor of
    // 15.
    randomgap = Clamp(randomgap - 5, 15.0f, 50.0f);
    // The running timer keeps the period it was started with, so it is replaced; the next check
    // then comes a full second after this call.
    CancelInvoke("CheckPlayerspeed");
    InvokeRepeating("CheckPlayerspeed", 1.0f, AIgeneratetime);
}

void AIvehilcecontrol::Createcoins() {
    const float bikeZ = PlayerZ();
    coinpos.z = bikeZ + 250;
    coinpos.x = RandomRange(-Playerposx, Playerposx);
    if (!Stopcreatingcoins) {
        if (GameObject* set = Instantiate(Resources::Coinset, coinpos, Quaternion::Identity())) {
            Coinsets.push_back(set);
            KeepOnRoad(*set);
        }
        if (Coinsets.size() >= kMaxCoinsets) Stopcreatingcoins = true;
        return;
    }
    for (GameObject* set : Coinsets) {
        // With the bike at z 1000, the first set in the list behind z 950 moves to 1250. If none
        // is that far back, no coins are placed this time.
        if (set->GetTransform().Position().z < bikeZ - 50) {
            set->GetTransform().SetPosition(coinpos);
            if (auto* coins = set->GetComponent<Coinset>()) coins->Resetelements();
            KeepOnRoad(*set);
            return;
        }
    }
}

void AIvehilcecontrol::KeepOnRoad(GameObject& set) {
    // The band holds the set's x; its pattern reaches further across, so the x drawn is scaled
    // into what the pattern leaves of the band. Every coin then lies within the band.
    const Coinset* coins = set.GetComponent<Coinset>();
    const float band = std::fabs(Playerposx);
    if (!coins || !(band > 0)) return;
    const float room = std::max(0.0f, band - coins->Halfwidth());
    // With a band of 4 and a half-width of 1, room is 3, so a drawn x of 2 becomes 1.5. A pattern
    // at least as wide as the band leaves room 0 and is centred at x 0.
    coinpos.x = Clamp(coinpos.x * room / band, -room, room);
    set.GetTransform().SetPosition(coinpos);
}

void AIvehilcecontrol::CheckBoosters() {
    if (PlayerIsFast()) CreateBoosters();
}

void AIvehilcecontrol::CreateBoosters() {
    Boosterpos.z = PlayerZ() + Boosteraddeddistance;
    // Drawn for the next call: this booster has already used the distance chosen last time.
    Boosteraddeddistance = static_cast<float>(RandomRange(1000, 1500));
    Boosterpos.x = RandomRange(-Playerposx, Playerposx);
    Boosterpos.y = 1;
    if (!Stopcreatingboosters) {
        if (GameObject* pickup = Instantiate(Resources::Booster, Boosterpos, Quaternion::Identity()))
            Boosters.push_back(pickup);
        if (Boosters.size() >= kMaxBoosters) Stopcreatingboosters = true;
        return;
    }
    for (GameObject* pickup : Boosters) {
        if (!pickup->ActiveSelf()) {
            pickup->GetTransform().SetPosition(Boosterpos);
            pickup->SetActive(true);
            return;
        }
    }
}

void AIvehilcecontrol::MuteallvehiclesSound() {
    for (GameObject* root : Allvehilces)
        if (GameObject* proper = VehicleProper(*root))
            if (MovingAICar* car = Driver(*proper)) car->Muteallsounds();
    for (GameObject* parked : Poolvehicles)
        if (MovingAICar* car = Driver(*parked)) car->Muteallsounds();
}

int AIvehilcecontrol::ActiveVehicleCount() const {
    int active = 0;
    // Reuse switches the vehicle proper on, not its root, so the child's state is the one that
    // counts.
    for (GameObject* root : Allvehilces)
        if (GameObject* proper = VehicleProper(*root); proper && proper->ActiveSelf()) ++active;
    return active;
}

void AIvehilcecontrol::Replacerigidbody(GameObject& vehicle, Rigidbody& body) {
    for (size_t i = 0; i < Allvehilces.size(); ++i)
        if (VehicleProper(*Allvehilces[i]) == &vehicle) Allvehiclesrigidbodies[i] = &body;
}

}  // namespace lw
