/*
 * Builds the game's interface, takes it down again and passes chat and vehicle market events on to
 * it. Objects are addressed by their enum value, and GetSlot gives each a slot that knows how to
 * make, open, hide, close and delete it, so creation and teardown are mostly loops over tables
 * whose row order matters. Init registers the element classes and starts the UI; InitIngameGui and
 * InitMenus then make the objects, and Destroy takes down both sets before it stops the UI. The
 * dialogs are reached through static pointers of SW3Interface or through their own Instance(), and
 * the chat and market functions cope with an interface that is not there. Two console commands run
 * the in-game creation and the full teardown.
 */
#include "GUI/SW3Interface.h"

#include "GUI/CSw3FullscreenVideo.h"
#include "GUI/SW3InterfaceSlots.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/Sw3ModList.h"
#include "GUI/Sw3SaveGameList.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/Sw3ServerList.h"
#include "GUI/Sw3SquadList.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/Sw3WindowBG.h"
#include "GUI/UIAnimatedNoise.h"
#include "GUI/UIEntityPreview.h"
#include "GUI/UIThermalView.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3CameraUnderHeliIcon.h"
#include "GUI/hud/CSw3ChatWindow.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/hud/CSw3GameSpeedWindow.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3IngameNotice.h"
#include "GUI/hud/CSw3MPAlarm.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3MinimapIcons.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3OrderMenu.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "GUI/hud/CSw3QuestBox.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3ScreenEffectOverlay.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/hud/CSw3ThermalViewWindow.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/Sw3Ordering.h"
#include "GUI/hud/Sw3PauseHooks.h"
#include "GUI/ingame/CSw3Earning.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/ingame/CSw3FreeplayResults.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/ingame/CSw3TutorialDialogs.h"
#include "GUI/ingame/Sw3GameMenus.h"
#include "GUI/ingame/Sw3MissionScriptDisplay.h"
#include "GUI/ingame/Sw3ResultDisplay.h"
#include "GUI/ingame/Sw3TutorialDisplay.h"
#include "GUI/menus/CSw3AchievementsMenu.h"
#include "GUI/menus/CSw3CampaignHighscoreMenu.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3CreateServerMenu.h"
#include "GUI/menus/CSw3CreditsMenu.h"
#include "GUI/menus/CSw3DownloadPage.h"
#include "GUI/menus/CSw3EndScreens.h"
#include "GUI/menus/CSw3FreeplayGildraMenu.h"
#include "GUI/menus/CSw3FreeplayHighscoreMenu.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "GUI/menus/CSw3Matchmaking.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "GUI/menus/CSw3VoiceMenu.h"
#include "Game/scene/scene.h"

#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3Lobby.h"
#include "GUI/menus/CSw3LobbyFinish.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3ModsMenu.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"

#include "GUI/menus/CSw3OptionsMenu.h"
#include "Game/state/Game.h"
#include "Game/state/LobbyRoster.h"
#include "net/game/mpsessionevents.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/variable.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"

#include <iterator>

namespace {

// The players' chat colours, read at each Init.
BLVariable q4_chatcolor0("q4_chatcolor0", "ff8080", BLVariable::kPersistent);
BLVariable q4_chatcolor1("q4_chatcolor1", "80ff80", BLVariable::kPersistent);
BLVariable q4_chatcolor2("q4_chatcolor2", "8080ff", BLVariable::kPersistent);
BLVariable q4_chatcolor3("q4_chatcolor3", "d0d0d0", BLVariable::kPersistent);

using Object = SW3Interface::Object;

// --- Element classes ---

template <class T>
BLFactory* Factory(const char* name) {
    // One factory per element class T, built on the first call and kept until the program ends, so
    // the pointer given to the registry stays valid. The name counts only on that first call: a
    // later call for the same T returns the same factory whatever name it passes.
    static BLFactoryT<T> factory(name);
    return &factory;
}

// The row holds a function instead of a factory, so no factory is built before Init asks for it.
// The table has a fixed size: a row too many does not compile, while a row too few leaves an entry
// at the end with a null name and a null factory.
struct ElementRow {
    const char* name;
    BLFactory* (*factory)(); // null while the class does not exist
};

// In registration order.
const ElementRow kElementRows[SW3Interface::kElementClassCount] = {
    {"UISw3Button", [] { return Factory<UISw3Button>("UISw3Button"); }},
    {"UISw3SimpleButton", [] { return Factory<UISw3SimpleButton>("UISw3SimpleButton"); }},
    {"UISw3VehicleList", [] { return Factory<UISw3VehicleList>("UISw3VehicleList"); }},
    {"UISw3VehicleListElement", [] { return Factory<UISw3VehicleListElement>("UISw3VehicleListElement"); }},
    {"UISw3WindowBgBitmap", [] { return Factory<UISw3WindowBgBitmap>("UISw3WindowBgBitmap"); }},
    {"UISw3WindowBgCenterBitmap",
     [] { return Factory<UISw3WindowBgCenterBitmap>("UISw3WindowBgCenterBitmap"); }},
    {"UISw3WindowBgContents", [] { return Factory<UISw3WindowBgContents>("UISw3WindowBgContents"); }},
    {"UISw3WindowBG", [] { return Factory<UISw3WindowBG>("UISw3WindowBG"); }},
    {"UISw3ScrollText", [] { return Factory<UISw3ScrollText>("UISw3ScrollText"); }},
    {"UISw3ModList", [] { return Factory<UISw3ModList>("UISw3ModList"); }},
    {"UISw3ModListElement", [] { return Factory<UISw3ModListElement>("UISw3ModListElement"); }},
    {"UISw3CreditsBox", [] { return Factory<UISw3CreditsBox>("UISw3CreditsBox"); }},
    {"UISw3MissionList", [] { return Factory<UISw3MissionList>("UISw3MissionList"); }},
    {"UISw3MissionListElement", [] { return Factory<UISw3MissionListElement>("UISw3MissionListElement"); }},
    {"UISw3SaveGameList", [] { return Factory<UISw3SaveGameList>("UISw3SaveGameList"); }},
    {"UISw3SaveGameListElement",
     [] { return Factory<UISw3SaveGameListElement>("UISw3SaveGameListElement"); }},
    {"UISw3ServerList", [] { return Factory<UISw3ServerList>("UISw3ServerList"); }},
    {"UISw3ServerListElement", [] { return Factory<UISw3ServerListElement>("UISw3ServerListElement"); }},
    {"UISw3SquadList", [] { return Factory<UISw3SquadList>("UISw3SquadList"); }},
    {"UISw3SquadListElement", [] { return Factory<UISw3SquadListElement>("UISw3SquadListElement"); }},
    {"UISw3BlinkText", [] { return Factory<UISw3BlinkText>("UISw3BlinkText"); }},
    {"UIEntityPreview", [] { return Factory<UIEntityPreview>("UIEntityPreview"); }},
    {"UIThermalView", [] { return Factory<UIThermalView>("UIThermalView"); }},
    {"UIAnimatedNoise", [] { return Factory<UIAnimatedNoise>("UIAnimatedNoise"); }},
};

// --- Objects and their slots ---

const char* const kObjectNames[SW3Interface::kObjectCount] = {
    "IngamePage",
    "MainMenu",
    "MainMenuInGame",
    "GameFiles",
    "MainMenuVideo",
    "OptionsMenu",
    "MedalReward",
    "Navigator",
    "AchievementWindow",
    "OrderMenu",
    "PopUpMenu",
    "MessageTicker",
    "VehicleBrowsers[0]",
    "VehicleBrowsers[1]",
    "VehicleBrowsers[2]",
    "VehicleBrowsers[3]",
    "VehicleInfo",
    "LoadingPage",
    "DownloadPage",
    "Infos",
    "Actions",
    "TipsScroller",
    "Radar",
    "ThermalView",
    "PausePage",
    "Objectives",
    "MinimapIcons",
    "TransevacMenu",
    "QuestBox",
    "ChatWindow",
    "Supervisor",
    "HelpText",
    "GameSpeed",
    "SlideWindow",
    "TutorialNotice",
    "MPAlarm",
    "FreeplayMPScore",
    "CameraUnderHeli",
    "GildraProgress",
    "ProgressWindow2013",
    "EndScreen2013",
    "ProgressWindow2014",
    "EndScreen2014",
    "ScreenEffect",
    "Derrick",
    "CSw3FullscreenVideo",
    "CSw3Notice",
    "CSw3IngameNotice",
    "CSw3NoticeAwardMP",
    "CSw3Earning",
    "CSw3FreeplayBuySell",
    "CSw3FreeplayQuit",
    "CSw3TutorialMessage",
    "CSw3TutorialOverlay",
    "CSw3TutorialInstruction",
    "CSw3LoadingSaveGame",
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
    "CSw3ModsMenu",
    "CSw3FreeplayMenu",
    "CSw3FreeplayGildraMenu",
    "CSw3FreeplayMenu2013",
    "CSw3FreeplayMenu2014",
    "CSw3FreeplayHighscore",
    "CSw3VoiceMenu",
    "CSw3Credits",
    "CSw3Achievements",
    "CSw3CampaignMenuGildra",
    "CSw3CampaignMenu2013",
    "CSw3CampaignMenu2014",
    "CSw3CampaignHighscore",
    "CSw3LoadSaveMenu",
    "CSw3Matchmaking",
    "CSw3CreateServer",
    "CSw3Lobby",
    "CSw3LobbyFinish",
    "CSw3SelectGameVersionMenu",
};

// A department's browser: made, opened, closed and deleted like any heap dialog, and given
// its department.
class BrowserSlot : public SW3Interface::Slot {
public:
    // The index picks the entry of SW3Interface::VehicleBrowsers this slot works on. It is used as
    // it comes, so the caller keeps it in range; MakeOwnSlot passes 0 to 3.
    explicit BrowserSlot(int index) : mIndex(index) {}
    // Overwrites the shared pointer without looking at what it held, so an earlier browser has to
    // be deleted first. InitIngameGui sees to that by tearing everything down before it makes
    // anything.
    bool Make() override {
        Member() = new CSw3VehicleBrowser();
        return true;
    }
    bool Exists() const override { return Member() != nullptr; }
    // Open, CloseNow, Close, Attach and Hide use the pointer without a test and need a Make before
    // them. The loops here keep to that: creation calls Make first, teardown asks Exists first.
    void Open() override { Member()->Open(); }
    void CloseNow() override { Member()->CloseNow(); }
    void Close() override { Member()->Close(); }
    // The qualified name calls UIDialog's Open itself, even where a derived class overrides it.
    // The browser is put into the tree without whatever its own Open would do on top.
    void Attach() override { Member()->UIDialog::Open(nullptr); }
    void Hide() override { Member()->Hide(); }
    // Having a parent is what counts as attached. A browser that was not made answers false here,
    // so this may be asked at any time.
    bool IsAttached() const override { return Member() && Member()->GetParent(); }
    // Does nothing when the browser is not there. The name is one of kDepartments, handed over
    // some time after the browser was opened and closed.
    void SetDepartment(const char16_t* department) override {
        if (Member()) Member()->SetDepartment(BLWString(department));
    }
    void Delete() override {
        CSw3VehicleBrowser* browser = Member();
        // The shared pointer is cleared before the browser is destroyed, so code that runs during
        // the destruction and looks at VehicleBrowsers finds null instead of a half-destroyed
        // object.
        Member() = nullptr;
        sw3::DestroyElement(browser);
    }

private:
    // Returns a reference to the pointer itself, so that Make and Delete can assign through it. It
    // can be const because the array is a static of SW3Interface and not part of the slot.
    CSw3VehicleBrowser*& Member() const { return SW3Interface::VehicleBrowsers[mIndex]; }
    int mIndex;
};

// A result screen: its own close is the screen's hide (the dialog's Close detaches it).
template <class T>
class ResultScreenSlot : public sw3::InstanceDialogSlot<T> {
public:
    // T needs a static Instance() and a CloseScreen(). The kOpenOwnClose rows of the creation
    // table come through here; the teardown rows of the same screens have ownClose false, so at
    // the end they go through Close and leave the tree.
    void CloseOwn() override { T::Instance().CloseScreen(); }
};

// The slots of the classes that exist; each later class adds its case.
std::unique_ptr<SW3Interface::Slot> MakeOwnSlot(Object object) {
    // Creates the slot only, not the object behind it; that waits for the slot's Make. The Heap
    // slots are given the static pointer of SW3Interface that holds their object, the Instance
    // slots only the class, whose Instance() leads to the object. Which kind is right has to agree
    // with IsStatic, because TearDown deletes whatever IsStatic does not name.
    switch (object) {
        case SW3Interface::kIngamePage:
            return std::make_unique<sw3::HeapPageSlot<UISw3Page, SW3Interface::IngamePage>>();
        case SW3Interface::kMainMenu:
            return std::make_unique<sw3::HeapDialogSlot<CSw3MainMenu, SW3Interface::MainMenu>>();
        case SW3Interface::kOptionsMenu:
            return std::make_unique<sw3::HeapDialogSlot<CSw3OptionsMenu, SW3Interface::OptionsMenu>>();
        case SW3Interface::kNavigator:
            return std::make_unique<sw3::HeapDialogSlot<CSw3Navigator, SW3Interface::Navigator>>();
        case SW3Interface::kVehicleInfo:
            return std::make_unique<sw3::HeapDialogSlot<CSw3VehicleInfo, SW3Interface::VehicleInfo>>();
        // These four indexes must follow the order of the enum values, since InitIngameGui works
        // out the same index by subtracting kVehicleBrowserAmbulance. If the two disagreed, a
        // browser would get another one's department.
        case SW3Interface::kVehicleBrowserAmbulance: return std::make_unique<BrowserSlot>(0);
        case SW3Interface::kVehicleBrowserFire: return std::make_unique<BrowserSlot>(1);
        case SW3Interface::kVehicleBrowserPolice: return std::make_unique<BrowserSlot>(2);
        case SW3Interface::kVehicleBrowserTechnical: return std::make_unique<BrowserSlot>(3);
        case SW3Interface::kOrderMenu:
            return std::make_unique<sw3::HeapDialogSlot<CSw3OrderMenu, SW3Interface::OrderMenu>>();
        case SW3Interface::kChatWindow:
            return std::make_unique<sw3::HeapDialogSlot<CSw3ChatWindow, SW3Interface::ChatWindow>>();
        case SW3Interface::kSlideWindow:
            return std::make_unique<sw3::HeapWindowSlot<CSw3SlideWindow, SW3Interface::SlideWindow>>();
        case SW3Interface::kTipsScroller:
            return std::make_unique<sw3::HeapObjectSlot<CSw3TipsScroller, SW3Interface::TipsScroller>>();
        case SW3Interface::kObjectives:
            return std::make_unique<sw3::HeapDialogSlot<CSw3Objectives, SW3Interface::Objectives>>();
        case SW3Interface::kMessageTicker:
            return std::make_unique<sw3::HeapObjectSlot<CSw3MessageTicker, SW3Interface::MessageTicker>>();
        case SW3Interface::kInfos:
            return std::make_unique<sw3::HeapDialogSlot<CSw3Infos, SW3Interface::Infos>>();
        case SW3Interface::kRadar:
            return std::make_unique<sw3::HeapDialogSlot<CSw3Radar, SW3Interface::Radar>>();
        case SW3Interface::kThermalView:
            return std::make_unique<sw3::HeapDialogSlot<CSw3ThermalViewWindow, SW3Interface::ThermalView>>();
        case SW3Interface::kActions:
            return std::make_unique<sw3::HeapDialogSlot<CSw3Actions, SW3Interface::Actions>>();
        case SW3Interface::kCameraUnderHeli:
            return std::make_unique<
                sw3::HeapDialogSlot<CSw3CameraUnderHeliIcon, SW3Interface::CameraUnderHeli>>();
        case SW3Interface::kDerrick:
            return std::make_unique<sw3::HeapDialogSlot<CSw3DerrickWindow, SW3Interface::Derrick>>();
        case SW3Interface::kScreenEffect:
            return std::make_unique<
                sw3::HeapDialogSlot<CSw3ScreenEffectOverlay, SW3Interface::ScreenEffect>>();
        case SW3Interface::kMinimapIcons:
            return std::make_unique<sw3::HeapObjectSlot<CSw3MinimapIcons, SW3Interface::MinimapIcons>>();
        case SW3Interface::kQuestBox:
            return std::make_unique<sw3::HeapObjectSlot<CSw3QuestBox, SW3Interface::QuestBox>>();
        case SW3Interface::kTransevacMenu:
            return std::make_unique<sw3::HeapDialogSlot<CSw3TransevacMenu, SW3Interface::TransevacMenu>>();
        case SW3Interface::kPopUpMenu:
            return std::make_unique<sw3::HeapWindowSlot<CSw3PopUpMenu, SW3Interface::PopUpMenu>>();
        case SW3Interface::kMainMenuVideo:
            // The enum value and the pointer have different names here: the object addressed as
            // kMainMenuVideo is the one held in SW3Interface::MenuBackdrop.
            return std::make_unique<sw3::HeapDialogSlot<CSw3MenuBackdrop, SW3Interface::MenuBackdrop>>();
        case SW3Interface::kLoadingPage:
            return std::make_unique<sw3::HeapPageSlot<CSw3LoadingPage, SW3Interface::LoadingPage>>();
        case SW3Interface::kDownloadPage:
            return std::make_unique<sw3::HeapPageSlot<CSw3DownloadPage, SW3Interface::DownloadPage>>();
        case SW3Interface::kFullscreenVideo:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3FullscreenVideo>>();
        case SW3Interface::kLoadingSaveGame:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3LoadingSaveGame>>();
        case SW3Interface::kFreeplayMenu:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3FreeplayMenu>>();
        case SW3Interface::kFreeplayGildraMenu:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3FreeplayGildraMenu>>();
        case SW3Interface::kFreeplayMenu2013:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3FreeplayMenu2013>>();
        case SW3Interface::kFreeplayMenu2014:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3FreeplayMenu2014>>();

        case SW3Interface::kCampaignMenuGildra:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3CampaignMenuGildra>>();
        case SW3Interface::kCampaignMenu2013:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3CampaignMenu2013>>();
        case SW3Interface::kCampaignMenu2014:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3CampaignMenu2014>>();
        case SW3Interface::kLoadSaveMenu:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3LoadSaveMenu>>();
        case SW3Interface::kCredits: return std::make_unique<sw3::InstanceDialogSlot<CSw3CreditsMenu>>();
        case SW3Interface::kModsMenu: return std::make_unique<sw3::InstanceDialogSlot<CSw3ModsMenu>>();
        case SW3Interface::kSelectGameVersionMenu:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3SelectGameVersionMenu>>();
        case SW3Interface::kCreateServer:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3CreateServerMenu>>();
        case SW3Interface::kLobby: return std::make_unique<sw3::InstanceDialogSlot<CSw3Lobby>>();
        case SW3Interface::kLobbyFinish: return std::make_unique<sw3::InstanceDialogSlot<CSw3LobbyFinish>>();
        case SW3Interface::kMatchmaking: return std::make_unique<sw3::InstanceDialogSlot<CSw3Matchmaking>>();
        case SW3Interface::kNotice: return std::make_unique<sw3::InstanceDialogSlot<CSw3Notice>>();
        case SW3Interface::kVoiceMenu: return std::make_unique<sw3::InstanceDialogSlot<CSw3VoiceMenu>>();
        case SW3Interface::kAchievements:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3AchievementsMenu>>();
        case SW3Interface::kFreeplayHighscore:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3FreeplayHighscoreMenu>>();
        case SW3Interface::kCampaignHighscore:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3CampaignHighscoreMenu>>();
        case SW3Interface::kMainMenuInGame: return std::make_unique<sw3::IngameMenuSlot>();
        case SW3Interface::kEarning: return std::make_unique<sw3::InstanceDialogSlot<CSw3Earning>>();
        case SW3Interface::kMissionFailed: return std::make_unique<ResultScreenSlot<CSw3MissionFailed>>();
        case SW3Interface::kMissionSucceeded:
            return std::make_unique<ResultScreenSlot<CSw3MissionSucceeded>>();
        case SW3Interface::kMedalReward:
            return std::make_unique<sw3::HeapDialogSlot<CSw3MedalReward, SW3Interface::MedalReward>>();
        case SW3Interface::kNewHighscore:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3NewHighscore>>();
        case SW3Interface::kNewCampaignHighscore:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3NewCampaignHighscore>>();
        case SW3Interface::kFreeplayBuySell:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3FreeplayBuySell>>();
        case SW3Interface::kFreeplayQuit:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3FreeplayQuit>>();
        case SW3Interface::kFreeplayFinished:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3FreeplayFinished>>();
        case SW3Interface::kFreeplayFailed:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3FreeplayFailed>>();
        case SW3Interface::kFreeplayRanking:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3FreeplayRanking>>();
        case SW3Interface::kShowLocalHighscore:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3LocalFreeplayHighscore>>();
        case SW3Interface::kShowLocalCampaignHighscore:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3LocalCampaignHighscore>>();
        case SW3Interface::kFreeplayMPScore:
            return std::make_unique<
                sw3::HeapWindowSlot<CSw3FreeplayMPScore, SW3Interface::FreeplayMPScore>>();
        case SW3Interface::kTutorialInstruction:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3TutorialInstruction>>();
        case SW3Interface::kTutorialMessage:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3TutorialMessage>>();
        case SW3Interface::kTutorialOverlay:
            return std::make_unique<sw3::InstanceWindowSlot<CSw3TutorialOverlay>>();
        case SW3Interface::kTutorialNotice:
            // Its creation row is kNothing, so InitIngameGui makes this object and then neither
            // opens, attaches nor initialises it.
            return std::make_unique<sw3::UnshownSlot<CSw3TutorialNotice, SW3Interface::TutorialNotice>>();
        case SW3Interface::kGameFiles:
            return std::make_unique<sw3::HeapDialogSlot<CSw3GameFiles, SW3Interface::GameFiles>>();
        case SW3Interface::kSupervisor:
            return std::make_unique<sw3::HeapDialogSlot<CSw3SupervisorWindow, SW3Interface::Supervisor>>();
        case SW3Interface::kMPAlarm:
            return std::make_unique<sw3::HeapDialogSlot<CSw3MPAlarm, SW3Interface::MPAlarm>>();
        case SW3Interface::kPausePage:
            return std::make_unique<sw3::HeapWindowSlot<CSw3PausePage, SW3Interface::PausePage>>();
        case SW3Interface::kIngameNotice:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3IngameNotice>>();
        case SW3Interface::kNoticeAwardMP:
            return std::make_unique<sw3::InstanceDialogSlot<CSw3NoticeAwardMP>>();
        case SW3Interface::kAchievementWindow:
            return std::make_unique<
                sw3::HeapDialogSlot<CSw3AchievementWindow, SW3Interface::AchievementWindow>>();
        case SW3Interface::kHelpText:
            return std::make_unique<sw3::HeapDialogSlot<CSw3HelpTextWindow, SW3Interface::HelpText>>();
        case SW3Interface::kGameSpeed:
            return std::make_unique<sw3::HeapDialogSlot<CSw3GameSpeedWindow, SW3Interface::GameSpeed>>();
        case SW3Interface::kGildraProgress:
            return std::make_unique<
                sw3::HeapDialogSlot<CSw3ProgressWindowGildra, SW3Interface::GildraProgress>>();
        case SW3Interface::kProgressWindow2013:
            return std::make_unique<
                sw3::HeapDialogSlot<CSw3ProgressWindow2013, SW3Interface::ProgressWindow2013>>();
        case SW3Interface::kProgressWindow2014:
            return std::make_unique<
                sw3::HeapDialogSlot<CSw3ProgressWindow2014, SW3Interface::ProgressWindow2014>>();
        case SW3Interface::kEndScreen2013:
            return std::make_unique<sw3::HeapDialogSlot<CSw3EndScreen2013, SW3Interface::EndScreen2013>>();
        case SW3Interface::kEndScreen2014:
            return std::make_unique<sw3::HeapDialogSlot<CSw3EndScreen2014, SW3Interface::EndScreen2014>>();
        // An object without a case, such as kPublishScore, has no slot. Null is a normal answer:
        // creation and teardown both step over such a row, so a table may name an object before
        // there is a class for it.
        default: return nullptr;
    }
}

// Cache behind GetSlot, indexed by the object's enum value and filled on demand.
struct Slots {
    // Owns the slots. The pointers GetSlot hands out are borrowed and end when SetSlotMaker resets
    // the entry.
    std::unique_ptr<SW3Interface::Slot> slots[SW3Interface::kObjectCount];
    // Tells that the maker has been asked, which the slot pointer alone cannot: a null slot may
    // also be the maker's answer, and it is then remembered instead of being asked for again.
    bool made[SW3Interface::kObjectCount] = {};
    // While this is empty, GetSlot uses MakeOwnSlot.
    SW3Interface::SlotMaker maker;
};

// The cache is built on the first call, so it is ready even for code that asks for a slot while
// other static objects are still being constructed.
Slots& GetSlots() {
    static Slots slots;
    return slots;
}

// Init calls this without a test, so it must not become null; SetUIStarter puts StartUI back when
// it is given null.
bool (*g_startUI)() = StartUI;
// Null is allowed here and means there is nothing to hide; Init tests it before the call.
void (*g_hideEditorDesktop)() = nullptr;

// --- Tables ---

// What the creation table does to an object after making it.
enum Then {
    kPageOpen,         // the page's open; the whole creation fails when it is not built
    kNothing,          // made only
    kOpenCloseNow,     // CSw3Dialog::Open, CSw3Dialog::CloseNow
    kOpenClose,        // CSw3Dialog::Open, out of the UI tree again
    kOpenCloseNowHide, // CSw3Dialog::Open, CSw3Dialog::CloseNow, hidden
    kHide,             // hidden
    kAttachHide,       // attached at the root, hidden
    kInit,             // its own Init
    kOpenHide,         // CSw3Dialog::Open, hidden
    kOpenOwnClose,     // CSw3Dialog::Open, the screen's own close
    kBrowser,          // CSw3Dialog::Open, CSw3Dialog::CloseNow; its department later
};

// One step of InitIngameGui: which object to make and what to do with it right afterwards.
struct CreationRow {
    Object object;
    Then then;
};

// The rows are worked through from top to bottom. The page leads because its failure ends the
// creation, so nothing else has been made when that happens. A new row has to stand below
// everything its object binds to, and needs a matching row in a teardown table if the object is to
// go away with the interface.
const CreationRow kIngameCreation[] = {
    {SW3Interface::kIngamePage, kPageOpen},
    {SW3Interface::kPopUpMenu, kNothing}, // its constructor loads its layout; stays unattached
    {SW3Interface::kChatWindow, kOpenCloseNow},
    {SW3Interface::kNavigator, kOpenCloseNow},
    {SW3Interface::kAchievementWindow, kOpenClose},
    {SW3Interface::kOrderMenu, kOpenCloseNow},
    {SW3Interface::kInfos, kOpenCloseNow},
    {SW3Interface::kActions, kOpenCloseNow},
    {SW3Interface::kSupervisor, kOpenCloseNow},
    {SW3Interface::kMPAlarm, kOpenCloseNowHide},
    {SW3Interface::kNotice, kHide},
    {SW3Interface::kSlideWindow, kAttachHide},
    // The tips scroller and the quest box live inside the slide window, the ticker inside
    // the objectives panel: each comes after what it binds to.
    {SW3Interface::kTipsScroller, kInit},
    {SW3Interface::kMinimapIcons, kInit},
    {SW3Interface::kObjectives, kOpenCloseNow},
    {SW3Interface::kMessageTicker, kInit},
    {SW3Interface::kQuestBox, kInit},
    {SW3Interface::kHelpText, kOpenCloseNow},
    {SW3Interface::kVehicleInfo, kOpenCloseNow},
    {SW3Interface::kVehicleBrowserAmbulance, kBrowser},
    {SW3Interface::kVehicleBrowserFire, kBrowser},
    {SW3Interface::kVehicleBrowserPolice, kBrowser},
    {SW3Interface::kVehicleBrowserTechnical, kBrowser},
    {SW3Interface::kRadar, kOpenCloseNow},
    {SW3Interface::kDerrick, kOpenCloseNow},
    {SW3Interface::kGameFiles, kOpenCloseNow},
    {SW3Interface::kThermalView, kOpenCloseNow},
    {SW3Interface::kEarning, kOpenHide},
    {SW3Interface::kFreeplayBuySell, kOpenHide},
    {SW3Interface::kFreeplayMPScore, kAttachHide},
    {SW3Interface::kMedalReward, kOpenHide},
    {SW3Interface::kMissionFailed, kOpenOwnClose},
    {SW3Interface::kMissionSucceeded, kOpenOwnClose},
    {SW3Interface::kFreeplayFinished, kAttachHide},
    {SW3Interface::kFreeplayFailed, kAttachHide},
    {SW3Interface::kFreeplayRanking, kAttachHide},
    {SW3Interface::kPublishScore, kAttachHide},
    {SW3Interface::kNewHighscore, kAttachHide},
    {SW3Interface::kNewCampaignHighscore, kAttachHide},
    {SW3Interface::kShowLocalHighscore, kAttachHide},
    {SW3Interface::kShowLocalCampaignHighscore, kAttachHide},
    {SW3Interface::kTutorialNotice, kNothing},
    {SW3Interface::kGameSpeed, kOpenCloseNow},
    {SW3Interface::kTransevacMenu, kOpenHide},
    {SW3Interface::kPausePage, kAttachHide},
    {SW3Interface::kFreeplayQuit, kAttachHide},
    {SW3Interface::kCameraUnderHeli, kOpenClose},
    {SW3Interface::kGildraProgress, kOpenClose},
    {SW3Interface::kProgressWindow2013, kOpenClose},
    {SW3Interface::kEndScreen2013, kOpenClose},
    {SW3Interface::kProgressWindow2014, kOpenClose},
    {SW3Interface::kEndScreen2014, kOpenClose},
    {SW3Interface::kScreenEffect, kOpenClose},
};

// The browsers' departments, by browser.
const char16_t* const kDepartments[4] = {u"Ambulance", u"Fire Dept", u"Police", u"THW"};

// Teardown: heap objects are closed when attached and deleted; static ones only closed
// (through their own close where the row says so).
struct TeardownRow {
    Object object;
    // True sends an attached object through CloseOwn instead of Close. In the tables below this is
    // so for matchmaking, the create-server menu and the lobby.
    bool ownClose;
};

// Parts go before the panels they live in: the message ticker before the objectives, the tips
// scroller before the slide window. The page, created first, goes last. Some rows, such as
// kIngameNotice and kTutorialMessage, have no creation row above; their objects are put up at
// other times and are closed here if they happen to be attached.
const TeardownRow kIngameTeardown[] = {
    {SW3Interface::kInfos, false},
    {SW3Interface::kActions, false},
    {SW3Interface::kMessageTicker, false},
    {SW3Interface::kPopUpMenu, false},
    {SW3Interface::kVehicleInfo, false},
    {SW3Interface::kVehicleBrowserAmbulance, false},
    {SW3Interface::kVehicleBrowserFire, false},
    {SW3Interface::kVehicleBrowserPolice, false},
    {SW3Interface::kVehicleBrowserTechnical, false},
    {SW3Interface::kTipsScroller, false},
    {SW3Interface::kRadar, false},
    {SW3Interface::kDerrick, false},
    {SW3Interface::kThermalView, false},
    {SW3Interface::kGameFiles, false},
    {SW3Interface::kPausePage, false},
    {SW3Interface::kFreeplayMPScore, false},
    {SW3Interface::kMedalReward, false},
    {SW3Interface::kObjectives, false},
    {SW3Interface::kMinimapIcons, false},
    {SW3Interface::kSlideWindow, false},
    {SW3Interface::kTutorialNotice, false},
    {SW3Interface::kMissionFailed, false},
    {SW3Interface::kMissionSucceeded, false},
    {SW3Interface::kFreeplayFinished, false},
    {SW3Interface::kFreeplayFailed, false},
    {SW3Interface::kFreeplayRanking, false},
    {SW3Interface::kPublishScore, false},
    {SW3Interface::kNewHighscore, false},
    {SW3Interface::kNewCampaignHighscore, false},
    {SW3Interface::kShowLocalHighscore, false},
    {SW3Interface::kShowLocalCampaignHighscore, false},
    {SW3Interface::kEarning, false},
    {SW3Interface::kFreeplayBuySell, false},
    {SW3Interface::kFreeplayQuit, false},
    {SW3Interface::kNavigator, false},
    {SW3Interface::kAchievementWindow, false},
    {SW3Interface::kOrderMenu, false},
    {SW3Interface::kIngameNotice, false},
    {SW3Interface::kNoticeAwardMP, false},
    {SW3Interface::kTutorialMessage, false},
    {SW3Interface::kTutorialOverlay, false},
    {SW3Interface::kTutorialInstruction, false},
    {SW3Interface::kTransevacMenu, false},
    {SW3Interface::kQuestBox, false},
    {SW3Interface::kChatWindow, false},
    {SW3Interface::kSupervisor, false},
    {SW3Interface::kMPAlarm, false},
    {SW3Interface::kHelpText, false},
    {SW3Interface::kGameSpeed, false},
    {SW3Interface::kCameraUnderHeli, false},
    {SW3Interface::kGildraProgress, false},
    {SW3Interface::kProgressWindow2013, false},
    {SW3Interface::kEndScreen2013, false},
    {SW3Interface::kProgressWindow2014, false},
    {SW3Interface::kEndScreen2014, false},
    {SW3Interface::kScreenEffect, false},
    {SW3Interface::kIngamePage, false},
};

// kNotice is made along with the in-game objects but closed here, so it stays when only the
// in-game interface is rebuilt. kFullscreenVideo has no row in either table, because its dialog is
// kept for the whole run. The main menu goes last.
const TeardownRow kMenusTeardown[] = {
    {SW3Interface::kLoadingPage, false},
    {SW3Interface::kDownloadPage, false},
    {SW3Interface::kOptionsMenu, false},
    {SW3Interface::kMainMenuVideo, false},
    {SW3Interface::kLoadingSaveGame, false},
    {SW3Interface::kModsMenu, false},
    {SW3Interface::kFreeplayMenu, false},
    {SW3Interface::kFreeplayMenu2013, false},
    {SW3Interface::kFreeplayMenu2014, false},
    {SW3Interface::kFreeplayGildraMenu, false},
    {SW3Interface::kVoiceMenu, false},
    {SW3Interface::kMatchmaking, true},
    {SW3Interface::kCreateServer, true},
    {SW3Interface::kLobby, true},
    {SW3Interface::kCredits, false},
    {SW3Interface::kAchievements, false},
    {SW3Interface::kCampaignMenuGildra, false},
    {SW3Interface::kCampaignMenu2013, false},
    {SW3Interface::kCampaignMenu2014, false},
    {SW3Interface::kLoadSaveMenu, false},
    {SW3Interface::kNotice, false},
    {SW3Interface::kMainMenuInGame, false},
    {SW3Interface::kMainMenu, false},
};

// Can be run in any state: a row whose object has no slot or does not exist is left alone. That is
// why the teardown may run before anything was created, as it does at the first InitIngameGui, or
// twice in a row.
void TearDown(const TeardownRow& row) {
    SW3Interface::Slot* slot = SW3Interface::GetSlot(row.object);
    if (!slot || !slot->Exists()) return;
    if (slot->IsAttached()) {
        if (row.ownClose)
            slot->CloseOwn();
        else
            slot->Close();
    }
    // Reached for objects that are not attached too, since a dialog that was closed earlier still
    // occupies memory. Static objects are left standing: they belong to their Instance() and can
    // be opened again after the next creation.
    if (!SW3Interface::IsStatic(row.object)) slot->Delete();
}

// Clears the palette first, so a repeated Init does not build on the entries of the one before.
void SetPalette(TextManager* text) {
    text->ClearPalette();
    // The position in this list is the palette number, so entries must not be moved. The four chat
    // colour variables take numbers 6 to 9 in order, q4_chatcolor2 for example number 8. Their
    // values are read at this moment, and a later change shows only after the next Init.
    const BLString entries[12] = {"ffffff",
                                  "00a0ff",
                                  "7BF731",
                                  "ff8000",
                                  "ffc080",
                                  "ffc000",
                                  q4_chatcolor0.GetString(),
                                  q4_chatcolor1.GetString(),
                                  q4_chatcolor2.GetString(),
                                  q4_chatcolor3.GetString(),
                                  "ffc000",
                                  "ff0000"};
    for (int i = 0; i < 12; ++i) {
        BLColor colour;
        colour.FromString(entries[i].GetText());
        // The fourth value is fixed at 255, so a colour string cannot make text translucent.
        const unsigned char rgba[4] = {colour.r, colour.g, colour.b, 255};
        text->SetPaletteColour(i, rgba);
    }
}

// Builds the in-game part only; the UI must have been started by Init before. The command reports
// success in any case, and a failed creation shows as the message InitIngameGui prints.
bool StartInterfaceCommand(const BLCommand&) {
    ConPrint("Init interface...");
    SW3Interface::InitIngameGui();
    // The radar shows the world rectangle of the map's terrain tiles.
    EScene* scene = GetScene();
    // Filled by GetTerrainTileBounds and used only when that returned true. The tests before the
    // call are needed: there may be no radar when the interface was not built, and no scene when
    // no map is loaded.
    ETerrainBounds bounds;
    // The two maxima are passed first and the two minima after them; swapping the pairs would turn
    // the rectangle inside out.
    if (SW3Interface::Radar && scene && scene->GetTerrainTileBounds(bounds))
        SW3Interface::Radar->SetMapBounds(bounds.mMaxX, bounds.mMaxY, bounds.mMinX, bounds.mMinY);
    return true;
}

// Reaches further than StartInterface: besides the in-game objects it takes down the menus and
// stops the UI.
bool DestroyInterfaceCommand(const BLCommand&) {
    SW3Interface::Destroy();
    return true;
}

BLCommand g_startInterface("StartInterface", StartInterfaceCommand);
BLCommand g_destroyInterface("DestroyInterface", DestroyInterfaceCommand);

} // namespace

const char* SW3Interface::GetObjectName(Object object) {
    // The enum value is the index, so the names must stand in the order of Object. A value added
    // to the enum needs its name at the same place in the list, or every later name moves by one.
    // Out of range gives an empty string, not null.
    return object >= 0 && object < kObjectCount ? kObjectNames[object] : "";
}

// Returns the slot of an object and has it made on the first request. Null means the value is out
// of range or the object has no slot, and callers must test for it. The slot stays owned by the
// cache.
SW3Interface::Slot* SW3Interface::GetSlot(Object object) {
    if (object < 0 || object >= kObjectCount) return nullptr;
    Slots& all = GetSlots();
    if (!all.made[object]) {
        // Set before the maker runs. A maker that asks for the same slot again while it is working
        // gets null instead of calling itself without end, and a null result is not asked for a
        // second time.
        all.made[object] = true;
        all.slots[object] = all.maker ? all.maker(object) : MakeOwnSlot(object);
    }
    return all.slots[object].get();
}

// Replaces the source of the slots and forgets the ones handed out so far, so that the next
// GetSlot asks the new maker. Slot pointers fetched earlier are invalid afterwards. It does not
// run Close or Delete on the objects behind the slots, so it belongs at a time when no interface
// stands. An empty maker brings MakeOwnSlot back.
void SW3Interface::SetSlotMaker(SlotMaker maker) {
    Slots& all = GetSlots();
    for (int i = 0; i < kObjectCount; ++i) {
        all.slots[i].reset();
        all.made[i] = false;
    }
    all.maker = std::move(maker);
}

// Null restores the normal StartUI, which keeps g_startUI callable at all times. It has an effect
// only on the next Init.
void SW3Interface::SetUIStarter(bool (*start)()) {
    g_startUI = start ? start : StartUI;
}

// The function is called at every Init after this; null switches the step off.
void SW3Interface::SetEditorDesktopHider(void (*hide)()) {
    g_hideEditorDesktop = hide;
}

const char* SW3Interface::GetElementClassName(int index) {
    return index >= 0 && index < kElementClassCount ? kElementRows[index].name : "";
}

// Answers from the table alone: it neither builds the factory nor tells whether Init has
// registered it. An index out of range gives false.
bool SW3Interface::HasElementClass(int index) {
    return index >= 0 && index < kElementClassCount && kElementRows[index].factory;
}

// Registers the element classes, prepares the text palette, then starts the UI and its manager.
// The classes are registered before the UI starts, so anything loaded from then on can already be
// built from them. False means that the UI did not start or left no manager; what was registered
// up to then stays registered.
bool SW3Interface::Init() {
    for (const ElementRow& row : kElementRows)
        if (row.factory) GetFactoryRegistry().Register(row.factory());
    if (g_hideEditorDesktop) g_hideEditorDesktop();
    CSw3CameraUnderHeliIcon::InstallWorldIcon();
    // Without a text manager the palette is left out and Init goes on; the missing colours are not
    // a reason to fail.
    if (TextManager* text = TextManager::GetInstance()) SetPalette(text);
    if (!g_startUI()) {
        ConPrintAndLog("User Interface unable to initialize");
        return false;
    }
    UIManager* manager = UIManager::GetInstance();
    if (!manager) return false;
    // A second start keeps the input context the first one found (a second Initialize
    // would take the UI's own context for the one to restore at the end).
    if (!manager->IsInitialized()) manager->Initialize();
    // Set at every Init, also when the manager was already initialised and the step above was
    // passed over.
    manager->SetTooltipStyle(BLWString(u"base:/Fonts/arial_10"), BLColor(1.0f, 1.0f, 1.0f, 1.0f), 10.0f,
                             -60.0f, 24.0f, 24.0f, BLWString(u"base:gui/white4x4.dds"),
                             BLColor(0.0f, 0.0f, 0.0f, 0.75f), 3.0f, 0.0f);
    return true;
}

// Makes the in-game objects in table order and then connects them to the rest of the game. Only
// the page decides the result: when it fails the function returns false at once, while any other
// object that cannot be made is skipped and the rest still come.
bool SW3Interface::InitIngameGui() {
    // Makes a repeated call possible: whatever an earlier creation left is closed and deleted
    // first, so that no Make overwrites a pointer that is still in use.
    DestroyIngameGui();
    // Each browser is named once the next one has been made, the last one at the end.
    Slot* unnamedBrowser = nullptr;
    // Belongs to unnamedBrowser and means something only while that is not null.
    int unnamedIndex = 0;
    for (const CreationRow& row : kIngameCreation) {
        Slot* slot = GetSlot(row.object);
        if (row.then == kPageOpen) {
            bool built = slot && slot->Make();
            if (built) {
                slot->Open();
                // Open returns nothing, so success is read from the tree: a page that has a place
                // in it was built.
                built = slot->IsAttached();
                // A page that did not build is no in-game interface: its pointer stays null.
                if (!built) slot->Delete();
            }
            if (!built) {
                ConPrintAndLog("Unable to initialize IngameGui");
                // Leaves before the Install calls at the end. The teardown above has already
                // removed the result, tutorial and mission script displays, so none of them is
                // connected to an interface that does not exist.
                return false;
            }
            continue;
        }
        // The first test covers objects without a slot, such as kPublishScore, the second those
        // whose Make fails. For a browser this also means that it is passed over in the naming,
        // and the one before it waits for the next that succeeds.
        if (!slot || !slot->Make()) continue;
        switch (row.then) {
            case kNothing:
            // The page never gets here, as its branch above ends in a continue. The value is
            // listed so that the switch covers all of Then.
            case kPageOpen: break;
            case kOpenCloseNow:
                slot->Open();
                slot->CloseNow();
                break;
            case kOpenClose:
                slot->Open();
                slot->Close();
                break;
            case kOpenCloseNowHide:
                slot->Open();
                slot->CloseNow();
                slot->Hide();
                break;
            case kHide: slot->Hide(); break;
            case kAttachHide:
                // Attach, not Open: the object gets its place in the tree without the work of its
                // own Open, and is hidden so that nothing shows yet.
                slot->Attach();
                slot->Hide();
                break;
            case kInit: slot->Init(); break;
            case kOpenHide:
                slot->Open();
                slot->Hide();
                break;
            case kOpenOwnClose:
                slot->Open();
                slot->CloseOwn();
                break;
            case kBrowser:
                // By now the current browser is made but not yet opened, and the one before it
                // gets its name. In a full run nothing happens at the ambulance row; the fire row
                // names the first browser "Ambulance", the police row names the second "Fire
                // Dept", and the technical row names the third "Police".
                if (unnamedBrowser) unnamedBrowser->SetDepartment(kDepartments[unnamedIndex]);
                slot->Open();
                slot->CloseNow();
                unnamedBrowser = slot;
                // Relies on the four browser values following each other in the enum: the
                // ambulance gives 0, the technical browser 3 and so "THW". The result indexes
                // kDepartments, which has exactly these four entries.
                unnamedIndex = row.object - kVehicleBrowserAmbulance;
                break;
        }
    }
    // No row comes after the last browser to name it, so that is done here. With no browser made
    // at all there is nothing to name.
    if (unnamedBrowser) unnamedBrowser->SetDepartment(kDepartments[unnamedIndex]);
    // These run only after every row has been worked through, when the objects they may connect to
    // exist. DestroyIngameGui takes back the last three: result screens, tutorial display and
    // mission script display.
    sw3::InstallOrderingNeighbours();
    sw3::InstallGameMenuNeighbours();
    sw3::InstallPauseNeighbours();
    sw3::InstallTutorialNeighbours();
    sw3::InstallResultScreens();
    sw3::InstallTutorialDisplay();
    sw3::InstallMissionScriptDisplay();
    return true;
}

// Makes the video dialog, the menu backdrop and the pages and menus needed from the start. Only a
// missing main menu makes it fail. Unlike InitIngameGui it does not take an earlier set down
// first; that is left to DestroyMenus. Menus with no step here, such as the credits or the lobby,
// are not made at this point.
bool SW3Interface::InitMenus() {
    if (Slot* video = GetSlot(kFullscreenVideo); video && video->Make()) {
        // PlayFullscreenVideo only brings this dialog to the front and shows it and never opens
        // it, so it depends on this Open having loaded the dialog and put it into the tree.
        video->Open();
        // Its own hide takes the video and back elements along.
        video->Hide();
    }
    if (Slot* backdrop = GetSlot(kMainMenuVideo); backdrop && backdrop->Make()) {
        // The backdrop waits in the tree, hidden, until it is wanted. If it cannot be made the
        // menus still come up, only without it.
        backdrop->Attach();
        backdrop->Hide();
    }
    bool mainMenu = false;
    // These are made but not opened. The loop does not stop at a failure, so the later ones are
    // still made; that is why the main menu's result is caught on its own pass instead of being
    // taken from the last one, which is the options menu.
    for (Object object : {kLoadingPage, kDownloadPage, kMainMenu, kMainMenuInGame, kOptionsMenu}) {
        Slot* slot = GetSlot(object);
        const bool made = slot && slot->Make();
        if (object == kMainMenu) mainMenu = made;
    }
    if (!mainMenu) {
        ConPrintAndLog("Unable to initialize Main Menu");
        return false;
    }
    return true;
}

// The displays are uninstalled first, so that no result, tutorial or mission script event can lead
// to a screen that is just being deleted. InitIngameGui calls this before anything has been
// installed, so the Uninstall functions must also work with nothing to remove.
void SW3Interface::DestroyIngameGui() {
    sw3::UninstallResultScreens();
    sw3::UninstallTutorialDisplay();
    sw3::UninstallMissionScriptDisplay();
    for (const TeardownRow& row : kIngameTeardown) TearDown(row);
}

void SW3Interface::DestroyMenus() {
    for (const TeardownRow& row : kMenusTeardown) TearDown(row);
}

// Can be called when the UI never came up: the manager is tested, and rows without an object are
// skipped. StopUI has to be last, because closing and deleting the dialogs still works on UI
// elements.
void SW3Interface::Destroy() {
    if (UIManager* manager = UIManager::GetInstance()) manager->Shutdown(nullptr);
    DestroyIngameGui();
    DestroyMenus();
    StopUI();
}

namespace {
// Oldest line first, at most kKeptLines of them. Each line records the game it arrived in. Nothing
// here drops lines when a game ends, so the stored pointer can belong to an earlier game; compare
// it with the current one and do not follow it.
std::deque<SW3Interface::ChatLine> g_lines;
} // namespace

// Keeps a chat line and shows it on the screens that are up. With no current game it is only
// logged. An attached lobby screen takes it alone; otherwise, unless the lobby's roster is still
// open, it goes to the finish screen, the objectives panel and the chat window, to as many of them
// as are attached.
void SW3Interface::ShowChatLine(const std::u16string& sender, const std::u16string& text) {
    ConPrintAndLog("SW3Interface::ShowChatLine(%S, %S)", sender.c_str(), text.c_str());
    Game* game = Game::Current();
    if (!game) return;
    // The kept lines are the lobby's chat until its screen draws them.
    g_lines.push_back({game, sender, text});
    while (g_lines.size() > kKeptLines) g_lines.pop_front();
    // The return inside keeps the line from showing a second time in the objectives panel or the
    // chat window while the lobby is up.
    if (CSw3Lobby& lobby = CSw3Lobby::Instance(); lobby.IsAttached()) {
        lobby.AddChatLine(sender, text);
        return;
    }
    // The lobby is open but its screen is not attached: the line shows nowhere now and waits in
    // g_lines, where GetChatLines lets the screen pick it up.
    if (game->GetLobbyRoster().IsOpen()) return;
    // No return follows here, so a line shown on the finish screen still reaches the panel and the
    // chat window below.
    if (CSw3LobbyFinish& finish = CSw3LobbyFinish::Instance(); finish.IsAttached())
        finish.AddChatLine(sender, text);
    // The finished line with sender and text in one. The objectives panel gets the sender beside
    // it as well, the chat window only this.
    const BLWString line(std::u16string_view(FormatChatLine(sender, text)));
    if (Objectives && Objectives->IsAttached())
        Objectives->AddChatLine(BLWString(std::u16string_view(sender)), line);
    // In a match the line also shows for a while in the chat window, which opens for it:
    // the panel's chat view is seldom the one open while units are at work.
    if (ChatWindow && ChatWindow->IsAttached() && IsMultiplayerType(game->GetSessionType()))
        ChatWindow->AddLine(line);
}

// What happens depends on the session: a client reports to the server, a server distributes the
// line and shows it, and in a game that is neither nothing happens, not even a local display.
void SW3Interface::SendChatLine(const std::u16string& sender, const std::u16string& text) {
    Game* game = Game::Current();
    if (!game) return;
    if (IsClientType(game->GetSessionType())) {
        // Only the text goes to the server, without the sender, and the client does not show its
        // own line here. The event is handed over to the queue; nothing here deletes it.
        game->QueueEventToServer(new MPReportChatEvent(text));
    } else if (IsServerType(game->GetSessionType())) {
        game->QueueEventToClients(new MPChatEvent(sender, text));
        // The event above goes to the clients only, so the server has to show the line to its own
        // player itself.
        ShowChatLine(sender, text);
    }
}

// A reference to the live list, not a copy. The next ShowChatLine may add a line and drop the
// oldest, so do not keep iterators or references to single lines across calls.
const std::deque<SW3Interface::ChatLine>& SW3Interface::GetChatLines() {
    return g_lines;
}

void SW3Interface::ClearChatLines() {
    g_lines.clear();
}

// The first browser that knows the unit wins. Browsers that are not made are skipped, so without
// an in-game interface the answer is null.
CSw3VehicleBrowser* SW3Interface::FindBrowserOfUnit(const std::u16string& unit) {
    for (CSw3VehicleBrowser* browser : VehicleBrowsers)
        if (browser && browser->FindUnit(unit)) return browser;
    return nullptr;
}

// Carries out a buy or sell request for a vehicle named by unit and list position, and silently
// drops one that does not fit. With 5 entries in the list the indexes 0 to 4 pass, while -1 and 5
// end at the check below. A step that is neither kBuy nor kSell does nothing.
void SW3Interface::RunMarketStep(int step, const std::u16string& unit, int index) {
    CSw3VehicleBrowser* browser = FindBrowserOfUnit(unit);
    // A peer's index is checked against the list before anything is looked up by it.
    if (!browser || index < 0 || index >= browser->GetEntryCount()) return;
    // Unit and index are looked up together, and the pair may still give no record although the
    // index is within the list; hence the test that follows.
    VehicleListItem* record = browser->FindMarketRecord(unit, index);
    if (!record) return;
    // Only what the player's own list would offer: no second of the one-only type, no
    // sale of a vehicle not at the base (it would pay out for nothing).
    if (step == kBuy && record->MayAddAnother())
        record->Buy();
    else if (step == kSell && record->stock > 0)
        record->Sell();
}

// Applies a market change that has already been decided, so it does not ask again whether the
// vehicle may be bought or sold, as RunMarketStep does. An unknown unit or record is ignored.
void SW3Interface::ApplyMarketChange(int change, const std::u16string& unit, int index) {
    CSw3VehicleBrowser* browser = FindBrowserOfUnit(unit);
    VehicleListItem* record = browser ? browser->FindMarketRecord(unit, index) : nullptr;
    if (!record) return;
    // The numbers are what callers pass, so an existing case must keep its value and a new kind of
    // change needs a new number. Anything outside 0 to 4 leaves the record as it is.
    switch (change) {
        case 0: record->Ordered(); break;
        case 1: record->Returned(); break;
        case 2: record->RemoveDestroyed(); break;
        case 3: record->Bought(); break;
        case 4: record->Sold(); break;
        default: break;
    }
}

namespace {
// Counts the requests since the last clear, not the refreshes done: three calls of
// RefreshOpenVehicleInfo with the window closed still give 3.
int g_vehicleInfoRefreshes = 0;
} // namespace

// Brings the totals of the vehicle window up to date if it is open. With no window, or a closed
// one, only the counter moves, so it can be called whenever the numbers change.
void SW3Interface::RefreshOpenVehicleInfo() {
    ++g_vehicleInfoRefreshes;
    if (VehicleInfo && VehicleInfo->IsOpen()) VehicleInfo->RefreshTotals();
}

int SW3Interface::GetVehicleInfoRefreshCount() {
    return g_vehicleInfoRefreshes;
}

void SW3Interface::ClearVehicleInfoRefreshCount() {
    g_vehicleInfoRefreshes = 0;
}
