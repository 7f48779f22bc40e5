// The in-game interface hidden and shown again (with one sliding test dialog standing in
// for every panel), the starting states, and the chat line's form.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/ingame/Sw3ResultDisplay.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/state/Game.h"
#include "guitestutil.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Object = SW3Interface::Object;
using SW = SW3Interface;

// A sliding dialog that ends open; it logs the delays it is opened with.
class VisDialog : public CSw3Dialog {
public:
    explicit VisDialog(Object o) : object(o) {}
    bool Create() override { return true; }
    void OpenAnimated(float delay) override {
        delays.push_back(delay);
        CSw3Dialog::OpenAnimated(delay);
    }
    Object object;
    std::vector<float> delays;
};

class VisSlot : public SW3Interface::Slot {
public:
    explicit VisSlot(Object o) : object(o) {}
    ~VisSlot() override { DeleteDialog(); }
    bool Make() override {
        if (!dialog) dialog = new VisDialog(object);
        return true;
    }
    bool Exists() const override { return dialog != nullptr; }
    void Open() override {
        dialog->Open();
        dialog->SetSlide(0, 0, 0, 100, 1.0f, false);
    }
    void CloseNow() override { dialog->CloseNow(); }
    void Close() override { dialog->Close(); }
    void Attach() override { dialog->UIDialog::Open(nullptr); }
    void Hide() override { dialog->Hide(); }
    bool IsAttached() const override { return dialog && dialog->IsAttached(); }
    void Delete() override {
        if (!SW3Interface::IsStatic(object)) DeleteDialog();
    }
    UIElement* GetElement() const override { return dialog; }
    CSw3Dialog* GetDialog() const override { return dialog; }
    void DeleteDialog() {
        if (!dialog) return;
        UIManager::GetInstance() ? UIManager::GetInstance()->DestroyElement(dialog) : delete dialog;
        dialog = nullptr;
    }
    Object object;
    VisDialog* dialog = nullptr;
};

// The panels the hide and the show treat, in no particular order.
const Object kPanels[] = {SW::kIngamePage,
                          SW::kNavigator,
                          SW::kSlideWindow,
                          SW::kGameSpeed,
                          SW::kInfos,
                          SW::kActions,
                          SW::kRadar,
                          SW::kDerrick,
                          SW::kObjectives,
                          SW::kPopUpMenu,
                          SW::kThermalView,
                          SW::kSupervisor,
                          SW::kOrderMenu,
                          SW::kVehicleBrowserAmbulance,
                          SW::kVehicleBrowserFire,
                          SW::kVehicleBrowserPolice,
                          SW::kVehicleBrowserTechnical};

class SW3VisibilityTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SW3Interface::SetSlotMaker([](Object o) { return std::make_unique<VisSlot>(o); });
        // Every panel attached, shown and open: the state a running game may be in.
        for (int i = 0; i < SW::kObjectCount; ++i) {
            VisSlot* slot = Slot(Object(i));
            slot->Make();
            slot->Open();
        }
    }
    void TearDown() override {
        SW3Interface::SetSlotMaker(nullptr);
        GuiTest::TearDown();
    }
    static VisSlot* Slot(Object o) { return static_cast<VisSlot*>(SW3Interface::GetSlot(o)); }
    static VisDialog* D(Object o) { return Slot(o)->dialog; }
    static std::string Name(Object o) { return SW3Interface::GetObjectName(o); }
    // Each panel: hidden, open.
    static std::map<std::string, std::pair<bool, bool>> State() {
        std::map<std::string, std::pair<bool, bool>> out;
        for (Object o : kPanels) out[Name(o)] = {D(o)->IsHidden(), D(o)->IsOpen()};
        return out;
    }
    // Each panel: hidden.
    static std::map<std::string, bool> Hiddens() {
        std::map<std::string, bool> out;
        for (Object o : kPanels) out[Name(o)] = D(o)->IsHidden();
        return out;
    }
    static void ClearDelays() {
        for (int i = 0; i < SW::kObjectCount; ++i) D(Object(i))->delays.clear();
    }
    // The panels opened animated by the show, with their delays.
    static std::map<std::string, std::vector<float>> Delays() {
        std::map<std::string, std::vector<float>> out;
        for (int i = 0; i < SW::kObjectCount; ++i)
            if (!D(Object(i))->delays.empty()) out[Name(Object(i))] = D(Object(i))->delays;
        return out;
    }
};

TEST_F(SW3VisibilityTest, HideWithoutClosingAndShowWithoutReopeningRestoreEveryPanel) {
    // A mix: some closed, one hidden before the hide (it stays hidden).
    for (Object o : {SW::kRadar, SW::kVehicleBrowserPolice, SW::kThermalView}) D(o)->CloseNow();
    D(SW::kSupervisor)->Hide();
    const auto before = State();
    SW3Interface::HideIngameGui(false);
    for (Object o : kPanels) EXPECT_TRUE(D(o)->IsHidden()) << Name(o);
    SW3Interface::ShowIngameGui(false, false);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(Delays().empty()) << "nothing slides without reopen";
}

TEST_F(SW3VisibilityTest, ReopenSlidesTheOpenPanelsInHalfASecondApart) {
    struct Case {
        const char* name;
        std::vector<Object> open; // every other panel closed before the hide
        std::map<std::string, std::vector<float>> delays;
    };
    const std::vector<Case> cases = {
        {"radar and info bar", {SW::kRadar, SW::kInfos}, {{"Radar", {0.0f}}, {"Infos", {0.5f}}}},
        {"everything",
         {SW::kObjectives, SW::kRadar, SW::kThermalView, SW::kNavigator, SW::kInfos,
          SW::kVehicleBrowserAmbulance, SW::kVehicleBrowserFire, SW::kVehicleBrowserPolice,
          SW::kVehicleBrowserTechnical},
         {{"Objectives", {0.0f}},
          {"Radar", {0.5f}},
          {"ThermalView", {1.0f}},
          {"Navigator", {1.5f}},
          {"Infos", {2.0f}},
          {"VehicleBrowsers[0]", {2.5f}},
          {"VehicleBrowsers[1]", {3.0f}},
          {"VehicleBrowsers[2]", {3.5f}},
          {"VehicleBrowsers[3]", {4.0f}}}},
        {"navigator only", {SW::kNavigator}, {{"Navigator", {0.0f}}}},
    };
    for (const Case& c : cases) {
        for (Object o : kPanels) {
            D(o)->Show();
            D(o)->CloseNow();
        }
        for (Object o : c.open) D(o)->OpenNow();
        ClearDelays();
        SW3Interface::HideIngameGui(true);
        for (Object o : c.open) EXPECT_FALSE(D(o)->IsOpen()) << c.name << ": " << Name(o) << " closes";
        SW3Interface::ShowIngameGui(true, false);
        EXPECT_EQ(Delays(), c.delays) << c.name;
        for (Object o : kPanels) EXPECT_FALSE(D(o)->IsHidden()) << c.name << ": " << Name(o);
    }
}

TEST_F(SW3VisibilityTest, OpenObjectivesKeepsTheSideBarsClosedAndOpensTheObjectives) {
    for (Object o : kPanels) D(o)->CloseNow();
    for (Object o : {SW::kThermalView, SW::kInfos, SW::kVehicleBrowserFire, SW::kNavigator}) D(o)->OpenNow();
    ClearDelays();
    SW3Interface::HideIngameGui(true);
    SW3Interface::ShowIngameGui(true, true);
    const auto delays = Delays();
    // The objectives panel was not open; it opens with the delay of the last step that
    // ran (the navigator's, 0.5), after the radar's and the derrick's 0.
    ASSERT_TRUE(delays.count("Objectives"));
    EXPECT_EQ(delays.at("Objectives").back(), 0.5f);
    EXPECT_EQ(delays.count("ThermalView"), 0u);
    EXPECT_EQ(delays.count("Infos"), 0u);
    EXPECT_EQ(delays.count("VehicleBrowsers[1]"), 0u);
    EXPECT_EQ(delays.at("Navigator"), std::vector<float>{0.0f}) << "the navigator does reopen";
}

TEST_F(SW3VisibilityTest, TheDerrickWindowReopensOnlyWhenTheRadarCameBackByOtherCode) {
    for (bool shownMeanwhile : {false, true}) {
        for (Object o : kPanels) {
            D(o)->Show();
            D(o)->CloseNow();
        }
        D(SW::kRadar)->OpenNow();
        D(SW::kDerrick)->OpenNow();
        ClearDelays();
        SW3Interface::HideIngameGui(true);
        if (shownMeanwhile) D(SW::kRadar)->Show();
        SW3Interface::ShowIngameGui(true, false);
        const auto delays = Delays();
        EXPECT_EQ(delays.count("Radar"), shownMeanwhile ? 0u : 1u) << shownMeanwhile;
        EXPECT_EQ(delays.count("Derrick"), shownMeanwhile ? 1u : 0u) << shownMeanwhile;
    }
}

TEST_F(SW3VisibilityTest, ASecondHideForgetsWhatTheFirstHid) {
    SW3Interface::HideIngameGui(false);
    SW3Interface::HideIngameGui(false);
    SW3Interface::ShowIngameGui(true, false);
    for (Object o : kPanels) {
        const bool browser = o >= SW::kVehicleBrowserAmbulance && o <= SW::kVehicleBrowserTechnical;
        // The browsers are shown by every show, whatever was marked.
        EXPECT_EQ(D(o)->IsHidden(), !browser && o != SW::kDerrick) << Name(o);
    }
}

TEST_F(SW3VisibilityTest, ThePanelsCountAsShownWhileOneTheHideRemembersIsVisible) {
    EXPECT_TRUE(SW3Interface::IsIngameGuiShown()) << "every panel shown";
    SW3Interface::HideIngameGui(false);
    EXPECT_FALSE(SW3Interface::IsIngameGuiShown()) << "after the hide";
    // The browsers and the derrick window come back by every show: alone they are no sign
    // of a shown interface; each of the others alone is.
    for (Object o : kPanels) {
        D(o)->Show();
        const bool unmarked =
            o == SW::kDerrick || (o >= SW::kVehicleBrowserAmbulance && o <= SW::kVehicleBrowserTechnical);
        EXPECT_EQ(SW3Interface::IsIngameGuiShown(), !unmarked) << Name(o);
        D(o)->Hide();
    }
}

TEST_F(SW3VisibilityTest, APanelShownByItsOwnCodeMeanwhileIsLeftAlone) {
    for (Object o : kPanels) D(o)->CloseNow();
    D(SW::kInfos)->OpenNow();
    SW3Interface::HideIngameGui(true);
    D(SW::kInfos)->Show(); // its own code brought it back, closed
    ClearDelays();
    SW3Interface::ShowIngameGui(true, false);
    EXPECT_EQ(Delays().count("Infos"), 0u);
    EXPECT_FALSE(D(SW::kInfos)->IsOpen());
}

TEST_F(SW3VisibilityTest, HideAlwaysClosesTheVehicleInfoAndTheAlarmAndHidesTheHelp) {
    SW3Interface::HideIngameGui(false);
    EXPECT_FALSE(D(SW::kVehicleInfo)->IsOpen());
    EXPECT_FALSE(D(SW::kMPAlarm)->IsOpen());
    EXPECT_TRUE(D(SW::kMPAlarm)->IsHidden());
    EXPECT_TRUE(D(SW::kHelpText)->IsHidden());
    EXPECT_TRUE(D(SW::kCameraUnderHeli)->IsHidden());
    EXPECT_FALSE(D(SW::kMissionSucceeded)->IsAttached()) << "closed by its own close";
    SW3Interface::ShowIngameGui(false, false);
    EXPECT_FALSE(D(SW::kCameraUnderHeli)->IsAttached()) << "never left on screen by the show";
    D(SW::kTutorialInstruction)->Show();
    SW3Interface::ShowIngameGui(false, false);
    EXPECT_TRUE(D(SW::kTutorialInstruction)->IsHidden());
}

TEST_F(SW3VisibilityTest, TheCommonResetOpensTheBarsAndClosesTheBrowsers) {
    SW3Interface::HideIngameGui(false);
    SW3Interface::ResetIngameGui();
    for (Object o : {SW::kInfos, SW::kActions, SW::kNavigator}) {
        EXPECT_FALSE(D(o)->IsHidden()) << Name(o);
        EXPECT_TRUE(D(o)->IsOpen()) << Name(o);
    }
    for (Object o : {SW::kVehicleBrowserAmbulance, SW::kVehicleBrowserTechnical}) {
        EXPECT_FALSE(D(o)->IsHidden()) << Name(o);
        EXPECT_FALSE(D(o)->IsOpen()) << Name(o);
    }
    for (Object o : {SW::kPopUpMenu, SW::kTransevacMenu, SW::kFreeplayMPScore, SW::kMPAlarm})
        EXPECT_TRUE(D(o)->IsHidden()) << Name(o);
    manager->RestrictToBlinkingButtons();
    SW3Interface::ResetIngameGui();
    EXPECT_FALSE(manager->IsRestricted());
}

TEST_F(SW3VisibilityTest, TheStartingStatesOfTheThreeKindsOfGame) {
    SW3Interface::HideIngameGui(false);
    SW3Interface::PrepareFreeplay();
    EXPECT_FALSE(D(SW::kOrderMenu)->IsHidden());
    EXPECT_TRUE(D(SW::kRadar)->IsOpen());
    EXPECT_TRUE(D(SW::kThermalView)->IsHidden()) << "no unit that sees heat in the catalogue";
    EXPECT_EQ(D(SW::kObjectives)->delays, std::vector<float>{0.0f}) << "opens at once";

    SW3Interface::PrepareStaticCampaign();
    EXPECT_TRUE(D(SW::kOrderMenu)->IsHidden());
    EXPECT_TRUE(D(SW::kNavigator)->IsOpen());

    D(SW::kSupervisor)->Show();
    SW3Interface::PrepareMission();
    EXPECT_TRUE(D(SW::kSupervisor)->IsHidden());
    EXPECT_TRUE(D(SW::kThermalView)->IsHidden()) << "only mission 12 has it";
    EXPECT_TRUE(D(SW::kObjectives)->IsOpen());
}

// A cutscene's bars and the ordinary hide and show (a script's, the save's, a menu's) in
// every order a mission meets them: the panels stay away under the bars and while an
// ordinary hide waits for its show, and then come back as they were before either.
TEST_F(SW3VisibilityTest, ThePanelsStayUnderACutscenesBarsAndComeBackAsTheyWere) {
    struct Case {
        const char* name;
        const char* steps; // H/S ordinary hide/show, B/E the bars begin/end, R a game's reset
        const char* shown; // after each step: s the panels as they were, h all hidden
    };
    const Case cases[] = {
        {"the bars alone", "BE", "hs"},
        {"a script hides before the bars and shows under them", "HBSE", "hhhs"},
        {"a script hides before the bars and shows after them", "HBES", "hhhs"},
        {"a script hides under the bars", "BHES", "hhhs"},
        {"a save under the bars", "BHSE", "hhhs"},
        {"a second cutscene begins under the bars", "BBE", "hhs"},
        {"the bars begin again once a script showed a panel", "BSBE", "hhhs"},
        {"the bars' end without bars", "HE", "hh"},
        {"a second bars' end", "BEE", "hss"},
        {"a game's reset under the bars", "BR", "hh"},
        {"a game's reset under the bars, then the next game's show", "BRS", "hhs"},
    };
    sw3::InstallResultScreens();
    EMissionDisplay* display = GetMissionDisplay();
    for (const Case& c : cases) {
        SW3Interface::EndCutsceneHold();
        SW3Interface::ShowIngameGui(false, false);
        for (Object o : kPanels) {
            D(o)->Show();
            D(o)->OpenNow();
        }
        // A mix: two closed, one hidden before anything (it stays hidden).
        for (Object o : {SW::kRadar, SW::kVehicleBrowserPolice}) D(o)->CloseNow();
        D(SW::kSupervisor)->Hide();
        const auto before = Hiddens();
        bool held = false;
        for (size_t i = 0; c.steps[i]; ++i) {
            switch (c.steps[i]) {
                case 'H': SW3Interface::HideIngameGui(false); break;
                case 'S': SW3Interface::ShowIngameGui(false, false); break;
                case 'B': display->HideIngameGui(true); break;
                case 'E': display->ShowIngameGui(true, false); break;
                case 'R': SW3Interface::EndCutsceneHold(); break;
            }
            const std::string at = std::string(c.name) + ", step " + std::to_string(i + 1);
            if (c.shown[i] == 's') {
                EXPECT_EQ(Hiddens(), before) << at;
            } else {
                for (Object o : kPanels) EXPECT_TRUE(D(o)->IsHidden()) << at << ": " << Name(o);
            }
            if (c.steps[i] == 'B' || c.steps[i] == 'E' || c.steps[i] == 'R') held = c.steps[i] == 'B';
            EXPECT_EQ(SW3Interface::IsIngameGuiHeldByCutscene(), held) << at;
        }
    }
    sw3::UninstallResultScreens();
}

// The training hides the panels once and then shows them one by one: a panel shown so
// before the bars comes back after them, though that first hide still waits for its show;
// what the hide took and nothing shows again (the browsers) stays away until that show.
TEST_F(SW3VisibilityTest, APanelShownAloneAfterAHideComesBackAfterTheBars) {
    sw3::InstallResultScreens();
    EMissionDisplay* display = GetMissionDisplay();
    SW3Interface::EndCutsceneHold();
    SW3Interface::ShowIngameGui(false, false);
    for (Object o : kPanels) D(o)->Show();
    SW3Interface::HideIngameGui(false);
    D(SW::kObjectives)->Show();
    display->HideIngameGui(true);
    EXPECT_TRUE(D(SW::kObjectives)->IsHidden());
    display->ShowIngameGui(true, false);
    EXPECT_FALSE(D(SW::kObjectives)->IsHidden()) << "the panel shown before the bars";
    EXPECT_TRUE(D(SW::kVehicleBrowserFire)->IsHidden()) << "the first hide still waits for its show";
    SW3Interface::ShowIngameGui(false, false);
    EXPECT_FALSE(D(SW::kVehicleBrowserFire)->IsHidden());
    sw3::UninstallResultScreens();
}

// The bars slide the panels that were open back in after them, as the ordinary show does.
TEST_F(SW3VisibilityTest, TheBarsEndSlidesThePanelsThatWereOpenBackIn) {
    sw3::InstallResultScreens();
    SW3Interface::EndCutsceneHold();
    SW3Interface::ShowIngameGui(false, false);
    for (Object o : kPanels) D(o)->CloseNow();
    for (Object o : {SW::kNavigator, SW::kInfos}) D(o)->OpenNow();
    ClearDelays();
    GetMissionDisplay()->HideIngameGui(true);
    EXPECT_FALSE(D(SW::kNavigator)->IsOpen()) << "closed under the bars";
    SW3Interface::HideIngameGui(true); // the save's
    SW3Interface::ShowIngameGui(true, false);
    EXPECT_TRUE(Delays().empty()) << "nothing slides in under the bars";
    GetMissionDisplay()->ShowIngameGui(true, false);
    const std::map<std::string, std::vector<float>> slid = {{"Navigator", {0.0f}}, {"Infos", {0.5f}}};
    EXPECT_EQ(Delays(), slid);
    sw3::UninstallResultScreens();
}

// Before the panels exist (and with classes missing) every operation does nothing.
TEST(SW3VisibilityNoPanels, NothingToHideOrShow) {
    SW3Interface::SetSlotMaker([](Object) { return nullptr; });
    SW3Interface::HideIngameGui(true);
    SW3Interface::ShowIngameGui(true, true);
    SW3Interface::ResetIngameGui();
    SW3Interface::PrepareFreeplay();
    SW3Interface::PrepareStaticCampaign();
    SW3Interface::PrepareMission();
    SW3Interface::OnObjectRemoved(nullptr);
    EXPECT_EQ(SW3Interface::FindBrowserFor(u"Police"), nullptr);
    EXPECT_EQ(SW3Interface::FindBrowserEntry(u"x"), nullptr);
    SW3Interface::SetSlotMaker(nullptr);
}

// --- Chat lines ---

TEST(SW3ChatLine, TheSenderDecidesTheColourAndNothingOfTheirsIsReadAsMarkup) {
    Game game;
    game.GetPlayer(0).SetInUse(true);
    game.GetPlayer(0).SetName(u"Ann");
    game.GetPlayer(2).SetInUse(true);
    game.GetPlayer(2).SetName(u"Bob");
    game.GetPlayer(3).SetInUse(true);
    game.GetPlayer(3).SetName(u"Bob"); // the last match wins
    game.GetPlayer(1).SetName(u"Eve"); // not in use
    const std::u16string esc = u"\u001b", end = u"\u001c";
    struct Case {
        std::u16string sender, text, line;
    };
    const std::vector<Case> cases = {
        {u"\u0001", u"Ann left", u"\u00a7(5)" + esc + u"Ann left"},
        {u"Ann", u"hi", u"<" + esc + u"Ann" + end + u"> \u00a7(6)" + esc + u"hi" + end},
        {u"Bob", u"go", u"<" + esc + u"Bob" + end + u"> \u00a7(9)" + esc + u"go" + end},
        {u"bob", u"go", u"<" + esc + u"bob" + end + u"> \u00a7(6)" + esc + u"go" + end},
        {u"Eve", u"x", u"<" + esc + u"Eve" + end + u"> \u00a7(6)" + esc + u"x" + end},
        // A sender or text trying to end the literal stretch and colour the rest.
        {u"B\u001cob", u"a\u001c\u00a7(11)b\u001b",
         u"<" + esc + u"Bob" + end + u"> \u00a7(9)" + esc + u"a\u00a7(11)b" + end},
    };
    for (const Case& c : cases) {
        const std::u16string line = SW3Interface::FormatChatLine(c.sender, c.text);
        EXPECT_EQ(std::vector<char16_t>(line.begin(), line.end()),
                  std::vector<char16_t>(c.line.begin(), c.line.end()))
            << BLWString(std::u16string_view(c.sender)).ToNarrow().GetText();
    }
    // Long lines stay whole.
    const std::u16string longText(10000, u'x');
    EXPECT_EQ(SW3Interface::FormatChatLine(u"Ann", longText).size(), longText.size() + 14);
}

class SW3ChatShown : public guitest::GuiTest {};

TEST_F(SW3ChatShown, AShownLineIsPrintedEvenWithoutAGame) {
    GetConsole()->Clear();
    SW3Interface::ClearChatLines();
    SW3Interface::ShowChatLine(u"Ann", u"hello");
    const auto lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SW3Interface::ShowChatLine(Ann, hello)"), lines.end());
    EXPECT_TRUE(SW3Interface::GetChatLines().empty()) << "nothing kept without a game";
}

} // namespace
