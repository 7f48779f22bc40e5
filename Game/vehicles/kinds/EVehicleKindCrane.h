#pragma once
// The controllers of the two vehicles with a boom: the crane (code 1) and the bridge
// layer (code 2). What they hold is what their set-up, bridge and crane actions set and
// wait for; the boom's, hook's and segments' own motion comes with the controllers' full
// steps (until then a dropped load and a pushed segment are at rest at the next step).

#include "Game/vehicles/kinds/EVehicleKind.h"
// The bridge layer (code 2) has a header of its own; the boom's users find it here too.
#include "Game/vehicles/kinds/EVehicleKindBridge.h"

class EGenericObject;

class EBridgeInstallPoint;

// Code 1: the crane, with its supports and its hook.
class EVehicleKindBKF : public EVehicleKind {
public:
    // How far from the vehicle (ground plane) the hook reaches, until the boom measures it.
    static constexpr float kReach = 1500.0f;
    // The winch's speed in units per second while it lifts a load.
    static constexpr float kWinchSpeed = 200.0f;

    using EVehicleKind::EVehicleKind;

    // The crane writes no form of its own: after a load the load that hangs on the truck
    // (its attached object) is on the hook again.
    void OnLoaded() override;

    // The hooked load, found by identifier; null for none.
    EGenericObject* GetHookedLoad() const;
    void SetHookedLoad(EGenericObject* load);
    bool CanReachLoad(const EGenericObject& load) const;
    bool CanReachPosition(const VisVector_cl& point) const;
    // The reach from a standing place: within the reach on the ground plane, and the arm
    // would not have to point more than 60 degrees down.
    static bool ReachesFrom(const VisVector_cl& base, const VisVector_cl& point);
    // A standing place from which the hook reaches 100 above the top of the target's
    // shapes: the wished place in, the answer out. Points on the line from the target
    // toward the wished place come first, nearest the target first; then points on a
    // circle every 20 degrees at the first distance that has any, the one nearest the
    // wished place (no further from it than twice its distance from the target). Each
    // point must leave the crane a free spot within 50. The last question of any crane
    // (wished place and target position) is answered again without a search.
    bool FindCranePosition(VisVector_cl& position, EGenericObject& target) const;
    static void ForgetLastCraneQuery();
    // Whether the hooked load may be set down at the point: its shapes, standing on the
    // floor there, touch nothing but the ground objects a load may rest on (objects
    // placed on the terrain), and never the crane itself. False without a load.
    bool CanPlaceLoadAt(const VisVector_cl& point) const;
    // Mode 1: the load's x, y and the top of its route-finder shapes; mode 2: 75 above
    // that. False for a load without shapes.
    bool GetLoadPoint(int mode, EGenericObject& load, VisVector_cl& out) const;
    // The crane motions, each true once done. Until the boom moves as a model, each is done
    // at the step it is asked and carries the hooked load along; the winch lifts at its
    // speed.
    bool MoveHookAboveLoad(EGenericObject& /*load*/, bool /*buoyMarked*/) { return true; }
    bool LowerHookTo(float /*height*/) { return true; }
    bool LiftLoadTo(float height);
    bool MoveLoadTo(const VisVector_cl& point);
    // The hooked load is set on the floor under it and let go.
    bool PutDownLoad();
    bool RetractArms() { return true; }
    bool ReturnBoomToRest() { return true; }

    bool mSupportsOut = false;
    // The load on the hook by identifier (-1 none).
    int32_t mHookedLoadId = -1;
    // A boom, hook or load motion could not be completed.
    bool mBlocked = false;

private:
    bool SearchCranePosition(VisVector_cl& position, EGenericObject& target) const;
};
