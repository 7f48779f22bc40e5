#pragma once
// The base of every mission. For now only the hooks the scene calls when a camera move
// or a camera flight ends, while a flight steers the camera and when a unit is selected
// or deselected; each does nothing or allows. The mission framework completes the class.
// Also the cut-scene flag, set while a cut-scene runs.

class EGenericObject;
class ESceneCamera;
struct EActionInfo;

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
    // May the player select / deselect this squad unit? False refuses (keeps it selected).
    virtual bool OnSelect(EGenericObject*) { return true; }
    virtual bool OnDeselect(EGenericObject*) { return true; }

    // Action hooks of the action lists; each gets the action's class-name constant and its
    // info record. Start: 0 run it, 1 skip it, 2 clear the list, other: run it but ask
    // again next step. Finished: 1 keeps the finished action first. Interrupted: 1 ends
    // the interrupt at this action.
    virtual int OnActionStart(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    virtual int OnActionFinished(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    virtual int OnActionInterrupted(const char* /*action*/, EActionInfo* /*info*/) { return 0; }

    // A tag action became the running action of owner's list; the answer is its update
    // result (1 passes the tag, 0 holds the list at it, 2 clears the list, 3 removes
    // the owner).
    virtual int OnActionTag(EGenericObject* /*owner*/, const char* /*tag*/) { return 1; }

    // Set while a cut-scene runs: clicks into the world are ignored meanwhile.
    bool mCutsceneRunning = false;
};

// The running mission, null when none. The game owns it; this slot is how the scene
// reaches it until the game object carries its mission.
EMission* GetRunningMission();
void SetRunningMission(EMission* mission);
