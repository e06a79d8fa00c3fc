#pragma once
// One mission of the table: its goal, the target of that goal, the time on its timer and the
// coins its first completion pays. The table itself is tuning data (assets/missions.json).
namespace lw {

struct Missiondata {
    enum class Missiontype { Coins = 0, Distance = 1, Overtake = 2, Checkpoint = 3, Stunts = 4 };

    float Missiontime = 0;       // s on the mission timer
    int Cointargetvalue = 0;     // coins to collect (Coins)
    int Distancevalue = 0;       // distance units to travel (Distance)
    int Overtakevalue = 0;       // heavy vehicles to overtake (Overtake)
    int Checkpointdistance = 0;  // distance units from the start to the checkpoint (Checkpoint)
    int Noofstunts = 0;          // stunts to perform (Stunts)
    int Missionrewardvalue = 0;  // coins paid on the first completion
    Missiontype Currentmissintype = Missiontype::Coins;

    // The target of the mission's own type; the other target fields are not used.
    int Target() const {
        switch (Currentmissintype) {
            case Missiontype::Coins: return Cointargetvalue;
            case Missiontype::Distance: return Distancevalue;
            case Missiontype::Overtake: return Overtakevalue;
            case Missiontype::Checkpoint: return Checkpointdistance;
            case Missiontype::Stunts: return Noofstunts;
        }
        return 0;
    }
};

}  // namespace lw
