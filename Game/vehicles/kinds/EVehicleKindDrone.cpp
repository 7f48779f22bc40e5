/*
 * Runs two kinds of drone on one base that sways the drone while it hovers, keeps a looping flight
 * sound going and saves both. One kind turns the state of its current actions into flags and a
 * search rank; the other scans its surroundings and keeps one sign per object found. Both are
 * driven by an update on the host, which sets the state, and a lighter one on the client, which
 * works from what the network functions delivered. Each network writer has a reader that must take
 * the same fields in the same order.
 */
#include "Game/vehicles/kinds/EVehicleKindDrone.h"

#include "Game/effects/DroneScanEffect.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "audio/helper.h"
#include "platform/engine/ventity.h"

#include <cmath>

namespace {

// One reader shared by every drone of this kind. While none is set, the update falls back to a
// default DroneActionState.
DroneActionReader gDroneActionReader = nullptr;

// The vehicle's net copy holds the values last sent, so writers compare against it. The actor type
// is checked before the static cast, and a copy with another kind, or no kind, yields null through
// the dynamic cast.
template <class Kind>
Kind* DroneNetReference(EVehicle* vehicle) {
    if (!vehicle || !vehicle->mNetCopy || vehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<Kind*>(static_cast<EVehicle*>(vehicle->mNetCopy)->GetKind());
}

bool DroneSoundPlaying(int32_t handle) {
    AHelper* audio = AHelper::GetInstance();
    return handle > 0 && audio && audio->IsSamplePlaying(handle);
}

// Each network field is preceded by a bool telling whether a value follows. A damaged archive
// counts as unchanged, so the caller keeps its old value.
bool DroneChanged(EArchive& archive) {
    bool set = false;
    archive.Read(set);
    return set && !archive.IsDamaged();
}

} // namespace

// ---- both drones -------------------------------------------------------------------------

EVehicleKindDrone::~EVehicleKindDrone() {
    if (mFlyingSound > 0) ESoundPlayer::StopSample(mFlyingSound);
}

// Pitch and roll each move one step per call and turn round once past the limit, so they overshoot
// it by at most about a step. The sway goes only to the drawn entity; mVehicle->mRotation stays
// untouched, otherwise the tilt would add up from update to update.
void EVehicleKindDrone::Sway() {
    mSwayPitch += mSwayPitchStep;
    if (mSwayPitch > kSwayLimit || mSwayPitch < -kSwayLimit) mSwayPitchStep = -mSwayPitchStep;
    mSwayRoll += mSwayRollStep;
    if (mSwayRoll > kSwayLimit || mSwayRoll < -kSwayLimit) mSwayRollStep = -mSwayRollStep;
    mSwayRotation = VisMath_cl::EulerToMatrix(0.0f, mSwayPitch, mSwayRoll) * mVehicle->mRotation;
    if (mVehicle->mEntity) mVehicle->mEntity->SetRotationMatrix(mSwayRotation);
}

void EVehicleKindDrone::SwayOrLevel() {
    if (mVehicle->mHidden) return;
    if (!mVehicle->IsMoving() && mVehicle->mPhysicsActive) {
        Sway();
    } else {
        mSwayPitch = mSwayRoll = 0.0f;
    }
}

// Meant to be called on every update: a loop still playing is left alone, and one that has ended
// is started anew at the drone's present position.
void EVehicleKindDrone::StartFlyingSound() {
    if (DroneSoundPlaying(mFlyingSound)) return;
    const VisVector_cl& at = mVehicle->mPosition;
    mFlyingSound = ESoundPlayer::PlaySample3d(BLWString(kFlyingSound), at.x, at.y, at.z, true);
    if (mFlyingSound > 0) mVehicle->AttachSound(mFlyingSound);
}

void EVehicleKindDrone::StopFlyingSound() {
    if (DroneSoundPlaying(mFlyingSound)) ESoundPlayer::StopSample(mFlyingSound);
    mFlyingSound = 0;
}

bool EVehicleKindDrone::SerializeTo(EArchive& archive) {
    archive.Write(mSwayPitch);
    archive.Write(mSwayPitchStep);
    archive.Write(mSwayRoll);
    archive.Write(mSwayRollStep);
    // A running loop is stored as 1, not as its handle: the handle is this run's own.
    archive.Write(mFlyingSound > 0 ? int32_t(1) : int32_t(0));
    return true;
}

bool EVehicleKindDrone::SerializeFrom(EArchive& archive) {
    int32_t flying = 0;
    // The sound flag is not used, but it must still be read, or whatever is stored next would be
    // read from the wrong place.
    if (archive.Read(mSwayPitch) <= 0 || archive.Read(mSwayPitchStep) <= 0 || archive.Read(mSwayRoll) <= 0 ||
        archive.Read(mSwayRollStep) <= 0 || archive.Read(flying) <= 0)
        return false;
    // No loop of this run yet: the update starts one while the drone flies.
    mFlyingSound = 0;
    return true;
}

// ---- EVehicleKindSEKD --------------------------------------------------------------------

void EVehicleKindSEKD::SetActionReader(DroneActionReader reader) {
    gDroneActionReader = reader;
}

bool EVehicleKindSEKD::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    SwayOrLevel();
    const DroneActionState actions = gDroneActionReader ? gDroneActionReader(*mVehicle) : DroneActionState{};
    const bool search = actions.searchState >= 0;
    // A search action alone decides while there is one; the load-up phases 0 to 2 count only
    // without it.
    const bool flying = search ? actions.searchState >= kSearchClimbing
                               : actions.loadUpPhase >= 0 && actions.loadUpPhase <= 2;
    if (flying)
        StartFlyingSound();
    else
        StopFlyingSound();
    mSearching = search && actions.searchState > kSearchReachedHeight;
    mSearchClosing = search && (actions.searchState == 6 || actions.searchState == 7);
    if (search) {
        // The rank falls as the search time grows, and the flags lift it by whole bands. With a
        // search time of 12 and both flags set it is -12 + 100 + 1000 = 1088; with neither it is
        // -12.
        mSearchRank = -actions.searchTime;
        if (mSearching) mSearchRank += 100.0f;
        if (mSearchClosing) mSearchRank += 1000.0f;
    } else {
        mSearchRank = kNoSearch;
    }
    return true;
}

bool EVehicleKindSEKD::UpdateOnClient() {
    if (mVehicle && !mVehicle->mWreck) SwayOrLevel();
    return true;
}

// Mode 0 writes nothing and only returns how urgent an update is: 2 for a changed flag or a rank
// gap above 10, 1 for a gap above 1, otherwise 0. Other modes write the changes and return whether
// there were any.
int EVehicleKindSEKD::WriteNetState(EArchive& archive, int mode) {
    auto* ref = DroneNetReference<EVehicleKindSEKD>(mVehicle);
    const bool flags[3] = {mFlying, mSearching, mSearchClosing};
    bool refFlags[3] = {false, false, false};
    // Without a net copy the comparison runs against these resting values, so only what differs
    // from them is written.
    float refRank = kNoSearch;
    if (ref) {
        refFlags[0] = ref->mFlying;
        refFlags[1] = ref->mSearching;
        refFlags[2] = ref->mSearchClosing;
        refRank = ref->mSearchRank;
    }
    const float rankGap = std::fabs(mSearchRank - refRank);
    bool flagChanged = false;
    for (int i = 0; i < 3; ++i) flagChanged = flagChanged || flags[i] != refFlags[i];
    if (mode == 0) return flagChanged || rankGap > 10.0f ? 2 : rankGap > 1.0f ? 1 : 0;
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const bool changed = flags[i] != refFlags[i];
        archive.Write(changed);
        if (changed) archive.Write(flags[i]);
        any = any || changed;
    }
    const bool rankChanged = rankGap > 1.0f;
    archive.Write(rankChanged);
    if (rankChanged) archive.Write(mSearchRank);
    any = any || rankChanged;
    if (ref) {
        ref->mFlying = mFlying;
        ref->mSearching = mSearching;
        ref->mSearchClosing = mSearchClosing;
        // The copy takes the rank only when it was sent, so small drifts add up. Last sent -5.0,
        // now -5.6: the gap of 0.6 is held back; at -6.2 the gap is 1.2 and the rank goes out.
        if (rankChanged) ref->mSearchRank = mSearchRank;
    }
    if (any) {
        mVehicle->mNetWaitCount = 0;
        CountObjectUpdate(true);
    }
    return any ? 1 : 0;
}

void EVehicleKindSEKD::ReadNetState(EArchive& archive) {
    bool* flags[3] = {&mFlying, &mSearching, &mSearchClosing};
    for (bool* flag : flags)
        if (DroneChanged(archive)) {
            bool value = false;
            if (archive.Read(value) > 0) *flag = value;
        }
    if (DroneChanged(archive)) {
        float value = 0.0f;
        // A rank that is infinite or not a number is dropped and the previous one stays.
        if (archive.Read(value) > 0 && std::isfinite(value)) mSearchRank = value;
    }
}

// ---- EVehicleKindFWD ---------------------------------------------------------------------

EVehicleKindFWD::~EVehicleKindFWD() {
    if (mOverlay) {
        // The scene was given this pointer, so it has to let go of the overlay before the overlay
        // is deleted.
        if (EScene* scene = GetScene()) scene->RemoveDroneScan(mOverlay);
        delete mOverlay;
        mOverlay = nullptr;
    }
    ClearMarkers();
}

// The map owns its signs, so they are deleted before the entries go.
void EVehicleKindFWD::ClearMarkers() {
    for (auto& [id, marker] : mMarkers) delete marker.sign;
    mMarkers.clear();
}

std::vector<int32_t> EVehicleKindFWD::GetMarkedIds() const {
    std::vector<int32_t> ids;
    for (const auto& [id, marker] : mMarkers) ids.push_back(id);
    return ids;
}

// Works by mark and sweep: every marker is set unseen, those found again are marked seen, and the
// rest are deleted. When not scanning nothing gets marked, so the same sweep removes all signs.
// The overlay is made on the first scan and afterwards only switched on and off.
void EVehicleKindFWD::Scan() {
    EScene* scene = GetScene();
    if (mScanning) {
        if (!mOverlay) {
            mOverlay = new DroneScanEffect(mVehicle);
            if (scene) scene->AddDroneScan(mOverlay);
        }
        mOverlay->Activate();
    } else if (mOverlay) {
        mOverlay->Deactivate();
    }
    for (auto& [id, marker] : mMarkers) marker.seen = false;
    if (mScanning && scene) {
        const float radius = GetDroneScanRadius();
        const VisVector_cl& at = mVehicle->mPosition;
        ESceneGrid& grid = scene->GetGrid();
        if (grid.FindActorsInSquare(at.x, at.y, at.z, radius, kScanMask))
            for (int i = 0; i < grid.GetResultCount(); ++i) {
                auto* object = dynamic_cast<EGenericObject*>(grid.GetResult(i));
                if (!object || object->mID <= 0 || object == mVehicle) continue;
                const bool wanted = object->mType == kActorPerson ||
                                    (object->mBurning && object->GetPlacementMode() != kFixedPlacement);
                if (!wanted) continue;
                const VisVector_cl d = object->mPosition - at;
                // Narrows the result to a circle on the ground, ignoring height. With a radius of
                // 500, an object 400 away on both axes is about 566 off and is skipped.
                if (VisVector_cl(d.x, d.y, d.z, 0).GetLength() > radius) continue;
                // Looking up an unknown identifier adds an entry, which gets its sign at once; an
                // object already marked keeps the sign it has. So every entry has a sign by the
                // time the signs are updated below.
                Marker& marker = mMarkers[object->mID];
                if (!marker.sign) marker.sign = new DroneScanSign(object, at);
                marker.seen = true;
            }
    }
    for (auto it = mMarkers.begin(); it != mMarkers.end();) {
        if (!it->second.seen) {
            delete it->second.sign;
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = mMarkers.erase(it);
        } else {
            ++it;
        }
    }
    const float progress = mOverlay ? mOverlay->GetSweepAngle() : 0.0f;
    for (auto& [id, marker] : mMarkers) marker.sign->Update(progress);
}

bool EVehicleKindFWD::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    SwayOrLevel();
    // Has to be set before Scan, which reads it. Any action at all interrupts the scan, even while
    // the drone flies.
    mScanning = mFlying && !mVehicle->HasActions();
    Scan();
    if (!mFlying || mVehicle->HasAction("EActionLoadUpIntoVehicle") ||
        mVehicle->HasAction("EActionDroneFlyUp"))
        StopFlyingSound();
    else
        StartFlyingSound();
    return true;
}

bool EVehicleKindFWD::UpdateOnClient() {
    if (!mVehicle || mVehicle->mWreck) return true;
    SwayOrLevel();
    // mScanning is not worked out here; it keeps the value last received from the network, while
    // the objects are searched for locally.
    Scan();
    return true;
}

bool EVehicleKindFWD::SerializeTo(EArchive& archive) {
    // The base's values come first, and loading relies on that order. mScanning is not stored, as
    // the next update derives it again.
    EVehicleKindDrone::SerializeTo(archive);
    archive.Write(mFlying);
    return true;
}

bool EVehicleKindFWD::SerializeFrom(EArchive& archive) {
    return EVehicleKindDrone::SerializeFrom(archive) && archive.Read(mFlying) > 0;
}

// Only the scanning flag is sent. Mode 0 rates a change as 2 without writing; otherwise the
// changed bool is always written, even when no value follows, because the reader expects it.
int EVehicleKindFWD::WriteNetState(EArchive& archive, int mode) {
    auto* ref = DroneNetReference<EVehicleKindFWD>(mVehicle);
    const bool changed = mScanning != (ref ? ref->mScanning : false);
    if (mode == 0) return changed ? 2 : 0;
    archive.Write(changed);
    if (!changed) return 0;
    archive.Write(mScanning);
    if (ref) ref->mScanning = mScanning;
    mVehicle->mNetWaitCount = 0;
    CountObjectUpdate(true);
    return 1;
}

void EVehicleKindFWD::ReadNetState(EArchive& archive) {
    if (!DroneChanged(archive)) return;
    bool value = false;
    if (archive.Read(value) > 0) mScanning = value;
}
