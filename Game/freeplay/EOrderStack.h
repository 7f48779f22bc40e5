#pragma once
// The order stack: a unit the player bought becomes an order; after the order's arrival
// time its vehicle appears at one of the map's entry points with its crew and drives in
// (on to the order's target when it has one). Orders for the fire-fighting aircraft and
// helicopter (type codes 9 and 203) first wait for the player's target point. On a
// multiplayer client each order goes to the server. The game owns one stack.
//
// Saved form: count and the pending orders, count and the awaiting orders, the "LF" lock
// start (float). One order: seats, load space (int32), time left, speed (float), price
// (int32), prototype (wide), crew count and names (wide), has-target (bool), target x, y,
// z, owner (int32), then whether a waiting vehicle follows and its own saved form. The
// same layout is the payload of the multiplayer order event.

#include "net/mpevent.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class EArchive;
class EPrototype;
class EPerson;
class EVehicle;

struct EOrder {
    int32_t mSeats = 0;
    int32_t mLoadSpace = 0;
    float mTimeLeft = 0.0f;
    float mSpeed = 0.0f;
    int32_t mPrice = 0;
    BLWString mPrototype;
    // The vehicle made while the arrival place is blocked (the scene owns it); -1 none.
    int32_t mVehicleId = -1;
    std::vector<BLWString> mCrew;
    bool mHasTarget = false;
    VisVector_cl mTarget{0, 0, 0, 1};
    BLWString mUnitId; // not saved
    int32_t mOwner = 0;

    bool SerializeTo(EArchive& archive) const;
    // Fails on data cut short; a waiting vehicle read back joins the scene hidden.
    bool SerializeFrom(EArchive& archive);
};

// A client's order for the server (type 10), carrying the order in its saved layout (a
// client's order never carries a waiting vehicle); the server checks it and places it for
// the sending player.
class MPOrderEvent : public MPClientEvent {
public:
    static constexpr int32_t kType = 10;
    MPOrderEvent() : MPClientEvent(kType) {}
    explicit MPOrderEvent(const EOrder& order) : MPClientEvent(kType), mOrder(order) {}
    const char* GetName() const override { return "MPOrderEvent"; }
    void Execute() override;
    bool Write(EMemoryArchive& archive) override;
    bool Read(EMemoryArchive& archive) override;
    EOrder mOrder;
    // Read: the order claimed to carry a vehicle object (never taken from a peer).
    bool mHasObject = false;
};

class EOrderStack {
public:
    static constexpr float kLockSeconds = 180.0f;

    EOrderStack() = default;
    EOrderStack(const EOrderStack&) = delete;
    EOrderStack& operator=(const EOrderStack&) = delete;

    // The ordering screen's entry: "ERROR (EOrderStack::Push()): no prototype for %S" for
    // an unknown prototype; type codes 9 and 203 wait for a target, others are placed for
    // player 0.
    void Push(const EOrder& order);
    void PushAwaitingTarget(const EOrder& order);
    // Gives every awaiting order the target and places them; nothing when none waits.
    void SetTargetOfAwaitingOrders(const VisVector_cl& target);
    // Places the awaiting orders without a target; false when none waited.
    bool ReleaseAwaitingOrders();
    void CancelAwaitingOrders() { mAwaitingTarget.clear(); }
    // Pending and awaiting orders of the prototype, letter case ignored.
    int CountOrdersOfPrototype(const BLWString& prototype) const;
    // Places one order for the player (money, multiplayer, arrival time, unit lock).
    void InternalPush(const EOrder& order, int32_t player);
    void PushForPlayer(const EOrder& order, int32_t player) { InternalPush(order, player); }
    // A server's check of an order a client sent: refused for an owner outside 0-3 or a
    // negative price.
    static bool IsAcceptableClientOrder(const EOrder& order);
    // Locks the unit "LF" for 180 s of game time after a type-9 or type-203 order; a host
    // tells its clients of every lock.
    void StartUnitLock(int32_t vehicleType);
    // One simulation step: the lock countdown, then at most one due order dispatched.
    void Update(float stepSeconds);
    // Empties both lists and unlocks "LF".
    void Reset();

    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);
    // After a load: the prototypes of the orders still on their way, for the minimap's
    // dispatch icons.
    void RestoreAfterLoad();

    const std::vector<EOrder>& GetPending() const { return mPending; }
    const std::vector<EOrder>& GetAwaiting() const { return mAwaitingTarget; }
    float GetLockStart() const { return mLockStart; }

    // Vehicle category of a type code: 2 air (9, 16, 22, 102, 203, 301), 1 water (10,
    // 12), 0 ground.
    static int GetCategory(int32_t vehicleType);
    // Where a fire-fighting aircraft flies through: 50000 units beyond the target on the
    // line from the vehicle (in the ground plane), moved back along it into the map.
    static VisVector_cl ComputeFlyThroughPoint(const VisVector_cl& from, const VisVector_cl& target);
    // The equipment an arriving member starts with: that of the first skill it has (heal,
    // aimed shot, repair, scouting, fire fighting, road block, flash grenade), else 0.
    static int32_t StartingEquipment(EPerson& person);

private:
    // Places the due order's vehicle; false while its place is blocked (it waits there).
    bool Dispatch(EOrder& order);
    void CreateCrew(EVehicle* vehicle, const EOrder& order);

    std::vector<EOrder> mPending;
    std::vector<EOrder> mAwaitingTarget;
    float mLockStart = -1.0f;
};
