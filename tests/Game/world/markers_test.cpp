/*
 * Checks how map marker actors start out and the few behaviours some of them add. A table-driven
 * test builds the marker kinds through one factory signature and inspects them as plain Actor
 * objects. The other tests work on concrete classes: what a decal's copy constructor carries over,
 * what a force field stores, and how visibility relates to mHidden. That relation differs by
 * class: a detail polygon keeps a separate switch, while a liquid uses the flag itself.
 */
#include "Game/effects/EFireObject.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/street.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/forcefield.h"
#include "Game/world/liquid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct MarkerCase {
    const char* name;
    std::function<std::unique_ptr<Actor>()> make;
    uint32_t type;
};

// Gives each class the same signature, so its instantiations fit MarkerCase::make. T needs a
// default constructor and must derive from Actor; the object is later deleted through an Actor
// pointer.
template <class T>
std::unique_ptr<Actor> Make() {
    return std::make_unique<T>();
}

TEST(MapMarkers, EachKindStartsAsAnUnplacedVisibleActorOfItsType) {
    // Each expected type is a single bit of its own, from 128 (1 << 7) to 0x200000 (1 << 21).
    // Written as numbers, they also catch a changed constant.
    const MarkerCase cases[] = {
        {"EFireObject", Make<EFireObject>, 128},
        {"EPath", Make<EPath>, 256},
        {"EForceField", Make<EForceField>, 512},
        {"EForceVolume", Make<EForceVolume>, 1024},
        {"ETrigger", Make<ETrigger>, 2048},
        {"EStreet", Make<EStreet>, 4096},
        {"ESpawnPoint", Make<ESpawnPoint>, 0x4000},
        {"EDetailPolygon", Make<EDetailPolygon>, 0x8000},
        {"EWaitingPoint", Make<EWaitingPoint>, 0x10000},
        {"EAmbientPolygon", Make<EAmbientPolygon>, 0x20000},
        {"EBridgeInstallPoint", Make<EBridgeInstallPoint>, 0x40000},
        {"EStoppingPoint", Make<EStoppingPoint>, 0x80000},
        {"EDecal", Make<EDecal>, 0x100000},
        {"EStartEntryPoint", Make<EStartEntryPoint>, 0x200000},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Actor> actor = c.make();
        EXPECT_EQ(actor->GetType(), c.type);
        EXPECT_EQ(actor->GetID(), -1);
        EXPECT_FALSE(actor->mHidden);
        EXPECT_FALSE(actor->mBurning);
    }
    EXPECT_FALSE(EFireObject().mInActiveFireList);
}

TEST(MapMarkers, DecalCloneTakesNameAndBoxButNotThePlaceInTheScene) {
    EDecal original;
    original.SetName(u"Oil stain");
    original.ExtendBoundingBox(VisVector_cl(-10, -20, 0), VisVector_cl(30, 40, 5));
    // From here on, the values differ from what a fresh actor has, so a clone that copied any of
    // those checked below would fail.
    original.mID = 17;
    original.mCellMinX = 3;
    original.mCellMaxY = 4;
    original.mHidden = true;
    original.mNetCopy = &original;

    EDecal clone(original);
    EXPECT_EQ(clone.GetType(), static_cast<uint32_t>(kActorDecal));
    EXPECT_TRUE(clone.GetName() == BLWString(u"Oil stain"));
    EXPECT_FALSE(clone.mBoxEmpty);
    EXPECT_TRUE(clone.mBoxMin == VisVector_cl(-10, -20, 0));
    EXPECT_TRUE(clone.mBoxMax == VisVector_cl(30, 40, 5));
    EXPECT_EQ(clone.GetID(), -1);
    EXPECT_EQ(clone.mCellMinX, -1);
    EXPECT_EQ(clone.mCellMaxY, -1);
    EXPECT_EQ(clone.mNetCopy, nullptr);
    EXPECT_FALSE(clone.mHidden);

    // An empty box stays empty.
    EDecal blank;
    EXPECT_TRUE(EDecal(blank).mBoxEmpty);
}

TEST(MapMarkers, ForceFieldKeepsCentreRadiusAndForce) {
    EForceField field(VisVector_cl(100, -200, 50, 0), 300.0f, 4000.0f);
    EXPECT_TRUE(field.mPosition == VisVector_cl(100, -200, 50));
    // The centre went in with w = 0, yet 1 is expected: the fourth component must not be taken
    // over from the argument.
    EXPECT_EQ(field.mPosition.w, 1.0f);
    EXPECT_EQ(field.mRadius, 300.0f);
    EXPECT_EQ(field.mForce, 4000.0f);
    EXPECT_EQ(field.GetType(), static_cast<uint32_t>(kActorForceField));

    EForceField unset;
    EXPECT_TRUE(unset.mPosition == VisVector_cl(0, 0, 0));
}

TEST(MapMarkers, DetailPolygonVisibilitySwitchIsItsOwn) {
    EDetailPolygon polygon;
    EXPECT_FALSE(polygon.IsVisible());
    polygon.SetVisible(true);
    EXPECT_TRUE(polygon.IsVisible());
    // Still false after both calls: the switch must not write the actor's flag.
    EXPECT_FALSE(polygon.mHidden);
    polygon.SetVisible(false);
    EXPECT_FALSE(polygon.IsVisible());
    EXPECT_FALSE(polygon.mHidden);
}

TEST(MapMarkers, LiquidVisibilityIsTheHiddenFlag) {
    ELiquid liquid;
    EXPECT_TRUE(liquid.IsVisible());
    liquid.SetVisible(false);
    EXPECT_TRUE(liquid.mHidden);
    EXPECT_FALSE(liquid.IsVisible());
    // Hiding twice must leave it hidden; a toggle would show it again here.
    liquid.SetVisible(false);
    EXPECT_TRUE(liquid.mHidden);
    liquid.SetVisible(true);
    EXPECT_FALSE(liquid.mHidden);
    EXPECT_TRUE(liquid.IsVisible());
    // Hides without SetVisible, so IsVisible has to follow this route as well.
    liquid.Hide();
    EXPECT_FALSE(liquid.IsVisible());
}

} // namespace
