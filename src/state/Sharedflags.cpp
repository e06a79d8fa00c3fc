/*
 * Puts the cross-scene flags and both riders' run values back to their launch values, one by one,
 * through class-level names that are references into Sharedstate::values.
 */
#include "state/Sharedflags.h"

#include "state/Storedprogress.h"

namespace lw {

void ResetSharedState() {
    Menuflags::Isstarted = false;
    Menuflags::Missionmode = false;
    Menuflags::IsMultiplayer = false;
    Menuflags::Nightmode = false;
    Menuflags::Checkistwoway = false;
    Menuflags::IsFromChallengespage = false;
    Menuflags::IsFromDayNightmodepage = false;
    // Starts true, like both Intronow flags below, to match the initialisers in SharedValues.
    Hudflags::IsTilt = true;
    Hudflags::Missionnumber = 0;
    Soundflags::IsMute = false;
    Trafficflags::Istwoway = false;
    // Only the chosen index returns to 0; cash and owned bikes live in the preference store and
    // stay.
    Storedprogress::Bikeindexvalue = 0;

    Ridestate::Gamestopnow = false;
    Ridestate::Intronow = true;
    Ridestate::Collectedcoins = 0;
    Ridestate::Travelleddistance = 0;
    Ridestate::Magnetpower = false;
    Ridestate::Steerinput = 0;
    Ridestate::Leftlean = Ridestate::Rightlean = Ridestate::Accel = Ridestate::Deaccel = false;
    Ridestate::Boosterclicked = false;

    // The rival's values are separate fields, so the player's resets above don't reach them.
    Rivalstate::Steerinput = 0;
    Rivalstate::Leftlean = Rivalstate::Rightlean = Rivalstate::Accel = Rivalstate::Deaccel = false;
    Rivalstate::Boosterclicked = false;
    Rivalstate::Intronow = true;
    Rivalstate::Travelleddistance = 0;
}

}  // namespace lw
