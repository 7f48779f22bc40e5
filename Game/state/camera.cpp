/*
 * Keeps a camera's position and orientation and passes both to the attached engine camera after
 * each setter call. A separate registry files cameras by name and owns them from then on.
 */
#include "Game/state/camera.h"

#include "platform/engine/vcontext.h"

#include <memory>
#include <vector>

namespace {

struct NamedCamera {
    BLString name;
    std::unique_ptr<ECamera> camera;
};

std::vector<NamedCamera>& Registry() {
    static std::vector<NamedCamera> registry;
    return registry;
}

} // namespace

ECamera::ECamera(const char* name) : mName(name ? name : "") {}

ECamera::~ECamera() = default;

void ECamera::SetPosition(const VisVector_cl& position) {
    mPosition = VisVector_cl(position.x, position.y, position.z);
    PushToEngine();
}

void ECamera::SetPosition(float x, float y, float z) {
    SetPosition(VisVector_cl(x, y, z));
}

void ECamera::SetOrientation(const VisVector_cl& yawPitchRoll) {
    // Forwards to the three-float overload, while SetPosition forwards the other way, to its
    // vector overload. Both forwarding calls are virtual, so overriding the target overload
    // catches both forms.
    SetOrientation(yawPitchRoll.x, yawPitchRoll.y, yawPitchRoll.z);
}

void ECamera::SetOrientation(float yaw, float pitch, float roll) {
    mOrientation = VisVector_cl(yaw, pitch, roll);
    PushToEngine();
}

VisVector_cl& ECamera::GetOrientation(VisVector_cl& out) const {
    out = mOrientation;
    return out;
}

VisMatrix3x3_cl& ECamera::GetRotationMatrix(VisMatrix3x3_cl& out) const {
    out = VisMath_cl::EulerToMatrix(mOrientation.x, mOrientation.y, mOrientation.z);
    return out;
}

void ECamera::SetEngineCamera(VisContextCamera_cl* camera) {
    // Attaching pushes the current placement at once, without waiting for the next move; null
    // detaches.
    mEngineCamera = camera;
    PushToEngine();
}

void ECamera::PushToEngine() {
    if (!mEngineCamera) return;
    VisMatrix3x3_cl rotation;
    mEngineCamera->Set(GetRotationMatrix(rotation), mPosition);
}

bool RegisterNamedCamera(const char* name, ECamera* camera) {
    // On false the caller still owns the camera. A null name counts as the empty name, which can
    // be taken like any other.
    if (!camera || FindNamedCamera(name)) return false;
    Registry().push_back({BLString(name ? name : ""), std::unique_ptr<ECamera>(camera)});
    return true;
}

ECamera* FindNamedCamera(const char* name) {
    for (const NamedCamera& entry : Registry())
        if (entry.name == (name ? name : "")) return entry.camera.get();
    return nullptr;
}

void DestroyNamedCameras() {
    // Pointers obtained from FindNamedCamera dangle after this.
    Registry().clear();
}
