#include "Game/scene/CameraLookAt.h"

#include "Game/scene/scenecamera.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegrees = 57.29578f;
// A view that sinks by less than this is taken to look at no ground.
constexpr float kMinDownward = 0.01f;

float Ground(CameraGroundHeightFn ground, float x, float y) {
    return ground ? ground(x, y) : 0.0f;
}

// Written out rather than std::clamp, which is undefined for limits the wrong way round
// (a modder's configuration may well have them so); the lower limit wins then.
float Limit(float value, float low, float high) {
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

VisVector_cl ViewDirection(const VisVector_cl& angles) {
    return VisMath_cl::EulerToMatrix(angles.x, angles.y, angles.z).GetColumn(0);
}

// How far the view line is searched for the ground.
constexpr float kMaxViewReach = 100000.0f;

// The first ground spot on the view line from position, found by stepping along the line
// (steps growing with the distance) and halving the step that crosses the ground; a
// camera below the ground looks at the spot where it is. False when the line stays above
// the ground within reach.
bool GroundSpotAlongView(const VisVector_cl& position, const VisVector_cl& direction,
                         CameraGroundHeightFn ground, VisVector_cl& spot) {
    auto above = [&](float along) {
        const VisVector_cl p = position + direction * along;
        return p.z - Ground(ground, p.x, p.y);
    };
    float near = 0.0f;
    if (above(near) <= 0.0f) {
        spot = position;
        return true;
    }
    while (near < kMaxViewReach) {
        const float far = near + 50.0f + 0.05f * near;
        if (above(far) <= 0.0f) {
            float inside = far;
            for (int i = 0; i < 24; ++i) {
                const float mid = 0.5f * (near + inside);
                (above(mid) > 0.0f ? near : inside) = mid;
            }
            spot = position + direction * inside;
            return true;
        }
        near = far;
    }
    return false;
}

// Turns rotation so that a camera at position looks at spot; roll is kept, and the yaw is
// the turn nearest the old one so that moves towards it take the short way.
void Aim(const VisVector_cl& position, const VisVector_cl& spot, VisVector_cl& rotation) {
    const VisVector_cl v = spot - position;
    const float flat = std::sqrt(v.x * v.x + v.y * v.y);
    if (flat < 0.01f && std::fabs(v.z) < 0.01f) return;
    float yaw = flat >= 0.01f ? std::atan2(v.y, v.x) * kDegrees : rotation.x;
    yaw += 360.0f * std::round((rotation.x - yaw) / 360.0f);
    rotation.x = yaw;
    rotation.y = std::atan2(-v.z, flat) * kDegrees;
}

} // namespace

void ComputeCameraLookAt(const VisVector_cl& point, const VisVector_cl& angles, VisVector_cl& outPosition,
                         VisVector_cl& outRotation, float distance, bool aboveTerrain,
                         const CameraLookAtLimits* limits, CameraGroundHeightFn groundHeight) {
    VisVector_cl rotation(angles.x, angles.y, angles.z, 1.0f);
    if (limits && distance >= 0.0f) rotation.y = Limit(rotation.y, limits->minPitch, limits->maxPitch);
    const VisVector_cl direction = ViewDirection(rotation);

    VisVector_cl position(point.x, point.y, point.z, 1.0f);
    VisVector_cl spot(0, 0, 0, 1);
    bool hasSpot = false;
    if (distance >= 0.0f) {
        spot = position;
        hasSpot = true;
        const float d = limits ? Limit(distance, limits->minDistance, limits->maxDistance) : distance;
        position = spot - direction * d;
        position.w = 1.0f;
    } else if (direction.z < -kMinDownward) {
        hasSpot = GroundSpotAlongView(position, direction, groundHeight, spot);
        if (hasSpot && limits) {
            const float d = (spot - position).GetLength();
            const float clamped = Limit(d, limits->minDistance, limits->maxDistance);
            if (clamped != d) {
                position = spot - direction * clamped;
                position.w = 1.0f;
            }
        }
    }

    if (aboveTerrain) {
        const float lowest = Ground(groundHeight, position.x, position.y) + kCameraTerrainClearance;
        if (position.z < lowest) {
            position.z = lowest;
            if (hasSpot) Aim(position, spot, rotation);
        }
    }
    outPosition = position;
    outRotation = rotation;
}

CameraLookAtLimits SceneCameraLookAtLimits(const ESceneCamera& camera) {
    // A view that hardly looks down has no height to speak of: its distance is the height.
    auto along = [](float height, float pitch) {
        const float sine = std::sin(pitch / kDegrees);
        return sine > 0.05f ? height / sine : height;
    };
    CameraLookAtLimits limits;
    limits.minDistance = along(camera.mMinHeight, camera.mMinPitch);
    limits.maxDistance = along(camera.mMaxHeight, camera.mMaxPitch);
    limits.minPitch = camera.mMinPitch;
    limits.maxPitch = camera.mMaxPitch;
    return limits;
}

void ComputeCameraLookAt(const VisVector_cl& point, const VisVector_cl& angles, VisVector_cl& outPosition,
                         VisVector_cl& outRotation, float distance, bool aboveTerrain) {
    const ESceneCamera* camera = GetSceneCamera();
    CameraLookAtLimits limits;
    if (camera) limits = SceneCameraLookAtLimits(*camera);
    const CameraGroundHeightFn ground = [](float x, float y) { return GetGroundHeight(x, y); };
    ComputeCameraLookAt(point, angles, outPosition, outRotation, distance, aboveTerrain,
                        camera ? &limits : nullptr, ground);
}
