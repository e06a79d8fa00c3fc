#include "state/Bestruns.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/core/Calendar.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/Storedprogress.h"
#include "state/Vocabulary.h"

namespace lw {

namespace {

// A whole number of plain decimal digits (no sign, no spaces) within [low, high].
template <class Int>
bool Whole(std::string_view text, Int low, Int high, Int& out) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    Int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// "YYYY-MM-DD" naming a real day.
bool DateText(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    Date d;
    return Whole(text.substr(0, 4), 1, 9999, d.year) && Whole(text.substr(5, 2), 1, 12, d.month) &&
           Whole(text.substr(8, 2), 1, 31, d.day) && d.Valid();
}

// One entry, "score,distance,bike,date", by the rules a run is kept by (Storable).
bool Entry(std::string_view text, Bestrun& out) {
    std::string_view fields[4];
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return false;
        fields[i] = text.substr(0, comma);
        text.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    Bestrun run;
    if (!Whole<int64_t>(fields[0], 1, Bestruns::kMaxScore, run.score) || !Whole(fields[1], 0, 2147483647, run.distance) ||
        !Whole(fields[2], 1, Resources::BikeCount, run.bike) || !DateText(fields[3]))
        return false;
    run.date = std::string(fields[3]);
    out = std::move(run);
    return true;
}

bool Storable(const Bestrun& run) {
    return run.score > 0 && run.score <= Bestruns::kMaxScore && run.distance >= 0 && run.bike >= 1 &&
           run.bike <= Resources::BikeCount && DateText(run.date);
}

}  // namespace

std::string_view Bestruns::Key(Ridekind kind) {
    switch (kind.Index()) {
        case 0: return Storedkeys::BestrunsDayoneway;
        case 1: return Storedkeys::BestrunsDaytwoway;
        case 2: return Storedkeys::BestrunsNightoneway;
        default: return Storedkeys::BestrunsNighttwoway;
    }
}

std::string_view Bestruns::Kindname(Ridekind kind) {
    switch (kind.Index()) {
        case 0: return "DAY ONE-WAY";
        case 1: return "DAY TWO-WAY";
        case 2: return "NIGHT ONE-WAY";
        default: return "NIGHT TWO-WAY";
    }
}

std::vector<Bestrun> Bestruns::Decode(std::string_view stored) {
    std::vector<Bestrun> runs;
    if (stored.substr(0, kTag.size()) != kTag) return runs;
    stored.remove_prefix(kTag.size());
    while (!stored.empty() && runs.size() < kKept) {
        if (stored.front() != ';') break;
        stored.remove_prefix(1);
        const size_t next = stored.find(';');
        const std::string_view text = stored.substr(0, next);
        Bestrun run;
        if (!Entry(text, run)) break;
        if (!runs.empty() && run.score > runs.back().score) break;  // best first, or not believed
        runs.push_back(std::move(run));
        stored.remove_prefix(next == std::string_view::npos ? stored.size() : next);
    }
    return runs;
}

std::string Bestruns::Encode(const std::vector<Bestrun>& runs) {
    std::string out(kTag);
    int64_t above = kMaxScore;
    for (size_t i = 0; i < runs.size() && i < kKept; ++i) {
        const Bestrun& r = runs[i];
        if (!Storable(r) || r.score > above) break;  // the same rules as reading it back
        above = r.score;
        out += fmt::format(";{},{},{},{}", r.score, r.distance, r.bike, r.date);
    }
    return out;
}

std::vector<Bestrun> Bestruns::Read(Ridekind kind) { return Decode(Prefs::GetString(Key(kind))); }

int64_t Bestruns::Best(Ridekind kind) {
    const std::vector<Bestrun> runs = Read(kind);
    return runs.empty() ? 0 : runs.front().score;
}

int Bestruns::Place(const std::vector<Bestrun>& runs, const Bestrun& run) {
    if (!Storable(run)) return -1;
    size_t at = 0;
    while (at < runs.size() && runs[at].score >= run.score) ++at;
    return at < kKept ? static_cast<int>(at) : -1;
}

Bestruns::Credit Bestruns::Creditrun(int coins, Ridekind kind, const Bestrun& run) {
    Credit credit;
    // Not among the best: the credit alone, as every other run's.
    if (Place(Read(kind), run) < 0) {
        credit.kept = Storedprogress::Addcash(coins);
        return credit;
    }
    PreferenceStore& store = Prefs::Current();
    int place = -1;
    const bool together = [&] {
        // The list is read again inside the change, so that where the run goes stays true to the commit.
        PreferenceStore::Transaction change(
            store, fmt::format("credit the run's {} coins and keep its score of {} among the best", coins, run.score));
        if (!change.Ok()) return false;
        std::vector<Bestrun> runs = Decode(store.GetString(Key(kind)));
        place = Place(runs, run);
        if (place >= 0) {
            runs.insert(runs.begin() + place, run);
            if (runs.size() > kKept) runs.resize(kKept);
            if (!store.SetString(Key(kind), Encode(runs))) return false;
        }
        return store.AddInt(Storedprogress::Totalcash, coins) && change.Commit();
    }();
    if (!together) {
        // The change was undone whole: the old list stays, and the coins are credited as any other
        // run's (held for the store when another program has it), so that a store that cannot take
        // the list never costs the player the run's coins.
        credit.kept = Storedprogress::Addcash(coins);
        return credit;
    }
    credit.kept = true;
    credit.place = place;
    // A run level with the best goes after it: only a higher score (or the first) is a new best.
    credit.newBest = place == 0;
    return credit;
}

}  // namespace lw
