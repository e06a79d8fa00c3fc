#pragma once
// Stored progress: the five key names, first-launch initialisation and the cash operations. The
// garage page (Upgradepage) carries these as its class-level members; they work without an
// instance and from either scene.
#include <string>

#include "state/Sharedflags.h"

namespace lw {

class Storedprogress {
public:
    static inline const std::string Bikesunlocked = "Carsunlocked";
    static inline const std::string Totalcash = "CarsTotalcash";
    static inline const std::string Totalchallengesunlocked = "CarsTotalchallengesunlocked";
    static inline const std::string Selecteduserpicindex = "CarsSelecteduserpicindex";
    static inline const std::string Username = "CarsUsername";

    // First value of the owned-bikes string: slot 0 owned, 22 more slots not.
    static inline const std::string Firstbikesunlocked = "10000000000000000000000";

    // The garage's chosen bike index, 0 to 19 (bike resource Bikeindexvalue + 1); a shared
    // value, reset with the others.
    static inline int& Bikeindexvalue = Sharedstate::values.Bikeindexvalue;

    // Writes each first-launch value whose key is absent; a present key is never changed.
    static void Initializedata();
    static int CheckCash();
    // Cash arithmetic is one statement in the store, so that a credit from elsewhere is never
    // lost, and saturates at the 32-bit limits instead of wrapping. True when the store kept it
    // (a write another program held off waits and is saved later; the store says so).
    static bool Addcash(int Cashvalue);
    static bool Deductcash(int Cashvalue);

    // Owned bikes. A stored string too short for the index counts the bike as not owned;
    // unlocking pads the string with "0" up to the slot.
    static bool IsBikeOwned(int bikeIndex);
    static void UnlockBike(int bikeIndex);

    // Missions open to play: missions 0 to Unlockedmissions() - 1. Before the first launch has
    // written its first values the count reads as the first of them, 1.
    static int Unlockedmissions();
    // Mission `Missionnumber` was completed: when it was the newest open mission, the next one
    // opens and `Missionrewardvalue` is added to the cash, as one change to the store, all or
    // nothing. Returns whether that change was kept (and so the reward paid); a mission completed
    // before, or a change the store could not keep, changes nothing and pays nothing, so that the
    // reward can never be paid twice for one opened mission.
    static bool Unlocknextmission(int Missionnumber, int Missionrewardvalue = 0);

    // Buys bike `indexvalue` for `price` when the cash covers it and it is not owned yet: takes
    // the price and marks the slot owned as one change, all or nothing. Returns whether it bought.
    static bool Purchasebike(int indexvalue, int price);
};

}  // namespace lw
