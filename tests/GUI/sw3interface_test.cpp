// The interface object: its start (element classes, palette, UI, tooltips), the
// creation and teardown tables run with one test dialog per row, the real in-game page
// and main menu, and the console commands.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3MinimapIcons.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3OrderMenu.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/menus/CSw3AchievementsMenu.h"
#include "GUI/menus/CSw3CampaignHighscoreMenu.h"
#include "GUI/menus/CSw3FreeplayHighscoreMenu.h"
#include "GUI/menus/CSw3LobbyFinish.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Matchmaking.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3VoiceMenu.h"
#include "guitestutil.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Object = SW3Interface::Object;

// Shared by the fake slots and dialogs, because the tables create those themselves and a test has
// no other way to reach them. SetUp puts them back before a test.
std::vector<std::string> g_log;
int g_live = 0;
std::set<Object> g_failMake;
// kObjectCount is no valid object, so it means that no dialog throws.
Object g_throwInCreate = SW3Interface::kObjectCount;

// A real dialog without a layout, so opening, hiding and attaching behave as in the game while no
// file is needed. It counts itself in g_live, which is how a leaked or doubly deleted panel
// becomes visible.
class RowDialog : public CSw3Dialog {
public:
    // Only heap objects are counted: the static ones live as long as their slots.
    explicit RowDialog(Object o) : object(o) { g_live += SW3Interface::IsStatic(o) ? 0 : 1; }
    ~RowDialog() override { g_live -= SW3Interface::IsStatic(object) ? 0 : 1; }
    bool Create() override {
        // Thrown from inside Open, after the slot has already stored the dialog; this is the state
        // the dangling pointer test looks at.
        if (object == g_throwInCreate) BLThrow("no layout", 3, "test", 1);
        return true;
    }
    Object object;
};

// Records every step the tables take, by object name, and runs it on a real dialog.
class RecordingSlot : public SW3Interface::Slot {
public:
    explicit RecordingSlot(Object o) : object(o) {
        // A static object exists from the moment its slot does, so Exists is true before Make, and
        // the dialog goes with the slot instead of through Delete.
        if (SW3Interface::IsStatic(o)) dialog = new RowDialog(o);
    }
    ~RecordingSlot() override {
        if (SW3Interface::IsStatic(object)) delete dialog;
    }
    void Log(const char* step) {
        g_log.push_back(std::string(SW3Interface::GetObjectName(object)) + " " + step);
    }
    // The step is logged before a failure is played out, so a row that fails still appears in the
    // log. For a static object there is nothing to make and success is reported at once.
    bool Make() override {
        Log("Make");
        if (g_failMake.count(object)) return false;
        if (!SW3Interface::IsStatic(object)) dialog = new RowDialog(object);
        return true;
    }
    bool Exists() const override { return dialog != nullptr; }
    void Open() override {
        Log("Open");
        dialog->Open();
    }
    void CloseNow() override {
        Log("CloseNow");
        dialog->CloseNow();
    }
    void Close() override {
        Log("Close");
        dialog->Close();
    }
    // Runs the same Close as the step above. Only the logged word differs, which lets the tests
    // tell which of the two calls a table row uses.
    void CloseOwn() override {
        Log("CloseOwn");
        dialog->Close();
    }
    void Attach() override {
        Log("Attach");
        // Calls the base class's Open directly, past the one of CSw3Dialog, so the dialog enters
        // the tree by another way than in the Open step.
        dialog->UIDialog::Open(nullptr);
    }
    void Hide() override {
        Log("Hide");
        dialog->Hide();
    }
    void Init() override { Log("Init"); }
    void SetDepartment(const char16_t* name) override {
        // A RowDialog has no department, so the call is just recorded, together with its text.
        Log(("SetDepartment " + BLWString(name).ToNarrow()).GetText());
    }
    bool IsAttached() const override { return dialog && dialog->IsAttached(); }
    void Delete() override {
        Log("Delete");
        // While the UI runs, the manager destroys the dialog; once the manager is gone, a plain
        // delete has to do.
        UIManager::GetInstance() ? UIManager::GetInstance()->DestroyElement(dialog) : delete dialog;
        // Needed for Exists to turn false and for a second run not to use the deleted dialog.
        dialog = nullptr;
    }
    Object object;
    RowDialog* dialog = nullptr;
};

// Makes one text of a log, a line for each step, so that a mismatch in a long list is printed as a
// difference of lines and not as two whole vectors.
std::string InterfaceJoin(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Picks the lines that end in the step and cuts the step and the space before it: "Radar Close"
// with "Close" has 11 - 5 - 1 = 5 characters left, "Radar". Asking for "Close" passes over
// "CloseNow" and "CloseOwn", which end differently.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& step) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.size() > step.size() && line.compare(line.size() - step.size(), step.size(), step) == 0)
            out.push_back(line.substr(0, line.size() - step.size() - 1));
    return out;
}

class SW3InterfaceRowsTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        g_log.clear();
        g_failMake.clear();
        g_throwInCreate = SW3Interface::kObjectCount;
        // From here on the tables work on recording slots. The maker has to be in place before the
        // first InitIngameGui or InitMenus of the test.
        SW3Interface::SetSlotMaker([](Object o) { return std::make_unique<RecordingSlot>(o); });
    }
    void TearDown() override {
        // Both groups are torn down while the recording slots are still in use; then the normal
        // maker comes back and the count of heap dialogs must have returned to 0.
        SW3Interface::DestroyIngameGui();
        SW3Interface::DestroyMenus();
        SW3Interface::SetSlotMaker(nullptr);
        EXPECT_EQ(g_live, 0) << "every test dialog deleted";
        GuiTest::TearDown();
    }
    // The cast holds because the maker set in SetUp produces nothing but RecordingSlots.
    static RecordingSlot* Slot(Object o) { return static_cast<RecordingSlot*>(SW3Interface::GetSlot(o)); }
};

TEST_F(SW3InterfaceRowsTest, TheInGamePanelsAreMadeAndTreatedInTheirOrder) {
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    // Reduces the log to the Make steps, so this first check concerns the order alone. What else
    // is done with an object is checked further down.
    const std::vector<std::string> made = Only(g_log, "Make");
    const std::vector<std::string> expectedOrder = {
        "IngamePage",
        "PopUpMenu",
        "ChatWindow",
        "Navigator",
        "AchievementWindow",
        "OrderMenu",
        "Infos",
        "Actions",
        "Supervisor",
        "MPAlarm",
        "CSw3Notice",
        "SlideWindow",
        "TipsScroller",
        "MinimapIcons",
        "Objectives",
        "MessageTicker",
        "QuestBox",
        "HelpText",
        "VehicleInfo",
        "VehicleBrowsers[0]",
        "VehicleBrowsers[1]",
        "VehicleBrowsers[2]",
        "VehicleBrowsers[3]",
        "Radar",
        "Derrick",
        "GameFiles",
        "ThermalView",
        "CSw3Earning",
        "CSw3FreeplayBuySell",
        "FreeplayMPScore",
        "MedalReward",
        "CSw3MissionFailed",
        "CSw3MissionSucceeded",
        "CSw3FreeplayFinished",
        "CSw3FreeplayFailed",
        "CSw3FreeplayRanking",
        "CSw3PublishScore",
        "CSw3NewHighscore",
        "CSw3NewCampaignHighscore",
        "CSw3ShowLocalHighscore",
        "CSw3ShowLocalCampaignHighscore",
        "TutorialNotice",
        "GameSpeed",
        "TransevacMenu",
        "PausePage",
        "CSw3FreeplayQuit",
        "CameraUnderHeli",
        "GildraProgress",
        "ProgressWindow2013",
        "EndScreen2013",
        "ProgressWindow2014",
        "EndScreen2014",
        "ScreenEffect",
    };
    EXPECT_EQ(made, expectedOrder);
    // What each kind of row does after making its object.
    auto stepsOf = [](const std::string& name) {
        std::vector<std::string> steps;
        // The space after the name is part of the comparison, so a name does not match a longer
        // one that merely begins with it.
        for (const std::string& line : g_log)
            if (line.compare(0, name.size() + 1, name + " ") == 0)
                steps.push_back(line.substr(name.size() + 1));
        return steps;
    };
    using Steps = std::vector<std::string>;
    // One example for each way a row is treated. Some objects are only made, others are opened and
    // then put out of sight, and they differ in how: closed with CloseNow they wait in the tree,
    // closed with Close they leave it, and others are hidden. Attach enters the tree without the
    // normal Open.
    const std::map<std::string, Steps> cases = {
        {"IngamePage", {"Make", "Open"}},
        {"PopUpMenu", {"Make"}},
        {"Navigator", {"Make", "Open", "CloseNow"}},
        {"AchievementWindow", {"Make", "Open", "Close"}},
        {"MPAlarm", {"Make", "Open", "CloseNow", "Hide"}},
        {"CSw3Notice", {"Make", "Hide"}},
        {"SlideWindow", {"Make", "Attach", "Hide"}},
        {"TipsScroller", {"Make", "Init"}},
        {"CSw3Earning", {"Make", "Open", "Hide"}},
        {"CSw3MissionFailed", {"Make", "Open", "CloseOwn"}},
        {"CSw3PublishScore", {"Make", "Attach", "Hide"}},
        {"TutorialNotice", {"Make"}},
        {"ScreenEffect", {"Make", "Open", "Close"}},
    };
    for (const auto& [name, steps] : cases) EXPECT_EQ(stepsOf(name), steps) << name;
    // Each browser is named once the next one exists; the last one at the very end.
    std::vector<std::string> browsers;
    // 15 is the length of "VehicleBrowsers", so all four array entries match whatever their index.
    for (const std::string& line : g_log)
        if (line.compare(0, 15, "VehicleBrowsers") == 0) browsers.push_back(line);
    EXPECT_EQ(browsers,
              (std::vector<std::string>{
                  "VehicleBrowsers[0] Make", "VehicleBrowsers[0] Open", "VehicleBrowsers[0] CloseNow",
                  "VehicleBrowsers[1] Make", "VehicleBrowsers[0] SetDepartment Ambulance",
                  "VehicleBrowsers[1] Open", "VehicleBrowsers[1] CloseNow", "VehicleBrowsers[2] Make",
                  "VehicleBrowsers[1] SetDepartment Fire Dept", "VehicleBrowsers[2] Open",
                  "VehicleBrowsers[2] CloseNow", "VehicleBrowsers[3] Make",
                  "VehicleBrowsers[2] SetDepartment Police", "VehicleBrowsers[3] Open",
                  "VehicleBrowsers[3] CloseNow", "VehicleBrowsers[3] SetDepartment THW"}));
    // Checked against the whole log and not just the browsers' part: the last department is set
    // after ScreenEffect, the final row, has been dealt with.
    EXPECT_EQ(g_log.back(), "VehicleBrowsers[3] SetDepartment THW");
}

TEST_F(SW3InterfaceRowsTest, EveryClosedPanelAnswersNotOpen) {
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    // Turns a name from the log back into its slot. The names come from GetObjectName in the first
    // place, so the search finds one; the null at the end is for a name that no object has.
    auto find = [](const std::string& name) {
        for (int o = 0; o < SW3Interface::kObjectCount; ++o)
            if (name == SW3Interface::GetObjectName(Object(o))) return Slot(Object(o));
        return static_cast<RecordingSlot*>(nullptr);
    };
    // CloseNow leaves the dialog attached but not open, so it can be shown again without being
    // built anew.
    for (const std::string& name : Only(g_log, "CloseNow")) {
        EXPECT_FALSE(find(name)->dialog->IsOpen()) << name;
        EXPECT_TRUE(find(name)->dialog->IsAttached()) << name << " waits in the tree";
    }
    // Close takes the dialog out of the tree as well. Rows that use CloseOwn are not among these
    // names.
    for (const std::string& name : Only(g_log, "Close")) {
        EXPECT_FALSE(find(name)->dialog->IsOpen()) << name;
        EXPECT_FALSE(find(name)->dialog->IsAttached()) << name;
    }
    // The page is the one opened without any closing step, and it must still be open when the
    // table is done.
    EXPECT_TRUE(Slot(SW3Interface::kIngamePage)->dialog->IsOpen());
}

TEST_F(SW3InterfaceRowsTest, ASecondRunDestroysTheFirstSoOneOfEachRemains) {
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    // The numbers of the first run are the measure for the second: the same count of heap dialogs
    // and of root children means that nothing was left behind or attached twice.
    const int live = g_live;
    const int attached = manager->GetRoot()->GetChildCount();
    g_log.clear();
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    EXPECT_EQ(g_live, live);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Navigator Delete"), g_log.end());
    // "Infos Close" is the first step of the teardown table, so seeing it in front means nothing
    // new was made before the old objects were gone.
    EXPECT_EQ(g_log.front(), "Infos Close") << "the teardown runs first";
    EXPECT_EQ(manager->GetRoot()->GetChildCount(), attached) << "the attached panels once, not twice";
}

TEST_F(SW3InterfaceRowsTest, AnInGamePageThatCannotBeMadeStopsEverything) {
    // The page is the first row, so its failure must end the run after one logged step, with
    // nothing made that would need cleaning up.
    g_failMake = {SW3Interface::kIngamePage};
    GetConsole()->Clear();
    EXPECT_FALSE(SW3Interface::InitIngameGui());
    EXPECT_EQ(g_log, std::vector<std::string>{"IngamePage Make"});
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"Unable to initialize IngameGui"});
    EXPECT_EQ(g_live, 0);
}

TEST_F(SW3InterfaceRowsTest, TheTeardownClosesAttachedObjectsDeletesHeapOnesAndKeepsStaticOnes) {
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    ASSERT_TRUE(SW3Interface::InitMenus());
    // Opened by hand because neither start leaves these two open. Both are static, and they
    // account for "CSw3IngameNotice Close" and "CSw3Matchmaking CloseOwn" in the lists below, each
    // without a Delete.
    Slot(SW3Interface::kIngameNotice)->dialog->Open();
    Slot(SW3Interface::kMatchmaking)->dialog->Open();
    // Drops the steps of the two starts, so the log holds the teardown alone.
    g_log.clear();
    SW3Interface::DestroyIngameGui();
    // Two questions decide a row: attached objects get a Close, heap objects a Delete. Infos is
    // both, so it has two lines. AchievementWindow was already detached by its Close at the start,
    // so it has just the Delete. The static CSw3Earning is attached but hidden and has just the
    // Close. The page that was made first goes last.
    const std::vector<std::string> expected = {
        "Infos Close",
        "Infos Delete",
        "Actions Close",
        "Actions Delete",
        "MessageTicker Delete",
        "PopUpMenu Delete",
        "VehicleInfo Close",
        "VehicleInfo Delete",
        "VehicleBrowsers[0] Close",
        "VehicleBrowsers[0] Delete",
        "VehicleBrowsers[1] Close",
        "VehicleBrowsers[1] Delete",
        "VehicleBrowsers[2] Close",
        "VehicleBrowsers[2] Delete",
        "VehicleBrowsers[3] Close",
        "VehicleBrowsers[3] Delete",
        "TipsScroller Delete",
        "Radar Close",
        "Radar Delete",
        "Derrick Close",
        "Derrick Delete",
        "ThermalView Close",
        "ThermalView Delete",
        "GameFiles Close",
        "GameFiles Delete",
        "PausePage Close",
        "PausePage Delete",
        "FreeplayMPScore Close",
        "FreeplayMPScore Delete",
        "MedalReward Close",
        "MedalReward Delete",
        "Objectives Close",
        "Objectives Delete",
        "MinimapIcons Delete",
        "SlideWindow Close",
        "SlideWindow Delete",
        "TutorialNotice Delete",
        "CSw3FreeplayFinished Close",
        "CSw3FreeplayFailed Close",
        "CSw3FreeplayRanking Close",
        "CSw3PublishScore Close",
        "CSw3NewHighscore Close",
        "CSw3NewCampaignHighscore Close",
        "CSw3ShowLocalHighscore Close",
        "CSw3ShowLocalCampaignHighscore Close",
        "CSw3Earning Close",
        "CSw3FreeplayBuySell Close",
        "CSw3FreeplayQuit Close",
        "Navigator Close",
        "Navigator Delete",
        "AchievementWindow Delete",
        "OrderMenu Close",
        "OrderMenu Delete",
        "CSw3IngameNotice Close",
        "TransevacMenu Close",
        "TransevacMenu Delete",
        "QuestBox Delete",
        "ChatWindow Close",
        "ChatWindow Delete",
        "Supervisor Close",
        "Supervisor Delete",
        "MPAlarm Close",
        "MPAlarm Delete",
        "HelpText Close",
        "HelpText Delete",
        "GameSpeed Close",
        "GameSpeed Delete",
        "CameraUnderHeli Delete",
        "GildraProgress Delete",
        "ProgressWindow2013 Delete",
        "EndScreen2013 Delete",
        "ProgressWindow2014 Delete",
        "EndScreen2014 Delete",
        "ScreenEffect Delete",
        "IngamePage Close",
        "IngamePage Delete",
    };
    EXPECT_EQ(InterfaceJoin(g_log), InterfaceJoin(expected))
        << "detached objects are not closed again; static ones are never deleted";
    g_log.clear();
    SW3Interface::DestroyMenus();
    // LoadingPage and the other menus that were only made have no Close, while MainMenuVideo was
    // attached and hidden at the start and so is closed before its Delete.
    EXPECT_EQ(g_log, (std::vector<std::string>{"LoadingPage Delete", "DownloadPage Delete",
                                               "OptionsMenu Delete", "MainMenuVideo Close",
                                               "MainMenuVideo Delete", "CSw3Matchmaking CloseOwn",
                                               "MainMenuInGame Delete", "MainMenu Delete"}))
        << "made but unbuilt menus are deleted without closing; the notice was hidden, not closed";
}

TEST_F(SW3InterfaceRowsTest, TheMenusAreMadeInOrderAndAMissingMainMenuFailsAfterTheOthers) {
    // Unlike a missing in-game page, this failure does not stop the table: MainMenuInGame and
    // OptionsMenu are still made after it, and only then is the result false.
    g_failMake = {SW3Interface::kMainMenu};
    GetConsole()->Clear();
    EXPECT_FALSE(SW3Interface::InitMenus());
    EXPECT_EQ(g_log, (std::vector<std::string>{"CSw3FullscreenVideo Make", "CSw3FullscreenVideo Open",
                                               "CSw3FullscreenVideo Hide", "MainMenuVideo Make",
                                               "MainMenuVideo Attach", "MainMenuVideo Hide",
                                               "LoadingPage Make", "DownloadPage Make", "MainMenu Make",
                                               "MainMenuInGame Make", "OptionsMenu Make"}));
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"Unable to initialize Main Menu"});
    EXPECT_FALSE(Slot(SW3Interface::kLoadingPage)->dialog->IsAttached()) << "built only when first shown";
}

TEST_F(SW3InterfaceRowsTest, DestroyLeavesNothingAttachedAndTheUIStopped) {
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    ASSERT_TRUE(SW3Interface::InitMenus());
    SW3Interface::Destroy();
    EXPECT_EQ(UIManager::GetInstance(), nullptr);
    // Slots outlive Destroy, so each can still be asked. A static dialog has to exist and be out
    // of the tree, while a heap one has to be gone and its slot empty.
    for (int o = 0; o < SW3Interface::kObjectCount; ++o) {
        RecordingSlot* slot = Slot(Object(o));
        if (SW3Interface::IsStatic(Object(o)))
            EXPECT_FALSE(slot->dialog->IsAttached()) << SW3Interface::GetObjectName(Object(o));
        else
            EXPECT_FALSE(slot->Exists()) << SW3Interface::GetObjectName(Object(o));
    }
}

TEST_F(SW3InterfaceRowsTest, ACreateThatThrowsLeavesNoDanglingPointer) {
    g_throwInCreate = SW3Interface::kNavigator;
    // Make has stored the new Navigator when Open throws out of Create. The slot therefore still
    // owns a valid, unattached dialog, and a later teardown can find and delete it.
    EXPECT_THROW(SW3Interface::InitIngameGui(), BLError);
    EXPECT_TRUE(Slot(SW3Interface::kNavigator)->Exists());
    EXPECT_FALSE(Slot(SW3Interface::kNavigator)->IsAttached());
    // Disarmed before the teardown, so that nothing can throw a second time.
    g_throwInCreate = SW3Interface::kObjectCount;
    SW3Interface::DestroyIngameGui();
    EXPECT_FALSE(Slot(SW3Interface::kNavigator)->Exists());
    // Made before the Navigator and thus complete when the error struck; the teardown has to clear
    // away the finished panels of the broken run too.
    EXPECT_FALSE(Slot(SW3Interface::kChatWindow)->Exists());
}

// --- The real classes ---

class SW3InterfaceTest : public guitest::GuiTest {
protected:
    void TearDown() override {
        // Stops the interface before the base class tears down, then gives back the two hooks a
        // test may have replaced, as they would otherwise reach into the next one.
        SW3Interface::Destroy();
        SW3Interface::SetUIStarter(nullptr);
        SW3Interface::SetEditorDesktopHider(nullptr);
        GuiTest::TearDown();
    }
};

TEST_F(SW3InterfaceTest, RowsWithoutTheirClassAreSkipped) {
    // The only layout on disk. The page can be built, and the other panels show what happens to an
    // object whose file is missing.
    Write("gui/IngamePage.xml", "<page id=\"ingame\" version=\"1\"/>");
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    ASSERT_NE(SW3Interface::IngamePage, nullptr);
    EXPECT_EQ(SW3Interface::IngamePage->GetParent(), manager->GetRoot());
    EXPECT_EQ(SW3Interface::GetSlot(SW3Interface::kPublishScore), nullptr)
        << "a row without its class is skipped";
    EXPECT_NE(SW3Interface::QuestBox, nullptr);
    // The transport menu is made, opened and hidden at once: missing layout or not, it
    // waits for a transevac mission out of sight.
    ASSERT_NE(SW3Interface::TransevacMenu, nullptr);
    EXPECT_TRUE(SW3Interface::TransevacMenu->IsHidden());
    ASSERT_NE(SW3Interface::MinimapIcons, nullptr) << "the icon layer is made and initialised";
    EXPECT_FLOAT_EQ(SW3Interface::MinimapIcons->GetRouteFactor(2), 1.0f);
    // Panels whose layouts are missing are made but stay out of the tree.
    ASSERT_NE(SW3Interface::OrderMenu, nullptr);
    EXPECT_EQ(SW3Interface::OrderMenu->GetParent(), nullptr);
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers) {
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->GetParent(), nullptr);
    }
    // The department is set on the browser object itself, so it is there even though this browser
    // has no layout and is not in the tree.
    EXPECT_EQ(SW3Interface::VehicleBrowsers[3]->GetDepartment(), BLWString(u"THW"));
    ASSERT_NE(SW3Interface::Navigator, nullptr);
    EXPECT_EQ(SW3Interface::Navigator->GetParent(), nullptr);
    ASSERT_NE(SW3Interface::Infos, nullptr);
    EXPECT_EQ(SW3Interface::Infos->GetParent(), nullptr);
    UISw3Page* first = SW3Interface::IngamePage;
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    // The page, and the command bar (empty: the info bar lacks its layout).
    int pages = 0;
    // Counts the pages directly under the root after the second start. A count of 2 would mean
    // that the first page had been replaced in the pointer but left in the tree.
    for (auto* n = manager->GetRoot()->GetChildren().GetHead(); n; n = n->next)
        if (n->value->AsPage()) ++pages;
    EXPECT_EQ(pages, 1) << "the first page is gone";
    (void)first;
    ASSERT_TRUE(SW3Interface::InitMenus());
    ASSERT_NE(SW3Interface::MainMenu, nullptr);
    // InitMenus makes the object alone; no layout for it was written here, and none is needed
    // until it is shown.
    EXPECT_FALSE(SW3Interface::MainMenu->IsAttached()) << "built when first shown";
    SW3Interface::Destroy();
    // The public pointers must be reset along with the objects, since other code uses them to see
    // whether the interface exists.
    EXPECT_EQ(SW3Interface::IngamePage, nullptr);
    EXPECT_EQ(SW3Interface::MainMenu, nullptr);
    EXPECT_EQ(UIManager::GetInstance(), nullptr);
}

// The menus that live for the whole run are reached by their rows: the in-game start hides
// the main menu's notice, and the menus' teardown closes the ones left open.
TEST_F(SW3InterfaceTest, TheRunsOwnMenusAreReachedByTheirRows) {
    // Pairs a row with the address of the single instance its class hands out. If a slot held an
    // object of its own, the tables would hide and close something other than the menu on screen.
    const std::pair<Object, UIElement*> rows[] = {
        {SW3Interface::kNotice, &CSw3Notice::Instance()},
        {SW3Interface::kVoiceMenu, &CSw3VoiceMenu::Instance()},
        {SW3Interface::kMatchmaking, &CSw3Matchmaking::Instance()},
        {SW3Interface::kAchievements, &CSw3AchievementsMenu::Instance()},
        {SW3Interface::kFreeplayHighscore, &CSw3FreeplayHighscoreMenu::Instance()},
        {SW3Interface::kCampaignHighscore, &CSw3CampaignHighscoreMenu::Instance()},
        {SW3Interface::kLobbyFinish, &CSw3LobbyFinish::Instance()},
    };
    for (const auto& [object, element] : rows) {
        SW3Interface::Slot* slot = SW3Interface::GetSlot(object);
        ASSERT_NE(slot, nullptr) << SW3Interface::GetObjectName(object);
        EXPECT_EQ(slot->GetElement(), element) << SW3Interface::GetObjectName(object);
    }
    Write("gui/IngamePage.xml", "<page id=\"ingame\" version=\"1\"/>");
    // Without this layout the notice could not be attached, and the checks on hiding and closing
    // it would have nothing to act on.
    Write("gui/MainMenu/Notice.xml", "<dialog id=\"menu\" version=\"1\"/>");
    ASSERT_TRUE(SW3Interface::InitIngameGui()); // the interface's screen
    SW3Interface::GetSlot(SW3Interface::kNotice)->Open();
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    ASSERT_FALSE(CSw3Notice::Instance().IsHidden());
    // The second start runs while the notice is open, and it must hide the notice without being
    // asked.
    ASSERT_TRUE(SW3Interface::InitIngameGui());
    EXPECT_TRUE(CSw3Notice::Instance().IsHidden()) << "no menu notice over the game";
    // Opened again because the start has just hidden it; the teardown is to meet an open notice.
    CSw3Notice::Instance().Open();
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    SW3Interface::DestroyMenus();
    EXPECT_FALSE(CSw3Notice::Instance().IsAttached()) << "the menus' teardown closes it";
}

TEST_F(SW3InterfaceTest, AMissingInGameLayoutIsNoInterface) {
    GetConsole()->Clear();
    EXPECT_FALSE(SW3Interface::InitIngameGui());
    EXPECT_EQ(SW3Interface::IngamePage, nullptr);
    const auto lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    // Only the last line is compared, as messages about the missing layout may stand before it.
    EXPECT_EQ(lines.back(), "Unable to initialize IngameGui");
}

TEST_F(SW3InterfaceTest, StartInterfacePrintsAndBuildsAgain) {
    Write("gui/IngamePage.xml", "<page id=\"ingame\" version=\"1\"/>");
    GetConsole()->Clear();
    EXPECT_TRUE(GetCommandManager()->Execute("StartInterface"));
    // Printed before the building starts, so it is the first line whatever the panels without
    // layouts report after it.
    EXPECT_EQ(ConsoleLines().front(), "Init interface...");
    EXPECT_NE(SW3Interface::IngamePage, nullptr);
    // Goes further than tearing down the panels: the UI manager is gone as well, as the last check
    // shows.
    EXPECT_TRUE(GetCommandManager()->Execute("DestroyInterface"));
    EXPECT_EQ(SW3Interface::IngamePage, nullptr);
    EXPECT_EQ(UIManager::GetInstance(), nullptr);
}

// --- Init ---

int g_starts = 0;
// Counts the calls of the editor desktop hider, as g_starts does for the UI starter. Both live
// outside the fixture, so the lambdas passed as hooks need no captures, and SetUp zeroes them.
int g_hides = 0;

class SW3InterfaceInitTest : public SW3InterfaceTest {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which would otherwise start the UI itself; here
        // that is left to Init.
        startUI = false;
        SW3InterfaceTest::SetUp();
        g_starts = g_hides = 0;
        // The chat colours outlive a test, so their values are noted before the body can change
        // them and written back in TearDown. The defaults test also reads them from here.
        for (const char* name : {"q4_chatcolor0", "q4_chatcolor1", "q4_chatcolor2", "q4_chatcolor3"})
            saved[name] = GetVariable(name)->GetString().GetText();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) GetVariable(name.c_str())->SetString(value.c_str());
        SW3InterfaceTest::TearDown();
    }
    static BLVariable* GetVariable(const char* name) { return GetVariableManager()->Find(name); }
    // Gives the four bytes of a palette entry as numbers, red, green, blue and alpha, so a failed
    // comparison prints readable values.
    std::vector<int> Entry(int index) const {
        const unsigned char* c = text->GetPaletteColour(index);
        return {c[0], c[1], c[2], c[3]};
    }
    std::map<std::string, std::string> saved;
};

TEST_F(SW3InterfaceInitTest, RegistersTheExistingElementClassesOnceInTableOrder) {
    ASSERT_TRUE(SW3Interface::Init());
    BLFactoryRegistry& registry = GetFactoryRegistry();
    int last = -1, existing = 0;
    for (int i = 0; i < SW3Interface::kElementClassCount; ++i) {
        const char* name = SW3Interface::GetElementClassName(i);
        BLFactory* factory = registry.Find(name);
        // The registry and the table have to agree in both directions: a class the table calls
        // present is registered, and one it calls absent is not.
        EXPECT_EQ(factory != nullptr, SW3Interface::HasElementClass(i)) << name;
        if (!factory) continue;
        ++existing;
        int at = -1;
        // The registry is searched for the factory's position. Each position has to be greater
        // than the one before; starting from -1 lets the first class stand at 0. Other classes may
        // lie in between.
        for (int k = 0; k < registry.GetCount(); ++k)
            if (registry.GetAt(k) == factory) at = k;
        EXPECT_GT(at, last) << name << " in the table's order";
        last = at;
        // The new object carries the class name both as its object name and as the name its own
        // class reports, so a factory registered under the wrong name is caught. The test owns the
        // object and deletes it.
        BLObject* made = registry.Create(name);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetName().GetText(), name);
        EXPECT_STREQ(static_cast<UIBase*>(made)->GetClassName(), name);
        delete made;
    }
    EXPECT_EQ(existing, SW3Interface::kElementClassCount) << "every class of the table exists";
    const int count = registry.GetCount();
    ASSERT_TRUE(SW3Interface::Init());
    EXPECT_EQ(registry.GetCount(), count) << "a second Init registers nothing new";
}

TEST_F(SW3InterfaceInitTest, ThePaletteTakesTheChatColoursAtEachInit) {
    // Text that is no colour. Chat colour n goes into entry 6 + n, so this one decides entry 8,
    // which turns white instead of its default 8080ff.
    GetVariable("q4_chatcolor2")->SetString("zzz");
    ASSERT_TRUE(SW3Interface::Init());
    const std::vector<std::vector<int>> expected = {
        {255, 255, 255, 255}, {0, 160, 255, 255},   {123, 247, 49, 255},  {255, 128, 0, 255},
        {255, 192, 128, 255}, {255, 192, 0, 255},   {255, 128, 128, 255}, {128, 255, 128, 255},
        {255, 255, 255, 255}, {208, 208, 208, 255}, {255, 192, 0, 255},   {255, 0, 0, 255},
    };
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Entry(i), expected[size_t(i)]) << "entry " << i;
    // The entries behind the twelve used ones must be zero in all four bytes, alpha included, so
    // nothing is left over from an earlier palette.
    for (int i = 12; i < 100; ++i) EXPECT_EQ(Entry(i), (std::vector<int>{0, 0, 0, 0})) << "entry " << i;
    GetVariable("q4_chatcolor1")->SetString("102030");
    // Entry 7 still shows the default 80ff80, although the variable already holds 102030. The
    // palette is a copy made by Init, and the new colour, 16, 32, 48 in decimal, arrives with the
    // next one.
    EXPECT_EQ(Entry(7), (std::vector<int>{128, 255, 128, 255})) << "read only at Init";
    ASSERT_TRUE(SW3Interface::Init());
    EXPECT_EQ(Entry(7), (std::vector<int>{16, 32, 48, 255}));
}

TEST_F(SW3InterfaceInitTest, TheChatColoursArePersistentTextWithTheirDefaults) {
    const std::map<std::string, std::string> defaults = {{"q4_chatcolor0", "ff8080"},
                                                         {"q4_chatcolor1", "80ff80"},
                                                         {"q4_chatcolor2", "8080ff"},
                                                         {"q4_chatcolor3", "d0d0d0"}};
    for (const auto& [name, value] : defaults) {
        BLVariable* v = GetVariable(name.c_str());
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->IsPersistent()) << name;
        // Compared with the value noted in SetUp, before any test body could have changed the
        // variable.
        EXPECT_EQ(saved[name], value) << name;
    }
}

TEST_F(SW3InterfaceInitTest, StartsTheUIWithTheTooltipStyleAndHidesTheEditorDesktop) {
    // The tooltip background loads this picture; without the file there would be no bitmap to
    // check.
    Write("gui/white4x4.dds", uitest::MakeDds(4, 4));
    SW3Interface::SetEditorDesktopHider([] { ++g_hides; });
    ASSERT_TRUE(SW3Interface::Init());
    // One Init, one call of the hider.
    EXPECT_EQ(g_hides, 1);
    UIManager* m = UIManager::GetInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsInitialized());
    EXPECT_EQ(m->GetTooltipFont(), BLWString(u"base:/Fonts/arial_10"));
    EXPECT_EQ(m->GetTooltipTextColour(), BLColor::FromBytes(255, 255, 255, 255));
    EXPECT_EQ(m->GetTooltipTextSize(), 10.0f);
    EXPECT_EQ(m->GetTooltipSpacing(), -60.0f);
    EXPECT_EQ(m->GetTooltipOffsetX(), 24.0f);
    EXPECT_EQ(m->GetTooltipOffsetY(), 24.0f);
    ASSERT_NE(m->GetTooltipBackground(), nullptr);
    EXPECT_EQ(m->GetTooltipBackground()->GetName(), BLWString(u"base:gui/white4x4.dds"));
    // One step of a colour byte is 1/255, about 0.004, so the tolerance accepts 0.75 after
    // rounding to a byte: 191/255 is about 0.749.
    EXPECT_NEAR(m->GetTooltipBackgroundAlpha(), 0.75f, 0.005f);
    EXPECT_EQ(m->GetTooltipMargin(), 3.0f);
    EXPECT_EQ(m->GetTooltipLineSpacing(), 0.0f);
}

TEST_F(SW3InterfaceInitTest, AUIThatDoesNotStartStopsInitThere) {
    // Takes the place of the real UI start and reports failure, which stops Init at this step.
    SW3Interface::SetUIStarter([] {
        ++g_starts;
        return false;
    });
    GetConsole()->Clear();
    EXPECT_FALSE(SW3Interface::Init());
    // Asked once and not tried again after the failure.
    EXPECT_EQ(g_starts, 1);
    // The whole console is compared, so no later step of Init may have printed anything either.
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"User Interface unable to initialize"});
    EXPECT_EQ(UIManager::GetInstance(), nullptr) << "nothing after the start ran";
}

} // namespace
