/*
 * Records the course of chosen game objects into two archives and plays it back into a scene. The
 * ".rec" archive holds the objects' starting states; the ".reca" archive holds a stream of action
 * records and steps, each step giving one transform entry per object. A mode field lets either a
 * recording or a replay run, and both end in Close. Step entries carry no identifiers, so writer
 * and reader must walk the identifier list in the same order. The console commands at the end
 * drive it through the running game.
 */
#include "Game/run/GameRecording.h"

#include "Game/actions/PushAction.h"
#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/SaveGame.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/vmath.h"
#include "platform/os/text.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/string.h"

#include <cstring>
#include <string>

namespace {

// The smallest stored object: its type, its identifier and a little of its saved form.
constexpr int kSmallestObjectEntry = 8;

std::string FileName(const char* name, const char* suffix) {
    return std::string(name ? name : "") + suffix;
}

} // namespace

// Both calls check the mode, so at most one of them acts. A running recording looks its objects up
// once more here, so the scene must still exist at this point.
GameRecording::~GameRecording() {
    StopRecording();
    StopReplay();
}

// Works on local archives until both files are open, so a failed start leaves the mode idle and
// the members untouched.
bool GameRecording::StartRecording(const char* name, EScene& scene,
                                   const std::vector<EGenericObject*>& objects) {
    if (mMode != Mode::kIdle) {
        ConPrintAndLog("!A recording or a replay runs already");
        return false;
    }
    auto states = std::make_unique<EArchive>();
    auto actions = std::make_unique<EArchive>();
    const std::string statesName = FileName(name, ".rec");
    const std::string actionsName = FileName(name, ".reca");
    if (!states->OpenWrite(statesName.c_str(), nullptr, 0) ||
        !actions->OpenWrite(actionsName.c_str(), nullptr, 0)) {
        ConPrintAndLog("!Can't create the recording '%s'", name ? name : "");
        return false;
    }
    states->SetVersion(kArchiveVersion);
    actions->SetVersion(kArchiveVersion);
    mObjectIds.clear();
    std::vector<EGenericObject*> recorded;
    // An object counts only if the scene finds this very object under its identifier, because each
    // later step looks it up by that identifier alone. Null entries drop out as well.
    for (EGenericObject* object : objects)
        if (object && scene.FindObject(object->GetID()) == object) recorded.push_back(object);
    // The count is taken after the filter: the reader expects exactly this many entries.
    states->Write(int32_t(recorded.size()));
    for (EGenericObject* object : recorded) {
        states->Write(object->GetType());
        states->Write(object->GetID());
        object->SerializeTo(*states);
        // The object gets a plain pointer to the action archive. Moving the unique_ptr into the
        // member below does not move the archive itself, so the pointer holds until Close deletes
        // it.
        object->SetRecording(true, actions.get());
        mObjectIds.push_back(object->GetID());
    }
    mStates = std::move(states);
    mActions = std::move(actions);
    mScene = &scene;
    mStep = 0;
    mMode = Mode::kRecording;
    return true;
}

// Writes the step mark, the step number and then one entry for each identifier, in list order. The
// first step recorded has number 1.
void GameRecording::RecordStep() {
    if (mMode != Mode::kRecording) return;
    ++mStep;
    mActions->Write(kStepMark);
    mActions->Write(mStep);
    for (int32_t id : mObjectIds) {
        if (EGenericObject* object = mScene->FindObject(id)) {
            object->WriteRecordingStep(*mActions);
        } else {
            // Gone from the game: the entry keeps its place so that the steps stay aligned.
            mActions->Write(kUnsetPosition);
            // The matrix only fills the entry's place: the reader reads it, then passes over the
            // entry because of the unset position.
            mActions->Write(VisMatrix3x3_cl());
            mActions->Write(kObjectStepEnd);
        }
    }
}

void GameRecording::StopRecording() {
    if (mMode != Mode::kRecording) return;
    // The objects must let go of the action archive before Close deletes it. They are looked up
    // again by identifier, since some may have left the scene meanwhile.
    for (int32_t id : mObjectIds)
        if (EGenericObject* object = mScene->FindObject(id)) object->SetRecording(false, nullptr);
    Close();
}

// Puts the recorded objects into the scene at once; their movement follows with each ReplayStep.
bool GameRecording::StartReplay(const char* name, EScene& scene) {
    if (mMode != Mode::kIdle) {
        ConPrintAndLog("!A recording or a replay runs already");
        return false;
    }
    auto states = std::make_unique<EArchive>();
    auto actions = std::make_unique<EArchive>();
    const std::string statesName = FileName(name, ".rec");
    const std::string actionsName = FileName(name, ".reca");
    if (!states->OpenRead(statesName.c_str(), nullptr) || !actions->OpenRead(actionsName.c_str(), nullptr)) {
        ConPrintAndLog("?Can't open the recording '%s'", name ? name : "");
        return false;
    }
    states->SetVersion(kArchiveVersion);
    actions->SetVersion(kArchiveVersion);
    // The members are set before the objects are read, because ReadObjects works on them; on
    // failure Close returns the mode to idle.
    mStates = std::move(states);
    mActions = std::move(actions);
    mScene = &scene;
    mObjectIds.clear();
    mStep = 0;
    mMode = Mode::kReplaying;
    if (!ReadObjects()) {
        ConPrintAndLog("?The recording '%s' holds damaged objects", name ? name : "");
        Close();
        return false;
    }
    // The objects' states are all read: that file is done with.
    mStates.reset();
    return true;
}

bool GameRecording::ReadObjects() {
    int32_t count = 0;
    // Bounds the count by what the archive can still hold: with 80 bytes left, 10 entries of 8
    // bytes pass and 11 are refused. An empty recording with a count of zero is accepted.
    if (mStates->Read(count) <= 0 || count < 0 || count > mStates->GetRemainingBytes() / kSmallestObjectEntry)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t type = 0;
        int32_t id = -1;
        if (mStates->Read(type) <= 0 || mStates->Read(id) <= 0) return false;
        // A recorded object always had its identifier; -1 would have the scene pick one.
        if (!IsGameObjectType(type) || id < 0) return false;
        // The recorded object takes the place of the one the scene holds now.
        if (Actor* present = mScene->FindActor(id)) mScene->RemoveActor(present);
        // Until the scene has taken the actor it belongs to this function, which is why the
        // failure branch below may have to delete it.
        Actor* actor = mScene->CreateActorOfType(type, id, false);
        if (!actor) return false;
        if (mScene->InsertRestoredActor(actor, false) != actor || mScene->FindActor(id) != actor) {
            // Filed under another identifier, the scene holds it: it leaves through the scene.
            if (mScene->FindActor(actor->mID) == actor)
                mScene->RemoveActor(actor);
            else
                delete actor;
            return false;
        }
        // The saved form repeats the identifier: one that differs from the entry's is
        // damage too, and the actor leaves under the identifier it was filed with.
        if (!actor->SerializeFrom(*mStates) || mStates->IsDamaged() || actor->mID != id) {
            actor->mID = id;
            mScene->RemoveActor(actor);
            return false;
        }
        mScene->FinishRestoredActor(actor);
        // Appended in file order, which is the order in which every step's entries follow.
        mObjectIds.push_back(id);
    }
    return true;
}

// Reads one entry per identifier. The end text closing each entry shows a stream that has slipped
// out of line at that entry, before its transform is applied.
bool GameRecording::ReadObjectSteps() {
    for (int32_t id : mObjectIds) {
        VisVector_cl position;
        VisMatrix3x3_cl rotation;
        BLString end;
        if (mActions->Read(position) <= 0 || mActions->Read(rotation) <= 0 ||
            !EAction::ReadText(*mActions, end) || std::strcmp(end.GetText(), kObjectStepEnd) != 0)
            return false;
        // Compared exactly, as the writer stores this same constant. The entry is already read in
        // full, so skipping it leaves the stream at the next one.
        if (position.x == kUnsetPosition.x && position.y == kUnsetPosition.y &&
            position.z == kUnsetPosition.z)
            continue;
        // An object that has left the scene during the replay is passed over, its entry consumed
        // all the same.
        if (EGenericObject* object = mScene->FindObject(id)) object->SetTransform(position, rotation);
    }
    return true;
}

// Advances the replay by one recorded step: handles the action records that come before the next
// step mark, then applies that step's transforms. With two actions followed by step 7 in the
// stream, one call handles both actions, sets the step to 7 and returns true. False means that no
// replay runs or that it has just ended.
bool GameRecording::ReplayStep() {
    if (mMode != Mode::kReplaying) return false;
    for (;;) {
        BLString mark;
        if (!EAction::ReadText(*mActions, mark)) {
            // The end of the data (or a text cut short): the replay is over.
            if (mActions->IsDamaged()) ConPrintAndLog("?The recording ends in a damaged entry");
            // Must come after the damage check, since it deletes the archive that is asked there.
            StopReplay();
            return false;
        }
        if (std::strcmp(mark.GetText(), ActionRecord::kMark) == 0) {
            switch (ActionRecord::ReadAfterMark(*mActions, mScene)) {
                // Here continue goes on with the outer loop, to the next mark; a skipped action
                // does not end the replay.
                case ActionRecord::ReadResult::kPushed:
                case ActionRecord::ReadResult::kSkipped: continue;
                case ActionRecord::ReadResult::kUnknown: // told by the reader
                    StopReplay();
                    return false;
                default:
                    ConPrintAndLog("?The recording ends in a damaged entry");
                    StopReplay();
                    return false;
            }
        }
        int32_t step = 0;
        // The tests run in the order of the stream: mark, number, entries. The first that fails
        // keeps the later ones from reading on.
        if (std::strcmp(mark.GetText(), kStepMark) != 0 || mActions->Read(step) <= 0 || !ReadObjectSteps()) {
            ConPrintAndLog("?The recording ends in a damaged entry");
            StopReplay();
            return false;
        }
        // Set only once the whole step has been read, and taken from the file, not counted here.
        mStep = step;
        return true;
    }
}

void GameRecording::StopReplay() {
    if (mMode != Mode::kReplaying) return;
    Close();
}

// Shared end of recording, replay and failed replay start. The step number and the identifier list
// keep their last values until the next start resets them.
void GameRecording::Close() {
    // Deleting an archive closes its file.
    mStates.reset();
    mActions.reset();
    mScene = nullptr;
    mMode = Mode::kIdle;
}

// ---- console commands ----

namespace {

// Recordings live in the save folder under a plain name (letters, digits, '_' and '-'), so
// that a console line cannot point the files anywhere else.
bool RecordingPath(const BLString& args, std::string& out) {
    const char* name = args.GetText();
    if (!name || !*name) {
        ConPrint("?Give the recording a name");
        return false;
    }
    // The dot is refused too, as the suffixes are added later: "run_1" passes, "run.1" and "a/b"
    // do not.
    for (const char* c = name; *c; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '_' || *c == '-';
        if (!plain) {
            ConPrint("?'%s' is not a plain name (letters, digits, '_' and '-')", name);
            return false;
        }
    }
    std::u16string folder = GetSaveFolder();
    if (folder.back() != u':') folder += u'/';
    out = os::WideToNarrow(folder) + name;
    return true;
}

// Records the current player's selected objects, or every game object when none is selected.
bool RecordCommand(const BLString& args) {
    Game* game = Game::Current();
    EScene* scene = GetScene();
    if (!game || !scene) {
        ConPrint("?No game runs");
        return false;
    }
    std::string path;
    if (!RecordingPath(args, path)) return false;
    std::vector<EGenericObject*> objects;
    if (const EScene::Selection* selection = scene->GetSelection())
        for (auto* node = selection->GetHead(); node; node = node->next)
            if (node->value) objects.push_back(node->value);
    // The scene's list can hold other actors as well; the cast leaves those out.
    if (objects.empty())
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
            if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue())) objects.push_back(object);
    if (!game->GetRecording().StartRecording(path.c_str(), *scene, objects)) return false;
    // Reports the number of objects actually taken, which can be smaller than the number handed
    // over.
    ConPrint("Recording %d objects to '%s'", int(game->GetRecording().GetObjectIds().size()), path.c_str());
    return true;
}

bool StopRecordCommand(const BLString&) {
    Game* game = Game::Current();
    if (!game || !game->GetRecording().IsRecording()) {
        ConPrint("?No recording runs");
        return false;
    }
    const int steps = game->GetRecording().GetStep();
    game->GetRecording().StopRecording();
    ConPrint("Recording stopped after %d steps", steps);
    return true;
}

bool ReplayCommand(const BLString& args) {
    Game* game = Game::Current();
    EScene* scene = GetScene();
    if (!game || !scene) {
        ConPrint("?No game runs");
        return false;
    }
    std::string path;
    // A name that is refused never reaches StartReplay; both print their own reason, so nothing is
    // added here.
    return RecordingPath(args, path) && game->GetRecording().StartReplay(path.c_str(), *scene);
}

BLCommand recordCommand("record", RecordCommand);
BLCommand stopRecordCommand("stoprecord", StopRecordCommand);
BLCommand replayCommand("replay", ReplayCommand);

} // namespace
