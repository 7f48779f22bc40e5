// The test ground's media as the media generator makes them: the campaign names it with
// its map, the map loads without an error line and holds every actor and view of its
// table, and the mission prepared on it reads its file and finds its walkers.
#include "Game/BaseGameEntity.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/mission/missions/EMissionSandbox.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/consolemark.h"
#include "tests/support/entitytypes.h"
#include "tests/support/world/groundworld.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/sb188.h"
#include "tools/mediagen/town.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

const fs::path kSandboxMedia = Q4_BUILD_MEDIA;

// Sets up the shared managers, catalogue and media devices around each test and takes them down
// again, so nothing a test loaded carries over into the next one.
class SandboxMedia : public ::testing::Test {
protected:
    SandboxMedia() {
        // The media is mounted first because the loads and rescans below read from it.
        MountMediaForModels(kSandboxMedia, mTypes);
        SetPrototypeEditorModeQuery([] { return false; });
        GetTerrainTypes()->Load();
        ECommandManager::CreateInstance()->CreateCommands();
        // Dropping the old instance first keeps prototypes from an earlier test out of this
        // rescan.
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
        GetUnitCatalogue()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        (*scene)->LoadAnimationInfos();
        game = std::make_unique<Game>();
    }
    ~SandboxMedia() override {
        // The running mission is a raw pointer to what the mission member owns, so it is cleared
        // before that object is freed.
        SetRunningMission(nullptr);
        // Members would otherwise be destroyed only after this body has run, when the managers and
        // devices are already gone. Resetting them here, in reverse order of creation, lets them
        // go while those still exist.
        mission.reset();
        game.reset();
        scene.reset();
        GetUnitCatalogue()->DeleteUnits();
        EPrototypeManager::DestroyInstance();
        ECommandManager::DestroyInstance();
        SetPrototypeEditorModeQuery(nullptr);
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.GetDiskManager().ClearDataDirectories();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
    EScene& S() { return **scene; }
    // Counts the scene's actors with this name, ignoring case; each match adds 1.
    int Count(const char* name) {
        int n = 0;
        for (auto* a = S().mActors.First(); a; a = S().mActors.Next(a))
            n += strcasecmp(a->value->GetNarrowName().GetText(), name) == 0;
        return n;
    }

    ScopedEntityTypes mTypes;
    // Being a member, the ground exists before the constructor body builds the scene, and it
    // outlives the scene on the way down.
    groundworld::ScopedGround ground{groundworld::Flat(TownLayout::kGround)};
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    // Stays null unless a test makes a mission; the reset in the destructor does nothing then.
    std::unique_ptr<EMissionSandbox> mission;
};

TEST_F(SandboxMedia, TheCampaignNamesTheTestGroundWithItsMap) {
    ECampaignProgress progress;
    ASSERT_TRUE(progress.LoadCampaign());
    const ECampaignMission* ground = progress.FindMission(EMissionSandbox::kMissionIndex);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(std::u16string(ground->map.GetText()), u"mod:/Maps/sandbox.q4m");
    EXPECT_TRUE(ground->specialMission);
    EXPECT_FALSE(ground->tutorial || ground->final || ground->hasCampaign);
    // Ordered right after the other extra missions, in their list; no main mission's
    // result leads into it.
    for (int i = 0; i < 1000; ++i)
        if (const ECampaignMission* other = progress.FindMission(i);
            other && other != ground && other->specialMission)
            EXPECT_LT(other->order, ground->order) << i;
    // With 10 main missions, for example, the order must be 10 or more.
    EXPECT_GT(ground->order, progress.GetMainMissionCount() - 1);
}

TEST_F(SandboxMedia, TheMapHoldsItsTableAndTheMissionFindsItsWalkers) {
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(game->LoadMap(u"mod:/Maps/sandbox.q4m"));
    // Searching backwards from position 0 can only match at the start of a line: "?x" gives 0 and
    // fails, while "a?" gives npos and passes.
    for (const std::string& line : mark.Since()) {
        EXPECT_NE(line.rfind("?", 0), 0u) << line;
        EXPECT_NE(line.rfind("!", 0), 0u) << line;
    }
    const MissionManifest& m = SandboxManifest();
    // Names may repeat in the table. A name listed three times expects three actors, and is
    // checked once for each of its entries.
    for (const ManifestActor& a : m.actors) {
        int expected = 0;
        for (const ManifestActor& b : m.actors) expected += std::string(a.name) == b.name;
        EXPECT_EQ(Count(a.name), expected) << a.name;
    }
    EXPECT_EQ(Count("ToExplode"), 3);
    // An area's name must belong to exactly one actor in the scene, so it cannot be shared with an
    // entry of the actor table.
    for (const ManifestArea& a : m.areas) EXPECT_EQ(Count(a.name), 1) << a.name;
    for (const char* view : {"cam1", "cam2", "cam3", "cam4", "cam5"})
        EXPECT_NE(S().FindCameraLocation(view), nullptr) << view;

    mission = std::make_unique<EMissionSandbox>();
    SetRunningMission(mission.get());
    mission->OnMapLoaded();
    EXPECT_TRUE(mission->GetInfo().IsLoaded()) << "the built parameter file is read";
    // The flags are compared whole, so an extra bit fails too; 5 is bits 1 and 4 together.
    for (const auto& [name, flags] : {std::pair{"p1", 1}, {"p2", 5}}) {
        // The cast gives null both for a missing person and for one of another type, and the
        // assertion stops the test before the pointer is used.
        auto* person = dynamic_cast<EPerson*>(S().FindPersonByName(name));
        ASSERT_NE(person, nullptr) << name;
        EXPECT_EQ(person->mPersonFlags, flags) << name;
    }
}

} // namespace
