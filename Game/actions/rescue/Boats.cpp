/*
 * Empties a motor boat onto a landing stage and runs a diver's trip under water. The unloading is
 * done within a single Update: the passengers first, along with whom they carry or lead, then the
 * persons still among the boat's transports, put ashore through PutOnLandingStage. The dive is a
 * state machine that Update moves from step to step, waiting on animations and a timer. Surfacing
 * searches the area once; the ids it leaves in mFoundId and mBuoyId tell the last step whether
 * there is a person to lift. Both actions ask the route finder for free ground before they place
 * anyone.
 */
#include "Game/actions/rescue/Boats.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/geometry.h"

#include <cmath>
#include <vector>

const char EActionEmptyBoat::kClassName[] = "EActionEmptyBoat";
const char EActionDive::kClassName[] = "EActionDive";

namespace {

constexpr int32_t kMotorBoatCode = 12;
constexpr uint32_t kFlagOnBoard = 0x1000;
constexpr uint32_t kFlagMarkedForCrane = 2048;
constexpr int kPlaceOnLand = 6;
constexpr const char16_t kBuoyPrototype[] = u"mod:Prototypes/Objects/Misc/buoy01.q4p";
constexpr const char16_t kGoDownSound[] = u"mod:Audio/FX/misc/godown01.wav";
constexpr const char16_t kNoRoomHint[] = u"NO_FREE_POSITION_AT_LANDINGSTAGE";
constexpr float kTwoPi = 6.2831853f;

// The application time of the last "no room" hint; the hint waits 10 s after it.
float s_lastNoRoomHint = -1.0f;
// Lets the first hint through whatever the clock says: at 5 s the start value -1 alone would give
// a gap of 6 s and hold the hint back.
bool s_noRoomHintGiven = false;

// A raw value of 32767 gives exactly 1.0 here, unlike the division by 32768 used for headings,
// which stays below a full turn for it.
float BoatRandom() {
    return float(os::rand()) / 32767.0f;
}

void BoatPlay(EGenericObject& object, const char* name) {
    object.PlayAnimation(BLString(name), true, false, false);
}

// Null for a null owner, an owner that is no vehicle, another vehicle type or a kind of another
// class, so callers need to test only this one pointer.
EVehicleKindFMB* MotorBoat(EGenericObject* owner) {
    EVehicle* vehicle = owner ? Actor::AsVehicle(owner) : nullptr;
    return vehicle && vehicle->GetVehicleType() == kMotorBoatCode
               ? dynamic_cast<EVehicleKindFMB*>(vehicle->GetKind())
               : nullptr;
}

// The random start keeps persons put down together from idling in step.
void PlayIdleAtRandomPosition(EPerson& person) {
    person.PlayIdleAnimation();
    person.SetAnimationPosition(BoatRandom());
}

// Used as a world height: Search compares it with the top of the diving area and SetBuoy stacks
// the buoy on it.
float BoxTop(EGenericObject& object) {
    return object.mBoxMax.z;
}

} // namespace

namespace rescue {

// The factor is negative, so the point lies against the stage's direction: centre x 1000, radius
// 500 and direction (1, 0, 0) give back = -400 and x = 600.
VisVector_cl LandingPoint(const EWaitingPoint& stage) {
    const float back = stage.mRadius * -0.8f;
    VisVector_cl point(stage.mCenter.x + stage.mDirection.x * back,
                       stage.mCenter.y + stage.mDirection.y * back,
                       stage.mCenter.z + stage.mDirection.z * back, 1.0f);
    // Without a scene the point keeps the height worked out from the stage itself.
    if (EScene* scene = GetScene()) {
        VisVector_cl above = point;
        above.z += 2000.0f;
        point.z = scene->GetGrid().GetFloorHeight(above);
    }
    return point;
}

// Flag, height offset, placement mode and heading are set before the search for room. The person
// leaves the boat's transports and is shown only once a spot has been found.
bool PutOnLandingStage(EVehicle& boat, EPerson& person, const EWaitingPoint& stage) {
    person.RemoveFlags(kFlagOnBoard);
    person.SetHeightOffset(0.0f);
    person.SetPlacementMode(kPlaceOnLand);
    VisMatrix3x3_cl heading;
    SetRotationMatrixZ(heading, float(os::rand()) / 32768.0f * kTwoPi);
    person.SetRotation(heading);
    VisVector_cl spot = LandingPoint(stage);
    // The landing point goes in as the wished place; after success the same variable is used as
    // the place found.
    if (ERouteFinder::Get().FindFreePosition(&person, spot, 200.0f, 0.5f)) {
        boat.RemoveTransport(&person);
        person.SetParentObject(nullptr);
        person.Show();
        person.SetPositionVector(spot);
        if (person.mLifeState < 1)
            person.PlayIdleAnimation();
        else
            person.PlayInjuredAnimation();
        person.SetAnimationPosition(BoatRandom());
        return true;
    }
    // The hint belongs to a running mission, while the console line below is written at each
    // failure, without the 10 s wait.
    if (GetRunningMission()) {
        const float now = GameState::GetAppTime();
        // The last test covers a clock that has started again: with the last hint at 500 s and now
        // at 3 s the gap is -497, which would silence the hint until the clock passed 510 s.
        if (!s_noRoomHintGiven || now - s_lastNoRoomHint > 10.0f || now < s_lastNoRoomHint) {
            PlayHintVoice(kNoRoomHint);
            s_lastNoRoomHint = now;
            s_noRoomHintGiven = true;
        }
    }
    ConPrintAndLog("?no free position found to leave boat");
    return false;
}

} // namespace rescue

// ---- emptying the boat ----

int32_t EActionEmptyBoat::Update() {
    EVehicleKindFMB* kind = MotorBoat(mOwner);
    EWaitingPoint* stage = kind ? kind->FindLandingStage() : nullptr;
    EScene* scene = GetScene();
    if (!stage || !scene) return kActionFinished;
    // Cannot be null here: a stage was found only through a kind, and MotorBoat returns one only
    // for an owner that is a vehicle.
    EVehicle& boat = *Actor::AsVehicle(mOwner);

    // Runs over a copy of the list, so that RemovePassenger cannot disturb the iteration.
    for (int32_t id : std::vector<int32_t>(boat.mPassengers)) {
        EPerson* passenger = id != 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
        if (!passenger) continue;
        passenger->SetHeightOffset(0.0f);
        passenger->SetPlacementMode(kPlaceOnLand);
        VisVector_cl spot = rescue::LandingPoint(*stage);
        if (!ERouteFinder::Get().FindFreePosition(passenger, spot, 200.0f, 0.5f)) {
            rescue::ShowMessageTo(&boat, "NO_FREE_POSITION_AT_LANDINGSTAGE", 1.0f, 1.0f, 1.0f);
            ConPrintAndLog("?no free position found to leave boat");
            // Passengers already set down stay on the stage; the remaining ones and all of the
            // transports below are left aboard.
            return kActionFinished;
        }
        boat.RemovePassenger(passenger);
        passenger->SetParentObject(nullptr);
        passenger->Show();
        passenger->SetPositionVector(spot);
        ConPrint("EmptyBoat: Removed Passenger.");
        // An injured passenger is done at this point: the parts for a carried person, a dog and
        // the idle animation are for the healthy.
        if (passenger->mLifeState > 0) {
            passenger->PlayInjuredAnimation();
            continue;
        }
        if (passenger->mCarriedPersonId >= 0) {
            if (EPerson* carried = Actor::AsPerson(scene->FindPerson(passenger->mCarriedPersonId))) {
                boat.RemoveTransport(carried);
                ERouteFinder::Get().RemoveObject(carried);
                const PersonRoleInfo* role = passenger->GetRole();
                // A person on a stretcher is hidden; one carried in another way stays visible and
                // has to be placed at the carrier.
                if (role && role->IsStretcherBearer()) {
                    carried->Hide();
                } else {
                    // Comes first because the carried person's place is worked out from the
                    // carrier's position and rotation.
                    passenger->UpdatePlacement();
                    const auto* proto = dynamic_cast<const EPrototypePerson*>(carried->mPrototype);
                    const bool child = proto && proto->mGender == 2;
                    // Offsets in the carrier's own axes, turned by his rotation before they are
                    // added. With an unturned carrier at (100, 200, 0) an adult lies at (158, 200,
                    // 0) and a child at (143, 200, 35).
                    const VisVector_cl local = child ? VisVector_cl(43, 0, 35) : VisVector_cl(58, 0, 0);
                    const VisVector_cl at =
                        passenger->GetLogicalPosition() + passenger->GetRotation() * local;
                    carried->SetRotation(passenger->GetRotation());
                    carried->SetPositionVector(at);
                    carried->SetHeightOffset(passenger->GetLogicalPosition().z);
                    carried->UpdatePlacement();
                    carried->PlayAnimation(BLString("idleinjured02"), false, false, false);
                }
            }
        }
        if (passenger->HasCommand("CallDog")) {
            // Dogs travel among the transports and are told apart by their bark animation. They
            // are handled here, before the general loop, because only here is the passenger known
            // who will lead them; once ashore they are off the list that loop copies.
            for (int32_t dogId : std::vector<int32_t>(boat.mTransports)) {
                EPerson* dog = dogId != 0 ? Actor::AsPerson(scene->FindPerson(dogId)) : nullptr;
                if (!dog || !dog->HasAnimation("bark")) continue;
                if (!rescue::PutOnLandingStage(boat, *dog, *stage)) continue;
                dog->SetInVehicle(true, passenger);
                passenger->SetLedObject(dog->mID);
            }
        }
        PlayIdleAtRandomPosition(*passenger);
    }

    // Copied only now, so carried persons and dogs taken off the transports above do not come up
    // again.
    for (int32_t id : std::vector<int32_t>(boat.mTransports)) {
        EPerson* person = id != 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
        if (!person || person->mPlaceholder) continue;
        if (EMission* mission = GetRunningMission()) mission->OnPersonUnloadedFromBoat(person);
        // Unlike a passenger without room, a failure here does not end the loop: that person stays
        // aboard and the next one is tried.
        rescue::PutOnLandingStage(boat, *person, *stage);
    }
    return kActionFinished;
}

EAction* EGenericObject::PushActionEmptyBoat(int32_t mode) {
    return PushActionWith<EActionEmptyBoat>(*this, mode, PushPhysics::kRefuse,
                                            [&](EActionEmptyBoat& a) { return a.Init(this); });
}

// ---- diving ----

EActionDive::EActionDive() {
    mInterruptible = false;
}

// The splash is held by this action alone, so it must go with it, whichever step the dive has
// reached.
EActionDive::~EActionDive() {
    DestroySplash();
}

bool EActionDive::Init(EGenericObject* owner, float seconds) {
    if (!owner || owner->GetType() != kActorPerson || !EAction::Init(owner)) return false;
    mDuration = seconds;
    mStep = kDive;
    mFoundId = -1;
    mBuoyId = -1;
    mTimer = 0.0f;
    return true;
}

// Used on the way down and again on the way up. Removing the previous effect first keeps it to one
// splash at a time; without a particle manager or effect the dive simply runs without it.
void EActionDive::Splash() {
    DestroySplash();
    if (!mOwner || !ParticleManager::Exists()) return;
    mSplash = ParticleManager::Instance().CreateEffect(BLString("watersplashes01"));
    if (!mSplash) return;
    mSplash->SetPosition(mOwner->GetLogicalPosition());
    BroadcastParticleEffect(mSplash);
}

// May be called repeatedly. The pointer is cleared even when the particle manager is already gone,
// as the effect can then no longer be reached through it.
void EActionDive::DestroySplash() {
    if (mSplash && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mSplash);
    mSplash = nullptr;
}

void EActionDive::Abort(bool /*interrupted*/) {
    DestroySplash();
    if (mGiveBackCommands && mOwner) mOwner->SetCommandsEnabled(true);
}

// Each call makes a new grid query and so replaces the grid's current results. GetInfo calls it
// too, so asking for the info while walking through grid results would disturb them.
EVirtualObject* EActionDive::FindDivingArea() const {
    EScene* scene = GetScene();
    if (!scene || !mOwner) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl& at = mOwner->GetLogicalPosition();
    if (!grid.FindActorsInSquare(at.x, at.y, at.z, 100.0f, kActorVirtualObject)) return nullptr;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        auto* area = dynamic_cast<EVirtualObject*>(grid.GetResult(i));
        if (area && area->mTerrainType.GetFactor(ETerrainType::kDiver) > 0.0f) return area;
    }
    return nullptr;
}

// Takes the first suitable find in the area's list, not the nearest. A person is only remembered
// by id, to be lifted once the diver is up; anything else gets its buoy at once.
void EActionDive::Search(EVirtualObject& area) {
    EScene* scene = GetScene();
    if (!scene) return;
    area.Refresh(kActorObject | kActorVehicle | kActorPerson);
    EGenericObject* found = nullptr;
    for (Actor* actor : std::vector<Actor*>(area.mInside)) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        if (!object || object == mOwner) continue;
        // A buoy marks this area already: the crane has its load.
        if (object->GetName().Compare(u"fgrr_signal") == 0) return;
        if (MotorBoat(object)) continue;
        EPerson* person = Actor::AsPerson(object);
        // Objects and vehicles must have their position inside the polygon; for persons, being in
        // the area's list is enough.
        if (!person && !area.mPolygon.ContainsPoint(object->mPosition.x, object->mPosition.y)) continue;
        // The loop goes on after a find, because a buoy further down the list must still cancel
        // it.
        if (found) continue;
        // A person counts if hidden and unable to dive. An object counts only when wholly sunk:
        // with the area's top at 0, one whose top is at -20 is found and one reaching 15 is not.
        if (person ? !person->CanDive() && (person->mObjectFlags & EGenericObject::kFlagHidden)
                   : BoxTop(*object) <= area.mBoxMax.z)
            found = object;
    }
    if (!found) return;
    if (found->GetType() == kActorPerson) {
        mFoundId = found->mID;
        return;
    }
    SetBuoy(*found);
}

void EActionDive::SetBuoy(EGenericObject& object) {
    // The object is found even where no buoy can be made for it.
    mFoundId = object.mID;
    object.AddFlags(kFlagMarkedForCrane);
    EScene* scene = GetScene();
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* prototype = manager ? manager->GetPrototype(BLWString(kBuoyPrototype)) : nullptr;
    if (!scene || !prototype) return;
    auto* buoy = static_cast<EObject*>(scene->AddActor(new EObject(prototype, false), false));
    if (!buoy) return;
    // Search stops at an object of this name, so a change here must be made there too, or the same
    // area would be marked again on the next dive.
    buoy->SetName(BLWString(u"fgrr_signal"));
    const float buoyHeight = buoy->mBoxMax.z - buoy->mBoxMin.z;
    // Starts one buoy height above the object's top: a top at -300 and a buoy 40 high give -260.
    VisVector_cl at(object.mPosition.x, object.mPosition.y, BoxTop(object) + buoyHeight, 1.0f);
    const float ground = GetGroundHeight(at.x, at.y);
    // Up in steps of 5 out of whatever it collides with, until it stands above the ground
    // (a bounded number of steps, should the ground height be no number).
    for (int i = 0; i < 4096 && ERouteFinder::Get().HasCollision(buoy, at, buoy->GetRotation(), 8, 0.0f);
         ++i) {
        at.z += 5.0f;
        ConPrint("?DIVE: Buoy is in collision!!!! : %d", int(at.z));
        // Ends the climb even if the buoy still collides: from -260 with the ground at -252 it
        // goes to -255, then to -250 and stops there.
        if (at.z > ground) break;
    }
    buoy->SetPositionVector(at);
    buoy->EnablePhysics();
    // The anchor is the marked object's position, not the raised one of the buoy.
    buoy->SetAnchorPosition(object.mPosition);
    if (VisBaseEntity_cl* entity = buoy->mEntity) {
        entity->SetTraceAccuracy(2);
        if (VisModel_cl* model = entity->GetMesh()) {
            VisBoundingBox_cl box;
            model->GetCollisionBoundingBox(box);
            // Doubles only the width and depth of the box used for traces, measured from the
            // model's origin: -10 to 10 becomes -20 to 20, while the height stays.
            box.m_vMin.x *= 2.0f;
            box.m_vMin.y *= 2.0f;
            box.m_vMax.x *= 2.0f;
            box.m_vMax.y *= 2.0f;
            entity->SetCustomTraceBBox(&box);
        }
    }
    // Set only when everything above has worked; a marked object without a buoy therefore leaves
    // -1 here beside a valid mFoundId.
    mBuoyId = buoy->mID;
}

int32_t EActionDive::Update() {
    EPerson* diver = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    if (!diver) return kActionFinished;
    Game* game = Game::Current();
    switch (mStep) {
        case kDive: {
            if (!diver->mInDeepWater || !FindDivingArea()) return kActionFinished;
            BoatPlay(*diver, "diverdown");
            Splash();
            const VisVector_cl& p = diver->GetLogicalPosition();
            ESoundPlayer::PlaySample3d(BLWString(kGoDownSound), p.x, p.y, p.z, false);
            // From here the diver takes no orders until the last step or Abort gives them back.
            diver->SetCommandsEnabled(false);
            mStep = kGoingDown;
            return kActionContinue;
        }
        case kGoingDown:
            if (!diver->IsAnimationFinished()) return kActionContinue;
            diver->Hide();
            if (game) game->DeselectObject(diver);
            DestroySplash();
            mStep = kUnderWater;
            return kActionContinue;
        case kUnderWater: {
            // Counts only the time spent hidden; the animations down and up come on top of
            // mDuration.
            mTimer += GetTickLength();
            if (mTimer < mDuration) return kActionContinue;
            // Changed before the rest of the block, so the surfacing and the search happen once.
            mStep = kComingUp;
            diver->Show();
            VisVector_cl spot = diver->GetLogicalPosition();
            ERouteFinder& router = ERouteFinder::Get();
            // Widens the search until there is room. Each try starts from the diver's own
            // position, and if all three fail he comes up where he is.
            for (float step : {200.0f, 400.0f, 800.0f}) {
                VisVector_cl tried = diver->GetLogicalPosition();
                if (router.FindFreePosition(diver, tried, step, 0.5f, 8)) {
                    spot = tried;
                    break;
                }
            }
            diver->SetPositionVector(spot);
            BoatPlay(*diver, "diverup");
            Splash();
            // Must follow the move to the new spot, since the area is looked up around the diver's
            // present position. If none is near, nothing is found.
            if (EVirtualObject* area = FindDivingArea()) Search(*area);
            return kActionContinue;
        }
        case kComingUp: {
            if (!diver->IsAnimationFinished()) return kActionContinue;
            DestroySplash();
            if (game) game->SelectObject(diver, nullptr);
            if (mGiveBackCommands) diver->SetCommandsEnabled(true);
            diver->PlayIdleAnimation();
            EScene* scene = GetScene();
            // mFoundId may also name a marked object; only an id that leads to a person starts a
            // lift.
            if (EPerson* drowned =
                    scene && mFoundId >= 0 ? Actor::AsPerson(scene->FindPerson(mFoundId)) : nullptr) {
                // Search accepts only hidden persons, so the drowned one has to be made visible
                // again before being lifted.
                drowned->RemoveFlags(EGenericObject::kFlagHidden);
                diver->PushActionLiftPerson(kPushAppend, drowned);
            }
            return kActionFinished;
        }
        default: return kActionContinue;
    }
}

EActionInfo& EActionDive::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mFoundId);
    info.Data1.SetInt(mBuoyId);
    const EVirtualObject* area = FindDivingArea();
    info.Data2.SetInt(area ? area->mID : -1);
    return info;
}

// The splash is not saved: a dive loaded while its animation runs goes on without one.
bool EActionDive::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDuration);
    archive.Write(mStep);
    archive.Write(mFoundId);
    archive.Write(mBuoyId);
    archive.Write(mDuration);
    archive.Write(mTimer);
    archive.Write(mGiveBackCommands);
    return true;
}

bool EActionDive::SerializeFrom(EArchive& archive) {
    // Takes the second copy of the duration, which is dropped; it is read only so that the timer
    // and the flag after it come from the right place.
    float again = 0.0f;
    if (!EAction::SerializeFrom(archive) || archive.Read(mDuration) <= 0 || archive.Read(mStep) <= 0 ||
        archive.Read(mFoundId) <= 0 || archive.Read(mBuoyId) <= 0 || archive.Read(again) <= 0 ||
        archive.Read(mTimer) <= 0 || archive.Read(mGiveBackCommands) <= 0)
        return false;
    // A step no dive has would keep the diver under water for ever.
    if (mStep < kDive || mStep > kComingUp) return false;
    return true;
}

EAction* EGenericObject::PushActionDive(int32_t mode, float seconds) {
    return PushActionOf<EActionDive>(*this, mode, PushPhysics::kRefuse, seconds);
}
