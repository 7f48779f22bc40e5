// The radar: building from the shipped layout, the letterboxed drawing area and the
// projection, the cursor's mapping onto the world, icons merged, blinking and recycled,
// the filters, the bookmarks and the saved state.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3FreeplayDisplay.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/Sw3PauseHooks.h"
#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/run/MapFile.h"
#include "Game/run/selectionmarkers.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/world/floorfile.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Exercises the radar without a renderer: its layout, its projection in both directions, the life
// of its icons, its buttons, its camera work and its saved state. The fixture replaces the radar's
// clock, sound, Ctrl key and pointer with hooks that read fixture members, so a test moves time or
// the pointer by assigning to them. Tests that need a world call StartGame() before Build(), and
// those that project points set the map bounds next. Units then reach the radar either through
// Refresh(), which collects them from the scene, or directly through PlaceIcon(). This mission
// lets a test name the victim and the special objects the radar asks for.
class RadarTestMission : public EMission {
public:
    bool ShowAsVictimOnRadar(EPerson* person) override { return person == victim; }
    void CollectRadarSpecials(std::vector<EGenericObject*>& objects) override {
        objects.insert(objects.end(), specials.begin(), specials.end());
    }
    EPerson* victim = nullptr;
    std::vector<EGenericObject*> specials;
};

// An unreadable file gives an empty string, which the fixture's assertion on the layout catches.
std::string RadarTestShipped(const char* relative) {
    std::ifstream in(std::string(Q4_SOURCE_MEDIA) + "/../media-src/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The radar is a raw pointer that the UI manager destroys, while scene, game and mission are owned
// here and exist only after StartGame(). Tests that never call it run the radar without a game.
class RadarTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        layout = RadarTestShipped("gui/radar/radar.xml");
        ASSERT_FALSE(layout.empty());
        Write("gui/radar/radar.xml", layout);
        Write("gui/ui_standard/styles.xml", RadarTestShipped("gui/ui_standard/styles.xml"));
        // Every picture the layout names, as the media build makes them.
        for (size_t at = layout.find("\"base:"); at != std::string::npos;
             at = layout.find("\"base:", at + 1)) {
            // The name starts after the opening quote and "base:", six characters, and runs up to
            // the closing quote.
            const size_t end = layout.find('"', at + 1);
            const std::string name = layout.substr(at + 6, end - at - 6);
            // Names of four characters or fewer are ruled out first, as size() - 4 would wrap
            // around for them.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0)
                Write(name, uitest::MakeDds(4, 4));
        }
        // The hooks are static and shared by all radars. They are emptied first so that nothing
        // set earlier remains, and the ones set below capture this fixture, which is why TearDown
        // has to empty them again.
        CSw3Radar::GetNeighbours() = {};
        CSw3Radar::GetNeighbours().now = [this] { return now; };
        CSw3Radar::GetNeighbours().playSample = [this](const BLWString& s) {
            samples.push_back(s.ToNarrow().GetText());
        };
        CSw3Radar::GetNeighbours().ctrlHeld = [this] { return ctrl; };
        CSw3Radar::GetNeighbours().cursorPosition = [this](int& x, int& y) {
            x = cursorX, y = cursorY;
            return true;
        };
        // The pings are static too and outlast any single radar, hence the clearing on both sides
        // of a test.
        CSw3Radar::ClearPings();
    }
    void TearDown() override {
        // The global pointer is dropped before the element it points to goes, but only if it is
        // this test's radar.
        if (SW3Interface::Radar == radar) SW3Interface::Radar = nullptr;
        if (radar) manager->DestroyElement(radar);
        CSw3Radar::GetNeighbours() = {};
        CSw3Radar::ClearPings();
        // The three go in the reverse of the order in which StartGame() makes them, so the mission
        // and the game are gone before the scene.
        mission.reset();
        game.reset();
        scene.reset();
        GuiTest::TearDown();
    }
    // Only the latest radar is remembered for TearDown. A test that builds a second one has to
    // destroy the first itself, as the ping test does in its loop.
    CSw3Radar* Build() {
        radar = new CSw3Radar();
        radar->Open();
        return radar;
    }
    // Session type 0 is a single player game and 6 a client that reports to a server. The scene
    // has to exist first, then the game, then the mission, and the type is set before the mission
    // is made.
    void StartGame(int sessionType = 0) {
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        game->SetSessionType(sessionType);
        mission = std::make_unique<RadarTestMission>();
    }
    size_t IconsOf(int iconClass) {
        size_t n = 0;
        // An icon points at its class inside the radar, so comparing addresses identifies the
        // class without any code stored in the icon.
        for (const CSw3RadarIcon& icon : radar->GetIcons())
            if (icon.mClass == &radar->GetIconClass(iconClass)) ++n;
        return n;
    }
    // A world point projected exactly to (x, y) of the map with the bounds 0..1000.
    VisVector_cl AtMap(float x, float y) {
        // This is the projection run backwards. On the square world the map is drawn 204 wide from
        // x = 11, so one radar unit is 1000 / 204 = 4.902 world units, and AtMap(100, 100) gives x
        // = 89 * 4.902 = 436.3 and y = 1000 - 490.2 = 509.8. One scale serves both axes, and the
        // bounds must be set before the call because the drawn width is the divisor.
        const float scale = 1000.0f / radar->GetDrawnWidth();
        return VisVector_cl((x - radar->GetDrawnLeft()) * scale, 1000.0f - (y - radar->GetDrawnTop()) * scale,
                            0);
    }

    std::string layout;
    CSw3Radar* radar = nullptr;
    float now = 0.0f;
    bool ctrl = false;
    int cursorX = 0, cursorY = 0;
    std::vector<std::string> samples;
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<RadarTestMission> mission;
};

TEST_F(RadarTest, BuildsFromTheShippedLayout) {
    Build();
    EXPECT_EQ(radar->GetMode(), CSw3Dialog::kModeSlide);
    EXPECT_FLOAT_EQ(radar->GetBaseX(), 765.0f);
    EXPECT_FLOAT_EQ(radar->GetDuration(), 0.15f);
    // The radar comes up open, so the tab that would open it is hidden and the one that closes it
    // is shown.
    EXPECT_TRUE(dynamic_cast<UIElement*>(radar->FindById("btnOpen"))->IsHidden());
    EXPECT_FALSE(dynamic_cast<UIElement*>(radar->FindById("btnClose"))->IsHidden());
    EXPECT_FLOAT_EQ(radar->GetMapWidth(), 226.0f);
    EXPECT_FLOAT_EQ(radar->GetMapHeight(), 204.0f);
    EXPECT_TRUE(radar->GetIconClass(CSw3Radar::kMissionSpot).mFreeplayOnly);
    EXPECT_TRUE(radar->GetIconClass(CSw3Radar::kTfmbSpot).mBlinkForever);
    EXPECT_TRUE(radar->GetIconClass(CSw3Radar::kFgrbSpot).mBlinkForever);
    // Fires are kept apart while pings merge; the merge test relies on this difference.
    EXPECT_FALSE(radar->GetIconClass(CSw3Radar::kFire).mMerge);
    EXPECT_TRUE(radar->GetIconClass(CSw3Radar::kPing).mMerge);
    // Every one of the twenty classes gets its look from the layout.
    for (int i = 0; i < CSw3Radar::kIconClassCount; ++i)
        EXPECT_FALSE(radar->GetIconClass(i).mImage.IsEmpty()) << CSw3Radar::GetIconClassName(i);
    EXPECT_EQ(radar->GetIconClass(CSw3Radar::kFireDeptVehicle).mColor.r, 0xe0);
    // Building the radar also makes it the one whose open state goes into a save.
    EXPECT_EQ(GetSavedRadar(), radar);
}

// Each case replaces the whole layout with a single class node and looks at what Create() makes of
// it. The all-upper and all-lower spellings are taken, while the mixed ones make Create() fail
// altogether. Sizes below one are raised to one: 0.5, -3 and nan all end up as 1.
TEST_F(RadarTest, LayoutClassNodesAndTheirValues) {
    struct Case {
        const char* node;
        const char* attributes;
        bool accepted;
    };
    const Case cases[] = {
        {"FIREDEPTVEHICLE", "imagewidth=\"0.5\" color=\"102030:40\"", true},
        {"fire", "width=\"-3\"", true},
        {"Fire", "width=\"3\"", false},
        {"MissionSpecial", "width=\"3\"", false},
        {"missionspecial", "width=\"nan\"", true},
    };
    for (const Case& c : cases) {
        // The file is rewritten before each radar is made, because Create() reads it from there.
        Write("gui/radar/radar.xml", std::string("<dialog id=\"Radar\" version=\"1\"><") + c.node + " " +
                                         c.attributes + "/></dialog>");
        auto* r = new CSw3Radar();
        EXPECT_EQ(r->Create(), c.accepted) << c.node;
        if (c.accepted && std::string(c.node) == "FIREDEPTVEHICLE") {
            const CSw3RadarIconClass& k = r->GetIconClass(CSw3Radar::kFireDeptVehicle);
            EXPECT_FLOAT_EQ(k.mImageWidth, 1.0f);
            // No imageheight was given, so it keeps -1, which shows that the lower limit of one
            // applies to given values only.
            EXPECT_FLOAT_EQ(k.mImageHeight, -1.0f);
            // The colour is read as hexadecimal red, green and blue with the alpha after the
            // colon: 102030:40 gives 0x10, 0x20, 0x30 and 0x40.
            EXPECT_EQ(k.mColor.r, 0x10);
            EXPECT_EQ(k.mColor.g, 0x20);
            EXPECT_EQ(k.mColor.b, 0x30);
            EXPECT_EQ(k.mColor.a, 0x40);
        }
        if (c.accepted && std::string(c.node) == "fire")
            EXPECT_FLOAT_EQ(r->GetIconClass(CSw3Radar::kFire).mWidth, 1.0f);
        if (c.accepted && std::string(c.node) == "missionspecial")
            EXPECT_FLOAT_EQ(r->GetIconClass(CSw3Radar::kMissionSpecial).mWidth, 1.0f);
        // These radars never go into the fixture's pointer, so each is destroyed here.
        manager->DestroyElement(r);
    }
}

// The world is scaled by the smaller of 226 / width and 204 / height and centred in the rest. For
// the wide world 226 / 2260 = 0.1 wins over 0.204, which gives 226 x 100 and bars of (204 - 100) /
// 2 = 52. For a square of 1000 the height decides with 0.204, which leaves (226 - 204) / 2 = 11 on
// either side.
TEST_F(RadarTest, LetterboxesTheWorldAndProjectsItsCorners) {
    Build();
    struct Case {
        float maxX, maxY, minX, minY;
        float left, top, width, height;
    };
    // The map is 226 x 204.
    const Case cases[] = {
        {1000, 1000, 0, 0, 11, 0, 204, 204},                 // square: bars left and right
        {500, 1000, -500, 0, 11, 0, 204, 204},               // square, shifted
        {2260, 1000, 0, 0, 0, 52, 226, 100},                 // wide: bars above and below
        {1000, 2040, 0, 0, (226 - 100) / 2.0f, 0, 100, 204}, // tall
    };
    for (const Case& c : cases) {
        // The maxima come before the minima in this call, in the same order as the fields of the
        // case.
        ASSERT_TRUE(radar->SetMapBounds(c.maxX, c.maxY, c.minX, c.minY));
        EXPECT_FLOAT_EQ(radar->GetDrawnLeft(), c.left);
        EXPECT_FLOAT_EQ(radar->GetDrawnTop(), c.top);
        EXPECT_FLOAT_EQ(radar->GetDrawnWidth(), c.width);
        EXPECT_FLOAT_EQ(radar->GetDrawnHeight(), c.height);
        // The clipping element has to follow the drawn area exactly, as it is what bounds the
        // icons on the screen.
        auto* clip = dynamic_cast<UIElement*>(radar->FindById("radar_clip"));
        EXPECT_FLOAT_EQ(clip->GetTransform().offsetX, c.left);
        EXPECT_FLOAT_EQ(clip->GetTransform().offsetY, c.top);
        EXPECT_FLOAT_EQ(clip->GetTransform().width, c.width);
        EXPECT_FLOAT_EQ(clip->GetTransform().height, c.height);
        float x = 0, y = 0;
        // The upper left corner of the map belongs to the smallest x and the largest y, because
        // the projection turns the y axis round.
        radar->WorldToRadar(VisVector_cl(c.minX, c.maxY, 0), x, y);
        EXPECT_FLOAT_EQ(x, c.left);
        EXPECT_FLOAT_EQ(y, c.top);
        radar->WorldToRadar(VisVector_cl(c.maxX, c.minY, 0), x, y);
        EXPECT_FLOAT_EQ(x, c.left + c.width);
        EXPECT_FLOAT_EQ(y, c.top + c.height);
    }
}

// A rectangle needs a positive width and height. The rows try a zero width, a zero height, a
// maximum below its minimum, and NaN in several places. NaN needs its own rows because every
// ordered comparison with it is false, so a check written as "max <= min" would let it through.
TEST_F(RadarTest, RefusesAnEmptyOrUndefinedWorld) {
    Build();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bad[][4] = {{0, 10, 0, 0},   {10, 0, 0, 0},   {-5, 10, 0, 0},
                            {nan, 10, 0, 0}, {10, nan, 0, 0}, {10, 10, nan, 0}};
    for (const auto& b : bad) {
        EXPECT_FALSE(radar->SetMapBounds(b[0], b[1], b[2], b[3]));
        // A refusal on a fresh radar leaves the bounds unset, and the console says why.
        EXPECT_FALSE(radar->AreBoundsSet());
        const auto lines = ConsoleLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("!CSw3Radar::SetMapBounds: empty world rectangle"), std::string::npos);
    }
    // An earlier good rectangle stays.
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    // A refused call must not touch anything: the 204 wide drawing area of the good rectangle is
    // still there afterwards.
    EXPECT_FALSE(radar->SetMapBounds(0, 0, 0, 0));
    EXPECT_TRUE(radar->AreBoundsSet());
    EXPECT_FLOAT_EQ(radar->GetDrawnWidth(), 204.0f);
}

TEST_F(RadarTest, AMapWithoutTilesLeavesTheRadarBlankAndIsAskedOnce) {
    StartGame();
    Build();
    radar->Update();
    EXPECT_FALSE(radar->AreBoundsSet());
    auto refusals = [] {
        // The whole console is counted rather than its last line, so that a repeated complaint
        // cannot go unnoticed.
        int n = 0;
        for (const std::string& line : ConsoleLines())
            n += line.find("SetMapBounds: empty world rectangle") != std::string::npos;
        return n;
    };
    EXPECT_EQ(refusals(), 1);
    // The terrain's rectangle has not changed since the refusal, so this update must not offer it
    // again and fill the console once per frame.
    radar->Update();
    EXPECT_EQ(refusals(), 1);
    // Bounds given by hand stay while the terrain's rectangle is the same.
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    radar->Update();
    EXPECT_FLOAT_EQ(radar->GetDrawnWidth(), 204.0f);
    // The scene keeps its terrain from map to map: a map's floor loaded into it later
    // gives the radar its rectangle (8192 x 6144 on the 226 x 204 map).
    Write("floor.eft",
          floortest::FloorBytes({8 * 16 + 6, 8 * 16 + 7, 8 * 16 + 8, 8 * 16 + 9, 7 * 16 + 8, 9 * 16 + 8, 3}));
    // The floor file was written after paths may already have been looked up, so the cache is
    // dropped for it to be found.
    os::InvalidatePathCache();
    GetScene()->SetFloorFile(u"base:floor.eft");
    radar->Update();
    EXPECT_FLOAT_EQ(radar->GetDrawnWidth(), 226.0f);
    // The width is the limit here: 226 / 8192 times 6144 is 169.5, which fits into 204.
    EXPECT_FLOAT_EQ(radar->GetDrawnHeight(), 226.0f * 6144.0f / 8192.0f);
    EXPECT_EQ(refusals(), 1);
}

// The picture is found by exchanging the map file's extension for .dds. It is only exchanged on
// the radar when such a file exists, so a map without one leaves the earlier picture in place.
TEST_F(RadarTest, TheMapsPictureBesideItBecomesTheMapAndStays) {
    StartGame();
    Build();
    // The game reaches the radar through this global pointer, so loading a map would not change
    // the picture without it.
    SW3Interface::Radar = radar;
    // An empty map written twice, one with a picture beside it.
    for (const char* map : {"Maps/town.q4m", "Maps/bare.q4m"}) {
        const std::string path = (root / map).string();
        std::filesystem::create_directories((root / "Maps").string());
        // The map is the test's empty scene written out. The file is closed before the game loads
        // it, so that everything written is on disk.
        BLFile* out = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        ASSERT_TRUE(WriteMapFile(out, *GetScene()));
        BLFileSystem::Close(&out);
    }
    Write("Maps/town.dds", uitest::MakeDds(4, 4));
    // The folder with a dot in its name is there for the case without an extension: cutting
    // "Maps.old/town" at its last dot would look for Maps.dds instead.
    Write("Maps.old/town.dds", uitest::MakeDds(4, 4));
    ASSERT_TRUE(game->LoadMap(u"base:Maps/town.q4m"));
    EXPECT_EQ(radar->GetMapTexture(), BLWString(u"base:Maps/town.dds"));
    // A map without a picture keeps the one there is; so does a map that fails to load.
    ASSERT_TRUE(game->LoadMap(u"base:Maps/bare.q4m"));
    EXPECT_EQ(radar->GetMapTexture(), BLWString(u"base:Maps/town.dds"));
    radar->SetMapTexture(BLWString(u"base:blank.dds"));
    // The picture was set to blank just before, so a failed load that still changed it would show.
    EXPECT_FALSE(game->LoadMap(u"base:Maps/town_missing.q4m"));
    EXPECT_EQ(radar->GetMapTexture(), BLWString(u"base:blank.dds"));

    // The name's own extension gives way to ".dds"; a dot of a folder is no extension.
    struct Case {
        const char16_t* given;
        bool shown;
        const char16_t* picture;
    };
    for (const Case& c :
         {Case{u"base:Maps/town.q4m", true, u"base:Maps/town.dds"},
          Case{u"base:Maps/town.tga", true, u"base:Maps/town.dds"},
          Case{u"base:Maps/town", true, u"base:Maps/town.dds"},
          Case{u"base:Maps.old/town", true, u"base:Maps.old/town.dds"},
          Case{u"base:Maps\\town.q4m", true, u"base:Maps\\town.dds"},
          Case{u"base:Maps/bare.q4m", false, u"base:blank.dds"}, Case{u"", false, u"base:blank.dds"}}) {
        // Going back to blank before each case separates a picture found now from one left by the
        // case before.
        radar->SetMapTexture(BLWString(u"base:blank.dds"));
        // The result tells whether a picture was found; for the bare map and for the empty name it
        // is false and the texture stays blank.
        EXPECT_EQ(Game::SetRadarMapTexture(BLWString(c.given)), c.shown)
            << BLWString(c.given).ToNarrow().GetText();
        EXPECT_EQ(radar->GetMapTexture(), BLWString(c.picture)) << BLWString(c.given).ToNarrow().GetText();
    }
    SW3Interface::Radar = nullptr;
}

// A save read back shows its map's picture: a freeplay save by the scene's map name in
// the maps folder, another game by the map name it keeps.
TEST_F(RadarTest, ASavedGameShowsItsMapsPicture) {
    StartGame();
    Build();
    SW3Interface::Radar = radar;
    // The device mod is laid over the test's own folder, so "mod:Maps/riverside.dds" is the file
    // written on the next line.
    ASSERT_TRUE(BLFileSystem::AddDevice(u"mod", BLWString((root.string() + "/").c_str())));
    Write("Maps/riverside.dds", uitest::MakeDds(4, 4));
    Write("Missions/harbour.dds", uitest::MakeDds(4, 4));
    struct Case {
        bool freeplay;
        const char* sceneMap;
        const char16_t* gameMap;
        const char16_t* picture;
    };
    // In a freeplay only the scene's map name counts, so the second case ignores harbour.q4m and
    // stays blank. Otherwise only the game's map name counts, and one without a folder is looked
    // up among the maps: riverside.q4m leads to mod:Maps/riverside.dds. The last case has a scene
    // name that a game of this sort must not use.
    for (const Case& c : {Case{true, "riverside", u"", u"mod:Maps/riverside.dds"},
                          Case{true, "", u"mod:Missions/harbour.q4m", u"base:blank.dds"},
                          Case{false, "riverside", u"mod:Missions/harbour.q4m", u"mod:Missions/harbour.dds"},
                          Case{false, "", u"riverside.q4m", u"mod:Maps/riverside.dds"},
                          Case{false, "riverside", u"", u"base:blank.dds"}}) {
        radar->SetMapTexture(BLWString(u"base:blank.dds"));
        // The flag stays on the game from case to case, so it is set or cleared each time.
        if (c.freeplay)
            game->SetFreeplay(0, 1);
        else
            game->ClearFreeplayFlag();
        GetScene()->mMapName = BLString(c.sceneMap);
        game->SetMapName(c.gameMap);
        game->ShowSavedMapPicture();
        EXPECT_EQ(radar->GetMapTexture(), BLWString(c.picture)) << c.sceneMap << " " << c.freeplay;
    }
    // The file system is global, so the device has to go again before the test ends.
    BLFileSystem::RemoveDevice(u"mod");
    SW3Interface::Radar = nullptr;
}

// The drawn area takes its left and top edge but not its right and bottom one: x = 11 and y = 0
// are accepted, x = 215 and y = 204 are not. The bars beside the map are refused in the same way
// as points outside the radar.
TEST_F(RadarTest, CursorPointsAcceptedAtEachEdge) {
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0)); // drawn 11..215 x 0..204
    struct Case {
        float rx, ry;
        bool accepted;
    };
    const Case cases[] = {
        {11, 0, true},     {10.9f, 50, false},  {214.9f, 50, true}, {215, 50, false}, {100, 203.9f, true},
        {100, 204, false}, {100, -0.1f, false}, {-1, 50, false},    {227, 50, false},
    };
    for (const Case& c : cases) {
        VisVector_cl w;
        EXPECT_EQ(radar->RadarToWorld(c.rx, c.ry, w), c.accepted) << c.rx << ", " << c.ry;
    }
    VisVector_cl w;
    // A point 51 of 204 units from the left is a quarter of the way, so x is 250; 102 of 204 from
    // the top is half, so y is 500 whichever way the axis runs.
    ASSERT_TRUE(radar->RadarToWorld(11 + 51, 102, w));
    EXPECT_FLOAT_EQ(w.x, 250.0f);
    EXPECT_FLOAT_EQ(w.y, 500.0f);
}

// Two hits of a class share an icon up to and including a distance of four radar units: 4 apart
// gives one icon, 5 apart gives two. A class that does not merge gets two icons even at half a
// unit.
TEST_F(RadarTest, IconsOfOneClassMergeWithinFourUnits) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    struct Case {
        float apart;
        int iconClass;
        size_t icons;
    };
    const Case cases[] = {
        {3, CSw3Radar::kFireDeptVehicle, 1},
        {4, CSw3Radar::kFireDeptVehicle, 1},
        {5, CSw3Radar::kFireDeptVehicle, 2},
        {0.5f, CSw3Radar::kFire, 2}, // two burning houses side by side
    };
    for (const Case& c : cases) {
        // Without clearing, the icons of the case before would take the new hits.
        radar->ClearIcons();
        radar->PlaceIcon(AtMap(100, 100), c.iconClass, false);
        radar->PlaceIcon(AtMap(100 + c.apart, 100), c.iconClass, false);
        EXPECT_EQ(radar->GetIcons().size(), c.icons) << c.apart;
    }
    // Another class at the same spot has an icon of its own.
    radar->ClearIcons();
    radar->PlaceIcon(AtMap(100, 100), CSw3Radar::kFireDeptVehicle, false);
    radar->PlaceIcon(AtMap(100, 100), CSw3Radar::kPoliceVehicle, false);
    EXPECT_EQ(radar->GetIcons().size(), 2u);
}

// A refresh looks only at the cells around a new hit; what merges must be what the
// walk of every icon in list order merges.
TEST_F(RadarTest, ARefreshMergesAsTheWalkInListOrderDoes) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    // The prototype lives on the stack and the vehicles refer to it, which is why they are all
    // removed from the scene before the test returns.
    EPrototypeVehicle prototype(BLWString(u""), BLWString(u"truck"), BLWString(u"mod:v.q4p"),
                                EPrototype::New{});
    EScene* world = GetScene();
    std::vector<VisVector_cl> places;
    uint32_t seed = 99;
    for (int i = 0; i < 2000; ++i) {
        // A fixed seed and unsigned arithmetic, which wraps around in a defined way, give the same
        // places on every run.
        seed = seed * 1103515245u + 12345u;
        // Close enough on the radar for many to merge, across many cells; every fifth beyond
        // the map's edges, where the cells of the edges take them all.
        const float spread = i % 5 == 0 ? 1600.0f : 1000.0f, from = i % 5 == 0 ? -300.0f : 0.0f;
        // Every fifth vehicle falls between -300 and 1299 and so may lie outside the world of 0 to
        // 1000; the others stay inside it.
        const float x = from + float((seed >> 8) % uint32_t(spread));
        const float y = from + float((seed >> 18) % uint32_t(spread));
        auto* v = static_cast<EVehicle*>(world->AddActor(new EVehicle(&prototype, false), false));
        // Every third vehicle is a police one and the rest belong to the fire brigade, so hits of
        // two classes that must not merge lie mixed in the same places.
        v->SetVehicleType(i % 3 == 0 ? 14 : 5);
        v->SetPosition(x, y, 0.0f);
        v->mBoundsCentre = VisVector_cl(x, y, 0.0f); // as the next step makes it
        places.push_back(VisVector_cl(x, y, 0.0f));
    }
    // Two refreshes: which icon takes a hit shows in the second, where a hit moves the
    // icon's target.
    // Between the refreshes everybody drives on a little: which icon took a hit shows in
    // where its target went.
    auto moveAll = [&](float dx, float dy) {
        for (auto it = world->mVehicles.begin(); it != world->mVehicles.end(); ++it) {
            auto* v = dynamic_cast<EVehicle*>(it->value);
            VisVector_cl p;
            v->GetPosition(p);
            v->SetPosition(p.x + dx, p.y + dy, 0.0f);
            v->mBoundsCentre = VisVector_cl(p.x + dx, p.y + dy, 0.0f);
        }
    };
    // The clock is moved on by a second before each refresh, as a call within six tenths of the
    // last one does nothing.
    now = 1.0f;
    radar->Refresh();
    moveAll(9.0f, 5.0f);
    now = 2.0f;
    radar->Refresh();
    auto icons = [&] {
        std::vector<std::vector<float>> out;
        for (const CSw3RadarIcon& icon : radar->GetIcons())
            out.push_back({icon.mX, icon.mY, icon.mTargetX, icon.mTargetY, icon.mNearest});
        return out;
    };
    const auto refreshed = icons();
    // These two bounds make sure that the comparison below means something: there are many icons,
    // yet fewer than vehicles, so merging did happen.
    ASSERT_GT(refreshed.size(), 10u);
    ASSERT_LT(refreshed.size(), places.size()) << "some merged";
    // The same hits one by one, in the scene's order, in two passes.
    radar->ClearIcons();
    // The vehicles go back to where the first refresh saw them. The coordinates are whole numbers
    // well within what a float holds exactly, so moving there and back brings no rounding into the
    // comparison.
    moveAll(-9.0f, -5.0f);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) moveAll(9.0f, 5.0f);
        for (auto& icon : const_cast<std::vector<CSw3RadarIcon>&>(radar->GetIcons())) {
            // This is the state in which a refresh begins: no icon has been seen and the nearest
            // hit is very far away, so the first real hit always counts as nearer.
            icon.mSeen = false;
            icon.mNearest = 1.0e12f;
        }
        for (auto it = world->mVehicles.begin(); it != world->mVehicles.end(); ++it) {
            auto* v = dynamic_cast<EVehicle*>(it->value);
            VisVector_cl p;
            // Placing hits directly avoids the search by cells. The vehicles are visited in the
            // same order of the scene's list as in a refresh, since which icon takes a hit depends
            // on that order.
            radar->PlaceIcon(v->GetPosition(p), CSw3Radar::ClassifyVehicleType(v->GetVehicleType()), false);
        }
        // Hits move only an icon's target; the icons themselves move here, once the whole pass is
        // through.
        radar->ApplyPositions();
    }
    const auto walked = icons();
    EXPECT_EQ(refreshed, walked);
    for (auto it = world->mVehicles.begin(); it != world->mVehicles.end();) {
        Actor* a = it->value;
        // The iterator moves on before the actor is removed, because the removal takes away the
        // list node it stood on.
        ++it;
        world->RemoveActor(a);
    }
}

// A running freeplay incident's victim is a mission spot on the radar; once the incident
// is over the spot goes at the next refresh.
TEST_F(RadarTest, TheVictimOfARunningIncidentIsAMissionSpot) {
    StartGame();
    // Mission spots are a freeplay class of icon, so without this flag none would be placed.
    game->SetFreeplay(0, 1);
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    EFreeplay freeplay;
    // Whatever incidents the freeplay came with are dropped, so the heart attack is the only
    // possible source of a mission spot.
    freeplay.mEvents.clear();
    auto* event = new EFPEventHeartAttack();
    freeplay.mEvents.emplace_back(event);
    EPrototypePerson prototype(BLWString(u""), BLWString(u"man"), BLWString(u"mod:p.q4p"), EPrototype::New{});
    auto* victim = static_cast<EPerson*>(GetScene()->AddActor(new EPerson(&prototype, false), false));
    victim->SetPosition(400, 600, 0);
    victim->mBoundsCentre = VisVector_cl(400, 600, 0);
    // The event knows its victim by id, so the person has to be in the scene and have its id by
    // now.
    event->mVictimId = victim->GetID();
    now = 1.0f;
    radar->Refresh();
    EXPECT_EQ(IconsOf(CSw3Radar::kMissionSpot), 0u) << "not running yet";
    event->SetRunning();
    now = 2.0f;
    radar->Refresh();
    ASSERT_EQ(IconsOf(CSw3Radar::kMissionSpot), 1u);
    float x = 0, y = 0;
    radar->WorldToRadar(VisVector_cl(400, 600, 0), x, y);
    for (const CSw3RadarIcon& icon : radar->GetIcons())
        if (icon.mClass == &radar->GetIconClass(CSw3Radar::kMissionSpot)) {
            // The spot must stand at the victim: 400 projects to 11 + 400 * 0.204 = 92.6, and 600
            // to (1000 - 600) * 0.204 = 81.6.
            EXPECT_FLOAT_EQ(icon.mX, x);
            EXPECT_FLOAT_EQ(icon.mY, y);
        }
    // The event stays in the list and only its flag changes, so it is the running state and not
    // the event's existence that decides.
    event->mRunning = false;
    now = 3.0f;
    radar->Refresh();
    EXPECT_EQ(IconsOf(CSw3Radar::kMissionSpot), 0u);
    // The victim leaves the scene while its prototype, a local of this test, still exists.
    GetScene()->RemoveActor(victim);
}

// Within one refresh the hit nearest to the icon becomes its new place, whatever the order of the
// hits, unless one of them starts the icon blinking.
TEST_F(RadarTest, TheNearestHitMovesTheIconAndABlinkingStartWins) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    radar->PlaceIcon(AtMap(100, 100), CSw3Radar::kInjured, false);
    // The next refresh: three hits near the icon.
    radar->PlaceIcon(AtMap(103, 100), CSw3Radar::kInjured, false);
    radar->PlaceIcon(AtMap(101, 100), CSw3Radar::kInjured, false);
    radar->PlaceIcon(AtMap(102, 100), CSw3Radar::kInjured, false);
    ASSERT_EQ(radar->GetIcons().size(), 1u);
    // The first hit sets nothing (nearest starts at 0 for a new icon); mark it as in a refresh.
    radar->ApplyPositions();
    auto& icons = const_cast<std::vector<CSw3RadarIcon>&>(radar->GetIcons());
    // A new icon starts with a nearest distance of 0, which no hit can beat. The large value puts
    // it into the state of a running refresh. With the icon at 100 the hits at 103, 101 and 102
    // are 3, 1 and 2 away, so 101 wins although it comes second.
    icons[0].mNearest = 1e9f;
    radar->PlaceIcon(AtMap(103, 100), CSw3Radar::kInjured, false);
    radar->PlaceIcon(AtMap(101, 100), CSw3Radar::kInjured, false);
    radar->PlaceIcon(AtMap(102, 100), CSw3Radar::kInjured, false);
    radar->ApplyPositions();
    EXPECT_NEAR(radar->GetIcons()[0].mX, 101.0f, 1e-3f);
    // The icon now stands at 101. The hit at 104 is the farthest of the three but starts the
    // blinking, and the later hit at exactly 101 must not take the place back.
    icons[0].mNearest = 1e9f;
    radar->PlaceIcon(AtMap(101.5f, 100), CSw3Radar::kInjured, false);
    radar->PlaceIcon(AtMap(104, 100), CSw3Radar::kInjured, true);
    radar->PlaceIcon(AtMap(101, 100), CSw3Radar::kInjured, false);
    radar->ApplyPositions();
    EXPECT_NEAR(radar->GetIcons()[0].mX, 104.0f, 1e-3f);
    EXPECT_TRUE(radar->GetIcons()[0].mBlinking);
}

TEST_F(RadarTest, APingBlinksForTenSecondsAndGoesAtTheNextRefresh) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    radar->ShowPing(500, 500, 0);
    ASSERT_EQ(radar->GetIcons().size(), 1u);
    EXPECT_EQ(samples, std::vector<std::string>{"mod:Audio/FX/misc/72_ecg_heartbeat.wav"});
    // The element is remembered to show later that the same one is used again.
    UIElement* element = radar->GetIcons()[0].mElement;
    struct Step {
        float t;
        bool shown;
    };
    // The times fit a cycle of 1.5 seconds, shown for the first second and hidden for the rest:
    // 1.1 and 1.4 are hidden, 1.6 is shown, and 2.6 is 1.1 into the second round and hidden. At
    // 10.2 the cycle would hide the icon, being 1.2 into its round, but the ten seconds are over
    // and it stays visible.
    const Step steps[] = {{0.0f, true},  {0.9f, true}, {1.1f, false}, {1.4f, false}, {1.6f, true},
                          {2.6f, false}, {9.2f, true}, {9.9f, true},  {10.2f, true}, {11.2f, true}};
    for (const Step& s : steps) {
        now = s.t;
        radar->UpdateBlinking();
        EXPECT_EQ(!element->IsHidden(), s.shown) << s.t;
    }
    EXPECT_FALSE(radar->GetIcons()[0].mBlinking);
    // Not seen in the next refresh and no longer blinking: back to its class's pool.
    radar->GetIconClass(CSw3Radar::kPing);
    now = 12.0f;
    radar->Refresh();
    EXPECT_TRUE(radar->GetIcons().empty());
    EXPECT_TRUE(element->IsHidden());
    // The element is hidden and kept instead of destroyed, so that pings do not build new elements
    // each time.
    EXPECT_EQ(radar->GetIconClass(CSw3Radar::kPing).mPool.size(), 1u);
    // The next ping takes the pooled element.
    radar->ShowPing(100, 100, 0);
    ASSERT_EQ(radar->GetIcons().size(), 1u);
    EXPECT_EQ(radar->GetIcons()[0].mElement, element);
    EXPECT_FALSE(element->IsHidden());
}

// Without a freeplay the call for a mission spot does nothing. The boat stage's icon is placed
// without blinking, yet it survives every refresh because its class blinks for ever, while the
// order mark goes once its own blinking has run out.
TEST_F(RadarTest, BlinkForeverIconsStayAndMissionSpotsOnlyInFreeplay) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    radar->MarkMissionSpot(VisVector_cl(300, 300, 0));
    EXPECT_EQ(IconsOf(CSw3Radar::kMissionSpot), 0u);
    radar->PlaceIcon(VisVector_cl(300, 300, 0), CSw3Radar::kTfmbSpot, false);
    radar->MarkOrderTarget(VisVector_cl(600, 600, 0));
    // Two refreshes fall within the ten seconds of blinking and two after them, and all are far
    // enough apart for Refresh() to do its work.
    for (float t : {1.0f, 2.0f, 11.0f, 30.0f}) {
        now = t;
        radar->Refresh();
    }
    EXPECT_EQ(IconsOf(CSw3Radar::kTfmbSpot), 1u);
    EXPECT_EQ(IconsOf(CSw3Radar::kMark), 0u);
}

// A freeplay incident that is announced blinks on the radar where it happens.
TEST_F(RadarTest, AnAnnouncedIncidentBlinksOnTheRadar) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    SW3Interface::Radar = radar;
    // The display is installed for one call only; it is the path by which the freeplay's code
    // reaches the radar.
    Sw3FreeplayDisplay::Install();
    game->SetFreeplay(0, 1);
    GetFreeplayDisplay()->AddMinimapMarker(VisVector_cl(300, 300, 0));
    // All globals are put back before the assertion, because a failing ASSERT returns from the
    // test at once.
    Sw3FreeplayDisplay::Uninstall();
    SW3Interface::Radar = nullptr;
    game->ClearFreeplayFlag();
    ASSERT_EQ(IconsOf(CSw3Radar::kMissionSpot), 1u);
    for (const CSw3RadarIcon& icon : radar->GetIcons())
        if (icon.mClass == &radar->GetIconClass(CSw3Radar::kMissionSpot)) EXPECT_TRUE(icon.mBlinking);
}

// The equipment source an order was sent to instead of the units blinks on the radar as
// the order's mark, where the object stands; an object that is gone marks nothing.
TEST_F(RadarTest, TheSourceAnOrderWentToBlinksAsTheOrdersMark) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    auto* hydrant =
        static_cast<EGenericObject*>(GetScene()->AddActor(new EGenericObject(kActorObject), false));
    hydrant->SetPosition(200, 800, 0);
    hydrant->mBoundsCentre = VisVector_cl(200, 800, 0);
    SW3Interface::Radar = radar;
    // This id belongs to no object in the scene, so the lookup finds nothing and no mark may
    // appear.
    Sw3GameDisplay::Instance().MarkObjectOnMinimap(hydrant->mID + 1000);
    EXPECT_EQ(IconsOf(CSw3Radar::kMark), 0u) << "no such object";
    Sw3GameDisplay::Instance().MarkObjectOnMinimap(hydrant->mID);
    SW3Interface::Radar = nullptr;
    ASSERT_EQ(IconsOf(CSw3Radar::kMark), 1u);
    float x = 0, y = 0;
    radar->WorldToRadar(VisVector_cl(200, 800, 0), x, y);
    // The mark has to stand at the hydrant, that is at 11 + 200 * 0.204 = 51.8 and (1000 - 800) *
    // 0.204 = 40.8, and it must blink.
    for (const CSw3RadarIcon& icon : radar->GetIcons())
        if (icon.mClass == &radar->GetIconClass(CSw3Radar::kMark)) {
            EXPECT_FLOAT_EQ(icon.mX, x);
            EXPECT_FLOAT_EQ(icon.mY, y);
            EXPECT_TRUE(icon.mBlinking);
        }
}

// The icon comes from no unit in the scene, so a refresh that really runs removes it. That makes
// the number of icons a sign of whether Refresh() did anything.
TEST_F(RadarTest, RefreshRunsEverySixTenthsOnlyWhileOpen) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    radar->PlaceIcon(VisVector_cl(300, 300, 0), CSw3Radar::kPoliceVehicle, false);
    now = 0.5f;
    radar->Refresh(); // too early: nothing removed
    EXPECT_EQ(radar->GetIcons().size(), 1u);
    radar->CloseNow();
    now = 5.0f;
    radar->Refresh(); // closed: icons stay where they were
    EXPECT_EQ(radar->GetIcons().size(), 1u);
    radar->OpenNow();
    // The clock has not moved since the refused call, so that call cannot have used up the waiting
    // time.
    radar->Refresh();
    EXPECT_TRUE(radar->GetIcons().empty());
}

// The codes include places where one class ends and no icon begins: 24 is an ambulance and 25
// nothing, 203 is the fire brigade and 204 nothing, 411 is the fire brigade and 412 nothing.
TEST_F(RadarTest, VehicleTypeCodesGiveTheirClasses) {
    struct Case {
        int code, iconClass;
    };
    const Case cases[] = {{1, CSw3Radar::kCivilProtectionVehicle},
                          {4, CSw3Radar::kCivilProtectionVehicle},
                          {102, CSw3Radar::kCivilProtectionVehicle},
                          {5, CSw3Radar::kFireDeptVehicle},
                          {13, CSw3Radar::kFireDeptVehicle},
                          {30, CSw3Radar::kFireDeptVehicle},
                          {203, CSw3Radar::kFireDeptVehicle},
                          {411, CSw3Radar::kFireDeptVehicle},
                          {14, CSw3Radar::kPoliceVehicle},
                          {303, CSw3Radar::kPoliceVehicle},
                          {20, CSw3Radar::kAmbulanceVehicle},
                          {24, CSw3Radar::kAmbulanceVehicle},
                          {28, CSw3Radar::kGangster},
                          {0, CSw3Radar::kNoIcon},
                          {19, CSw3Radar::kNoIcon},
                          {25, CSw3Radar::kNoIcon},
                          {204, CSw3Radar::kNoIcon},
                          {412, CSw3Radar::kNoIcon}};
    for (const Case& c : cases) EXPECT_EQ(CSw3Radar::ClassifyVehicleType(c.code), c.iconClass) << c.code;
}

// The icon a vehicle or a person gets, by the first rule that holds.
TEST_F(RadarTest, VehiclesAndPersonsAreClassifiedByTheirFirstRule) {
    StartGame(6);
    // The local player is number 1, so an owner of 1 means a unit of one's own and 0 another
    // player's.
    game->SetLocalPlayerIndex(1);
    EScene* world = GetScene();
    EPrototypePerson personKind(BLWString(u""), BLWString(u"man"), BLWString(u"mod:p.q4p"),
                                EPrototype::New{});
    struct PersonCase {
        const char* what;
        int role, squad, life;
        uint32_t flags;
        int observer, owner;
        bool fleeing, seated, barks, missionVictim;
        int expected;
    };
    // The rows show the order of the rules. Another player's fire fighter is a teammate, so the
    // owner is asked before the squad; a fire fighter of one's own is shown by squad. The injured
    // rows come first, and the flag, the animal, the seat in a vehicle and the dog each take the
    // icon away from someone who would otherwise get kInjured.
    const PersonCase persons[] = {
        {"injured civilian", 1, 0, 1, 0, -1, 1, false, false, false, false, CSw3Radar::kInjured},
        {"injured animal", 5, 0, 1, 0, -1, 1, false, false, false, false, CSw3Radar::kNoIcon},
        {"injured, flag 0x2000", 1, 0, 1, 0x2000, -1, 1, false, false, false, false, CSw3Radar::kNoIcon},
        {"injured, sign bit", 1, 0, 1, 0x80000000u, -1, 1, false, false, false, false, CSw3Radar::kNoIcon},
        {"injured in a vehicle", 1, 0, 1, 0, -1, 1, false, true, false, false, CSw3Radar::kNoIcon},
        {"injured dog", 2, 1, 1, 0, -1, 1, false, false, true, false, CSw3Radar::kNoIcon},
        {"the mission's victim", 1, 0, 0, 0, -1, 1, false, false, false, true, CSw3Radar::kInjured},
        {"drowning", 4, 0, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kInjured},
        {"fire fighter", 2, 1, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kFireDeptPerson},
        {"historic fire fighter", 2, 5, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kFireDeptPerson},
        {"police", 2, 2, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kPolicePerson},
        {"paramedic", 2, 3, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kAmbulancePerson},
        {"technician", 2, 4, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kCivilProtectionPerson},
        {"squad without type", 2, 0, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kNoIcon},
        {"another player's unit", 2, 1, 0, 0, -1, 0, false, false, false, false, CSw3Radar::kTeammatePerson},
        {"fleeing criminal", 3, 0, 0, 0, -1, 1, true, false, false, false, CSw3Radar::kGangster},
        {"criminal of an incident", 3, 0, 0, 0, 11, 1, false, false, false, false, CSw3Radar::kMissionSpot},
        {"quiet criminal", 3, 0, 0, 0, 8, 1, false, false, false, false, CSw3Radar::kNoIcon},
        {"wild animal", 5, 0, 0, 0, 41, 1, false, false, false, false, CSw3Radar::kGangster},
        {"pet", 5, 0, 0, 0, 16, 1, false, false, false, false, CSw3Radar::kNoIcon},
        {"fleeing civilian", 1, 0, 0, 0, -1, 1, true, false, false, false, CSw3Radar::kGangster},
        {"civilian of an incident", 1, 0, 0, 0, 16, 1, false, false, false, false, CSw3Radar::kMissionSpot},
        {"passer-by", 1, 0, 0, 0, -1, 1, false, false, false, false, CSw3Radar::kNoIcon},
    };
    for (const PersonCase& c : persons) {
        auto* p = static_cast<EPerson*>(world->AddActor(new EPerson(&personKind, false), false));
        // The squad is given to the role when it is made, so this role is built by hand, while the
        // others come from SetRole().
        if (c.role == EPerson::kRoleSquad)
            p->mRole = std::make_unique<PersonRoleSquad>(p, c.squad);
        else
            p->SetRole(c.role, false);
        // If the role were not the intended one, the rest of the case would test another rule.
        ASSERT_EQ(p->GetRoleType(), c.role) << c.what;
        p->mLifeState = c.life;
        p->mObjectFlags = c.flags;
        p->mObserverType = c.observer;
        p->mOwnerPlayer = c.owner;
        p->mInVehicle = c.seated ? 1 : 0;
        p->GetRole()->mCanBark = c.barks;
        p->ShowEscapeIcon(c.fleeing);
        // The mission's answer depends on this pointer, so it is set for a single case and is null
        // for the others.
        mission->victim = c.missionVictim ? p : nullptr;
        EXPECT_EQ(CSw3Radar::ClassifyPerson(*p), c.expected) << c.what;
        world->RemoveActor(p);
    }
    mission->victim = nullptr;
    // The vehicles after the persons: a freeplay made and ended leaves no mission running.
    EPrototypeVehicle vehicleKind(BLWString(u""), BLWString(u"truck"), BLWString(u"mod:v.q4p"),
                                  EPrototype::New{});
    struct VehicleCase {
        int type;
        bool hidden, wreck, marked, defective, freeplay;
        int owner, expected;
    };
    // Here too the first rule that holds decides. Hidden comes before wrecked, as the second row
    // gives no icon. A defective ambulance is a mission spot only while a freeplay exists. Type 28
    // of another player remains a gangster, whereas type 20 of another player becomes a teammate's
    // vehicle.
    const VehicleCase vehicles[] = {
        {5, false, false, false, false, false, 1, CSw3Radar::kFireDeptVehicle},
        {5, true, true, false, false, false, 1, CSw3Radar::kNoIcon},
        {5, false, true, false, false, false, 1, CSw3Radar::kMissionSpot},
        {26, false, false, true, false, false, 0, CSw3Radar::kMissionSpot},
        {20, false, false, false, true, true, 1, CSw3Radar::kMissionSpot},
        {20, false, false, false, true, false, 1, CSw3Radar::kAmbulanceVehicle},
        {20, false, false, false, false, false, 0, CSw3Radar::kTeammateVehicle},
        {28, false, false, false, false, false, 0, CSw3Radar::kGangster},
        {26, false, false, false, false, false, 0, CSw3Radar::kNoIcon},
    };
    for (const VehicleCase& c : vehicles) {
        auto* v = static_cast<EVehicle*>(world->AddActor(new EVehicle(&vehicleKind, false), false));
        v->SetVehicleType(c.type);
        v->mHidden = c.hidden, v->mWreck = c.wreck, v->mOutOfService = c.marked, v->mDefective = c.defective;
        v->mOwnerPlayer = c.owner;
        // The freeplay lives exactly as long as its case, so the next row starts without one.
        std::unique_ptr<EFreeplay> freeplay;
        if (c.freeplay) freeplay = std::make_unique<EFreeplay>();
        EXPECT_EQ(CSw3Radar::ClassifyVehicle(*v), c.expected) << "type " << c.type << " owner " << c.owner;
        world->RemoveActor(v);
    }
}

// A criminal in a getaway car is drawn at the car; the mission's
// special objects blink; without anything of the kind a mission shows no objects.
TEST_F(RadarTest, CriminalsRideAlongAndMissionObjectsNeedTheirCounters) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    EScene* world = GetScene();
    EPrototypeVehicle vehicleKind(BLWString(u""), BLWString(u"car"), BLWString(u"mod:v.q4p"),
                                  EPrototype::New{});
    EPrototypePerson personKind(BLWString(u""), BLWString(u"man"), BLWString(u"mod:p.q4p"),
                                EPrototype::New{});
    auto* car = static_cast<EVehicle*>(world->AddActor(new EVehicle(&vehicleKind, false), false));
    // Type 26 has no icon of its own, so the only gangster icon must come from the thief inside.
    car->SetVehicleType(26);
    car->SetPosition(700, 300, 0);
    car->mBoundsCentre = VisVector_cl(700, 300, 0);
    auto* thief = static_cast<EPerson*>(world->AddActor(new EPerson(&personKind, false), false));
    thief->SetRole(EPerson::kRoleGangster, false);
    thief->ShowEscapeIcon(true);
    // The thief's own position differs from the car's, which shows whose position the radar takes.
    thief->SetPosition(100, 100, 0);
    thief->mBoundsCentre = VisVector_cl(100, 100, 0);
    thief->SetInVehicle(true, car);
    // A person in a car is hidden, and that must not keep the icon away here.
    thief->mHidden = true;
    auto* light = static_cast<EGenericObject*>(world->AddActor(new EGenericObject(kActorObject), false));
    light->mIsAreaLight = true;
    light->SetPosition(200, 800, 0);
    light->mBoundsCentre = VisVector_cl(200, 800, 0);
    mission->specials = {light};
    now = 1.0f;
    radar->Refresh();
    ASSERT_EQ(IconsOf(CSw3Radar::kGangster), 1u);
    float x = 0, y = 0;
    radar->WorldToRadar(VisVector_cl(700, 300, 0), x, y);
    for (const CSw3RadarIcon& icon : radar->GetIcons())
        if (icon.mClass == &radar->GetIconClass(CSw3Radar::kGangster)) {
            EXPECT_FLOAT_EQ(icon.mX, x);
            EXPECT_FLOAT_EQ(icon.mY, y);
        }
    // The same light is asked about twice: as an object the mission names, which is enough for
    // kMissionSpecial, and as an area light, which needs a statistic called AreaLights for
    // kBorder.
    EXPECT_EQ(IconsOf(CSw3Radar::kMissionSpecial), 1u);
    EXPECT_EQ(IconsOf(CSw3Radar::kBorder), 0u) << "no counter names an area light";
    Game::GetMission()->SetStatistic("AreaLights", 1);
    now = 2.0f;
    radar->Refresh();
    EXPECT_EQ(IconsOf(CSw3Radar::kBorder), 1u);
    for (const CSw3RadarIcon& icon : radar->GetIcons())
        if (icon.mClass == &radar->GetIconClass(CSw3Radar::kBorder)) {
            EXPECT_TRUE(icon.mBlinking);
        }
    // The list holds plain pointers, so it is emptied before the light is removed, and the thief
    // leaves the car before either of them goes.
    mission->specials.clear();
    thief->SetInVehicle(false, nullptr);
    world->RemoveActor(thief);
    world->RemoveActor(car);
    world->RemoveActor(light);
}

// Waiting-point and bridge markers switch where they were placed, exactly; a waiting
// point's shows only on a radar one looks at; switching one on restarts its blinking.
TEST_F(RadarTest, MarkersSwitchAtTheirExactPlace) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    const VisVector_cl stage(300, 300, 0), bridge(700, 700, 0);
    radar->PlaceWaitingPointMarker(stage);
    radar->PlaceBridgeMarker(bridge);
    // Looks the icon up afresh on each use, because a reference into the radar's list would not
    // survive a change of the list.
    auto marker = [&](int iconClass) -> const CSw3RadarIcon& {
        for (const CSw3RadarIcon& icon : radar->GetIcons())
            if (icon.mClass == &radar->GetIconClass(iconClass)) return icon;
        ADD_FAILURE() << "no marker";
        return radar->GetIcons().front();
    };
    radar->SetWaitingPointMarkerVisible(stage, false);
    // The place is compared exactly in world units. One unit off is only 0.2 of a unit on the
    // radar, well within the merging distance, yet it must not match.
    radar->SetBridgeMarkerVisible(VisVector_cl(701, 700, 0), false);
    EXPECT_FALSE(marker(CSw3Radar::kTfmbSpot).mVisible);
    EXPECT_TRUE(marker(CSw3Radar::kFgrbSpot).mVisible) << "a unit beside is another place";
    radar->SetBridgeMarkerVisible(bridge, false);
    EXPECT_FALSE(marker(CSw3Radar::kFgrbSpot).mVisible);
    // Hidden markers stay through refreshes: they are no icon that went unseen.
    now = 20.0f;
    radar->Refresh();
    ASSERT_EQ(IconsOf(CSw3Radar::kTfmbSpot), 1u);
    ASSERT_EQ(IconsOf(CSw3Radar::kFgrbSpot), 1u);
    radar->SetBridgeMarkerVisible(bridge, true);
    EXPECT_TRUE(marker(CSw3Radar::kFgrbSpot).mVisible);
    // Switching on sets the start of the blinking to the present time, so the marker begins its
    // cycle anew.
    EXPECT_EQ(marker(CSw3Radar::kFgrbSpot).mBlinkStart, 20.0f);
    radar->Hide();
    radar->SetWaitingPointMarkerVisible(stage, true);
    EXPECT_FALSE(marker(CSw3Radar::kTfmbSpot).mVisible) << "the radar is hidden";
    radar->SetBridgeMarkerVisible(bridge, true);
    EXPECT_TRUE(marker(CSw3Radar::kFgrbSpot).mVisible) << "bridges show all the same";
    radar->Show();
    // Showing the radar does not bring the marker back by itself; the call has to be made again.
    radar->SetWaitingPointMarkerVisible(stage, true);
    EXPECT_TRUE(marker(CSw3Radar::kTfmbSpot).mVisible);
}

// After a map is read the game marks the boats' landing stages and the bridge install
// points on the radar, all off; each frame the selection switches them: a boat its small
// and large stages, a bridge layer the free install points, with their rings on the ground.
TEST_F(RadarTest, TheSelectionSwitchesTheStageAndBridgeMarks) {
    StartGame();
    // The marks are placed and switched through the global pointer, so it has to be set before
    // PlaceRadarMarkers().
    SW3Interface::Radar = Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    EScene* world = GetScene();
    struct Stage {
        int kind;
        bool enabled;
        float x;
    };
    // A disabled large stage, a disabled small one (marked all the same), a bus stop.
    const Stage stages[] = {{EWaitingPoint::kLargeLandingStage, true, 100},
                            {EWaitingPoint::kLargeLandingStage, false, 200},
                            {EWaitingPoint::kSmallLandingStage, false, 300},
                            {EWaitingPoint::kSmallLandingStage, true, 400},
                            {EWaitingPoint::kBusStop, true, 500}};
    for (const Stage& st : stages) {
        EWaitingPoint* point = world->CreateWaitingPoint();
        point->mKind = st.kind;
        point->SetPosition(VisVector_cl(st.x, 300, 0));
        point->mEnabled = st.enabled;
    }
    EBridgeInstallPoint* bridge = world->CreateBridgeInstallPoint();
    bridge->Move(VisVector_cl(600, 600, 0));
    selectionmarkers::PlaceRadarMarkers(*world);
    // Counts only the icons that are switched on, while IconsOf() counts hidden ones as well; the
    // two together tell a mark that is off from one that was never placed.
    auto shown = [&](int iconClass) {
        size_t n = 0;
        for (const CSw3RadarIcon& icon : radar->GetIcons())
            if (icon.mClass == &radar->GetIconClass(iconClass) && icon.mVisible) ++n;
        return n;
    };
    // The marked stages are those at 100, 300 and 400. The disabled large one at 200 and the bus
    // stop get no mark.
    EXPECT_EQ(IconsOf(CSw3Radar::kTfmbSpot), 3u) << "the enabled large and both small stages";
    EXPECT_EQ(IconsOf(CSw3Radar::kFgrbSpot), 1u);
    EXPECT_EQ(shown(CSw3Radar::kTfmbSpot) + shown(CSw3Radar::kFgrbSpot), 0u) << "switched off at once";

    EPrototypeVehicle vehicleKind(BLWString(u""), BLWString(u"truck"), BLWString(u"mod:v.q4p"),
                                  EPrototype::New{});
    auto* vehicle = static_cast<EVehicle*>(world->AddActor(new EVehicle(&vehicleKind, false), false));
    struct Case {
        int type;
        size_t stages, bridges;
        bool loaded = false;
        int layer = 0; // a bridge layer: 0 free, 1 at work on an install point, 2 done
    };
    // A boat sees the enabled stages of both sizes; a free bridge layer the free install
    // point, one at work or done with its bridge none; a boat transporter the enabled large
    // stage once it carries its boat.
    const Case cases[] = {{12, 2, 0}, {2, 0, 1},  {2, 0, 0, false, 1}, {2, 0, 0, false, 2},
                          {5, 0, 0},  {-1, 0, 0}, {13, 0, 0},          {13, 1, 0, true}};
    for (const Case& c : cases) {
        // The selection is built anew for each case, and a type of -1 leaves it empty.
        world->GetSelection()->Clear();
        if (c.type >= 0) {
            vehicle->SetVehicleType(c.type);
            world->GetSelection()->Append(vehicle);
        }
        // The vehicle's kind follows its type, so the cast succeeds only for the boat transporter,
        // and the flag is written for each such case because it decides between none and one
        // stage.
        if (auto* transporter = dynamic_cast<EVehicleKindTFMB*>(vehicle->GetKind()))
            transporter->mLoaded = c.loaded;
        if (c.type == 2) {
            auto* layer = dynamic_cast<EVehicleKindBLF*>(vehicle->GetKind());
            ASSERT_NE(layer, nullptr);
            // A bridge layer counts as busy when it has an install point and as done when its
            // bridge is laid; with neither it is free, and only then does the point show.
            layer->mInstallPoint = c.layer == 1 ? bridge : nullptr;
            layer->mBridgeInstalled = c.layer == 2;
        }
        bridge->DriveMarkers();
        selectionmarkers::Update(*world);
        EXPECT_EQ(shown(CSw3Radar::kTfmbSpot), c.stages) << c.type;
        EXPECT_EQ(shown(CSw3Radar::kFgrbSpot), c.bridges) << c.type;
        // The rings on the ground and the mark on the radar have to agree, so both are checked
        // against the same number.
        EXPECT_EQ(bridge->mMarkersShown, c.bridges == 1) << c.type;
    }
    // A laid bridge is no place for another.
    world->GetSelection()->Append(vehicle);
    vehicle->SetVehicleType(2);
    // This time it is the install point's own flag that is set, and it has to switch off both the
    // mark and the rings.
    bridge->mInstalled = true;
    bridge->DriveMarkers();
    selectionmarkers::Update(*world);
    EXPECT_EQ(shown(CSw3Radar::kFgrbSpot), 0u);
    EXPECT_FALSE(bridge->mMarkersShown);
    world->GetSelection()->Clear();
}

TEST_F(RadarTest, FilterButtonsFlipTheirFilter) {
    Build();
    const char* ids[] = {"radar_vehicles", "radar_men", "radar_fires", "radar_injuries"};
    // All four filters start switched on and the buttons are in the order of the filter numbers.
    // After press i the filters 0 to i are off, so filter j is still on exactly when j > i.
    for (int i = 0; i < 4; ++i) {
        UIEvent press(0, dynamic_cast<UIElement*>(radar->FindById(ids[i])));
        EXPECT_TRUE(radar->OnEvent(&press));
        for (int j = 0; j < 4; ++j) EXPECT_EQ(radar->GetFilter(j), j > i) << ids[i];
    }
    UIEvent again(0, dynamic_cast<UIElement*>(radar->FindById("radar_men")));
    radar->OnEvent(&again);
    // A second press on the same button switches its filter on again.
    EXPECT_TRUE(radar->GetFilter(CSw3Radar::kFilterPersons));
}

TEST_F(RadarTest, OpenAndCloseSwapTheTabsAndTheSquareComesBackWhenOpen) {
    StartGame();
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    auto* square = dynamic_cast<UIElement*>(radar->FindById("radar_square"));
    auto* open = dynamic_cast<UIElement*>(radar->FindById("btnOpen"));
    // The two tabs react to event type 2, whereas the filter buttons are sent type 0.
    UIEvent click(2, dynamic_cast<UIElement*>(radar->FindById("btnClose")));
    ASSERT_TRUE(radar->IsOpen());
    EXPECT_TRUE(radar->OnEvent(&click));
    // The square disappears at once on closing, but on opening it waits until the radar has slid
    // all the way out.
    EXPECT_TRUE(square->IsHidden());
    EXPECT_FALSE(open->IsHidden());
    UIEvent reopen(2, open);
    EXPECT_TRUE(radar->OnEvent(&reopen));
    EXPECT_TRUE(open->IsHidden());
    // The slide lasts 0.15 seconds, about eight steps of 0.02. The limit of thirty keeps a radar
    // that never finishes from hanging the test.
    for (int i = 0; i < 30 && (radar->IsAnimating() || !radar->IsOpen()); ++i) {
        Step(0.02f);
        radar->Update();
    }
    // One more update after the animation gives the radar the chance to notice that it is open and
    // show the square.
    radar->Update();
    EXPECT_FALSE(square->IsHidden());
}

TEST_F(RadarTest, PingsNeedMultiplayerAndCtrl) {
    struct Case {
        int session;
        bool ctrl;
        size_t pings;
        size_t toServer;
    };
    // 0 single player, 6 a reporting client.
    const Case cases[] = {{0, true, 0, 0}, {6, false, 0, 0}, {6, true, 1, 1}};
    // Each case needs a session type of its own, so the whole game is built and taken down inside
    // the loop.
    for (const Case& c : cases) {
        StartGame(c.session);
        Build();
        ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
        CSw3Radar::ClearPings();
        ctrl = c.ctrl;
        UITransform screen;
        auto* button = dynamic_cast<UIElement*>(radar->FindById("radar_map_button"));
        button->GetScreenTransform(screen);
        // The pointer is in screen coordinates. A point 100 units into the map button lies within
        // the drawn area, 11 to 215 by 0 to 204, so the place is no reason for a refusal.
        cursorX = int(screen.offsetX + 100), cursorY = int(screen.offsetY + 100);
        UIEvent press(0, button);
        radar->OnEvent(&press);
        EXPECT_EQ(CSw3Radar::GetShownPings().size(), c.pings) << c.session;
        // A client has to show its ping at once and also send it to the server, so the queue grows
        // along with the list of pings.
        EXPECT_EQ(game->GetServerQueue().size(), c.toServer) << c.session;
        manager->DestroyElement(radar);
        // The pointer is cleared so that TearDown does not destroy the same element again after
        // the last case.
        radar = nullptr;
        mission.reset();
        game.reset();
        scene.reset();
    }
}

// The second button on the map gives the order for the point under the pointer, as a
// right click on the world there would: vehicles waiting for their target point get it.
TEST_F(RadarTest, TheOrderClickOnTheMapPlacesWaitingOrdersAtThatPoint) {
    // A client's game: the placed order travels to the host, target and all.
    StartGame(6);
    // The running mission is a global pointer to an object the fixture owns, so the test takes it
    // back at its end.
    SetRunningMission(mission.get());
    Build();
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    auto* button = dynamic_cast<UIElement*>(radar->FindById("radar_map_button"));
    UITransform screen;
    button->GetScreenTransform(screen);
    const float rx = radar->GetDrawnLeft() + 40.0f, ry = radar->GetDrawnTop() + 70.0f;
    // Converting to whole pixels loses the fraction, so the expected world point is computed from
    // the pointer as stored and not from rx and ry.
    cursorX = int(screen.offsetX + rx), cursorY = int(screen.offsetY + ry);
    VisVector_cl expected;
    ASSERT_TRUE(
        radar->RadarToWorld(float(cursorX) - screen.offsetX, float(cursorY) - screen.offsetY, expected));
    // Event type 7 is the order click, unlike the type 0 press that sets a ping.
    UIEvent press(7, button);
    // Nothing waits and nothing is armed: the click does nothing.
    EXPECT_TRUE(radar->OnEvent(&press));
    EXPECT_TRUE(game->GetServerQueue().empty());

    // Two things make the game wait for a target: an order on the awaiting stack and the flag set
    // on the next line. The click has to clear both.
    game->GetOrderStack().PushAwaitingTarget(EOrder{});
    game->SetTargetWanted(true);
    EXPECT_TRUE(radar->OnEvent(&press));
    EXPECT_FALSE(game->IsWaitingForTarget());
    EXPECT_TRUE(game->GetOrderStack().GetAwaiting().empty());
    MPOrderEvent* sent = nullptr;
    // Other events may be queued as well, so the order is picked out by its type.
    for (const auto& event : game->GetServerQueue())
        if (auto* order = dynamic_cast<MPOrderEvent*>(event.get())) sent = order;
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->mOrder.mHasTarget);
    EXPECT_NEAR(sent->mOrder.mTarget.x, expected.x, 1e-3f);
    EXPECT_NEAR(sent->mOrder.mTarget.y, expected.y, 1e-3f);
    EXPECT_FLOAT_EQ(sent->mOrder.mTarget.z, 0.0f) << "the floor under the point";
    // A pointer beside the drawn map orders nothing.
    game->GetOrderStack().PushAwaitingTarget(EOrder{});
    game->SetTargetWanted(true);
    // This is five units left of the drawn map but still over the map button. The click arrives,
    // yet the point has no place in the world, so the order goes on waiting.
    cursorX = int(screen.offsetX + radar->GetDrawnLeft()) - 5;
    radar->OnEvent(&press);
    EXPECT_TRUE(game->IsWaitingForTarget());
    SetRunningMission(nullptr);
}

// The open radar of a game on a 1000 x 1000 world whose outer boundary is the square
// 100..900, with the pointer over map point (mx, my).
void RadarTestBoundary(EScene* scene) {
    // The boundary is smaller than the world shown on the radar, so there is a rim of 100 units
    // that the radar draws but where the view may not go.
    scene->mMapOuterBoundaries = std::make_unique<EPolygon>();
    const float corners[4][2] = {{100, 100}, {900, 100}, {900, 900}, {100, 900}};
    for (const auto& c : corners) scene->mMapOuterBoundaries->AddPoint(c[0], c[1], 0, false);
}

// The marker's corner is set off from the camera's target by 16 units each way, turned with the
// camera, and then kept one unit inside the right and bottom edges.
TEST_F(RadarTest, ViewMarkerTurnsWithTheCameraAndStaysInsideAtRightAndBottom) {
    StartGame();
    Build();
    RadarTestBoundary(GetScene());
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    ESceneCamera* camera = GetScene()->GetCamera();
    auto* marker = dynamic_cast<UIElement*>(radar->FindById("radardisplay"));
    struct Case {
        float targetX, targetY, yaw;
        float rotation;
        bool clampX, clampY;
    };
    // A negative yaw is brought into the full circle: -30 becomes 330. In the third case the
    // target lies at 11 + 899 * 0.204 = 194.4 and the offset at 225 degrees adds 22.6, which makes
    // 217; the limit is 11 + 204 - 1 = 214. In the fourth, 183.4 + 22.6 = 206 exceeds the lower
    // limit of 203.
    const Case cases[] = {
        {500, 500, -30, 330, false, false},
        {500, 500, 90, 90, false, false},
        {899, 500, 225, 225, true, false}, // the offset pushes it past the right edge
        {500, 101, 135, 135, false, true}, // and past the bottom
    };
    for (const Case& c : cases) {
        camera->SetOrientation(c.yaw, 50, 0);
        camera->LookAt(VisVector_cl(c.targetX, c.targetY, 0));
        now += 1.0f;
        radar->Update();
        VisVector_cl target;
        // The target is read back from the camera because LookAt() may differ from the wanted
        // point by rounding.
        camera->GetTargetPoint(target);
        EXPECT_NEAR(radar->GetViewTarget().x, target.x, 1e-3f);
        EXPECT_NEAR(marker->GetTransform().rotation, c.rotation, 1e-3f) << c.yaw;
        float px = 0, py = 0;
        radar->WorldToRadar(target, px, py);
        const float h = c.rotation * 3.14159265f / 180.0f;
        // The offset (-16, -16) is turned by the heading with radar y pointing down: at 90 degrees
        // it becomes (-16, +16).
        px += -16 * std::cos(h) - 16 * std::sin(h);
        py += 16 * std::sin(h) - 16 * std::cos(h);
        const float right = radar->GetDrawnLeft() + radar->GetDrawnWidth() - 1;
        const float bottom = radar->GetDrawnTop() + radar->GetDrawnHeight() - 1;
        EXPECT_NEAR(marker->GetTransform().offsetX, c.clampX ? right : px, 1e-2f) << c.targetX;
        EXPECT_NEAR(marker->GetTransform().offsetY, c.clampY ? bottom : py, 1e-2f) << c.targetY;
    }
    // A target outside the boundary leaves the marker where it was.
    const float x = marker->GetTransform().offsetX;
    // The point (50, 50) is inside the world but outside the boundary of 100 to 900.
    camera->LookAt(VisVector_cl(50, 50, 0));
    radar->Update();
    EXPECT_FLOAT_EQ(marker->GetTransform().offsetX, x);
}

// The game's own hook for the drag's forced camera update: a camera the jump left too far
// from the ground it looks at comes into its height range at once, its rotation kept.
TEST_F(RadarTest, TheGamesForcedCameraUpdateBringsAJumpedCameraIntoItsRange) {
    StartGame();
    sw3::InstallPauseNeighbours();
    ASSERT_TRUE(CSw3Radar::GetNeighbours().updateCamera);
    ESceneCamera* camera = GetScene()->GetCamera();
    const float pitch = 51.0f * 3.14159265f / 180.0f;
    camera->SetOrientation(90.0f, 51.0f, 0.0f);
    // The camera is put 9000 units from the origin along its own line of view, that is 5664 back
    // and 6994 up at a pitch of 51 degrees, so it looks at the origin from too far away.
    camera->SetPosition(0.0f, -9000.0f * std::cos(pitch), 9000.0f * std::sin(pitch));
    VisVector_cl before, after, angles;
    camera->CopyPosition(before);
    CSw3Radar::GetNeighbours().updateCamera(1.0f, true);
    camera->CopyPosition(after);
    EXPECT_LT(after.z, before.z) << "brought down towards the ground it looks at";
    // The pitch must come out unchanged, so the camera may only have moved along its line of view.
    camera->GetOrientation(angles);
    EXPECT_FLOAT_EQ(angles.y, 51.0f);
    // Within the range now: a second forced update leaves it where it is.
    CSw3Radar::GetNeighbours().updateCamera(1.0f, true);
    VisVector_cl again;
    camera->CopyPosition(again);
    EXPECT_EQ(again, after);
}

TEST_F(RadarTest, DraggingMovesTheCameraToThePointerWithinTheBoundary) {
    StartGame();
    Build();
    RadarTestBoundary(GetScene());
    ASSERT_TRUE(radar->SetMapBounds(1000, 1000, 0, 0));
    int updates = 0;
    // The hook only counts and checks what the radar passes; the camera is not updated behind the
    // test's back, which keeps the expected target exact.
    CSw3Radar::GetNeighbours().updateCamera = [&](float factor, bool forced) {
        EXPECT_FLOAT_EQ(factor, 1.0f);
        EXPECT_TRUE(forced);
        ++updates;
    };
    ESceneCamera* camera = GetScene()->GetCamera();
    camera->SetOrientation(0, 50, 0);
    camera->LookAt(VisVector_cl(500, 500, 0));
    radar->Update();
    VisVector_cl before;
    camera->CopyPosition(before);
    UITransform screen;
    dynamic_cast<UIElement*>(radar->FindById("radar_map_button"))->GetScreenTransform(screen);
    struct Case {
        float worldX, worldY; // the point under the pointer
        float expectX, expectY;
    };
    // The first point is inside the boundary and is reached as it is. The second has x = 50,
    // beyond the edge at 100, and is brought to (100, 500), with y kept.
    const Case cases[] = {{250, 750, 250, 750}, {50, 500, 100, 500}};
    for (const Case& c : cases) {
        camera->LookAt(VisVector_cl(500, 500, 0));
        radar->Update();
        float mx = 0, my = 0;
        radar->WorldToRadar(VisVector_cl(c.worldX, c.worldY, 0), mx, my);
        // A pixel is nearly five world units wide here, so rounding the pointer shifts the point
        // noticeably. The expected place is therefore read back through RadarToWorld() from the
        // rounded pointer.
        cursorX = int(std::lround(screen.offsetX + mx)), cursorY = int(std::lround(screen.offsetY + my));
        VisVector_cl expected;
        ASSERT_TRUE(
            radar->RadarToWorld(float(cursorX) - screen.offsetX, float(cursorY) - screen.offsetY, expected));
        if (c.expectX != c.worldX) expected.x = c.expectX;
        radar->MoveCameraToCursor();
        VisVector_cl target, after;
        camera->GetTargetPoint(target);
        camera->CopyPosition(after);
        EXPECT_NEAR(target.x, expected.x, 0.05f) << c.worldX;
        EXPECT_NEAR(target.y, expected.y, 0.05f) << c.worldY;
        // The camera slides sideways only; its height stays that of the start.
        EXPECT_NEAR(after.z, before.z, 1e-3f);
        EXPECT_TRUE(game->HasCameraJumped());
    }
    // Each of the two moves must ask for exactly one forced camera update.
    EXPECT_EQ(updates, 2);
}

// There are three slots, 0 to 2, so storing into 3 fails. Jumping to an empty slot and clearing
// one fail as well, which is how the end of the test proves that the slot was emptied.
TEST_F(RadarTest, BookmarksStoreJumpAndClear) {
    StartGame();
    Build();
    EXPECT_FALSE(radar->StoreBookmark(3));
    EXPECT_FALSE(radar->JumpToBookmark(0));
    EXPECT_FALSE(radar->ClearBookmark(1));
    GetScene()->GetCamera()->SetPosition(10, 20, 30);
    EXPECT_TRUE(radar->StoreBookmark(1));
    EXPECT_TRUE(radar->IsBookmarkValid(1));
    EXPECT_TRUE(radar->JumpToBookmark(1));
    // A jump does not set the camera at once but queues a move in the scene.
    EXPECT_FALSE(GetScene()->mCameraMoves.IsEmpty());
    EXPECT_TRUE(radar->ClearBookmark(1));
    EXPECT_FALSE(radar->JumpToBookmark(1));
}

std::vector<uint8_t> RadarTestSaveBytes(CSw3Radar* radar, const std::string& path) {
    {
        // The archive lives in a block of its own so that it is closed, and the file complete,
        // before the bytes are read back.
        EArchive out;
        EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(radar->SaveOpenState(out));
    }
    std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
    // The first five bytes belong to the archive and not to the radar, so offsets in the result
    // count from the start of the radar's own state.
    return std::vector<uint8_t>(bytes.begin() + 5, bytes.end());
}

TEST_F(RadarTest, SavedStateIsByteExactAndSurvivesTruncation) {
    StartGame();
    Build();
    GetScene()->GetCamera()->SetPosition(1.5f, -2.0f, 300.0f);
    ASSERT_TRUE(radar->StoreBookmark(2));
    scenetest::TempDir dir;
    const std::string path = dir.File("r.sav");
    const std::vector<uint8_t> body = RadarTestSaveBytes(radar, path);
    // One byte for open or closed is followed by three slots of 37 bytes, each with three vectors
    // of 12 bytes and a valid flag: 1 + 3 * 37 = 112.
    ASSERT_EQ(body.size(), 112u);
    EXPECT_EQ(body[0], 1); // open
    // Slot 2 starts at 1 + 2 * 37: position x 1.5 little-endian.
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 75, body.begin() + 79),
              (std::vector<uint8_t>{0, 0, 0xC0, 0x3F}));
    // Extra (0, 0, 1): z at 75 + 24 + 8.
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 107, body.begin() + 111),
              (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
    // The flag is the last byte of a slot: for slot 2 it is 75 + 36 = 111, for slot 0 it is 1 + 36
    // = 37.
    EXPECT_EQ(body[111], 1); // valid
    EXPECT_EQ(body[37], 0);  // slot 0 invalid

    auto* other = new CSw3Radar();
    other->Open();
    {
        EArchive in;
        std::vector<uint8_t> header;
        ASSERT_TRUE(in.OpenRead(path.c_str(), &header));
        ASSERT_TRUE(other->LoadOpenState(in));
    }
    EXPECT_TRUE(other->IsBookmarkValid(2));
    // Saving what was loaded must give the same bytes, which covers every field without reading
    // them one by one.
    EXPECT_EQ(RadarTestSaveBytes(other, dir.File("s.sav")), body);

    // Every cut fails and leaves the bookmarks as they were.
    const std::vector<uint8_t> whole = scenetest::ReadFileBytes(path);
    // The cuts start after the archive's five bytes, so the file still opens, and end one byte
    // short of the whole. A load must read everything before it changes anything, or a cut inside
    // a slot would leave half of the old bookmarks overwritten.
    for (size_t cut = 5; cut < whole.size(); ++cut) {
        scenetest::WriteFileBytes(dir.File("cut.sav"),
                                  std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        EArchive in;
        std::vector<uint8_t> header;
        ASSERT_TRUE(in.OpenRead(dir.File("cut.sav").c_str(), &header));
        EXPECT_FALSE(other->LoadOpenState(in)) << cut;
        EXPECT_TRUE(other->IsBookmarkValid(2)) << cut;
    }
    // The fixture knows only the first radar, so the second is destroyed here.
    manager->DestroyElement(other);
}

} // namespace
