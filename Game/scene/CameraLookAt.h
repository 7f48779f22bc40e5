#pragma once
// Where the camera has to stand to look at a point, kept within the limits the player's
// camera control keeps to.
//
// Angles are yaw, pitch, roll in degrees (R = Rz(yaw) Ry(pitch) Rx(roll), the camera
// looking along column 0, z up; a positive pitch looks down).
//
// Two forms, told apart by the distance:
//
// - distance >= 0, the target form: `point` is the spot to look at. The pitch is clamped
//   into the pitch limits, the distance into the distance limits, and the camera is put
//   that far back from the spot along the (clamped) view direction.
// - distance < 0 (callers pass -1.0), the pose form: `point` is the camera's position and
//   `angles` its rotation, which is kept as it is (a scripted view may look at the town
//   from any angle). When the camera looks down, the ground spot it looks at is found
//   and the camera slides along its view line until that spot lies within the distance
//   limits. A pose already within the limits comes back unchanged, bit for bit.
//
// The limits bound the distance from the camera to the spot it looks at (the zoom range)
// and the pitch of the target form. Without limits nothing is clamped. The scene camera's
// are heights over the spot (mMinHeight at mMinPitch nearest, mMaxHeight at mMaxPitch
// farthest; SceneCameraLookAtLimits turns them into distances along the view).
//
// With aboveTerrain set, a camera lower than kCameraTerrainClearance above the ground
// under it is lifted to that height; when it has a spot to look at, it is turned to keep
// looking at it (so the terrain wins over the pitch limits).
//
// The outputs may be the same objects as the inputs.

class ESceneCamera;
class VisVector_cl;

struct CameraLookAtLimits {
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float minPitch = 0.0f;
    float maxPitch = 0.0f;
};

// The scene camera's limits as distances: the lowest height seen at the smallest pitch
// and the highest at the largest.
CameraLookAtLimits SceneCameraLookAtLimits(const ESceneCamera& camera);

// Ground height at (x, y); null stands for flat ground at z 0.
using CameraGroundHeightFn = float (*)(float x, float y);

inline constexpr float kCameraTerrainClearance = 100.0f;

// The form the game uses: the limits of the running scene's camera (none without a
// scene) and the ground of the engine world and the physics terrain (z 0 where there is
// none).
void ComputeCameraLookAt(const VisVector_cl& point, const VisVector_cl& angles, VisVector_cl& outPosition,
                         VisVector_cl& outRotation, float distance, bool aboveTerrain);

// The same with the limits (null: none) and the ground given.
void ComputeCameraLookAt(const VisVector_cl& point, const VisVector_cl& angles, VisVector_cl& outPosition,
                         VisVector_cl& outRotation, float distance, bool aboveTerrain,
                         const CameraLookAtLimits* limits, CameraGroundHeightFn groundHeight);
