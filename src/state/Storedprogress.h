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
    // Cash arithmetic saturates at the 32-bit limits instead of wrapping.
    static void Addcash(int Cashvalue);
    static void Deductcash(int Cashvalue);

    // Owned bikes. A stored string too short for the index counts the bike as not owned;
    // unlocking pads the string with "0" up to the slot.
    static bool IsBikeOwned(int bikeIndex);
    static void UnlockBike(int bikeIndex);
};

}  // namespace lw
