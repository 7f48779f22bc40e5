// The object's side of its action list: queries by class name and tag, clearing, and the
// recording of pushes.

#include "Game/actions/EActionTag.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

namespace {

bool IsNamed(const EAction* action, const char* name) {
    // A null action matches nothing, so the first or second action of a list can be passed in
    // without a check of its own. Letter case is ignored.
    return action && name && os::stricmp(action->GetName(), name) == 0;
}

} // namespace

int EGenericObject::GetActionCount() const {
    return mActions->GetCount();
}

bool EGenericObject::HasActions() const {
    return !mActions->IsEmpty();
}

bool EGenericObject::HasAction(const char* name) const {
    for (const EActionList::Node* n = mActions->GetHead(); n; n = n->next)
        if (IsNamed(n->value, name)) return true;
    return false;
}

bool EGenericObject::IsCurrentAction(const char* name) const {
    return IsNamed(mActions->GetFirst(), name);
}

bool EGenericObject::IsNextAction(const char* name) const {
    return IsNamed(mActions->GetSecond(), name);
}

bool EGenericObject::HasTagAction(const char* tag) const {
    if (!tag) return false;
    // The class is matched by the address of its name string, not by its text; only the tag held
    // in mParameter is compared as text, ignoring case.
    for (const EActionList::Node* n = mActions->GetHead(); n; n = n->next)
        if (n->value->GetName() == EActionTag::kClassName &&
            os::stricmp(n->value->mParameter.GetText(), tag) == 0)
            return true;
    return false;
}

void EGenericObject::ClearActions() {
    // The interrupt has to come before Clear, while the actions are still in the list to receive
    // it.
    mActions->Interrupt(true);
    mActions->Clear();
}

void EGenericObject::RecordPush(EAction& action, int32_t mode) {
    // A failed write is only logged; nothing is returned, so the caller can't tell that the push
    // went unrecorded.
    if (!ActionRecord::Write(mRecordingArchive, action, mode, GetID()))
        ConPrintAndLog("! object %d is being recorded without a recording archive", GetID());
}

void EGenericObject::SetRecording(bool on, EArchive* archive) {
    mRecording = on;
    // Switching off drops the archive pointer, so later pushes can't reach an archive that may be
    // gone. The step count restarts either way.
    mRecordingArchive = on ? archive : nullptr;
    mRecordingSteps = 0;
}

void EGenericObject::WriteRecordingStep(EArchive& archive) {
    archive.Write(mPosition);
    archive.Write(mRotation);
    // The marker closes the step, after position and rotation; a reader has to take the three in
    // this order.
    archive.Write("---");
    ++mRecordingSteps;
}
