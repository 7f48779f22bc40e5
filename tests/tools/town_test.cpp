// The free-play towns the media generator makes: each map loads in a game without an
// error line and writes back to the same bytes, its houses and spawn points are reachable
// from the entry, its spawn points bring walkers and cars that move along their paths, the
// enabled events find their targets, its districts carry the places the incidents look up
// by name, and the floor, radar picture and parameter files read through the program's
// own readers and show the map.
#include "Game/BaseGameEntity.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/commands/ECommandHouse.h"
#include "Game/commands/ECommandTechnical.h"
#include "Game/commands/ECommandUseTools.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/freeplay/events/EFPCaveIceSkater.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPDisasterEvents.h"
#include "Game/freeplay/events/EFPFireObjectEvents.h"
#include "Game/freeplay/events/EFPFireStarts.h"
#include "Game/freeplay/events/EFPGasExplosion.h"
#include "Game/freeplay/events/EFPHostageEvents.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/freeplay/events/EFPMissingPerson.h"
#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/freeplay/events/EFPSeasonalEvents.h"
#include "Game/freeplay/events/EFPSuicideEvents.h"
#include "Game/freeplay/events/EFPTheftEvents.h"
#include "Game/freeplay/events/EFPWeatherEvents.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/freeplay/observers/EFPObserverTrain.h"
#include "Game/freeplay/observers/EFPSuicideObservers.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/run/MapFile.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/world/terrain.h"
#include "Game/world/weatherstatemachine.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "platform/os/random.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/consolemark.h"
#include "tests/support/entitytypes.h"
#include "tests/support/filebytes.h"
#include "tests/support/world/groundworld.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/freeplayparams.h"
#include "tools/mediagen/pers167.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/towndistricts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

const fs::path kTownMedia = Q4_BUILD_MEDIA;

std::vector<uint8_t> TownTestBytes(const fs::path& file) {
    return ReadFileBytes(file);
}

uint32_t TownTestTimer() {
    static uint32_t now = 0;
    return now += 100;
}

// The built media as a game sees them, a scene, and a game running the town.
class TownMedia : public ::testing::Test {
protected:
    TownMedia() {
        MountMediaForModels(kTownMedia, mTypes);
        // The fountains, the snow dust and the smoke are emitters, as in a game.
        mTypes.Register(Emitter_cl::classEmitter_cl);
        SetPrototypeEditorModeQuery([] { return false; });
        GetTerrainTypes()->Load();
        ECommandManager::CreateInstance()->CreateCommands();
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        (*scene)->LoadAnimationInfos();
        game = std::make_unique<Game>();
    }
    ~TownMedia() override {
        game.reset();
        scene.reset();
        ParticleManager::DestroyInstance();
        EPrototypeManager::DestroyInstance();
        ECommandManager::DestroyInstance();
        SetPrototypeEditorModeQuery(nullptr);
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.GetDiskManager().ClearDataDirectories();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
    EScene& S() { return **scene; }
    const TownLayout& T() const { return Town(mNumber); }
    std::string MapFile() const { return "Maps/" + T().stem + ".q4m"; }
    bool Load() { return game->LoadMap(BLWString(("mod:" + MapFile()).c_str()).GetText()); }
    // The loaded town's train (its first car), null without one.
    EVehicle* Train() {
        for (auto* n = S().mVehicles.First(); n; n = S().mVehicles.Next(n))
            if (n->GetValue()->GetName().ToNarrow() == BLString("train"))
                return Actor::AsVehicle(n->GetValue());
        return nullptr;
    }
    // The y of the railway's line (it runs west to east).
    float RailLine() const {
        for (const TownPath& p : T().paths)
            if (p.name == "train") return p.points.front().second;
        return 0.0f;
    }

    // Runs the route finder until the owner's search has ended; its state.
    int32_t Finish(EGenericObject* owner, ERouterPath& path) {
        ERouteFinder& router = ERouteFinder::Get();
        for (int i = 0; i < 4000; ++i) {
            const int32_t state = router.PollSearch(owner, path);
            if (state != ERouterSearch::kComputing) return state;
            router.Update();
        }
        return ERouterSearch::kComputing;
    }

    // A tenth of a second of the running game: its fixed steps (the objects, their
    // actions, the spawn points) and the searches' slice.
    // A step of the game and, as the engine's frame does, of the models' animations (a
    // crane waits for its supports' animation to end before it lifts).
    void Step() {
        game->FrameStep(0.1f, SimulationSettings());
        Vision::Game.RunEntityAnimation(0.1f);
    }

    // A firefighter fetches the jump pad from the truck and, once he stands with it, is
    // sent to lay it at the house, as a player gives the two orders.
    void FetchAndLayJumppad(EPerson* firefighter, EGenericObject* truck, EOpenHouse* house) {
        ECommandGetJumppad fetch;
        ASSERT_TRUE(fetch.CheckTarget(firefighter, truck, 0)) << "no pad to fetch from the truck";
        fetch.Execute(firefighter, truck, 0);
        EScene::SetGameTimer(TownTestTimer);
        for (int step = 0; step < 600 && !(firefighter->mEquipment == int32_t(equipment::kJumppad) &&
                                           firefighter->GetActionList()->IsEmpty());
             ++step)
            Step();
        ASSERT_EQ(firefighter->mEquipment, int32_t(equipment::kJumppad)) << "he came back without the pad";
        ECommandUseJumppad use;
        ASSERT_TRUE(use.CheckTarget(firefighter, house, 0)) << "the pad's place is taken";
        use.Execute(firefighter, house, 0);
    }

    EGenericObject* Make(const char* prototype, float x, float y) {
        EPrototype* p = GetPrototypeManager()->GetPrototype(BLWString(prototype));
        EXPECT_NE(p, nullptr) << prototype;
        if (!p) return nullptr;
        EGenericObject* object = S().CreateObjectFromPrototype(p, -1);
        object->LoadModel(nullptr);
        object->SetPosition(x, y, TownLayout::kGround);
        S().AddActor(object, false);
        ERouteFinder::Get().AddObject(object);
        return object;
    }

    int mNumber = 1; // the map under test
    ScopedEntityTypes mTypes;
    // The terrain's flat collision, as a game has it.
    groundworld::ScopedGround ground{groundworld::Flat(TownLayout::kGround)};
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
};

// The same for each of the six maps.
class TownMaps : public TownMedia, public ::testing::WithParamInterface<int> {
protected:
    TownMaps() { mNumber = GetParam(); }
};

std::string TownMapName(const ::testing::TestParamInfo<int>& info) {
    return "map" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryMap, TownMaps, ::testing::Range(1, 7), TownMapName);

TEST_P(TownMaps, LoadsInAGameWithoutAnErrorAndQuickly) {
    testsupport::ConsoleMark mark;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Load());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const std::string& line : mark.Since()) {
        EXPECT_NE(line.rfind("?", 0), 0u) << line;
        EXPECT_NE(line.rfind("!", 0), 0u) << line;
    }
    const TownLayout& town = T();
    int houses = 0;
    for (auto* n = S().mHouses.First(); n; n = S().mHouses.Next(n)) ++houses;
    // Every town's shop and bank are open houses (on the shopping street where there is one),
    // and so are the flat of block 6 and the small house with the window.
    int openHouses = 0;
    for (auto* n = S().mOpenHouses.First(); n; n = S().mOpenHouses.Next(n)) ++openHouses;
    EXPECT_EQ(openHouses, 4);
    houses += openHouses;
    EXPECT_EQ(houses, int(town.houses.size()));
    // A block each, but the fire station's yard and the helicopters' landing place.
    EXPECT_GE(houses, (mNumber == 1 ? 16 : 10) - (TownPlans()[size_t(mNumber - 1)].landing >= 0));
    int vehicles = 0;
    for (auto* n = S().mVehicles.First(); n; n = S().mVehicles.Next(n)) ++vehicles;
    int accidentCars = 0;
    for (const TownPlacement& p : town.accident)
        accidentCars += p.prototype.rfind("Prototypes/Vehicles", 0) == 0;
    // The harbour's car in the water is a set of one.
    const bool harbour = TownPlans()[size_t(mNumber - 1)].harbour;
    EXPECT_EQ(accidentCars, harbour ? 7 : 6) << "three accident sets of two cars";
    // The parked cars, the accident sets, the amok car of the placed incidents and the
    // snow chaos's hidden wreck, and the storm incidents' car under a tree and car to sink in a
    // flood.
    EXPECT_EQ(vehicles, int(town.cars.size()) + accidentCars + 1 + 1 + 2);
    // The layout's spawn points, the frozen pond's one for its skaters and the delivery
    // van's own.
    int spawners = 0, skaters = 0, vans = 0;
    for (auto* n = S().mSpawnPoints.First(); n; n = S().mSpawnPoints.Next(n)) {
        auto* s = static_cast<ESpawnPoint*>(n->GetValue());
        EXPECT_NE(s->mTargetPath, nullptr) << s->GetName().ToNarrow().GetText();
        EXPECT_FALSE(s->mSpawnObjects.empty());
        if (s->mTargetPath && s->mTargetPath->GetName().ToNarrow() == BLString("toIceRink01"))
            ++skaters;
        else if (s->mTargetPath && s->mTargetPath->GetName() == BLWString(kDeliveryRound))
            ++vans;
        else
            ++spawners;
    }
    EXPECT_EQ(spawners, int(town.spawners.size()));
    EXPECT_EQ(skaters, 1);
    EXPECT_EQ(vans, 1);
    // Ground units of any kind enter (and leave) on the ground; aircraft have their own entry.
    bool landEntry = false, landExit = false, airEntry = false, airExit = false;
    for (const EEntryExitPoint& p : S().mEntryExitPoints) {
        landEntry |= p.mKind == 0 && p.mKey == 0 && p.mValue == 500;
        landExit |= p.mKind == 1 && p.mKey == 0 && p.mValue == 500;
        airEntry |= p.mKind == 0 && p.mKey == 2;
        airExit |= p.mKind == 1 && p.mKey == 2;
        EXPECT_TRUE(S().IsInsideMapBounds(p.mX, p.mY));
    }
    EXPECT_TRUE(landEntry && landExit && airEntry && airExit);
    // Houses and street furniture stand on the flat ground the height field gives (0.064
    // units a step above the terrain's base); persons and cars are put on whatever floor there is when they
    // are read.
    EXPECT_FLOAT_EQ(TownLayout::kGround, float(EScene::kDefaultHeight) * 0.064f - 2062);
    for (const EScene::ActorMap* kind : {&S().mHouses, &S().mObjects})
        for (auto* n = kind->First(); n; n = kind->Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->GetValue()))
                EXPECT_NEAR(o->mPosition.z, TownLayout::kGround, 1.0f) << o->mID;
    EXPECT_EQ(S().GetTimeOfDay().mHours, 12);
    EXPECT_EQ(std::string(S().mFloorFile.GetText()), "mod:Maps/" + town.stem + ".eft");
    // The town's people answer an officer's questions: the map's own pool is the default
    // one, and every civilian placed on the map talks from it.
    EXPECT_EQ(S().mDefaultMessagePool, BLString(town.stem.c_str()));
    const EMessagePool* answers = S().FindMessagePool(town.stem.c_str());
    ASSERT_NE(answers, nullptr);
    EXPECT_GE(answers->mMessages.size(), 4u);
    int askable = 0;
    for (auto* n = S().mPersons.First(); n; n = S().mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->GetValue());
            p && p->GetRoleType() == EPerson::kRoleCivilian) {
            EXPECT_TRUE(p->IsAskable()) << p->mID;
            askable += p->IsAskable();
        }
    EXPECT_GT(askable, 0);
    // The build machine runs this under the sanitizers; a player's load takes less.
    EXPECT_LT(seconds, 10.0);
    std::printf("%s loads in %.2f s\n", MapFile().c_str(), seconds);
}

// Read by the program and written again, the map is the generator's file byte for byte,
// the scene's identifier counter too: a read hands the fire points of the houses, trees
// and props fresh identifiers, as every load does, and in a game each stop makes its
// passengers' waiting point (which the map does not hold: it goes before the write), yet
// neither is the map's.
TEST_P(TownMaps, WrittenAgainGivesTheSameBytes) {
    const std::vector<uint8_t> generated = TownTestBytes(kTownMedia / MapFile());
    ASSERT_GT(generated.size(), 17u);
    auto counter = [](const std::vector<uint8_t>& d) {
        return int32_t(uint32_t(d[13]) | uint32_t(d[14]) << 8 | uint32_t(d[15]) << 16 |
                       uint32_t(d[16]) << 24);
    };
    ASSERT_TRUE(Load());
    int fires = 0;
    for (auto* n = S().mFireObjects.First(); n; n = S().mFireObjects.Next(n)) ++fires;
    EXPECT_GT(fires, 30);
    int waits = 0;
    for (auto* n = S().mStoppingPoints.First(); n; n = S().mStoppingPoints.Next(n)) {
        auto* stop = static_cast<EStoppingPoint*>(n->GetValue());
        if (!stop->mWaitingPoint) continue;
        S().RemoveActor(stop->mWaitingPoint);
        stop->mWaitingPoint = nullptr;
        ++waits;
    }
    EXPECT_EQ(waits, int(T().stops.size()));
    // Who stands in the harbour's water (the driver of the car off the quay, walkers by
    // it) takes the drowning look in a game, which the map does not hold: out of the water
    // again, each takes the look it was read with.
    for (auto* n = S().mPersons.First(); n; n = S().mPersons.Next(n))
        if (auto* p = dynamic_cast<EPerson*>(n->GetValue()); p && p->mInDeepWater) p->SetInWater(false);
    scenetest::TempDir dir;
    const std::string file = dir.File("again.q4m");
    BLFile* out = BLFileSystem::Open(BLWString(file.c_str()), BLFM_WRITE, true, 0);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(WriteMapFile(out, S()));
    BLFileSystem::Close(&out);
    std::vector<uint8_t> again = TownTestBytes(file);
    ASSERT_EQ(again.size(), generated.size());
    EXPECT_EQ(counter(again), counter(generated));
    size_t at = 0;
    while (at < generated.size() && generated[at] == again[at]) ++at;
    EXPECT_EQ(at, generated.size()) << "first difference at byte " << at << " of " << generated.size();
}

// A fire truck finds its way over the streets from the entry to the street before every
// house and to every car spawn point; a firefighter walks from the entry to every door
// and every walkers' spawn point.
TEST_P(TownMaps, HousesAndSpawnPointsAreReachableFromTheEntry) {
    ASSERT_TRUE(Load());
    const TownLayout& town = T();
    const EEntryExitPoint* entry = nullptr;
    for (const EEntryExitPoint& p : S().mEntryExitPoints)
        if (p.mKind == 0 && p.mKey == 0 && p.mValue == 500) entry = &p;
    ASSERT_NE(entry, nullptr);
    EGenericObject* truck =
        Make("mod:Prototypes/Vehicles/Fire Department/firetruck.q4p", entry->mX, entry->mY);
    // The firefighter stands on the sidewalk beside the entry's street (300 south of the
    // entry he stood in the corner shop of the first four towns, against two of its walls).
    EGenericObject* walker = Make("mod:Prototypes/Persons/Fire Department/firefighter.q4p", entry->mX + 400,
                                  -(TownLayout::kStreetHalfWidth + TownLayout::kSidewalk / 2));
    ASSERT_TRUE(truck && walker);
    ERouteFinder& router = ERouteFinder::Get();
    auto drive = [&](float x, float y, const std::string& what) {
        SCOPED_TRACE(what);
        EPointTarget target(VisVector_cl(x, y, TownLayout::kGround));
        router.StartStreetSearch(truck, truck->mPosition, truck->GetRotation(), &target, 0,
                                 ERouteFinder::kCarStreets, 0);
        ERouterPath path;
        const int32_t state = Finish(truck, path);
        EXPECT_TRUE(state == ERouterSearch::kSuccess || state == ERouterSearch::kSuccessWithLimit) << state;
        // The way keeps to a lane: clear of the kerb, where the lamps and bollards of the
        // sidewalk stand, by more than half a vehicle's width (ours are under 120 wide).
        for (int i = 0; i < path.GetNodeCount(); ++i) {
            const VisVector_cl& at = path.GetNode(i).mPosition;
            float off = 1e9f;
            for (float line : town.streets)
                off = std::min({off, std::fabs(at.x - line), std::fabs(at.y - line)});
            EXPECT_LE(off + 60.0f, TownLayout::kStreetHalfWidth)
                << "node " << i << " at " << at.x << " " << at.y;
        }
    };
    auto walk = [&](float x, float y, const std::string& what) {
        SCOPED_TRACE(what);
        EPointTarget target(VisVector_cl(x, y, TownLayout::kGround));
        router.StartLocalSearch(walker, walker->mPosition, walker->GetRotation(), &target, 0);
        ERouterPath path;
        const int32_t state = Finish(walker, path);
        EXPECT_TRUE(state == ERouterSearch::kSuccess || state == ERouterSearch::kSuccessWithLimit) << state;
    };
    for (const TownHouse& h : town.houses) {
        // The door is on the +x side of the model, turned by the heading: towards a street
        // along y, or (a quarter turned) towards one along x.
        const float dx = std::cos(h.place.heading), dy = std::sin(h.place.heading);
        const bool alongY = std::fabs(dx) > std::fabs(dy);
        const float half =
            alongY ? (h.footprint.x1 - h.footprint.x0) / 2 : (h.footprint.y1 - h.footprint.y0) / 2;
        const float doorX = alongY ? h.place.x + (dx > 0 ? 1 : -1) * (half + 80) : h.place.x;
        const float doorY = alongY ? h.place.y : h.place.y + (dy > 0 ? 1 : -1) * (half + 80);
        walk(doorX, doorY, "door of " + h.place.prototype);
        // The street the door looks at.
        const float door = alongY ? doorX : doorY, out = alongY ? dx : dy;
        float street = town.streets.front();
        for (float s : town.streets)
            if (std::fabs(s - door) < std::fabs(street - door)) street = s;
        const float kerbside = street + (out > 0 ? -100.0f : 100.0f);
        drive(alongY ? kerbside : doorX, alongY ? doorY : kerbside, "street by " + h.place.prototype);
    }
    for (const TownSpawner& s : town.spawners) {
        if (s.persons)
            walk(s.x, s.y, s.name);
        else
            drive(s.x, s.y, s.name);
    }
}

// Every open house persons may walk into takes a firefighter and a paramedic sent in from
// the sidewalk of the street its door looks at: each walks to the door, opens it, stands
// inside, and comes out again when sent back to the street.
TEST_P(TownMaps, AUnitSentIntoAnOpenHouseFromTheStreetWalksIn) {
    ASSERT_TRUE(Load());
    const TownLayout& town = T();
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    EScene::SetGameTimer(TownTestTimer);
    const float sidewalk = TownLayout::kStreetHalfWidth + TownLayout::kSidewalk / 2;
    int houses = 0;
    for (auto* n = S().mOpenHouses.First(); n; n = S().mOpenHouses.Next(n)) {
        EOpenHouse* house = Actor::AsOpenHouse(n->GetValue());
        if (!house || !(house->mObjectFlags & EOpenHouse::kFlagAccessible) || !house->IsEntranceLow())
            continue;
        ++houses;
        const VisVector_cl outside = house->GetEntrancePosition(true);
        const VisVector_cl inside = house->GetEntrancePosition(false);
        // Out from the door to the middle of the sidewalk before it.
        const bool alongY = std::fabs(outside.x - inside.x) > std::fabs(outside.y - inside.y);
        const float door = alongY ? outside.x : outside.y;
        float street = town.streets.front();
        for (float s : town.streets)
            if (std::fabs(s - door) < std::fabs(street - door)) street = s;
        const float kerb = street + (door > street ? sidewalk : -sidewalk);
        const VisVector_cl start(alongY ? kerb : outside.x, alongY ? outside.y : kerb, TownLayout::kGround,
                                 1);
        for (const char* unit : {"mod:Prototypes/Persons/Fire Department/firefighter.q4p",
                                 "mod:Prototypes/Persons/Ambulance/paramedic.q4p"}) {
            SCOPED_TRACE(std::string(unit) + " into the house at " + std::to_string(int(house->mPosition.x)) +
                         " " + std::to_string(int(house->mPosition.y)) + " (" +
                         house->GetName().ToNarrow().GetText() + ")");
            EPerson* person = Actor::AsPerson(Make(unit, start.x, start.y));
            ASSERT_NE(person, nullptr);
            testsupport::ConsoleMark mark;
            ECommandEnterHouse enter;
            ASSERT_TRUE(enter.CheckTarget(person, house, 0)) << "the order is refused";
            enter.Execute(person, house, 0);
            int step = 0;
            for (;
                 step < 900 && !(person->GetContainingHouse() == house && person->GetActionList()->IsEmpty());
                 ++step)
                Step();
            EXPECT_EQ(person->GetContainingHouse(), house)
                << "he stopped at " << person->mPosition.x << " " << person->mPosition.y << ", "
                << std::hypot(person->mPosition.x - outside.x, person->mPosition.y - outside.y)
                << " from the door's outer point " << outside.x << " " << outside.y;
            for (const std::string& line : mark.Since())
                EXPECT_EQ(line.rfind("?Action", 0), std::string::npos) << line;
            // Back out to where he came from.
            person->MoveToPosition(kPushInterrupt, start, false);
            for (step = 0;
                 step < 900 && !(!person->GetContainingHouse() && person->GetActionList()->IsEmpty()); ++step)
                Step();
            EXPECT_EQ(person->GetContainingHouse(), nullptr) << "he stayed inside";
            S().RemoveActor(person);
        }
    }
    EScene::SetGameTimer(nullptr);
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
    EXPECT_GT(houses, 0) << "no open house to walk into";
}

// Run for a while, every spawn point brings a civilian or a civil vehicle of its list at
// its path and sends it along that path (the buses and taxis share the cars' streets), and
// what it brought keeps moving there; nothing on a path is what none of its points lists.
TEST_P(TownMaps, SpawnPointsBringWalkersAndCarsOnTheirPaths) {
    ASSERT_TRUE(Load());
    EScene::SetGameTimer(TownTestTimer);
    for (int step = 0; step < 100; ++step) Step();
    // The objects take their steps while a mission runs, as in every game.
    EMission mission;
    std::map<int32_t, VisVector_cl> before;
    for (auto* o = S().mGameObjects.First(); o; o = S().mGameObjects.Next(o))
        if (auto* object = dynamic_cast<EGenericObject*>(o->GetValue()); object && object->mPath)
            before[object->mID] = object->mPosition;
    for (int step = 0; step < 10; ++step) Step();
    EScene::SetGameTimer(nullptr);
    for (auto* n = S().mSpawnPoints.First(); n; n = S().mSpawnPoints.Next(n)) {
        auto* spawner = static_cast<ESpawnPoint*>(n->GetValue());
        SCOPED_TRACE(spawner->mTargetPath->GetName().ToNarrow().GetText());
        // The delivery van comes every ten minutes (its own test).
        if (spawner->mTargetPath->GetName() == BLWString(kDeliveryRound)) continue;
        int made = 0, moving = 0;
        for (auto* o = S().mGameObjects.First(); o; o = S().mGameObjects.Next(o)) {
            auto* object = dynamic_cast<EGenericObject*>(o->GetValue());
            if (!object || object->mPath != spawner->mTargetPath) continue;
            auto lists = [&](const ESpawnPoint* point) {
                for (const auto& [prototype, weight] : point->mSpawnObjects)
                    if (prototype == object->mPrototype) return true;
                return false;
            };
            bool anyone = false;
            for (auto* m = S().mSpawnPoints.First(); m; m = S().mSpawnPoints.Next(m)) {
                auto* other = static_cast<ESpawnPoint*>(m->GetValue());
                anyone |= other->mTargetPath == spawner->mTargetPath && lists(other);
            }
            EXPECT_TRUE(anyone) << object->mPrototype->GetFilePath().ToNarrow().GetText();
            if (!lists(spawner)) continue;
            ++made;
            // A second on: a walker goes a metre or more, a car further.
            if (auto was = before.find(object->mID); was != before.end()) {
                const float dx = object->mPosition.x - was->second.x,
                            dy = object->mPosition.y - was->second.y;
                if (std::sqrt(dx * dx + dy * dy) > 40.0f) ++moving;
            }
            EXPECT_EQ(object->GetType(),
                      spawner->mSpawnType == ESpawnPoint::kPerson ? kActorPerson : kActorVehicle);
            // On its path's lane, within the point's reach.
            VisVector_cl direction;
            int node = 0;
            EXPECT_LT(
                spawner->mTargetPath->FindNearestPoint(object->mPosition, EPath::kNodeSet, direction, node),
                60.0f);
        }
        EXPECT_GE(made, 1);
        EXPECT_GE(moving, 1) << "nothing the point brought moves along its path";
    }
}

// The events our parameter file switches on start on the town: a house fire, a fire in
// an object and a heart attack of a passer-by.
TEST_P(TownMaps, TheEnabledEventsFindTheirTargets) {
    ASSERT_TRUE(Load());
    // Walkers first, for the medical case.
    EScene::SetGameTimer(TownTestTimer);
    for (int step = 0; step < 100; ++step) Step();
    EScene::SetGameTimer(nullptr);
    VisVector_cl where;
    EGenericObject* focus = nullptr;
    EFPRandomFire houseFire;
    houseFire.Prepare();
    EXPECT_NE(houseFire.Start(where, focus, false), 0) << "no house or object to set on fire";
    EFPRandomFireNoHouses objectFire;
    objectFire.Prepare();
    EXPECT_NE(objectFire.Start(where, focus, false), 0) << "no object to set on fire";
    EFPEventHeartAttack heart;
    heart.Prepare();
    EXPECT_NE(heart.Start(where, focus, false), 0) << "no civilian for a heart attack";
    // The gas installation is hidden until it blows up, with the house beside it to set on fire.
    EFPGasExplosion gas;
    gas.Prepare();
    ASSERT_EQ(gas.mGasObjects.size(), 1u) << "one gas installation";
    EGenericObject* installation = S().FindObject(gas.mGasObjects[0]);
    ASSERT_NE(installation, nullptr);
    EXPECT_TRUE(installation->mModelHidden);
    EXPECT_EQ(gas.Start(where, focus, false), 2) << "no gas installation with a house's fires in reach";
    EXPECT_EQ(installation->mFireChildren[0]->mIncidentTag, gas.GetSequenceNumber());
    // The flat of block 6 has its two people and the hidden mark where a hostage taker goes.
    EFPHostageTaking hostages;
    hostages.mMaxDistance = 2500; // the parameter file's 50 m
    hostages.Prepare();
    ASSERT_EQ(hostages.mHouses.size(), 1u) << "one house for hostages";
    auto* flat = dynamic_cast<EOpenHouse*>(S().FindOpenHouse(hostages.mHouses[0]));
    ASSERT_NE(flat, nullptr);
    int marks = 0, people = 0;
    for (int32_t id : flat->mOtherPersons)
        if (EPerson* person = Actor::AsPerson(S().FindPerson(id))) {
            const bool mark = person->GetName() == u"house_person";
            marks += mark;
            people += !mark;
            if (mark) EXPECT_TRUE(person->mHidden) << "the mark is hidden";
        }
    EXPECT_EQ(marks, 1) << "the hostage taker's mark";
    EXPECT_EQ(people, 2) << "the people who live there";
    // His getaway car's way: from the street before the flat out past the town's edge.
    auto* getaway = dynamic_cast<EPath*>(FindNearestPath("carescapepath", flat->mPosition, true));
    ASSERT_NE(getaway, nullptr) << "no getaway path";
    ASSERT_GE(getaway->mPoints.GetPointCount(), 2);
    const VisVector_cl from = getaway->mPoints.GetPoint(0)->GetPosition(),
                       to = getaway->mPoints.GetPoint(getaway->mPoints.GetPointCount() - 1)->GetPosition();
    EXPECT_LT(std::hypot(from.x - flat->mPosition.x, from.y - flat->mPosition.y), 600.0f)
        << "far from the flat";
    EXPECT_GT(std::max(std::abs(to.x), std::abs(to.y)), mediagen::TownLayout::kInner)
        << "the way ends inside the town";
    // A walker near the flat walks in through its door and holds the two there at pistol
    // point.
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    ASSERT_EQ(hostages.Start(where, focus, false), 1) << "no walker near the flat";
    const int32_t gangsterId = hostages.mCulpritId;
    const std::vector<int32_t> residents = flat->mOtherPersons;
    int held = 0;
    bool armed = false;
    VisVector_cl gangsterAt = where;
    EScene::SetGameTimer(TownTestTimer);
    for (int step = 0; step < 900 && held == 0; ++step) {
        Step();
        auto* gangster = Actor::AsPerson(S().FindPerson(gangsterId));
        if (!gangster) break;
        gangsterAt = gangster->mPosition;
        // Inside by the house's own walls, not only by its list.
        if (gangster->GetContainingHouse() != flat || FindOpenHouseAt(gangster->mPosition, false) != flat ||
            gangster->GetRoleType() != EPerson::kRoleGangster)
            continue;
        armed = gangster->mEquipment == 64;
        for (int32_t id : residents) {
            auto* p = Actor::AsPerson(S().FindPerson(id));
            auto* civilian = p ? dynamic_cast<PersonRoleCivilian*>(p->GetRole()) : nullptr;
            held += civilian && civilian->GetFirstValue() == PersonRoleCivilian::kHostage;
        }
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_EQ(held, 2) << "the hostage taker at " << gangsterAt.x << " " << gangsterAt.y;
    EXPECT_TRUE(armed) << "he holds them at pistol point";
    EXPECT_TRUE(flat->mObjectFlags & 0x400) << "the flat is marked as held";
    // The window incident's place is hidden, inside an open house and free for the route
    // finder; the person the incident brings takes it, in that house, looking out.
    EFPEventSuicideWindow window;
    window.Prepare();
    auto* place = Actor::AsPerson(S().FindPersonByName("person_suicide_window"));
    ASSERT_NE(place, nullptr) << "no window place";
    EXPECT_TRUE(place->mHidden);
    EOpenHouse* house = place->GetContainingHouse();
    ASSERT_NE(house, nullptr) << "the window place lies in no open house";
    const VisVector_cl facing = place->mRotation.GetColumn(0);
    ASSERT_EQ(window.Start(where, focus, false), 2) << "the window place collides, or its house is not whole";
    const VisVector_cl at = where;
    auto* jumper = Actor::AsPerson(S().FindPerson(window.mPersonId));
    ASSERT_NE(jumper, nullptr);
    EXPECT_FALSE(jumper->mHidden);
    EXPECT_EQ(jumper->GetContainingHouse(), house);
    EXPECT_LT(std::hypot(jumper->mPosition.x - at.x, jumper->mPosition.y - at.y), 1.0f);
    EXPECT_GT(jumper->mRotation.GetColumn(0).Dot(facing), 0.99f);
    EXPECT_STREQ(jumper->mAnimationName.GetText(), "wavehelp_window");
    EXPECT_TRUE(place->mHidden);
    EXPECT_EQ(place->GetContainingHouse(), nullptr);
    // Out of the window lies the open street side, not the house: the jump lands outside.
    const VisVector_cl landing = at + facing * 150.0f;
    EXPECT_EQ(FindOpenHouseAt(landing, false), nullptr);
    // The house's walls still stand in a person's way: midway along the back and the sides.
    const TownHouse* layout = nullptr;
    for (const TownHouse& h : T().houses)
        if (h.footprint.Contains(at.x, at.y)) layout = &h;
    ASSERT_NE(layout, nullptr) << "the window place lies in no house of the layout";
    const TownRect& f = layout->footprint;
    const float mx = (f.x0 + f.x1) / 2, my = (f.y0 + f.y1) / 2;
    int walls = 0;
    for (const auto& [x, y] : {std::pair{f.x0 + 10, my}, {f.x1 - 10, my}, {mx, f.y0 + 10}, {mx, f.y1 - 10}}) {
        if ((x - mx) * facing.x + (y - my) * facing.y > 1) continue; // the front with its doorway
        ++walls;
        EXPECT_TRUE(
            ERouteFinder::Get().HasCollision(jumper, VisVector_cl(x, y, at.z), jumper->mRotation, 0, 0))
            << "no wall at " << x << " " << y;
    }
    EXPECT_EQ(walls, 3);
}

// A firefighter lays the jump pad below the window of the window incident's house: the
// person there no longer jumps by himself, and once the pad is up he comes out onto it
// alive.
TEST_F(TownMedia, AJumpPadBelowTheWindowCatchesThePersonThere) {
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    EFPEventSuicideWindow window;
    window.Prepare();
    VisVector_cl at(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    ASSERT_EQ(window.Start(at, focus, false), 2);
    auto* person = Actor::AsPerson(S().FindPerson(window.mPersonId));
    ASSERT_NE(person, nullptr);
    EOpenHouse* house = person->GetContainingHouse();
    ASSERT_NE(house, nullptr);
    EFPObserverSuicideWindow* watch = nullptr;
    for (int i = 0; i < freeplay.GetObserverCount(); ++i)
        if (auto* o = dynamic_cast<EFPObserverSuicideWindow*>(freeplay.GetObserver(i))) watch = o;
    ASSERT_NE(watch, nullptr) << "nobody watches the person at the window";
    EXPECT_GT(watch->mJumpCountdown, 0.0f);

    const VisVector_cl pad = house->GetJumppadTargetPosition();
    EXPECT_LT(std::hypot(at.x + 150 * person->mRotation.GetColumn(0).x - pad.x,
                         at.y + 150 * person->mRotation.GetColumn(0).y - pad.y),
              120.0f)
        << "the pad's place is not below the window";
    // He and the equipment truck on the street the house looks at.
    float street = T().streets.front();
    for (float line : T().streets)
        if (std::fabs(line - pad.y) < std::fabs(street - pad.y)) street = line;
    const float side = pad.y > street ? 1.0f : -1.0f;
    auto* firefighter = Actor::AsPerson(
        Make("mod:Prototypes/Persons/Fire Department/firefighter.q4p", pad.x + 250, street + side * 240));
    ASSERT_NE(firefighter, nullptr);
    EGenericObject* truck =
        Make("mod:Prototypes/Vehicles/Fire Department/rw.q4p", pad.x + 500, street + side * 100);
    ASSERT_NE(truck, nullptr);
    ASSERT_NO_FATAL_FAILURE(FetchAndLayJumppad(firefighter, truck, house));
    const int32_t id = person->GetID();
    int step = 0;
    for (; step < 1500; ++step) {
        Step();
        // A passer-by on the pad's place as he gets there leaves him standing with the pad
        // in his hands: the player gives the order again.
        if (firefighter->mEquipment == int32_t(equipment::kJumppad) &&
            firefighter->GetActionList()->IsEmpty() && house->mJumppadState == EOpenHouse::kJumppadNone) {
            ECommandUseJumppad again;
            if (again.CheckTarget(firefighter, house, 0)) again.Execute(firefighter, house, 0);
        }
        EPerson* p = Actor::AsPerson(S().FindPerson(id));
        if (!p || !p->GetContainingHouse()) break;
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadBlown) << "the pad never went up";
    person = Actor::AsPerson(S().FindPerson(id));
    ASSERT_NE(person, nullptr) << "the person is gone";
    EXPECT_EQ(person->GetContainingHouse(), nullptr) << "still at the window after " << step << " steps";
    EXPECT_EQ(person->mLifeState, EPerson::kHealthy) << "he jumped to his death";
    EXPECT_LT(std::hypot(person->mPosition.x - pad.x, person->mPosition.y - pad.y), 250.0f)
        << "he came down away from the pad";
    std::printf("the person at the window came out onto the pad after %d steps\n", step);
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// The middle crossing's lights: each has a phase of its own with the lane it holds, and
// over a cycle of the group every one goes green, yellow and red. A second light of a phase
// is left out of the group, never steps, and shows its first colour all game.
TEST_P(TownMaps, EveryTrafficLightHasItsOwnPhaseAndStepsThroughItsColours) {
    ASSERT_TRUE(Load());
    std::map<std::pair<int32_t, int32_t>, std::string> phases;
    std::vector<EGenericObject*> lights;
    float cycle = 0;
    for (auto* n = S().mObjects.First(); n; n = S().mObjects.Next(n)) {
        auto* light = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!light || light->mTrafficGroup <= 0) continue;
        const std::string name = light->GetNarrowName().GetText();
        const auto [first, filed] =
            phases.emplace(std::pair{light->mTrafficGroup, light->mTrafficIndex}, name);
        EXPECT_TRUE(filed) << name << " shares its phase with " << first->second;
        EXPECT_TRUE(light->HasTrafficStopArea()) << name << " holds no lane";
        lights.push_back(light);
        cycle += light->mTrafficDuration + 1.5f;
    }
    ASSERT_GE(lights.size(), 2u) << "the middle crossing has no lights";
    std::map<EGenericObject*, std::set<int32_t>> seen;
    EScene::SetGameTimer(TownTestTimer);
    // A cycle and a little: a car in a stop area keeps its green a moment longer.
    for (int step = 0; step < int((cycle + 20.0f) * 10.0f); ++step) {
        Step();
        for (EGenericObject* light : lights) seen[light].insert(light->mTrafficState);
    }
    EScene::SetGameTimer(nullptr);
    for (EGenericObject* light : lights)
        EXPECT_EQ(seen[light], (std::set<int32_t>{0, 1, 2})) << light->GetNarrowName().GetText();
}

// The busy street through the middle crossing: its cars wait at the lights' red one behind
// the other, four of them nose to tail start the traffic jam there, and the next green
// lets them drive off, which dissolves it.
TEST_P(TownMaps, TheBusyStreetQueuesAtTheRedIntoATrafficJam) {
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    EFPTrafficJam jam;
    // The parameter file's values.
    jam.mNumCarsStart = 4;
    jam.mNumCarsFinish = 1;
    jam.mCountdownTime = 300;
    jam.Prepare();
    VisVector_cl where(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    int started = 0;
    EScene::SetGameTimer(TownTestTimer);
    for (int step = 0; step < 1800 && started == 0; ++step) {
        Step();
        started = jam.Start(where, focus, false);
    }
    ASSERT_EQ(started, 2) << "no four cars queued on a traffic path in three minutes";
    auto* path = dynamic_cast<EPath*>(S().FindPath(jam.mPathId));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetName(), BLWString(u"traffic_car_ns_1")) << "the busy street";
    EXPECT_GT(where.y, TownLayout::kStreetHalfWidth) << "the queue's head waits south of the crossing";
    for (int step = 0; step < 900 && jam.IsRunning(); ++step) {
        Step();
        jam.Update();
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_FALSE(jam.IsRunning()) << "the queue never drove off";
    VisVector_cl front;
    EXPECT_LE(path->FindVehicleQueue(front), 1);
    SetRunningMission(nullptr);
}

// A wreck in the busy street's lane on the harbour town, between the bridge and the middle
// crossing: the cars that come over the bridge wait behind the car ahead of them, but not
// behind the wreck, which will never move on; they drive round it and on to the crossing.
TEST_F(TownMedia, TheBusyStreetsCarsDriveRoundAWreckInTheirLane) {
    mNumber = 5;
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    auto* wreck = Actor::AsVehicle(Make("mod:Prototypes/Vehicles/Civil/civilcar01.q4p", -100, 1400));
    ASSERT_NE(wreck, nullptr);
    wreck->SetRotation(HeadingRotation(-1.5707963f)); // facing north, as the lane runs
    wreck->MakeWreck();
    ASSERT_TRUE(wreck->mWreck);
    auto* busy = dynamic_cast<EPath*>(S().FindPathByNameA("traffic_car_ns_1"));
    ASSERT_NE(busy, nullptr);
    EScene::SetGameTimer(TownTestTimer);
    int passed = 0, step = 0;
    for (; step < 900 && passed < 2; ++step) {
        Step();
        passed = 0;
        for (auto* n = S().mVehicles.First(); n; n = S().mVehicles.Next(n))
            if (EVehicle* car = Actor::AsVehicle(n->GetValue());
                car && car != wreck && car->mPath == busy && car->mPosition.y < 1000)
                ++passed;
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_GE(passed, 2) << "the busy street's cars stay behind the wreck";
    EXPECT_NEAR(wreck->mPosition.y, 1400.0f, 1.0f) << "the wreck stays where it burnt out";
    std::printf("two of the busy street's cars had driven round the wreck after %d steps\n", step);
    SetRunningMission(nullptr);
}

// Whichever of its persons the window incident draws, the media have it: each a civilian
// of a look of his own.
TEST_F(TownMedia, TheWindowIncidentFindsEveryPersonItDraws) {
    std::set<std::string> models;
    for (const char* name : EFPEventSuicideWindow::kPrototypes) {
        SCOPED_TRACE(name);
        auto* person = dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(
            BLWString((std::string("mod:Prototypes/Persons/Civil/") + name).c_str())));
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->mRole, 1) << "a civilian";
        models.insert(person->mModelName.ToNarrow().GetText());
    }
    EXPECT_EQ(models.size(), size_t(EFPEventSuicideWindow::kPrototypeCount));
}

// The floor holds the town's sixteen tiles around the middle, the radar picture is the
// map's name with ".dds", and the parameter file has a section for each of our events.
// The delivery van the northern street's traffic brings stops at its car halt: there its
// driver gets out playing his delivery, and once back aboard the van drives on.
TEST_F(TownMedia, TheDeliveryVanStopsAtItsHaltWhereItsDriverGetsOutToDeliver) {
    ASSERT_TRUE(Load());
    EStoppingPoint* halt = nullptr;
    for (auto* n = S().mStoppingPoints.First(); n; n = S().mStoppingPoints.Next(n))
        if (auto* stop = static_cast<EStoppingPoint*>(n->GetValue()); stop->mKind == EStoppingPoint::kCarHalt)
            halt = stop;
    ASSERT_NE(halt, nullptr);
    ASSERT_NE(halt->GetAnimation(), nullptr) << "the scene's delivery record";
    ASSERT_NE(halt->mPath, nullptr) << "the driver's walk";
    EXPECT_FALSE(halt->mPath->mDeleteAtEnd) << "the driver comes back";

    EScene::SetGameTimer(TownTestTimer);
    EMission mission;
    // Its spawn point at the east edge sends one van at a time along its round, which
    // passes the halt; its time come, a van with its driver sets off on that round.
    ESpawnPoint* round = nullptr;
    for (auto* n = S().mSpawnPoints.First(); n; n = S().mSpawnPoints.Next(n))
        if (auto* s = static_cast<ESpawnPoint*>(n->GetValue());
            s->mTargetPath->GetName() == BLWString(kDeliveryRound))
            round = s;
    ASSERT_NE(round, nullptr);
    ASSERT_EQ(round->mSpawnObjects.size(), 1u);
    EXPECT_GE(round->mInterval, 300.0f) << "a van now and then, not a stream of them";
    round->mTimer = 0.0f;
    Step();
    EVehicle* sent = nullptr;
    for (auto* n = S().mVehicles.First(); n; n = S().mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->GetValue()); v && v->mPath == round->mTargetPath) sent = v;
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->mPrototype, round->mSpawnObjects[0].first);
    ASSERT_NE(dynamic_cast<EVehicleKindDriverCar*>(sent->GetKind()), nullptr);
    EXPECT_NE(static_cast<EVehicleKindDriverCar*>(sent->GetKind())->GetDriver(), nullptr);
    VisVector_cl along;
    int node = 0;
    EXPECT_LT(round->mTargetPath->FindNearestPoint(
                  VisVector_cl(halt->mPosition.x, halt->mPosition.y - 170, halt->mPosition.z),
                  EPath::kNodeSet, along, node),
              60.0f)
        << "the round passes the halt";
    // One set down just before the halt stops there.
    const float lane = halt->mPosition.y - 270.0f + 100.0f;
    auto* van = dynamic_cast<EVehicle*>(
        Make((std::string("mod:") + kDeliveryVan).c_str(), halt->mPosition.x + 1200.0f, lane));
    ASSERT_NE(van, nullptr);
    auto* kind = dynamic_cast<EVehicleKindDriverCar*>(van->GetKind());
    ASSERT_NE(kind, nullptr) << "type " << van->GetVehicleType();
    EPerson* driver = kind->GetDriver();
    ASSERT_NE(driver, nullptr);
    van->SetPathByNameW(kDeliveryRound, true, 0.0f);
    van->mStandardPath = BLWString(kDeliveryRound);
    ASSERT_NE(van->mPath, nullptr);
    int step = 0;
    for (; step < 600 && kind->mState < 3; ++step) Step();
    EXPECT_EQ(kind->mState, 3) << "the van at " << van->mPosition.x << " " << van->mPosition.y;
    EXPECT_EQ(kind->GetCurrentStop(), halt);
    EXPECT_STREQ(driver->mAnimationName.GetText(), EStoppingPoint::kDeliveryAnimation);
    const float dx = van->mPosition.x - halt->mPosition.x, dy = van->mPosition.y - halt->mPosition.y;
    EXPECT_LT(std::sqrt(dx * dx + dy * dy), 500.0f) << "at the halt";
    for (; step < 900 && van->GetPassengerCount() > 0; ++step) Step();
    EXPECT_EQ(van->GetPassengerCount(), 0) << "the driver got out";
    EXPECT_FALSE(driver->mInVehicle);
    // His walk done, he gets back in and the van goes on along its round.
    for (; step < 6000 && !(van->mPath && van->GetPassengerCount() > 0); ++step) Step();
    EXPECT_EQ(van->GetPassengerCount(), 1)
        << "the driver is back aboard, at " << driver->mPosition.x << " " << driver->mPosition.y;
    EXPECT_NE(van->mPath, nullptr) << "the van drives on";
    EScene::SetGameTimer(nullptr);
    std::printf("the van drove on after %d steps\n", step);
}

TEST_F(TownMedia, FloorRadarAndParameterFilesRead) {
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    ASSERT_TRUE(tiles.LoadFloorFile(BLString("mod:Maps/2012_fp1.eft")));
    int rows = 0, columns = 0;
    tiles.CountCentreTiles(rows, columns);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 4);
    for (int i = 0; i < ETerrainTiles::kTileCount; ++i) {
        const int row = i / 16, column = i % 16;
        EXPECT_EQ(tiles.GetOffset(i) != 0, row >= 6 && row <= 9 && column >= 6 && column <= 9) << i;
    }
    const std::vector<uint8_t> radar = TownTestBytes(kTownMedia / "Maps/2012_fp1.dds");
    ASSERT_GT(radar.size(), 128u);
    EXPECT_EQ(std::string(radar.begin(), radar.begin() + 4), "DDS ");

    BLXmlDocument doc(u"mod:Specs/freeplayparameters.xml");
    ASSERT_TRUE(doc.LoadFile());
    const BLXmlElement* events = doc.RootElement()->FirstChildElement("events");
    ASSERT_NE(events, nullptr);
    std::set<std::string> sections;
    for (const BLXmlElement* e = events->FirstChildElement(); e; e = e->NextSiblingElement())
        sections.insert(BLWString(e->Value()).ToNarrow().GetText());
    std::set<std::string> enabled(EnabledFreeplayEvents().begin(), EnabledFreeplayEvents().end());
    EXPECT_EQ(sections, enabled);
    EXPECT_TRUE(enabled.count("EFPRandomFire") && enabled.count("EFPEventHeartAttack"));
    // Each of them earns points worth a player's effort, not the single point a missing
    // key leaves; the keys are those the game reads.
    EXPECT_EQ(FreeplayScoreKey("EFPEventHeartAttack"), "ScoreHeartAttack");
    EXPECT_EQ(FreeplayScoreKey("EFPRandomFireNoHouses"), "ScoreRandomFireNoHouses");
    EXPECT_EQ(FreeplayScoreKey("EFPEventMassCarambolage"), "ScoreEventMassCarambolage");
    EXPECT_EQ(FreeplayScoreKey("EFPTerrorists"), "ScoreTerrorist");
    EXPECT_EQ(FreeplayScoreKey("EMPKillerBees"), "ScoreMPKillerBees");
    EXPECT_EQ(FreeplayScoreKey("EFPSnowStormMP"), "ScoreSnowStormMP");
    EXPECT_EQ(FreeplayScoreKey("EFPSwineFlu"), "ScoreSwineFlue");
    EXPECT_EQ(FreeplayScoreKey("EFPMissedPersonAfterStorm"), "ScoreMissingaPersonAfterSnowStorm");
    for (const std::string& name : enabled) {
        const BLXmlElement* score = doc.RootElement()->FirstChildElement(FreeplayScoreKey(name).c_str());
        ASSERT_NE(score, nullptr) << name;
        const char16_t* value = score->Attribute("value");
        ASSERT_NE(value, nullptr) << name;
        EXPECT_GE(std::atoi(BLWString(value).ToNarrow().GetText()), 40) << name;
    }
    // Every overlay the game reads over them is there, for one player and for two or more.
    for (int map = 1; map <= 6; ++map)
        for (int mode : {0, 1, 3, 4}) {
            std::vector<BLWString> files = {EFreeplay::GetMapOverlayName(map),
                                            EFreeplay::GetModeOverlayName(map, mode)};
            for (int players : {2, 3})
                if (BLWString f = EFreeplay::GetPlayerOverlayName(map, mode, players); f.GetLength())
                    files.push_back(f);
            EXPECT_EQ(files.size(), mode >= 3 ? 4u : 2u) << map << " " << mode;
            for (const BLWString& file : files) {
                BLXmlDocument overlay(file.GetText());
                EXPECT_TRUE(overlay.LoadFile()) << file.ToNarrow().GetText();
            }
        }
}

// A map without a railway switches the railway's incidents off in its own overlay, so that
// the scheduler never draws one that looks for a track the map lacks; a map with a railway
// leaves them on. Read as the game reads them: the main file, then the map's overlay.
TEST_F(TownMedia, TheRailwaysIncidentsRunOnlyOnMapsWithARailway) {
    int withRailway = 0, without = 0;
    for (const TownPlan& plan : TownPlans()) {
        (plan.railway ? withRailway : without) += 1;
        BLXmlDocument overlay(EFreeplay::GetMapOverlayName(plan.number).GetText());
        ASSERT_TRUE(overlay.LoadFile()) << plan.number;
        const BLXmlElement* events = overlay.RootElement()->FirstChildElement("events");
        for (const char* name : RailwayFreeplayEvents()) {
            const BLXmlElement* section = events ? events->FirstChildElement(name) : nullptr;
            const BLXmlElement* enabled = section ? section->FirstChildElement("Enabled") : nullptr;
            const char16_t* value = enabled ? enabled->Attribute("value") : nullptr;
            if (plan.railway)
                EXPECT_EQ(section, nullptr) << plan.number << " " << name;
            else
                EXPECT_TRUE(value && std::string(BLWString(value).ToNarrow().GetText()) == "0")
                    << plan.number << " " << name;
        }
    }
    EXPECT_GT(withRailway, 0);
    EXPECT_GT(without, 0);
}

// Every weather an enabled incident waits for comes in the town's climate: the states the
// transitions reach from the initial one (by a weight above 0) open each incident's gate
// in at least one of them, so that the scheduler itself may draw it.
TEST_F(TownMedia, EveryWeatherAnEnabledIncidentWaitsForComesInTheClimate) {
    BLXmlDocument doc(u"mod:Specs/freeplayparameters.xml");
    ASSERT_TRUE(doc.LoadFile());
    const BLXmlElement* climate = doc.RootElement()->FirstChildElement("climate");
    ASSERT_NE(climate, nullptr);
    EWeatherStateMachine::Create();
    EWeatherStateMachine* machine = EWeatherStateMachine::Get();
    machine->LoadParameters(climate);
    const EWeatherStateList& states = machine->GetStates();
    ASSERT_NE(states.GetInitialState(), nullptr);
    std::vector<const EWeatherState*> reached = {states.GetInitialState()};
    for (size_t i = 0; i < reached.size(); ++i)
        for (const EWeatherTransition& t : reached[i]->transitions)
            if (t.weight > 0.0f && std::find(reached.begin(), reached.end(), t.destination) == reached.end())
                reached.push_back(t.destination);
    EXPECT_EQ(int(reached.size()), states.GetCount()) << "a state no transition leads to";
    for (const std::string& name : EnabledFreeplayEvents()) {
        const BLWString className(name.c_str());
        bool drawable = false;
        for (const EWeatherState* state : reached) {
            machine->SetStateByName(state->name.GetText(), 0.0f);
            drawable = drawable || fpcommon::GetWeatherGatedFrequency(className, 1.0f) > 0.0f;
        }
        EXPECT_TRUE(drawable) << name << " waits for a weather the climate never brings";
    }
    EWeatherStateMachine::Destroy();
}

// The hours shape the street crimes, but none of them is switched off all day: each group
// the time zones name has a factor above 0 in at least one zone, and a group a zone leaves
// out counts 1 there.
TEST_F(TownMedia, EveryStreetCrimeHasAnHourItMayComeIn) {
    BLXmlDocument doc(u"mod:Specs/freeplayparameters.xml");
    ASSERT_TRUE(doc.LoadFile());
    const BLXmlElement* zones = doc.RootElement()->FirstChildElement("timezones");
    ASSERT_NE(zones, nullptr);
    const char* const groups[] = {"PickPocketing", "RunningAmok", "Murderer", "ShopLifting",
                                  "Bomber",        "Rowdy",       "Arsonist", "HostageTaking"};
    std::map<std::string, float> best;
    int count = 0;
    for (const BLXmlElement* zone = zones->FirstChildElement("timezone"); zone;
         zone = zone->NextSiblingElement("timezone"), ++count)
        for (const char* group : groups) {
            const BLXmlElement* e = zone->FirstChildElement(group);
            const char16_t* factor = e ? e->Attribute("factor") : nullptr;
            const float value = factor ? float(std::atof(BLWString(factor).ToNarrow().GetText())) : 1.0f;
            best[group] = std::max(best[group], value);
        }
    EXPECT_GE(count, 2) << "the day has its hours";
    for (const char* group : groups) EXPECT_GT(best[group], 0.0f) << group << " never comes";
}

// ---- Trees --------------------------------------------------------------------------

constexpr const char* kTownTrees[] = {"mod:Prototypes/Objects/Trees/tree01.q4p",
                                      "mod:Prototypes/Objects/Trees/tree02.q4p"};

// What the route finder sees of a unit where it stands now: a copy of its box placed there.
ECollisionBox TownUnitBox(EGenericObject* unit) {
    ECollisionBox box = *static_cast<ECollisionBox*>(ERouteFinder::Get().GetObjectShape(unit));
    box.SetPlacement(unit->mPosition, unit->GetRotation(), true);
    return box;
}

// A tree stands in the way by its trunk; its crown begins above every vehicle's roof, as
// the leaves do above the walkers' heads. On open ground, a walker, a car and a truck are
// each sent past a tree, along a line through its trunk or beside it: each arrives, goes
// by under the crown, and none meets the trunk on its way.
TEST_F(TownMedia, WalkersAndVehiclesGoByATreesTrunkUnderItsCrown) {
    struct Case {
        const char* unit;
        float y; // the line it is sent along, from the trunk
    };
    const Case cases[] = {
        // Through the trunk: the walker goes round it.
        {"mod:Prototypes/Persons/Fire Department/firefighter.q4p", 0},
        // Beside it, a hand's width between the trunk and the vehicle's side.
        {"mod:Prototypes/Vehicles/Civil/civilcar01.q4p", 90},
        {"mod:Prototypes/Vehicles/Fire Department/firetruck.q4p", 110},
    };
    EMission mission;
    SetRunningMission(&mission);
    EScene::SetGameTimer(TownTestTimer);
    for (const char* prototype : kTownTrees)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.unit) + " by " + prototype);
            EGenericObject* tree = Make(prototype, 0, 0);
            EGenericObject* unit = Make(c.unit, -800, c.y);
            ASSERT_TRUE(tree && unit);
            ASSERT_EQ(ERouteFinder::Get().GetObjectShapeCount(tree), 1) << "its trunk alone";
            ECollisionObject* trunk = ERouteFinder::Get().GetObjectShapeAt(tree, 0);
            const VisVector_cl target(800, c.y, TownLayout::kGround, 1);
            unit->MoveToPosition(kPushInterrupt, target, false);
            // Where it went by the trunk: its offset from it, across the way.
            float by = 1e9f, along = 1e9f;
            int step = 0;
            for (; step < 600 && !unit->GetActionList()->IsEmpty(); ++step) {
                Step();
                ECollisionBox box = TownUnitBox(unit);
                ASSERT_FALSE(box.Intersects(*trunk))
                    << "it went through the trunk at " << unit->mPosition.x << " " << unit->mPosition.y;
                if (std::fabs(unit->mPosition.x) < along) {
                    along = std::fabs(unit->mPosition.x);
                    by = std::fabs(unit->mPosition.y);
                }
            }
            EXPECT_TRUE(unit->GetActionList()->IsEmpty()) << "still on its way after " << step << " steps";
            EXPECT_LT(std::hypot(unit->mPosition.x - target.x, unit->mPosition.y - target.y), 25.0f)
                << "it stopped at " << unit->mPosition.x << " " << unit->mPosition.y;
            // The crown reaches 135 out and more: it went by beneath it.
            EXPECT_LT(by, 120.0f) << "it kept " << by << " off the trunk";
            S().RemoveActor(unit);
            S().RemoveActor(tree);
        }
    EScene::SetGameTimer(nullptr);
    SetRunningMission(nullptr);
}

// A tree that comes to stand in the way of a car or a truck already driving (one that a
// storm put there, say) stops it short of the trunk; it finds its way round the trunk and
// arrives.
TEST_F(TownMedia, AVehicleDrivingAtATreeInItsWayStopsShortOfItAndGoesRound) {
    EMission mission;
    SetRunningMission(&mission);
    EScene::SetGameTimer(TownTestTimer);
    for (const char* prototype : kTownTrees)
        for (const char* vehicle : {"mod:Prototypes/Vehicles/Civil/civilcar01.q4p",
                                    "mod:Prototypes/Vehicles/Fire Department/firetruck.q4p"}) {
            SCOPED_TRACE(std::string(vehicle) + " at " + prototype);
            EGenericObject* unit = Make(vehicle, -1500, 0);
            ASSERT_NE(unit, nullptr);
            const VisVector_cl target(1500, 0, TownLayout::kGround, 1);
            unit->MoveToPosition(kPushInterrupt, target, false);
            EGenericObject* tree = nullptr;
            float by = 1e9f; // how far off the trunk it passed it
            int step = 0;
            for (; step < 900 && !unit->GetActionList()->IsEmpty(); ++step) {
                Step();
                if (step == 3) {
                    ASSERT_LT(unit->mPosition.x, -1000.0f) << "it is past the tree's place already";
                    tree = Make(prototype, -500, 0);
                    ASSERT_NE(tree, nullptr);
                }
                if (!tree) continue;
                ECollisionBox box = TownUnitBox(unit);
                ASSERT_FALSE(box.Intersects(*ERouteFinder::Get().GetObjectShapeAt(tree, 0)))
                    << "it drove into the trunk at " << unit->mPosition.x << " " << unit->mPosition.y;
                if (std::fabs(unit->mPosition.x - tree->mPosition.x) < 50.0f)
                    by = std::min(by, std::fabs(unit->mPosition.y - tree->mPosition.y));
            }
            // Round the trunk (170 to 190 off it), not round a box of the whole crown (which
            // kept it 250 and more off).
            EXPECT_LT(by, 220.0f) << "it passed " << by << " off the trunk";
            EXPECT_TRUE(unit->GetActionList()->IsEmpty()) << "still on its way after " << step << " steps";
            EXPECT_LT(std::hypot(unit->mPosition.x - target.x, unit->mPosition.y - target.y), 25.0f)
                << "it stopped at " << unit->mPosition.x << " " << unit->mPosition.y;
            S().RemoveActor(unit);
            if (tree) S().RemoveActor(tree);
        }
    EScene::SetGameTimer(nullptr);
    SetRunningMission(nullptr);
}

// Lines of sight, of throw and of a water jet meet a tree's trunk and pass beside it under
// the crown and through the leaves (a box of the whole crown stopped them all round it).
TEST_F(TownMedia, ALineMeetsATreesTrunkAndPassesBesideIt) {
    struct Case {
        float y, z; // the line along x, from the trunk's middle and the ground
        bool hit;
    };
    const Case cases[] = {
        {0, 40, true},    // the trunk at knee height
        {0, 250, true},   // the trunk under the crown
        {80, 40, false},  // beside the trunk
        {80, 250, false}, // beside the trunk, under the crown
        {80, 400, false}, // through the crown
        {0, 600, false},  // over the tree
    };
    for (const char* prototype : kTownTrees) {
        EGenericObject* tree = Make(prototype, 0, 0);
        ASSERT_NE(tree, nullptr);
        for (const Case& c : cases) {
            const float z = TownLayout::kGround + c.z;
            Actor* hit = nullptr;
            EXPECT_EQ(ERouteFinder::Get().FindFirstHit(VisVector_cl(-500, c.y, z, 1),
                                                       VisVector_cl(500, c.y, z, 1), 16, 0, kActorObject,
                                                       &hit, nullptr),
                      c.hit)
                << prototype << " at " << c.y << " beside the trunk and " << c.z << " up";
            if (c.hit) EXPECT_EQ(hit, tree);
        }
        S().RemoveActor(tree);
    }
}

} // namespace

// The six maps are the free-play maps by number and file name, and together they hold
// every district the incidents and units need somewhere: water with quays and bridges, a
// railway with crossings, forest, a square with a shop and a bank, an industrial estate.
TEST(TownPlansTest, TheSixMapsTogetherHaveEveryDistrict) {
    const std::vector<TownPlan>& plans = TownPlans();
    ASSERT_EQ(plans.size(), 6u);
    int harbour = 0, railway = 0, shopping = 0, woods = 0, works = 0;
    for (size_t i = 0; i < plans.size(); ++i) {
        const TownPlan& p = plans[i];
        SCOPED_TRACE(p.stem);
        EXPECT_EQ(p.number, int(i) + 1);
        EXPECT_EQ(EFreeplay::GetMapNumber(BLWString((p.stem + ".q4m").c_str())), p.number);
        EXPECT_EQ(Town(p.number).stem, p.stem);
        harbour += p.harbour, railway += p.railway, shopping += p.shopping;
        woods += !p.woods.empty() || p.railway, works += !p.works.empty();
        // The blocks the shared places of every map stand on stay theirs: the fire
        // station (8), the tall houses and the walkers' blocks (5, 6, 9, 10).
        for (int kept : {5, 6, 8, 9, 10}) EXPECT_EQ(TownDistrictBlocks(p).count(kept), 0u) << kept;
    }
    EXPECT_GE(harbour, 1);
    EXPECT_GE(railway, 1);
    EXPECT_GE(shopping, 1);
    EXPECT_GE(woods, 1);
    EXPECT_GE(works, 1);
    // The first map keeps the first town as it was: no district at all (its one change is
    // the helicopters' landing place in the place of a house); its only areas are where the
    // middle crossing's lights hold the cars, as on every map.
    EXPECT_TRUE(TownDistrictBlocks(plans[0]).empty());
    const auto& areas = Town(1).areas;
    EXPECT_TRUE(std::all_of(areas.begin(), areas.end(),
                            [](const TownArea& a) { return a.name.rfind("traffic_1_", 0) == 0; }));
    EXPECT_TRUE(Town(1).water.empty() && Town(1).rails.empty());
}

// What a map's districts bring is in the loaded scene under the names the incidents and
// the railway look for, and the water is water to the route finder: boats pass, cars and
// walkers do not, while the bridges over it carry the streets.
TEST_P(TownMaps, DistrictsCarryTheirNamedPlaces) {
    ASSERT_TRUE(Load());
    const TownPlan& plan = TownPlans()[size_t(mNumber - 1)];
    const TownLayout& town = T();
    // An open house of the name, with the persons inside it.
    auto openHouseNamed = [&](const char* name) -> EOpenHouse* {
        for (auto* n = S().mOpenHouses.First(); n; n = S().mOpenHouses.Next(n))
            if (n->GetValue()->GetName().ToNarrow() == BLString(name))
                return dynamic_cast<EOpenHouse*>(n->GetValue());
        return nullptr;
    };
    for (const TownArea& a : town.areas)
        EXPECT_NE(S().FindVirtualObjectByName(a.name.c_str()), nullptr) << a.name;
    for (const TownArea& a : town.triggers)
        EXPECT_NE(S().FindTriggerByName(a.name.c_str()), nullptr) << a.name;
    ERouteFinder& router = ERouteFinder::Get();
    constexpr int kCar = 1, kBoat = 5, kCivilian = 9;
    EXPECT_EQ(plan.harbour, !town.water.empty());
    // The harbour's car in the water comes with its driver, its bubbles and its diving area.
    EXPECT_EQ(plan.harbour, S().FindVehicleByName("ccar4") != nullptr);
    EXPECT_EQ(plan.harbour, S().FindPersonByName("ccarp4") != nullptr);
    EXPECT_EQ(plan.harbour, S().FindPlainObjectByName("ccar_particle4") != nullptr);
    EXPECT_EQ(plan.harbour, S().FindVirtualObjectByName("ccar_diver4") != nullptr);
    if (plan.harbour) {
        EXPECT_NE(S().FindPathByNameA("drowning_02"), nullptr);
        for (const TownRect& w : town.water) {
            const VisVector_cl middle((w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2, TownLayout::kGround);
            EXPECT_EQ(router.GetClassSpeedFactor(kBoat, middle), 1.0f);
            EXPECT_EQ(router.GetClassSpeedFactor(kCar, middle), 0.0f);
            EXPECT_EQ(router.GetClassSpeedFactor(kCivilian, middle), 0.0f);
        }
        // The landing stage: the boat transporter's place behind it on land, the boat's
        // before it on the water, the crew's boarding place just behind the transporter's
        // stern on land again.
        std::vector<EWaitingPoint*> stages;
        for (auto* n = S().mWaitingPoints.First(); n; n = S().mWaitingPoints.Next(n))
            if (auto* w = dynamic_cast<EWaitingPoint*>(n->GetValue());
                w && w->mKind == EWaitingPoint::kLargeLandingStage)
                stages.push_back(w);
        ASSERT_EQ(stages.size(), 1u) << "the harbour's landing stage";
        const EWaitingPoint& stage = *stages[0];
        EXPECT_TRUE(stage.mEnabled);
        const auto spot = [&](float fraction) {
            return VisVector_cl(stage.mCenter.x + stage.mDirection.x * stage.mRadius * fraction,
                                stage.mCenter.y + stage.mDirection.y * stage.mRadius * fraction,
                                TownLayout::kGround);
        };
        EXPECT_EQ(router.GetClassSpeedFactor(kCar, spot(-0.7f)), 1.0f) << "the transporter's place";
        EXPECT_FALSE(town.OnStreet(spot(-0.7f).x, spot(-0.7f).y)) << "off the street";
        EXPECT_EQ(router.GetClassSpeedFactor(kBoat, spot(0.7f)), 1.0f) << "the boat's place";
        EXPECT_EQ(router.GetClassSpeedFactor(kCivilian, spot(-0.2f)), 1.0f) << "the crew's boarding place";
        // Boats come and go on the water (their orders' category 1).
        for (int kind : {0, 1}) {
            const EEntryExitPoint* gate = nullptr;
            for (const EEntryExitPoint& p : S().mEntryExitPoints)
                if (p.mKind == kind && p.mKey == 1) gate = &p;
            ASSERT_NE(gate, nullptr) << kind;
            const VisVector_cl drive(gate->mX + gate->mDirX * gate->mDistance,
                                     gate->mY + gate->mDirY * gate->mDistance, TownLayout::kGround);
            EXPECT_EQ(router.GetClassSpeedFactor(kBoat, drive), 1.0f) << kind;
        }
        const float over = (town.water[0].y0 + town.water[0].y1) / 2;
        // Under each street bridge lies water that joins the basins either side of it for
        // boats, wholly below the deck, so that nothing on the deck is in it.
        for (float street : town.streets) {
            const VisVector_cl deck(street, over, TownLayout::kGround);
            ECollisionSet here;
            router.QueryObstacles(deck, deck, here, 0);
            int under = 0;
            for (ECollisionObject* shape : here) {
                if (shape->GetKind() != ECollisionObject::kVolume || !(shape->GetFactor(kBoat) > 0.0f) ||
                    !shape->GetOutline().ContainsPoint(deck))
                    continue;
                ++under;
                EXPECT_LT(shape->GetBoundsMax().z + 10.0f, TownLayout::kGround)
                    << "below the deck at " << street;
                bool west = false, east = false;
                for (const TownRect& w : town.water) {
                    west |= w.x1 == shape->GetBoundsMin().x;
                    east |= w.x0 == shape->GetBoundsMax().x;
                }
                EXPECT_TRUE(west && east) << "from basin to basin at " << street;
            }
            EXPECT_EQ(under, 1) << "the water under the bridge at " << street;
            // The quays either side are one land area: a car needs no laid bridge to cross.
            const uint8_t southQuay =
                S().GetGrid().GetAreaAt(VisVector_cl(street, town.water[0].y0 - 200, TownLayout::kGround));
            EXPECT_LT(southQuay, 250) << street;
            EXPECT_EQ(
                S().GetGrid().GetAreaAt(VisVector_cl(street, town.water[0].y1 + 200, TownLayout::kGround)),
                southQuay)
                << street;
        }
        for (float street : town.streets) {
            EXPECT_EQ(router.GetClassSpeedFactor(kCar, VisVector_cl(street + 100, over, TownLayout::kGround)),
                      1.0f);
            EXPECT_EQ(
                router.GetClassSpeedFactor(kCivilian, VisVector_cl(street + 275, over, TownLayout::kGround)),
                1.0f);
        }
    }
    EXPECT_EQ(plan.railway, S().FindPathByNameA("train") != nullptr);
    EXPECT_EQ(plan.railway, S().FindPathByNameA("path_suicide_track_01") != nullptr);
    if (plan.railway)
        for (size_t n = 0; n < town.streets.size(); ++n) {
            const std::string i = std::to_string(n);
            for (const std::string side : {"a", "b"}) {
                EXPECT_NE(S().FindPlainObjectByName(("railgate_" + side + i).c_str()), nullptr) << side << i;
                EXPECT_NE(S().FindPlainObjectByName(("railgatelight_" + side + i).c_str()), nullptr)
                    << side << i;
                EXPECT_NE(S().FindVirtualObjectByName(("railgatearea_" + side + i).c_str()), nullptr)
                    << side << i;
            }
            EXPECT_NE(S().FindTriggerByName(("railtrigger_" + i).c_str()), nullptr) << i;
        }
    EOpenHouse* shop = openHouseNamed("shop");
    EOpenHouse* bank = openHouseNamed("bank");
    EXPECT_NE(shop, nullptr) << "every town has its shop";
    EXPECT_NE(bank, nullptr) << "every town has its bank";
    if (shop && bank) {
        EXPECT_EQ(shop->mOtherPersons.size(), 2u) << "the shop's customers";
        // The bank's two customers and the robber's mark.
        EXPECT_EQ(bank->mOtherPersons.size(), 3u);
        for (EOpenHouse* house : {shop, bank}) {
            EXPECT_TRUE(house->mObjectFlags & EOpenHouse::kFlagAccessible);
            EXPECT_NE(house->GetEntranceDoorId(), 0) << "an entrance door";
            // The entrance opens towards the street on the east.
            EXPECT_GT(house->GetEntrancePosition(true).x, house->GetEntrancePosition(false).x);
            // A jump pad goes down on free ground outside a wall, off the street.
            ASSERT_TRUE(house->HasJumppadTarget());
            const VisVector_cl pad = house->GetJumppadTargetPosition();
            EXPECT_EQ(FindOpenHouseAt(pad, false), nullptr) << "the pad lies in a house";
            EXPECT_LT(std::hypot(pad.x - house->mPosition.x, pad.y - house->mPosition.y), 520.0f);
            EXPECT_FALSE(town.OnStreet(pad.x, pad.y)) << pad.x << " " << pad.y;
            for (const TownHouse& other : town.houses)
                EXPECT_FALSE(other.footprint.Contains(pad.x, pad.y)) << other.place.prototype;
        }
    }
    EXPECT_EQ(plan.shopping, S().FindVirtualObjectByName("square") != nullptr);
    int fireStarts = 0;
    for (auto* n = S().mObjects.First(); n; n = S().mObjects.Next(n))
        fireStarts += n->GetValue()->GetName().ToNarrow() == BLString("FORESTFIRE");
    // Every map has the forest-fire incident's patch among its trees; woods bring more.
    EXPECT_GE(fireStarts, 1);
    if (!plan.woods.empty() || plan.railway) EXPECT_GT(fireStarts, 1) << "the woods' own starting points";
    int halls = 0;
    for (const TownHouse& h : town.houses) halls += h.place.prototype == kTownHall;
    EXPECT_EQ(halls, int(plan.works.size()));
    // The stops keep their path, and in the game each bus stop and taxi stand has its
    // passengers' waiting point on the sidewalk, off the road; the delivery van's car halt
    // has no passengers.
    EXPECT_EQ(!town.stops.empty(), plan.harbour || plan.shopping);
    size_t stops = 0, halts = 0;
    for (auto* n = S().mStoppingPoints.First(); n; n = S().mStoppingPoints.Next(n)) {
        auto* stop = static_cast<EStoppingPoint*>(n->GetValue());
        if (stop->mKind == EStoppingPoint::kCarHalt) {
            ++halts;
            EXPECT_EQ(stop->mWaitingPoint, nullptr);
            continue;
        }
        ++stops;
        EXPECT_NE(stop->mPath, nullptr);
        ASSERT_NE(stop->mWaitingPoint, nullptr);
        const VisVector_cl& wait = stop->mWaitingPoint->mCenter;
        EXPECT_FALSE(town.OnStreet(wait.x, wait.y)) << wait.x << " " << wait.y;
        // The vehicles halt on the street, where the stop's area lies.
        EXPECT_TRUE(town.OnStreet(stop->mTriggerCentre.x, stop->mTriggerCentre.y));
    }
    EXPECT_EQ(stops, town.stops.size());
    EXPECT_EQ(halts, 1u);
}

// Every map has open ground where the rescue helicopter can land: the fields beside the
// railway, else a pad on a block of its own, with nothing standing on it.
// A crane is offered the lift on what carries the recoverable trait: the storm's fallen
// trunks and the burnt-out wreck do, the standing trees they replace do not.
TEST_P(TownMaps, TheFallenTreesAndTheWreckCarryTheCranesLiftTrait) {
    ASSERT_TRUE(Load());
    constexpr uint32_t kRecoverable = 0x800;
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        auto* fallen = static_cast<EGenericObject*>(S().FindPlainObjectByName(("tutree" + n).c_str()));
        auto* standing = static_cast<EGenericObject*>(S().FindPlainObjectByName(("ortree" + n).c_str()));
        ASSERT_NE(fallen, nullptr) << k;
        ASSERT_NE(standing, nullptr) << k;
        EXPECT_TRUE(fallen->mObjectFlags & kRecoverable) << k;
        EXPECT_FALSE(standing->mObjectFlags & kRecoverable) << k;
    }
    EPrototype* wreck =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Wrecks/wreck01.q4p"));
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->mFlags & kRecoverable);
}

TEST_P(TownMaps, TheRescueHelicopterFindsALandingPlaceOnEveryMap) {
    const TownLayout& town = T();
    ASSERT_FALSE(town.landings.empty());
    for (const TownRect& f : town.fields) {
        bool listed = false;
        for (const TownRect& l : town.landings) listed |= l.x0 == f.x0 && l.y0 == f.y0;
        EXPECT_TRUE(listed) << "the fields are landing places";
    }
    for (const TownRect& l : town.landings) {
        auto inside = [&](float x, float y) { return l.Contains(x, y); };
        for (const TownHouse& h : town.houses)
            EXPECT_FALSE(inside(h.place.x, h.place.y)) << h.place.prototype;
        for (const auto* list : {&town.trees, &town.props, &town.cars, &town.people, &town.lamps})
            for (const TownPlacement& p : *list) EXPECT_FALSE(inside(p.x, p.y)) << p.prototype;
    }
    ASSERT_TRUE(Load());
    for (const TownRect& f : town.landings) {
        const VisVector_cl middle((f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2, TownLayout::kGround, 1);
        auto* heli = dynamic_cast<EVehicle*>(
            Make("mod:Prototypes/Vehicles/Ambulance/rhc.q4p", middle.x, middle.y + 3000));
        ASSERT_NE(heli, nullptr);
        auto* kind = dynamic_cast<EVehicleKindHelicopter*>(heli->GetKind());
        ASSERT_NE(kind, nullptr);
        EXPECT_GE(kind->FindLandingHeading(nullptr, middle), 0.0f) << middle.x << " " << middle.y;
        // Where a house stands it cannot.
        const TownRect& house = town.houses.front().footprint;
        const VisVector_cl roof((house.x0 + house.x1) / 2, (house.y0 + house.y1) / 2, TownLayout::kGround, 1);
        EXPECT_LT(kind->FindLandingHeading(nullptr, roof), 0.0f) << roof.x << " " << roof.y;
        S().RemoveActor(heli);
    }
}

// The bridge layer's winch rope hangs from its hook at the tip of the arm: above the
// pontoon on the bed at rest, and out behind the truck once the arm has swung round to
// put its load into the water.
TEST_F(TownMedia, TheBridgeLayersRopeHangsFromTheHookAtItsArmsTip) {
    ASSERT_TRUE(Load());
    auto* truck = dynamic_cast<EVehicle*>(Make("mod:Prototypes/Vehicles/TEC/blf.q4p", 0, 0));
    ASSERT_NE(truck, nullptr);
    auto* layer = dynamic_cast<EVehicleKindBLF*>(truck->GetKind());
    ASSERT_NE(layer, nullptr);
    // The controller's own update, after the step that poses the truck's model.
    const auto tick = [&] {
        Step();
        layer->Update();
    };
    tick();
    const VisVector_cl at = truck->GetLogicalPosition();
    VisVector_cl tip;
    layer->GetHookTip(tip);
    EXPECT_NEAR(tip.x - at.x, -180.0f, 2.0f) << "over the pontoon's place on the bed";
    EXPECT_NEAR(tip.y - at.y, 0.0f, 2.0f);
    EXPECT_GT(tip.z - at.z, 120.0f);
    EXPECT_NEAR(layer->mRopeTop.x, tip.x, 0.5f) << "the rope hangs from the hook";
    EXPECT_NEAR(layer->mRopeTop.z, tip.z, 0.5f);
    for (const char* move : {"out", "put"}) {
        truck->PlayAnimation(BLString(move), false, true, false);
        for (int step = 0; step < 20; ++step) tick();
    }
    layer->GetHookTip(tip);
    EXPECT_LT(tip.x - at.x, -600.0f) << "behind the truck, over the water";
    EXPECT_NEAR(layer->mRopeTop.x, tip.x, 0.5f);
    EXPECT_NEAR(layer->mRopeTop.y, tip.y, 0.5f);
    S().RemoveActor(truck);
}

// The floor holds the sixteen tiles around the middle, and the radar picture (the map's
// name with ".dds") shows the map: roofs where the houses stand, water blue, the streets
// grey.
TEST_P(TownMaps, FloorAndRadarShowTheMap) {
    const TownLayout& town = T();
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    ASSERT_TRUE(tiles.LoadFloorFile(BLString(("mod:Maps/" + town.stem + ".eft").c_str())));
    int rows = 0, columns = 0;
    tiles.CountCentreTiles(rows, columns);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 4);
    const std::vector<uint8_t> bytes = TownTestBytes(kTownMedia / ("Maps/" + town.stem + ".dds"));
    VisImage_t radar;
    std::string error;
    ASSERT_TRUE(VisDecodeDDS(bytes.data(), bytes.size(), radar, error)) << error;
    ASSERT_EQ(radar.width, 512);
    ASSERT_EQ(radar.height, 512);
    // The picture covers +-4096 with the north at the top.
    auto at = [&](float x, float y) {
        const int px = std::clamp(int((x + 4096) / 16), 0, 511),
                  py = std::clamp(int((4096 - y) / 16), 0, 511);
        const uint8_t* p = &radar.rgba[(size_t(py) * 512 + size_t(px)) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    for (const TownHouse& h : town.houses) {
        const auto c = at(h.place.x, h.place.y);
        EXPECT_GT(c[0], c[2] + 40) << h.place.prototype << " at " << h.place.x << " " << h.place.y;
    }
    for (const TownRect& w : town.water) {
        const auto c = at((w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2);
        EXPECT_GT(c[2], c[0] + 40) << "water at " << w.x0;
    }
    for (float s : town.streets) {
        const auto c = at(s, s + 1000);
        EXPECT_LT(std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}), 20) << "street " << s;
    }
    // A landing pad shows pale grey concrete where the grass would be green; the fields stay
    // fields.
    for (const TownRect& l : town.landings) {
        bool field = false;
        for (const TownRect& f : town.fields) field |= f.x0 == l.x0 && f.y0 == l.y0;
        const auto c = at((l.x0 + l.x1) / 2 + 200, (l.y0 + l.y1) / 2 + 200);
        const bool grey = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 20 && c[0] > 120;
        EXPECT_EQ(grey, !field) << "landing place at " << l.x0 << " " << l.y0;
    }
    // The menus' pictures of the map hold its radar picture in the middle: the normal look
    // shows the same colours there (the disabled one is grey).
    const std::vector<TownMenuPicture> menu = TownMenuPictures(mNumber);
    EXPECT_EQ(menu.size(), mNumber <= 4 ? 5u : 1u);
    for (const TownMenuPicture& m : menu) {
        SCOPED_TRACE(m.file);
        const std::vector<uint8_t> picture = TownTestBytes(kTownMedia / m.file);
        VisImage_t image;
        ASSERT_TRUE(VisDecodeDDS(picture.data(), picture.size(), image, error)) << error;
        EXPECT_EQ(image.width, m.width);
        EXPECT_EQ(image.height, m.height);
        const uint8_t* middle =
            &image.rgba[(size_t(m.height / 2) * size_t(m.width) + size_t(m.width / 2)) * 4];
        const auto c = at(0, 0);
        if (m.look == 0)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(int(middle[k]), c[size_t(k)], 24) << k;
        if (m.look == 3) EXPECT_NEAR(int(middle[0]), int(middle[2]), 8);
    }
}

// The placed incidents find their places in the town as a game loads it: the hidden charge,
// the forest's starting point, the electric box, the amok car with its paths and driver, a
// missing person's free template and a group of carcasses out of sight.
TEST_F(TownMedia, ThePlacedIncidentsFindTheirPlaces) {
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    // The carcasses lie where nobody looks: the view is beyond the town, turned away from it,
    // wherever the test before left it.
    if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
        main->GetCamera()->SetPosition(VisVector_cl(1.0e6f, 0, 0));
        main->GetCamera()->SetRotationMatrix(VisMatrix3x3_cl());
    }
    std::vector<std::unique_ptr<EFPEvent>> events;
    events.push_back(std::make_unique<EFPBombExplosion>());
    events.push_back(std::make_unique<EFPForestFire>());
    events.push_back(std::make_unique<EFPElectricShock>());
    events.push_back(std::make_unique<EFPAmokDrive>());
    events.push_back(std::make_unique<EFPMissingPerson>());
    events.push_back(std::make_unique<EFPAnimalCadaver>());
    events.push_back(std::make_unique<EFPHydrantDamaged>());
    events.push_back(std::make_unique<EFPHydrantDamagedIcing>());
    events.push_back(std::make_unique<EFPRadioactiveCloud>());
    size_t broken = 0;
    for (auto& event : events) {
        event->Prepare();
        if (auto* hydrants = dynamic_cast<EFPHydrantDamaged*>(event.get())) {
            // Two whole sets: a hydrant, its fountain, its puddle's water and area each; a
            // hydrant the damaged hydrant broke no longer supplies water for the icy one.
            EXPECT_EQ(hydrants->mHydrants.size(), 2u - broken++);
            EXPECT_EQ(hydrants->mFountains.size(), 2u);
            EXPECT_EQ(hydrants->mPuddleLiquids.size(), 2u);
            EXPECT_EQ(hydrants->mPuddleAreas.size(), 2u);
        }
        VisVector_cl at(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        EXPECT_GE(event->Start(at, focus, false), 1) << event->GetClassName().ToNarrow().GetText();
        EXPECT_TRUE(event->IsRunning()) << event->GetClassName().ToNarrow().GetText();
    }
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// A car gone off the quay on a harbour map: the accidents may stage it, the dry-only
// accident never does. Staged, the car lies in the water with its driver inside, the bubbles
// rise over it and the water around it is a diving area, until a crane on the quay lifts
// the car out; then the bubbles stop and the diving area is plain ground again.
TEST_F(TownMedia, ASunkenCarBubblesUntilACraneOnTheQuayLiftsIt) {
    mNumber = 2;
    ASSERT_TRUE(TownPlans()[size_t(mNumber - 1)].harbour);
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    // Nobody looks at the harbour: the view is beyond the town, wherever a test left it.
    if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
        main->GetCamera()->SetPosition(VisVector_cl(1.0e6f, 0, 0));
        main->GetCamera()->SetRotationMatrix(VisMatrix3x3_cl());
    }
    auto* source = Actor::AsVehicle(S().FindVehicleByName("ccar4"));
    ASSERT_NE(source, nullptr);
    const int32_t sourceId = source->GetID();
    const auto holds = [sourceId](const EFPEventCarAccident& e) {
        const std::vector<int32_t>& free = e.GetFreeVehicles();
        return std::count(free.begin(), free.end(), sourceId);
    };
    EFPCarAccidentNoWater dry;
    dry.Prepare();
    EXPECT_EQ(holds(dry), 0) << "the dry-only accident takes the car in the water";
    EXPECT_FALSE(dry.GetFreeVehicles().empty()) << "the dry sets";
    struct OnlyOne : EFPEventCarAccident {
        void Keep(int32_t id) { mFreeVehicles = {id}; }
    } accident;
    accident.Prepare();
    ASSERT_EQ(holds(accident), 1);
    accident.Keep(sourceId);
    int32_t carId = -1, staged = -1;
    ASSERT_EQ(accident.StartAccident(u"", 7, carId, staged), source)
        << "the clear square around the car holds a walker or a vehicle, or its place is taken";
    auto* car = Actor::AsVehicle(S().FindVehicle(carId));
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->mInWater);
    EXPECT_NE(car->GetEnclosedPerson(), nullptr) << "the driver is inside";
    EGenericObject* bubbles = static_cast<EGenericObject*>(S().FindPlainObjectByName("ccar_particle4"));
    ASSERT_NE(bubbles, nullptr);
    ParticleEffect* effect = bubbles->GetEmitterEffect();
    ASSERT_NE(effect, nullptr) << "the bubbles' prototype loads an emitter";
    EXPECT_FALSE(effect->IsFinished());
    EXPECT_GT(effect->GetLayerCount(), 0) << "the effect file was read";
    EXPECT_LT(
        std::hypot(effect->GetPosition().x - car->mPosition.x, effect->GetPosition().y - car->mPosition.y),
        50.0f)
        << "the bubbles rise over the car";
    auto* diving = static_cast<EVirtualObject*>(S().FindVirtualObjectByName("ccar_diver4"));
    ASSERT_NE(diving, nullptr);
    EXPECT_EQ(diving->GetTerrainType(), BLString("Diver"));
    ASSERT_EQ(freeplay.GetObserverCount(), 1);
    auto* observer = dynamic_cast<EFPObserverCarAccident*>(freeplay.GetObserver(0));
    ASSERT_NE(observer, nullptr);

    // The crane comes along the quay and lifts the car from there.
    auto* crane = dynamic_cast<EVehicle*>(Make("mod:Prototypes/Vehicles/TEC/bkf.q4p", 600, 2560));
    ASSERT_NE(crane, nullptr);
    ECommandLiftWithCrane lift;
    ASSERT_TRUE(lift.CheckTarget(crane, car, 0)) << "no place on the quay the crane lifts the car from";
    lift.Execute(crane, car, 0);
    // The free play drops the observer once it is done.
    const auto done = [&] { return freeplay.GetObserverCount() == 0 || observer->mFinished; };
    EScene::SetGameTimer(TownTestTimer);
    for (int step = 0; step < 1200 && !done(); ++step) Step();
    EScene::SetGameTimer(nullptr);
    EXPECT_TRUE(done()) << "the crane at " << crane->mPosition.x << " " << crane->mPosition.y
                        << ", the car at " << car->mPosition.x << " " << car->mPosition.y << " "
                        << car->mPosition.z;
    // The bubbles have stopped: every layer of the effect (a lasting one) is done.
    if (ParticleEffect* after = bubbles->GetEmitterEffect())
        for (int i = 0; i < after->GetLayerCount(); ++i)
            EXPECT_TRUE(after->GetLayer(i)->IsFinished()) << "layer " << i;
    EXPECT_EQ(diving->GetTerrainType(), BLString("Freely accessible"));
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// The shop and the bank have their crimes, on the shopping street and in the corner block
// of a town without one: a customer of the shop turns thief and runs out along an escape
// path, and a walker goes into the bank to rob it, where he takes the customers hostage.
class TownShops : public TownMaps {};

INSTANTIATE_TEST_SUITE_P(EveryMap, TownShops, ::testing::Range(1, 7), TownMapName);

TEST_P(TownShops, TheShopAndTheBankAreOpenForTheirCrimes) {
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    // Walkers first: the robber is one of them.
    EScene::SetGameTimer(TownTestTimer);
    for (int step = 0; step < 100; ++step) Step();
    VisVector_cl at(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    EFPEventShopLifting theft;
    theft.Prepare();
    EXPECT_NE(theft.Start(at, focus, false), 0) << "no thief and victim in the shop";
    auto* thief = Actor::AsPerson(S().FindPerson(theft.mThiefId));
    ASSERT_NE(thief, nullptr);

    EFPBankRobbery robbery;
    robbery.mMaxDistance = 2500; // the parameter file's 50 m
    robbery.Prepare();
    ASSERT_EQ(robbery.Start(at, focus, false), 1) << "no walker near the bank, or no mark in it";
    auto* robber = Actor::AsPerson(S().FindPerson(robbery.mCulpritId));
    ASSERT_NE(robber, nullptr);
    EOpenHouse* bank = nullptr;
    for (auto* n = S().mOpenHouses.First(); n; n = S().mOpenHouses.Next(n))
        if (n->GetValue()->GetName().ToNarrow() == BLString("bank"))
            bank = dynamic_cast<EOpenHouse*>(n->GetValue());
    ASSERT_NE(bank, nullptr);
    // The thief gets out of the shop and the robber into the bank (either may have left the
    // game by the end: the thief at his path's end, the robber once he has robbed), where
    // he draws his pistol and holds the customers there as his hostages.
    const int32_t thiefId = thief->GetID(), robberId = robber->GetID();
    const std::vector<int32_t> customers = bank->mOtherPersons;
    bool thiefOut = false, robberIn = false, armed = false;
    int hostages = 0;
    VisVector_cl thiefAt = thief->mPosition, robberAt = robber->mPosition;
    for (int step = 0; step < 900 && !(thiefOut && robberIn && hostages > 0); ++step) {
        Step();
        // The engine's frame plays the animations on (the door opening among them).
        Vision::Game.RunEntityAnimation(0.1f);
        auto* t = Actor::AsPerson(S().FindPerson(thiefId));
        auto* r = Actor::AsPerson(S().FindPerson(robberId));
        if (t) thiefAt = t->mPosition;
        if (r) robberAt = r->mPosition;
        thiefOut = thiefOut || !t || !t->GetContainingHouse();
        robberIn = robberIn || (r && r->GetContainingHouse() == bank);
        if (!r || r->GetContainingHouse() != bank || hostages > 0) continue;
        armed = r->GetRoleType() == EPerson::kRoleGangster && r->mEquipment == 64;
        for (int32_t id : customers) {
            EPerson* p = Actor::AsPerson(S().FindPerson(id));
            auto* civilian = p ? dynamic_cast<PersonRoleCivilian*>(p->GetRole()) : nullptr;
            hostages += p && p != r && civilian && civilian->GetFirstValue() == PersonRoleCivilian::kHostage;
        }
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_TRUE(thiefOut) << "the thief stays in the shop at " << thiefAt.x << " " << thiefAt.y;
    EXPECT_TRUE(robberIn) << "the robber stays out of the bank at " << robberAt.x << " " << robberAt.y;
    EXPECT_EQ(hostages, 2) << "the bank's two customers";
    EXPECT_TRUE(armed) << "the robber holds them at pistol point";
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// A firefighter carrying the jump pad sets it up at the pad place of the shop and of the
// bank: he fetches it from the equipment truck, walks there and lays it, it blows itself up,
// and the persons inside leave by jumping onto it.
// On the shopping street and in the corner block, whose bank lays its pad north of its door.
class TownShopPads : public TownMaps {};

INSTANTIATE_TEST_SUITE_P(StreetAndCorner, TownShopPads, ::testing::Values(1, 5), TownMapName);

TEST_P(TownShopPads, AFirefighterSetsUpTheJumpPadInFrontOfTheShopAndTheBank) {
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    for (const char* name : {"shop", "bank"}) {
        SCOPED_TRACE(name);
        EOpenHouse* house = nullptr;
        for (auto* n = S().mOpenHouses.First(); n; n = S().mOpenHouses.Next(n))
            if (n->GetValue()->GetName().ToNarrow() == BLString(name))
                house = dynamic_cast<EOpenHouse*>(n->GetValue());
        ASSERT_NE(house, nullptr);
        ASSERT_EQ(house->mJumppadState, EOpenHouse::kJumppadNone);
        const std::vector<int32_t> inside = house->mOtherPersons;
        ASSERT_FALSE(inside.empty());
        const VisVector_cl pad = house->GetJumppadTargetPosition();
        auto* firefighter = Actor::AsPerson(
            Make("mod:Prototypes/Persons/Fire Department/firefighter.q4p", pad.x + 250, pad.y - 150));
        ASSERT_NE(firefighter, nullptr);
        // He fetches the pad from the equipment truck parked on the street beside him, east
        // of the house.
        float street = 1e9f;
        for (float line : T().streets)
            if (line > pad.x) street = std::min(street, line);
        ASSERT_LT(street, 1e9f);
        EGenericObject* truck = Make("mod:Prototypes/Vehicles/Fire Department/rw.q4p", street - 100, pad.y);
        ASSERT_NE(truck, nullptr);
        EXPECT_TRUE(truck->mObjectFlags & EPrototype::kJumppad) << "the truck carries the pad";
        for (const char* command : {"GetJumppad", "UseJumppad"})
            EXPECT_TRUE(firefighter->HasCommand(command)) << command;
        ASSERT_NO_FATAL_FAILURE(FetchAndLayJumppad(firefighter, truck, house));
        // Out of the house, and by the pad: on it or stepping off it, not at the door.
        float nearest = 1e9f;
        auto outside = [&] {
            int out = 0;
            for (int32_t id : inside)
                if (EPerson* p = Actor::AsPerson(S().FindPerson(id)); p && !p->GetContainingHouse()) {
                    ++out;
                    nearest = std::min(nearest, std::hypot(p->mPosition.x - pad.x, p->mPosition.y - pad.y));
                }
            return out;
        };
        int step = 0;
        for (; step < 1500 && outside() == 0; ++step) Step();
        EScene::SetGameTimer(nullptr);
        EXPECT_EQ(house->mJumppadState, EOpenHouse::kJumppadBlown)
            << "the firefighter at " << firefighter->mPosition.x << " " << firefighter->mPosition.y
            << ", the pad's place " << pad.x << " " << pad.y;
        EXPECT_NE(firefighter->mEquipment, equipment::kJumppad) << "the pad was laid";
        EXPECT_GT(outside(), 0) << "nobody jumped out in " << step << " steps";
        EXPECT_LT(nearest, 250.0f) << "the first one out came down away from the pad";
        auto* cushion = dynamic_cast<EGenericObject*>(S().FindActor(house->mJumppadObject));
        ASSERT_NE(cushion, nullptr) << "the inflated pad";
        EXPECT_FALSE(cushion->mHidden) << "the inflated pad shows";
        EXPECT_TRUE(cushion->mIsJumpPad) << "the game knows it for a jump pad (to pick it up again)";
    }
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// The seasons' places on the town as a game loads it: the trees burn together, the zombie
// templates wait hidden, the fireworks have their batteries and place, and the pond has
// its two holes (each with its ground) and skaters who take the way onto the ice.
TEST_F(TownMedia, TheSeasonsAndThePondFindTheirPlaces) {
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
        main->GetCamera()->SetPosition(VisVector_cl(1.0e6f, 0, 0));
        main->GetCamera()->SetRotationMatrix(VisMatrix3x3_cl());
    }
    EFPChristmastreeBurn trees;
    trees.mIgnoreDate = true;
    trees.Prepare();
    EXPECT_EQ(trees.mTrees.size(), 3u);
    trees.mMinBurnTrees = trees.mMaxBurnTrees = 3;
    VisVector_cl at(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    EXPECT_EQ(trees.Start(at, focus, false), 2) << "every tree has its fire point";
    EFPHalloweenZombie halloween;
    halloween.mIgnoreDate = true;
    halloween.Prepare();
    EXPECT_GE(halloween.mTemplateId, 0);
    EXPECT_EQ(halloween.Start(at, focus, false), 2);
    ASSERT_NE(Actor::AsPerson(focus), nullptr);
    ASSERT_NE(Actor::AsPerson(focus)->GetRole(), nullptr);
    EXPECT_TRUE(Actor::AsPerson(focus)->GetRole()->IsZombie());
    EFPZombie zombie;
    zombie.mIgnoreDate = true;
    zombie.Prepare();
    EXPECT_EQ(zombie.mTemplates.size(), 2u) << "\"Zombie\" and \"zombie_walker\"";
    EFPSylvester fireworks;
    fireworks.Prepare();
    EXPECT_EQ(fireworks.mFireworks.size(), 3u);
    EXPECT_GT(std::fabs(fireworks.mFireworksPosition.x) + std::fabs(fireworks.mFireworksPosition.y), 100.0f);

    EFPCaveIceSkater ice;
    ice.Prepare();
    ASSERT_EQ(ice.mHoles.size(), 2u);
    for (const EFPCaveIceSkater::Hole& hole : ice.mHoles)
        EXPECT_EQ(std::string(hole.terrainType.GetText()), "Diver");
    int skaters = 0;
    for (auto* n = (*scene)->mPersons.First(); n; n = (*scene)->mPersons.Next(n)) {
        const EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || !person->GetRole() || !person->GetRole()->IsIceSkater()) continue;
        ++skaters;
        EPath* way = (*scene)->FindNearestPathByPrefix("toIceRink", person->mPosition);
        ASSERT_NE(way, nullptr);
        VisVector_cl direction;
        int node = -1;
        EXPECT_LT(way->FindNearestPoint(person->mPosition, EPath::kNodeSet, direction, node), 500.0f)
            << "the skater finds the way onto the ice";
    }
    EXPECT_EQ(skaters, 2);
    // Out on the ice and out of sight, one of them breaks in.
    for (auto* n = (*scene)->mPersons.First(); n; n = (*scene)->mPersons.Next(n))
        if (EPerson* person = Actor::AsPerson(n->GetValue());
            person && person->GetRole() && person->GetRole()->IsIceSkater())
            static_cast<PersonRoleCivilian*>(person->GetRole())->mBehaviourState = 2;
    EXPECT_EQ(ice.Start(at, focus, false), 2) << "the pond lies where incidents may be";
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// The disasters find their places on the town: the meteor's impact site bursts into
// flames, the woods' fire lays out both of its victims, and the avalanche buries its four
// while nobody looks.
TEST_F(TownMedia, TheDisastersFindTheirPlaces) {
    ASSERT_TRUE(Load());
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
        main->GetCamera()->SetPosition(VisVector_cl(1.0e6f, 0, 0));
        main->GetCamera()->SetRotationMatrix(VisMatrix3x3_cl());
    }
    EFPMeteorShower meteor;
    meteor.Prepare();
    ASSERT_EQ(meteor.mImpactSites.size(), 1u);
    EXPECT_TRUE(meteor.HitTargetArea());
    ASSERT_EQ(meteor.mMeteorObjects.size(), 1u);
    EXPECT_EQ(std::string(meteor.mMeteorObjects[0].second.GetText()), "meteordebris01");
    // The meteor's smoke: a child record of a particle prototype, switched on where it strikes.
    EPrototype* stone =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/meteor01.q4p"));
    ASSERT_NE(stone, nullptr);
    const EPrototypeChild* smoke = nullptr;
    for (const auto& child : stone->mChildren)
        if (child && child->mName == u"smoke") smoke = child.get();
    ASSERT_NE(smoke, nullptr);
    ASSERT_NE(smoke->mPrototype, nullptr);
    EXPECT_TRUE(smoke->mPrototype->mIsParticle);

    EFPForestFireMP forest;
    forest.Prepare();
    EXPECT_EQ(forest.mFireTrees.size(), 3u);
    EXPECT_EQ(forest.mVictims.size(), 2u);
    EXPECT_FALSE(forest.mTreeMaterials.empty()) << "the trees' fire materials";
    VisVector_cl at(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    EXPECT_EQ(forest.Start(at, focus, false), 2);
    EXPECT_EQ(freeplay.CountHurtPersons(forest.GetSequenceNumber()), 2);

    EFPAvalancheMP avalanche;
    avalanche.Prepare();
    ASSERT_EQ(avalanche.mAreas.size(), 1u);
    const EFPAvalancheMP::Area& area = avalanche.mAreas.begin()->second;
    EXPECT_EQ(area.mVictimTemplates.size(), 4u);
    EXPECT_EQ(area.mSnowMasses.size(), 2u);
    EXPECT_EQ(area.mSnowDust.size(), 2u) << "the snow dust over the masses";
    EXPECT_GE(area.mBlockObject, 0);
    EXPECT_EQ(std::string(area.mBlockTerrain.GetText()), "Road Block");
    EXPECT_EQ(avalanche.Start(at, focus, false), 2);
    EXPECT_EQ(freeplay.CountHurtPersons(avalanche.GetSequenceNumber()), 4);
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// Every map has its hospital and its police station, and the bases take in their units:
// the ambulances' exit lies before the hospital's door, the patrol cars' before the police
// station's and the fire engines' before the fire station's bays; on the maps after the
// first the ambulances and patrol cars also come out of their bases (the first keeps all
// its units coming in at the west).
TEST_P(TownMaps, TheBasesStandWhereTheirUnitsComeAndGo) {
    ASSERT_TRUE(Load());
    auto house = [&](const char* name) -> EGenericObject* {
        for (auto* n = S().mHouses.First(); n; n = S().mHouses.Next(n))
            if (n->GetValue()->GetName().ToNarrow() == BLString(name))
                return static_cast<EGenericObject*>(n->GetValue());
        return nullptr;
    };
    EGenericObject* station = nullptr;
    for (auto* n = S().mHouses.First(); n; n = S().mHouses.Next(n))
        if (std::string(
                static_cast<EGenericObject*>(n->GetValue())->mPrototype->GetFilePath().ToNarrow().GetText())
                .find("firestation01") != std::string::npos)
            station = static_cast<EGenericObject*>(n->GetValue());
    const struct {
        EGenericObject* base;
        int type;
        bool entersThere;
    } bases[] = {{house("hospital"), 24, mNumber != 1},
                 {house("policestation"), 17, mNumber != 1},
                 {station, 7, false}};
    for (const auto& b : bases) {
        SCOPED_TRACE(b.type);
        ASSERT_NE(b.base, nullptr);
        // The first entry of the type, else the one for any vehicle, as orders choose.
        auto entryOf = [&]() -> const EEntryExitPoint* {
            const EEntryExitPoint* any = nullptr;
            for (const EEntryExitPoint& p : S().mEntryExitPoints) {
                if (p.mKind != 0 || p.mKey != 0) continue;
                if (p.mValue == b.type) return &p;
                if (p.mValue == 500 && !any) any = &p;
            }
            return any;
        };
        // Before the door (the +x side of the house's model) on the street it looks at.
        const VisVector_cl& at = b.base->mPosition;
        const float look = b.base->mRotation(0, 0) > 0 ? 1.0f : -1.0f;
        const EEntryExitPoint* exit = nullptr;
        for (const EEntryExitPoint& p : S().mEntryExitPoints)
            if (p.mKind == 1 && p.mKey == 0 && p.mValue == b.type) exit = &p;
        ASSERT_NE(exit, nullptr);
        EXPECT_GT((exit->mX - at.x) * look, 0.0f) << "on the door's side";
        EXPECT_LT(std::fabs(exit->mX - at.x), 1000.0f);
        EXPECT_LT(std::fabs(exit->mY - at.y), 100.0f);
        EXPECT_TRUE(T().OnStreet(exit->mX, exit->mY));
        const EEntryExitPoint* entry = entryOf();
        ASSERT_NE(entry, nullptr) << "a unit of the type can come in";
        const float fromBase = std::hypot(entry->mX - exit->mX, entry->mY - exit->mY);
        if (b.entersThere)
            EXPECT_LT(fromBase, 500.0f);
        else
            EXPECT_LT(entry->mX, -3500.0f) << "at the west entry";
    }
}

// An ambulance told to go home from the east street, next to the town's general exit,
// drives to the hospital instead and leaves the game there, its patient with it.
TEST_F(TownMedia, AnAmbulanceTakesItsPatientToTheHospital) {
    ASSERT_TRUE(Load());
    const EEntryExitPoint* hospital = nullptr;
    for (const EEntryExitPoint& p : S().mEntryExitPoints)
        if (p.mKind == 1 && p.mKey == 0 && p.mValue == 24) hospital = &p;
    ASSERT_NE(hospital, nullptr);
    EGenericObject* made = Make("mod:Prototypes/Vehicles/Ambulance/rtw.q4p", 2100, -900);
    auto* ambulance = dynamic_cast<EVehicle*>(made);
    ASSERT_NE(ambulance, nullptr);
    ambulance->SetRotation(VisMath_cl::RadEulerToMatrix(3.14159265f / 2, 0, 0));
    EGenericObject* patient = Make("mod:Prototypes/Persons/Civil/civilman01_white.q4p", 2000, -900);
    ASSERT_NE(patient, nullptr);
    ASSERT_TRUE(ambulance->AddTransport(patient));
    const int32_t ambulanceId = ambulance->mID, patientId = patient->mID;
    EMission mission;
    EScene::SetGameTimer(TownTestTimer);
    ambulance->PushActionReturnToBase(kPushInterrupt);
    VisVector_cl last = ambulance->mPosition;
    for (int step = 0; step < 400 && S().FindVehicle(ambulanceId); ++step) {
        last = static_cast<EGenericObject*>(S().FindVehicle(ambulanceId))->mPosition;
        Step();
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_EQ(S().FindVehicle(ambulanceId), nullptr) << "still at " << last.x << " " << last.y;
    EXPECT_EQ(S().FindPerson(patientId), nullptr) << "the patient stays in the game";
    EXPECT_LT(std::hypot(last.x - hospital->mX, last.y - hospital->mY), 600.0f)
        << "left at " << last.x << " " << last.y;
}

// Every stop is served: a spawn point brings the bus (vehicle type 26) to a bus stop and the
// taxi (25) to a taxi stand along a lane that runs through the stop's area, where the
// vehicles look for their stops.
TEST_P(TownMaps, EveryStopHasItsBusOrTaxi) {
    ASSERT_TRUE(Load());
    for (auto* n = S().mStoppingPoints.First(); n; n = S().mStoppingPoints.Next(n)) {
        auto* stop = static_cast<EStoppingPoint*>(n->GetValue());
        // The delivery van's car halt has a test of its own.
        if (stop->mKind == EStoppingPoint::kCarHalt) continue;
        const int wanted = stop->mKind == EStoppingPoint::kTaxiStand ? 25 : 26;
        bool served = false;
        for (auto* s = S().mSpawnPoints.First(); s; s = S().mSpawnPoints.Next(s)) {
            auto* spawner = static_cast<ESpawnPoint*>(s->GetValue());
            bool kind = false;
            for (const auto& [prototype, weight] : spawner->mSpawnObjects)
                if (auto* v = dynamic_cast<EPrototypeVehicle*>(prototype)) kind |= v->mTaskType == wanted;
            if (!kind || !spawner->mTargetPath) continue;
            // Along the lane in steps of a quarter metre.
            EPolygon& lane = spawner->mTargetPath->GetNodeSetForDirection(true);
            for (int i = 0; i + 1 < lane.GetPointCount() && !served; ++i) {
                const VisVector_cl a = lane.GetPoint(i)->GetPosition(),
                                   b = lane.GetPoint(i + 1)->GetPosition();
                const int steps = int(std::hypot(b.x - a.x, b.y - a.y) / 12.5f) + 1;
                for (int k = 0; k <= steps && !served; ++k) {
                    const float f = float(k) / float(steps);
                    served |=
                        stop->IsInArea(VisVector_cl(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z, 1));
                }
            }
        }
        EXPECT_TRUE(served) << "no vehicle of type " << wanted << " passes the stop at " << stop->mPosition.x
                            << " " << stop->mPosition.y;
    }
}

// Nothing the map places but the train stands on the railway's bed: not the cars and
// persons an incident keeps hidden until it starts (the flood's car and its driver, the
// person under a storm's tree), which would hold the train once shown (it stops for
// whatever stands on its rails) and with it every level crossing's gates for the rest of
// the game; nor what lifts the ground the train is set on where the map is read.
TEST_P(TownMaps, NothingButTheTrainStandsOnTheRailway) {
    if (T().rails.empty()) GTEST_SKIP() << "no railway on this map";
    ASSERT_TRUE(Load());
    int checked = 0;
    for (const EScene::ActorMap* kind : {&S().mVehicles, &S().mPersons})
        for (auto* n = kind->First(); n; n = kind->Next(n)) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!object || object->GetName() == BLWString(u"train")) continue;
            ++checked;
            const VisVector_cl& at = object->mHidden ? object->mPositionBeforeHide : object->mPosition;
            const float reach = std::max(object->GetRadius(), 30.0f);
            for (const TownRect& bed : T().rails)
                EXPECT_FALSE(at.x > bed.x0 - reach && at.x < bed.x1 + reach && at.y > bed.y0 - reach &&
                             at.y < bed.y1 + reach)
                    << object->GetNarrowName().GetText() << " stands on the line at " << at.x << " " << at.y;
        }
    EXPECT_GT(checked, 0);
}

// A car that stands in a gate's area as the crossing closes, nose to the rails (its queue
// stopped it there), clears the rails when it drives on: the gate behind it stays open
// while it stands there and the one ahead is not lowered in its face; the crossing closes
// once it is over, and the train passes. A car that stops in the area, unable to go on or
// back, would otherwise keep its own gate open and wait for the one ahead, and the train
// wait for it, for good.
TEST_F(TownMedia, ACarInTheGatesAreaAsTheyCloseClearsTheRailsBeforeTheTrain) {
    mNumber = 3;
    ASSERT_TRUE(Load());
    EVehicle* train = Train();
    ASSERT_NE(train, nullptr);
    EMission mission;
    EScene::SetGameTimer(TownTestTimer);
    EFPObserverTrain railway(train, BLWString(u""), 0.0f);
    // The crossing of the busy street through the middle: its cars come from the north
    // (+y) in the lane west of the middle and meet gate b's area first, then the rails,
    // then gate a's.
    const EFPObserverTrain::Crossing* crossing = nullptr;
    EVirtualObject* areas[2] = {nullptr, nullptr};
    for (const EFPObserverTrain::Crossing& c : railway.mCrossings) {
        auto* a = static_cast<EVirtualObject*>(S().FindVirtualObject(c.mArea[0]));
        auto* b = static_cast<EVirtualObject*>(S().FindVirtualObject(c.mArea[1]));
        if (c.IsComplete() && a && b && a->mBoxMin.x < -100 && a->mBoxMax.x > -100) {
            crossing = &c;
            areas[0] = a;
            areas[1] = b;
        }
    }
    ASSERT_NE(crossing, nullptr) << "no level crossing on the busy street";
    ASSERT_GT(areas[1]->mBoxMin.y, areas[0]->mBoxMax.y) << "gate b's area is not north of the line";
    // Its nose over the rails' edge, where the look-ahead of a car that met the lowered gate
    // ahead stopped it.
    const float y = areas[1]->mBoxMin.y + 50.0f;
    auto* car = dynamic_cast<EVehicle*>(Make("mod:Prototypes/Vehicles/Civil/civilcar01.q4p", -100.0f, y));
    ASSERT_NE(car, nullptr);
    car->SetRotation(HeadingRotation(-1.5707963f));
    ERouteFinder::Get().RefreshObject(car);
    // The railway looks at its crossings every tenth tick; they begin to close with the car
    // standing there.
    for (int tick = 0; tick < 10; ++tick) railway.Update();
    car->SetPathByNameW(u"traffic_car_ns_1", true, 0.0f);
    ASSERT_NE(car->mPath, nullptr);
    const int32_t carId = car->GetID();
    bool crossed = false, closed = false, closedOnIt = false;
    float trainAt = train->mPosition.x;
    int step = 0;
    for (; step < 900 && !(crossed && closed && trainAt > 600.0f); ++step) {
        railway.Update();
        Step();
        auto* c = Actor::AsVehicle(S().FindObject(carId));
        crossed |= !c || c->mBoxMax.y < areas[0]->mBoxMin.y;
        closed = crossing->mClosed[0] && crossing->mClosed[1];
        closedOnIt |= (crossing->mClosed[0] || crossing->mClosed[1]) && !crossed;
        trainAt = train->mPosition.x;
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_TRUE(crossed) << "the car stands at the rails";
    EXPECT_TRUE(closed) << "the gates never closed";
    EXPECT_FALSE(closedOnIt) << "a gate went down with the car between them";
    EXPECT_GT(trainAt, 600.0f) << "the train waits before the crossing";
    auto* c = Actor::AsVehicle(S().FindObject(carId));
    EXPECT_TRUE(!c || !c->mWreck) << "the car was wrecked";
}

// The train stops for what stands on its rails, and only for that: a car at the gate whose
// nose reaches over the rails' edge, and a person lying dead by the line, his body over it,
// are passed (as the crossing's car it would otherwise wait for as long as the car waits
// for the gate, and for the body until the end of the game); a car right across the rails
// holds it until it has gone.
TEST_F(TownMedia, TheTrainStopsOnlyForWhatStandsOnItsRails) {
    mNumber = 3;
    ASSERT_TRUE(Load());
    EVehicle* train = Train();
    ASSERT_NE(train, nullptr);
    const float line = RailLine();
    EMission mission;
    EScene::SetGameTimer(TownTestTimer);
    EFPObserverTrain railway(train, BLWString(u""), 0.0f);
    // The train's width: what it meets at its sides.
    const float half = (train->mBoxMax.y - train->mBoxMin.y) / 2.0f;
    ASSERT_GT(half, 40.0f);
    // West of the middle crossing, out of its gates' way: a car parked across the line's
    // northern edge, its nose over it and its middle beside it, and a body lying over the
    // southern edge.
    auto* car = dynamic_cast<EVehicle*>(Make("mod:Prototypes/Vehicles/Civil/civilcar01.q4p", -1200.0f, 0.0f));
    ASSERT_NE(car, nullptr);
    car->SetRotation(HeadingRotation(-1.5707963f));
    const float carHalf = (car->mBoxMax.y - car->mBoxMin.y) / 2.0f;
    car->SetPosition(-1200.0f, line + half + carHalf - 5.0f, TownLayout::kGround);
    ERouteFinder::Get().RefreshObject(car);
    auto* body =
        Actor::AsPerson(Make("mod:Prototypes/Persons/Civil/civilman01_red.q4p", -800.0f, line - half));
    ASSERT_NE(body, nullptr);
    body->mLifeState = EPerson::kDead;
    ERouteFinder::Get().RefreshObject(body);
    // East of it, a car waiting right across the rails, driven away after a while.
    auto* across =
        dynamic_cast<EVehicle*>(Make("mod:Prototypes/Vehicles/Civil/civilcar02.q4p", 1200.0f, line));
    ASSERT_NE(across, nullptr);
    across->SetRotation(HeadingRotation(-1.5707963f));
    across->PushActionWait(0, 1000.0f);
    ERouteFinder::Get().RefreshObject(across);
    int step = 0;
    for (; step < 900 && train->mPosition.x < 600.0f; ++step) {
        railway.Update();
        Step();
    }
    EXPECT_GE(train->mPosition.x, 600.0f) << "the train waits at " << train->mPosition.x;
    // It waits for the car across the rails as long as it stands there.
    for (int wait = 0; wait < 100; ++wait) {
        railway.Update();
        Step();
    }
    EXPECT_LT(train->mPosition.x, 1200.0f) << "the train ran through the car on its rails";
    across->SetPosition(1200.0f, line + 1000.0f, TownLayout::kGround);
    ERouteFinder::Get().RefreshObject(across);
    for (; step < 1800 && train->mPosition.x < 2000.0f; ++step) {
        railway.Update();
        Step();
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_GE(train->mPosition.x, 2000.0f) << "the train never went on";
    EXPECT_FALSE(car->mWreck) << "the car by the line was wrecked";
}

// A civil car left on the rails with nowhere to go (it lost its way there) would hold the
// train, and with it every crossing's gates and the streets' queues behind them, for good:
// the train runs into it, which wrecks it, and goes on.
TEST_F(TownMedia, TheTrainRunsIntoACarLeftOnItsRails) {
    mNumber = 3;
    ASSERT_TRUE(Load());
    EVehicle* train = Train();
    ASSERT_NE(train, nullptr);
    const float line = RailLine();
    EFreeplay freeplay;
    SetRunningMission(&freeplay);
    auto* railway = new EFPObserverTrain(train, BLWString(u""), 0.0f);
    freeplay.AddObserver(railway);
    auto* left =
        dynamic_cast<EVehicle*>(Make("mod:Prototypes/Vehicles/Civil/civilcar01.q4p", -1200.0f, line));
    ASSERT_NE(left, nullptr);
    left->SetRotation(HeadingRotation(-1.5707963f));
    ERouteFinder::Get().RefreshObject(left);
    ASSERT_FALSE(left->HasActions());
    EScene::SetGameTimer(TownTestTimer);
    for (int step = 0; step < 900 && train->mPosition.x < 600.0f; ++step) {
        railway->Update();
        Step();
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_GE(train->mPosition.x, 600.0f) << "the train waits at " << train->mPosition.x;
    EXPECT_TRUE(left->mWreck) << "the train passed through the car";
    freeplay.mObservers.clear();
    SetRunningMission(nullptr);
}

// While the train comes, a walker at a level crossing waits there, but not on the rails
// nor on the road between the gates: one already there walks on off them (held on the
// rails, he would hold the train, and the train him, for good; held under a gate, he would
// keep it up).
TEST_F(TownMedia, AWalkerHeldAtACrossingWaitsBesideTheRailsNotOnThem) {
    mNumber = 3;
    ASSERT_TRUE(Load());
    EVehicle* train = Train();
    ASSERT_NE(train, nullptr);
    const float line = RailLine();
    EFPObserverTrain railway(train, BLWString(u""), 0.0f);
    // Crossing the busy street's crossing on foot: its road runs 200 either side of the
    // middle, its gates' areas from 130 to 220 off the line, the walkers' zone 240.
    struct Case {
        const char* where;
        float x, y;
        const char* doing;
    };
    const Case cases[] = {
        {"on the rails", 150.0f, 20.0f, "EActionMove"},
        {"under the gate", 150.0f, 180.0f, "EActionMove"},
        {"on the road short of the rails", 150.0f, 110.0f, "EActionMove"},
        {"on the sidewalk short of the rails", 260.0f, 180.0f, "EActionNOP"},
    };
    for (const Case& c : cases) {
        auto* person =
            Actor::AsPerson(Make("mod:Prototypes/Persons/Civil/civilman01_red.q4p", c.x, line + c.y));
        ASSERT_NE(person, nullptr);
        person->PushActionMoveToCoords(0, c.x, line - 600.0f, TownLayout::kGround);
        railway.OnTrigger("railtrigger_1", person);
        const EAction* action = person->GetCurrentAction();
        EXPECT_EQ(std::string(action ? action->GetName() : "nothing"), c.doing) << c.where;
    }
}

// A walker on the road over a level crossing as its gates begin to close (he was on the
// rails when they were told to, and walks on off them) gets across: the gates wait until he
// is out from between them, as for a car. Lowered ahead of him, the gate shut him in on the
// rails, where the train waited for him and he for the gate, for good.
TEST_F(TownMedia, AWalkerOnTheCrossingAsItsGatesCloseGetsAcross) {
    mNumber = 3;
    ASSERT_TRUE(Load());
    EVehicle* train = Train();
    ASSERT_NE(train, nullptr);
    const float line = RailLine();
    EMission mission;
    EScene::SetGameTimer(TownTestTimer);
    EFPObserverTrain railway(train, BLWString(u""), 0.0f);
    const EFPObserverTrain::Crossing* crossing = nullptr;
    for (const EFPObserverTrain::Crossing& c : railway.mCrossings) {
        auto* a = static_cast<EVirtualObject*>(S().FindVirtualObject(c.mArea[0]));
        if (c.IsComplete() && a && a->mBoxMin.x < 150.0f && a->mBoxMax.x > 150.0f) crossing = &c;
    }
    ASSERT_NE(crossing, nullptr) << "no level crossing on the busy street";
    auto* area = static_cast<EVirtualObject*>(S().FindVirtualObject(crossing->mArea[0]));
    ASSERT_LT(area->mBoxMax.y, line) << "gate a's area is not south of the line";
    auto* walker =
        Actor::AsPerson(Make("mod:Prototypes/Persons/Civil/civilman01_red.q4p", 150.0f, line + 20.0f));
    ASSERT_NE(walker, nullptr);
    walker->PushActionMoveToCoords(0, 150.0f, line - 600.0f, TownLayout::kGround);
    bool across = false, closed = false, closedOnHim = false;
    for (int step = 0; step < 600 && !(across && closed); ++step) {
        railway.Update();
        Step();
        across |= walker->mPosition.y + walker->mRadius < area->mBoxMin.y;
        closed = crossing->mClosed[0] && crossing->mClosed[1];
        closedOnHim |= (crossing->mClosed[0] || crossing->mClosed[1]) && !across;
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_TRUE(across) << "the walker stands at " << walker->mPosition.y - line << " off the line";
    EXPECT_TRUE(closed) << "the gates never closed";
    EXPECT_FALSE(closedOnHim) << "a gate went down with the walker between them";
}

// A passer-by left standing on the rails with nothing to do steps off them before the train,
// which then goes on: it would otherwise wait for him, every crossing's gates down, for good.
TEST_F(TownMedia, APasserByStandingOnTheRailsStepsOffThemForTheTrain) {
    mNumber = 3;
    ASSERT_TRUE(Load());
    EVehicle* train = Train();
    ASSERT_NE(train, nullptr);
    const float line = RailLine();
    EMission mission;
    EScene::SetGameTimer(TownTestTimer);
    EFPObserverTrain railway(train, BLWString(u""), 0.0f);
    auto* person =
        Actor::AsPerson(Make("mod:Prototypes/Persons/Civil/civilman01_red.q4p", -1200.0f, line + 10.0f));
    ASSERT_NE(person, nullptr);
    ASSERT_FALSE(person->HasActions());
    for (int step = 0; step < 900 && train->mPosition.x < 600.0f; ++step) {
        railway.Update();
        Step();
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_GE(train->mPosition.x, 600.0f) << "the train waits at " << train->mPosition.x;
    EXPECT_EQ(person->mLifeState, EPerson::kHealthy);
    EXPECT_GT(std::fabs(person->mPosition.y - line), (train->mBoxMax.y - train->mBoxMin.y) / 2.0f)
        << "he stands on the rails";
}

// The railway's train stands on its line, and the railway runs it: once the train cycle is
// over it sets off along "train" from beyond the western edge, pulling its two coaches, and
// the level crossings close before it.
TEST_F(TownMedia, TheTrainRunsItsLineAndTheCrossingsClose) {
    mNumber = 3;
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(Load());
    // The first car of the line leads; the others are its coaches.
    std::vector<EVehicle*> cars;
    for (auto* n = S().mVehicles.First(); n; n = S().mVehicles.Next(n))
        if (n->GetValue()->GetName().ToNarrow() == BLString("train"))
            cars.push_back(Actor::AsVehicle(n->GetValue()));
    ASSERT_EQ(cars.size(), 3u);
    EVehicle* train = cars[0];
    ASSERT_NE(train, nullptr);
    EMission mission;
    EScene::SetGameTimer(TownTestTimer);
    EFPObserverTrain railway(train, BLWString(u""), 1.0f);
    EXPECT_EQ(railway.mCrossingCount, int(T().streets.size()));
    EXPECT_LT(train->mPosition.x, -TownLayout::kExtent) << "sent off beyond the edge";
    bool set = false, closed = false;
    for (int step = 0; step < 60 && !(set && closed); ++step) {
        railway.Update();
        Step();
        set |= train->mPath && train->mPath->GetName().ToNarrow() == BLString("train");
        for (const EFPObserverTrain::Crossing& c : railway.mCrossings) closed |= c.mClosed[0] || c.mClosed[1];
    }
    EXPECT_TRUE(set) << "the train never set off along its line";
    EXPECT_TRUE(closed) << "no crossing closed before the train";
    const float from = train->mPosition.x;
    for (int step = 0; step < 10; ++step) {
        railway.Update();
        Step();
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_GT(train->mPosition.x, from + 100.0f) << "the train does not move";
    EXPECT_EQ(railway.mCarCount, 3);
    EXPECT_EQ(train->GetWagonCount(), 2) << "the coaches are coupled";
    // Each coach runs behind the one before it, its length and a coupling's gap apart.
    for (size_t i = 1; i < cars.size(); ++i) {
        const float gap = cars[i - 1]->mPosition.x - cars[i]->mPosition.x;
        EXPECT_GT(gap, 300.0f) << "coach " << i;
        EXPECT_LT(gap, 520.0f) << "coach " << i;
    }
    for (const TownPath& p : T().paths)
        if (p.name == "train")
            for (EVehicle* car : cars)
                EXPECT_NEAR(car->mPosition.y, p.points.front().second, 20.0f) << "off the rails";
    for (const std::string& line : mark.Since()) {
        EXPECT_NE(line.rfind("?", 0), 0u) << line;
        EXPECT_NE(line.rfind("!", 0), 0u) << line;
    }
}
