#pragma once
// Cross-scene flags and run-state values. Each group is a base of the class that owns it in the
// game (Menupage, UIcontrol, Gamecontrol, ...), so they read as Menupage::Nightmode and so on.
// They start from their launch values with the process, keep their values across scene loads and
// are never stored.
//
// Every value lives in one struct, Sharedstate::values, and the class-level names are references
// into it: putting everything back to its launch value is one assignment, and a new flag added to
// the struct cannot be left out of that reset.
namespace lw {

struct SharedValues {
    // Menupage: the player's choices in the menus.
    bool Isstarted = false;              // the menu page has started once this launch
    bool Missionmode = false;            // a mission was chosen
    bool IsMultiplayer = false;          // the race was chosen
    bool Nightmode = false;              // night lighting
    bool Checkistwoway = false;          // two-way traffic
    bool IsFromChallengespage = false;   // the garage was opened from the mission page
    bool IsFromDayNightmodepage = false; // ... from the day/night page

    // UIcontrol: steering mode and the chosen mission.
    bool IsTilt = true;     // steer by the device's tilt rather than the lean buttons
    int Missionnumber = 0;  // the chosen mission, counted from 0

    // Upgradepage: the garage's chosen bike index, 0 to 19 (bike resource Bikeindexvalue + 1).
    int Bikeindexvalue = 0;

    // Settingspage: sound off. Not stored: every launch starts with sound on.
    bool IsMute = false;

    // AIvehilcecontrol: traffic in both directions, copied from Menupage::Checkistwoway.
    bool Istwoway = false;

    // Gamecontrol: the player's bike as other parts of the run see it, and its input flags.
    struct Ride {
        bool Gamestopnow = false;     // the run is stopped (crash, results)
        bool Intronow = true;         // the bike waits for its release
        int Collectedcoins = 0;       // coins of this run
        float Travelleddistance = 0;  // distance units: a quarter per metre, so one unit is 4 m
        bool Magnetpower = false;     // a magnet is active
        float Steerinput = 0;         // -1 full left to +1 full right
        bool Leftlean = false;
        bool Rightlean = false;
        bool Accel = false;
        bool Deaccel = false;
        bool Boosterclicked = false;
        bool operator==(const Ride&) const = default;
    };
    Ride player;

    // AIcontrol: the rival keeps values of the same names for itself.
    struct Rival {
        float Steerinput = 0;
        bool Leftlean = false;
        bool Rightlean = false;
        bool Accel = false;
        bool Deaccel = false;
        bool Boosterclicked = false;
        bool Intronow = true;
        float Travelleddistance = 0;  // distance units, as the player's
        bool operator==(const Rival&) const = default;
    };
    Rival rival;

    bool operator==(const SharedValues&) const = default;
};

struct Sharedstate {
    static inline SharedValues values;
};

struct Menuflags {
    static inline bool& Isstarted = Sharedstate::values.Isstarted;
    static inline bool& Missionmode = Sharedstate::values.Missionmode;
    static inline bool& IsMultiplayer = Sharedstate::values.IsMultiplayer;
    static inline bool& Nightmode = Sharedstate::values.Nightmode;
    static inline bool& Checkistwoway = Sharedstate::values.Checkistwoway;
    static inline bool& IsFromChallengespage = Sharedstate::values.IsFromChallengespage;
    static inline bool& IsFromDayNightmodepage = Sharedstate::values.IsFromDayNightmodepage;
};

struct Hudflags {
    static inline bool& IsTilt = Sharedstate::values.IsTilt;
    static inline int& Missionnumber = Sharedstate::values.Missionnumber;
};

struct Soundflags {
    static inline bool& IsMute = Sharedstate::values.IsMute;
};

struct Trafficflags {
    static inline bool& Istwoway = Sharedstate::values.Istwoway;
};

struct Ridestate {
    static inline bool& Gamestopnow = Sharedstate::values.player.Gamestopnow;
    static inline bool& Intronow = Sharedstate::values.player.Intronow;
    static inline int& Collectedcoins = Sharedstate::values.player.Collectedcoins;
    static inline float& Travelleddistance = Sharedstate::values.player.Travelleddistance;
    static inline bool& Magnetpower = Sharedstate::values.player.Magnetpower;
    static inline float& Steerinput = Sharedstate::values.player.Steerinput;
    static inline bool& Leftlean = Sharedstate::values.player.Leftlean;
    static inline bool& Rightlean = Sharedstate::values.player.Rightlean;
    static inline bool& Accel = Sharedstate::values.player.Accel;
    static inline bool& Deaccel = Sharedstate::values.player.Deaccel;
    static inline bool& Boosterclicked = Sharedstate::values.player.Boosterclicked;
};

struct Rivalstate {
    static inline float& Steerinput = Sharedstate::values.rival.Steerinput;
    static inline bool& Leftlean = Sharedstate::values.rival.Leftlean;
    static inline bool& Rightlean = Sharedstate::values.rival.Rightlean;
    static inline bool& Accel = Sharedstate::values.rival.Accel;
    static inline bool& Deaccel = Sharedstate::values.rival.Deaccel;
    static inline bool& Boosterclicked = Sharedstate::values.rival.Boosterclicked;
    static inline bool& Intronow = Sharedstate::values.rival.Intronow;
    static inline float& Travelleddistance = Sharedstate::values.rival.Travelleddistance;
};

// Puts every flag and run-state value back to its launch value, as a new process would have it.
inline void ResetSharedState() { Sharedstate::values = {}; }

}  // namespace lw
