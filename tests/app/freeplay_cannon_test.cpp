// A tank engine in free play on the build's town, headless, as the player has it: a house
// fire started by the freeplay's own event start, the engine bought in the fire
// department's browser and called in to the street by the house, then sent at the house;
// its roof cannon turns to the fire and sprays it until the fire is out.
#include "tests/app/freeplay_session.h"

#include "Game/effects/EWaterJet.h"
#include "Game/objects/EObject.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

namespace {

using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicleOf;
using freeplaytest::Order;
using freeplaytest::StartEventOfClass;
using freeplaytest::StreetBy;

class FreeplayCannon : public freeplaytest::FreeplayGame {
protected:
    FreeplayCannon() : FreeplayGame("cannon_", 0.25f, 10, true) {}
};

TEST_F(FreeplayCannon, ABoughtTankEngineSentAtABurningHouseSpraysItUntilItIsOut) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();

    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(StartEventOfClass(freeplay, u"EFPRandomFire", event, at));
    EFireObject* fire = FindIncidentFire(scene, event->GetSequenceNumber());
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fire->mParent, nullptr);
    EGenericObject* house = fire->mParent;

    const VisVector_cl to = StreetBy(at);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"TankEngine", to, "cannon-01-buying"), 0);
    EVehicle* engine = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (engine = FindSquadVehicleOf(scene, u"tlf")) != nullptr; }));
    auto* cannon = dynamic_cast<EVehicleKindTLF*>(engine->GetKind());
    ASSERT_NE(cannon, nullptr) << "the tank engine's own controller";
    ASSERT_NE(cannon->GetCannon(), nullptr) << "its roof cannon from the prototype's record";
    EXPECT_TRUE(cannon->GetCannon()->mEntity != nullptr);

    // It drives to the street by the house; there the player sends it at the house with
    // the order a click on the house gives.
    auto arrived = [&] {
        const float dx = engine->mPosition.x - to.x, dy = engine->mPosition.y - to.y;
        return engine->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
    };
    EXPECT_TRUE(RunUntil(app, 120.0f, arrived))
        << "the engine at " << engine->mPosition.x << " " << engine->mPosition.y;
    Shot(app, "cannon-02-arrived", &engine->mPosition, 1100.0f);
    ASSERT_TRUE(Order("Extinguish", engine, house));
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return engine->IsCurrentAction("EActionExtinguish"); }));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] {
        return cannon->GetWaterJet() && cannon->GetWaterJet()->IsActive();
    })) << "the cannon turns to the fire and the water runs";
    EXPECT_EQ(cannon->mTargetTag, house->mID);
    EXPECT_GT(cannon->GetWaterJet()->GetPointCount(), 1) << "a stream between nozzle and fire";
    Shot(app, "cannon-03-spraying", &engine->mPosition, 1100.0f);

    // Meanwhile the fire may have spread to what stands by the house (the clicks of calling
    // the engine in take their time): once the house is out, the player sends the engine at
    // each of them that burns in turn.
    auto spread = [&]() -> EGenericObject* {
        if (fire->mParent && !fire->mParent->mBurning)
            for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
                if (auto* f = dynamic_cast<EFireObject*>(n->GetValue());
                    f && f->mIncidentTag == event->GetSequenceNumber() && f->IsBurning() && f->mParent)
                    return f->mParent;
        return nullptr;
    };
    EGenericObject* aimed = house;
    EXPECT_TRUE(RunUntil(app, 180.0f,
                         [&] {
                             if (!event->IsRunning()) return true;
                             if (EGenericObject* next = spread(); next && next != aimed && engine->IsIdle()) {
                                 aimed = next;
                                 EXPECT_TRUE(Order("Extinguish", engine, next))
                                     << "the engine sent on at " << next->GetID();
                             }
                             return false;
                         }))
        << "fuel " << fire->mFuel;
    EXPECT_FALSE(fire->IsBurning());
    Shot(app, "cannon-04-out", &engine->mPosition, 1100.0f);
}

} // namespace
