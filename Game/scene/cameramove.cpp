// Camera moves (queued, eased) and camera flights (along a course through numbered
// camera locations) of the scene camera.

#include "Game/scene/cameramove.h"

#include "Game/scene/CameraLookAt.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenemissionhooks.h"
#include "Game/state/GameState.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>

namespace {

// How far ahead of a location its look-at point lies.
constexpr float kLookAheadDistance = 1000000.0f;
// Indices run from 0 to 999, so the search in StartCameraPath stops even when every number up to
// there has a location.
constexpr int kMaxFlightLocations = 1000;
// A camera pose handed to the look-at helper is kept as it is, only brought into the
// camera's limits and above the ground.
constexpr float kKeepPose = -1.0f;

// The first column of the rotation matrix is taken as the viewing direction, so yaw and pitch
// decide where the point lies while roll is lost in it.
VisVector_cl ViewPoint(const VisVector_cl& position, const VisVector_cl& rotation) {
    const VisVector_cl dir = VisMath_cl::EulerToMatrix(rotation.x, rotation.y, rotation.z).GetColumn(0);
    return position + dir * kLookAheadDistance;
}

// A control point halfway between the ends makes a straight run, which is how BuildCourse puts
// straight pieces and rounded corners into one path of curves.
ECurve Quadratic(const VisVector_cl& a, const VisVector_cl& control, const VisVector_cl& b) {
    ECurve curve;
    curve.SetQuadratic(a, control, b);
    return curve;
}

// The running mission hears that the flight or the last move ended; false without one.
bool CameraPathEnded() {
    const SceneMissionHooks& hooks = GetSceneMissionHooks();
    return hooks.cameraPathEnded && hooks.cameraPathEnded();
}

// While a game runs, a pose the camera is sent to is kept within the player's limits.
void KeepPoseInLimits(VisVector_cl& position, VisVector_cl& rotation) {
    // The two variables are both input and output. Without a running game the pose stays exactly
    // as the caller gave it.
    if (GameState::Current()) ComputeCameraLookAt(position, rotation, position, rotation, kKeepPose, true);
}

// Straight runs between the points whose inner corners are rounded by quadratic
// curves; each handle is 0.4 of the adjacent run, at most limit. When asked, gives each
// point's distance along the path (a rounded corner's is the middle of its rounding).
void BuildCourse(const std::vector<VisVector_cl>& points, float limit, ERouterPath& path,
                 std::vector<float>* pointDistances = nullptr) {
    path.Reset(ERouterPath::kCurved);
    const size_t n = points.size();
    if (pointDistances) pointDistances->clear();
    if (n == 0) return;
    path.AddNode(points[0], 0.0f, 0);
    if (pointDistances) pointDistances->push_back(0.0f);
    if (n == 1) return;
    if (n == 2) {
        path.AddCurve(points[1], Quadratic(points[0], (points[0] + points[1]) * 0.5f, points[1]), 1);
        if (pointDistances) pointDistances->push_back(path.GetLength());
        return;
    }
    VisVector_cl from = points[0];
    // Each inner corner adds a straight run up to its entry and a curve from entry to exit with
    // the corner as control point. With points (0,0), (100,0), (100,50) and limit 30, the handles
    // are min(40, 30) = 30 and min(20, 30) = 20, so the rounding runs from (70,0) to (100,20). Two
    // corners sharing a run take at most 0.8 of it, so their roundings can't overlap.
    for (size_t k = 1; k + 1 < n; ++k) {
        const VisVector_cl& corner = points[k];
        VisVector_cl in = corner - points[k - 1];
        VisVector_cl out = points[k + 1] - corner;
        // The floor of 0.01 keeps the divisions below defined when two neighbouring points
        // coincide; the direction is then zero and the handle on that side collapses onto the
        // corner.
        const float inLength = std::max(in.GetLength(), 0.01f);
        const float outLength = std::max(out.GetLength(), 0.01f);
        in = in / inLength;
        out = out / outLength;
        const VisVector_cl entry = corner - in * std::min(0.4f * inLength, limit);
        const VisVector_cl exit = corner + out * std::min(0.4f * outLength, limit);
        path.AddCurve(entry, Quadratic(from, (from + entry) * 0.5f, entry), 1);
        path.AddCurve(exit, Quadratic(entry, corner, exit), 1);
        if (pointDistances) {
            // The last two nodes are the entry and exit just added, so this must run before
            // another curve is appended.
            const int exitNode = path.GetNodeCount() - 1;
            pointDistances->push_back(
                0.5f * (path.GetNode(exitNode - 1).mDistance + path.GetNode(exitNode).mDistance));
        }
        from = exit;
    }
    const VisVector_cl& last = points[n - 1];
    path.AddCurve(last, Quadratic(from, (from + last) * 0.5f, last), 1);
    if (pointDistances) pointDistances->push_back(path.GetLength());
}

} // namespace

// With both eases at 0.2 the factors are 0.5 / 0.2 = 2.5. Each ease then covers 0.2 * 0.2 * 2.5 =
// 0.1 of the way, and the linear part covers the remaining 0.8 in 0.6 of the time, a slope of
// about 1.33. An ease of 0.01 or less gets factor 0, which GetProgress reads as no parabola and
// which avoids dividing by almost nothing.
void ECameraMoveState::SetEases(float easeIn, float easeOut) {
    mEaseIn = std::min(easeIn, 0.5f);
    mEaseOut = std::min(easeOut, 0.5f);
    mEaseInFactor = mEaseIn > 0.01f ? 0.5f / mEaseIn : 0.0f;
    mEaseOutFactor = mEaseOut > 0.01f ? 0.5f / mEaseOut : 0.0f;
    const float linearPart = 1.0f - mEaseIn - mEaseOut;
    // Two halves of easing leave no linear phase (and nothing to divide by).
    mLinearFactor =
        linearPart > 0.0f
            ? (1.0f - mEaseIn * mEaseIn * mEaseInFactor - mEaseOut * mEaseOut * mEaseOutFactor) / linearPart
            : 0.0f;
}

// For eases of 0.2, t = 0.1 gives 0.025, t = 0.5 gives 0.3 * 1.33 + 0.1 = 0.5, and t = 0.8 gives
// 0.9 from the braking parabola, just where the line arrives. At t = 1 the result is exactly 1
// with or without braking, so a move ends on its target.
float ECameraMoveState::GetProgress(float t) const {
    if (t < mEaseIn && mEaseInFactor > 0.0f) return t * t * mEaseInFactor;
    if (t < 1.0f - mEaseOut) return (t - mEaseIn) * mLinearFactor + mEaseIn * mEaseIn * mEaseInFactor;
    if (mEaseOutFactor > 0.0f) return 1.0f - (1.0f - t) * (1.0f - t) * mEaseOutFactor;
    return 1.0f;
}

// Going from 350 to 10 the difference is -340, so the wrap is +360 and the angle runs from 350 up
// to 370, a turn of 20 degrees. A difference of exactly 180 either way is left alone. One turn at
// most is corrected, so the angles should not lie several turns apart.
VisVector_cl ComputeAngleWrap(const VisVector_cl& start, const VisVector_cl& target) {
    VisVector_cl wrap(0, 0, 0, 1);
    for (int i = 0; i < 3; ++i) {
        const float d = target[i] - start[i];
        wrap[i] = d > 180.0f ? -360.0f : d < -180.0f ? 360.0f : 0.0f;
    }
    return wrap;
}

// The scan stops at the first stored distance not below d, which relies on the distances
// ascending. Interpolated angles may leave the usual range: halfway from 350 to 10 the result is
// 360.
VisVector_cl ECameraFlight::GetStoredRotationAt(float d) const {
    const size_t n = std::min(mRotations.size(), mRotationDistances.size());
    if (n == 0) return VisVector_cl(0, 0, 0, 1);
    if (d <= mRotationDistances[0]) return mRotations[0];
    for (size_t k = 1; k < n; ++k) {
        if (d > mRotationDistances[k]) continue;
        const VisVector_cl& a = mRotations[k - 1];
        const float span = mRotationDistances[k] - mRotationDistances[k - 1];
        // Course points that nearly coincide would otherwise lead to a division by almost zero.
        if (span <= 0.01f) return a;
        const float f = (d - mRotationDistances[k - 1]) / span;
        const VisVector_cl b = mRotations[k] + ComputeAngleWrap(a, mRotations[k]);
        return VisVector_cl(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, 1.0f);
    }
    return mRotations[n - 1];
}

ESceneCamera* CreateNamedCamera(const char* name) {
    auto* camera = new ESceneCamera(name);
    RegisterNamedCamera(name, camera);
    return camera;
}

// ---- the scene's side ----

void EScene::ReadCameraPose(VisVector_cl& position, VisVector_cl& rotation) const {
    // The arguments stay untouched without a camera, so a caller has to initialise them
    // beforehand.
    if (!mCamera) return;
    position = mCamera->GetPosition();
    mCamera->GetOrientation(rotation);
}

void EScene::WriteCameraPose(const VisVector_cl& position, const VisVector_cl& rotation) {
    if (!mCamera) return;
    mCamera->SetPosition(position);
    mCamera->SetOrientation(rotation.x, rotation.y, rotation.z);
}

void EScene::MarkCameraChanged() {
    if (mCamera) mCamera->MarkChanged();
}

bool EScene::IsCameraFlightRunning() const {
    // The look-at path doubles as the running flag: StartCameraPath fills it and
    // UpdateCameraFlight resets it at the end, so its nodes must not be left behind by other code.
    return mCameraTargetPath && mCameraTargetPath->GetNodeCount() > 0;
}

// The queue owns the returned record. The pointer is valid only until the move ends or
// ClearCameraMoves runs.
ECameraMove* EScene::AddCameraMove(const VisVector_cl& position, const VisVector_cl& rotation, float duration,
                                   bool easeOut, bool easeIn) {
    auto* move = new ECameraMove;
    move->mPosition = position;
    move->mRotation = rotation;
    KeepPoseInLimits(move->mPosition, move->mRotation);
    move->mDuration = duration;
    // Easing is meant as 0.8 seconds, expressed as a part of the duration: a move of 4 seconds
    // gets 0.2. Below 1.6 seconds the cap of 0.5 applies.
    const float ease = duration > 0.0f ? std::min(0.8f / duration, 0.5f) : 0.5f;
    move->mEaseIn = easeIn ? ease : 0.0f;
    move->mEaseOut = easeOut ? ease : 0.0f;
    move->mFractionsGiven = true;
    move->mOwned = true;
    mCameraMoves.Append(move);
    return move;
}

void EScene::StartNamedCameraMove(const char* name, float duration, bool easeOut, bool easeIn) {
    ECameraMove* location = FindCameraLocation(name);
    if (!location) {
        ConPrintAndLog("%s not found!", name ? name : "");
        return;
    }
    // The location itself is queued, so it keeps the pose the camera is sent to.
    KeepPoseInLimits(location->mPosition, location->mRotation);
    // Named moves ease for one second instead of 0.8, so 4 seconds give 0.25. The values go into
    // the shared location record, so queuing a location again before its move has ended changes
    // the earlier entry as well.
    const float ease = duration > 0.0f ? std::min(1.0f / duration, 0.5f) : 0.5f;
    location->mDuration = duration;
    location->mEaseIn = easeIn ? ease : 0.0f;
    location->mEaseOut = easeOut ? ease : 0.0f;
    location->mFractionsGiven = true;
    // The record belongs to mCameraLocations; with true here the end of the move would delete it
    // while the name still leads to it.
    location->mOwned = false;
    mCameraMoves.Append(location);
}

void EScene::JumpToCameraLocation(const char* name) {
    ECameraMove* location = FindCameraLocation(name);
    if (!location) {
        ConPrintAndLog("%s not found!", name ? name : "");
        return;
    }
    // The queue is not touched. A move in progress overwrites this pose at its next update, since
    // it interpolates from its own stored start.
    WriteCameraPose(location->mPosition, location->mRotation);
}

ECameraMove* EScene::AddCameraLocation(const char* name, const VisVector_cl& position,
                                       const VisVector_cl& rotation) {
    auto* location = new ECameraMove;
    location->mName = name ? name : "";
    location->mPosition = position;
    location->mRotation = rotation;
    mCameraLocations.Insert(location->mName, location);
    return location;
}

bool EScene::RemoveCameraLocation(const char* name) {
    auto* node = mCameraLocations.Find(BLString(name ? name : ""));
    if (!node) return false;
    ECameraMove* location = node->GetValue();
    // A queued location must not outlive its record in the queue.
    while (mCameraMoves.Remove(location)) {}
    // With no current move, the next update takes the head of the queue and starts it from
    // wherever the camera is then.
    if (mCurrentCameraMove == location) mCurrentCameraMove = nullptr;
    mCameraLocations.RemoveNode(node);
    delete location;
    return false;
}

ECameraMove* EScene::FindCameraLocation(const char* name) const {
    if (!name) return nullptr;
    auto* node = mCameraLocations.Find(BLString(name));
    return node ? node->GetValue() : nullptr;
}

void EScene::ClearCameraMoves() {
    // Only plain moves are deleted; queued locations live on in mCameraLocations. The camera stays
    // where the interrupted move had brought it.
    for (auto* n = mCameraMoves.GetHead(); n; n = n->next)
        if (n->value->mOwned) delete n->value;
    mCameraMoves.Clear();
    mCurrentCameraMove = nullptr;
}

void EScene::UpdateCameraMoves(float frameTime) {
    // A flight takes precedence: queued moves wait, without losing elapsed time, until its paths
    // are reset.
    if (IsCameraFlightRunning()) {
        if (GameState::Current()) UpdateCameraFlight(frameTime);
        return;
    }
    ECameraMoveState& state = mCameraMoveState;
    if (!mCurrentCameraMove) {
        state.mElapsed = 0.0f;
        if (mCameraMoves.IsEmpty()) return;
        mCurrentCameraMove = mCameraMoves.GetHead()->value;
        // The start pose is read when the move begins, not when it is queued, so each move
        // continues from where the one before left the camera. The wrap depends on this pose and
        // has to follow it.
        ReadCameraPose(state.mStartPosition, state.mStartRotation);
        mCurrentCameraMove->mWrap = ComputeAngleWrap(state.mStartRotation, mCurrentCameraMove->mRotation);
        state.SetEases(mCurrentCameraMove->mEaseIn, mCurrentCameraMove->mEaseOut);
    }
    ECameraMove* move = mCurrentCameraMove;

    // A move without duration ends in its first update, even while paused, because t is then taken
    // as 1 below.
    bool ended = move->mDuration <= 0.0f;
    const GameState* game = GameState::Current();
    // A pause stops only the clock; the pose is still written on each update.
    if (frameTime > 0.0f && !(game && game->IsPaused())) {
        state.mElapsed += frameTime;
        if (state.mElapsed >= move->mDuration) {
            // Clamping makes t exactly 1 in the last step, so a long frame can't carry the camera
            // past its target.
            state.mElapsed = move->mDuration;
            ended = true;
        }
    }
    const float t = move->mDuration > 0.0f ? state.mElapsed / move->mDuration : 1.0f;
    const float s = state.GetProgress(t);
    const VisVector_cl position = state.mStartPosition + (move->mPosition - state.mStartPosition) * s;
    VisVector_cl rotation(0, 0, 0, 1);
    for (int i = 0; i < 3; ++i)
        rotation[i] =
            state.mStartRotation[i] + (move->mRotation[i] + move->mWrap[i] - state.mStartRotation[i]) * s;
    WriteCameraPose(position, rotation);

    if (!ended) return;
    // The record leaves the queue before it is deleted, and the current pointer is cleared before
    // the mission is told, so a hook that queues new moves finds a consistent state. The hook is
    // called after every move, also when more are waiting.
    mCameraMoves.Remove(move);
    if (move->mOwned) delete move;
    mCurrentCameraMove = nullptr;
    if (CameraPathEnded()) MarkFinishedPersonsAndVehicles();
}

// For base "cam" the course starts at cam0, else at cam1, else it is the single location "cam".
// Numbering ends at the first gap: cam0, cam1, cam3 yield two locations. With none found the
// return value is 0, yet the one-point course still counts as a flight until UpdateCameraFlight
// has passed its end.
int EScene::StartCameraPath(const char* baseName, float targetSpeed, float startSpeed) {
    mCameraFlight.mDistance = 0.0f;
    mCameraFlight.mTargetDistance = 0.0f;
    mCameraFlight.mSpeed = startSpeed;
    mCameraFlight.mTargetSpeed = targetSpeed;

    VisVector_cl position(0, 0, 0, 1), rotation(0, 0, 0, 1);
    ReadCameraPose(position, rotation);
    std::vector<VisVector_cl> course{position};
    std::vector<VisVector_cl> lookAt{ViewPoint(position, rotation)};
    std::vector<VisVector_cl> rotations{rotation};

    const BLString base(baseName ? baseName : "");
    std::vector<const ECameraMove*> locations;
    for (int i = 0; i < kMaxFlightLocations; ++i) {
        const ECameraMove* location = FindCameraLocation(BLString("%s%d", base.GetText(), i).GetText());
        if (!location && i == 0) {
            if ((location = FindCameraLocation(BLString("%s%d", base.GetText(), 1).GetText()))) {
                // Moving the index on makes the loop continue with number 2 after this location is
                // stored.
                i = 1;
            } else {
                if ((location = FindCameraLocation(base.GetText()))) locations.push_back(location);
                break;
            }
        }
        if (!location) break;
        locations.push_back(location);
    }
    for (const ECameraMove* location : locations) {
        course.push_back(location->mPosition);
        lookAt.push_back(ViewPoint(location->mPosition, location->mRotation));
        rotations.push_back(location->mRotation);
    }
    // The flight ends where the camera may stay; the location itself is left as it is.
    if (!locations.empty()) {
        // These are copies; the camera's own pose is the first entry, so back() is a location only
        // when at least one was found.
        KeepPoseInLimits(course.back(), rotations.back());
        lookAt.back() = ViewPoint(course.back(), rotations.back());
    }

    BuildCourse(course, mCameraCurveLimit, *mCameraPath);
    BuildCourse(lookAt, mCameraCurveLimit, *mCameraTargetPath, &mCameraFlight.mRotationDistances);
    mCameraFlight.mRotations = std::move(rotations);
    const float length = mCameraPath->GetLength();
    // The ratio makes both paths finish together: a camera path of 500 with a look-at path of
    // 2000000 gives 4000 units there for each unit flown. A camera path without length keeps the
    // look-at point at its start.
    mCameraFlight.mTargetRatio = length > 0.0f ? mCameraTargetPath->GetLength() / length : 0.0f;
    return int(locations.size());
}

void EScene::UpdateCameraFlight(float frameTime) {
    ECameraFlight& flight = mCameraFlight;
    // Speed rises by 100 per second and may overshoot for one frame: 245 towards 250 with a frame
    // of 0.1 gives 255, then 250. A start speed above the target drops to it at once.
    if (flight.mSpeed < flight.mTargetSpeed)
        flight.mSpeed += 100.0f * frameTime;
    else
        flight.mSpeed = flight.mTargetSpeed;
    flight.mDistance += frameTime * flight.mSpeed;
    flight.mTargetDistance += frameTime * flight.mSpeed * flight.mTargetRatio;

    const VisVector_cl position = mCameraPath->GetPositionAt(flight.mDistance);
    const SceneMissionHooks& hooks = GetSceneMissionHooks();
    if (mCamera) {
        mCamera->SetPosition(position);
        if (hooks.cameraPathHeld && hooks.cameraPathHeld()) {
            mCamera->SetOrientation(flight.GetStoredRotationAt(flight.mTargetDistance));
        } else {
            // Looking at a point with a fixed up axis keeps the horizon level, so a location's
            // roll shows only when the stored rotations are used.
            VisMatrix3x3_cl look;
            VisMath_cl::MatrixLookAt(look, position, mCameraTargetPath->GetPositionAt(flight.mTargetDistance),
                                     VisVector_cl(0, 0, 1));
            mCamera->SetOrientationFromMatrix(look);
        }
    }
    if (hooks.cameraPathStep) hooks.cameraPathStep(mCamera);

    if (flight.mDistance > mCameraPath->GetLength() + 0.4f) {
        // Both paths are emptied before the mission is told, so the flight no longer counts as
        // running when the hook is called.
        mCameraPath->Reset(ERouterPath::kCurved);
        mCameraTargetPath->Reset(ERouterPath::kCurved);
        flight.mRotations.clear();
        flight.mRotationDistances.clear();
        if (CameraPathEnded()) MarkFinishedPersonsAndVehicles();
    }
}
