// The turntable ladder and the crane truck in free play on the build's town, headless, as
// the player has them: each bought in its department's browser and called in to a street.
// The ladder, called to a burning house and left standing, puts its basket cannon to the
// fire by itself and, set up and sent on or home, folds away before it drives; the crane arrives folded with
// its boom on the roof, and, sent to a burnt-out car, drives to its lifting place, sets up, swings its boom
// over the wreck, lifts it, and at the player's second order carries it aside and sets it down. A tree blown
// down across a car is lifted off it the same way (the car can then be handled again), another off the walker
// it struck down, who is freed; the fallen trunks are offered the lift, the standing trees are not, nor the
// car under a trunk; a parked car is lifted and set down as a wreck is.
#include "tests/app/freeplay_session.h"

#include "Game/effects/EWaterJet.h"
#include "Game/facade/VehicleObject.h"
#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/freeplay/events/EFPTumbledTree.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindDLK.h"

namespace {

using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicle;
using freeplaytest::Order;
using freeplaytest::StartEventOfClass;
using freeplaytest::StreetBy;

class FreeplayLadder : public freeplaytest::FreeplayGame {
protected:
    // The seed chooses the house the random fire takes: with this one it stands by a street
    // the ladder can park in within its reach (with the flat, the window house and the busy
    // street on the towns, the one before set a block's inner house alight, 1,000 units
    // from the nearest street).
    FreeplayLadder() : FreeplayGame("ladder_", 0.25f, 11, true) {}
    void CraneLiftsAndSetsDown(GameApp& app, EVehicle* car, const std::string& shot);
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

    // Set up where it stands and then sent on with a click on the street, the ladder folds
    // away before its wheels turn, then drives there.
    ASSERT_TRUE(Order("Install", truck, truck));
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return ladder->mInstalled && truck->IsIdle(); }));
    const VisVector_cl stood = truck->mPosition;
    const VisVector_cl on = StreetBy(VisVector_cl(stood.x + 1500.0f, stood.y, stood.z, 1));
    ASSERT_TRUE(Order("MoveTo", truck, on));
    bool droveSetUp = false;
    const bool arrived = RunUntil(app, 150.0f, [&] {
        const VisVector_cl moved = truck->mPosition - stood;
        if (std::sqrt(moved.x * moved.x + moved.y * moved.y) > 50.0f &&
            (ladder->mInstalled || ladder->mBasketUp || ladder->mBasketMoving || ladder->mExtension > 0.0f))
            droveSetUp = true;
        const float dx = truck->mPosition.x - on.x, dy = truck->mPosition.y - on.y;
        return truck->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
    });
    EXPECT_TRUE(arrived) << "the ladder at " << truck->mPosition.x << " " << truck->mPosition.y
                         << ", sent to " << on.x << " " << on.y;
    EXPECT_FALSE(droveSetUp) << "it drove with its ladder out";

    // Set up again and sent home with the bar's button, it folds away where it stands and
    // then drives off home.
    ASSERT_TRUE(Order("Install", truck, truck));
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return ladder->mInstalled && truck->IsIdle(); }));
    const VisVector_cl setUp = truck->mPosition;
    ASSERT_TRUE(Order("GoHomeButton", truck, truck));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return !ladder->mInstalled; }));
    const VisVector_cl folded = truck->mPosition - setUp;
    EXPECT_LT(std::sqrt(folded.x * folded.x + folded.y * folded.y), 50.0f) << "folded before it drove";
    EXPECT_TRUE(RunUntil(app, 30.0f,
                         [&] {
                             const VisVector_cl away = truck->mPosition - setUp;
                             return std::sqrt(away.x * away.x + away.y * away.y) > 300.0f;
                         }))
        << "it stayed at " << truck->mPosition.x << " " << truck->mPosition.y;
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

// A parked car of the town, the one nearest the place: standing, shown, no unit's, not one an
// incident put there (a storm's car under a tree is defective).
EVehicle* CraneParkedCar(EScene* scene, const VisVector_cl& at) {
    EVehicle* best = nullptr;
    float bestDistance = 0.0f;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        EVehicle* v = Actor::AsVehicle(n->GetValue());
        if (!v || v->mIsSquadUnit || v->mHidden || v->mWreck || v->mDefective || v->IsMoving() ||
            v->HasActions() || !v->IsCivilVehicle() || v->mPath)
            continue;
        const float d = std::hypot(v->mPosition.x - at.x, v->mPosition.y - at.y);
        if (!best || d < bestDistance) best = v, bestDistance = d;
    }
    return best;
}

float CraneShapeTopOf(EGenericObject* object) {
    ERouteFinder& router = ERouteFinder::Get();
    float top = -1e9f;
    for (int i = 0; i < router.GetObjectShapeCount(object); ++i)
        if (ECollisionObject* shape = router.GetObjectShapeAt(object, i))
            top = std::max(top, shape->GetBoundsMax().z);
    return top;
}

// A free place within the crane's reach, well away from where its load lay.
bool CraneDropPlace(EVehicle* truck, const VisVector_cl& away, VisVector_cl& drop) {
    VehicleObject handle(truck);
    for (int degrees = 0; degrees < 360; degrees += 15)
        for (float r : {500.0f, 650.0f, 400.0f}) {
            const float a = degrees * 3.14159265f / 180.0f;
            drop = VisVector_cl(truck->mPosition.x + r * std::cos(a), truck->mPosition.y + r * std::sin(a),
                                truck->mPosition.z, 1);
            if (std::hypot(drop.x - away.x, drop.y - away.y) > 300.0f && handle.CanCraneDropAt(drop))
                return true;
        }
    return false;
}

// A crane bought and called in to the street by the car, which it lifts at the player's
// order (to its lifting place, the supports out, the hook down onto the car) and at the
// second order sets down on a free place within reach on the other side of the truck.
// The shots are named by the car's kind.
void FreeplayLadder::CraneLiftsAndSetsDown(GameApp& app, EVehicle* car, const std::string& shot) {
    EScene* scene = GetScene();
    const VisVector_cl carAt = car->mPosition;
    ASSERT_GT(BuyAndCallIn(app, u"THW", u"Crane", StreetBy(carAt), (shot + "0-buying").c_str()), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicle(scene, 1)) != nullptr; }));
    auto* crane = dynamic_cast<EVehicleKindBKF*>(truck->GetKind());
    ASSERT_NE(crane, nullptr);
    // At rest where the player clicked, not at a pause on its way.
    const VisVector_cl street = StreetBy(carAt);
    ASSERT_TRUE(RunUntil(app, 150.0f,
                         [&] {
                             return truck->IsIdle() && !truck->IsMoving() &&
                                    std::hypot(truck->mPosition.x - street.x, truck->mPosition.y - street.y) <
                                        150.0f;
                         }))
        << "the crane came to rest at " << truck->mPosition.x << " " << truck->mPosition.y
        << ", not by the street at " << street.x << " " << street.y;

    ERouteFinder::Get().UpdateObject(car); // its shapes as its model has them
    const float top = CraneShapeTopOf(car);
    ASSERT_TRUE(Order("LiftWithCrane", truck, car));
    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return crane->GetHookedLoad() == car && !truck->HasActions(); }))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y << ", the car at " << carAt.x
        << " " << carAt.y;
    ASSERT_EQ(crane->GetHookedLoad(), car);
    EXPECT_TRUE(crane->mSupportsOut);
    EXPECT_NEAR(CraneShapeTopOf(car), top + 75.0f, 5.0f) << "hanging 75 above where it lay";
    EXPECT_LT(crane->mHookDrop, 0.0f);
    EXPECT_TRUE(crane->IsRopeVisible(0));
    Shot(app, (shot + "1-lifted").c_str(), &truck->mPosition, 1100.0f);

    VisVector_cl drop;
    ASSERT_TRUE(CraneDropPlace(truck, carAt, drop)) << "a place to set the car down";
    ASSERT_TRUE(Order("DropWithCrane", truck, drop));
    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return !crane->GetHookedLoad() && crane->IsInTransportPose(); }))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y
        << (truck->HasActions() ? " busy" : " idle") << ", to drop at " << drop.x << " " << drop.y
        << ", the load at " << car->mPosition.x << " " << car->mPosition.y;
    EXPECT_EQ(crane->GetHookedLoad(), nullptr);
    EXPECT_LT(std::hypot(car->mPosition.x - drop.x, car->mPosition.y - drop.y), 40.0f)
        << "set down where the player pointed";
    Shot(app, (shot + "2-dropped").c_str(), &truck->mPosition, 1100.0f);
}

TEST_F(FreeplayLadder, ABoughtCraneLiftsABurntOutCarAndSetsItDownAside) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    // A car burnt out by the street: what a crane clears away.
    EVehicle* wreck = CraneParkedCar(GetScene(), VisVector_cl(0, 0, 0, 1));
    ASSERT_NE(wreck, nullptr);
    VehicleObject(wreck).MakeWreck();
    ASSERT_TRUE(wreck->mWreck);
    // Nobody marks it: the town's cars are recoverable by their kind, so a car that burns
    // out in free play is the crane's to clear.
    EXPECT_TRUE(wreck->mObjectFlags & 0x800u) << "recoverable";
    ASSERT_NO_FATAL_FAILURE(CraneLiftsAndSetsDown(app, wreck, "crane-1"));
}

TEST_F(FreeplayLadder, ABoughtCraneLiftsAParkedCarAndSetsItDownAside) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    // A car parked by the street, whole: the free play's start lit its lamps but left it
    // marked as parked, which makes it the crane's as well.
    EVehicle* parked = CraneParkedCar(GetScene(), VisVector_cl(0, 0, 0, 1));
    ASSERT_NE(parked, nullptr);
    ASSERT_FALSE(parked->mWreck);
    EXPECT_TRUE(parked->AreLightsOff()) << "still marked as parked";
    ASSERT_NO_FATAL_FAILURE(CraneLiftsAndSetsDown(app, parked, "crane-4"));
}

// Whether the lift is offered on the target, as the pointer over it asks.
bool CraneOffersLift(EVehicle* truck, Actor* target) {
    ECommand* lift = ECommandManager::GetInstance()->FindCommand("LiftWithCrane");
    return lift && lift->CheckTarget(truck, target, 0);
}

// A standing tree of the town's streets, shown.
EGenericObject* CraneStandingTree(EScene* scene) {
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        if (object && !object->mHidden && object->mPrototype &&
            object->mPrototype->GetFilePath().Find(u"Trees/tree0") >= 0)
            return object;
    }
    return nullptr;
}

TEST_F(FreeplayLadder, ABoughtCraneLiftsTheFallenTreesOffACarAndOffAWalkerItStruckDown) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    // Every tree set of the town falls, the one across a parked car among them.
    auto* storm = dynamic_cast<EFPTumbledTree*>(freeplaytest::FindEventOfClass(freeplay, u"EFPTumbledTree"));
    ASSERT_NE(storm, nullptr);
    storm->mMinCountTrees = storm->mMaxCountTrees = int32_t(storm->mTreeSets.size());
    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(StartEventOfClass(freeplay, u"EFPTumbledTree", event, at));

    // What fell: the trunks lie shown, a car may lie under one of them.
    std::vector<EGenericObject*> trunks;
    EVehicle* car = nullptr;
    for (int32_t id : storm->mPlacedObjects) {
        Actor* actor = scene->FindActor(id);
        if (EVehicle* v = Actor::AsVehicle(actor))
            car = v;
        else if (auto* object = dynamic_cast<EGenericObject*>(actor); object && !object->mHidden)
            trunks.push_back(object);
    }
    ASSERT_EQ(trunks.size(), storm->mTreeSets.size());
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->mObjectFlags & 0x800u) << "the car under the tree cannot be lifted";
    EGenericObject* tree = trunks.front();
    for (EGenericObject* t : trunks)
        if (std::hypot(t->mPosition.x - car->mPosition.x, t->mPosition.y - car->mPosition.y) <
            std::hypot(tree->mPosition.x - car->mPosition.x, tree->mPosition.y - car->mPosition.y))
            tree = t;
    const VisVector_cl treeAt = tree->mPosition;

    ASSERT_GT(BuyAndCallIn(app, u"THW", u"Crane", StreetBy(treeAt), "crane-20-buying"), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicle(scene, 1)) != nullptr; }));
    auto* crane = dynamic_cast<EVehicleKindBKF*>(truck->GetKind());
    ASSERT_NE(crane, nullptr);
    ASSERT_TRUE(RunUntil(app, 150.0f, [&] { return truck->IsIdle() && !truck->IsMoving(); }));

    // Offered on every fallen trunk, not on what stands in the town as it should.
    for (EGenericObject* t : trunks) EXPECT_TRUE(CraneOffersLift(truck, t)) << t->GetID();
    EGenericObject* standing = CraneStandingTree(scene);
    ASSERT_NE(standing, nullptr);
    EXPECT_FALSE(CraneOffersLift(truck, standing)) << "a standing tree";
    EVehicle* parked = CraneParkedCar(scene, treeAt);
    ASSERT_NE(parked, nullptr);
    // The free play lights every car's lamps at its start but leaves the parked mark a
    // lift needs: a parked car is the crane's too (and is put back at its place later).
    EXPECT_TRUE(CraneOffersLift(truck, parked)) << "a parked car";
    // The car under the trunk is not the crane's while the storm lasts; once it is over (a
    // walker died waiting, as may happen while the crane drives), its flags are back.
    if (storm->IsRunning())
        EXPECT_FALSE(CraneOffersLift(truck, car)) << "the car under the trunk";
    else
        EXPECT_EQ(car->mObjectFlags & 0x890u, 0x890u) << "the storm over, the car's flags are back";

    ERouteFinder::Get().UpdateObject(tree);
    const float top = CraneShapeTopOf(tree);
    // The trunk lies low behind a house's corner from where the camera stands: the player
    // brings it to the middle of the view and turns round it until its end shows.
    ASSERT_TRUE(Order("LiftWithCrane", truck, tree));
    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return crane->GetHookedLoad() == tree && !truck->HasActions(); }))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y << ", the tree at " << treeAt.x
        << " " << treeAt.y;
    ASSERT_EQ(crane->GetHookedLoad(), tree);
    EXPECT_NEAR(CraneShapeTopOf(tree), top + 75.0f, 5.0f) << "hanging 75 above where it lay";
    // Off the car: it may be extinguished, lifted and carried away again.
    EXPECT_EQ(car->mObjectFlags & 0x890u, 0x890u);
    Shot(app, "crane-21-tree-lifted", &truck->mPosition, 1100.0f);

    VisVector_cl drop;
    ASSERT_TRUE(CraneDropPlace(truck, treeAt, drop)) << "a place to set the tree down";
    ASSERT_TRUE(Order("DropWithCrane", truck, drop));
    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return !crane->GetHookedLoad() && crane->IsInTransportPose(); }));
    EXPECT_LT(std::hypot(tree->mPosition.x - drop.x, tree->mPosition.y - drop.y), 40.0f)
        << "set down where the player pointed";
    EXPECT_GT(std::hypot(tree->mPosition.x - treeAt.x, tree->mPosition.y - treeAt.y), 300.0f);
    Shot(app, "crane-22-tree-dropped", &truck->mPosition, 1100.0f);

    // The trunk over the walker it struck down: the crane drives to it, and the lift frees him.
    EGenericObject* onPerson = nullptr;
    for (EGenericObject* t : trunks)
        if (t->mHasEnclosedPerson) onPerson = t;
    ASSERT_NE(onPerson, nullptr);
    EPerson* trapped = onPerson->GetEnclosedPerson();
    ASSERT_NE(trapped, nullptr);
    EXPECT_TRUE(trapped->mObjectFlags & EGenericObject::kFlagEnclosed);
    // The same for the tree on the walker.
    ASSERT_TRUE(Order("LiftWithCrane", truck, onPerson));
    EXPECT_TRUE(
        RunUntil(app, 300.0f, [&] { return crane->GetHookedLoad() == onPerson && !truck->HasActions(); }))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y << ", the tree at "
        << onPerson->mPosition.x << " " << onPerson->mPosition.y;
    EXPECT_FALSE(onPerson->mHasEnclosedPerson);
    EXPECT_FALSE(trapped->mObjectFlags & EGenericObject::kFlagEnclosed) << "free to be treated";
    Shot(app, "crane-23-person-freed", &truck->mPosition, 1100.0f);
}

// The crashed car of a free-play accident, as the scheduler stages it (the first accident
// set that is free; on the harbour's map the one off the quay lies in the water): nobody marks
// it, yet the crane lifts it off the street and sets it down aside.
TEST_F(FreeplayLadder, ABoughtCraneLiftsTheCrashedCarOfAnAccident) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(StartEventOfClass(freeplay, u"EFPEventCarAccident", event, at));
    auto* accident = dynamic_cast<EFPEventCarAccident*>(event);
    ASSERT_NE(accident, nullptr);
    EVehicle* car = Actor::AsVehicle(scene->FindVehicle(accident->mAccidentVehicleId));
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->mObjectFlags & 0x800u) << "recoverable as the town's cars are";
    const VisVector_cl carAt = car->mPosition;

    // Called in by a click on the street by the crash, whose two cars close it from the
    // north: the crane comes down the lane the second car closes and stops before it, the
    // crashed car within its reach.
    ASSERT_GT(BuyAndCallIn(app, u"THW", u"Crane", StreetBy(carAt), "crane-30-buying"), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicle(scene, 1)) != nullptr; }));
    auto* crane = dynamic_cast<EVehicleKindBKF*>(truck->GetKind());
    ASSERT_NE(crane, nullptr);
    // Come to rest where it was sent: a car driving in stands still for a step where its
    // first route ends at the town's edge.
    ASSERT_TRUE(RunUntil(app, 150.0f, [&] { return !truck->HasActions() && !truck->IsMoving(); }));
    ASSERT_TRUE(CraneOffersLift(truck, car))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y << ", the car at " << carAt.x
        << " " << carAt.y;
    ASSERT_TRUE(Order("LiftWithCrane", truck, car));
    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return crane->GetHookedLoad() == car && !truck->HasActions(); }))
        << "the crane at " << truck->mPosition.x << " " << truck->mPosition.y << ", the car at " << carAt.x
        << " " << carAt.y;
    ASSERT_EQ(crane->GetHookedLoad(), car);
    Shot(app, "crane-31-car-lifted", &truck->mPosition, 1100.0f);

    VisVector_cl drop;
    ASSERT_TRUE(CraneDropPlace(truck, carAt, drop)) << "a place to set the car down";
    ASSERT_TRUE(Order("DropWithCrane", truck, drop));
    EXPECT_TRUE(RunUntil(app, 240.0f, [&] { return !crane->GetHookedLoad() && crane->IsInTransportPose(); }));
    EXPECT_LT(std::hypot(car->mPosition.x - drop.x, car->mPosition.y - drop.y), 40.0f)
        << "set down where the player pointed";
    Shot(app, "crane-32-car-dropped", &truck->mPosition, 1100.0f);
}

} // namespace
