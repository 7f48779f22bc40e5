// The editor's map files: what a save writes and a load brings back, the headers the load
// refuses before it changes anything, the clean state after a section fails, the tools'
// resets and refills in their order, the default map and the autosave.

#include "editor_scene_fixture.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/world/conditionlist.h"
#include "Game/world/liquid.h"
#include "Game/world/terrain.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/tools/liquidtool.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/world/floorfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Saves maps through the running editor, loads them back and compares the raw bytes and the
// editor's state before and after. The fixture fills the scene, the condition list and the two
// shadow variables, turns them into bytes and feeds those bytes, whole or altered, to the editor's
// load. That state is shared with the code under test, so a test that expects a load to bring a
// value back first sets a different one. The log of tool calls also keeps growing, so it is
// cleared right before the step whose calls are checked. The number below is the engine time that
// the autosave test hands to the scene.
float gEngineSeconds = 0;

// Where two written forms part, for the failure message.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Stops at the end of the shorter form, so {1, 2} against {1, 2, 3} gives 2. Equal forms give
    // their common size, which is why the failure messages print both sizes next to this number.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// BuildMap makes the content a load has to bring back, Saved turns the present state into bytes,
// Load hands bytes to the editor, and Edited makes the state that a load must keep or replace. A
// mod: name and the path from mod.Disk with the same tail mean the same file, so the editor writes
// by one and the tests read by the other.
class MapFilesTest : public EditorSceneTest {
protected:
    // Objects of three prototypes, a path, a liquid, a condition, a floor file (an empty
    // name reads as the default one) and shadows 10/200.
    void BuildMap() {
        S().mFloorFile = "mod:/Maps/town.eft";
        // The crate is placed twice, so four objects share three prototypes; the tests count on
        // these four.
        Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
        Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 200);
        Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300);
        Place(u"mod:Prototypes/Houses/Town/hall.q4p", 400);
        EPath* path = S().CreatePath();
        path->SetName(BLWString(u"route"));
        path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
        path->mPoints.AddPoint(VisVector_cl(100, 0, 0), false);
        // The scene gets this raw pointer through AddActor below and nothing here deletes it. The
        // outline and the width are complete before that call.
        auto* liquid = new ELiquid();
        for (const VisVector_cl& p :
             {VisVector_cl(100, 100, 5), VisVector_cl(900, 150, 5), VisVector_cl(500, 800, 5)})
            liquid->mPoints.AddPoint(p, false);
        liquid->SetWidth(210);
        S().AddActor(liquid, false);
        auto condition = std::make_unique<ECondition>();
        condition->mSubject = BLWString(u"Fires");
        GetConditionList()->Add(std::move(condition));
        // 10 and 200 differ from each other and from the 33, 64 and 128 that tests set before
        // loading, so a value that was swapped or not read at all shows up.
        q4_shadow_object.SetInt(10);
        q4_shadow_terrain.SetInt(200);
    }
    // The check on the save does not end the test: after a failed save the read still runs on
    // whatever lies at that path, and the comparison in the caller fails as well.
    std::vector<uint8_t> Saved(const char* name) {
        EXPECT_TRUE(editor->SaveMap(BLWString((std::string("mod:/Maps/") + name).c_str())));
        return scenetest::ReadFileBytes(mod.Disk(std::string("Maps/") + name));
    }
    // The same file is overwritten on each call, so the bytes of an earlier call are gone. The
    // answer is the editor's own, and the map's file name is not set here.
    bool Load(const std::vector<uint8_t>& bytes) {
        mod.WriteBytes("Maps/in.q4m", bytes);
        return editor->LoadMap(BLWString(u"mod:/Maps/in.q4m"));
    }
    // The version sits in bytes 4 to 7, behind the four bytes of the magic, low byte first: 259 is
    // 1 * 256 + 3 and becomes 3, 1, 0, 0. The vector must already hold at least eight bytes.
    static void SetVersion(std::vector<uint8_t>& bytes, uint32_t version) {
        for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = uint8_t(version >> (8 * i));
    }
    // A state the load must either keep whole or replace: mode 2, one undo step, a named
    // map with an object.
    void Edited() {
        // Callers count on exactly one undo step afterwards: a refused load must still show 1, one
        // that was carried out 0. Calling this twice without clearing the history in between would
        // break that count.
        editor->SetEditMode(EEditor::kModeTerrain);
        EUndoDialog::Push(std::make_unique<EUndoEntry>());
        editor->SetMapFileName(BLWString(u"mod:/Maps/old.q4m"));
        Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 700);
        // 33 is neither BuildMap's 10 nor the 64 the header test goes back to, so reading 33 after
        // a load proves that the load did not touch the variable.
        q4_shadow_object.SetInt(33);
    }
};

// A script's map load while the editor runs (no game) is the editor's own load; with the
// editor gone it answers false.
TEST_F(MapFilesTest, AScriptsMapLoadInTheEditorGoesThroughTheEditor) {
    BuildMap();
    Saved("first.q4m");
    // Without a current game the script's call has only the editor to go to, which is the case
    // meant here.
    ASSERT_EQ(Game::Current(), nullptr);
    // Placed after the save: the load replaces it with the saved map.
    const int32_t later = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 700)->mID;
    EXPECT_TRUE(Game::LoadMap("mod:/Maps/first.q4m"));
    EXPECT_EQ(S().FindObject(later), nullptr);
    EXPECT_NE(S().FindPathByNameW(u"route"), nullptr);
    EXPECT_FALSE(Game::LoadMap("mod:/Maps/missing.q4m"));
    // The same file loaded a few lines above, so the false that follows can only come from the
    // missing editor.
    editor.reset();
    EXPECT_FALSE(Game::LoadMap("mod:/Maps/first.q4m"));
}

// The single checks name what came back; the second save then covers the rest, since anything lost
// or changed by the load would alter its bytes.
TEST_F(MapFilesTest, ASavedMapLoadsBackAndSavesToTheSameBytes) {
    BuildMap();
    const std::vector<uint8_t> first = Saved("first.q4m");
    // The slices below take bytes 4 to 7 and the last eight, which must exist and must not
    // overlap.
    ASSERT_GT(first.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(first.begin() + 4, first.begin() + 8), (std::vector<uint8_t>{3, 1, 0, 0}));
    // The two intensities close the file.
    EXPECT_EQ(std::vector<uint8_t>(first.end() - 8, first.end()),
              (std::vector<uint8_t>{10, 0, 0, 0, 200, 0, 0, 0}));
    // A finished save may leave no file of this name beside the map.
    EXPECT_FALSE(mod.Exists("Maps/first.q4m.tmp"));

    // This and the lines below make the state differ from the saved one in what is checked later:
    // a fifth object, another mode, an undo step, no conditions and other intensities. Finding
    // four objects afterwards thus means that the load replaced the scene and did not add to it.
    Edited();
    GetConditionList()->Clear();
    q4_shadow_terrain.SetInt(128);
    // Cleared here so that the rebuild looked for below can only come from the load.
    Log().clear();
    ASSERT_TRUE(Load(first)) << scenetest::LastConsoleLine();
    EXPECT_EQ(editor->GetEditMode(), 1);
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    EXPECT_EQ(q4_shadow_object.GetInt(), 10);
    EXPECT_EQ(q4_shadow_terrain.GetInt(), 200);
    EXPECT_EQ(S().mGameObjects.GetCount(), 4);
    EXPECT_NE(S().FindPathByName(BLWString(u"route")), nullptr);
    // The sum over both groups makes the check independent of the group the condition was added
    // to.
    EXPECT_EQ(GetConditionList()->GetAllGroup().size() + GetConditionList()->GetAnyGroup().size(), 1u);
    // The liquid tool lists what this map holds, not what was there before.
    EXPECT_EQ(editor->GetLiquidTool()->GetRowCount(), 1);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "EObjectOverview Rebuild"), Log().end());
    EXPECT_EQ(editor->GetMapFileName(), BLWString(u"mod:/Maps/old.q4m")) << "the load itself keeps the name";

    // A different file name on purpose: the bytes may not depend on the name they are saved under.
    const std::vector<uint8_t> second = Saved("second.q4m");
    EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size()
                                 << ", first difference at " << FirstDifference(first, second);
}

// The editor's first save of a map it started empty (no floor name yet) and the saves
// after loading that file back agree byte for byte.
TEST_F(MapFilesTest, AMapStartedEmptySavesTheSameBytesAfterItsFirstLoad) {
    // A load turns the empty name into the default one, so the floor name is where the first save
    // and the one after the load could part.
    S().mFloorFile = "";
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    const std::vector<uint8_t> first = Saved("empty.q4m");
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/empty.q4m"))) << scenetest::LastConsoleLine();
    const std::vector<uint8_t> second = Saved("empty2.q4m");
    EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size()
                                 << ", first difference at " << FirstDifference(first, second);
}

// Objects with fire places make their fires anew on every load; the map saved after a
// load is still the map that was loaded, byte for byte, however often it goes round.
TEST_F(MapFilesTest, AMapWithFirePlacesSavesTheSameBytesAfterALoad) {
    // The fire places go into the prototype before anything is placed. Both crates use that
    // prototype, so the map has two objects with two places each.
    EPrototype* crateType = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    for (int i = 0; i < 2; ++i) crateType->AddFireChild(new EFireChild());
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300);
    std::vector<uint8_t> before = Saved("fires.q4m");
    // The second round starts from the file written after the first load. If the fires made by a
    // load were written out as objects of their own, each round would add more and the file would
    // grow.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Load(before)) << scenetest::LastConsoleLine();
        const std::vector<uint8_t> after = Saved("fires2.q4m");
        EXPECT_TRUE(before == after) << "sizes " << before.size() << " and " << after.size()
                                     << ", first difference at " << FirstDifference(before, after);
        // With equal bytes this changes nothing. After a mismatch the next round is measured
        // against the newer file, so its message shows whether the map keeps changing.
        before = after;
    }
}

// A floor file loaded through the editor becomes the map's floor and is saved with it; a
// file the terrain cannot read leaves the floor and its name as they were.
TEST_F(MapFilesTest, AFloorFileLoadedBecomesTheMapsFloor) {
    ETerrain* terrain = S().GetTerrain();
    ASSERT_NE(terrain, nullptr);
    mod.WriteBytes("Maps/good.eft", floortest::FloorBytes({}));
    mod.WriteBytes("Maps/other.eft", floortest::FloorBytes({}));
    mod.WriteBytes("Maps/wrongmagic.eft", floortest::FloorBytes({}, 7));
    mod.WriteBytes("Maps/short.eft", {0, 2});
    // The rows build on each other and their order matters: the first good file gives the four
    // refused ones a floor to leave in place, and the last shows that a refusal does not block a
    // later good file.
    const struct {
        const char16_t* file;
        bool loaded;
        const char* floorAfter;
    } cases[] = {
        {u"mod:/Maps/good.eft", true, "mod:/Maps/good.eft"},
        {u"mod:/Maps/wrongmagic.eft", false, "mod:/Maps/good.eft"},
        {u"mod:/Maps/short.eft", false, "mod:/Maps/good.eft"},
        {u"mod:/Maps/missing.eft", false, "mod:/Maps/good.eft"},
        {u"", false, "mod:/Maps/good.eft"},
        {u"mod:/Maps/other.eft", true, "mod:/Maps/other.eft"},
    };
    for (const auto& c : cases) {
        const std::string what = BLWString(c.file).ToNarrow().GetText();
        EXPECT_EQ(editor->LoadFloorFile(BLWString(c.file)), c.loaded) << what;
        // The scene and the terrain each hold the name of the floor file, so both are compared; a
        // load that set just one of them would fail here.
        EXPECT_EQ(S().mFloorFile, BLString(c.floorAfter)) << what;
        EXPECT_EQ(terrain->GetFloorFile(), BLString(c.floorAfter)) << what;
        EXPECT_EQ(terrain->GetTiles().HasFloorFile(), true) << what << ": the floor stays open";
    }
    Saved("floored.q4m");
    // Emptied so that the name found after the load has to come from the load and not from what
    // the rows left in the scene.
    S().mFloorFile = "";
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/floored.q4m")));
    EXPECT_EQ(S().mFloorFile, BLString("mod:/Maps/other.eft"));
}

TEST_F(MapFilesTest, TheGameLoadsAMapTheEditorSaved) {
    BuildMap();
    Saved("played.q4m");
    // The game and the editor never run together.
    editor.reset();
    // The saved state is wiped from the scene, the conditions and the variable, so what the checks
    // find must have been read by the game.
    S().Clear();
    GetConditionList()->Clear();
    q4_shadow_object.SetInt(64);
    Game game;
    // This call gets the full path on disk as UTF-16, while the static LoadMap that scripts use is
    // given a mod: name.
    ASSERT_TRUE(game.LoadMap(std::u16string(BLWString(mod.Disk("Maps/played.q4m").c_str()).View())))
        << scenetest::LastConsoleLine();
    EXPECT_EQ(S().mGameObjects.GetCount(), 4);
    EXPECT_NE(S().FindPathByName(BLWString(u"route")), nullptr);
    EXPECT_EQ(GetConditionList()->GetAllGroup().size() + GetConditionList()->GetAnyGroup().size(), 1u);
    EXPECT_EQ(q4_shadow_object.GetInt(), 10);
}

TEST_F(MapFilesTest, HeadersAndSectionsThatFailLeaveAKnownState) {
    // Without conditions the last 16 bytes are the empty list (8) and the intensities (8).
    const std::vector<uint8_t> full = Saved("full.q4m");
    // Both helpers build from a fresh copy of the full file: cut keeps the first n bytes,
    // withVersion drops a tail and then writes the version. Dropping 16 removes the condition list
    // and the intensities, dropping 8 only the intensities, which matches what versions 257 and
    // 258 hold.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(full.begin(), full.begin() + long(n)); };
    auto withVersion = [&](uint32_t v, size_t tail) {
        std::vector<uint8_t> b(full.begin(), full.end() - long(tail));
        SetVersion(b, v);
        return b;
    };
    std::vector<uint8_t> otherMagic = full;
    std::copy_n("ABCD", 4, otherMagic.begin());
    std::vector<uint8_t> newerConditions = full;
    // The list's own version, low byte first, at the start of its 8 bytes: 1 + 1 * 256 = 257. The
    // map's header stays valid, so the load gets as far as this section.
    newerConditions[full.size() - 16] = 1; // 257
    newerConditions[full.size() - 15] = 1;
    // Refused means turned down at the header with nothing changed. Emptied means the load had
    // begun when a section failed, so the old map is gone and an empty scene without a name
    // remains.
    enum Outcome { kLoaded, kRefused, kEmptied };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Outcome outcome;
        const char* message; // the console's last line, "" for none expected
        int shadow;          // q4_shadow_object afterwards
    };
    // A shadow of 64 was read from the file; 33 is the value from Edited, which stays when the
    // file has no intensities or the load ends before them. Another magic still loads, so only the
    // version decides about the header. Two bytes end inside the magic and count as an invalid
    // version, eight hold a valid version with no scene behind it, and size - 12 leaves 4 of the
    // list's 8 bytes.
    const Case cases[] = {
        {"v257: scene only", withVersion(257, 16), kLoaded, "", 33},
        {"v258: conditions, no intensities", withVersion(258, 8), kLoaded, "", 33},
        {"v259", full, kLoaded, "", 64},
        {"other magic", otherMagic, kLoaded, "", 64},
        {"v260", withVersion(260, 0), kRefused, "?Invalid map version", 33},
        {"0xFFFFFFFF", withVersion(0xFFFFFFFFu, 0), kRefused, "?Invalid map version", 33},
        {"two bytes", cut(2), kRefused, "?Invalid map version", 33},
        {"ends after the version", cut(8), kEmptied, "?Load scene failed", 33},
        {"scene cut short", cut(full.size() / 2), kEmptied, "?Load scene failed", 33},
        {"conditions cut short", cut(full.size() - 12), kEmptied, "?Load conditions failed", 33},
        {"conditions of a newer version", newerConditions, kEmptied, "?Load conditions failed", 33},
    };
    for (const Case& c : cases) {
        Edited();
        // The console is emptied so that its last line belongs to this load and not to the case
        // before.
        GetConsole()->Clear();
        EXPECT_EQ(Load(c.bytes), c.outcome == kLoaded) << c.what;
        if (*c.message) EXPECT_EQ(scenetest::LastConsoleLine(), c.message) << c.what;
        EXPECT_EQ(q4_shadow_object.GetInt(), c.shadow) << c.what;
        if (c.outcome == kRefused) {
            EXPECT_EQ(editor->GetEditMode(), EEditor::kModeTerrain) << c.what;
            EXPECT_EQ(EUndoDialog::GetCount(), 1) << c.what;
            EXPECT_GE(S().mGameObjects.GetCount(), 1) << c.what;
            EXPECT_EQ(editor->GetMapFileName(), BLWString(u"mod:/Maps/old.q4m")) << c.what;
        } else {
            EXPECT_EQ(editor->GetEditMode(), 1) << c.what;
            EXPECT_EQ(EUndoDialog::GetCount(), 0) << c.what;
        }
        if (c.outcome == kEmptied) {
            EXPECT_EQ(S().mGameObjects.GetCount(), 0) << c.what;
            EXPECT_EQ(editor->GetMapFileName().GetLength(), 0) << c.what << ": a half-read map keeps no name";
        }
        if (c.outcome == kLoaded)
            EXPECT_EQ(S().mGameObjects.GetCount(), 0) << c.what << ": the map's own (none)";
        // A refused load leaves its undo step and its object behind. Without this cleaning the
        // next Edited would bring the count to two, and a later check for an empty scene could see
        // old objects.
        ClearUndoHistory();
        S().Clear();
        q4_shadow_object.SetInt(64);
    }
    // A file that cannot be opened changes nothing.
    Edited();
    // The editor is called directly, because Load would first write the file.
    EXPECT_FALSE(editor->LoadMap(BLWString(u"mod:/Maps/missing.q4m")));
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModeTerrain);
    EXPECT_EQ(EUndoDialog::GetCount(), 1);
}

TEST_F(MapFilesTest, LoadingInTheFirstModeTogglesTheBrowserWindow) {
    const std::vector<uint8_t> map = Saved("map.q4m");
    ASSERT_EQ(editor->GetEditMode(), 1);
    XDialog* window = editor->GetPrototypeBrowser()->GetWindow();
    ASSERT_NE(window, nullptr);
    const bool shown = window->IsVisible();
    // Two loads are needed: the first turns the window over and the second turns it back, which a
    // load that just hid or just showed it would not do.
    ASSERT_TRUE(Load(map));
    EXPECT_EQ(window->IsVisible(), !shown);
    ASSERT_TRUE(Load(map));
    EXPECT_EQ(window->IsVisible(), shown);
}

TEST_F(MapFilesTest, ResetAndNewMapCallTheToolsInTheirOrder) {
    // The default map has to be on disk before NewMap runs.
    Saved("default/default.q4m");
    // Starting in another mode puts the terrain tool's Deactivate and the browser's Activate into
    // the log; the clearing after it drops the calls of this switch itself.
    editor->SetEditMode(EEditor::kModeTerrain);
    Log().clear();
    editor->NewMap();
    // The order has three stretches: the browser's tree, the undo history and the tools' resets
    // come first, then the change back to the first mode, then the overview and the lists that are
    // filled again.
    const std::vector<std::string> expected = {
        "EPrototypeBrowser RebuildTree",
        "EUndoHistory cleared",
        "ELiquidTool ClearList",
        "EDetailPolygonTool ResetSelection",
        "EVirtualObjectTool Reset",
        "EFireObjectTool ClearList",
        "EPathTool Reset",
        "EDecalTool ResetSelection",
        "ETriggerTool Reset",
        "EWaitingPointListTool Reset",
        "EAmbientPolygonTool Reset",
        "EBridgeInstallPointTool Reset",
        "EStoppingPointTool Reset",
        "EStartEntryPointTool Reset",
        "ETerrainTool Deactivate",
        "EPrototypeBrowser Activate",
        "EObjectOverview Rebuild",
        "EPrototypeBrowser SelectCategory",
        "EAmbientPolygonTool FillSoundList",
        "EDetailPolygonTool ReloadTextures",
        "EVirtualObjectTool FillTerrainList",
        "EVirtualObjectTool FillEffectList",
        "EMapPropertiesDialog FillGradientLists",
        "ELightsEditor FillTextureLists",
        "EFireChildEditor FillFileLists",
        "EHouseEditor FillLists",
        "EDecalTool ReloadTextures",
    };
    // Lines that contain Update are left out, so the comparison covers the resets and refills and
    // not the updates between them.
    std::vector<std::string> seen;
    for (const std::string& line : Log())
        if (line.find("Update") == std::string::npos) seen.push_back(line);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(editor->GetEditMode(), 1);
}

TEST_F(MapFilesTest, TheDefaultMapIsReadThroughTheEditor) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    Saved("default/default.q4m");
    // The scene is emptied and the mode changed, so the one object must come from the file, and
    // the return to mode 1 shows that the editor's load did the work and not the scene alone.
    S().Clear();
    editor->SetEditMode(EEditor::kModeTerrain);
    S().LoadDefaultMap();
    EXPECT_EQ(S().mGameObjects.GetCount(), 1);
    EXPECT_EQ(editor->GetEditMode(), 1);
}

TEST_F(MapFilesTest, ASaveThatFailsReportsItAndKeepsThePreviousFile) {
    BuildMap();
    const std::vector<uint8_t> before = Saved("kept.q4m");
    // A folder where the file would go: the save cannot take its place.
    mod.MakeDir("Maps/folder.q4m");
    EXPECT_FALSE(editor->SaveMap(BLWString(u"mod:/Maps/folder.q4m")));
    EXPECT_FALSE(editor->SaveMap(BLWString(u"mod:/NoSuchFolder/x/map.q4m")));
    EXPECT_EQ(scenetest::ReadFileBytes(mod.Disk("Maps/kept.q4m")), before);
    // A failed save may leave nothing under this name either.
    EXPECT_FALSE(mod.Exists("Maps/folder.q4m.tmp"));
}

TEST_F(MapFilesTest, TheSceneAutosavesThroughTheEditor) {
    BuildMap();
    // The function captures nothing and reads the global, so the test can move the time between
    // two updates by assigning to it.
    EScene::SetEngineTimer([] { return gEngineSeconds; });
    gEngineSeconds = 10;
    S().Update();
    // 601 seconds after the first update, long enough for the autosave to fall due; the 611 in the
    // message is this engine time.
    gEngineSeconds = 611;
    S().Update();
    ASSERT_TRUE(mod.Exists("Maps/autosave.q4m"));
    EXPECT_EQ(scenetest::LastConsoleLine(), "Autosave map to mod:/Maps/autosave.q4m done! (611)");
    // The scene has not changed since, so an ordinary save must give the same bytes as the
    // autosave.
    EXPECT_EQ(scenetest::ReadFileBytes(mod.Disk("Maps/autosave.q4m")), Saved("same.q4m"));
}

} // namespace
