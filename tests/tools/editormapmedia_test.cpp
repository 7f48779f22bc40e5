// The editor's default map as the media generator makes it: it loads without a complaint,
// holds the objects of its placements on a floor file that exists, and written again by
// the map writer the editor saves with it gives the file's own bytes.
#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/world/terrain.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/os/files.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/consolemark.h"
#include "tests/support/entitytypes.h"
#include "tests/support/filebytes.h"
#include "tests/support/world/groundworld.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/ed213r.h"
#include "tools/mediagen/town.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

const fs::path kEditorMapMedia = Q4_BUILD_MEDIA;

class EditorMapMedia : public ::testing::Test {
protected:
    EditorMapMedia() {
        MountMediaForModels(kEditorMapMedia, mTypes);
        SetPrototypeEditorModeQuery([] { return false; });
        GetTerrainTypes()->Load();
        ECommandManager::CreateInstance()->CreateCommands();
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        (*scene)->LoadAnimationInfos();
        game = std::make_unique<Game>();
    }
    ~EditorMapMedia() override {
        game.reset();
        scene.reset();
        EPrototypeManager::DestroyInstance();
        ECommandManager::DestroyInstance();
        SetPrototypeEditorModeQuery(nullptr);
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.GetDiskManager().ClearDataDirectories();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
    EScene& S() { return **scene; }

    ScopedEntityTypes mTypes;
    groundworld::ScopedGround ground{groundworld::Flat(TownLayout::kGround)};
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
};

TEST_F(EditorMapMedia, TheDefaultMapLoadsOnItsFloorAndSavesToItsOwnBytes) {
    testsupport::ConsoleMark mark;
    // The name the editor's new map reads it by.
    ASSERT_TRUE(game->LoadMap(u"base:/Maps/default/default.q4m"));
    for (const std::string& line : mark.Since()) {
        EXPECT_NE(line.rfind("?", 0), 0u) << line;
        EXPECT_NE(line.rfind("!", 0), 0u) << line;
    }
    // Every placement is an object of its prototype; houses among them.
    std::map<std::string, int> wanted, found;
    for (const EditorMapPlacement& p : EditorDefaultMapPlacements())
        ++wanted["mod:" + std::string(p.prototype)];
    for (auto* n = S().mGameObjects.First(); n; n = S().mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue()); object && object->mPrototype)
            ++found[object->mPrototype->GetFilePath().ToNarrow().GetText()];
    EXPECT_EQ(S().mGameObjects.GetCount(), int(EditorDefaultMapPlacements().size()));
    EXPECT_EQ(found, wanted);
    EXPECT_GE(wanted.size(), 6u);

    // The floor a map without one of its own reads, and it is there.
    EXPECT_EQ(S().mFloorFile, BLString("base:/maps/default/default.eft"));
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    ASSERT_TRUE(tiles.LoadFloorFile(S().mFloorFile));
    int rows = 0, columns = 0;
    tiles.CountCentreTiles(rows, columns);
    EXPECT_GT(rows, 0);
    EXPECT_GT(columns, 0);

    // Read as the editor reads it into an empty scene and written again, the map gives its
    // own bytes but for the counter of actor identifiers (bytes 13-16: the fourth field of
    // the scene section): the houses' fire points are not stored, are made anew by every
    // read and take fresh identifiers, so the counter grows by their number.
    S().Clear();
    BLFile* in = BLFileSystem::Open(BLWString(u"base:/Maps/default/default.q4m"), BLFM_READ, true, 0);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(ReadMapFile(in, S()));
    BLFileSystem::Close(&in);
    const fs::path saved =
        fs::temp_directory_path() / ("q4_editormap_" + std::to_string(::getpid()) + ".q4m");
    BLFile* file = BLFileSystem::Open(BLWString(saved.c_str()), BLFM_WRITE, true, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteMapFile(file, S()));
    BLFileSystem::Close(&file);
    std::vector<uint8_t> again = ReadFileBytes(saved);
    const std::vector<uint8_t> built = ReadFileBytes(kEditorMapMedia / kEditorDefaultMap);
    std::error_code ec;
    fs::remove(saved, ec);
    ASSERT_GT(built.size(), 17u);
    ASSERT_EQ(again.size(), built.size());
    auto counter = [](const std::vector<uint8_t>& b) {
        return int32_t(uint32_t(b[13]) | uint32_t(b[14]) << 8 | uint32_t(b[15]) << 16 |
                       uint32_t(b[16]) << 24);
    };
    EXPECT_GE(counter(again), counter(built));
    std::copy_n(built.begin() + 13, 4, again.begin() + 13);
    size_t at = 0;
    while (at < again.size() && again[at] == built[at]) ++at;
    EXPECT_TRUE(again == built) << "first difference at " << at;
}

} // namespace
