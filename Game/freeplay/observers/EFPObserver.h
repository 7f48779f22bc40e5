#pragma once
// The base of the freeplay observers: small script objects an event leaves behind to
// drive its incident once it has started. Each watches one game object (or none, -1) and
// is known by its type id, which is also its tag in save games. The freeplay mission
// updates them every tick and tells them of the world's hooks (EFreeplayObservers.cpp
// says who hears what); each answer's default lets the world go on as it would.

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"

#include <cstdint>

class EGenericObject;
class EPath;
struct EActionInfo;

class EFPObserver : public ESerializable {
public:
    static constexpr int32_t kTypeCount = 45;

    // Marks the watched object (its observer-type member := the type id).
    EFPObserver(int32_t typeId, int32_t watchedId);
    // Clears the mark of whatever object has the watched identifier then.
    ~EFPObserver() override;
    EFPObserver(const EFPObserver&) = delete;
    EFPObserver& operator=(const EFPObserver&) = delete;

    // Type id and watched object, int32 each.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // 1 finished, 0 keep going.
    virtual int Update() = 0;

    // Notifications. The int answers: the first observer answering non-zero decides.
    virtual int OnActionFinished(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    // 0 run the action, 1 end it at once as finished, 2 clear the owner's action list.
    virtual int OnActionStarting(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    // 1 the interruption ends with this action.
    virtual int OnActionInterrupted(const char* /*action*/, EActionInfo* /*info*/) { return 0; }
    // 0 the path's own handling, 1 remove the object, 2 back to the first node, 3 stop.
    virtual int OnPathEnd(EPath* /*path*/, EGenericObject* /*object*/) { return 0; }
    virtual int OnMoveCollision(EGenericObject* /*moving*/, EGenericObject* /*obstacle*/, int /*info*/) {
        return 0;
    }
    virtual void OnContact(EGenericObject* /*a*/, EGenericObject* /*b*/, const VisVector_cl& /*pointA*/,
                           const VisVector_cl& /*pointB*/, float /*force*/) {}
    // Every observer must agree: false takes the shot's effect away.
    virtual bool OnShot(EGenericObject* /*shooter*/, EGenericObject* /*target*/,
                        const VisVector_cl* /*hitPoint*/) {
        return true;
    }
    virtual void OnTrigger(const char* /*triggerName*/, EGenericObject* /*object*/) {}
    // Every observer must agree: false refuses the command.
    virtual bool MayRunCommand(const char* /*command*/, EGenericObject* /*unit*/,
                               EGenericObject* /*target*/) {
        return true;
    }
    virtual void OnObjectUsed(EGenericObject* /*user*/, EGenericObject* /*object*/) {}
    // A unit's planate work on object begins (the answer is ignored), and it is complete:
    // 1 lets the work finish normally, anything else ends it at once (the object is gone).
    virtual int OnPlanateStart(EGenericObject* /*object*/, EGenericObject* /*worker*/) { return 1; }
    virtual int OnPlanateDone(EGenericObject* /*object*/, EGenericObject* /*worker*/) { return 1; }
    // What the negotiation routing asks: the hostage taking's negotiation target, and the
    // open house the watched person stands in (-1 none).
    virtual int32_t GetNegotiationTarget() const { return -1; }
    virtual int32_t GetStandingHouseId() const { return -1; }
    // A train observer puts one of its idle crossings out of order and answers that
    // crossing's gate; null for every other observer (and when none is idle).
    virtual EGenericObject* BreakRandomCrossing() { return nullptr; }

    // The watched object, null when it is gone or there is none.
    EGenericObject* GetWatchedObject() const;

    int32_t GetTypeId() const { return mTypeId; }
    int32_t GetWatchedId() const { return mWatchedId; }

protected:
    int32_t mTypeId = -1;
    int32_t mWatchedId = -1;
};

namespace fpobservers {

using Factory = EFPObserver* (*)();

// The class name of a type id (0-44), null outside the table.
const char* GetTypeName(int32_t typeId);
// A new observer of the type by its default constructor; null while its class is not
// built (or outside the table).
EFPObserver* Create(int32_t typeId);
Factory SetFactory(int32_t typeId, Factory factory);
// The factory of an observer class with a default constructor.
template <class T>
EFPObserver* MakeObserver() {
    return new T();
}

} // namespace fpobservers
