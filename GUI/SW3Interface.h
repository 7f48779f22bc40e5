#pragma once
// The game's interface object: static members only. It registers the game's element
// classes, fills the text palette, starts the UI and sets the tooltip style (Init); it
// creates every panel of the running game and the menu screens once per run and keeps
// them closed or hidden until needed (InitIngameGui, InitMenus); and it tears them down
// (DestroyIngameGui, DestroyMenus, Destroy). Other code reaches each panel through its
// member pointer, null while the panel does not exist.
//
// The creation and teardown orders are tables of rows, one per object. A row acts on its
// object through a slot; a class that does not exist yet has no slot and its rows are
// skipped. Its chat relay and the vehicle market's steps are kept here as well.

#include <deque>
#include <functional>
#include <memory>
#include <string>

class Game;
class EGenericObject;
class UIElement;
class CSw3Dialog;
class UISw3Page;
class CSw3MainMenu;
class CSw3MainMenuInGame;
class CSw3GameFiles;
class CSw3MenuBackdrop;
class CSw3OptionsMenu;
class CSw3MedalReward;
class CSw3Navigator;
class CSw3AchievementWindow;
class CSw3OrderMenu;
class CSw3PopUpMenu;
class CSw3MessageTicker;
class CSw3VehicleBrowser;
class CSw3VehicleInfo;
class CSw3LoadingPage;
class CSw3DownloadPage;
class CSw3Infos;
class CSw3Actions;
class CSw3TipsScroller;
class CSw3Radar;
class CSw3ThermalViewWindow;
class CSw3PausePage;
class CSw3Objectives;
class CSw3MinimapIcons;
class CSw3TransevacMenu;
class CSw3QuestBox;
class CSw3ChatWindow;
class CSw3SupervisorWindow;
class CSw3HelpTextWindow;
class CSw3GameSpeedWindow;
class CSw3SlideWindow;
class CSw3TutorialNotice;
class CSw3MPAlarm;
class CSw3FreeplayMPScore;
class CSw3CameraUnderHeliIcon;
class CSw3ProgressWindowGildra;
class CSw3ProgressWindow2013;
class CSw3EndScreen2013;
class CSw3ProgressWindow2014;
class CSw3EndScreen2014;
class CSw3ScreenEffectOverlay;
class CSw3DerrickWindow;
struct VehicleListItem;

class SW3Interface {
public:
    // The panels and screens (null until created, null again once deleted).
    static inline UISw3Page* IngamePage = nullptr;
    static inline CSw3MainMenu* MainMenu = nullptr;
    static inline CSw3MainMenuInGame* MainMenuInGame = nullptr;
    static inline CSw3GameFiles* GameFiles = nullptr;
    static inline CSw3MenuBackdrop* MenuBackdrop = nullptr;
    static inline CSw3OptionsMenu* OptionsMenu = nullptr;
    static inline CSw3MedalReward* MedalReward = nullptr;
    static inline CSw3Navigator* Navigator = nullptr;
    static inline CSw3AchievementWindow* AchievementWindow = nullptr;
    static inline CSw3OrderMenu* OrderMenu = nullptr;
    static inline CSw3PopUpMenu* PopUpMenu = nullptr;
    static inline CSw3MessageTicker* MessageTicker = nullptr;
    // Ambulance, fire department, police, technical relief.
    static inline CSw3VehicleBrowser* VehicleBrowsers[4] = {nullptr, nullptr, nullptr, nullptr};
    static inline CSw3VehicleInfo* VehicleInfo = nullptr;
    static inline CSw3LoadingPage* LoadingPage = nullptr;
    static inline CSw3DownloadPage* DownloadPage = nullptr;
    static inline CSw3Infos* Infos = nullptr;
    static inline CSw3Actions* Actions = nullptr;
    static inline CSw3TipsScroller* TipsScroller = nullptr;
    static inline CSw3Radar* Radar = nullptr;
    static inline CSw3ThermalViewWindow* ThermalView = nullptr;
    static inline CSw3PausePage* PausePage = nullptr;
    static inline CSw3Objectives* Objectives = nullptr;
    static inline CSw3MinimapIcons* MinimapIcons = nullptr;
    static inline CSw3TransevacMenu* TransevacMenu = nullptr;
    static inline CSw3QuestBox* QuestBox = nullptr;
    static inline CSw3ChatWindow* ChatWindow = nullptr;
    static inline CSw3SupervisorWindow* Supervisor = nullptr;
    static inline CSw3HelpTextWindow* HelpText = nullptr;
    static inline CSw3GameSpeedWindow* GameSpeed = nullptr;
    static inline CSw3SlideWindow* SlideWindow = nullptr;
    static inline CSw3TutorialNotice* TutorialNotice = nullptr;
    static inline CSw3MPAlarm* MPAlarm = nullptr;
    static inline CSw3FreeplayMPScore* FreeplayMPScore = nullptr;
    static inline CSw3CameraUnderHeliIcon* CameraUnderHeli = nullptr;
    static inline CSw3ProgressWindowGildra* GildraProgress = nullptr;
    static inline CSw3ProgressWindow2013* ProgressWindow2013 = nullptr;
    static inline CSw3EndScreen2013* EndScreen2013 = nullptr;
    static inline CSw3ProgressWindow2014* ProgressWindow2014 = nullptr;
    static inline CSw3EndScreen2014* EndScreen2014 = nullptr;
    static inline CSw3ScreenEffectOverlay* ScreenEffect = nullptr;
    static inline CSw3DerrickWindow* Derrick = nullptr;

    // Every object the tables treat: the members above, then the dialogs with static
    // storage (one object each for the whole run; never deleted here).
    enum Object : int {
        kIngamePage,
        kMainMenu,
        kMainMenuInGame,
        kGameFiles,
        kMainMenuVideo,
        kOptionsMenu,
        kMedalReward,
        kNavigator,
        kAchievementWindow,
        kOrderMenu,
        kPopUpMenu,
        kMessageTicker,
        kVehicleBrowserAmbulance,
        kVehicleBrowserFire,
        kVehicleBrowserPolice,
        kVehicleBrowserTechnical,
        kVehicleInfo,
        kLoadingPage,
        kDownloadPage,
        kInfos,
        kActions,
        kTipsScroller,
        kRadar,
        kThermalView,
        kPausePage,
        kObjectives,
        kMinimapIcons,
        kTransevacMenu,
        kQuestBox,
        kChatWindow,
        kSupervisor,
        kHelpText,
        kGameSpeed,
        kSlideWindow,
        kTutorialNotice,
        kMPAlarm,
        kFreeplayMPScore,
        kCameraUnderHeli,
        kGildraProgress,
        kProgressWindow2013,
        kEndScreen2013,
        kProgressWindow2014,
        kEndScreen2014,
        kScreenEffect,
        kDerrick,
        // Static dialogs.
        kFirstStatic,
        kFullscreenVideo = kFirstStatic,
        kNotice,
        kIngameNotice,
        kNoticeAwardMP,
        kEarning,
        kFreeplayBuySell,
        kFreeplayQuit,
        kTutorialMessage,
        kTutorialOverlay,
        kTutorialInstruction,
        kLoadingSaveGame,
        kMissionFailed,
        kMissionSucceeded,
        kFreeplayFinished,
        kFreeplayFailed,
        kFreeplayRanking,
        kPublishScore,
        kNewHighscore,
        kNewCampaignHighscore,
        kShowLocalHighscore,
        kShowLocalCampaignHighscore,
        kModsMenu,
        kFreeplayMenu,
        kFreeplayGildraMenu,
        kFreeplayMenu2013,
        kFreeplayMenu2014,
        kFreeplayHighscore,
        kVoiceMenu,
        kCredits,
        kAchievements,
        kCampaignMenuGildra,
        kCampaignMenu2013,
        kCampaignMenu2014,
        kCampaignHighscore,
        kLoadSaveMenu,
        kMatchmaking,
        kCreateServer,
        kLobby,
        kLobbyFinish,
        kSelectGameVersionMenu,
        kObjectCount
    };
    static bool IsStatic(Object object) { return object >= kFirstStatic; }
    // The member's or the class's name ("Navigator", "CSw3MissionFailed").
    static const char* GetObjectName(Object object);

    // What the tables do to one object. A heap object's slot makes and deletes it and
    // keeps its member pointer; a static dialog's slot only reaches it.
    class Slot {
    public:
        virtual ~Slot() = default;
        // Makes the object (a static one is there already); false when it cannot be made.
        virtual bool Make() = 0;
        virtual bool Exists() const = 0;
        // CSw3Dialog::Open, or a page's open.
        virtual void Open() {}
        virtual void CloseNow() {}
        // The dialog's close (out of the UI tree).
        virtual void Close() {}
        // The screen's own close operation where it has one.
        virtual void CloseOwn() { Close(); }
        // Attached at the root without being shown.
        virtual void Attach() {}
        virtual void Hide() {}
        // The object's own Init (panels that bind to elements of earlier ones).
        virtual void Init() {}
        virtual void SetDepartment(const char16_t*) {}
        virtual bool IsAttached() const { return false; }
        // Deletes a heap object and nulls its member; nothing for a static one.
        virtual void Delete() {}
        // The object as an element and as an animated dialog; null when it is none.
        virtual UIElement* GetElement() const { return nullptr; }
        virtual CSw3Dialog* GetDialog() const { return nullptr; }
    };
    // The slot the tables use for the object; null while its class does not exist.
    static Slot* GetSlot(Object object);

    // Element classes, palette, UI start and tooltip style. False (with "User Interface
    // unable to initialize" on console and log) when the UI does not start.
    static bool Init();
    // Destroys the panels that exist, then creates them all in their fixed order. False
    // ("Unable to initialize IngameGui") when the in-game page cannot be built; nothing
    // else is created then.
    static bool InitIngameGui();
    // The menu screens; false ("Unable to initialize Main Menu") when the main menu cannot
    // be made, after the others.
    static bool InitMenus();
    // Each closes what is attached and deletes the heap objects, in their fixed order.
    static void DestroyIngameGui();
    static void DestroyMenus();
    // The UI manager's shut-down, both teardowns, then the UI stops.
    static void Destroy();

    // The names the element classes are registered under, in registration order; a class
    // that does not exist yet is listed without a factory.
    static constexpr int kElementClassCount = 24;
    static const char* GetElementClassName(int index);
    static bool HasElementClass(int index);

    // Hooks. The UI's start (StartUI unless replaced, for tests); the editor's hider of
    // its widget desktop (installed while the editor's desktop exists); a maker of the
    // slot of every object (tests build one test dialog per row; null: the classes' own).
    using SlotMaker = std::function<std::unique_ptr<Slot>(Object)>;
    static void SetUIStarter(bool (*start)());
    static void SetEditorDesktopHider(void (*hide)());
    static void SetSlotMaker(SlotMaker maker);

    // The whole in-game interface hidden and brought back as it was. The hide remembers
    // which panels were visible and, with closeOpen, closes the open ones animated and
    // remembers them; the show brings the remembered ones back and, with reopen, slides
    // the closed ones in one after another, half a second apart. openObjectives keeps the
    // thermal view, the info bar and the browsers closed and opens the objectives panel.
    static void HideIngameGui(bool closeOpen);
    static void ShowIngameGui(bool reopen, bool openObjectives);
    // A cutscene's bars hide the panels with marks of their own and bring them back as
    // they were at the bars' end. While the bars hold, an ordinary show brings nothing
    // back (its panels return with the bars' end) and an ordinary hide takes the bars'
    // marks over; while an ordinary hide waits for its show, the bars' end brings nothing
    // back either (that show does). EndCutsceneHold (a game's reset) lets go without
    // showing anything: the next ordinary show brings the bars' panels back.
    static void HideIngameGuiForCutscene(bool closeOpen);
    static void ShowIngameGuiAfterCutscene(bool reopen, bool openObjectives);
    static bool IsIngameGuiHeldByCutscene();
    static void EndCutsceneHold();
    // Whether a panel the hide remembers is visible now. A second hide forgets what the
    // first one hid: a caller that only has to be sure the panels are out of the way asks
    // this first, so that the show still brings back what the first hide took away.
    static bool IsIngameGuiShown();
    // The panels' starting state: the common reset, then that of a freeplay game, of the
    // static campaign (freeplay mode 2) and of a campaign or scripted mission.
    static void ResetIngameGui();
    static void PrepareFreeplay();
    static void PrepareStaticCampaign();
    static void PrepareMission();

    // A chat line as the chat boxes draw it: the system sender's text alone in palette
    // entry 5; anyone else's "<sender> " and the text in the sender's player colour
    // (entries 6-9; 6 for a sender who is no player), both drawn literally.
    static std::u16string FormatChatLine(const std::u16string& sender, const std::u16string& text);

    // The mission's money changed: an open vehicle info sheet and buy and sell dialog
    // show it.
    static void OnMoneyChanged();
    // The browser entry of a vehicle prototype (browsers asked ambulance first), and the
    // browser of a department (its name without regard to case); null when none.
    static VehicleListItem* FindBrowserEntry(const std::u16string& prototype);
    static CSw3VehicleBrowser* FindBrowserFor(const std::u16string& department);
    // An object left the world: the info bar lets go of it; a vehicle is destroyed or
    // returned for the browsers.
    static void OnObjectRemoved(EGenericObject* object);
    // The browsers' new-vehicle highlight; always off while q4_highlightnewvehicles is.
    static void SetHighlightNewVehicles(bool highlight);
    static bool GetHighlightNewVehicles() { return s_highlightNewVehicles; }

    // The chat: a line shown is printed and kept (the chat window draws the kept lines),
    // and a line the local player types goes to the host or out to every client.
    struct ChatLine {
        const Game* game; // the game that showed it
        std::u16string sender;
        std::u16string text;
    };
    // The most lines kept; older ones fall out.
    static constexpr size_t kKeptLines = 64;
    // The sender of the game's own lines (a player leaving); no player name holds it.
    static constexpr char16_t kSystemSender[] = u"\u0001";

    // Prints "SW3Interface::ShowChatLine(%S, %S)" and keeps the line; nothing without a
    // game.
    static void ShowChatLine(const std::u16string& sender, const std::u16string& text);
    // A client only asks its host (the line comes back like everyone's); a host sends
    // the line to its clients and shows it; outside a session nothing happens.
    static void SendChatLine(const std::u16string& sender, const std::u16string& text);
    static const std::deque<ChatLine>& GetChatLines();
    static void ClearChatLines();

    // The message ticker: a message shown is printed and kept (red, green, blue 0-1)
    // until the ticker exists to scroll it; nothing without a game.
    struct TickerMessage {
        std::u16string text;
        float red, green, blue;
    };
    static void ShowTickerMessage(const std::u16string& text, float red, float green, float blue);
    static const std::deque<TickerMessage>& GetTickerMessages();
    // How many lines were shown in all, also those the kept ones have pushed out.
    static size_t GetTickerMessagesShown();
    static void ClearTickerMessages();
    // The end of a multiplayer match, until the result screens exist: the award trophy
    // opened for the local player.
    struct MatchEndScreens {
        int trophyOpens = 0;
    };
    static void OpenAwardTrophy();
    static const MatchEndScreens& GetMatchEndScreens();
    static void ResetMatchEndScreens();

    // The vehicle market. A client's wish runs on the host as the buy or sell step of the
    // record in the browser that owns the unit; a change made there is applied on each
    // client. The browsers are asked in the order ambulance, fire department, police,
    // technical relief; the record is the one at the index when its unit has the name,
    // else the first of that name (peers may list units in another order). A unit no
    // browser lists changes nothing, nor does a wish for an index outside that browser's
    // list.
    enum MarketStep { kBuy = 100, kSell = 101 };
    static void RunMarketStep(int step, const std::u16string& unit, int index);
    // change: 0 ordered, 1 returned, 2 destroyed removed, 3 bought, 4 sold.
    static void ApplyMarketChange(int change, const std::u16string& unit, int index);
    // The first browser whose list holds the unit name, or null.
    static CSw3VehicleBrowser* FindBrowserOfUnit(const std::u16string& unit);

    // Voice commands: a modal dialog (a question, a message box) stands in front of the
    // game.
    static bool IsModalOpen();

    // While set the department keys open no base (missions lock them while they load).
    static void SetBasesLocked(bool locked) { s_basesLocked = locked; }
    static bool AreBasesLocked() { return s_basesLocked; }

    // A change of the player's vehicle stock shows at once in an open vehicle info panel
    // (its totals are refreshed); the requests are counted as well.
    static void RefreshOpenVehicleInfo();
    static int GetVehicleInfoRefreshCount();
    static void ClearVehicleInfoRefreshCount();

private:
    static inline bool s_basesLocked = false;
    static inline bool s_highlightNewVehicles = false;
};
