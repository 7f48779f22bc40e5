// The game's recording of objects and its replay.
//
// A recording under a name writes two archives:
//   "<name>.rec"   the recorded objects as they were at the start (archive version 291):
//                  int32 count, then per object uint32 actor type, int32 identifier and
//                  the object's saved form
//   "<name>.reca"  every successful push onto a recorded object (the push records of
//                  Game/actions/PushAction.h), and after each simulation step the text
//                  "endstep", the int32 step number and, per recorded object in the order
//                  of ".rec", its position, rotation and the text "---" (an object that
//                  left the game writes the unset position and no turn)
//
// The replay puts the objects of ".rec" back into the scene (an object with the same
// identifier is replaced) and then, once per step, pushes the recorded actions (without
// their Init) up to the next "endstep" and sets each object to its recorded place. A
// damaged entry, an unknown action class or the end of the data ends the replay.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class EArchive;
class EGenericObject;
class EScene;

class GameRecording {
public:
    // Archive version of the recording's files: the save games' (version-gated fields
    // of objects and actions are read as in a save game).
    static constexpr int kArchiveVersion = 292;
    static constexpr const char kStepMark[] = "endstep";
    static constexpr const char kObjectStepEnd[] = "---";

    GameRecording() = default;
    ~GameRecording();
    GameRecording(const GameRecording&) = delete;
    GameRecording& operator=(const GameRecording&) = delete;

    // Opens "<name>.rec" and "<name>.reca", writes the objects' states and marks them as
    // recorded. False, with a console line and nothing marked, when a file cannot be
    // created or a recording or replay already runs.
    bool StartRecording(const char* name, EScene& scene, const std::vector<EGenericObject*>& objects);
    // After each simulation step: "endstep", the step number, the objects' steps.
    void RecordStep();
    // Clears the recorded objects' flags and closes both files.
    void StopRecording();
    bool IsRecording() const { return mMode == Mode::kRecording; }

    // Opens both files and puts the recorded objects into the scene. False, with a
    // console line, when a file is missing or its objects cannot be read (objects read
    // before the bad one stay in the scene).
    bool StartReplay(const char* name, EScene& scene);
    // One step of the replay; false once it has ended (and the replay is stopped).
    bool ReplayStep();
    void StopReplay();
    bool IsReplaying() const { return mMode == Mode::kReplaying; }

    // Steps recorded or replayed so far.
    int32_t GetStep() const { return mStep; }
    // The identifiers of the recorded objects, in the order of their steps.
    const std::vector<int32_t>& GetObjectIds() const { return mObjectIds; }

private:
    enum class Mode { kIdle, kRecording, kReplaying };
    bool ReadObjects();
    bool ReadObjectSteps();
    void Close();

    Mode mMode = Mode::kIdle;
    EScene* mScene = nullptr;
    std::unique_ptr<EArchive> mStates;
    std::unique_ptr<EArchive> mActions;
    std::vector<int32_t> mObjectIds;
    int32_t mStep = 0;
};
