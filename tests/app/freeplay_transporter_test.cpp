// The wheel-loader transporter in free play on the build's town, headless, as the player
// has it: bought in the technical department's browser and called in to a street, ordered
// to put its loader down (the winch lowers the carried loader and a working loader drives
// off behind it) and then to take the loader back on board. The bridge layer, bought on a
// harbour map, lays its bridge over the basin at the crossing the map has for it.
#include "tests/app/freeplay_session.h"

#include "Game/objects/prototypechild.h"
#include "Game/objects/prototypetypes.h"

#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/world/bridgeinstallpoint.h"

namespace {

using freeplaytest::FindSquadVehicle;
using freeplaytest::Order;

class FreeplayTransporter : public freeplaytest::FreeplayGame {
protected:
    FreeplayTransporter() : FreeplayGame("transporter_", 0.25f, 12) {}
};

TEST_F(FreeplayTransporter, ABoughtLoaderTransporterPutsItsLoaderDownAndTakesItBack) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();

    const VisVector_cl to(0, 1200, 0, 1);
    ASSERT_GT(BuyAndCallIn(app, u"THW", u"TRL", to, "transporter-01-buying"), 0);
    EVehicle* transporter = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (transporter = FindSquadVehicle(scene, 101)) != nullptr; }));
    auto* kind = dynamic_cast<EVehicleKindTRL*>(transporter->GetKind());
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->IsLoaded()) << "it comes with its loader";
    ASSERT_NE(kind->GetCarried(), nullptr) << "shown as the carried model";

    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return transporter->IsIdle() && !transporter->IsMoving(); }));
    ASSERT_TRUE(Order("UnloadVehicle", transporter, transporter));
    int32_t backDoor = -1;
    for (const auto& d : static_cast<EPrototypeVehicle*>(transporter->mPrototype)->mDoors)
        if (static_cast<const EPrototypeDoor*>(d.get())->mActionType == 3) backDoor = d->mId;
    ASSERT_NE(backDoor, -1) << "a back door";
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] { return transporter->mDoorAnimations.count(backDoor) > 0; }))
        << "the winch opens the back door";
    EVehicle* loader = nullptr;
    EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return !kind->IsLoaded() && !kind->IsLoading(); }));
    loader = FindSquadVehicle(scene, 100);
    ASSERT_NE(loader, nullptr) << "a working loader from the catalogue";
    Shot(app, "transporter-02-unloaded", &transporter->mPosition, 900.0f);
    EXPECT_FALSE(loader->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_TRUE(loader->AreCommandsEnabled());
    EXPECT_TRUE(kind->GetCarried()->mHidden) << "the model goes";

    ASSERT_TRUE(Order("UploadVehicle", loader, transporter));
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return kind->IsLoaded() && !kind->IsLoading(); }));
    Shot(app, "transporter-03-loaded", &transporter->mPosition, 900.0f);
    EXPECT_FALSE(kind->GetCarried()->mHidden);
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return FindSquadVehicle(scene, 100) == nullptr; }))
        << "the loader leaves the game once on board";
}

// The second free-play map has the harbour, and over its western basin the crossing: the
// bridge layer bought and called in to the quay is ordered to lay its bridge there (the
// player points at the water between the quays) and does.
TEST_F(FreeplayTransporter, ABoughtBridgeLayerLaysItsBridgeOverTheHarbourAtTheMapsCrossing) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    EScene* scene = GetScene();
    ASSERT_EQ(scene->mBridgeInstallPoints.GetCount(), 1) << "the harbour's crossing";
    auto* point = static_cast<EBridgeInstallPoint*>(scene->mBridgeInstallPoints.First()->GetValue());
    ASSERT_NE(point, nullptr);
    ASSERT_FALSE(point->mInstalled);
    EXPECT_TRUE(point->IsInstallAreaFree()) << "nothing stands in the way of the bridge";
    VisVector_cl stand;
    point->GetApproachPosition(stand, nullptr, EBridgeInstallPoint::kApproachSide, nullptr);

    ASSERT_GT(BuyAndCallIn(app, u"THW", u"BLF", freeplaytest::StreetBy(stand), "bridge-01-buying"), 0);
    EVehicle* layer = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (layer = FindSquadVehicle(scene, 2)) != nullptr; }));
    ASSERT_NE(dynamic_cast<EVehicleKindBLF*>(layer->GetKind()), nullptr);
    ASSERT_TRUE(RunUntil(app, 150.0f, [&] { return layer->IsIdle() && !layer->IsMoving(); }));

    // The player points at the water between the quays.
    const VisVector_cl gap = point->GetBox().GetCenter();
    Game* game = Game::Current();
    game->GetPlayer(game->GetCurrentPlayerIndex()).SetCommandPosition({gap.x, gap.y, gap.z, 1}, 0.0);
    ASSERT_TRUE(Order("Install", layer, nullptr));
    EXPECT_TRUE(RunUntil(app, 600.0f, [&] { return point->mInstalled; }))
        << "the bridge layer at " << layer->mPosition.x << " " << layer->mPosition.y << ", to stand at "
        << stand.x << " " << stand.y;
    Shot(app, "bridge-02-laid", &gap, 1600.0f);
}

} // namespace
