// Helicopters over the build's town in the running free play: one called in high over the
// map's edge flies to a street by its flight action (the real flight search over the
// town), another takes off from the ground and lands on a street, its rotor going down.

#include "tests/app/freeplay_session.h"

#include "Game/actions/units/EActionFlyTo.h"
#include "Game/objects/EActionList.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"

#include <cmath>

namespace {

using freeplaytest::StreetBy;

class FreeplayFlight : public freeplaytest::FreeplayGame {
protected:
    FreeplayFlight() : FreeplayGame("flight_", 0.25f, 12, true) {}

    // A rescue helicopter (type 22) of the player's at the point, hovering at its height.
    EVehicle* Helicopter(EScene* scene, const VisVector_cl& at) {
        EPrototype* prototype =
            GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Ambulance/rtw.q4p"));
        EXPECT_NE(prototype, nullptr);
        auto* v = prototype ? dynamic_cast<EVehicle*>(scene->AddObjectFromPrototype(prototype, -1)) : nullptr;
        if (!v) return nullptr;
        v->SetVehicleType(22);
        v->mIsSquadUnit = true;
        v->SetSpeed(20.0f);
        v->mHeightOffset = at.z;
        v->SetTransformAndPlace(at, v->mRotation);
        return v;
    }
};

float Distance2D(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(FreeplayFlight, HelicoptersFlyOverTheTownAndLandOnAStreet) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    ESceneGrid& grid = scene->GetGrid();

    // High over the west edge, sent to a street in the east without landing.
    const VisVector_cl west(-3500.0f, 0.0f, grid.GetFloorHeight(VisVector_cl(-3500, 0, 32000)) + 1300.0f);
    EVehicle* high = Helicopter(scene, west);
    ASSERT_NE(high, nullptr);
    ASSERT_TRUE(high->IsHelicopter());
    const VisVector_cl east = StreetBy(VisVector_cl(2500.0f, 1500.0f, 0.0f));
    ASSERT_NE(high->PushActionFlyTo(kPushAppend, east.x, east.y, 0.0f, false, -1.0f), nullptr);
    Shot(app, "flight-01-start", &high->mPosition, 2500.0f);
    bool halfway = false;
    EXPECT_TRUE(RunUntil(app, 120.0f,
                         [&] {
                             if (!halfway && high->mPosition.x > 0.0f) {
                                 halfway = true;
                                 Shot(app, "flight-02-over-the-town", &high->mPosition, 2500.0f);
                             }
                             return !high->HasActions();
                         }))
        << "at " << high->mPosition.x << " " << high->mPosition.y << " " << high->mPosition.z;
    EXPECT_LT(Distance2D(high->mPosition, east), 150.0f)
        << "at " << high->mPosition.x << " " << high->mPosition.y << ", sent to " << east.x << " " << east.y;
    EXPECT_GT(high->mPosition.z, grid.GetFloorHeight(high->mPosition) + 500.0f) << "it stays up";
    EXPECT_FALSE(high->IsMoving());
    Shot(app, "flight-03-arrived", &high->mPosition, 2500.0f);

    // From a street to another, landing: the take-off, the flight and the descent.
    const VisVector_cl from = StreetBy(VisVector_cl(-1500.0f, -2000.0f, 0.0f));
    VisVector_cl ground(from.x, from.y, grid.GetFloorHeight(VisVector_cl(from.x, from.y, 32000)));
    EVehicle* low = Helicopter(scene, ground);
    ASSERT_NE(low, nullptr);
    ASSERT_TRUE(low->IsOnGround());
    auto* kind = dynamic_cast<EVehicleKindHelicopter*>(low->GetKind());
    ASSERT_NE(kind, nullptr);
    const VisVector_cl to = StreetBy(VisVector_cl(1500.0f, -2000.0f, 0.0f));
    auto* flight =
        static_cast<EActionFlyTo*>(low->PushActionFlyTo(kPushAppend, to.x, to.y, 0.0f, true, 90.0f));
    ASSERT_NE(flight, nullptr);
    float highest = low->mPosition.z;
    bool shotInFlight = false;
    EXPECT_TRUE(RunUntil(app, 150.0f,
                         [&] {
                             highest = std::max(highest, low->mPosition.z);
                             if (!shotInFlight && low->HasActions() &&
                                 flight->mState == EActionFlyTo::kFlying &&
                                 flight->mDistanceFlown > 1000.0f) {
                                 shotInFlight = true;
                                 Shot(app, "flight-04-second-in-the-air", &low->mPosition, 2000.0f);
                             }
                             return !low->HasActions();
                         }))
        << "at " << low->mPosition.x << " " << low->mPosition.y << " " << low->mPosition.z;
    EXPECT_GT(highest, ground.z + 300.0f) << "it took off";
    EXPECT_LT(Distance2D(low->mPosition, to), 150.0f)
        << "at " << low->mPosition.x << " " << low->mPosition.y << ", sent to " << to.x << " " << to.y;
    EXPECT_LT(low->mPosition.z - grid.GetFloorHeight(VisVector_cl(low->mPosition.x, low->mPosition.y, 32000)),
              20.0f)
        << "on the ground again";
    EXPECT_EQ(kind->mRotorSoundName, BLString("mod:Audio/FX/Vehicles/Rotor03.wav")) << "the rotor ran down";
    Shot(app, "flight-05-landed", &low->mPosition, 1500.0f);
}

} // namespace
