/*
 * Runs a queue of owned actions one step at a time and turns each step's result into changes of
 * the queue. Update takes the head node, asks the mission when that node is not the accepted one,
 * runs the action, then removes it, clears the list or leaves it for the next step. Mission hooks
 * and the action itself may call back into Push, Clear or the remove methods, so an action is
 * looked up again after such calls and its deletion can be put off through mRunning and
 * mRunningLeft. Clears go through ClearNow, which also sets a flag shared by all lists.
 */
#include "Game/objects/EActionList.h"

#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/string.h"

namespace {

enum class Hook { Start, Finished, Interrupted };

// With no mission the answer is 0, which the callers treat as consent, so lists work the same
// outside a running mission. The action's info is read afresh for each question.
int AskMission(Hook hook, EAction* action) {
    EMission* mission = GetRunningMission();
    if (!mission) return 0;
    EActionInfo info;
    action->GetInfo(info);
    switch (hook) {
        case Hook::Start: return mission->OnActionStart(action->GetName(), &info);
        case Hook::Finished: return mission->OnActionFinished(action->GetName(), &info);
        case Hook::Interrupted: return mission->OnActionInterrupted(action->GetName(), &info);
    }
    return 0;
}

// The least a saved action takes: its name's length and the base part.
constexpr int kMinSavedActionBytes = 4 + 10;

} // namespace

EActionList::EActionList() = default;

// The pending state is reset first so that no kept number from an interrupted push can stop
// ClearNow halfway and leave actions undeleted.
EActionList::~EActionList() {
    mUpdating = false;
    mClearPending = false;
    mKeepNumber = -1;
    ClearNow();
}

int EActionList::AllocatedNodeCount() {
    return BLCachedList<EAction*>::AllocatedNodeCount();
}

// ---- lookups ----

EActionList::Node* EActionList::FindNode(const EAction* action) const {
    for (Node* n = mList.mHead; n; n = n->next)
        if (n->value == action) return n;
    return nullptr;
}

bool EActionList::Contains(const EAction* action) const {
    return action && FindNode(action);
}

EAction* EActionList::GetSecond() const {
    return mList.mHead && mList.mHead->next ? mList.mHead->next->value : nullptr;
}

uint8_t EActionList::GetCurrentTypeId() const {
    const EAction* first = GetFirst();
    return first ? first->GetTypeId() : 0;
}

// ---- removal ----

void EActionList::Unlink(Node* node) {
    // Nodes are recycled through the shared cache, so a remembered pointer could later belong to
    // another action and make Update skip that action's start question.
    if (node == mStartedNode) mStartedNode = nullptr;
    mList.Remove(node);
}

// mRunning is also set while the mission is asked about a finished action, so a removal from that
// hook is put off in the same way.
void EActionList::Dispose(EAction* action) {
    if (action && action == mRunning) {
        // Its Update is still on the stack: delete it once that returns.
        mRunningLeft = true;
        return;
    }
    delete action;
}

void EActionList::RemoveWithAbort(Node* node) {
    if (!node) return;
    EAction* action = node->value;
    // An action whose first step has not yet returned has nothing to abort: mStarted is set by
    // Update only after that.
    if (action->mStarted) action->Abort(false);
    // Abort may have changed the list; take the node as it is now.
    if (Node* n = FindNode(action)) Unlink(n, action);
}

void EActionList::RemoveAction(EAction* action) {
    if (Node* n = action ? FindNode(action) : nullptr) Unlink(n, action);
}

void EActionList::RemoveFirst() {
    RemoveWithAbort(mList.mHead);
}

void EActionList::RemoveLast() {
    RemoveWithAbort(mList.mTail);
}

void EActionList::RemoveSecond() {
    if (mList.GetCount() >= 2) RemoveWithAbort(mList.mHead->next);
}

void EActionList::RemoveAllButFirst() {
    while (mList.GetCount() > 1) RemoveWithAbort(mList.mTail);
}

// ---- clear and interrupt ----

void EActionList::Clear() {
    // mUpdating covers only the action's own Update. A clear from a mission hook is therefore
    // carried out at once, with Dispose holding back the running action.
    if (mUpdating) {
        mClearPending = true;
        return;
    }
    if (mClearPending) ConDebugPrintAndLog("Deferred actionlist clear");
    ClearNow();
}

// Deletes from the head until it meets the kept number. If a running action 7 with 8 behind it
// pushes 12 in interrupt mode, 7 and 8 go here, while 12 and all behind it stay.
void EActionList::ClearNow() {
    while (Node* n = mList.mHead) {
        EAction* action = n->value;
        if (action->mNumber == mKeepNumber) break;
        Unlink(n, action);
    }
    mStartedNode = nullptr;
    mClearPending = false;
    sListCleared = true;
    mKeepNumber = -1;
}

bool EActionList::Interrupt(bool ask) {
    for (Node* n = mList.mHead; n;) {
        EAction* action = n->value;
        int answer = 0;
        // Actions that have not started, and calls without ask, keep the answer 0 and so cannot
        // end the interrupt.
        if (ask && action->mStarted) answer = AskMission(Hook::Interrupted, action);
        if (action->mStarted) action->Abort(ask);
        if (answer == 1) {
            // The interrupt ends here: this action and all before it go, the rest stay.
            const int32_t last = action->mNumber;
            // With actions 4, 5 and 6 and the answer 1 at 5, this deletes 4 and 5 and leaves 6 as
            // the head. The number is compared before Unlink, which may delete the action.
            while (Node* head = mList.mHead) {
                EAction* a = head->value;
                const bool done = a->mNumber == last;
                Unlink(head, a);
                if (done) break;
            }
            return false;
        }
        // The hook or Abort may have changed the list: go on from this action's node.
        Node* at = FindNode(action);
        n = at ? at->next : nullptr;
    }
    return true;
}

// ---- push and update ----

bool EActionList::Push(int32_t mode, EAction* action) {
    switch (mode) {
        case kPushAppend:
            if (!action) return false;
            mList.PushBack(action);
            return true;
        case kPushRunFirst:
            if (!action) return false;
            mList.PushFront(action);
            return true;
        case kPushRunNext:
            if (!action) return false;
            mList.InsertAfter(mList.mTail ? mList.mHead : nullptr, action);
            return true;
        case kPushBeforeLast:
            if (!action) return false;
            mList.InsertBefore(mList.mTail, action);
            return true;
        case kPushInterrupt:
            // The result is ignored: even when the mission ends the interrupt early, the clear
            // that follows removes the rest too.
            Interrupt(true);
            Clear();
            if (!action) return false;
            mList.PushBack(action);
            // From inside the running action the clear is only marked: the new action
            // (and whatever follows it) survives it.
            if (mUpdating) mKeepNumber = action->mNumber;
            return true;
        case kPushReplaceFirst:
            if (EAction* first = GetFirst()) {
                AskMission(Hook::Finished, first);
                // The hook may already have removed the action. RemoveAction only compares the
                // pointer with the nodes, so it then does nothing.
                RemoveAction(first);
            }
            if (!action) return false;
            mList.PushFront(action);
            return true;
        default: return false;
    }
}

int32_t EActionList::Update() {
    // Reset here so that the test after the start question sees only clears made during that
    // question.
    sListCleared = false;
    Node* node = mList.mHead;
    if (!node) return kActionFinished;
    EAction* action = node->value;
    int32_t result = kActionFinished;
    bool run = true;

    if (node != mStartedNode) {
        // Answer 0 accepts the start, 1 drops the action without running it, and 2 interrupts the
        // list. Any other answer runs this step without recording acceptance, so the mission is
        // asked again next time.
        switch (AskMission(Hook::Start, action)) {
            case 0: mStartedNode = node; break;
            case 1:
                result = kActionFinished;
                run = false;
                mStartedNode = node;
                break;
            case 2:
                mStartedNode = nullptr;
                result = kActionClearList;
                run = false;
                break;
            default: break;
        }
        // The hook may have deleted this very action, so the step ends before anything touches it
        // again.
        if (sListCleared) {
            sListCleared = false;
            return result;
        }
    }

    bool left = false;
    if (run) {
        mUpdating = true;
        mRunning = action;
        mRunningLeft = false;
        result = action->Update();
        mUpdating = false;
        mRunning = nullptr;
        left = mRunningLeft;
        mRunningLeft = false;
        if (left) {
            // It left the list during its own step (replaced or interrupted from inside).
            delete action;
            // A finished or clear-list result from an action that already left must not reach the
            // caller as a statement about the list's new head.
            if (result != kActionRemoveOwner) result = kActionContinue;
        } else {
            action->mStarted = true;
        }
    }

    // The end hook may clear this very list (a script that sends the owner on with mode 4
    // as its last action ends): the finished action is held as running until the hook
    // returns and is deleted then if it left the list meanwhile.
    auto askFinished = [&](bool& gone) {
        mRunning = action;
        mRunningLeft = false;
        const int answer = AskMission(Hook::Finished, action);
        mRunning = nullptr;
        gone = mRunningLeft;
        mRunningLeft = false;
        if (gone) delete action;
        return answer;
    };
    if (!left) {
        bool gone = false;
        switch (result) {
            case kActionFinished:
                // Answer 1 keeps the finished action at the head but forgets its acceptance, so
                // its start is asked again next step. An action dropped at its start has run false
                // and skips this question.
                if (run && askFinished(gone) == 1) {
                    mStartedNode = nullptr;
                } else if (!gone) {
                    action->Abort(false);
                    RemoveAction(action);
                    mStartedNode = nullptr;
                }
                break;
            case kActionClearList:
                // A clear follows only a complete interrupt; if the mission stopped it at some
                // action, the ones behind that action survive.
                if (Interrupt(true)) Clear();
                mStartedNode = nullptr;
                break;
            case kActionRemoveOwner:
                if (run) askFinished(gone);
                if (!gone) {
                    action->Abort(false);
                    RemoveAction(action);
                }
                mStartedNode = nullptr;
                break;
            default: break;
        }
    }

    // Carries out a clear that the action requested during its own Update, now that its result has
    // been dealt with.
    if (mClearPending) Clear();
    sListCleared = false;
    return result;
}

// ---- saved form ----

bool EActionList::SerializeTo(EArchive& archive) {
    bool ok = true;
    archive.WriteInt(int32_t(mList.GetCount()));
    for (Node* n = mList.mHead; n; n = n->next) {
        archive.Write(n->value->GetName());
        // The call stands before "&& ok" so that every action is still written after one has
        // failed, keeping the entries in step with the count.
        ok = n->value->SerializeTo(archive) && ok;
    }
    archive.WriteBool(IsFirstAccepted());
    return ok;
}

bool EActionList::SerializeFrom(EArchive& archive) {
    int32_t count = 0;
    if (archive.ReadInt(count) == 0 || count < 0) return false;
    // Rejects a count the data cannot hold before anything is created: with 100 bytes left, 100 /
    // 14 gives 7, so a count of 8 fails.
    if (count > archive.GetRemainingBytes() / kMinSavedActionBytes) return false;
    for (int32_t i = 0; i < count; ++i) {
        BLString name;
        if (!EAction::ReadText(archive, name) || name.IsEmpty()) return false;
        EAction* action = EActionFactoryMap::CreateByName(name.GetText());
        if (!action) return false;
        if (!action->SerializeFrom(archive)) {
            // The list takes ownership only at PushBack, so an action that fails to read must be
            // deleted here.
            delete action;
            return false;
        }
        mList.PushBack(action);
    }
    bool accepted = false;
    if (archive.ReadBool(accepted) == 0) return false;
    if (accepted) mStartedNode = mList.mHead;
    return true;
}
