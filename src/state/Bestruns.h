#pragma once
// The best runs: the ten best scores of each kind of free ride (by day or night, with one- or
// two-way traffic), each with its distance, bike and date, kept in the preference store, one
// string key per kind.
//
// A list is stored as "B1" and then one ";score,distance,bike,date" per run, best first, e.g.
// "B1;5120,1204,3,2027-01-04;4870,1150,1,2027-01-02". Reading is defensive: the first entry that
// is not well formed (a field out of range, a score of 0, which is never kept, a date that is no
// day, a score above the one before it, an eleventh entry) ends the list, and a value with another
// tag reads as no list at all, so that a damaged or hand-edited value can never crash the game or
// be believed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

struct Bestrun {
    int64_t score = 0;  // 1 to kMaxScore in a kept run
    int distance = 0;   // distance units, 0 or more
    int bike = 1;       // 1 to 20
    std::string date;   // "YYYY-MM-DD"
    bool operator==(const Bestrun&) const = default;
};

// One of the four kinds of free ride.
struct Ridekind {
    bool night = false;
    bool twoway = false;

    // 0 day one-way, 1 day two-way, 2 night one-way, 3 night two-way.
    int Index() const { return (night ? 2 : 0) + (twoway ? 1 : 0); }
    static Ridekind FromIndex(int index) { return {index >= 2, index % 2 == 1}; }
    bool operator==(const Ridekind&) const = default;
};

class Bestruns {
public:
    static constexpr size_t kKept = 10;          // runs kept a kind
    static constexpr int64_t kMaxScore = 999999999999;  // twelve digits: far beyond a real run
    static constexpr int kKinds = 4;
    static constexpr std::string_view kTag = "B1";

    // The store key of a kind's list.
    static std::string_view Key(Ridekind kind);
    // What the page calls each kind: "DAY ONE-WAY" and so on.
    static std::string_view Kindname(Ridekind kind);

    static std::vector<Bestrun> Decode(std::string_view stored);
    // The list as stored; at most kKept runs, each within range.
    static std::string Encode(const std::vector<Bestrun>& runs);

    // The kind's list as the store holds it now.
    static std::vector<Bestrun> Read(Ridekind kind);
    // The kind's best score, 0 with no run kept.
    static int64_t Best(Ridekind kind);

    // Where `run` goes into `runs` (best first; a run level with one kept goes after it), or -1
    // when it is not among the kKept best. A score of 0 is never kept.
    static int Place(const std::vector<Bestrun>& runs, const Bestrun& run);

    // What a free ride's results page got from the store.
    struct Credit {
        bool kept = false;     // the coins (and the run, when it placed) are in the store
        int place = -1;        // where the run went in its kind's list, or -1
        bool newBest = false;  // it beat the kind's best (any score above 0 beats an empty list)
    };
    // Credits a free ride's coins to the stored cash and, when the run is among the best of its
    // kind, puts it in the list: one change to the store, all or nothing. A store that cannot take
    // that change keeps the old list, and the coins are then credited as any other run's (held
    // for the store while another program has it); the store says what it could not keep.
    static Credit Creditrun(int coins, Ridekind kind, const Bestrun& run);
};

}  // namespace lw
