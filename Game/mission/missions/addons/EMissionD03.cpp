/*
 * Sets the mission up on a loaded map and controls which persons and sites can be selected.
 * OnMapLoaded reads the parameter file, files the ids of the named actors and then starts the
 * timers. Later code turns those ids back into objects at each use and skips the ones that no
 * longer resolve, so no pointer is kept across calls. SetSiteOpen locks or opens a site through
 * flags on the objects in its areas, while UpdateHePersons decides for each filed person by
 * whether a water area holds him.
 */
#include "Game/mission/missions/addons/EMissionD03.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"

#include <algorithm>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

EMissionD03::~EMissionD03() = default;

// The flag is the caller's own member, taken by reference and set before the voice is asked for.
void EMissionD03::HintOnce(bool& flag, const char16_t* id) {
    if (flag) return;
    flag = true;
    PlayHintVoice(id);
}

// --- Set-up -----------------------------------------------------------------------------

void EMissionD03::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file the members keep the values given in the class.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "CutSceneMissionStartWaitOnStart", mCutSceneMissionStartWaitOnStart);
    ReadFloat(info, "CutSceneMissionStartCamSpeed", mCutSceneMissionStartCamSpeed);
    ReadFloat(info, "mCutSceneW01TransitionTime", mCutSceneW01TransitionTime);
    ReadFloat(info, "mCutSceneW02TransitionTime", mCutSceneW02TransitionTime);
    ReadFloat(info, "mCutSceneW03TransitionTime", mCutSceneW03TransitionTime);
    ReadFloat(info, "mCutSceneTramTransitionTime", mCutSceneTramTransitionTime);
    ReadFloat(info, "mCutSceneW01Duration", mCutSceneW01Duration);
    ReadFloat(info, "mCutSceneW02Duration", mCutSceneW02Duration);
    ReadFloat(info, "mCutSceneW03Duration", mCutSceneW03Duration);
    ReadFloat(info, "mCutSceneTramDuration", mCutSceneTramDuration);
    ReadFloat(info, "mCutSceneTramSound", mCutSceneTramSound);
    ReadFloat(info, "mCutSceneTramSound2", mCutSceneTramSound2);
    // The counts are assigned from GetInt's result directly, while ReadFloat is handed the member
    // itself.
    mNumDoctorsInjuredCounterToCallSupply = info.GetInt("NumDoctorsInjuredCounterToCallSupply");
    mNumParamedicsInjuredCounterToCallSupply = info.GetInt("NumParamedicsInjuredCounterToCallSupply");
    mNumFirefightersInjuredCounterToCallSupply = info.GetInt("NumFirefightersInjuredCounterToCallSupply");
    // Each row ties a key of the file to the member it fills. The two names may differ:
    // "Hint11RepeatTimer" fills mHint11RepeatTime.
    const struct {
        const char* key;
        float* value;
    } times[] = {{"WS01Time", &mWs01Time},
                 {"WS02Time", &mWs02Time},
                 {"Hint03Time", &mHint03Time},
                 {"Hint04Time", &mHint04Time},
                 {"Hint05Time", &mHint05Time},
                 {"Hint06Time", &mHint06Time},
                 {"Hint08Time", &mHint08Time},
                 {"Hint09Time", &mHint09Time},
                 {"Hint10Time", &mHint10Time},
                 {"Hint11Time", &mHint11Time},
                 {"Hint12Time", &mHint12Time},
                 {"Hint13Time", &mHint13Time},
                 {"Hint14Time", &mHint14Time},
                 {"Hint17Time", &mHint17Time},
                 {"Hint18Time", &mHint18Time},
                 {"Hint19Time", &mHint19Time},
                 {"Hint11RepeatTimer", &mHint11RepeatTime},
                 {"Hint12RepeatTimer", &mHint12RepeatTime},
                 {"Hint19RepeatTimer", &mHint19RepeatTime},
                 {"TramFallsTimer", &mTramFallsTime},
                 {"TramLoopAnimTimer", &mTramLoopAnimTime},
                 {"TramPlaySoundTimer", &mTramPlaySoundTime}};
    for (const auto& time : times) ReadFloat(info, time.key, *time.value);
    mFailedNumDeadPersons = info.GetInt("FailedNumDeadPersons");
    mHint16NumOfPersonsKilled = info.GetInt("mHint16NumOfPersonsKilled");
}

// The saved form leaves out the two splash delays of the fall: a loaded game takes them
// from the file again (without one, what it had stays).
void EMissionD03::ReadTramSoundDelays() {
    EMissionInfo& info = GetInfo();
    // The file is loaded only if it is not in memory yet.
    if (!info.IsLoaded() && !info.Load(kParameterFile)) return;
    missionkit::ReadFloat(info, "mCutSceneTramSound", mCutSceneTramSound);
    missionkit::ReadFloat(info, "mCutSceneTramSound2", mCutSceneTramSound2);
}

// Meant to run once per map: the vehicle count goes up and the id lists grow with each call. Where
// a single id is kept and several actors share the name, the last one found wins; the lists take
// them all.
void EMissionD03::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->value);
        if (!vehicle) continue;
        // Civil vehicles stay out of the start count; the cable car is the only one filed.
        if (vehicle->IsCivilVehicle()) {
            if (NameIs(vehicle, "tram")) mTramId = vehicle->GetID();
        } else {
            // Every unit counts, the reserves waiting hidden for their call among them.
            ++mStartVehicleCount;
        }
    }
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        if (NameIs(person, "W01")) {
            mW01PersonId = person->GetID();
        } else if (NameIs(person, "W02")) {
            mW02PersonId = person->GetID();
        } else if (NameIs(person, "W03")) {
            mW03PersonId = person->GetID();
            // Takes one hold off the person without going below zero: 2 becomes 1, and 0 stays 0.
            person->mHoldCounter = std::max(0, person->mHoldCounter - 1);
            person->mScriptValueA = 1;
        } else if (NameBegins(person, "HE")) {
            mHePersonIds.push_back(person->GetID());
            // These persons start locked; UpdateHePersons frees those who are outside the water
            // areas.
            person->AddFlags(kFlagUnselectable);
        } else if (NameBegins(person, "T0")) {
            person->AddFlags(kFlagHidden);
        }
    }
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        auto* house = dynamic_cast<EGenericObject*>(n->value);
        if (house && NameIs(house, "W02_Openhouse")) {
            // The id is filed although the house is made invisible, so it can still be found
            // later.
            mW02OpenHouseId = house->GetID();
            house->MakeInvisible();
        }
    }
    for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n))
        if (n->value && NameIs(n->value, "scientist_burn")) mScientistHouseIds.push_back(n->value->GetID());
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        if (NameIs(object, "S01_DUMMY")) mS01DummyId = object->GetID();
        // Applies to every object that encloses a person, whatever its name.
        if (EPerson* enclosed = object->GetEnclosedPerson()) enclosed->AddFlags(kFlagBlocked);
    }
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        Actor* area = n->value;
        if (!area) continue;
        // A person is filed under the name "W03" too. The two do not clash, since persons and
        // areas come from separate lists of the scene and have their own members.
        if (NameIs(area, "W03"))
            mW03AreaId = area->GetID();
        else if (NameIs(area, "tram_splash"))
            mTramSplashAreaId = area->GetID();
        else if (NameIs(area, "site1"))
            mSite1AreaIds.push_back(area->GetID());
        else if (NameIs(area, "site2"))
            mSite2AreaIds.push_back(area->GetID());
        else if (NameIs(area, "site3"))
            mSite3AreaIds.push_back(area->GetID());
        else if (NameBegins(area, "HE"))
            mHeAreaIds.push_back(area->GetID());
    }
}

// The timers come last, when the times from the file and the actors' ids are in place.
void EMissionD03::OnMapLoaded() {
    EMission::OnMapLoaded();
    ReadParameters();
    FileActors();
    StartCourseTimers();
}

// Locks all three sites. This has an effect only once FileActors has filled the area lists, as an
// empty list gives SetSiteOpen nothing to do.
void EMissionD03::AfterLoad() {
    for (int site = 1; site <= 3; ++site) SetSiteOpen(site, false);
}

// --- Sites and the water ----------------------------------------------------------------

std::vector<int32_t>* EMissionD03::SiteList(int site) {
    // The pointer leads to the member itself, not to a copy. Null for other numbers is what makes
    // SetSiteOpen ignore them.
    switch (site) {
        case 1: return &mSite1AreaIds;
        case 2: return &mSite2AreaIds;
        case 3: return &mSite3AreaIds;
        default: return nullptr;
    }
}

// Opening and locking are not mirror images: opening clears both the unselectable and the blocked
// flag, while locking sets only the unselectable one.
void EMissionD03::SetSiteOpen(int site, bool open) {
    std::vector<int32_t>* list = SiteList(site);
    EScene* scene = GetScene();
    if (!list || !scene) return;
    for (int32_t id : *list) {
        auto* area = dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id));
        if (!area) continue;
        // Brings the list of actors up to date, so vehicles that have moved in or out since the
        // last call are treated by where they are now.
        area->Refresh(kAreaActorKinds);
        for (Actor* inside : area->mInside) {
            auto* object = dynamic_cast<EGenericObject*>(inside);
            const uint32_t kind = inside ? inside->GetType() : 0;
            // The refresh also lists persons, but only these four kinds are changed here; the
            // filed persons of the water are handled through mHePersonIds below.
            if (!object || !(kind & (kActorObject | kActorHouse | kActorVehicle | kActorOpenHouse))) continue;
            if (open)
                object->RemoveFlags(kFlagUnselectable | kFlagBlocked);
            else
                object->AddFlags(kFlagUnselectable);
        }
        if (open) {
            UpdateHePersons();
            // An opened area leaves the scene, so this must stay the last use of the pointer in
            // the pass. Its id remains in the list, and the null check above passes over ids that
            // are no longer found.
            scene->RemoveVirtualObject(area);
        } else {
            // Locking any site area makes all the filed persons unselectable, wherever they stand,
            // and lifts their blocked flag.
            for (EPerson* person : missionkit::ResolveAll<EPerson>(mHePersonIds)) {
                person->AddFlags(kFlagUnselectable);
                person->RemoveFlags(kFlagBlocked);
            }
        }
    }
}

// Looks through the water areas one by one and stops at the first that holds the person. Each area
// is refreshed before the search, as its list may be older than the person's last move.
bool EMissionD03::IsInHeArea(EPerson* person) {
    EScene* scene = GetScene();
    if (!person || !scene) return false;
    for (int32_t id : mHeAreaIds) {
        auto* area = dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id));
        if (!area) continue;
        area->Refresh(kAreaActorKinds);
        if (std::find(area->mInside.begin(), area->mInside.end(), person) != area->mInside.end()) return true;
    }
    return false;
}

void EMissionD03::UpdateHePersons() {
    // Every person is checked against the areas anew, and each check refreshes them: 4 persons and
    // 3 areas can take up to 12 refreshes in one call.
    for (EPerson* person : missionkit::ResolveAll<EPerson>(mHePersonIds)) {
        if (IsInHeArea(person))
            person->AddFlags(kFlagUnselectable);
        else
            person->RemoveFlags(kFlagUnselectable);
    }
}

// One house without a burning fire is enough for false: with two of three burning the answer is
// still no. Houses that no longer resolve are passed over, so the result is true when none is left
// to object.
bool EMissionD03::AreScientistHousesBurning() {
    for (int32_t id : mScientistHouseIds) {
        auto* house = Resolve<EGenericObject>(id);
        if (house && !house->IsAnyFireChildBurning()) return false;
    }
    return true;
}

bool EMissionD03::IsTram(const EGenericObject* object) const {
    // The id stays -1 on a map without the cable car; the range test keeps an object whose own id
    // is -1 from being taken for it.
    return object && mTramId >= 0 && object->GetID() == mTramId;
}
