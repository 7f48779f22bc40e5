/*
 * Runs crane lifting, crane dropping and general dropping as step machines: a call of Update does
 * a bit of work, stores its progress in the action and returns whether to go on, finish or clear
 * the action list. The two crane actions share no data of their own; they meet in the crane's
 * hooked load, which a successful lift leaves set and which a drop demands before it starts. The
 * general drop instead works through the ids attached to its owner, over several updates for a
 * loader and in one go for the others. Loads and buoys are kept as ids and looked up again on use,
 * so a deleted object shows up as null. Saved fields are read back in exactly the order they were
 * written.
 */
#include "Game/actions/rescue/Crane.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/Boats.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/Player.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"

#include <cmath>
#include <vector>

const char EActionLiftWithCrane::kClassName[] = "EActionLiftWithCrane";
const char EActionDropWithCrane::kClassName[] = "EActionDropWithCrane";
const char EActionDrop::kClassName[] = "EActionDrop";

namespace {

constexpr int32_t kCraneCode = 1;
constexpr int32_t kCraneBoatCode = 12;
constexpr int32_t kCraneLoaderCode = 100;
constexpr int32_t kCounterCraneDrop = 13;
constexpr uint32_t kCraneSunkenFlag = 0x800;
constexpr uint32_t kCraneTowedFlag = 0x1000;
// The same bit as kCraneSunkenFlag, since 0x800 is 2048. An object that LayDown has put down
// therefore also passes the flag test in FindLoadOfBuoy.
constexpr uint32_t kCraneLaidFlag = 2048;
// This bit is also part of kLockedFlags, which Hook tests on the load; here it is taken off the
// person freed from the load.
constexpr uint32_t kCraneEnclosedMark = 0x80000000u;
constexpr const char16_t kCraneBuoyName[] = u"fgrr_signal";
constexpr const char16_t kLoaderSound[] = u"mod:Audio/FX/Vehicles/caterpillar02.wav";
constexpr const char16_t kDropSound[] = u"mod:Audio/FX/Vehicles/Dropdown01.wav";

// Gives null for a null owner, for anything but a vehicle and for a vehicle of another type, so
// one null check in Update covers all these cases.
EVehicleKindBKF* CraneOf(EGenericObject* owner) {
    EVehicle* vehicle = owner ? Actor::AsVehicle(owner) : nullptr;
    return vehicle && vehicle->GetVehicleType() == kCraneCode
               ? dynamic_cast<EVehicleKindBKF*>(vehicle->GetKind())
               : nullptr;
}

bool IsBuoy(const Actor& actor) {
    return actor.GetName().Compare(kCraneBuoyName) == 0;
}

bool IsMotorBoat(Actor* actor) {
    EVehicle* vehicle = actor ? Actor::AsVehicle(actor) : nullptr;
    return vehicle && vehicle->GetVehicleType() == kCraneBoatCode;
}

float CraneDistance3(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The point is a copy, raised by 100 so that the floor is looked for from above it. Without a
// scene the raise is undone: a z of 30 becomes 130 and comes back as 30.
float CraneFloorBelow(VisVector_cl point) {
    EScene* scene = GetScene();
    point.z += 100.0f;
    return scene ? scene->GetGrid().GetFloorHeight(point) : point.z - 100.0f;
}

float CraneGameTime() {
    GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

} // namespace

// ---- lifting ----

EActionLiftWithCrane::EActionLiftWithCrane() {
    // A lift starts out not interruptible, and the steps that let go of the load set this again.
    mInterruptible = false;
}

EActionLiftWithCrane::~EActionLiftWithCrane() {
    // The action destroys the splash it created. The manager may already be gone at this point,
    // hence the check before Instance is used.
    if (mSplash && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mSplash);
}

// A null load is refused before the base Init runs, so load->mID can be read below without another
// check.
bool EActionLiftWithCrane::Init(EGenericObject* owner, EGenericObject* load) {
    if (!load || !EAction::Init(owner)) return false;
    mStep = kStart;
    mLiftPoint = VisVector_cl(0, 0, 0, 1);
    mLoadId = load->mID;
    mBuoyId = -1;
    mBuoyMarked = false;
    mSplashed = false;
    mWaterLevel = 0.0f;
    mReleaseRequest = 0;
    return true;
}

// Works in two stages: first it picks the "Diver" area that belongs to the buoy, then the nearest
// sunken object inside that area. It returns -1 when either stage finds nothing, and mBuoyMarked
// is set only when both succeed.
int32_t EActionLiftWithCrane::FindLoadOfBuoy(EGenericObject& buoy) {
    EScene* scene = GetScene();
    if (!scene) return -1;
    ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl at = buoy.GetLogicalPosition();
    if (!grid.FindActorsInSquare(at.x, at.y, at.z - 10.0f, 250.0f, kActorVirtualObject)) return -1;
    std::vector<EVirtualObject*> areas;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (auto* area = dynamic_cast<EVirtualObject*>(grid.GetResult(i))) areas.push_back(area);
    EVirtualObject* best = nullptr;
    float bestDistance = 0.0f;
    for (EVirtualObject* area : areas) {
        if (area->mTerrainType.GetName().Compare("Diver") != 0) continue;
        VisVector_cl centre;
        area->GetPosition(centre);
        const float d = CraneDistance3(centre, at);
        // Keeps the area whose centre is nearest to the buoy. The water level is stored along with
        // each new best, so it belongs to the area that is finally chosen.
        if (best && d >= bestDistance) continue;
        best = area;
        bestDistance = d;
        mWaterLevel = area->mBoxMax.z;
        // An area that has just become the best and also contains the buoy settles the search.
        if (area->mPolygon.ContainsPoint(at.x, at.y)) break;
    }
    if (!best) return -1;
    // Brings the area's list of contents up to date before it is read below.
    best->Refresh(kActorObject | kActorVehicle | kActorPerson);
    EGenericObject* load = nullptr;
    float loadDistance = 0.0f;
    for (Actor* actor : std::vector<Actor*>(best->mInside)) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        // Skips motor boats, persons, other buoys and whatever lacks the sunken flag, so the hook
        // is never sent to one of these.
        if (!object || IsMotorBoat(object) || object->GetType() == kActorPerson ||
            !(object->mObjectFlags & kCraneSunkenFlag) || IsBuoy(*object))
            continue;
        const float d = CraneDistance3(object->GetLogicalPosition(), at);
        if (!load || d < loadDistance) {
            load = object;
            loadDistance = d;
        }
    }
    if (!load) return -1;
    mBuoyMarked = true;
    return load->mID;
}

// Called on each update while the step is kHooking. It returns early until the hook has come down
// to the load's top; everything after that happens once, because the step then moves on to
// kLifting.
int32_t EActionLiftWithCrane::Hook(EVehicleKindBKF& crane, EGenericObject& load) {
    if (load.mObjectFlags & kLockedFlags) return kActionClearList;
    // The route finder gets the load's present state first, because the load point asked for below
    // depends on the shape it knows.
    ERouteFinder::Get().UpdateObject(&load);
    VisVector_cl top;
    // A load the route finder has no shape of gives the hook nothing to go down to.
    if (!crane.GetLoadPoint(1, load, top)) return kActionClearList;
    if (!crane.LowerHookTo(top.z)) return kActionContinue;
    // The hook ran into something on its way down. Nothing is hooked yet, so the put-down step is
    // skipped and the arms are just drawn in.
    if (crane.mBlocked) {
        mStep = kRetract;
        return kActionContinue;
    }
    crane.SetHookedLoad(&load);
    EMission* mission = GetRunningMission();
    if (mission) mission->OnLoadLiftedByCrane(&load);
    // A person enclosed in the load is freed as soon as the load is hooked: the mission is told,
    // the mark comes off the person and the load forgets about him.
    if (EPerson* trapped = load.GetEnclosedPerson()) {
        if (mission) mission->OnEnclosedPersonFreed(trapped);
        trapped->RemoveFlags(kCraneEnclosedMark);
        load.mHasEnclosedPerson = false;
    }
    if (load.mPhysicsActive) load.DisablePhysics();
    mStep = kLifting;
    EScene* scene = GetScene();
    // Without a buoy the crane itself supplies the height to lift to.
    if (mBuoyId < 0) {
        crane.GetLoadPoint(2, load, mLiftPoint);
        return kActionContinue;
    }
    if (EGenericObject* buoy = scene ? scene->FindObject(mBuoyId) : nullptr)
        buoy->PushActionDeleteOwner(kPushInterrupt);
    mBuoyId = -1;
    // With a buoy, the load goes to 220 above the crane's own position: a crane at z 40 lifts to
    // 260. Only z is set, as the lifting step reads nothing else of the point.
    mLiftPoint.z = mOwner->GetLogicalPosition().z + 220.0f;
    return kActionContinue;
}

int32_t EActionLiftWithCrane::Update() {
    EScene* scene = GetScene();
    EGenericObject* load = scene && mLoadId >= 0 ? scene->FindObject(mLoadId) : nullptr;
    EVehicleKindBKF* crane = CraneOf(mOwner);
    // Checked before every step, so a load that disappears ends the lift wherever it stands. This
    // is also how a buoy without a sunken object ends it: FindLoadOfBuoy gives -1 and the next
    // update finds no load.
    if (!load || !crane) return kActionClearList;
    switch (mStep) {
        case kStart:
            // A crane takes one load at a time, and reach is tested only here, before anything
            // moves.
            if (crane->GetHookedLoad() || !crane->CanReachLoad(*load)) return kActionClearList;
            // The step stays kStart while the supports go out, so the hook and reach tests above
            // are run again afterwards.
            if (!crane->mSupportsOut) {
                // The supports first; this lift starts over after them.
                mOwner->PushActionInstall(kPushRunFirst, mOwner);
                return kActionContinue;
            }
            mStep = kHookAbove;
            // The order was given on the buoy, so the target is swapped for the object below it.
            // The buoy's id is kept, because Hook removes the buoy once the load hangs.
            if (IsBuoy(*load)) {
                mBuoyId = mLoadId;
                mLoadId = FindLoadOfBuoy(*load);
                return kActionContinue;
            }
            // The opposite case: the order was given on the load itself. A buoy within 250 of it
            // is taken as its marker, so that it too is removed on hooking.
            if (scene->GetGrid().FindActorsNearActor(load, 250.0f, kActorObject)) {
                ESceneGrid& grid = scene->GetGrid();
                for (int i = 0; i < grid.GetResultCount(); ++i) {
                    Actor* near = grid.GetResult(i);
                    if (near && near != load && IsBuoy(*near)) {
                        mBuoyId = near->mID;
                        mBuoyMarked = true;
                        break;
                    }
                }
            }
            return kActionContinue;
        case kHookAbove:
            if (crane->MoveHookAboveLoad(*load, mBuoyMarked)) mStep = kHooking;
            return kActionContinue;
        case kHooking: return Hook(*crane, *load);
        case kLifting: {
            // The request is written from outside through the pointer that GetInfo hands out. It
            // is looked at only in this step, so one made earlier waits until lifting begins.
            if (mReleaseRequest == 1) {
                mInterruptible = false;
                mStep = kPutDown;
                const EAction* running = load->GetCurrentAction();
                // The load is told it was touched only if this does not cut off an action that
                // must not be interrupted.
                if (!running || running->mInterruptible)
                    load->PushActionTag(kPushInterrupt, "fgrr_debris_touched");
                mLoadId = -1;
                crane->SetHookedLoad(nullptr);
                return kActionContinue;
            }
            if (crane->LiftLoadTo(mLiftPoint.z)) {
                // Finishes with the load still on the hook, which is what EActionDropWithCrane
                // expects to find. If something is in the way, the load is set down again instead.
                if (!crane->mBlocked) return kActionFinished;
                mStep = kPutDown;
                return kActionContinue;
            }
            EGenericObject* hooked = crane->GetHookedLoad();
            // The splash comes once, when the load is within 30 below the water level or higher:
            // with the water at 100, from z 70 on. mSplashed is set even if no effect could be
            // created, so it is not tried again.
            if (mBuoyMarked && !mSplashed && hooked &&
                hooked->GetLogicalPosition().z + 30.0f >= mWaterLevel) {
                mSplashed = true;
                if (ParticleManager::Exists()) {
                    mSplash = ParticleManager::Instance().CreateEffect(BLString("watersplash05"));
                    if (mSplash) {
                        mSplash->SetPosition(hooked->GetLogicalPosition());
                        BroadcastParticleEffect(mSplash);
                    }
                }
            }
            return kActionContinue;
        }
        case kPutDown:
            mInterruptible = false;
            if (crane->PutDownLoad()) {
                crane->SetHookedLoad(nullptr);
                mStep = kRetract;
            }
            return kActionContinue;
        case kRetract:
            if (crane->RetractArms()) mStep = kRest;
            return kActionContinue;
        case kRest: return crane->ReturnBoomToRest() ? kActionFinished : kActionContinue;
        default: return kActionContinue;
    }
}

EActionInfo& EActionLiftWithCrane::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mLoadId);
    // Points into this action, so a reader may use it only while the action exists.
    info.Data1.SetPointer(&mReleaseRequest);
    return info;
}

bool EActionLiftWithCrane::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mLoadId);
    archive.WriteInt(mStep);
    archive.Write(mBuoyId);
    archive.Write(mBuoyMarked);
    // Only the fact of the splash is saved, not the effect. A loaded lift that has already
    // splashed therefore does not do so again.
    archive.Write(mSplashed);
    archive.Write(mWaterLevel);
    archive.Write(mLiftPoint.x);
    archive.Write(mLiftPoint.y);
    archive.Write(mLiftPoint.z);
    archive.Write(mReleaseRequest);
    return true;
}

bool EActionLiftWithCrane::SerializeFrom(EArchive& archive) {
    // A read that gives 0 or less counts as failed, and the chain stops there. The order must
    // match SerializeTo, or values land in the wrong fields.
    if (!EAction::SerializeFrom(archive) || archive.Read(mLoadId) <= 0 || archive.ReadInt(mStep) <= 0 ||
        archive.Read(mBuoyId) <= 0 || archive.Read(mBuoyMarked) <= 0 || archive.Read(mSplashed) <= 0 ||
        archive.Read(mWaterLevel) <= 0 || archive.Read(mLiftPoint.x) <= 0 ||
        archive.Read(mLiftPoint.y) <= 0 || archive.Read(mLiftPoint.z) <= 0 ||
        archive.Read(mReleaseRequest) <= 0)
        return false;
    // The fourth component is not saved, so it is put back to the 1 that Init gives it.
    mLiftPoint.w = 1.0f;
    // A step no lift has would hold the crane for ever.
    if (mStep < kStart || mStep > kRest) return false;
    return true;
}

// ---- dropping with the crane ----

bool EActionDropWithCrane::Init(EGenericObject* owner, float x, float y, float z) {
    if (!EAction::Init(owner)) return false;
    mStep = 0;
    mDropPoint = VisVector_cl(x, y, z, 1.0f);
    return true;
}

int32_t EActionDropWithCrane::Update() {
    EVehicleKindBKF* crane = CraneOf(mOwner);
    if (!crane) return kActionClearList;
    switch (mStep) {
        case 0:
            // Reach is tested once, before the boom moves; the hooked load is tested again in the
            // next step, as it may be lost on the way.
            if (!crane->GetHookedLoad() || !crane->CanReachPosition(mDropPoint)) return kActionClearList;
            mStep = 1;
            return kActionContinue;
        case 1:
            if (!crane->GetHookedLoad()) return kActionClearList;
            if (crane->MoveLoadTo(mDropPoint)) {
                if (crane->mBlocked) {
                    crane->MoveLoadTo(mDropPoint);
                    return kActionFinished;
                }
                mStep = 2;
            }
            return kActionContinue;
        case 2:
            if (crane->PutDownLoad()) {
                // When setting down is blocked the action ends here, without folding up the crane
                // and without counting the drop.
                if (crane->mBlocked) return kActionFinished;
                mStep = 3;
            }
            return kActionContinue;
        case 3: mStep = 4; return kActionContinue;
        case 4:
            if (crane->RetractArms()) mStep = 5;
            return kActionContinue;
        case 5: {
            if (!crane->ReturnBoomToRest()) return kActionContinue;
            GameState* game = GameState::Current();
            // The server side counts it, a single-player game included.
            if (game && (!GameState::IsMultiplayer() || game->IsServer()))
                game->GetPlayer(mOwner->mOwnerPlayer).AddCounter(kCounterCraneDrop, game->GetScoreTable());
            return kActionFinished;
        }
        default: return kActionContinue;
    }
}

EActionInfo& EActionDropWithCrane::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mDropPoint.x);
    info.Data1.SetFloat(mDropPoint.y);
    info.Data2.SetFloat(mDropPoint.z);
    return info;
}

bool EActionDropWithCrane::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mStep);
    archive.Write(mDropPoint.x);
    archive.Write(mDropPoint.y);
    archive.Write(mDropPoint.z);
    return true;
}

bool EActionDropWithCrane::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.ReadInt(mStep) <= 0 || archive.Read(mDropPoint.x) <= 0 ||
        archive.Read(mDropPoint.y) <= 0 || archive.Read(mDropPoint.z) <= 0)
        return false;
    mDropPoint.w = 1.0f;
    // Steps 0 to 5 are those that Update handles; another value would fall into its default branch
    // and continue without end.
    if (mStep < 0 || mStep > 5) return false;
    return true;
}

// ---- dropping ----

bool EActionDrop::Init(EGenericObject* owner) {
    if (!owner || !EAction::Init(owner)) return false;
    mDropped = 0;
    mPhase = 0;
    // Among vehicles only types 100 and 12 are accepted, and of these only the loader is made
    // uninterruptible, because it alone needs several updates.
    if (EVehicle* vehicle = Actor::AsVehicle(owner)) {
        const int32_t type = vehicle->GetVehicleType();
        if (type == kCraneLoaderCode) mInterruptible = false;
        return type == kCraneLoaderCode || type == kCraneBoatCode;
    }
    return owner->GetType() == kActorPerson;
}

void EActionDrop::Abort(bool notify) {
    if (!notify || !mOwner) return;
    mOwner->PlayAnimation(BLString("pickup"), true, false, false);
    ESoundPlayer::PlaySample3dAt(BLWString(kLoaderSound), mOwner->GetLogicalPosition());
    // Jumps to 0.1 before the end of the animation, so one of length 2.0 goes on from 1.9 and the
    // bucket is up almost at once.
    mOwner->SetAnimationTime(mOwner->GetAnimationLength() - 0.1f, true);
}

// Handles one object through three phases kept in mPhase: start the animation, wait, set down. The
// spot is worked out anew on every call, so an object that loses its room during the wait ends the
// drop while still attached.
int32_t EActionDrop::LayDown(EGenericObject& object) {
    EGenericObject& loader = *mOwner;
    // Leaves a gap of 50 between the two radii: an object of 80 and a loader of 120 are placed 250
    // apart.
    const float reach = object.GetRadius() + loader.GetRadius() + 50.0f;
    const VisVector_cl direction = loader.GetDirection();
    VisVector_cl point = loader.GetLogicalPosition() + direction * reach;
    point.w = 1.0f;
    point.z = CraneFloorBelow(point);
    if (object.GetPlacementMode() != 6) {
        object.SetHeightOffset(0.0f);
        object.SetPlacementMode(7);
    }
    ERouteFinder& router = ERouteFinder::Get();
    const float radius = object.GetRadius();
    const VisVector_cl laying = point;
    // The second try starts again from the original point with twice the radius, so nothing the
    // first search did to the point carries over.
    if (!router.FindFreePosition(&object, point, radius, 8.0f) &&
        !router.FindFreePosition(&object, point = laying, 2.0f * radius, 8.0f))
        return kActionFinished;
    switch (mPhase) {
        case 0:
            loader.PlayAnimation(BLString("none"), true, false, false);
            loader.PlayAnimation(BLString("laydown"), true, false, false);
            ESoundPlayer::PlaySample3dAt(BLWString(kLoaderSound), loader.GetLogicalPosition());
            mPhase = 1;
            mPhaseStart = CraneGameTime();
            return kActionContinue;
        case 1:
            // With a start at 10.0 the wait ends once the clock has passed 11.2. The object is
            // then laid down on the following update.
            if (CraneGameTime() - mPhaseStart > kLayDownTime) mPhase = 2;
            return kActionContinue;
        case 2: {
            object.AddFlags(kCraneLaidFlag);
            object.SetRotation(loader.GetRotation());
            object.Show();
            point.z += 50.0f;
            const int32_t terrainClass = object.mTerrainClass;
            // Class 0 is replaced by 2 just for the search; the object's own value is put back
            // right after it, whether or not a spot was found.
            if (terrainClass == 0) object.mTerrainClass = 2;
            const VisVector_cl raised = point;
            const bool found = router.FindFreePosition(&object, point, radius, 8.0f) ||
                               router.FindFreePosition(&object, point = raised, 2.0f * radius, 8.0f);
            object.mTerrainClass = terrainClass;
            // Detaching comes after this check, so an object without room is hidden again and
            // stays with the loader.
            if (!found) {
                object.Hide();
                return kActionFinished;
            }
            loader.DetachObject(&object);
            object.SetPositionVector(point);
            object.UpdatePlacement();
            object.SetHeightOffset(0.0f);
            object.SetPlacementMode(2);
            object.UpdatePlacement();
            ESoundPlayer::PlaySample3dAt(BLWString(kDropSound), object.GetLogicalPosition());
            // Back to phase 0, so that the next object gets its own animation and wait.
            mPhase = 0;
            return -1;
        }
        default: mPhase = 0; return kActionContinue;
    }
}

// Looks for room within 100 and then within 200 of the point. If both fail the object is put on
// the point itself, so unlike LayDown this always gets rid of it.
void EActionDrop::DropHere(EGenericObject& object, const VisVector_cl& point) {
    mOwner->DetachObject(&object);
    ERouteFinder& router = ERouteFinder::Get();
    VisVector_cl spot = point;
    if (!router.FindFreePosition(&object, spot, 100.0f, 0.5f)) {
        spot = point;
        if (!router.FindFreePosition(&object, spot, 200.0f, 0.5f)) spot = point;
    }
    object.SetPositionVector(spot);
    object.SetRotation(VisMatrix3x3_cl::Identity());
    object.Show();
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    // The rest concerns only objects that a vehicle was towing.
    if (!vehicle || !(object.mObjectFlags & kCraneTowedFlag)) return;
    object.RemoveFlags(kCraneTowedFlag);
    // The stand-in passengers a boat took on with what it tows leave with it.
    EScene* scene = GetScene();
    if (!scene) return;
    // Goes through a copy of the list, as RemoveTransport is called inside the loop. Real
    // passengers stay aboard; only placeholders are removed and deleted.
    for (int32_t id : std::vector<int32_t>(vehicle->mTransports)) {
        EPerson* person = id != 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
        if (!person || !person->mPlaceholder) continue;
        vehicle->RemoveTransport(person);
        scene->DeleteActor(person);
    }
}

// Turns the thing in a person's hand, which is known only by name, into a real object in the
// scene. If no prototype fits the name, nothing appears.
void EActionDrop::DropHandObject() {
    auto* person = Actor::AsPerson(mOwner);
    if (!person) return;
    std::u16string name(person->GetCarriedObjectName().View());
    const size_t dot = name.rfind(u'.');
    // An ending of exactly three characters becomes q4p: in "cone.abc" the dot is at 4 and 8 - 4 -
    // 1 is 3, which gives "cone.q4p". A name with another ending, or none, is used as it is.
    if (dot != std::u16string::npos && name.size() - dot - 1 == 3) name = name.substr(0, dot + 1) + u"q4p";
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    EPrototype* prototype =
        manager && scene
            ? manager->GetPrototype(BLWString(u"mod:Prototypes/Objects/") + BLWString(name.c_str()))
            : nullptr;
    if (!prototype) return;
    auto* object = static_cast<EObject*>(scene->AddActor(new EObject(prototype, false), false));
    if (!object) return;
    object->SetRotation(person->GetRotation() * VisMath_cl::EulerToMatrix(0.0f, 0.0f, 90.0f));
    VisVector_cl point = person->GetLogicalPosition() + person->GetDirection() * 50.0f;
    point.w = 1.0f;
    point.z = CraneFloorBelow(point);
    // The result is not checked: the object is placed at the point whether or not the search
    // succeeded.
    ERouteFinder::Get().FindFreePosition(object, point, 100.0f, 0.5f);
    object->SetPositionVector(point);
    object->Show();
}

int32_t EActionDrop::Update() {
    EScene* scene = GetScene();
    if (!mOwner || !scene) return kActionFinished;
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    const bool loader = vehicle && vehicle->GetVehicleType() == kCraneLoaderCode;
    VisVector_cl point = mOwner->GetLogicalPosition();
    if (vehicle && vehicle->GetVehicleType() == kCraneBoatCode) {
        auto* boat = dynamic_cast<EVehicleKindFMB*>(vehicle->GetKind());
        EWaitingPoint* stage = boat ? boat->FindLandingStage() : nullptr;
        if (!stage) return kActionFinished;
        // The negative factor moves the spot against the stage's direction: with a radius of 100
        // it lies 80 behind the centre, and it is raised by 50.
        const float back = stage->mRadius * -0.8f;
        point = VisVector_cl(stage->mCenter.x + stage->mDirection.x * back,
                             stage->mCenter.y + stage->mDirection.y * back,
                             stage->mCenter.z + stage->mDirection.z * back + 50.0f, 1.0f);
    }
    // Goes through a copy, because the objects are detached from the owner inside the loop.
    for (int32_t id : std::vector<int32_t>(mOwner->mAttachedIds)) {
        EGenericObject* object = scene->FindObject(id);
        if (!object) continue;
        if (loader) {
            const int32_t result = LayDown(*object);
            // Any result but -1 leaves Update at once, so the loader deals with one object at a
            // time. Those already laid down are no longer attached, and the next update takes up
            // the same object again.
            if (result != -1) return result;
        } else {
            DropHere(*object, point);
        }
        ++mDropped;
    }
    auto* person = Actor::AsPerson(mOwner);
    if (!person) return kActionFinished;
    if (!person->GetCarriedObjectName().IsEmpty()) DropHandObject();
    // The hand is emptied in any case, even when DropHandObject could not create an object.
    person->ClearCarriedObject();
    return kActionFinished;
}

EActionInfo& EActionDrop::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mDropped);
    return info;
}

bool EActionDrop::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDropped);
    archive.Write(mPhase);
    archive.Write(mPhaseStart);
    return true;
}

bool EActionDrop::SerializeFrom(EArchive& archive) {
    // The phase is not checked for its range here, as LayDown sets an unknown one back to 0.
    return EAction::SerializeFrom(archive) && archive.Read(mDropped) > 0 && archive.Read(mPhase) > 0 &&
           archive.Read(mPhaseStart) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionLiftWithCrane(int32_t mode, EGenericObject* load) {
    return PushActionOf<EActionLiftWithCrane>(*this, mode, PushPhysics::kRefuse, load);
}

EAction* EGenericObject::PushActionDropWithCrane(int32_t mode, float x, float y, float z) {
    return PushActionOf<EActionDropWithCrane>(*this, mode, PushPhysics::kRefuse, x, y, z);
}

EAction* EGenericObject::PushActionDrop(int32_t mode) {
    // Init decides whether this owner can drop at all, and returns false for all but loaders,
    // motor boats and persons.
    return PushActionWith<EActionDrop>(*this, mode, PushPhysics::kRefuse,
                                       [&](EActionDrop& a) { return a.Init(this); });
}
