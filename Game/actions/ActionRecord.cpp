/*
 * Stores an action in an archive as mark, name, push mode, object id and then the action's own
 * data, and reads it back in that order, rebuilding the action by name and pushing it onto the
 * object's list.
 */
#include "Game/actions/PushAction.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"

#include <cstring>

namespace ActionRecord {

bool Write(EArchive* archive, EAction& action, int32_t mode, int32_t objectId) {
    if (!archive) return false;
    archive->Write(kMark);
    archive->Write(action.GetName());
    archive->Write(mode);
    archive->Write(objectId);
    action.SerializeTo(*archive);
    return true;
}

ReadResult Read(EArchive& archive, EScene* scene) {
    BLString mark;
    if (!EAction::ReadText(archive, mark) || std::strcmp(mark.GetText(), kMark) != 0) return ReadResult::kEnd;
    return ReadAfterMark(archive, scene);
}

ReadResult ReadAfterMark(EArchive& archive, EScene* scene) {
    BLString name;
    if (!EAction::ReadText(archive, name)) return ReadResult::kTruncated;
    EAction* action = EActionFactoryMap::CreateByName(name.GetText());
    if (!action) {
        ConPrintAndLog("? the recording names an unknown action class \"%s\"", name.GetText());
        // The archive now stands just after the name, because only the action itself could read
        // the rest of its data.
        return ReadResult::kUnknown;
    }
    int32_t mode = 0;
    int32_t objectId = -1;
    if (archive.Read(mode) <= 0 || archive.Read(objectId) <= 0 || archive.IsDamaged() ||
        !action->SerializeFrom(archive)) {
        delete action;
        return ReadResult::kTruncated;
    }
    // Looked up after the whole record is read, so a skipped one leaves the archive at the
    // record's end. The action changes owner only when Push succeeds.
    EGenericObject* object =
        scene && mode >= kPushAppend && mode <= kPushReplaceFirst ? scene->FindObject(objectId) : nullptr;
    if (!object || !object->mActions->Push(mode, action)) {
        delete action;
        return ReadResult::kSkipped;
    }
    return ReadResult::kPushed;
}

} // namespace ActionRecord
