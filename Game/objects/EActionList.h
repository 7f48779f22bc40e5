#pragma once
// Every game object's queue of actions, of which only the first runs. The owner steps it
// once per simulation step with Update. Before an action's first step the running
// mission is asked whether it may start (EMission::OnActionStart); when it ends the
// mission is told (OnActionFinished); when the list is interrupted the mission is asked
// for every started action (OnActionInterrupted). Without a mission every answer is 0.
//
// An action may clear or reorder its own list from inside its Update: a clear is then
// carried out when the step ends, and an action that leaves the list while its Update
// runs is deleted only after that Update has returned (its result then counts only
// when it is kActionRemoveOwner).
//
// Saved form:
//   int32  count
//   per action, from the first: text class name, then the action's own saved form
//   bool   the first action's start was accepted by the mission
//
// The list owns its actions. Nodes come from a node cache shared by all action lists.

#include "Game/common/archive.h"
#include "re_dodeziz/cachedlist.h"

#include <cstdint>

class EAction;
struct EActionInfo;

// Where Push puts the new action.
enum EActionPushMode : int32_t {
    kPushAppend = 0,       // at the end
    kPushRunFirst = 1,     // before the first action
    kPushRunNext = 2,      // right after the first action
    kPushBeforeLast = 3,   // right before the last action
    kPushInterrupt = 4,    // interrupt and clear the list, then append
    kPushReplaceFirst = 5, // end and delete the first action, then put the new one first
};

class EActionList : public ESerializable {
public:
    using Node = BLCachedListNode<EAction*>;

    EActionList();
    // Deletes the actions without asking the mission or aborting them.
    ~EActionList() override;
    EActionList(const EActionList&) = delete;
    EActionList& operator=(const EActionList&) = delete;

    bool SerializeTo(EArchive& archive) override;
    // Appends the saved actions (not initialised, the mission not asked). False for a
    // damaged form, an unknown class name or an action that cannot read itself; the
    // actions read before stay in the list.
    bool SerializeFrom(EArchive& archive) override;

    // Inserts action by mode (see EActionPushMode; on an empty list every mode appends).
    // A null action inserts nothing, but modes 4 and 5 still interrupt and clear or end
    // the first action. False when nothing was inserted: the caller still owns action.
    bool Push(int32_t mode, EAction* action);
    // One step of the first action; an EActionResult, kActionFinished for an empty list.
    int32_t Update();
    // Aborts every started action, asking the mission first when ask is set. True when
    // the whole list was interrupted; false when the mission ended the interrupt at an
    // action: that one and all before it are deleted, the rest stay.
    bool Interrupt(bool ask);
    // Deletes every action (no Abort); while the list is updating, at the end of the step.
    void Clear();

    // Deletes action without Abort when it is in the list; otherwise nothing.
    void RemoveAction(EAction* action);
    // These call Abort(false) first on a started action.
    void RemoveFirst();
    void RemoveLast();
    // Only when there are at least two actions.
    void RemoveSecond();
    // From the end until one action is left.
    void RemoveAllButFirst();

    // The first action's type id, 0 for an empty list.
    uint8_t GetCurrentTypeId() const;
    EAction* GetFirst() const { return mList.mHead ? mList.mHead->value : nullptr; }
    EAction* GetSecond() const;
    EAction* GetLast() const { return mList.mTail ? mList.mTail->value : nullptr; }
    int GetCount() const { return mList.GetCount(); }
    bool IsEmpty() const { return mList.IsEmpty(); }
    const Node* GetHead() const { return mList.mHead; }
    bool Contains(const EAction* action) const;
    // True while the first action's Update runs.
    bool IsUpdating() const { return mUpdating; }
    // The mission accepted the start of the first action.
    bool IsFirstAccepted() const { return mStartedNode && mStartedNode == mList.mHead; }

    // Set by every clear carried out, reset at the start and end of every Update: a clear
    // of any list while the mission is asked to start an action ends that step.
    static bool WasAnyListCleared() { return sListCleared; }
    // Nodes the action lists ever took from the allocator.
    static int AllocatedNodeCount();

private:
    Node* FindNode(const EAction* action) const;
    // Unlinks the node (forgetting the accepted start when it was that node).
    void Unlink(Node* node);
    // Deletes an action that has left the list; the running one only after its Update.
    void Dispose(EAction* action);
    void Unlink(Node* node, EAction* action) {
        Unlink(node);
        Dispose(action);
    }
    // Unlinks and deletes the node's action, calling Abort(false) first when started.
    void RemoveWithAbort(Node* node);
    void ClearNow();

    BLCachedList<EAction*> mList;
    Node* mStartedNode = nullptr;
    bool mUpdating = false;
    bool mClearPending = false;
    int32_t mKeepNumber = -1;
    // The action whose Update runs, and whether it left the list meanwhile.
    EAction* mRunning = nullptr;
    bool mRunningLeft = false;

    static inline bool sListCleared = false;
};
