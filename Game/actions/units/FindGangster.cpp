/*
 * Flies a drone by a state machine that runs one step per update: take-off animation, climb, one
 * random hop, then a single search for the nearest hidden gangster. Search hands its result to
 * Approach through mGangsterId, and the person is looked up again by that id at each step, so no
 * pointer is kept between updates. Longer flights are not done here: Approach and Wander push
 * path-finding and wait actions on the owner. Losing the gangster leads to Wander, where mFound
 * decides between hovering and further hops.
 */
#include "Game/actions/units/FindGangster.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/common/Rotation.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "re_dodeziz/geometry.h"

#include <cmath>

const char EActionFindGangster::kClassName[] = "EActionFindGangster";

namespace {

constexpr float kFindGangsterRadToDeg = 57.29578f;

// A gangster the drone can no longer follow: in a vehicle, led or held by someone.
bool FindGangsterTaken(const EPerson& p) {
    return p.IsSeatedInVehicle() || p.mTransportVehicleId >= 0 || p.mLinkedPersonId > 0 || p.mHolderId >= 0;
}

float FindGangsterDistance3(const VisVector_cl& a, const VisVector_cl& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace

bool EActionFindGangster::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    mState = kLiftOff;
    mGangsterId = -1;
    mFound = false;
    mStartHeight = 0.0f;
    mRunningTime = 0.0f;
    return true;
}

// Without a scene the floor counts as 0, so flight heights are then measured from zero.
float EActionFindGangster::FloorAt(const VisVector_cl& p) const {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetFloorHeight(p) : 0.0f;
}

int32_t EActionFindGangster::Update() {
    if (!mOwner) return kActionContinue;
    mRunningTime += GetTickLength();
    switch (mState) {
        // Runs for one update. Placement is switched off and the owner leaves the scene grid
        // before the start height is read, since Climb measures its progress from that height.
        case kLiftOff:
            mRunningTime = 0.0f;
            mState = kTakeOff;
            mOwner->SetPlacementMode(EGenericObject::kPlaceNone);
            mOwner->SetInSceneGrid(false);
            mStartHeight = mOwner->GetLogicalPosition().z;
            mOwner->PlayAnimation(BLString("start"), true, false, false);
            break;
        case kTakeOff:
            // The climb waits for the "start" animation to end, so the drone does not rise during
            // it.
            if (mOwner->IsAnimationFinished()) {
                mOwner->PlayAnimation(BLString("fly"), true, false, false);
                mState = kClimbing;
            }
            break;
        case kClimbing: Climb(); break;
        // Also lasts one update: the placement mode changes only after Climb has put the drone at
        // exactly its flight height.
        case kReachedHeight:
            mOwner->SetPlacementMode(6);
            mState = kFirstWander;
            break;
        case kSearch: Search(); break;
        case kApproach: Approach(); break;
        case kWander:
        case kFirstWander: Wander(); break;
        default:
            // Outside data: a state nobody knows wanders.
            mState = kWander;
            break;
    }
    return kActionContinue;
}

void EActionFindGangster::Climb() {
    const VisVector_cl p = mOwner->GetLogicalPosition();
    const float h = p.z - mStartHeight;
    // The step grows with the height gained, from 5 % to 100 % of kClimbStep. At 0 it is 0.05 * 8
    // = 0.4, at 75 it is 0.525 * 8 = 4.2, and from 150 on the full 8. The 0.05 is needed because a
    // step of 0 at the start would never leave the ground.
    const float step = h < kGentleClimb ? (h / kGentleClimb * 0.95f + 0.05f) * kClimbStep : kClimbStep;
    float z = p.z + step;
    const float top = FloorAt(p) + kFlightHeight;
    // Clamped so the climb ends exactly at the flight height: with the floor at 100 and the drone
    // at 495, a step of 8 gives 503, which becomes 500.
    if (z > top) {
        z = top;
        mState = kReachedHeight;
    }
    mOwner->SetHeightOffset(z);
    mOwner->SetTransformSmoothed(VisVector_cl(p.x, p.y, z, 1.0f), mOwner->GetRotation(), true);
}

void EActionFindGangster::Search() {
    EScene* scene = GetScene();
    EPerson* best = nullptr;
    float bestDistance = 0.0f;
    if (scene)
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            // Candidates are hidden gangsters whom nobody holds or transports. The distance is
            // taken to the place where they hid, and on a tie the first one in the list stays.
            EPerson* person = Actor::AsPerson(n->GetValue());
            if (!person || person->GetRoleType() != EPerson::kRoleGangster || !person->mHidden ||
                FindGangsterTaken(*person))
                continue;
            const float d = FindGangsterDistance3(mOwner->GetLogicalPosition(), person->mPositionBeforeHide);
            if (!best || d < bestDistance) {
                best = person;
                bestDistance = d;
            }
        }
    // With no candidate the id becomes -1 and the state kWander, which does not lead back to a
    // search; only kFirstWander does.
    mGangsterId = best ? best->mID : -1;
    mState = best ? kApproach : kWander;
}

void EActionFindGangster::Approach() {
    EScene* scene = GetScene();
    EPerson* gangster = scene && mGangsterId >= 0 ? Actor::AsPerson(scene->FindPerson(mGangsterId)) : nullptr;
    // Checked at each step, because the gangster can vanish, board a vehicle or be seized while
    // the drone is on its way.
    if (!gangster || FindGangsterTaken(*gangster)) {
        mState = kWander;
        return;
    }
    VisVector_cl place = gangster->mHidden ? gangster->mPositionBeforeHide : gangster->GetLogicalPosition();
    place.w = 1.0f;
    VisVector_cl aim = place;
    aim.z = FloorAt(place) + kFlightHeight;
    const VisVector_cl at = mOwner->GetLogicalPosition();
    // Measured on the ground plane only: the drone flies 400 above the floor, so a distance with
    // height in it would never drop below the limits of 200 and 100.
    const float d = std::hypot(at.x - place.x, at.y - place.y);
    // A visible gangster within 200 is followed directly by setting the transform. One that gets
    // farther away falls through to the path finding at the end, and the state stays kApproach
    // throughout.
    if (!gangster->mHidden && d < 200.0f) {
        const float speed = mOwner->GetSpeed();
        // The tilt is 30 degrees times the ratio of the two speeds: a gangster at 50 under a drone
        // of speed 100 gives 15. The test avoids a division by zero.
        const float tilt = speed > 0.0f ? 30.0f * (gangster->mCurrentSpeed / speed) : 0.0f;
        VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(
            HeadingFromMatrix(gangster->GetRotation()) * kFindGangsterRadToDeg, tilt, 0.0f);
        mOwner->ApplyPlacement(aim, rotation);
        // Flying without placement the height offset is the height: 400 above the floor
        // under the gangster.
        if (mOwner->GetPlacementMode() == EGenericObject::kPlaceNone) mOwner->SetHeightOffset(aim.z);
        mOwner->SetTransformSmoothed(aim, rotation, true);
        return;
    }
    // Reached only while the gangster is still hidden, as a visible one this near was handled
    // above. The mission is told before Show(), so it still sees the person hidden.
    if (d < 100.0f) {
        if (EMission* mission = GetRunningMission()) mission->OnGangsterFound(gangster);
        gangster->Show();
        mFound = true;
        return;
    }
    mOwner->PushActionFindPathToPoint(kPushRunFirst, aim.x, aim.y, aim.z);
}

void EActionFindGangster::Wander() {
    // Once a gangster has been found, losing it ends the hops: the drone stays where it is, waits
    // 2 seconds at a time and reports the loss to the mission.
    if (mFound) {
        mOwner->PushActionWait(kPushRunFirst, 2.0f);
        if (EMission* mission = GetRunningMission()) mission->OnFoundPersonLost();
        return;
    }
    const float turn = GetRandomFraction() * 360.0f;
    // A hop is 300 long plus up to 400: a random fraction of 0.5 gives 500. The turn is applied to
    // the y axis, so an angle of 0 flies along +y.
    const float distance = GetRandomFraction() * 400.0f + 300.0f;
    VisMatrix3x3_cl rotation;
    SetRotationMatrixZDeg(rotation, turn);
    const VisVector_cl direction = rotation * VisVector_cl(0, 1, 0);
    const VisVector_cl at = mOwner->GetLogicalPosition();
    VisVector_cl to(at.x + direction.x * distance, at.y + direction.y * distance, at.z, 1.0f);
    // The height comes from the floor at the target, not below the drone, so hops follow the
    // terrain.
    to.z = FloorAt(to) + kFlightHeight;
    mOwner->PushActionFindPathToPoint(kPushRunFirst, to.x, to.y, to.z);
    mOwner->PushActionWait(kPushRunNext, 1.0f);
    if (mState == kFirstWander) mState = kSearch;
}

EActionInfo& EActionFindGangster::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionFindGangster::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mState);
    archive.WriteInt(mGangsterId);
    archive.Write(mFound);
    archive.Write(mStartHeight);
    archive.Write(mRunningTime);
    return true;
}

// Reads in the order SerializeTo writes; the first failed read stops the chain and the load fails.
bool EActionFindGangster::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mState) > 0 && archive.ReadInt(mGangsterId) > 0 &&
           archive.Read(mFound) > 0 && archive.Read(mStartHeight) > 0 && archive.Read(mRunningTime) > 0;
}
