/*
 * Drives five kinds of hazard through the callbacks of their observers. For the hydrant, the shock
 * source and the power line, OnActionStarting sets how long the repair takes, then OnObjectUsed
 * restores the object and sets mFinished, which the next Update reports as 1. Until then the shock
 * source and the power line also strike persons from Update. The meteor ends with a crane lift,
 * and the helicopter steps through approach, fall and impact. Objects are held by id and looked up
 * when needed, and an event number ties victims, fires and wrecks to their event.
 */
#include "Game/freeplay/observers/EFPInstallationObservers.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/units/FlightStart.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char16_t kInstallationsSpark[] = u"mod:Audio/FX/misc/electricity01.wav";

// Without a current game a step counts as 0.05 seconds, or 20 steps a second, so the timers still
// advance.
float InstallationsTick() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

// Both ends are included: a random 0 gives 0.0 and 32767 gives 1.0.
float InstallationsRandom() {
    return float(os::rand()) / 32767.0f;
}

bool InstallationsIs(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

// The id -1 means that no object was given, and it is answered with null before the scene is
// asked.
EGenericObject* InstallationsFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id != -1 ? scene->FindObject(id) : nullptr;
}

// The use of the object takes that many seconds when it is the one used.
void InstallationsUseDuration(const char* action, EActionInfo* info, int32_t objectId, float seconds) {
    // An unset id is refused first; otherwise an action whose Data0 is also -1 would match it.
    if (!InstallationsIs(action, "EActionUse") || !info || objectId == -1 || info->Data0.GetInt() != objectId)
        return;
    // Data2 points at the action's own duration, so the new value is written in place. This has to
    // happen while the action is starting.
    if (float* duration = info->Data2.GetPointerAs<float>()) *duration = seconds;
}

float InstallationsDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The grid's persons near the actor, copied (the grid's result list is shared).
std::vector<EPerson*> InstallationsPersonsNear(Actor* actor, float radius) {
    // A missing scene, a null actor and a search without hits all give an empty list, so callers
    // can loop without a test.
    std::vector<EPerson*> persons;
    EScene* scene = GetScene();
    if (!scene || !actor) return persons;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(actor, radius, kActorPerson)) return persons;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (EPerson* person = Actor::AsPerson(grid.GetResults()[i])) persons.push_back(person);
    return persons;
}

} // namespace

// --- 21: hydrant ----------------------------------------------------------------------------

EFPObserverHydrant::EFPObserverHydrant(EGenericObject* hydrant)
    : EFPObserver(kType, hydrant ? hydrant->GetID() : -1) {}

bool EFPObserverHydrant::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    return true;
}

bool EFPObserverHydrant::SerializeFrom(EArchive& archive) {
    // The base part comes first, as in SerializeTo. The flag passes through a local, so a damaged
    // archive does not alter it.
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    archive.Read(finished);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    return true;
}

int EFPObserverHydrant::OnActionStarting(const char* action, EActionInfo* info) {
    InstallationsUseDuration(action, info, mWatchedId, 10.0f);
    return 0;
}

void EFPObserverHydrant::OnObjectUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (!object || object->GetID() != mWatchedId) return;
    // The hoses may take water from it again (its event takes the mark away at start).
    object->mIsHydrant = true;
    mFinished = true;
}

// --- 23: electric shock ---------------------------------------------------------------------

EFPObserverElectricShock::EFPObserverElectricShock(EGenericObject* source, float radius, int32_t number)
    : EFPObserver(kType, source ? source->GetID() : -1), mShockRadius(radius), mNumber(number) {
    // The first spark comes 10 to 15 seconds after creation: a random 0.5 gives 12.5. Later ones
    // follow at the shorter interval set in Update.
    mSparkTimer = 10.0f + 5.0f * InstallationsRandom();
    CreateSparks();
}

EFPObserverElectricShock::~EFPObserverElectricShock() {
    DestroySparks();
}

// Does nothing while an effect exists, so there is at most one per observer. If the source cannot
// be found, the effect stays unplaced until Update positions it.
void EFPObserverElectricShock::CreateSparks() {
    if (mSparks) return;
    mSparks = ParticleManager::Instance().CreateEffect(BLString("lightning_sparks_m03_01"));
    if (EGenericObject* source = GetWatchedObject(); mSparks && source)
        mSparks->SetPosition(source->mPosition);
}

void EFPObserverElectricShock::DestroySparks() {
    // The manager is asked first because it may no longer hold the effect, and the pointer would
    // then be stale. It is cleared in either case, so a second call, such as the one from the
    // destructor, does nothing.
    if (mSparks && ParticleManager::Instance().HoldsEffect(mSparks))
        ParticleManager::Instance().DestroyEffect(mSparks);
    mSparks = nullptr;
}

bool EFPObserverElectricShock::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mShockRadius);
    archive.Write(mSparkTimer);
    // The flag goes ahead of the effect's own data so that the loader knows whether such a record
    // follows.
    const bool hasSparks = mSparks != nullptr;
    archive.Write(hasSparks);
    if (hasSparks) archive.Write(*mSparks);
    return true;
}

bool EFPObserverElectricShock::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, hasSparks = false;
    float radius = 0.0f, timer = 0.0f;
    archive.Read(finished);
    archive.Read(radius);
    archive.Read(timer);
    archive.Read(hasSparks);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mShockRadius = radius;
    mSparkTimer = timer;
    // Any present effect is dropped first, since CreateSparks returns early while one exists. The
    // saved state is thus read into a new effect.
    DestroySparks();
    if (hasSparks) {
        CreateSparks();
        if (mSparks) archive.Read(*mSparks);
        if (archive.IsDamaged()) return false;
    }
    return true;
}

int EFPObserverElectricShock::Update() {
    if (mFinished) return 1;
    // The countdown restarts in the same step in which it runs out: 0.03 left minus a step of 0.05
    // gives -0.02, and the timer is set to between 4 and 6.5 seconds. It must not be left at zero
    // or below, as this test would then stop the sparks for good.
    if (mSparkTimer > 0.0f) {
        mSparkTimer -= InstallationsTick();
        if (mSparkTimer <= 0.0f) {
            if (mSparks) {
                mSparks->Restart();
                const VisVector_cl& at = mSparks->GetPosition();
                ESoundPlayer::PlaySample3d(BLWString(kInstallationsSpark), at.x, at.y, at.z, false);
            }
            // Set even when there is no effect, so the rhythm does not depend on the sparks.
            mSparkTimer = 4.0f + 2.5f * InstallationsRandom();
        }
    }
    EGenericObject* source = GetWatchedObject();
    if (!source) return 1;
    // Brings the effect back to the source after a shock in an earlier step moved it onto a
    // victim.
    if (mSparks) mSparks->SetPosition(source->mPosition);
    // The saved form holds no event number: after a load it comes from the running event
    // of this source, so the persons shocked later still belong to that event.
    if (mNumber < 0)
        if (EFreeplay* freeplay = EFreeplay::GetRunning())
            for (int i = 0; i < freeplay->GetEventCount(); ++i) {
                // The cast passes over other kinds of event, and the box id picks this source's
                // own among several shocks. Once a number is found, the outer test skips the
                // search in later steps.
                auto* event = dynamic_cast<EFPElectricShock*>(freeplay->GetEvent(i));
                if (event && event->IsRunning() && event->mBoxId == mWatchedId)
                    mNumber = event->GetSequenceNumber();
            }
    for (EPerson* person : InstallationsPersonsNear(source, mShockRadius)) {
        // Anyone already past the healthy state is left out; otherwise a victim lying within the
        // radius would be struck again at every step.
        if (person->mLifeState > EPerson::kHealthy || person->mInVehicle || person->GetContainingHouse())
            continue;
        // The player's units can switch the source off: they walk past unharmed.
        if (person->HasCommand("Use")) continue;
        // The grid only supplies candidates; the distance, with height included, decides.
        if (InstallationsDistance(person->mPosition, source->mPosition) > mShockRadius) continue;
        if (mSparks) {
            // The one effect is shared by all victims of a step, so it ends up at the last of them
            // until the next Update moves it back.
            mSparks->SetPosition(person->mPosition);
            mSparks->Restart();
        }
        person->Kill(3, false, mNumber);
        // Set after Kill so that this value is the one that stands: a person with a maximum of 100
        // is left with 50.
        person->mLife = 0.5f * person->mMaxLife;
    }
    return 0;
}

int EFPObserverElectricShock::OnActionStarting(const char* action, EActionInfo* info) {
    InstallationsUseDuration(action, info, mWatchedId, 4.0f);
    return 0;
}

void EFPObserverElectricShock::OnObjectUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (!object || object->GetID() != mWatchedId) return;
    object->mUserId = 0;
    object->RemoveFlags(4);
    // The next Update returns before it looks for persons, so nobody is shocked once the source
    // has been used.
    mFinished = true;
}

// --- 34: power line -------------------------------------------------------------------------

EFPObserverPowerLine::EFPObserverPowerLine(EGenericObject* intactPole, EGenericObject* brokenPole,
                                           EGenericObject* repairObject, EGenericObject* cable,
                                           int32_t number, float radius)
    : EFPObserver(kType, 0), mIntactPoleId(intactPole ? intactPole->GetID() : -1),
      mBrokenPoleId(brokenPole ? brokenPole->GetID() : -1),
      mRepairObjectId(repairObject ? repairObject->GetID() : -1), mCableId(cable ? cable->GetID() : -1),
      mNumber(number), mShockRadius(radius) {
    // The ids are already stored, so without a cable only the effect and the sound are left out.
    if (!cable) return;
    // Only a cable whose prototype is a particle has an effect to start; OnObjectUsed makes the
    // same test before stopping it.
    if (cable->mPrototype && cable->mPrototype->mIsParticle) cable->StartParticleEffect(true);
    ESoundPlayer::PlaySample3d(BLWString(kInstallationsSpark), cable->mPosition.x, cable->mPosition.y,
                               cable->mPosition.z, false);
}

bool EFPObserverPowerLine::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mIntactPoleId);
    archive.Write(mBrokenPoleId);
    archive.Write(mRepairObjectId);
    archive.Write(mCableId);
    archive.Write(mNumber);
    archive.Write(mCheckTimer);
    archive.Write(mShockRadius);
    return true;
}

bool EFPObserverPowerLine::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    // Holds, in the order written, the intact pole, the broken pole, the repair object, the cable
    // and lastly the event number. The indexes used below depend on that order.
    int32_t ids[5] = {-1, -1, -1, -1, -1};
    float timer = 0.0f, radius = 0.0f;
    archive.Read(finished);
    for (int32_t& id : ids) archive.Read(id);
    archive.Read(timer);
    archive.Read(radius);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mIntactPoleId = ids[0];
    mBrokenPoleId = ids[1];
    mRepairObjectId = ids[2];
    mCableId = ids[3];
    mNumber = ids[4];
    mCheckTimer = timer;
    mShockRadius = radius;
    return true;
}

int EFPObserverPowerLine::Update() {
    if (mFinished) return 1;
    mCheckTimer += InstallationsTick();
    // Persons are checked about once a second, not at every step: with steps of 0.05 that is
    // roughly every 20th update. Someone who crosses the area between two checks is not struck.
    if (mCheckTimer < 1.0f) return 0;
    mCheckTimer = 0.0f;
    EScene* scene = GetScene();
    EGenericObject* cable = InstallationsFind(mCableId);
    // A missing cable does not end the observer, because the repair object can still be used and
    // OnObjectUsed has to be there to handle it.
    if (!scene || !cable) return 0;
    const VisVector_cl at = cable->mPosition;
    ESceneGrid& grid = scene->GetGrid();
    // The search area is a square around the cable. With the cable at (100, 100) and a radius of
    // 50, it starts at (50, 50) and is 100 wide.
    if (!grid.FindActorsInRect(at.x - mShockRadius, at.y - mShockRadius, 2.0f * mShockRadius,
                               2.0f * mShockRadius, kActorPerson))
        return 0;
    std::vector<EPerson*> persons;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (EPerson* person = Actor::AsPerson(grid.GetResults()[i])) persons.push_back(person);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPEvent* event = freeplay ? freeplay->FindEvent(mNumber) : nullptr;
    for (EPerson* person : persons) {
        const float dx = person->mPosition.x - at.x, dy = person->mPosition.y - at.y;
        // Cuts the square down to a circle: an offset of (40, 40) lies inside the square but is
        // about 56.6 away, so with a radius of 50 that person is spared. Height is ignored, unlike
        // at the shock source.
        if (std::sqrt(dx * dx + dy * dy) > mShockRadius) continue;
        // Persons able to repair are spared, so they can reach the repair object while the line is
        // still live.
        if (person->mLifeState > EPerson::kHealthy || person->CanRepair()) continue;
        // Without an event there is no position test, and everyone left in the circle is struck.
        if (event && !event->IsPositionUsable(person->mPosition, false)) continue;
        person->Kill(0, false, mNumber);
    }
    return 0;
}

int EFPObserverPowerLine::OnActionStarting(const char* action, EActionInfo* info) {
    // The repair object is a separate object, so its id is passed here; the base was given 0 as
    // its watched id.
    InstallationsUseDuration(action, info, mRepairObjectId, 10.0f);
    return 0;
}

void EFPObserverPowerLine::OnObjectUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (!object || object->GetID() != mRepairObjectId) return;
    // The event is found by number and told of the repair. Each object below is looked up on its
    // own, so one that is missing does not keep the others from being restored.
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        if (auto* line = dynamic_cast<EFPBrokenPowerLine*>(freeplay->FindEvent(mNumber)))
            line->SetLineRepaired();
    if (EGenericObject* broken = InstallationsFind(mBrokenPoleId)) broken->Hide();
    if (EGenericObject* intact = InstallationsFind(mIntactPoleId)) intact->Show();
    if (EGenericObject* cable = InstallationsFind(mCableId)) {
        // Undoes the start made in the constructor, before the cable itself is hidden.
        if (cable->mPrototype && cable->mPrototype->mIsParticle) cable->StopParticleEffect();
        cable->Hide();
    }
    object->RemoveFlags(4);
    mFinished = true;
}

// --- 43: meteor on a car --------------------------------------------------------------------

EFPObserverMeteorShower::EFPObserverMeteorShower(EGenericObject* meteor, EGenericObject* vehicle)
    : EFPObserver(kType, 0), mMeteorId(meteor ? meteor->GetID() : -1),
      mVehicleId(vehicle ? vehicle->GetID() : -1) {}

bool EFPObserverMeteorShower::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mMeteorId);
    archive.Write(mVehicleId);
    archive.Write(mFinished);
    return true;
}

// The finished flag comes last here, after both ids, while the other observers with such a flag
// save it first. The reading order has to follow that.
bool EFPObserverMeteorShower::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t meteor = -1, vehicle = -1;
    bool finished = false;
    archive.Read(meteor);
    archive.Read(vehicle);
    archive.Read(finished);
    if (archive.IsDamaged()) return false;
    mMeteorId = meteor;
    mVehicleId = vehicle;
    mFinished = finished;
    return true;
}

int EFPObserverMeteorShower::OnActionFinished(const char* action, EActionInfo* info) {
    // Data0 carries the id of what was lifted, so lifting any other object changes nothing.
    if (!InstallationsIs(action, "EActionLiftWithCrane") || !info || info->Data0.GetInt() != mMeteorId)
        return 0;
    EVehicle* crane = Actor::AsVehicle(info->Owner);
    if (!crane || crane->GetVehicleType() != 1) return 0;
    EGenericObject* vehicle = InstallationsFind(mVehicleId);
    EGenericObject* meteor = InstallationsFind(mMeteorId);
    // Both objects must exist before any flag is touched, so vehicle and meteor change together or
    // not at all. In the second case the observer stays unfinished.
    if (!vehicle || !meteor) return 0;
    vehicle->RemoveFlags(0x80000000u);
    vehicle->AddFlags(2048u | 128u);
    meteor->AddFlags(16u);
    // The crane's controller keeps no load value of what it lifts (doc/seams.md), so the
    // meteor's prototype load value is not handed to it.
    mFinished = true;
    return 0;
}

// --- 32: helicopter crash -------------------------------------------------------------------

EFPObserverChopperCrash::EFPObserverChopperCrash(EGenericObject* crashPoint,
                                                 const std::array<EGenericObject*, 3>& site,
                                                 EGenericObject* helicopter, float radiusMetres,
                                                 int32_t number)
    : EFPObserver(kType, 0), mDestructionRadius(radiusMetres),
      mHelicopterId(helicopter ? helicopter->GetID() : -1),
      mCrashPointId(crashPoint ? crashPoint->GetID() : -1), mNumber(number) {
    // A null part becomes -1, which the lookup in Impact passes over, so a site may have fewer
    // than three parts.
    for (size_t i = 0; i < site.size(); ++i) mSiteIds[i] = site[i] ? site[i]->GetID() : -1;
    // Gives the matrix a defined value, since SerializeTo writes it in every phase.
    mMatrix.SetIdentity();
}

bool EFPObserverChopperCrash::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mPhase);
    archive.Write(mDestructionRadius);
    archive.Write(mHelicopterId);
    archive.Write(mCrashPointId);
    for (int32_t id : mSiteIds) archive.Write(id);
    archive.Write(mNumber);
    // The helicopter's id is part of the layout twice. The loader has to read both, or all that
    // follows would be shifted.
    archive.Write(mHelicopterId);
    archive.Write(mCrashStarted);
    archive.Write(mMatrix);
    return true;
}

bool EFPObserverChopperCrash::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t phase = 0, heli = -1, point = -1, number = -1, heliAgain = -1;
    std::array<int32_t, 3> site{-1, -1, -1};
    float radius = 0.0f;
    bool started = false;
    VisMatrix3x3_cl matrix;
    archive.Read(phase);
    archive.Read(radius);
    archive.Read(heli);
    archive.Read(point);
    for (int32_t& id : site) archive.Read(id);
    archive.Read(number);
    archive.Read(heliAgain);
    archive.Read(started);
    archive.Read(matrix);
    // A phase outside 0 to 2 is refused, because the switch in Update sends unknown values to
    // Impact and would crash the helicopter at once.
    if (archive.IsDamaged() || phase < kApproach || phase > kImpact) return false;
    mPhase = phase;
    mDestructionRadius = radius;
    mHelicopterId = heliAgain;
    mCrashPointId = point;
    mSiteIds = site;
    mNumber = number;
    mCrashStarted = started;
    mMatrix = matrix;
    return true;
}

int EFPObserverChopperCrash::Update() {
    EGenericObject* helicopter = InstallationsFind(mHelicopterId);
    // This is also the normal end: Impact sets the id to -1, so the next Update finds no
    // helicopter and reports 1.
    if (!helicopter) return 1;
    EGenericObject* point = InstallationsFind(mCrashPointId);
    // The crash point is a wreck part still hidden, and hiding moves an object off the map:
    // its place is where it was hidden. From off the map the helicopter never came near it,
    // flew on unseen and the crash weighed on the rating for the rest of the game.
    const VisVector_cl crashPlace = !point           ? VisVector_cl(0, 0, 0, 1)
                                    : point->mHidden ? point->mPositionBeforeHide
                                                     : point->mPosition;
    switch (mPhase) {
        case kApproach:
            // The world has 50 units to the metre here, as in Impact, so the fall begins within 35
            // metres, or 1750 units: at 1700 the phase changes, at 1800 it does not.
            if (point && InstallationsDistance(helicopter->mPosition, crashPlace) < 35.0f * 50.0f) {
                mPhase = kFalling;
                // Marks the start of the fall as still to be done. It is handled in the next
                // Update and saved with the phase, so a loaded game neither skips nor repeats it.
                mCrashStarted = true;
            }
            break;
        case kFalling:
            if (mCrashStarted) {
                mCrashStarted = false;
                // The spiral keeps the speed of the path the helicopter was flying.
                const float speed =
                    helicopter->mPath ? helicopter->mPath->mTravelSpeed : helicopter->GetSpeed();
                // Cleared only after the travel speed has been read from it.
                helicopter->mPath = nullptr;
                helicopter->PlayAnimation(BLString("stop"), false, true, false);
                EAction* running = helicopter->mActions ? helicopter->mActions->GetFirst() : nullptr;
                // An action that cannot be interrupted is left to finish and no crash action is
                // pushed. The fall then consists of waiting for that action to end.
                if (point && (!running || running->mInterruptible)) {
                    const VisVector_cl target = crashPlace;
                    PushActionWith<EActionChopperCrash>(
                        *helicopter, 4, PushPhysics::kRefuse,
                        [&](EActionChopperCrash& a) { return a.Init(helicopter, target, speed); });
                }
                ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/destruction/heli_down.wav"), false);
            }
            // Waits for the helicopter's actions to run out. If nothing was pushed and nothing was
            // running, this is true in the same step, and the impact follows in the next one.
            if (!helicopter->HasActions()) mPhase = kImpact;
            break;
        default: Impact(helicopter); break;
    }
    return 0;
}

void EFPObserverChopperCrash::Impact(EGenericObject* helicopter) {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene) return;
    // The wreck parts are shown before the search below, which skips hidden objects, so they can
    // themselves be hit and catch fire.
    if (EGenericObject* point = InstallationsFind(mCrashPointId)) point->Show();
    for (int32_t id : mSiteIds)
        if (EGenericObject* actor = InstallationsFind(id)) actor->Show();
    // Converts metres to world units: a radius of 20 becomes 1000.
    const float radius = mDestructionRadius * 50.0f;
    const VisVector_cl centre = helicopter->mPosition;
    // The hits are gathered before any is dealt with, since lighting fires and killing persons
    // could change the actor list while it is being walked.
    std::vector<EGenericObject*> hit;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        EGenericObject* object = n->GetValue()->AsGameObject();
        if (!object || object == helicopter || object->mHidden) continue;
        if (InstallationsDistance(object->mPosition, centre) <= radius) hit.push_back(object);
    }
    for (EGenericObject* object : hit) {
        const int type = object->GetType();
        if (type == kActorObject || type == kActorHouse || type == kActorOpenHouse) {
            // Lights one fire per object: the last active one that is not burning yet. The break
            // after it leaves the rest alone, and an object with no such fire gets neither fire
            // nor marker.
            for (auto it = object->mFireChildren.rbegin(); it != object->mFireChildren.rend(); ++it) {
                EFireObject* fire = *it;
                if (!fire || !fire->mActive || fire->IsBurning()) continue;
                fire->Ignite();
                // Puts the new fire under the crash's event number. Markers are created only when
                // a running freeplay is there to receive them.
                if (freeplay) freeplay->SetFireGroup(fire->GetID(), mNumber);
                if (freeplay) freeplay->AddDestructionMarker(new EFPDestructionMarkerUnburnObject(object));
                break;
            }
        } else if (auto* vehicle = Actor::AsVehicle(object)) {
            if (freeplay) freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(vehicle, false));
            // Ties the wrecked vehicle to the crash's event, as is done for the persons below.
            vehicle->mSavedInts[0] = mNumber;
            vehicle->SetDefective(true);
        } else if (EPerson* person = Actor::AsPerson(object)) {
            person->Kill(0, false, -1);
            // Kill was given -1, so the event number is stored by hand, and afterwards, to be the
            // value that remains.
            person->mSavedInts[0] = mNumber;
        }
    }
    // Announced once the damage is done, at the place where the helicopter came down. If the event
    // can no longer be found, the damage stands without an announcement.
    if (freeplay)
        if (EFPEvent* event = freeplay->FindEvent(mNumber)) freeplay->AnnounceEvent(event, centre, nullptr);
    helicopter->mSavedInts[0] = -1;
    scene->RemoveActor(helicopter);
    // The pointer must not be used after the removal. Clearing the id makes the next Update end
    // the observer, so the impact happens once.
    mHelicopterId = -1;
}

namespace fpobservers {

// Ties each type id to the function that makes its observer, so a new kind of observer needs a
// line here as well.
void RegisterInstallationObservers() {
    SetFactory(EFPObserverHydrant::kType, &fpobservers::MakeObserver<EFPObserverHydrant>);
    SetFactory(EFPObserverElectricShock::kType, &fpobservers::MakeObserver<EFPObserverElectricShock>);
    SetFactory(EFPObserverPowerLine::kType, &fpobservers::MakeObserver<EFPObserverPowerLine>);
    SetFactory(EFPObserverMeteorShower::kType, &fpobservers::MakeObserver<EFPObserverMeteorShower>);
    SetFactory(EFPObserverChopperCrash::kType, &fpobservers::MakeObserver<EFPObserverChopperCrash>);
}

} // namespace fpobservers
