#pragma once
// What the scene asks of the running mission: the camera flights' steps and ends, whether
// a flight keeps its locations' stored rotations, whether the mission refuses a unit the
// player selects and whether a cutscene holds the world's input. The start-up installs
// them (Game/run/gamerooms.cpp); until then, and while no mission runs, the scene goes on
// as without one.

class EGenericObject;
class ESceneCamera;

struct SceneMissionHooks {
    // A camera flight or the last queued camera move ended; false when no mission heard it.
    bool (*cameraPathEnded)() = nullptr;
    // After a flight step placed the camera.
    void (*cameraPathStep)(ESceneCamera* camera) = nullptr;
    // The running flight takes its locations' stored rotations.
    bool (*cameraPathHeld)() = nullptr;
    // The running mission turns the selection of the squad unit down.
    bool (*selectionRefused)(EGenericObject* unit) = nullptr;
    // A cutscene of the running mission is playing.
    bool (*cutsceneRunning)() = nullptr;
};

SceneMissionHooks& GetSceneMissionHooks();
