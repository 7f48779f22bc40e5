// The doors that move by their model's own sequences, as the player sees them on the
// build's town: the equipment truck's crew let out, a firefighter sent with the order's
// button for the shears opens the locker shutter nearest to him, which rolls up (its slats
// rise into the housing) and comes down again once he holds them; beside the cab he still
// fetches from a locker, and boards by the cab's door beside him without a shutter moving;
// a game saved while a shutter stands open shows it open when it is loaded.
// With Q4_PLAYTHROUGH_SHOTS the open shutter is kept as a picture.
#include "tests/app/freeplay_session.h"

#include "Game/objects/EPartAnimation.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/SaveGame.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using freeplaytest::Order;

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

// The names of the vehicle's hinged doors that are swinging or stand open now.
void AddSwungDoors(EVehicle* v, std::set<std::string>& swung) {
    for (const auto& record : static_cast<EPrototypeVehicle*>(v->mPrototype)->mDoors) {
        auto animation = v->mDoorAnimations.find(record->mId);
        if (animation != v->mDoorAnimations.end() && animation->second &&
            animation->second->mState != EPartAnimation::kClosed)
            swung.insert(record->mName.ToNarrow().GetText());
    }
}

class FreeplayDoors : public freeplaytest::FreeplayGame {
protected:
    FreeplayDoors() : FreeplayGame("doors_", 0.25f, 167, true) {}

    // The equipment truck called in and its crew let out: the truck and the firefighter
    // who can fetch the shears, standing idle.
    void LetOutTheCrew(GameApp& app) {
        EScene* scene = GetScene();
        const VisVector_cl to(0.0f, -100.0f, 0, 1);
        ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"rw", to), 0);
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
        for (int32_t id : crew)
            if (EPerson* p = id > 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
                p && !firefighter && p->HasCommand("GetShears"))
                firefighter = p;
        ASSERT_NE(firefighter, nullptr);
        ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return firefighter->IsIdle(); }));
    }

    EVehicle* truck = nullptr;
    EPerson* firefighter = nullptr;
};

TEST_F(FreeplayDoors, AFirefighterFetchingTheShearsRollsALockerShutterUpAndDown) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    ASSERT_NO_FATAL_FAILURE(LetOutTheCrew(app));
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

// Each action opens its own doors only: beside the cab's door on the far side from where
// the crew got out, the shears still come out of a locker (the cab door stays shut), and
// boarding again opens the cab's door beside him while every shutter stays down.
TEST_F(FreeplayDoors, BesideTheCabTheKitComesFromALockerAndTheCrewBoardsByTheCabsDoor) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    ASSERT_NO_FATAL_FAILURE(LetOutTheCrew(app));
    // Sent on foot to stand off the cab's door on the left, as a click on the ground there.
    const VisVector_cl beside = truck->mRotation * VisVector_cl(200.0f, 150.0f, 0.0f) +
                                VisVector_cl(truck->mPosition.x, truck->mPosition.y, truck->mPosition.z);
    ASSERT_TRUE(Order("MoveTo", firefighter, VisVector_cl(beside.x, beside.y, beside.z, 1)));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] {
        return firefighter->IsIdle() &&
               std::hypot(firefighter->mPosition.x - beside.x, firefighter->mPosition.y - beside.y) < 60.0f;
    })) << "beside the cab";

    std::set<std::string> swung;
    float highest = 0.0f;
    ASSERT_TRUE(Order("GetShears", firefighter, truck));
    EXPECT_TRUE(RunUntil(app, 40.0f, [&] {
        highest = std::max(highest, HighestShutterRise(truck));
        AddSwungDoors(truck, swung);
        return firefighter->mEquipment == 2;
    })) << "the shears fetched";
    EXPECT_GT(highest, 40.0f) << "from a locker";
    EXPECT_TRUE(swung.empty()) << "no cab door opens for the kit, but " << *swung.begin();
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return firefighter->IsIdle() && HighestShutterRise(truck) < 0.5f; }));

    swung.clear();
    highest = 0.0f;
    bool shot = false;
    ASSERT_TRUE(Order("EnterCar", firefighter, truck));
    EXPECT_TRUE(RunUntil(app, 40.0f, [&] {
        highest = std::max(highest, HighestShutterRise(truck));
        AddSwungDoors(truck, swung);
        if (!shot && !swung.empty()) {
            shot = true;
            Shot(app, "doors-03-boarding-by-the-cab", &truck->mPosition, 700.0f);
        }
        return truck->GetPassengerCount() > 0;
    })) << "aboard again";
    EXPECT_LT(highest, 0.5f) << "boarding rolls no shutter up";
    EXPECT_EQ(swung, std::set<std::string>{"door_left"}) << "the cab's door beside him";
}

// A shutter up when the game is saved is up when it is loaded (the saved game keeps no
// place of a door's sequence, but whether the door is open), and comes down as the
// firefighter, holding the shears, lets it.
TEST_F(FreeplayDoors, AShutterUpWhenTheGameIsSavedIsUpAfterTheLoad) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    ASSERT_NO_FATAL_FAILURE(LetOutTheCrew(app));
    ASSERT_TRUE(Order("GetShears", firefighter, truck));
    ASSERT_TRUE(RunUntil(app, 40.0f, [&] { return HighestShutterRise(truck) > 40.0f; })) << "a shutter up";
    const int32_t truckId = truck->mID, firefighterId = firefighter->mID;
    ASSERT_TRUE(SaveGame(GetSaveSlotName(0), u"A shutter up"));
    ASSERT_TRUE(LoadSaveGame(GetSaveSlotName(0)));
    if (SW3Interface::LoadingPage && SW3Interface::LoadingPage->IsAttached())
        SW3Interface::LoadingPage->StartIfEnabled();
    truck = Actor::AsVehicle(GetScene()->FindObject(truckId));
    firefighter = Actor::AsPerson(GetScene()->FindObject(firefighterId));
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(firefighter, nullptr);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_GT(HighestShutterRise(truck), 40.0f) << "still up as the loaded game shows it";
    Shot(app, "doors-04-after-the-load", &truck->mPosition, 700.0f);
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return firefighter->mEquipment == 2; })) << "the shears fetched";
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return HighestShutterRise(truck) < 0.5f; })) << "and down again";
}

} // namespace
