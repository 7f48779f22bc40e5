// The scene's console commands typed as a player or modder types them.

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Passes on the command's own result, which the tests read as accepted (true) or refused (false).
bool Command(const char* line) {
    return GetCommandManager()->Execute(line);
}

// Gives each test a fresh scene and a prototype manager that has scanned three small prototypes:
// an object, a vehicle and a person.
class SceneConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The type manager outlives a single test while SetUp runs before each one, so the type is
        // registered only when it is not there yet.
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        // The old manager goes first, then the files are written, then the rescan finds them. The
        // scene comes last, when the prototypes its objects are made from can be looked up.
        EPrototypeManager::DestroyInstance();
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p", "<Prototype Name=\"crate\"/>");
        mod.WriteXml("Prototypes/Vehicles/Fire/truck.q4p", "<Prototype Name=\"truck\"/>");
        mod.WriteXml("Prototypes/Persons/Civil/man.q4p", "<Prototype Name=\"man\" Role=\"1\"/>");
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
    }
    void TearDown() override {
        // The scene, with the objects made from prototypes, goes before the manager that holds
        // those prototypes.
        scene.reset();
        EPrototypeManager::DestroyInstance();
    }
    EScene& S() { return **scene; }
    // Builds an object from the prototype at a "mod:" path and files it in the scene. The name is
    // set before AddActor, because the scene may take an unnamed object for a static prop.
    EGenericObject* Place(const char16_t* path, const char16_t* name) {
        EGenericObject* object =
            S().CreateObjectFromPrototype(GetPrototypeManager()->GetPrototype(BLWString(path)), -1);
        EXPECT_NE(object, nullptr);
        object->SetName(BLWString(name));
        S().AddActor(object, false);
        return object;
    }

    prototest::TempMod mod;
    std::unique_ptr<scenetest::ScopedScene> scene;
};

TEST_F(SceneConsoleTest, SceneInfoCountsTheKinds) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", u"a");
    Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", u"b");
    Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", u"c");
    Place(u"mod:Prototypes/Persons/Civil/man.q4p", u"d");
    // The mark is set after the placing, so Since() returns what the command itself printed. The
    // first count takes in persons and vehicles too: 1 crate + 2 trucks + 1 man = 4.
    testsupport::ConsoleMark mark;
    EXPECT_TRUE(Command("sceneinfo"));
    EXPECT_EQ(mark.Since(),
              std::vector<std::string>{"GeneriObjects:4 persons:1 vehicles:2 houses:0 openhouses:0"});
}

TEST_F(SceneConsoleTest, SetTimeTakesAnHourOfTheDial) {
    // Minutes and seconds start at values other than zero, to show that the command replaces the
    // hour alone and that a refused hour leaves the dial as it was.
    S().SetTimeOfDay(14, 35, 20);
    for (const char* bad : {"settime 24", "settime -1"}) {
        EXPECT_FALSE(Command(bad)) << bad;
        EXPECT_EQ(S().GetTimeOfDay().mHours, 14) << bad;
    }
    EXPECT_TRUE(Command("settime 0"));
    EXPECT_EQ(S().GetTimeOfDay().mHours, 0);
    EXPECT_EQ(S().GetTimeOfDay().mMinutes, 35);
    EXPECT_EQ(S().GetTimeOfDay().mSeconds, 20);
    // Moves the hour off 0, so that the next command, given without an argument, has a visible
    // effect.
    EXPECT_TRUE(Command("settime 23"));
    EXPECT_EQ(S().GetTimeOfDay().mHours, 23);
    EXPECT_TRUE(Command("settime")) << "no argument reads as 0";
    EXPECT_EQ(S().GetTimeOfDay().mHours, 0);
}

// A street answers with its kind alone; an object made from a prototype adds a second line with
// its id, name and prototype file.
TEST_F(SceneConsoleTest, IdInfoSaysWhatAnActorIs) {
    Actor* street = S().CreateActorOfType(kActorStreet, -1, false);
    ASSERT_NE(street, nullptr);
    S().AddActor(street, true);
    EGenericObject* truck = Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", u"engine 1");
    {
        testsupport::ConsoleMark mark;
        EXPECT_TRUE(Command(("idinfo " + std::to_string(street->GetID())).c_str()));
        EXPECT_EQ(mark.Since(), std::vector<std::string>{"Street"});
    }
    {
        testsupport::ConsoleMark mark;
        EXPECT_TRUE(Command(("idinfo " + std::to_string(truck->GetID())).c_str()));
        const std::string id = std::to_string(truck->GetID());
        const auto lines = mark.Since();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Vehicle");
        // rfind with position 0 matches at the start of the line only, so this is a prefix test.
        // The folder part of the path between the brackets is left unchecked.
        EXPECT_EQ(lines[1].rfind(id + ": engine 1 (", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find("truck.q4p)"), std::string::npos) << lines[1];
    }
    // Id 0 can be asked for as a missing actor only if the scene has not given it to one.
    if (!S().FindActor(0)) {
        testsupport::ConsoleMark mark;
        EXPECT_FALSE(Command("idinfo 0"));
        EXPECT_EQ(mark.Since(), std::vector<std::string>{"?no such actor"});
    }
    testsupport::ConsoleMark mark;
    EXPECT_FALSE(Command("idinfo 99999"));
    EXPECT_TRUE(mark.Has("?no such actor"));
}

TEST_F(SceneConsoleTest, LiquidFactorReachesEveryLiquid) {
    std::vector<ELiquid*> liquids;
    for (int i = 0; i < 2; ++i) {
        auto* liquid = new ELiquid;
        S().AddActor(liquid, true);
        liquids.push_back(liquid);
    }
    // AddActor must have filed both in mLiquids, or the checks below would not show that the
    // command reaches more than one.
    ASSERT_EQ(S().mLiquids.GetCount(), 2);
    EXPECT_TRUE(Command("liquidfactor 0.25"));
    for (ELiquid* l : liquids) EXPECT_FLOAT_EQ(l->GetFactor(), 0.25f);
    // A word that is not a number reads as 0 and is still accepted, so it overwrites the 0.25 set
    // before.
    EXPECT_TRUE(Command("liquidfactor water"));
    for (ELiquid* l : liquids) EXPECT_FLOAT_EQ(l->GetFactor(), 0.0f);
}

TEST_F(SceneConsoleTest, TransToStartsAThreeSecondMoveThatEasesOut) {
    S().AddCameraLocation("harbour", VisVector_cl(100, 200, 300), VisVector_cl(10, 20, 0));
    EXPECT_TRUE(Command("transto harbour"));
    // The command leaves its timing on the stored location, so the move can be checked without
    // advancing a frame.
    ECameraMove* location = S().FindCameraLocation("harbour");
    ASSERT_NE(location, nullptr);
    EXPECT_FLOAT_EQ(location->mDuration, 3.0f);
    EXPECT_GT(location->mEaseOut, 0.0f);
    EXPECT_EQ(location->mEaseIn, 0.0f);
}

TEST_F(SceneConsoleTest, QuickSavesGoWhereSavesGoNeverIntoTheProgramsMedia) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("q4_quicksave_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "save");
    std::filesystem::create_directories(folder / "media");
    // The devices are process-wide, so the folders mounted now are remembered and mounted again at
    // the end. A device that was not mounted is not added to the list.
    std::vector<std::pair<const char16_t*, BLWString>> kept;
    for (const char16_t* device : {u"base", u"save"})
        if (BLDevice* d = BLFileSystem::FindDevice(device)) kept.emplace_back(device, d->GetFolder());
    BLFileSystem::RemoveDevice(u"base");
    BLFileSystem::RemoveDevice(u"save");
    BLFileSystem::AddDevice(u"base", BLWString(((folder / "media").string() + "/").c_str()));
    BLFileSystem::AddDevice(u"save", BLWString(((folder / "save").string() + "/").c_str()));
    // Paths resolved under the old folders must be forgotten before the first save looks one up.
    os::InvalidatePathCache();
    {
        // The inner block ends the Game before its folders are unmounted and deleted.
        Game game;
        S().mMapName = "Harbour";
        EXPECT_TRUE(Command("serto"));
        EXPECT_TRUE(std::filesystem::exists(folder / "save/test.qsg"));
        EXPECT_TRUE(Command("serto night"));
        EXPECT_TRUE(std::filesystem::exists(folder / "save/night.qsg"));
        EXPECT_TRUE(std::filesystem::is_empty(folder / "media"));
        // The changed map name is the proof of loading: serfrom without an argument must bring
        // back "Harbour" from the file that serto wrote without one.
        S().mMapName = "Other";
        EXPECT_TRUE(Command("serfrom"));
        EXPECT_EQ(S().mMapName, BLString("Harbour"));
        EXPECT_FALSE(Command("serfrom missing"));
    }
    BLFileSystem::RemoveDevice(u"base");
    BLFileSystem::RemoveDevice(u"save");
    for (const auto& [device, path] : kept) BLFileSystem::AddDevice(device, path);
    std::filesystem::remove_all(folder);
    os::InvalidatePathCache();
}

} // namespace
