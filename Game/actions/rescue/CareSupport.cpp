#include "Game/actions/rescue/CareSupport.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/prototype.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "re_dodeziz/path.h"

#include <algorithm>
#include <string>

namespace rescue {

bool AddLife(EPerson* person, float amount) {
    if (!person || person->mLifeState == EPerson::kDead) return false;
    if (person->mBeingTreated && person->HasActions() && person->GetRoleType() != EPerson::kRoleCivilian)
        return false;
    if (person->mLifeState == EPerson::kHealthy) {
        if (person->mContaminated[2] || person->GetRoleType() == EPerson::kRoleSquad)
            person->mHealth = std::min(person->mHealth + amount, person->mMaxHealth);
        return person->mHealth < person->mMaxHealth;
    }
    person->mLife = std::min(person->mLife + amount, person->mMaxLife);
    if (person->mLifeState == EPerson::kDying && person->mLife > 0.0f &&
        person->mLife > person->mInjuredLifeDrain) {
        person->mLifeState = EPerson::kInjured;
        person->PlayInjuredAnimation();
    }
    return person->mLife < person->mMaxLife;
}

void MarkFirstAid(EPerson* person) {
    if (person) person->mTreated = 1;
}

void MarkTreatedOnce(EPerson* person) {
    if (person) person->mTreated = 1;
}

bool HasFirstAid(const EPerson* person) {
    return person && person->mTreated != 0;
}

float VitalValue(const EPerson* person) {
    return person->mLifeState == EPerson::kHealthy ? person->mHealth : person->mLife;
}

float VitalMaximum(const EPerson* person) {
    return person->mLifeState == EPerson::kHealthy ? person->mMaxHealth : person->mMaxLife;
}

namespace {

bool CareSupportIsPatient(EPerson* searcher, EPerson* p, bool skipTreated) {
    if (p == searcher || p->mHidden || p->mBeingTreated || p->mTreatmentAssigned) return false;
    if (p->IsAnimal() || p->HasAnimation("bark") || p->mHolderId != -1 || p->mInVehicle) return false;
    if (p->IsDrowning() || p->mSpecialMoveCounter > 0) return false;
    if (p->GetContainingHouse() != searcher->GetContainingHouse()) return false;
    if (skipTreated && p->mTreated) return false;
    if (p->mLifeState == EPerson::kDead) return !HasFirstAid(p);
    return p->mLifeState != EPerson::kHealthy || p->mContaminated[2];
}

} // namespace

EPerson* FindNearestPatient(EPerson* searcher, bool skipTreated) {
    EScene* scene = GetScene();
    if (!searcher || !scene) return nullptr;
    if (EMission* mission = GetRunningMission())
        if (mission->GetStatistic("Injured Persons") == 0 &&
            mission->GetStatistic("Contaminated Persons") == 0)
            return nullptr;
    EPerson* best = nullptr;
    float bestDistance = 0.0f;
    bool bestFresh = false;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* p = Actor::AsPerson(n->GetValue());
        if (!p || !CareSupportIsPatient(searcher, p, skipTreated)) continue;
        if (searcher->GetFireHeatAt(p->mPosition) > 0.0f) continue;
        const float d = searcher->GetDistanceTo(p);
        if (d > searcher->mPatientSearchRadius) continue;
        const bool fresh = !HasFirstAid(p);
        if (!best || (fresh && !bestFresh) || (fresh == bestFresh && d < bestDistance)) {
            best = p;
            bestDistance = d;
            bestFresh = fresh;
        }
    }
    return best;
}

int32_t StartDefibrillator(EPerson* owner) {
    if (!owner || owner->GetRoleType() != EPerson::kRoleSquad) return 0;
    const int32_t sample =
        ESoundPlayer::PlaySample3dAt(BLWString(u"mod:Audio/FX/misc/reanimation01.wav"), owner->mPosition);
    return sample > 0 ? sample : 0;
}

void StopDefibrillator(EPerson* owner, int32_t& sample) {
    if (owner && owner->GetRoleType() == EPerson::kRoleSquad && sample > 0) ESoundPlayer::StopSample(sample);
    sample = 0;
}

void ShowMessageTo(EGenericObject* owner, const char* text, float red, float green, float blue) {
    GameState* game = GameState::Current();
    if (!owner || !text) return;
    // Only the player the unit belongs to reads it.
    if (game && GameState::IsMultiplayer() && owner->mOwnerPlayer != game->GetLocalPlayerIndex()) return;
    std::u16string wide;
    for (const char* c = text; *c; ++c) wide.push_back(char16_t(static_cast<unsigned char>(*c)));
    GetGameDisplay()->ShowTickerMessage(wide, red, green, blue);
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
