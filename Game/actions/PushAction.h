#pragma once
// How every EGenericObject::PushAction<Name> makes its action, and the recording of
// successful pushes.
//
// A push: (0) refuses a locked object, whatever the class,
// (1) refuses a physically simulated object unless the class works on one,
// (2) refuses modes 4 and 5 while the first action may not be interrupted, (3) makes the
// action, (4) queues it by mode, (5) runs the class's Init with the arguments and takes
// the action out again when Init refuses, (6) writes a record when the object is being
// recorded, (7) answers the action; null for every refusal, with nothing left behind.
//
// One record (the replay reads it back and pushes without Init):
//   text   "action"
//   text   class name
//   int32  push mode
//   int32  object identifier
//   the action's saved form

#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"

#include <utility>

class EScene;

namespace ActionRecord {

// Writes one record. False (nothing written) without an archive.
bool Write(EArchive* archive, EAction& action, int32_t mode, int32_t objectId);

enum class ReadResult {
    kPushed,    // the action is on its object's list
    kSkipped,   // unknown object or mode out of range: the action was deleted
    kEnd,       // no further record (end of data or another text than "action")
    kUnknown,   // unknown class name: the replay stops
    kTruncated, // the record is cut short or damaged: the replay stops
};
// The text that opens every record.
inline constexpr const char kMark[] = "action";
// Reads one record and pushes its action onto the list of its object in scene.
ReadResult Read(EArchive& archive, EScene* scene);
// The same for a reader that has read the opening text itself (a replay whose stream
// holds other entries between the records).
ReadResult ReadAfterMark(EArchive& archive, EScene* scene);

} // namespace ActionRecord

// Classes whose push works on physically simulated objects too.
enum class PushPhysics { kRefuse, kAllow };

// The push with a class's own initialisation: init(action) answers whether it took.
template <class T, class InitFn>
T* PushActionWith(EGenericObject& object, int32_t mode, PushPhysics physics, InitFn&& init) {
    if (object.mLocked) return nullptr;
    if (physics == PushPhysics::kRefuse && object.mPhysicsActive) return nullptr;
    EActionList& list = *object.mActions;
    if ((mode == kPushInterrupt || mode == kPushReplaceFirst) && !list.IsEmpty() &&
        !list.GetFirst()->mInterruptible)
        return nullptr;
    T* action = new T();
    if (!list.Push(mode, action)) {
        delete action;
        return nullptr;
    }
    if (!init(*action)) {
        list.RemoveAction(action);
        return nullptr;
    }
    if (object.mRecording) object.RecordPush(*action, mode);
    return action;
}

// The push of a class whose initialisation is Init(owner, args...).
template <class T, class... Args>
T* PushActionOf(EGenericObject& object, int32_t mode, PushPhysics physics, Args&&... args) {
    return PushActionWith<T>(object, mode, physics,
                             [&](T& action) { return action.Init(&object, std::forward<Args>(args)...); });
}
