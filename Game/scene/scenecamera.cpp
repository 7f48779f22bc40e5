/*
 * Computes where the camera looks from its position, its rotation and the viewing distance, and
 * moves it either to view a given point or by an offset turned with the yaw. Moves go through the
 * inherited SetPosition and turns through SetOrientation, loading included. Two console variables
 * push new height limits into the running scene's camera through callbacks; with no scene they
 * find no camera and change nothing. A loaded save replaces the limits that the constructor took
 * from the variables.
 */
#include "Game/scene/scenecamera.h"

#include "Game/common/archive.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/variable.h"

#include <cmath>

namespace {

// The height limits follow their variables at once (the player sees the new range while
// playing); the pitch limits are read when a camera is made.
bool OnMinHeightChanged(BLVariable* variable, bool before, const BLWString&) {
    // The handler is called with a flag for before or after the change; the value is copied only
    // on the call with before false, when GetInt is taken to give the new one.
    if (!before)
        if (ESceneCamera* camera = GetSceneCamera()) camera->mMinHeight = float(variable->GetInt());
    return true;
}

bool OnMaxHeightChanged(BLVariable* variable, bool before, const BLWString&) {
    if (!before)
        if (ESceneCamera* camera = GetSceneCamera()) camera->mMaxHeight = float(variable->GetInt());
    return true;
}

// The constructor reads these four, so a camera may be made only after this file's static objects
// exist. The heights are read as whole numbers, the pitches as floats.
BLVariable gMinCamZ("q4_mincamz", 1800, 0, &OnMinHeightChanged);
BLVariable gMaxCamZ("q4_maxcamz", 3400, 0, &OnMaxHeightChanged);
BLVariable gMinCamPitch("q4_mincampitch", 47.0f, 0);
BLVariable gMaxCamPitch("q4_maxcampitch", 55.0f, 0);

// Rotation about z by an angle in degrees.
VisMatrix3x3_cl RotationZDeg(float degrees) {
    const float a = VisMath_cl::DegToRad(degrees);
    const float c = std::cos(a), s = std::sin(a);
    // The z row and column are those of the identity, so turning leaves heights alone.
    return VisMatrix3x3_cl(c, -s, 0, s, c, 0, 0, 0, 1);
}

} // namespace

ESceneCamera* GetSceneCamera() {
    // The running scene's own: the registry keeps the first camera of the name for the
    // whole process, which a later scene (a second game in one run) does not look through.
    EScene* scene = GetScene();
    return scene ? scene->GetCamera() : nullptr;
}

ESceneCamera::ESceneCamera(const char* name)
    : ECamera(name), mMinHeight(float(gMinCamZ.GetInt())), mMaxHeight(float(gMaxCamZ.GetInt())),
      mMinPitch(gMinCamPitch.GetFloat()), mMaxPitch(gMaxCamPitch.GetFloat()) {}

ESceneCamera::~ESceneCamera() = default;

VisVector_cl& ESceneCamera::GetPosition(VisVector_cl& out) const {
    out = mPosition;
    return out;
}

VisVector_cl& ESceneCamera::GetTargetPoint(VisVector_cl& out) const {
    VisMatrix3x3_cl rotation;
    GetRotationMatrix(rotation);
    // Column 0 of the rotation serves as the viewing direction. From (0, 0, 2500) with that column
    // at (0, 0, -1) and a distance of 2500, the point is (0, 0, 0).
    out = mPosition + rotation.GetColumn(0) * mDistance;
    return out;
}

void ESceneCamera::LookAt(const VisVector_cl& p) {
    VisMatrix3x3_cl rotation;
    GetRotationMatrix(rotation);
    // GetTargetPoint's sum solved for the position. The height limits are not consulted here.
    SetPosition(p - rotation.GetColumn(0) * mDistance);
}

void ESceneCamera::MoveRelative(const VisVector_cl& delta) {
    MoveRelative(delta.x, delta.y, delta.z);
}

void ESceneCamera::MoveRelative(float dx, float dy, float dz) {
    // Only the yaw takes part, so a forward step stays level however steeply the camera looks
    // down.
    const VisVector_cl turned = RotationZDeg(mOrientation.x) * VisVector_cl(dx, dy, dz);
    SetPosition(mPosition + turned);
}

void ESceneCamera::SetOrientationFromMatrix(const VisMatrix3x3_cl& m) {
    const VisVector_cl euler = VisMath_cl::MatrixToEuler(m);
    SetOrientation(euler.x, euler.y, euler.z);
}

bool ESceneCamera::TakeChanged() {
    // Reading clears the mark, so with two callers only the first would learn of a change.
    const bool changed = mChanged;
    mChanged = false;
    return changed;
}

bool ESceneCamera::SerializeTo(EArchive& archive) {
    archive.Write(mName);
    archive.Write(mFlag != 0);
    // Holds a place in the save form: SerializeFrom reads it and drops it, and without it the
    // later fields would shift.
    archive.Write(0.0f);
    archive.Write(mPosition);
    archive.Write(mOrientation);
    archive.Write(mDistance);
    archive.Write(mMinHeight);
    archive.Write(mMaxHeight);
    archive.Write(mMinPitch);
    archive.Write(mMaxPitch);
    return true;
}

bool ESceneCamera::SerializeFrom(EArchive& archive) {
    BLString name = mName;
    bool flag = mFlag != 0;
    float unused = 0.0f;
    VisVector_cl position = mPosition, orientation = mOrientation;
    // The chain stops at the first failed read. Distance and limits go straight into the members,
    // so those read before the failure stay, and the rest keep their values.
    const bool ok = archive.Read(name) > 0 && archive.Read(flag) > 0 && archive.Read(unused) > 0 &&
                    archive.Read(position) > 0 && archive.Read(orientation) > 0 &&
                    archive.Read(mDistance) > 0 && archive.Read(mMinHeight) > 0 &&
                    archive.Read(mMaxHeight) > 0 && archive.Read(mMinPitch) > 0 &&
                    archive.Read(mMaxPitch) > 0;
    mName = name;
    mFlag = flag ? 1 : 0;
    SetPosition(position);
    SetOrientation(orientation);
    return ok;
}
