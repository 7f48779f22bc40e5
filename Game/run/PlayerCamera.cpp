#include "Game/run/PlayerCamera.h"

#include "Game/mission/EMission.h"
#include "Game/scene/CameraLookAt.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/enginehelpers.h"
#include "ui/core/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

float g_playerCameraZoomSteps = 0.0f;

// A view sinking by less than this looks at no ground: the spot is the camera's viewing
// distance ahead, level with the ground under the camera.
constexpr float kPlayerCameraMinDownward = 0.05f;
// A frame longer than this (a stall, a loading pause) moves the camera no farther.
constexpr float kPlayerCameraLongestFrame = 0.1f;

// The ground spot the camera looks at, stepping along the view line.
VisVector_cl PlayerCameraGroundSpot(const VisVector_cl& position, const VisVector_cl& direction,
                                    float reach) {
    const float ground = GetGroundHeight(position.x, position.y);
    if (direction.z > -kPlayerCameraMinDownward || position.z <= ground) {
        VisVector_cl spot = position + direction * reach;
        spot.z = GetGroundHeight(spot.x, spot.y);
        return spot;
    }
    // The flat ground under the camera first, then the ground's height at that spot.
    float along = (position.z - ground) / -direction.z;
    for (int i = 0; i < 3; ++i) {
        const VisVector_cl p = position + direction * along;
        const float h = GetGroundHeight(p.x, p.y);
        along = std::max(0.0f, (position.z - h) / -direction.z);
    }
    return position + direction * along;
}

} // namespace

void AddPlayerCameraZoomSteps(float steps) {
    if (std::isfinite(steps)) g_playerCameraZoomSteps += steps;
}

bool UpdatePlayerCamera(float frameTime, float pointerX, float pointerY, ESceneCamera* camera) {
    const float zoomSteps = std::exchange(g_playerCameraZoomSteps, 0.0f);
    EScene* scene = GetScene();
    if (!camera) camera = scene ? scene->GetCamera() : nullptr;
    if (!camera || !(frameTime > 0.0f)) return false;
    // Scripted moves, flights and cut-scenes have the camera to themselves.
    if (scene && (scene->IsCameraMoveRunning() || scene->IsCameraFlightRunning())) return false;
    if (const EMission* mission = Game::GetMission(); mission && mission->mCutsceneRunning) return false;
    const float dt = std::min(frameTime, kPlayerCameraLongestFrame);

    // What is asked of the camera this frame: the keys' velocities and the pointer at an edge.
    float scrollX = CameraScrollVelocity[0], scrollY = CameraScrollVelocity[1];
    if (pointerX >= 0.0f && pointerY >= 0.0f) {
        // The pointer is in the interface's pixels, whose screen is wider than 1024 in a
        // window wider than 4:3.
        const float right = ui::GetScreenWidth() - kPlayerCameraEdge,
                    bottom = ui::GetScreenHeight() - kPlayerCameraEdge;
        if (pointerX < kPlayerCameraEdge) scrollX = -1.0f;
        if (pointerX > right) scrollX = 1.0f;
        if (pointerY < kPlayerCameraEdge) scrollY = 1.0f;
        if (pointerY > bottom) scrollY = -1.0f;
    }
    if (!CameraScrollEnabled) scrollX = scrollY = 0.0f;
    const float turn = CameraRotateEnabled ? CameraRotateVelocity : 0.0f;
    const float zoom = CameraZoomEnabled ? CameraZoomVelocity * dt + zoomSteps * kPlayerCameraZoomStep : 0.0f;
    if (scrollX == 0.0f && scrollY == 0.0f && turn == 0.0f && zoom == 0.0f) return false;

    VisVector_cl position, angles;
    camera->GetPosition(position);
    camera->GetOrientation(angles);
    const VisVector_cl direction = VisMath_cl::EulerToMatrix(angles.x, angles.y, angles.z).GetColumn(0);
    VisVector_cl spot = PlayerCameraGroundSpot(position, direction, camera->mDistance);
    float distance = (spot - position).GetLength();

    // Scrolling along the heading, faster the farther the camera is from the ground.
    const float heading = angles.x * 3.14159265f / 180.0f;
    const float forwardX = std::cos(heading), forwardY = std::sin(heading);
    const float speed = kPlayerCameraScrollRate * std::max(distance, 100.0f) * dt;
    // The right hand of the heading, z up: the forward direction turned by -90 degrees.
    const VisVector_cl before = spot;
    spot.x += (forwardX * scrollY + forwardY * scrollX) * speed;
    spot.y += (forwardY * scrollY - forwardX * scrollX) * speed;
    // The view stays over the map: a scroll that would take the spot looked at out of the
    // map's bounds stops there, each axis on its own so that the view slides along an edge.
    if (scene && scene->IsInsideMapBounds(before) && !scene->IsInsideMapBounds(spot)) {
        if (scene->IsInsideMapBounds(spot.x, before.y))
            spot.y = before.y;
        else if (scene->IsInsideMapBounds(before.x, spot.y))
            spot.x = before.x;
        else
            spot.x = before.x, spot.y = before.y;
    }
    spot.z = GetGroundHeight(spot.x, spot.y);
    angles.x += turn * kPlayerCameraTurnRate * dt;

    // Zooming over the height range over the spot: the lowest height at the smallest
    // pitch, the highest at the largest, the distance along the view following from both.
    const float lowest = camera->mMinHeight, highest = std::max(camera->mMaxHeight, lowest);
    const float range = highest - lowest;
    if (zoom != 0.0f && range > 0.0f) {
        const float sine = std::sin(angles.y * 3.14159265f / 180.0f);
        float height = sine > 0.05f ? distance * sine : distance;
        height = std::clamp(height - zoom * range, lowest, highest);
        const float t = (height - lowest) / range;
        angles.y = camera->mMinPitch + (camera->mMaxPitch - camera->mMinPitch) * t;
        const float newSine = std::sin(angles.y * 3.14159265f / 180.0f);
        distance = newSine > 0.05f ? height / newSine : height;
    }
    VisVector_cl newPosition, newAngles;
    const CameraLookAtLimits limits = SceneCameraLookAtLimits(*camera);
    ComputeCameraLookAt(spot, angles, newPosition, newAngles, distance, true, &limits,
                        [](float x, float y) { return GetGroundHeight(x, y); });
    camera->SetPosition(newPosition);
    camera->SetOrientation(newAngles);
    camera->MarkChanged();
    return true;
}

bool ApplyPlayerCameraLimits(ESceneCamera* camera) {
    if (!camera) {
        EScene* scene = GetScene();
        camera = scene ? scene->GetCamera() : nullptr;
    }
    if (!camera) return false;
    VisVector_cl position, angles;
    camera->GetPosition(position);
    camera->GetOrientation(angles);
    const CameraLookAtLimits limits = SceneCameraLookAtLimits(*camera);
    VisVector_cl newPosition, newAngles;
    // The pose form: the rotation stays, the camera slides along its view line.
    ComputeCameraLookAt(position, angles, newPosition, newAngles, -1.0f, true, &limits,
                        [](float x, float y) { return GetGroundHeight(x, y); });
    if (newPosition == position && newAngles == angles) return false;
    camera->SetPosition(newPosition);
    camera->SetOrientation(newAngles);
    camera->MarkChanged();
    return true;
}
