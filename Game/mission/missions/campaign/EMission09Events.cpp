/*
 * Drives the events of the mission from two sides: Update runs a fixed chain of steps each frame,
 * and callbacks from the engine (spawns, path ends, collisions, finished actions, triggers) set
 * flags or ids that those steps or later callbacks read. Clouds travel section by section, and
 * what lies under them is contaminated or stopped. A cloud over the lorry, or a unit in the
 * harbour, starts the lorry's cutscene, whose drive ends in an explosion. Objects are kept as ids
 * and resolved at each use, because they may vanish between calls. Once-only events are guarded by
 * member flags, set before the work they guard.
 */
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m09e {

bool Is09(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

// The prefix must not be null, as its length is taken before the text is tested. With
// "civil_reaction_7" and "civil_reaction_", only the first 15 characters are compared, and a text
// shorter than the prefix never matches.
bool Begins09(const char* text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return text && std::strlen(text) >= n && BLString(std::string(text, n).c_str()).Compare(prefix) == 0;
}

bool IsParticle09(const EGenericObject* object) {
    return object && object->mPrototype && object->mPrototype->mIsParticle;
}

// Tests the object's own name and then its prototype's. The second test is the one that finds
// spawned clouds, since OnObjectSpawned renames them to "wp".
bool IsCloud09(Actor* actor) {
    auto* object = dynamic_cast<EGenericObject*>(actor);
    return object && (NameIs(object, "Contam2_m09") ||
                      (object->mPrototype && object->mPrototype->mName.Compare(u"Contam2_m09") == 0));
}

// The scene grid's answer copied out: the hooks the actors' changes call may ask the grid
// again.
std::vector<Actor*> GridResults09(ESceneGrid& grid) {
    return std::vector<Actor*>(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
}

// Dropping the actions alone would leave the object on its route, so the path is taken away as
// well.
void StopMoving09(EGenericObject* object) {
    object->ClearActions();
    object->SetPath(nullptr, true, 0.0f, false);
}

ESpawnPoint* SpawnPoint09(const std::string& name) {
    EScene* scene = GetScene();
    return scene ? dynamic_cast<ESpawnPoint*>(scene->FindSpawnPointByName(name.c_str())) : nullptr;
}

} // namespace m09e

using namespace m09e;

// --- The step -------------------------------------------------------------------------------

void EMission09::Update() {
    // The order matters: CloudEffectStep may set mCloudReachedTruck, which TruckStartStep reads in
    // the same pass. A false from the ship or the stop step ends the pass early, so the steps
    // below it wait for a later frame.
    EMission::Update();
    if (!ShipJumpStep()) return;
    RainStep();
    if (!StopCloudsStep()) return;
    CloudEffectStep();
    TruckStartStep();
    BurningHouseHints();
}

// Returns false only while the first ship person is still out of view, which holds back all later
// steps. Once the person is visible the delay counts down and true is returned, so rain and clouds
// already run before the jump.
bool EMission09::ShipJumpStep() {
    if (!mOpeningStarted || mShipJumpDone) return true;
    EScene* scene = GetScene();
    auto* first = scene ? dynamic_cast<EPerson*>(scene->FindPersonByName("schiff01")) : nullptr;
    // Without the first ship person there is nobody to wait for: the others jump at once
    // (otherwise the rain, the clouds and the lorry would wait for ever).
    if (first) {
        if (!IsOnScreen(first->mPosition)) return false;
        mShipPersonSeen = true;
        // The delay shrinks only in frames where the person is on screen, so looking away pauses
        // it. The jump comes in the first frame that takes it below zero.
        mShipJumpDelay -= missionkit::StepSeconds();
        if (mShipJumpDelay >= 0.0f) return true;
    }
    for (const char* n : {"01", "02", "03"}) {
        auto* target = dynamic_cast<EVirtualObject*>(
            scene->FindVirtualObjectByName(("schiffsprung" + std::string(n)).c_str()));
        auto* person = dynamic_cast<EPerson*>(scene->FindPersonByName(("schiff" + std::string(n)).c_str()));
        JumpFromShip(target, person);
    }
    mShipJumpDone = true;
    return true;
}

void EMission09::RainStep() {
    if (mRainFinished) return;
    mRainTime += missionkit::StepSeconds();
    // A fade of no length is over at once.
    if (mRainDuration <= 0.0f) {
        mRainIntensity = 0.0f;
    } else {
        // Clamped at 0 so that a frame running past the end gives no negative rain. With a
        // duration of 20, a time of 5 and a start intensity of 80, 15 remain, which is 75 percent,
        // and the intensity becomes 60.
        const float remaining = std::max(mRainDuration - mRainTime, 0.0f);
        mRainIntensity = (remaining * 100.0f / mRainDuration) * mRainStartIntensity / 100.0f;
    }
    missionkit::SetWeatherIntensity(missionkit::Weather::kRain, mRainIntensity);
    if (mRainIntensity <= 0.0f) mRainFinished = true;
}

// Carries out the request that OnPathEndReached leaves in mStopContamination once the clouds have
// finished their routes. The request is cleared first, so it is handled once.
bool EMission09::StopCloudsStep() {
    if (!mStopContamination) return true;
    mStopContamination = false;
    // Emptied from the back, so each id is dropped whether or not its effect still exists.
    while (!mContaminationEffectIds.empty()) {
        if (auto* effect = Resolve<EGenericObject>(mContaminationEffectIds.back()))
            effect->StopParticleEffect();
        mContaminationEffectIds.pop_back();
    }
    for (int32_t id : mCloudObjectIds) {
        auto* cloud = Resolve<EGenericObject>(id);
        if (!cloud) continue;
        if (!IsParticle09(cloud)) return false;
        cloud->StopParticleEffect();
        // Removing the timer before starting it leaves one running timer, however many clouds the
        // loop passes.
        GetTimers().RemoveTimer(BLString("Hint04Time"));
        missionkit::StartTimer(*this, "Hint04Time", mHint04Time);
    }
    // With the list empty CloudEffectStep has nothing left to visit, and this ends the
    // contamination by clouds.
    mCloudObjectIds.clear();
    return true;
}

void EMission09::CloudEffectStep() {
    // Goes by index and reads the size anew each time, because OnObjectSpawned appends to this
    // list and growth would invalidate iterators.
    for (size_t i = 0; i < mCloudObjectIds.size(); ++i)
        if (auto* cloud = Resolve<EGenericObject>(mCloudObjectIds[i])) CloudOver(cloud);
}

// Applies one cloud to what stands within mCloudRadius of it: persons are contaminated and halted,
// vehicles on a route may be stopped, and virtual objects named "civil_reaction_" set off the
// civilians of their group. It runs for each cloud in each frame, so every branch has to cope with
// meeting the same actor again.
void EMission09::CloudOver(EGenericObject* cloud) {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl at = cloud->mPosition;
    if (!grid.FindActorsInSquare(at.x, at.y, at.z, mCloudRadius,
                                 kActorVehicle | kActorPerson | kActorVirtualObject))
        return;
    const std::vector<Actor*> found = GridResults09(grid);
    // Reactions are collected first and carried out after the loops, because OnPersonFleeing
    // erases from mCivilGroups and must not do so while a group is being walked.
    std::vector<int32_t> flee, stand;
    for (Actor* actor : found) {
        if (!actor) continue;
        if (auto* person = Actor::AsPerson(actor)) {
            // Skipping those already contaminated also keeps a person from being halted again in
            // every frame spent under the cloud, which would cancel any new order.
            if (person->mContaminated[kRadioactive] || person->IsFirefighterWithoutShears()) continue;
            person->Contaminate(kRadioactive);
            // A negative setting counts as no drain, so contamination can't heal.
            person->mContaminationLifeDrain = std::max(mPersonLifeDrain, 0.0f);
            StopMoving09(person);
        } else if (auto* vehicle = Actor::AsVehicle(actor)) {
            if (!mTruckPhase && vehicle->GetID() == mTruckId) mCloudReachedTruck = true;
            if (vehicle->mPath) StopContaminatedCar(vehicle->GetID());
        } else if (actor->GetType() == kActorVirtualObject) {
            const char* name = actor->GetNarrowName().GetText();
            if (!Begins09(name, "civil_reaction_")) continue;
            // The number after the 15 characters of the prefix picks the group: "civil_reaction_7"
            // gives 7. A number without a group creates an empty one, which does nothing.
            std::vector<int32_t>& group = mCivilGroups[std::atoi(name + 15)];
            for (int32_t id : group) {
                auto* member = Resolve<EPerson>(id);
                if (!member || member->mContaminated[kRadioactive] ||
                    (member->mEvacuationState & kEvacuationNoReaction))
                    continue;
                // The roll runs from 1 to 100. With a chance of 30, rolls of 1 to 29 flee and 30
                // to 100 stand still.
                const int r = os::rand() % 100 + 1;
                (r < mCivilFleeChance ? flee : stand).push_back(id);
            }
            // Emptying the group makes it react once, though the cloud may cover the marker for
            // many frames.
            group.clear();
        }
    }
    for (int32_t id : flee)
        if (auto* person = Resolve<EPerson>(id)) person->Flee();
    for (int32_t id : stand)
        if (auto* person = Resolve<EPerson>(id)) StopMoving09(person);
}

// Starts the lorry's cutscene once, as soon as a cloud has reached the lorry or a unit has entered
// the harbour. mTruckPhase is the latch, and it also opens the later checks for treatment and
// extinguishing. The drive itself begins when the camera move ends and OnCameraPathEnded sees
// kTruckCameraMove.
void EMission09::TruckStartStep() {
    if (mTruckPhase || (!mCloudReachedTruck && !mHarbourEntered)) return;
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
    mTruckCutsceneRunning = true;
    mTruckPhase = true;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    BeginLetterbox(0.0f);
    mCutsceneState = kTruckCameraMove;
    EScene* scene = GetScene();
    // A map without the camera's place would hold the lorry back for ever: it sets off at once.
    if (!scene || !scene->FindCameraLocation("lkw1")) {
        StartTruckDrive();
        return;
    }
    scene->StartNamedCameraMove("lkw1", mTruckMoveTime, true, false);
}

// Plays at most one hint per frame. With limits of 3 and 6 and 7 houses burning at once, the first
// hint comes in this frame and the second in the next.
void EMission09::BurningHouseHints() {
    const int houses = GetStatistic("Burning Houses");
    if (!mHint15Played && houses >= mHint15Count) {
        mHint15Played = true;
        PlayHintVoice(u"HINT_M09_15");
        GetMissionScriptDisplay()->SetMusicLevel(0.2f);
    } else if (!mHint16Played && houses >= mHint16Count) {
        mHint16Played = true;
        PlayHintVoice(u"HINT_M09_16");
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    }
}

// --- The clouds -----------------------------------------------------------------------------

void EMission09::StartCloud(char digit) {
    // Opens the first section of a cloud: the digit '2' gives the spawn point "wp2_sp1". A missing
    // point is passed over.
    if (ESpawnPoint* point = SpawnPoint09(std::string("wp") + digit + "_sp1")) point->SetActive(true, true);
}

// Takes an object spawned on a "wp" route into the list of clouds. Its spawn point is switched off
// at once, so one activation yields one cloud, and OnPathEndReached switches on the point of the
// next section.
void EMission09::OnObjectSpawned(EGenericObject* object, ESpawnPoint* spawnPoint, const char* pathName) {
    if (!object || !Begins09(pathName, "wp")) return;
    mCloudObjectIds.push_back(object->GetID());
    object->SetName(BLWString(u"wp"));
    if (spawnPoint) spawnPoint->SetActive(false, true);
}

int EMission09::OnPathEndReached(EPath* path, EGenericObject* object) {
    // The path's own rule (a cloud leaves the map at the end of its section) holds.
    const int answer = EMission::OnPathEndReached(path, object);
    if (!path || !object) return answer;
    const BLString name = path->GetName().ToNarrow();
    const char* text = name.GetText();
    // A route that ends before the lorry hit a house: the crash comes where it stands.
    if (Is09(text, "lkwPfad") && object->GetID() == mTruckId && !mTruckCrashed) {
        CrashTruckWhereItStands();
        return answer;
    }
    if (Begins09(text, "contAuto")) {
        auto it = std::find(mCheckedCarIds.begin(), mCheckedCarIds.end(), object->GetID());
        // A car that ends its route is forgotten, so it is rolled for afresh if a cloud meets it
        // on a later one.
        if (it != mCheckedCarIds.end()) mCheckedCarIds.erase(it);
        return answer;
    }
    if (!Begins09(text, "wp") || std::strlen(text) < 3) return answer;
    // Route names of clouds beyond the sixth are not the mission's.
    const char digit = text[2];
    if (digit < '0' || digit > '5') return answer;
    const int cloud = digit - '0';
    // The section number starts at the fifth character: "wp2_3" is cloud 2, section 3. If the last
    // section of that cloud is 5, the point "wp2_sp4" is opened next. A name without a number
    // counts as section 0 and leads to section 1.
    const int section = std::strlen(text) > 4 ? std::atoi(text + 4) : 0;
    if (section + 1 <= kLastSection[cloud]) {
        if (ESpawnPoint* point =
                SpawnPoint09(std::string("wp") + digit + "_sp" + std::to_string(section + 1)))
            point->SetActive(true, true);
    } else {
        // The cloud has finished its last section. When the others are done too, the hint plays
        // once and the next StopCloudsStep ends the contamination.
        mCloudDone[cloud] = true;
        if (!mCloudsDoneHintPlayed &&
            std::all_of(std::begin(mCloudDone), std::end(mCloudDone), [](bool d) { return d; })) {
            mCloudsDoneHintPlayed = true;
            PlayHintVoice(u"HINT_M09_03");
            mStopContamination = true;
        }
    }
    if (!mCloudMovedHintPlayed) {
        mCloudMovedHintPlayed = true;
        PlayHintVoice(u"HINT_M09_02");
    }
    return answer;
}

// Decides by one roll whether a car under a cloud stops and its driver gets out. Cars that drive
// on are remembered in mCheckedCarIds, otherwise they would be rolled for in every frame and
// nearly all would stop in the end.
void EMission09::StopContaminatedCar(int32_t vehicleId) {
    if (vehicleId == mTruckId ||
        std::find(mCheckedCarIds.begin(), mCheckedCarIds.end(), vehicleId) != mCheckedCarIds.end())
        return;
    auto* car = Resolve<EVehicle>(vehicleId);
    const int r = os::rand() % 100;
    if (!car) return;
    const std::string prototype = car->mPrototype ? car->mPrototype->mName.ToNarrow().GetText() : "";
    const bool left = prototype.size() >= 4 &&
                      BLString(prototype.substr(prototype.size() - 4).c_str()).Compare("Left") == 0;
    // The roll runs from 0 to 99, so a probability of 30 stops the car on 0 to 29. Only prototypes
    // whose names end in "Left" qualify, whatever the roll.
    if (r >= mVehicleContaminationProbability || !left) {
        mCheckedCarIds.push_back(vehicleId);
        return;
    }
    EScene* scene = GetScene();
    EPrototype* driverPrototype =
        GetPrototypeManager()->GetPrototype(BLWString(kDriverPrototypes[os::rand() % 6]));
    auto* driver = driverPrototype && scene
                       ? dynamic_cast<EPerson*>(scene->AddObjectFromPrototype(driverPrototype, -1))
                       : nullptr;
    // Without a driver the car is left as it is, neither halted nor remembered, so CloudOver may
    // try it again.
    if (!driver) return;
    StopMoving09(car);
    car->PlayAnimOpenDoor(2, 3.0f, nullptr);
    VisVector_cl approach;
    car->GetApproachPosition(approach, car, 4, nullptr);
    // The offset is given in the car's own axes and turned by its rotation, so the place keeps its
    // position relative to the car whichever way it faces.
    VisVector_cl place = approach + car->mRotation * VisVector_cl(-15.0f, 3.5f, 0.0f);
    if (!ERouteFinder::Get().FindFreePosition(driver, place, 150.0f, 0.5f, 0))
        ConPrint("?no free position found to leave car");
    const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(9.0f, 0.0f, 0.0f) * car->mRotation;
    driver->UpdatePlacement();
    driver->SetRotation(rotation);
    driver->PlayIdleAnimation();
    driver->SetPositionVector(place);
    // The driver exists from now on but stays hidden during the wait. The tag
    // "personBecomeVisible" then reaches OnActionTag, which shows the driver and takes the flag
    // off again, so the tag text must be the same in both places.
    driver->Hide();
    driver->AddFlags(kFlagHiddenDriver);
    if (driver->IsIdle()) driver->PushActionWait(4, 3.0f);
    driver->PushActionTag(0, "personBecomeVisible");
    if (!mCarDriverLeft) {
        mCarDriverLeft = true;
        PlayHintVoice(u"HINT_M09_14");
    }
}

int EMission09::OnActionTag(EGenericObject* owner, const char* tag) {
    if (owner && tag && std::strcmp(tag, "personBecomeVisible") == 0 && Actor::AsPerson(owner)) {
        owner->Show();
        owner->RemoveFlags(kFlagHiddenDriver);
    }
    return 1;
}

bool EMission09::IsDecontaminated(int32_t personId) const {
    return std::find(mDecontaminatedIds.begin(), mDecontaminatedIds.end(), personId) !=
           mDecontaminatedIds.end();
}

// Must see the person's flag as it was before this contamination, since a flag already set means
// no new case. Somebody cleaned earlier is not counted as contaminated twice, but lowers the
// decontaminated count instead: with 5 contaminated and 3 cleaned, one relapse gives 5 and 2.
void EMission09::OnPersonContaminated(EPerson* person, int kind) {
    if (!person) return;
    const bool already = person->mContaminated[kRadioactive] != 0;
    if (kind == kRadioactive && !already) {
        if (IsDecontaminated(person->GetID()))
            --mDecontaminatedCount;
        else
            ++mContaminatedCount;
    }
    if (!mObjective02Set && kind == kRadioactive) {
        mObjective02Set = true;
        // Added after the counting above, so the objective opens with the first case already
        // included.
        GetObjectives().AddWithCounts(BLString("M09_OBJECTIVE_02"), 0, mContaminatedCount);
        PlaySupervisorMessage(u"HINT_M09_OBJ_01a");
    }
    if (!mHint09Played && person->GetRoleType() == EPerson::kRoleSquad && !already) {
        mHint09Played = true;
        PlaySupervisorMessage(u"HINT_M09_09");
    }
    if (!mHint07Played && !already && !NameBegins(person, "schiff")) {
        mHint07Played = true;
        PlayHintVoice(u"HINT_M09_07");
        missionkit::StartTimer(*this, "Hint08Time", mHint08Time);
    }
}

void EMission09::OnPersonDecontaminated(EPerson* person, int kind) {
    if (!person || kind != kRadioactive) return;
    ++mDecontaminatedCount;
    mDecontaminationDone = true;
    // The id is kept once and stays after a relapse, while the count above rises with each
    // cleaning. This is how OnPersonContaminated recognises a relapse.
    if (!IsDecontaminated(person->GetID())) mDecontaminatedIds.push_back(person->GetID());
}

void EMission09::OnPersonDied(EPerson* person) {
    if (person && person->mContaminated[kRadioactive]) ++mContaminatedDeaths;
}

// Takes the person out of its civilian group, so a cloud that reaches the group's marker later no
// longer decides for them. The search ends at the first group that holds the id.
void EMission09::OnPersonFleeing(EPerson* person, int value) {
    // -1: it follows nobody now.
    if (!person || value == 0 || value == -1) return;
    for (auto& [number, group] : mCivilGroups) {
        auto it = std::find(group.begin(), group.end(), person->GetID());
        if (it == group.end()) continue;
        group.erase(it);
        return;
    }
}

// --- The opening flight and the ship's persons --------------------------------------------------

void EMission09::OnCameraPathEnded() {
    // One callback serves both camera flights, and mCutsceneState tells which has ended. In other
    // states the end of a path is ignored.
    if (mCutsceneState == kOpeningFlight)
        EndOpeningCutscene();
    else if (mCutsceneState == kTruckCameraMove)
        StartTruckDrive();
}

void EMission09::EndOpeningCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = kNoCutscene;
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    // Gives each cloud its own timer: index 2 starts "Cloud02StartTime" with mCloudStartTimes[2].
    for (int i = 0; i < kClouds; ++i) {
        const std::string name = "Cloud0" + std::to_string(i) + "StartTime";
        missionkit::StartTimer(*this, name.c_str(), mCloudStartTimes[i]);
    }
    GetObjectives().AddWithCounts(BLString("M09_OBJECTIVE_03"), mShipPersonsRescued, mShipPersonCount);
    mObjective03Set = true;
    missionkit::StartTimer(*this, "Hint11Time", mHint11Time);
    EScene* scene = GetScene();
    if (!scene) return;
    for (const char* n : {"01", "02", "03"}) {
        auto* person = dynamic_cast<EPerson*>(scene->FindPersonByName(("schiff" + std::string(n)).c_str()));
        Actor* point = scene->FindVirtualObjectByName(("schiffsprung" + std::string(n)).c_str());
        if (!person || !point) continue;
        VisVector_cl at;
        // Puts each ship person at the target of the jump in the drowning role, so the state after
        // the flight is the same whether or not the jump had been played out.
        person->SetPositionVector(point->GetPosition(at));
        person->SetRole(EPerson::kRoleDrowning, false);
    }
}

void EMission09::JumpFromShip(EVirtualObject* target, EPerson* person) {
    if (!target || !person) return;
    VisVector_cl p;
    target->GetPosition(p);
    // A random wait of 0 to 3 keeps the three from jumping in step. The end of the jump arrives in
    // OnActionFinished.
    const int r = os::rand() % 4;
    if (person->IsIdle()) person->PushActionWait(4, float(r));
    person->PushActionTurnToPoint(0, p.x, p.y, p.z, 0.5f);
    person->PushActionJump(0, p.x, p.y, p.z);
}

int EMission09::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    if (Is09(action, "EActionJump")) {
        // Only a ship person's jump is kept (the water holds it), not every jumper's.
        auto* person = Actor::AsPerson(owner);
        if (!person || !NameBegins(person, "schiff")) return 0;
        person->SetRole(EPerson::kRoleDrowning, false);
        // The jump costs health: a maximum of 100 leaves 70, whatever the person had before.
        person->mLife = person->mMaxLife * 0.7f;
        return 1;
    }
    auto* vehicle = Actor::AsVehicle(owner);
    const bool boat = vehicle && vehicle->GetVehicleType() == kBoatType;
    if (Is09(action, "EActionPickUp") && boat) {
        // Counts what each boat has picked up, with one entry per boat made at its first pick-up.
        // After two pick-ups a drop adds 2 to mShipPersonsRescued and sets the boat's count to 0,
        // so a second drop adds nothing.
        auto it = std::find_if(mBoatLoads.begin(), mBoatLoads.end(),
                               [&](const EMission09BoatLoad& l) { return l.mBoatId == vehicle->GetID(); });
        if (it == mBoatLoads.end())
            mBoatLoads.push_back({vehicle->GetID(), 1});
        else
            ++it->mCount;
        mBoatRescueDone = true;
    } else if (Is09(action, "EActionDrop") && boat) {
        for (EMission09BoatLoad& load : mBoatLoads)
            if (load.mBoatId == vehicle->GetID()) {
                mShipPersonsRescued += load.mCount;
                load.mCount = 0;
            }
    } else if (Is09(action, "EActionTreatPerson") && mTruckPhase && !mDockworkerTreated) {
        // Data0 carries the id of the person treated. Only a civilian at least injured counts, and
        // only once the lorry's part has begun.
        auto* target = Resolve<EPerson>(info->Data0.GetInt());
        if (target && target->mLifeState >= EPerson::kInjured &&
            target->GetRoleType() == EPerson::kRoleCivilian)
            mDockworkerTreated = true;
    }
    return 0;
}

// --- The lorry ------------------------------------------------------------------------------

void EMission09::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (!object || mTruckPhase || !Is09(triggerName, "hafentrigger")) return;
    auto* person = Actor::AsPerson(object);
    auto* vehicle = Actor::AsVehicle(object);
    // Squad persons and vehicles that are not civil set off the lorry, while civil traffic may
    // pass. The unit's orders are dropped so that it halts there, and TruckStartStep picks up the
    // flag.
    if ((person && person->GetRoleType() == EPerson::kRoleSquad) || (vehicle && !vehicle->IsCivilVehicle())) {
        mHarbourEntered = true;
        object->ClearActions();
    }
}

void EMission09::StartTruckDrive() {
    mCutsceneState = kTruckDriving;
    auto* truck = Resolve<EVehicle>(mTruckId);
    EScene* scene = GetScene();
    // Without the lorry or its route nothing would ever crash: the crash comes where it
    // stands, so that the injured objective appears.
    if (!truck || !scene || !scene->FindPathByNameA("lkwPfad")) {
        CrashTruckWhereItStands();
        return;
    }
    truck->SetPathByName("lkwPfad", true, 0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->SetCameraTarget(truck, nullptr);
}

void EMission09::CrashTruckWhereItStands() {
    if (mTruckCrashed) return;
    // Set before the explosion, so a collision reported meanwhile is turned away by
    // OnVehicleCollision and the crash can't happen twice. The timer below starts even if the
    // lorry no longer exists, as the mission continues from it.
    mTruckCrashed = true;
    if (auto* truck = Resolve<EVehicle>(mTruckId)) {
        truck->Explode();
        ExplodeTruck(truck);
    }
    missionkit::StartTimer(*this, "LKWIsCrashed_WaitAWhile_Time", mTruckCrashWait);
}

// Answers 1 for contacts with a cloud, for plain objects in the lorry's way and for persons it
// hits, and 0 for the rest. Only a house ends the drive.
int EMission09::OnVehicleCollision(EGenericObject* mover, EGenericObject* hit, int value) {
    if (IsCloud09(mover) || IsCloud09(hit)) return 1;
    if (mTruckCrashed || !mover || mover->GetID() != mTruckId) return 0;
    if (value != 0 || (hit && hit->GetType() == kActorObject)) return 1;
    EScene* scene = GetScene();
    auto* truck = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(mTruckId)) : nullptr;
    if (!truck || !hit || !scene->FindActor(hit->GetID())) return 0;
    if (hit->GetType() == kActorPerson) {
        auto* person = dynamic_cast<EPerson*>(scene->FindPerson(hit->GetID()));
        if (!person) return 0;
        person->Kill(0, true, -1);
        person->EnablePhysics();
        VisVector_cl push = person->mPosition - truck->mPosition;
        const float length = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
        if (length > 0.0f) {
            // Scales the direction from lorry to person to a length of 12000, whatever the
            // distance: an offset of (3, 4, 0) has length 5, so the factor is 2400 and the force
            // (7200, 9600, 0). A length of zero has no direction and would divide by zero.
            const float scale = 12000.0f / length;
            person->ApplyForceToEntity(VisVector_cl(push.x * scale, push.y * scale, push.z * scale));
        }
        return 1;
    }
    if (hit->GetType() == kActorHouse) {
        mTruckCrashed = true;
        truck->Explode();
        ExplodeTruck(dynamic_cast<EGenericObject*>(scene->FindActor(mTruckId)));
        missionkit::StartTimer(*this, "LKWIsCrashed_WaitAWhile_Time", mTruckCrashWait);
        return 0;
    }
    return 0;
}

void EMission09::ExplodeTruck(EGenericObject* object) {
    EScene* scene = GetScene();
    if (!object || !scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(object, mTruckExplodeRadius,
                                  kActorObject | kActorHouse | kActorVehicle | kActorPerson |
                                      kActorOpenHouse))
        return;
    for (Actor* actor : GridResults09(grid)) {
        if (!actor || actor == object) continue;
        // Persons and vehicles are generic objects too, so they are tested first, otherwise they
        // would be set on fire by the last branch.
        if (auto* person = Actor::AsPerson(actor)) {
            person->Kill(0, true, -1);
        } else if (auto* vehicle = Actor::AsVehicle(actor)) {
            vehicle->SetDefective(true);
        } else if (auto* thing = dynamic_cast<EGenericObject*>(actor)) {
            missionkit::SetOnFire(thing);
        }
    }
}

void EMission09::EndTruckCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) {
        cutscene->SetCameraTarget(nullptr, nullptr);
        cutscene->End(true, 5.0f);
    }
    mCutsceneState = kAfterCrash;
    mTruckCutsceneRunning = false;
    // The counts are taken from the statistics now, after the explosion, so its victims can be
    // part of the objective from the start.
    GetObjectives().AddWithCounts(BLString("M09_OBJECTIVE_04"), GetStatistic("Injured Persons"),
                                  GetStatistic("Person injuries"));
    mObjective04Set = true;
    missionkit::StartTimer(*this, "NoInjuredDockworkerThreaded_Time", mNoInjuredDockworkerTime);
    missionkit::StartTimer(*this, "NoExtinguishCommandGiven_Time", mNoExtinguishTime);
    missionkit::StartTimer(*this, "SparkleHouseStartsBurning_Time", mSparkleHouseTime);
    if (auto* sparks = Resolve<EGenericObject>(mSparksEffectId); sparks && IsParticle09(sparks))
        sparks->StartParticleEffect(false);
    PlaySupervisorMessage(u"HINT_M09_OBJ_03");
}

void EMission09::IgniteSparkingPart() {
    auto* part = Resolve<EGenericObject>(mSparksObjectId);
    if (!part) return;
    // Only parts that still have fuel and are not yet burning are lit.
    for (EFireObject* fire : part->mFireChildren)
        if (fire && fire->mFuel > 0.0f && !fire->mBurning) fire->Ignite();
}

// Never forbids the destruction. The call is used as a notice that the accident house is going, so
// that its sparks stop with it.
bool EMission09::MayBeDestroyed(EGenericObject* object) {
    if (object && object->GetID() == mAccidentHouseId)
        if (auto* sparks = Resolve<EGenericObject>(mSparksEffectId)) sparks->StopParticleEffect();
    return true;
}

void EMission09::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                    EGenericObject* /*target*/) {
    // Extinguishing ordered before the lorry's part began does not count.
    if (Is09(command, "Extinguish") && mTruckPhase && !mExtinguishGiven) mExtinguishGiven = true;
}
