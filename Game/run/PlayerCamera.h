#pragma once
// The player's camera control over the running map: the camera keys set the velocities
// (CameraScrollVelocity, CameraZoomVelocity, CameraRotateVelocity, Game.h), the mouse
// wheel over the world adds zoom steps, and the pointer at the window's edge scrolls.
// Once a frame the scene camera then moves over the ground it looks at: scrolling along
// its heading, turning about that ground spot and zooming between the camera's lowest
// and highest height over that spot, its pitch following from the smallest to the
// largest (the limits of ESceneCamera, kept by ComputeCameraLookAt), the spot kept within the map's
// bounds when the map has them. Scripted camera moves, flights
// and cut-scenes have the camera to themselves; each switch (CameraScrollEnabled ...)
// stops its part.

class ESceneCamera;

// Wheel notches towards the ground (positive) or away (negative), applied in the next
// update.
void AddPlayerCameraZoomSteps(float steps);

// Ground units a second per unit of distance to the ground spot at full scroll velocity.
inline constexpr float kPlayerCameraScrollRate = 0.9f;
// A wheel notch: this part of the height range.
inline constexpr float kPlayerCameraZoomStep = 0.1f;
// Degrees a second at full rotation velocity.
inline constexpr float kPlayerCameraTurnRate = 90.0f;
// The pointer this close to the window's edge (interface units) scrolls the view.
inline constexpr float kPlayerCameraEdge = 3.0f;

// One frame of the player's camera on the scene camera (null: the running scene's);
// pointer x and y in interface units (1024 x 768; negative: outside the window). False
// when nothing moved.
bool UpdatePlayerCamera(float frameTime, float pointerX, float pointerY, ESceneCamera* camera = nullptr);

// The camera update forced at once after something else put the camera (a jump from the
// radar): no keys, wheel or edges, only the height range over the spot it looks at and the
// clearance over the ground, as the next frame would apply them. The camera keeps its
// rotation; a camera already within them is left bit for bit. False when nothing moved.
bool ApplyPlayerCameraLimits(ESceneCamera* camera = nullptr);
