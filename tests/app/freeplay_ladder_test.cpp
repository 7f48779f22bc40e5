// The turntable ladder and the crane truck in free play on the build's town, headless, as
// the player has them: each bought in its department's browser and called in to a street.
// The ladder, called to a burning house and left standing, puts its basket cannon to the
// fire by itself; the crane arrives folded with its boom on the roof.
#include "tests/app/freeplay_session.h"

#include "Game/effects/EWaterJet.h"
#include "Game/objects/EObject.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindDLK.h"

namespace {

using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicle;
using freeplaytest::StartEventOfClass;
using freeplaytest::StreetBy;

class FreeplayLadder : public freeplaytest::FreeplayGame {
protected:
    FreeplayLadder() : FreeplayGame("ladder_", 0.25f, 10) {}
};

TEST_F(FreeplayLadder, ABoughtLadderStandingByABurningHouseSpraysItFromItsBasket) {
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

    const VisVector_cl to = StreetBy(at);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"Ladder", to, "ladder-01-buying"), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicle(scene, 6)) != nullptr; }));
    auto* ladder = dynamic_cast<EVehicleKindDLK*>(truck->GetKind());
    ASSERT_NE(ladder, nullptr);
    ASSERT_NE(ladder->mBasket, nullptr) << "the parts from the prototype's records";
    ASSERT_NE(ladder->mCannon, nullptr);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(ladder->mSegments[i], nullptr) << i;
        EXPECT_GT(ladder->mSegmentLengths[i], 100.0f) << "measured on the segment's model " << i;
    }
    EXPECT_GT(ladder->GetMaxExtension(), 500.0f);

    // Standing without orders near the fire, the ladder turns its basket cannon to it.
    EXPECT_TRUE(
        RunUntil(app, 150.0f, [&] { return ladder->GetWaterJet() && ladder->GetWaterJet()->IsActive(); }))
        << "the ladder at " << truck->mPosition.x << " " << truck->mPosition.y << ", the fire at " << at.x
        << " " << at.y;
    Shot(app, "ladder-02-spraying", &truck->mPosition, 1100.0f);
    // The basket followed the ladder: it lies at the tip of the last segment.
    const VisVector_cl tip = ladder->mSegments[3]->mPosition;
    const VisVector_cl d = ladder->mBasket->mPosition - tip;
    EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), ladder->mSegmentLengths[3] + 100.0f);
}

TEST_F(FreeplayLadder, ABoughtCraneArrivesFoldedWithItsBoomOnTheRoof) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(StartEventOfClass(freeplay, u"EFPRandomFire", event, at));
    const VisVector_cl to = StreetBy(at);
    ASSERT_GT(BuyAndCallIn(app, u"THW", u"Crane", to, "crane-01-buying"), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicle(scene, 1)) != nullptr; }));
    auto* crane = dynamic_cast<EVehicleKindBKF*>(truck->GetKind());
    ASSERT_NE(crane, nullptr);
    for (int i = 0; i < EVehicleKindBKF::kPartCount; ++i) ASSERT_NE(crane->GetPart(i), nullptr) << i;
    EXPECT_GT(crane->GetMaxExtension(), 500.0f) << "arms measured on their models";
    auto arrived = [&] {
        const float dx = truck->mPosition.x - to.x, dy = truck->mPosition.y - to.y;
        return truck->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
    };
    EXPECT_TRUE(RunUntil(app, 150.0f, arrived))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y;
    EXPECT_TRUE(crane->IsInTransportPose());
    // The boom rides with the truck: the arm lies above the roof, the hook beside it.
    const EGenericObject* arm = crane->GetPart(EVehicleKindBKF::kArmPart);
    EXPECT_GT(arm->mPosition.z, truck->mPosition.z + 100.0f);
    EXPECT_FALSE(crane->IsRopeVisible(0));
    Shot(app, "crane-02-arrived", &truck->mPosition, 900.0f);
}

} // namespace
