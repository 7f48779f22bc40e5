#pragma once
// The base of every mission. For now only the hooks the scene calls when a camera move
// or a camera flight ends and while a flight steers the camera; each does nothing. The
// mission framework completes the class.

class ESceneCamera;

class EMission {
public:
    virtual ~EMission() = default;

    // A queued camera move has finished.
    virtual void OnCameraMoveFinished() {}
    // A camera flight has reached its end.
    virtual void OnCameraPathFinished() {}
    // True: a flight interpolates the stored rotations of its locations instead of
    // looking at its look-at course.
    virtual bool UsesStoredCameraRotations() { return false; }
    // May adjust the camera after a flight step has placed it.
    virtual void AdjustFlightCamera(ESceneCamera*) {}
};

// The running mission, null when none. The game owns it; this slot is how the scene
// reaches it until the game object carries its mission.
EMission* GetRunningMission();
void SetRunningMission(EMission* mission);
