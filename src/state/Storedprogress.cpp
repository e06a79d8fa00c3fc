#include "state/Storedprogress.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace lw {

namespace {
// The owned-bikes string with slot `i` set, padded with "0" up to it.
std::string WithSlotOwned(std::string owned, size_t i) {
    if (owned.size() <= i) owned.resize(i + 1, '0');
    owned[i] = '1';
    return owned;
}
}  // namespace

void Storedprogress::Initializedata() {
    PreferenceStore& store = Prefs::Current();
    // One change: a game that stops half-way through leaves all the first values or none.
    PreferenceStore::Transaction change(store, "write the first values");
    if (!store.HasKey(Bikesunlocked)) store.SetString(Bikesunlocked, Firstbikesunlocked);
    if (!store.HasKey(Totalcash)) store.SetInt(Totalcash, 0);
    if (!store.HasKey(Totalchallengesunlocked)) store.SetInt(Totalchallengesunlocked, 1);
    if (!store.HasKey(Selecteduserpicindex)) store.SetInt(Selecteduserpicindex, 0);
    change.Commit();
}

int Storedprogress::CheckCash() { return Prefs::GetInt(Totalcash); }

// The sum is taken in the store itself, in one statement: a credit made elsewhere between a read
// and a write here would otherwise be lost.
bool Storedprogress::Addcash(int Cashvalue) { return Prefs::AddInt(Totalcash, Cashvalue); }

bool Storedprogress::Deductcash(int Cashvalue) { return Prefs::AddInt(Totalcash, -int64_t{Cashvalue}); }

bool Storedprogress::IsBikeOwned(int bikeIndex) {
    if (bikeIndex < 0) return false;
    std::string owned = Prefs::GetString(Bikesunlocked);
    auto i = static_cast<size_t>(bikeIndex);
    return i < owned.size() && owned[i] == '1';
}

void Storedprogress::UnlockBike(int bikeIndex) {
    if (bikeIndex < 0) {
        Log::Warning("Unlock of bike index {} refused: indices start at 0", bikeIndex);
        return;
    }
    PreferenceStore& store = Prefs::Current();
    PreferenceStore::Transaction change(store, fmt::format("mark bike index {} owned", bikeIndex));
    const std::string owned = store.GetString(Bikesunlocked);
    const auto i = static_cast<size_t>(bikeIndex);
    if (i < owned.size() && owned[i] == '1') return;
    store.SetString(Bikesunlocked, WithSlotOwned(owned, i));
    change.Commit();
}

int Storedprogress::Unlockedmissions() {
    return Prefs::HasKey(Totalchallengesunlocked) ? Prefs::GetInt(Totalchallengesunlocked) : 1;
}

bool Storedprogress::Unlocknextmission(int Missionnumber, int Missionrewardvalue) {
    PreferenceStore& store = Prefs::Current();
    // The raised count is the mark that the reward was paid: both are one change, and the write
    // lock is held from the count's check to the commit.
    PreferenceStore::Transaction change(
        store, fmt::format("open the mission after mission {} and pay its reward of {}", Missionnumber,
                           Missionrewardvalue));
    if (!change.Ok()) return false;
    const int64_t unlocked = store.HasKey(Totalchallengesunlocked) ? store.GetInt(Totalchallengesunlocked) : 1;
    if (int64_t{Missionnumber} + 1 < unlocked) return false;
    // No upper bound but the int's: the last mission raises the count past the table.
    const int64_t next = std::min<int64_t>(unlocked + 1, std::numeric_limits<int>::max());
    if (!store.SetInt(Totalchallengesunlocked, static_cast<int>(next))) return false;
    if (Missionrewardvalue != 0 && !store.AddInt(Totalcash, Missionrewardvalue)) return false;
    return change.Commit();
}

bool Storedprogress::Purchasebike(int indexvalue, int price) {
    if (indexvalue < 0 || price < 0) {
        Log::Warning("Purchase of bike index {} at {} refused: neither may be negative", indexvalue, price);
        return false;
    }
    PreferenceStore& store = Prefs::Current();
    // The write lock is held from the balance check to the commit, so that two purchases (or a
    // purchase and a credit) cannot interleave, and a failure part-way leaves both values as
    // they were.
    PreferenceStore::Transaction change(store, fmt::format("buy bike index {} for {}", indexvalue, price));
    if (!change.Ok()) return false;
    const std::string owned = store.GetString(Bikesunlocked);
    const auto i = static_cast<size_t>(indexvalue);
    if (i < owned.size() && owned[i] == '1') return false;  // never paid for twice
    if (store.GetInt(Totalcash) < price) return false;
    if (!store.AddInt(Totalcash, -int64_t{price})) return false;
    if (!store.SetString(Bikesunlocked, WithSlotOwned(owned, i))) return false;
    return change.Commit();
}

}  // namespace lw
