#include "state/Storedprogress.h"

#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace lw {

namespace {
int Saturate(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}
}  // namespace

void Storedprogress::Initializedata() {
    if (!Prefs::HasKey(Bikesunlocked)) Prefs::SetString(Bikesunlocked, Firstbikesunlocked);
    if (!Prefs::HasKey(Totalcash)) Prefs::SetInt(Totalcash, 0);
    if (!Prefs::HasKey(Totalchallengesunlocked)) Prefs::SetInt(Totalchallengesunlocked, 1);
    if (!Prefs::HasKey(Selecteduserpicindex)) Prefs::SetInt(Selecteduserpicindex, 0);
}

int Storedprogress::CheckCash() { return Prefs::GetInt(Totalcash); }

void Storedprogress::Addcash(int Cashvalue) {
    Prefs::SetInt(Totalcash, Saturate(int64_t{CheckCash()} + Cashvalue));
}

void Storedprogress::Deductcash(int Cashvalue) {
    Prefs::SetInt(Totalcash, Saturate(int64_t{CheckCash()} - Cashvalue));
}

bool Storedprogress::IsBikeOwned(int bikeIndex) {
    if (bikeIndex < 0) return false;
    std::string owned = Prefs::GetString(Bikesunlocked);
    auto i = static_cast<size_t>(bikeIndex);
    return i < owned.size() && owned[i] == '1';
}

void Storedprogress::UnlockBike(int bikeIndex) {
    if (bikeIndex < 0) {
        Log::Info("Unlock of bike index {} refused: indices start at 0", bikeIndex);
        return;
    }
    std::string owned = Prefs::GetString(Bikesunlocked);
    auto i = static_cast<size_t>(bikeIndex);
    if (owned.size() <= i) owned.resize(i + 1, '0');
    if (owned[i] == '1') return;
    owned[i] = '1';
    Prefs::SetString(Bikesunlocked, owned);
}

}  // namespace lw
