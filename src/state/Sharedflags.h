#pragma once
// Cross-scene flags and run-state values. Each group is a base of the class that owns it in the
// game (Menupage, UIcontrol, Gamecontrol, ...), so they read as Menupage::Nightmode and so on.
// They start from their launch values with the process, keep their values across scene loads and
// are never stored.
namespace lw {

// Menupage: the player's choices in the menus.
struct Menuflags {
    static inline bool Isstarted = false;              // the menu page has started once this launch
    static inline bool Missionmode = false;            // a mission was chosen
    static inline bool IsMultiplayer = false;          // the race was chosen
    static inline bool Nightmode = false;              // night lighting
    static inline bool Checkistwoway = false;          // two-way traffic
    static inline bool IsFromChallengespage = false;   // the garage was opened from the mission page
    static inline bool IsFromDayNightmodepage = false; // ... from the day/night page
};

// UIcontrol: steering mode and the chosen mission.
struct Hudflags {
    static inline bool IsTilt = true;      // steer by the device's tilt rather than the lean buttons
    static inline int Missionnumber = 0;   // the chosen mission, counted from 0
};

// Settingspage: sound off. Not stored: every launch starts with sound on.
struct Soundflags {
    static inline bool IsMute = false;
};

// AIvehilcecontrol: traffic in both directions, copied from Menupage::Checkistwoway.
struct Trafficflags {
    static inline bool Istwoway = false;
};

// Gamecontrol: the player's bike as other parts of the run see it, and its input flags.
struct Ridestate {
    static inline bool Gamestopnow = false;       // the run is stopped (crash, results)
    static inline bool Intronow = true;           // the bike waits for its release
    static inline int Collectedcoins = 0;         // coins of this run
    static inline float Travelleddistance = 0;    // distance units: a quarter of a metre each
    static inline bool Magnetpower = false;       // a magnet is active
    static inline float Steerinput = 0;           // -1 full left to +1 full right
    static inline bool Leftlean = false;
    static inline bool Rightlean = false;
    static inline bool Accel = false;
    static inline bool Deaccel = false;
    static inline bool Boosterclicked = false;
};

// AIcontrol: the rival keeps values of the same names for itself.
struct Rivalstate {
    static inline float Steerinput = 0;
    static inline bool Leftlean = false;
    static inline bool Rightlean = false;
    static inline bool Accel = false;
    static inline bool Deaccel = false;
    static inline bool Boosterclicked = false;
    static inline bool Intronow = true;
    static inline float Travelleddistance = 0;
};

// Puts every flag and run-state value back to its launch value, as a new process would have it.
void ResetSharedState();

}  // namespace lw
