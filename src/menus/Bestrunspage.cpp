/*
 * Fills a fixed set of lines with the stored runs of one kind of ride, read afresh at each
 * showing. Opening takes the kind from the menu's night and two-way flags, and choosing another
 * kind refills the lines in place. Leaving closes this page, then schedules the mode page's
 * opening by name.
 */
#include "menus/Bestrunspage.h"

#include "menus/Menupage.h"
#include "menus/Modeselectionpage.h"
#include "platform/ui/Widget.h"
#include "state/Bestruns.h"

namespace lw {

namespace {
void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

// Modeselectionpage opens this page through Invoke with this exact string, so the two must change
// together.
Bestrunspage::Bestrunspage() { Bind("Bestrunsup", &Bestrunspage::Bestrunsup); }

void Bestrunspage::Awake() {
    Obj = this;
    GetGameObject().SetActive(false);
}

void Bestrunspage::Bestrunsup() {
    Openpage();
    Showbestrunskind(Ridekind{Menupage::Nightmode, Menupage::Checkistwoway}.Index());
}

void Bestrunspage::BestrunsDown() { Closepage(); }

void Bestrunspage::Showbestrunskind(int Kind) {
    if (Kind < 0 || Kind >= Bestruns::kKinds) return;
    Shownkind = Kind;
    const Ridekind kind = Ridekind::FromIndex(Kind);
    for (size_t i = 0; i < Kindmarks.size(); ++i)
        if (Kindmarks[i]) Kindmarks[i]->SetActive(static_cast<int>(i) == Kind);
    const std::vector<Bestrun> runs = Bestruns::Read(kind);
    for (size_t i = 0; i < Runlines.size(); ++i) {
        const Runline& line = Runlines[i];
        const bool shown = i < runs.size();
        if (line.obj) line.obj->SetActive(shown);
        if (!shown) continue;
        const Bestrun& run = runs[i];
        SetText(line.rank, std::to_string(i + 1));
        SetText(line.score, std::to_string(run.score));
        SetText(line.distance, std::to_string(run.distance));
        // The list keeps the bike's number; the name is the table's.
        const size_t bike = static_cast<size_t>(run.bike - 1);
        // Bike numbers count from 1, so bike 3 reads Bikenames[2]. A 0 wraps to a huge size_t,
        // fails the bound and shows as "BIKE 0".
        SetText(line.bike, bike < Bikenames.size() ? Bikenames[bike] : "BIKE " + std::to_string(run.bike));
        SetText(line.date, run.date);
    }
    if (Emptyobj) Emptyobj->SetActive(runs.empty());
}

void Bestrunspage::Showmodenow() {
    BestrunsDown();
    Modeselectionpage::Obj->Invoke("Modeselectionup", kOpenDelay);
}

}  // namespace lw
