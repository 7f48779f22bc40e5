#include "Game/freeplay/events/EFPSeasonalEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/mission/EAchievements.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"

#include <cmath>

namespace {

constexpr int kHalloweenAchievement = 42;

EFPHalloweenZombie::CalendarFn s_calendar = &os::GetLocalTime;

// Out of sight for the season: the hidden flag, hidden, its effect stopped.
void SeasonalHide(EGenericObject* object) {
    object->AddFlags(EGenericObject::kFlagHidden);
    object->Hide();
    object->StopParticleEffect();
}

bool SeasonalIsZombie(const EPerson* person) {
    return person && person->GetRole() && person->GetRole()->IsZombie() &&
           !(person->mObjectFlags & EGenericObject::kFlagHidden);
}

// Where a template stands: a hidden one is parked away from the map and keeps its place
// aside.
VisVector_cl SeasonalTemplatePosition(const EPerson* person) {
    const bool parked = std::fabs(person->mPosition.x - kUnsetPosition.x) <= 0.01f &&
                        std::fabs(person->mPosition.y - kUnsetPosition.y) <= 0.01f;
    return parked ? person->mPositionBeforeHide : person->mPosition;
}

} // namespace

EFPHalloweenZombie::EFPHalloweenZombie() : EFPEvent(BLWString(u"EFPHalloweenZombie")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_HALLOWEENZOMBIE";
    mSupervisorStart = u"ID_SUPERV_EVENT_122";
}

bool EFPHalloweenZombie::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    fpcommon::WriteIdList(archive, mPumpkins);
    fpcommon::WriteIdList(archive, mZombieParticles);
    archive.Write(uint8_t(mIgnoreDate ? 1 : 0));
    archive.Write(mMaxZombiesInMap);
    archive.Write(mTemplateId);
    archive.Write(mMaxInjuredPersons);
    return true;
}

bool EFPHalloweenZombie::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    std::vector<int32_t> pumpkins, particles;
    if (!fpcommon::ReadIdList(archive, pumpkins) || !fpcommon::ReadIdList(archive, particles)) return false;
    uint8_t ignoreDate = 0;
    int32_t maxZombies = 0, templateId = -1, maxInjured = 0;
    archive.Read(ignoreDate);
    archive.Read(maxZombies);
    archive.Read(templateId);
    archive.Read(maxInjured);
    if (archive.IsDamaged()) return false;
    mPumpkins = std::move(pumpkins);
    mZombieParticles = std::move(particles);
    mIgnoreDate = ignoreDate != 0;
    mMaxZombiesInMap = maxZombies;
    mTemplateId = templateId;
    mMaxInjuredPersons = maxInjured;
    return true;
}

bool EFPHalloweenZombie::IsHalloweenDate(int month, int day) {
    return (month == 10 && day >= 16) || (month == 11 && day <= 14);
}

void EFPHalloweenZombie::SetCalendar(CalendarFn fn) {
    s_calendar = fn ? fn : &os::GetLocalTime;
}

bool EFPHalloweenZombie::IsInSeason() const {
    if (mIgnoreDate) return true;
    const os::SYSTEMTIME now = s_calendar();
    return IsHalloweenDate(now.wMonth, now.wDay);
}

void EFPHalloweenZombie::Prepare() {
    EFPEvent::Prepare();
    mPumpkins.clear();
    mZombieParticles.clear();
    mTemplateId = -1;
    EScene* scene = GetScene();
    if (!scene) return;
    if (!IsInSeason()) {
        for (auto& node : scene->mGameObjects) {
            auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
            if (!object) continue;
            const bool pumpkin = object->GetName().Compare(u"pumpkins") == 0;
            if (!pumpkin && object->GetName().Compare(u"zombie_particles") != 0) continue;
            SeasonalHide(object);
            (pumpkin ? mPumpkins : mZombieParticles).push_back(object->GetID());
        }
    }
    if (EPerson* zombie = Actor::AsPerson(scene->FindPersonByName("Zombie"))) {
        SeasonalHide(zombie);
        mTemplateId = zombie->GetID();
    }
}

void EFPHalloweenZombie::RestoreDecorations() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (const std::vector<int32_t>* list : {&mPumpkins, &mZombieParticles})
        for (int32_t id : *list)
            if (EGenericObject* object = scene->FindObject(id)) {
                object->RemoveFlags(EGenericObject::kFlagHidden);
                object->Show();
                object->StartParticleEffect(true);
            }
}

int EFPHalloweenZombie::Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) {
    if (overLimit || !IsInSeason()) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    EPerson* pattern = scene && mTemplateId >= 0 ? Actor::AsPerson(scene->FindPerson(mTemplateId)) : nullptr;
    if (!freeplay || !pattern || !pattern->mPrototype) return 0;
    auto* zombie = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
    if (!zombie) return 0;
    zombie->SetTransformAndPlace(SeasonalTemplatePosition(pattern), pattern->mRotation);
    zombie->SetRole(EPerson::kRoleCivilian, false);
    zombie->SetBehaviour(PersonRoleCivilian::kZombie);
    zombie->ShowEscapeIcon(true);
    zombie->SetPath(pattern->mPath, true, 0.0f, false);
    zombie->AddFlags(0x100);
    zombie->mSavedInts[0] = SetRunning();
    position = zombie->mPosition;
    focus = zombie;
    return 2;
}

bool EFPHalloweenZombie::LoadParameters(const BLXmlElement* element, bool reset) {
    if (reset) {
        mIgnoreDate = false;
        mMaxZombiesInMap = 6;
        mMaxInjuredPersons = 5;
    }
    const bool base = LoadBaseParameters(element, reset);
    const bool date = ReadBoolValue(element, "IgnoreDate", mIgnoreDate);
    const bool zombies = ReadIntValue(element, "MaxZombiesInMap", mMaxZombiesInMap);
    const bool injured = ReadIntValue(element, "MaxInjuredPersons", mMaxInjuredPersons);
    return base && date && zombies && injured;
}

int32_t EFPHalloweenZombie::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

void EFPHalloweenZombie::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return;
    const int32_t number = GetSequenceNumber();
    if (freeplay->CountTaggedPersons(number) > 0) {
        if (freeplay->CountHurtPersons(number) < mMaxInjuredPersons) return;
        Finish(false, true);
        // The zombies left walking run off.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* person = Actor::AsPerson(n->GetValue());
            if (SeasonalIsZombie(person)) person->SetFleeing(true, true, true);
        }
        return;
    }
    Finish(true, true);
    if (EAchievements* table = GetAchievements(); table && !table->IsAchieved(kHalloweenAchievement)) {
        table->Unlock(kHalloweenAchievement);
        GetFreeplayDisplay()->ShowAchievement(kHalloweenAchievement);
    }
}

bool EFPHalloweenZombie::CanAddZombie() const {
    EScene* scene = GetScene();
    if (!scene) return false;
    int32_t zombies = 0;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (SeasonalIsZombie(Actor::AsPerson(n->GetValue()))) ++zombies;
    return zombies < mMaxZombiesInMap;
}

bool EFPHalloweenZombie::MayAddZombieInRunningGame() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const auto* event = freeplay ? dynamic_cast<const EFPHalloweenZombie*>(
                                       freeplay->GetEventMember(EFPEventSlot::EFPHalloweenZombie))
                                 : nullptr;
    return event && event->CanAddZombie();
}

namespace fpcommon {

void RegisterSeasonalEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPHalloweenZombie"), &fpevents::MakeEvent<EFPHalloweenZombie>);
}

} // namespace fpcommon
