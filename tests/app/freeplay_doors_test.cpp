// The doors that move by their model's own sequences, as the player sees them on the
// build's town: the equipment truck's crew let out, a firefighter sent with the order's
// button for the shears opens the locker shutter nearest to him, which rolls up (its slats
// rise into the housing) and comes down again once he holds them. With
// Q4_PLAYTHROUGH_SHOTS the open shutter is kept as a picture.
#include "tests/app/freeplay_session.h"

#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using freeplaytest::Order;

class FreeplayDoors : public freeplaytest::FreeplayGame {
protected:
    FreeplayDoors() : FreeplayGame("doors_", 0.25f, 167, true) {}
};

// How far the lowest slat of the vehicle's shutters stands above its seat (the most of any).
float HighestShutterRise(EVehicle* v) {
    float most = 0.0f;
    for (const auto& record : static_cast<EPrototypeVehicle*>(v->mPrototype)->mDoors) {
        if (static_cast<const EPrototypeDoor*>(record.get())->mDoorType != 1) continue;
        auto state = v->mDoorStates.find(record->mId);
        if (state == v->mDoorStates.end() || !state->second.mEntity) continue;
        VisVector_cl slat, housing;
        VisQuaternion_cl turn;
        if (!VisGetBoneCurrentWorldSpaceTransformation(state->second.mEntity, 1, slat, turn) ||
            !VisGetBoneCurrentWorldSpaceTransformation(state->second.mEntity, 0, housing, turn))
            continue;
        most = std::max(most, slat.z - housing.z);
    }
    return most;
}

TEST_F(FreeplayDoors, AFirefighterFetchingTheShearsRollsALockerShutterUpAndDown) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    const VisVector_cl to(0.0f, -100.0f, 0, 1);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"rw", to), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] {
        for (auto* n = scene->mVehicles.First(); n && !truck; n = scene->mVehicles.Next(n))
            if (auto* v = dynamic_cast<EVehicle*>(n->GetValue());
                v && v->mIsSquadUnit && freeplaytest::IsUnitOf(v, u"rw") && v->GetPassengerCount() > 0)
                truck = v;
        return truck != nullptr;
    }));
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return truck->IsIdle() && !truck->IsMoving(); }));
    std::vector<int32_t> crew(truck->mPassengers.begin(), truck->mPassengers.end());
    ASSERT_TRUE(Order("EmptyCar", truck, truck));
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] { return truck->GetPassengerCount() == 0; }));
    EXPECT_LT(HighestShutterRise(truck), 0.5f) << "the shutters are down while nobody fetches";

    EPerson* firefighter = nullptr;
    for (int32_t id : crew)
        if (EPerson* p = id > 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
            p && !firefighter && p->HasCommand("GetShears"))
            firefighter = p;
    ASSERT_NE(firefighter, nullptr);
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return firefighter->IsIdle(); }));
    ASSERT_TRUE(Order("GetShears", firefighter, truck));
    float highest = 0.0f;
    bool shot = false;
    EXPECT_TRUE(RunUntil(app, 40.0f, [&] {
        highest = std::max(highest, HighestShutterRise(truck));
        // Taken as it starts to rise: the picture's own frames carry it to the top.
        if (!shot && highest > 1.0f) {
            shot = true;
            Shot(app, "doors-01-shutter-open", &truck->mPosition, 700.0f);
        }
        return firefighter->mEquipment == 2;
    })) << "the shears fetched";
    EXPECT_GT(highest, 40.0f) << "a shutter rolled up";
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return HighestShutterRise(truck) < 0.5f; }))
        << "and came down again";
    Shot(app, "doors-02-shutter-closed", &truck->mPosition, 700.0f);
}

} // namespace
