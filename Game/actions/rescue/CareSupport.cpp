#include "Game/actions/rescue/CareSupport.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/stringtable.h"

#include <algorithm>
#include <string>

namespace rescue {

void MarkFirstAid(EPerson* person) {
    if (person) person->mStatusFlag = 1;
}

void MarkTreatedOnce(EPerson* person) {
    if (person) person->mTreated = 1;
}

bool HasFirstAid(const EPerson* person) {
    return person && person->mStatusFlag != 0;
}

float VitalValue(const EPerson* person) {
    return person->mLifeState == EPerson::kHealthy ? person->mHealth : person->mLife;
}

float VitalMaximum(const EPerson* person) {
    return person->mLifeState == EPerson::kHealthy ? person->mMaxHealth : person->mMaxLife;
}

void ShowMessageTo(EGenericObject* owner, const char* text, float red, float green, float blue) {
    GameState* game = GameState::Current();
    if (!owner || !text) return;
    // Only the player the unit belongs to reads it.
    if (game && GameState::IsMultiplayer() && owner->mOwnerPlayer != game->GetLocalPlayerIndex()) return;
    // The ticker shows texts as they come: the hint's id is looked up here (an id without
    // a text stands for itself).
    const BLWString shown = GetStringTable()->Lookup(text);
    GetGameDisplay()->ShowTickerMessage(std::u16string(shown.View()), red, green, blue);
}

void RefreshInfoBar(EGenericObject* /*owner*/) {
    // The info bar reads the unit's state on each of its own updates.
}

void RestoreStretcherPrototype(EGenericObject* owner) {
    if (!owner || !owner->mPrototype) return;
    BLPath path(owner->mPrototype->GetFilePath());
    BLWString name = path.GetName();
    if (name.GetLength() >= 7 && name.Right(7).Compare(u"injured") == 0)
        name = name.Left(name.GetLength() - 7);
    BLWString full = path.GetDevice();
    full += path.GetFolder();
    full += name;
    full += u".q4p";
    owner->ChangePrototype(full.GetText());
}

} // namespace rescue
