// The designer's way through the editor and into the game, headless: a new modification,
// a new map made with the editor's tools (terrain, a house and objects placed, a street
// and a path, the free play's points, a fire object, the map's properties) saved into the
// modification as its first town; a fire truck cloned in the prototype browser with other
// traits and a changed door, and a small fire effect of its own. Then the game: the map and
// the prototype read back and written again byte for byte, the modification chosen in the
// settings' list, and ten game minutes of free play on the new town with the new truck
// offered, without a warning or error line the test does not expect.
#include "tests/app/freeplay_session.h"

#include "GUI/Sw3ModList.h"
#include "GUI/menus/CSw3ModsMenu.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/run/MapFile.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/street.h"
#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "editor/framework/editor.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/prototypes/gallery.h"
#include "editor/prototypes/loadingdialog.h"
#include "editor/prototypes/newmoddialog.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/prototypes/prototypeobjecteditor.h"
#include "editor/prototypes/prototypetraitseditor.h"
#include "editor/prototypes/vehicleeditor.h"
#include "editor/tools/fireobjecttool.h"
#include "editor/tools/pathtool.h"
#include "editor/tools/spawnpointtool.h"
#include "editor/tools/startentrypointtool.h"
#include "editor/tools/stoppingpointtool.h"
#include "editor/tools/streettool.h"
#include "editor/tools/terraintool.h"
#include "editor/tools/waitingpointlisttool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XParticleEditor.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/os/text.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The toolkit's mouse where the test puts it; the keyboard and the clock stay the devices'.
class DesignerMouse : public XInputSource {
public:
    int x = 500, y = 650;
    bool left = false;
    int GetMouseX() const override { return x; }
    int GetMouseY() const override { return y; }
    int GetWheelChange() const override { return 0; }
    bool IsButtonDown(int button) const override { return button == 0 && left; }
};

std::vector<uint8_t> DesignerFileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A UTF-16 text as the unit files are written, its ASCII pieces replaced.
std::string DesignerWide(const std::string& ascii) {
    std::string wide;
    for (char c : ascii) wide += c, wide += '\0';
    return wide;
}
void DesignerReplace(std::string& text, const std::string& from, const std::string& to) {
    const std::string f = DesignerWide(from), t = DesignerWide(to);
    for (size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + t.size()))
        text.replace(at, f.size(), t);
}

// Lines of the game's log that warn or fail and are expected on this way, each with why.
struct DesignerExpectedLine {
    const char* start;
    const char* reason;
};
const DesignerExpectedLine kDesignerExpected[] = {
    // The interface is built before any map: the radar refuses the empty rectangle once.
    {"CSw3Radar::SetMapBounds: empty world rectangle", "the radar's rectangle before the map"},
    // A walker's spawn point whose path someone stands on tries again.
    {"SpawnPoint \"", "a spawn point's path is blocked for a moment"},
    // An incident whose path the town lacks does not start.
    {"FindNearestPath: No nearest path found.", "an incident's path the town does not have"},
};

class DesignerWay : public freeplaytest::FreeplayGame {
protected:
    DesignerWay() : FreeplayGame("designer_", 0.5f, 233, true) {}
    void SetUp() override {
        FreeplayGame::SetUp();
        modName = "Designer" + std::to_string(::getpid());
        effectName = "designfire" + std::to_string(::getpid());
    }
    static fs::path MediaFolder() {
        return fs::path(os::WideToUtf8(BLFileSystem::FindDevice(u"base")->GetFolder().View()));
    }
    void TearDown() override {
        SetXInput(nullptr);
        // The modification chosen here is no later test's: their saves go to "save:".
        SetActiveModVariable("");
        SetGameSpeed(1.0f);
        if (!modFolder.empty() && !std::getenv("Q4_KEEP_FOLDER")) fs::remove_all(modFolder);
        if (!effectFile.empty()) fs::remove(effectFile);
        FreeplayGame::TearDown();
    }

    // A click on a dialog's control, as the desktop hands it to the control's listener.
    static bool Click(XListener* listener, XElement* control) {
        EXPECT_NE(control, nullptr);
        if (!control) return false;
        const XEvent click = XEvent::Ints(XN_ACTIVATED, control, 0, 0);
        return listener->OnEvent(&click);
    }
    static bool Activate(XListener* listener, XElement* item) { return Click(listener, item); }
    // Text typed into a box and the change told.
    static void Type(XListener* listener, XElement* box, const char* text) {
        ASSERT_NE(box, nullptr);
        box->SetText(text);
        const XEvent changed = XEvent::Ints(XN_CHANGED, box, 0, 0);
        listener->OnEvent(&changed);
    }
    // The file requester answered with a name and its OK.
    static void Answer(const char16_t* name) {
        ASSERT_NE(g_pXFileRequester, nullptr);
        ASSERT_TRUE(g_pXFileRequester->GetDialogHolder()->GetDialog()->IsVisible()) << "a requester asks";
        g_pXFileRequester->GetNameField()->SetText(BLWString(name).ToNarrow());
        Click(g_pXFileRequester, g_pXFileRequester->GetOkButton());
        // A name the modification takes over from the game's media: "Overwrite?" answered yes.
        if (g_pXMessageBox && g_pXMessageBox->GetDialogHolder()->GetDialog()->IsVisible()) {
            EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(),
                         "File already exists. Overwrite?");
            Click(g_pXMessageBox, g_pXMessageBox->GetButton1());
        }
    }
    // A left click of the mouse in the view at a point no window covers.
    void ViewClick(GameApp& app, int x, int y) {
        mouse.x = x, mouse.y = y;
        ASSERT_TRUE(app.RunFrame());
        XElement* hit = g_pXDesktop->HitTest(float(x), float(y));
        ASSERT_EQ(hit, g_pXDesktop) << x << ", " << y << " is covered by \"" << hit->GetText().GetText()
                                    << "\" " << typeid(*hit).name();
        mouse.left = true;
        ASSERT_TRUE(app.RunFrame());
        mouse.left = false;
        ASSERT_TRUE(app.RunFrame());
    }
    // The gallery's tiles are loaded over some frames behind their progress window.
    static void WaitForTiles(GameApp& app, EPrototypeBrowser& browser) {
        for (int i = 0; i < 400 && browser.GetLoadingDialog() && browser.GetLoadingDialog()->IsLoading(); ++i)
            ASSERT_TRUE(app.RunFrame());
        ASSERT_FALSE(browser.GetLoadingDialog() && browser.GetLoadingDialog()->IsLoading())
            << "tiles never loaded";
    }
    std::string LogText() const {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() == options.moduleName + ".log") {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
        return {};
    }
    // Every "?" or "!" line of the log since the mark that is not expected.
    std::vector<std::string> Complaints(size_t from) const {
        std::vector<std::string> out;
        std::istringstream lines(LogText().substr(std::min(from, LogText().size())));
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find_first_of("?!");
            // The log writes a time before each line: the mark is the line's first character
            // after it.
            const size_t text = line.find_first_not_of("0123456789:.[] ");
            if (at == std::string::npos || text != at) continue;
            bool expected = false;
            for (const DesignerExpectedLine& e : kDesignerExpected)
                expected |= line.compare(at + 1, std::strlen(e.start), e.start) == 0;
            if (!expected) out.push_back(line);
        }
        return out;
    }

    // The modifications list opened, the row of that name (the plain game's is "") chosen and
    // its Ok clicked.
    void ChooseMod(GameApp& app, const std::string& name) {
        CSw3ModsMenu& mods = CSw3ModsMenu::Instance();
        mods.Open();
        ASSERT_TRUE(app.RunFrame());
        ASSERT_TRUE(mods.IsAttached());
        UISw3ModList* list = mods.GetList();
        ASSERT_NE(list, nullptr);
        int row = -1;
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItem(i) && os::WideToUtf8(list->GetItem(i)->name) == name) row = i;
        ASSERT_GE(row, 0) << "\"" << name << "\" is listed";
        list->SetSelected(row);
        ASSERT_TRUE(app.RunFrame());
        UIBase* ok = mods.FindById("btnOk");
        ASSERT_NE(ok, nullptr);
        UIEvent click(2, ok->AsElement());
        mods.OnEvent(&click);
        ASSERT_FALSE(mods.IsAttached());
        ASSERT_TRUE(app.RunFrame());
    }
    void MakeMapAndModification();
    void PlayIt();

    DesignerMouse mouse;
    std::string modName, effectName;
    fs::path modFolder, effectFile;
    std::vector<uint8_t> savedMap, savedTruck, savedEffect;
    int placedObjects = 0;
    float designerBirthRate = 0.0f;
};

constexpr const char16_t* kDesignerMap = u"mod:Maps/2012_fp1.q4m";
constexpr const char16_t* kDesignerTruck = u"mod:Prototypes/Vehicles/Fire Department/designtruck.q4p";

void DesignerWay::MakeMapAndModification() {
    GameApp app;
    StartOptions start;
    start.editor = true;
    ASSERT_EQ(app.Start(start, options), EngineApp::kInitOk);
    ASSERT_TRUE(app.RunFrame());
    EEditor* editor = g_pEditor;
    ASSERT_NE(editor, nullptr);
    SetXInput(&mouse);

    // "Create a new mod...": the name typed, "Create"; the editor works in it from now on.
    ENewModDialog* newMod = editor->GetNewModDialog();
    ASSERT_NE(newMod, nullptr);
    ASSERT_TRUE(Activate(editor, editor->GetCreateModItem()));
    ASSERT_TRUE(newMod->IsOpen());
    newMod->GetNameBox()->SetText(modName.c_str());
    Click(newMod, newMod->GetCreateButton());
    ASSERT_EQ(BLString(ModManager::GetActiveModFolder().c_str()).GetText(), modName)
        << (g_pXMessageBox ? g_pXMessageBox->GetMessage()->GetText().GetText() : "no message box");
    modFolder = fs::path(os::WideToUtf8(ModManager::GetModFolder(ModManager::GetActiveModFolder())));
    ASSERT_TRUE(fs::is_directory(modFolder / "Maps")) << modFolder;
    if (g_pXMessageBox) Click(g_pXMessageBox, g_pXMessageBox->GetButton1());

    // A new map: the media's default map, nothing to undo.
    editor->StartNewMap();
    ASSERT_TRUE(app.RunFrame());
    EScene* scene = GetScene();
    ASSERT_NE(scene, nullptr);
    const int objectsBefore = scene->mGameObjects.GetCount();

    // Terrain: a raising stroke of the height brush.
    editor->SetEditMode(EEditor::kModeTerrain);
    ETerrainTool* terrain = editor->GetTerrainTool();
    ASSERT_NE(terrain, nullptr);
    const int cell = 6 * scene->mHeightFieldWidth + 6;
    const uint16_t heightBefore = scene->mHeights[size_t(cell)];
    terrain->BeginStroke();
    // At a corner of the map, away from the markers made below.
    for (int i = 0; i < 4; ++i) terrain->ApplyBrush(6, 6);
    terrain->EndStroke();
    EXPECT_NE(scene->mHeights[size_t(cell)], heightBefore) << "the brush changed the ground";
    editor->SetEditMode(EEditor::kModeScene);

    // A house and two objects placed from the prototype browser.
    EPrototypeBrowser* browser = editor->GetPrototypeBrowser();
    ASSERT_NE(browser, nullptr);
    browser->GetWindow()->SetVisible(false);
    const char16_t* placed[] = {u"mod:Prototypes/Houses/Residential/house01.q4p",
                                u"mod:Prototypes/Objects/Misc/bench01.q4p",
                                u"mod:Prototypes/Objects/Misc/bin01.q4p"};
    int x = 450;
    for (const char16_t* path : placed) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(path));
        ASSERT_NE(prototype, nullptr) << BLWString(path).ToNarrow().GetText();
        browser->ShowPrototype(prototype);
        ASSERT_NO_FATAL_FAILURE(WaitForTiles(app, *browser));
        browser->GetWindow()->SetVisible(false);
        editor->SetPlacePrototype(prototype);
        ASSERT_NO_FATAL_FAILURE(ViewClick(app, x, 620));
        x += 90;
    }
    editor->SetPlacePrototype(nullptr);
    placedObjects = scene->mGameObjects.GetCount() - objectsBefore;
    EXPECT_EQ(placedObjects, 3) << "a house and two objects";

    // A street and a path, each "New" and three points clicked in the view.
    editor->SetEditMode(EEditor::kModeStreets);
    EStreetTool* streets = editor->GetStreetTool();
    Click(streets, streets->GetControl("New"));
    ASSERT_NE(streets->GetCurrent(), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(ViewClick(app, 480 + 80 * i, 680));
    editor->SetEditMode(EEditor::kModePaths);
    EPathTool* paths = editor->GetPathTool();
    Click(paths, paths->GetControl("New"));
    EPath* path = paths->GetSelected();
    ASSERT_NE(path, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(ViewClick(app, 480 + 80 * i, 700));
    EXPECT_GE(path->mPoints.GetPointCount(), 2) << "the clicks made the path's points";

    // The free play's points: spawn, start and entry, stopping and waiting points.
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    ESpawnPointTool* spawns = ESpawnPointTool::GetInstance();
    Click(spawns, spawns->GetHolder()->FindControl("New"));
    EXPECT_NE(spawns->GetCurrent(), nullptr);
    editor->SetEditMode(EEditor::kModeStartEntryPoints);
    EStartEntryPointTool* starts = EStartEntryPointTool::GetInstance();
    Click(starts, starts->GetHolder()->FindControl("New"));
    EXPECT_NE(starts->GetCurrent(), nullptr);
    editor->SetEditMode(EEditor::kModeStoppingPoints);
    EStoppingPointTool* stops = EStoppingPointTool::GetInstance();
    Click(stops, stops->GetHolder()->FindControl("New"));
    EXPECT_NE(stops->GetCurrent(), nullptr);
    editor->SetEditMode(EEditor::kModeWaitingPoints);
    EWaitingPointListTool* waits = EWaitingPointListTool::GetInstance();
    Click(waits, waits->GetHolder()->FindControl("New"));
    EXPECT_NE(waits->GetCurrent(), nullptr);

    // A fire object.
    editor->SetEditMode(EEditor::kModeFireObjects);
    EFireObjectTool* fires = EFireObjectTool::GetInstance();
    Click(fires, fires->GetHolder()->FindControl("New"));
    EXPECT_NE(fires->GetCurrent(), nullptr);

    // The map's properties: the start hour, fog and rain, then Ok.
    editor->SetEditMode(EEditor::kModeMapProperties);
    EMapPropertiesDialog* props = editor->GetMapPropertiesDialog();
    ASSERT_NE(props, nullptr);
    Type(props, props->Control("MapTimeHour"), "9");
    Click(props, props->Control("FRP"));
    Click(props, props->Control("RP"));
    // The editor's time lock is on: "GotoTime" puts the typed time on the scene.
    Click(props, props->Control("GotoTime"));
    Click(props, props->Control("Ok"));
    EXPECT_EQ(editor->GetEditMode(), EEditor::kModeScene);
    EXPECT_EQ(scene->GetTimeOfDay().mHours, 9);

    // Saved as the modification's first town: Ctrl+S's requester, the name and OK.
    editor->ShowSaveRequester();
    ASSERT_NO_FATAL_FAILURE(Answer(kDesignerMap));
    ASSERT_TRUE(fs::exists(modFolder / "Maps/2012_fp1.q4m"));
    savedMap = DesignerFileBytes(modFolder / "Maps/2012_fp1.q4m");

    // The prototype workshop: the stock fire truck cloned in its gallery.
    EPrototype* stock = GetPrototypeManager()->GetPrototype(
        BLWString(u"mod:Prototypes/Vehicles/Fire Department/firetruck.q4p"));
    ASSERT_NE(stock, nullptr);
    browser->GetWindow()->SetVisible(true);
    browser->ShowPrototype(stock);
    ASSERT_NO_FATAL_FAILURE(WaitForTiles(app, *browser));
    EGalleryView* gallery = browser->GetCurrentView();
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->GetSelectedPrototype(), stock);
    Click(gallery, gallery->GetCloneButton());
    ASSERT_NO_FATAL_FAILURE(Answer(kDesignerTruck));
    EPrototype* truck = GetPrototypeManager()->GetPrototype(BLWString(kDesignerTruck));
    ASSERT_NE(truck, nullptr);
    ASSERT_EQ(truck->GetClassCode(), stock->GetClassCode());
    auto* object = dynamic_cast<EPrototypeObjectEditor*>(browser->GetObjectEditor());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetPrototype(), truck) << "the clone opens in the object editor";
    auto* truckVehicle = dynamic_cast<EPrototypeVehicle*>(truck);
    ASSERT_NE(truckVehicle, nullptr);
    // Its traits: two passengers more.
    const int passengers = truckVehicle->mNumPassengers;
    Click(object, object->Control("TraitsEditor"));
    EPrototypeTraitsEditor* traits = object->GetTraitsEditor();
    ASSERT_TRUE(traits->IsOpen());
    Click(traits, traits->Control("PassengersP"));
    Click(traits, traits->Control("PassengersP"));
    Click(traits, traits->Control("Ok"));
    EXPECT_EQ(truckVehicle->mNumPassengers, std::min(passengers + 2, 10));
    // Its parts in the vehicle editor: the first door opens wider.
    Click(object, object->Control("ChildEditor"));
    EVehicleEditor* vehicles = editor->GetVehicleEditor();
    ASSERT_TRUE(vehicles->IsVisible());
    ASSERT_EQ(vehicles->GetPrototype(), truck);
    ASSERT_FALSE(vehicles->GetPrototype()->mDoors.empty()) << "the stock truck has doors";
    Click(vehicles, vehicles->Control("EditDoors"));
    {
        auto* doors = dynamic_cast<XListBox*>(vehicles->Control("DoorList"));
        ASSERT_NE(doors, nullptr);
        doors->SelectAt(0, 0);
        const XEvent chosen = XEvent::Ints(XN_CHANGED, doors, doors->GetSelected(), 0);
        vehicles->OnEvent(&chosen);
        XElement* angle = vehicles->Control("AngleEdit");
        angle->SetText("75");
        const XEvent changed = XEvent::Ints(XN_CHANGED, angle, 0, 0);
        vehicles->OnEvent(&changed);
        const XEvent enter = XEvent::Ints(XN_KEYDOWN, angle, EVehicleEditor::kKeyEnter, 0);
        vehicles->OnEvent(&enter);
    }
    Click(vehicles, vehicles->Control("Ok"));
    EXPECT_FALSE(vehicles->IsVisible());
    auto* door = dynamic_cast<EPrototypeDoor*>(truckVehicle->mDoors[0].get());
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->mOpenAngle, 75.0f);
    // The object editor's Ok writes the prototype file.
    Click(object, object->Control("Ok"));
    ASSERT_TRUE(fs::exists(modFolder / "Prototypes/Vehicles/Fire Department/designtruck.q4p"));
    savedTruck = DesignerFileBytes(modFolder / "Prototypes/Vehicles/Fire Department/designtruck.q4p");

    // A small fire of its own in the particle editor, made from the stock one: the first
    // layer born faster. Effects are the game's own, read from its media's "Emitters".
    XParticleEditor* particles = g_pXFrame ? g_pXFrame->GetParticleEditor() : nullptr;
    ASSERT_NE(particles, nullptr);
    Click(particles, particles->GetMenuEntry());
    ASSERT_TRUE(particles->IsShown());
    Click(particles, particles->Control("Load"));
    ASSERT_NO_FATAL_FAILURE(Answer(u"base:Emitters/fire_small01.xml"));
    ASSERT_NE(particles->GetCurrentLayer(), nullptr);
    const float birthRate = particles->GetCurrentLayer()->mBirthRate;
    Click(particles, particles->Control("BR+"));
    EXPECT_GT(particles->GetCurrentLayer()->mBirthRate, birthRate);
    designerBirthRate = particles->GetCurrentLayer()->mBirthRate;
    Click(particles, particles->Control("Save"));
    ASSERT_NO_FATAL_FAILURE(Answer(BLWString(("base:Emitters/" + effectName + ".xml").c_str()).GetText()));
    effectFile = MediaFolder() / "Emitters" / (effectName + ".xml");
    ASSERT_TRUE(fs::exists(effectFile));
    savedEffect = DesignerFileBytes(effectFile);

    // The unit the vehicle browser lists, as a modder makes it: the stock truck's unit
    // folder copied, its name and prototype changed.
    const fs::path stockUnit = MediaFolder() / "Units/Vehicles/Fire Department/FireTruck";
    const fs::path unit = modFolder / "Units/Vehicles/Fire Department/DesignTruck";
    fs::create_directories(unit);
    for (const auto& entry : fs::directory_iterator(stockUnit))
        fs::copy_file(entry.path(), unit / entry.path().filename());
    std::ifstream in(unit / "unit.xml", std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DesignerReplace(xml, "<unit id=\"FireTruck\"", "<unit id=\"DesignTruck\"");
    DesignerReplace(xml, "Fire Department/firetruck.q4p", "Fire Department/designtruck.q4p");
    std::ofstream(unit / "unit.xml", std::ios::binary) << xml;
    // The town's base offers it: the stock base file with the truck added.
    std::ifstream baseIn(MediaFolder() / "Specs/freeplaybase_map1.xml", std::ios::binary);
    std::string base((std::istreambuf_iterator<char>(baseIn)), std::istreambuf_iterator<char>());
    DesignerReplace(
        base, "</freeplaybase>",
        "<vehicle prototype=\"mod:Prototypes/Vehicles/Fire Department/designtruck.q4p\" count=\"2\" />"
        "</freeplaybase>");
    fs::create_directories(modFolder / "Specs");
    std::ofstream(modFolder / "Specs/freeplaybase_map1.xml", std::ios::binary) << base;

    EXPECT_EQ(Complaints(0), std::vector<std::string>{}) << "the editor's way";
    SetXInput(nullptr);
    app.DeInit();
}

void DesignerWay::PlayIt() {
    GameApp app;
    const size_t mark = LogText().size();
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    ASSERT_NE(SW3Interface::MainMenu, nullptr);
    // The editor left its modification active; the player goes back to the plain game and
    // then chooses the new one in Settings, Modifications.
    ASSERT_NO_FATAL_FAILURE(ChooseMod(app, ""));
    ASSERT_EQ(ModManager::GetActiveModFolder(), u"");
    ASSERT_NO_FATAL_FAILURE(ChooseMod(app, modName));
    ASSERT_EQ(BLString(ModManager::GetActiveModFolder().c_str()).GetText(), modName);

    // The game reads what the editor wrote and writes it again unchanged.
    ASSERT_TRUE(Game::Current()->LoadMap(kDesignerMap));
    EXPECT_EQ(GetScene()->GetTimeOfDay().mHours, 9) << "the map's start hour";
    {
        const fs::path again = folder / "again.q4m";
        BLFile* out = BLFileSystem::Open(BLWString(again.string().c_str()), BLFM_WRITE, true, 0);
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(WriteMapFile(out, *GetScene()));
        BLFileSystem::Close(&out);
        EXPECT_TRUE(DesignerFileBytes(again) == savedMap) << "the map saved again differs";
    }
    EPrototype* truck = GetPrototypeManager()->GetPrototype(BLWString(kDesignerTruck));
    ASSERT_NE(truck, nullptr) << "the game knows the new truck";
    {
        const fs::path again = folder / "again.q4p";
        BLWString original = truck->GetFilePath();
        truck->mFilePath = BLWString(again.string().c_str());
        EXPECT_TRUE(truck->Save());
        truck->mFilePath = original;
        EXPECT_TRUE(DesignerFileBytes(again) == savedTruck) << "the prototype saved again differs";
    }
    ParticleEffectTemplate* effect = ParticleManager::Instance().LoadParticleEffect(effectName.c_str());
    ASSERT_NE(effect, nullptr);
    ASSERT_GT(effect->GetLayerCount(), 0);
    EXPECT_FLOAT_EQ(effect->GetLayerSettings(0)->mBirthRate, designerBirthRate);
    {
        const fs::path again = folder / "again.xml";
        EXPECT_TRUE(effect->Save(again.string().c_str()));
        EXPECT_TRUE(DesignerFileBytes(again) == savedEffect) << "the effect saved again differs";
    }

    // Free play on the new town.
    CSw3MainMenu::SelectEdition2012();
    SW3Interface::MainMenu->OpenFreeplay();
    CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
    ASSERT_TRUE(menu.IsAttached());
    ASSERT_TRUE(menu.IsMapOffered(1));
    menu.StartNeverEnding(1);
    ASSERT_NE(EFreeplay::GetRunning(), nullptr);
    ASSERT_NE(SW3Interface::LoadingPage, nullptr);
    SW3Interface::LoadingPage->StartIfEnabled();
    ASSERT_TRUE(app.RunFrame());
    EScene* scene = GetScene();
    ASSERT_NE(scene, nullptr);
    // The new truck is offered in the fire department's browser.
    CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(u"Fire Dept");
    ASSERT_NE(browser, nullptr);
    EXPECT_NE(browser->FindUnit(u"DesignTruck"), nullptr) << "the vehicle browser lists the new truck";

    // Ten game minutes at three times the speed.
    SetGameSpeed(3.0f);
    const float start = Game::Current()->GetGameTime();
    int frames = 0;
    for (; Game::Current()->GetGameTime() - start < 600.0f && frames < 4000; ++frames)
        ASSERT_TRUE(app.RunFrame());
    EXPECT_GE(Game::Current()->GetGameTime() - start, 600.0f) << frames << " frames";
    std::printf("designer way: ten game minutes in %d frames\n", frames);
    EXPECT_NE(EFreeplay::GetRunning(), nullptr);
    EXPECT_EQ(Complaints(mark), std::vector<std::string>{});
    app.DeInit();
}

TEST_F(DesignerWay, AMapAndAModificationMadeInTheEditorArePlayedInFreePlay) {
    ASSERT_NO_FATAL_FAILURE(MakeMapAndModification());
    ASSERT_NO_FATAL_FAILURE(PlayIt());
}

} // namespace
