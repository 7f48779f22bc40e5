// The server browser: the mode it opens in and what each mode sends, the refresh's two
// seconds, the servers and their details, the sort buttons, joining and its conditions,
// the pending create-server and Back, the online check with its one update per run, a
// missing element, floods of replies, and the update download's progress sink.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/Sw3ServerList.h"
#include "GUI/menus/CSw3CreateServerMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Matchmaking.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "menufixtures.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UITextEdit.h"

#include <string>
#include <vector>

namespace {

// Time in seconds that the fixture's appTime source returns. Only assignments in the tests move
// it, so running frames leaves the browser's clock standing and the refresh limit can be measured
// to a tenth of a second.
double g_matchmakingAppTime = 0.0;

// Just enough of a notice for the online check to open one: two texts and two buttons inside its
// box. SetUp writes it beside the browser's own layout.
const char* kMatchmakingNoticeLayout =
    "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
    "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<StaticText id=\"textHeader\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<Button id=\"btnOk\" width=\"100\" height=\"30\"/><Button id=\"btnCancel\" width=\"100\" height=\"30\"/>"
    "</Box></dialog>";

// The template of one list row. MatchmakingLayout puts it inside the list's element node, so a
// layout that turns the list into a box carries no row at all.
std::string ServerRow() {
    std::string row = "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>"
                      "<Button id=\"btnDoubleSelect\" width=\"100\" height=\"20\"/>"
                      "<StaticBitmap id=\"bmpLock\" image=\"base:gui/px.dds\"/>"
                      "<Button id=\"btnLockHelp\" width=\"10\" height=\"10\"/>"
                      "<StaticBitmap id=\"bmpHighlight\" image=\"base:gui/px.dds\"/>";
    for (const char* id : {"textServerName", "textSlots", "textGameMode", "textMap", "textPing"})
        row +=
            std::string("<StaticText id=\"") + id + "\" font=\"base:Fonts/t\" width=\"40\" height=\"10\"/>";
    return row;
}

// Every element the browser finds; the one named "without" renamed away, and "listServers"
// made a plain box when asked.
std::string MatchmakingLayout(const std::string& without = "", bool listAsBox = false) {
    // Renaming instead of leaving out keeps the XML whole, so the lookup by id is the one thing
    // that fails: without "editPassword" the edit is still built, but as "editPassword_gone". The
    // default empty string equals no id and renames nothing.
    auto id = [&](const std::string& name) { return name == without ? name + "_gone" : name; };
    std::string xml = "<dialog id=\"ServerBrowser\" version=\"1\"><Box id=\"" + id("matchmaking") +
                      "\" width=\"1000\" height=\"744\"><Define id=\"colorOpen\" value=\"00ff00\"/>"
                      "<Define id=\"colorRunning\" value=\"808080\"/>";
    for (const char* pair :
         {"MatchmakingBtnEnter", "MatchmakingBtnBack", "btnCreateServer", "btnMatchmakingRefresh"}) {
        // The partner's id passes through the renaming on its own, after the "2" is added. Asking
        // for "MatchmakingBtnEnter2" therefore removes the partner and leaves
        // "MatchmakingBtnEnter" in place.
        xml += menufixture::Pair(id(pair).c_str());
        xml += menufixture::Pair(id(std::string(pair) + "2").c_str());
    }
    for (const char* button :
         {"MatchmakingBtnConnectionTypeLeft", "MatchmakingBtnConnectionTypeRight",
          "MatchmakingBtnServerListUp", "MatchmakingBtnServerListDown", "MatchmakingBtnSortProtected",
          "MatchmakingBtnSortServerName", "MatchmakingBtnSortSlots", "MatchmakingBtnSortMission",
          "MatchmakingBtnSortGametype", "MatchmakingBtnSortLatency"})
        xml += "<Button id=\"" + id(button) + "\" width=\"20\" height=\"20\"/>";
    xml += "<StaticBitmap id=\"" + id("bmpFieldeditPassword") + "\" width=\"200\" height=\"20\"/>";
    for (const char* text : {"textMode", "textPlayers", "textNationality", "textTitleServerName",
                             "textEmptyList", "MatchmakingPasswordTitle"})
        xml += "<StaticText id=\"" + id(text) + "\" font=\"base:Fonts/t\" width=\"200\" height=\"10\"/>";
    for (const char* edit : {"editPlayerName", "editPassword"})
        xml += "<TextEdit id=\"" + id(edit) +
               "\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\" width=\"200\" height=\"20\"/>";
    xml += "<Box id=\"" + id("boxServerDetails") + "\" width=\"100\" height=\"100\"/>";
    // The x values of this panel and of boxServerList are the resting places that the centring
    // test reads back as 34 and 420. Change them together.
    xml += "<Box id=\"" + id("MatchmakingLeftTopSlider") +
           "\" x=\"34\" y=\"168\" width=\"336\" height=\"236\"/>";
    xml += "<Box id=\"" + id("MatchmakingLeftDownSlider") +
           "\" x=\"34\" y=\"420\" width=\"336\" height=\"66\"/>";
    xml += "<Box id=\"" + id("boxServerList") + "\" x=\"420\" y=\"40\" width=\"560\" height=\"680\"/>";
    // The id stays "listServers" and only the kind of element changes, which tests that the
    // browser looks for a server list and not merely for something with that id.
    if (listAsBox)
        xml += "<Box id=\"listServers\" width=\"10\" height=\"10\"/>";
    else
        xml += "<Sw3ServerList id=\"" + id("listServers") +
               "\" width=\"100\" height=\"60\" canselect=\"true\"><prev id=\"p\"/><next id=\"n\"/>"
               "<element id=\"row\" height=\"20\">" +
               ServerRow() + "</element></Sw3ServerList>";
    return xml + "</Box></dialog>";
}

// A reply with defaults for an ordinary server that can be joined: not protected, not running, one
// of four places taken. The tests see game mode 3 as "Free play" and 4 as "Challenge". The nation
// is given in lower case because the details are expected to show it as "DE".
ServerQueryResult Server(const char* address, const char16_t* name, int ping = 30, bool locked = false,
                         bool running = false, int gameMode = 3) {
    ServerQueryResult q;
    q.address = address;
    q.name = name;
    q.ping = ping;
    q.locked = locked;
    q.running = running;
    q.gameMode = gameMode;
    q.playerCount = 1;
    q.maxPlayers = 4;
    q.players = u"Ada, Cy";
    q.nation = u"de";
    return q;
}

// Puts recorders in place of the browser's and the main menu's outside calls, so each test can
// compare exactly what would have been sent, joined or downloaded. The browser is a single
// instance that outlives a test, so whatever it or its list remembers has to be reset in SetUp and
// TearDown.
class MatchmakingTest : public menufixture::MenuWalkTest {
protected:
    void SetUp() override {
        MenuWalkTest::SetUp();
        // The interface's display, as the program installs it (other tests swap it).
        previousDisplay = GetGameDisplay();
        SetGameDisplay(&Sw3GameDisplay::Instance());
        // The present sources are copied and one member replaced, so the other clocks go on as
        // they were.
        AppClockSources clocks = GetAppClockSources();
        clocks.appTime = [] { return g_matchmakingAppTime; };
        SetAppClockSources(clocks);
        // Every test starts at 1000 s; the refresh test's 1001.9 and 1002.0 are counted from here.
        g_matchmakingAppTime = 1000.0;
        Write("gui/Multiplayer/matchmaking.xml", MatchmakingLayout());
        Write("gui/MainMenu/Notice.xml", std::string(kMatchmakingNoticeLayout));
        // The sort key and direction are static, shared by all lists. Without the reset, the
        // buttons clicked in one test would decide the order of the rows in the next.
        UISw3ServerList::ResetSortOrder();
        // The browser remembers an update attempt for the whole run. If it were kept, a later test
        // that chooses internet mode would get no waiting notice.
        browser().ForgetUpdateAttempt();
        CSw3Matchmaking::Neighbours& n = CSw3Matchmaking::GetNeighbours();
        // A query is recorded as its mode, a colon and its text, so a LAN query reads
        // "0:game=ZA2012" and one comparison checks both parts.
        n.sendQuery = [this](int mode, const std::string& query) {
            queries.push_back(std::to_string(mode) + ":" + query);
            return true;
        };
        n.enterLobby = [this](const MatchmakingJoin& join) { joins.push_back(join); };
        n.openCreateServer = [this] { ++createServerOpens; };
        n.announce = [this] { ++announces; };
        // Gives the recognisable values 0x100 to 0x103, so the joining test can tell by the first
        // and the last that the sums arrived in order.
        n.contentChecksums = [](uint32_t(&sums)[4]) {
            for (int i = 0; i < 4; ++i) sums[i] = 0x100u + uint32_t(i);
        };
        CSw3MainMenu::Neighbours& m = CSw3MainMenu::GetNeighbours();
        m.onlinePollState = [this] { ++polls; };
        m.onlineUpdate = [this] { ++onlineSteps; };
        // Counts the calls down: with busyFrames at 3 it answers true three times and false from
        // then on. The test for more than zero comes first and keeps the counter from going
        // negative.
        m.onlineIsBusy = [this] { return busyFrames > 0 && busyFrames-- > 0; };
        // An empty URL stands for no update on offer, which is what a test gets unless it fills
        // updateUrl.
        m.onlineHasUpdateUrl = [this] { return !updateUrl.empty(); };
        m.onlineUpdateUrl = [this] { return updateUrl; };
        m.downloadAndRunUpdate = [this](const std::string& url) { downloads.push_back(url); };
        // The translated texts that the tests compare with. Labels checked by their id, such as
        // the mode's, need no entry here.
        StringTable().Add(u"ID_MULTIPLAYER_PLAYERNAME", u"Players:");
        StringTable().Add(u"ID_MULTIPLAYER_NATIONALITY", u"Language:");
        StringTable().Add(u"ID_GAMEMODE_CHALLENGE", u"Challenge");
        StringTable().Add(u"ID_GAMEMODE_FREEPLAY", u"Free play");
        // Kept because the tests write other names and the browser stores the typed one itself;
        // TearDown puts it back.
        savedName = q4_playername.GetWString();
        q4_playername.SetWString(u"Ada");
        // LAN is the quiet start: an Open in internet mode would begin the online check and put
        // its notice up.
        q4_matchmakingmode.SetInt(0);
    }
    // Closes what a test may have left open, including after a failed assertion, then resets the
    // shared state.
    void TearDown() override {
        if (browser().IsAttached()) browser().Close();
        if (CSw3Notice::Instance().IsAttached()) CSw3Notice::Instance().Dismiss();
        browser().ForgetUpdateAttempt();
        // The recorders capture this fixture, which is destroyed after the test. Left installed,
        // they would write into freed members at the browser's next call.
        CSw3Matchmaking::GetNeighbours() = {};
        UISw3ServerList::ResetSortOrder();
        q4_playername.SetWString(savedName);
        // Mode and visibility go back to the fixed value 1, not to what they held before the test.
        q4_matchmakingmode.SetInt(1);
        q4_createserver_visibility.SetInt(1);
        SetGameDisplay(previousDisplay);
        MenuWalkTest::TearDown();
    }
    static BLStringTable& StringTable() { return *GetStringTable(); }
    static CSw3Matchmaking& browser() { return CSw3Matchmaking::Instance(); }
    // Opened in LAN mode with its slide-in over.
    void OpenLan() {
        // Setting the mode variable first matters because Open reads it. The 60 frames let the
        // slide-in end, and clearing the queries drops the one that opening in LAN mode sends, so
        // a test sees only what it causes itself. The function returns void because ASSERT_TRUE
        // leaves it with a plain return.
        q4_matchmakingmode.SetInt(0);
        browser().Open();
        ASSERT_TRUE(browser().IsAttached());
        Frames(60);
        queries.clear();
    }
    // Null when the id is not found. Most tests use the result directly, so an id passed here has
    // to exist in the layout.
    UIElement* Element(const char* id) {
        UIBase* found = browser().FindById(id);
        return found ? found->AsElement() : nullptr;
    }
    // Null also when the id belongs to an element of another kind.
    UIStaticText* Text(const char* id) { return dynamic_cast<UIStaticText*>(browser().FindById(id)); }
    std::u16string Shown(const char* id) {
        UIStaticText* text = Text(id);
        return text ? std::u16string(text->GetText().GetText()) : u"<none>";
    }

    // What the recorders have collected. Nothing clears these within a test except the test itself
    // and OpenLan, which empties the queries alone.
    std::vector<std::string> queries;
    std::vector<MatchmakingJoin> joins;
    std::vector<std::string> downloads;
    int createServerOpens = 0, announces = 0, polls = 0, onlineSteps = 0, busyFrames = 0;
    std::string updateUrl;
    BLWString savedName;
    EGameDisplay* previousDisplay = nullptr;
};

// The stored mode is clamped, not rejected: 5 becomes 1 and -3 becomes 0, and the clamped value is
// written back. The clock stands still across the cases, yet the case of -3 still sends its LAN
// query after the case of 0, so the query sent on opening is not held back by the two seconds.
TEST_F(MatchmakingTest, OpeningTakesTheStoredModeHeldToLanOrInternet) {
    struct Case {
        int stored;
        int mode;
        const char16_t* text;
        std::vector<std::string> sent;
        bool notice;
    };
    const Case cases[] = {{5, 1, u"ID_MULTIPLAYER_INTERNET", {}, true},
                          {1, 1, u"ID_MULTIPLAYER_INTERNET", {}, true},
                          {0, 0, u"ID_MULTIPLAYER_LAN", {"0:game=ZA2012"}, false},
                          {-3, 0, u"ID_MULTIPLAYER_LAN", {"0:game=ZA2012"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The recorders add up over the cases, so both are emptied before each one.
        queries.clear();
        polls = 0;
        q4_matchmakingmode.SetInt(c.stored);
        // 7 is a value no mode has. Finding the mode in it afterwards proves that opening wrote
        // the variable.
        q4_createserver_visibility.SetInt(7);
        browser().Open();
        ASSERT_TRUE(browser().IsAttached());
        EXPECT_EQ(browser().GetMode(), c.mode);
        EXPECT_EQ(q4_matchmakingmode.GetInt(), c.mode);
        EXPECT_EQ(q4_createserver_visibility.GetInt(), c.mode);
        // Compares the string's id and not its translation, so the strings added in SetUp play no
        // part.
        EXPECT_EQ(Text("textMode")->GetTextId(), BLWString(c.text));
        EXPECT_EQ(queries, c.sent) << "internet mode waits for a refresh";
        EXPECT_EQ(CSw3Notice::IsOpenNow(), c.notice);
        EXPECT_EQ(polls, c.notice ? 1 : 0) << "the online service is started";
        EXPECT_EQ(browser().IsOnlineCheckWaiting(), c.notice);
        if (c.notice) {
            EXPECT_EQ(CSw3Notice::GetTextId(), "ID_WAIT_WHILE_UPDATING");
            // The notice is closed by hand so that the next case's IsOpenNow speaks of that case
            // alone.
            CSw3Notice::Instance().Dismiss();
        }
        // -2 means that no details have been drawn yet. It differs from -1, which is shown once
        // the details have been refreshed with nothing selected.
        EXPECT_EQ(browser().GetShownSelection(), -2);
        browser().Close();
    }
}

// The login name steps in only for an empty stored name. The edit is filled on opening, so the
// browser is closed and opened again between the two halves.
TEST_F(MatchmakingTest, ThePlayerNameIsTheStoredOneElseTheLoginName) {
    const BLWString login = s_username.GetWString();
    s_username.SetWString(u"login");
    q4_playername.SetWString(u"");
    OpenLan();
    EXPECT_EQ(browser().GetPlayerNameEdit()->GetText(), BLWString(u"login"));
    browser().Close();
    q4_playername.SetWString(u"Cy");
    OpenLan();
    EXPECT_EQ(browser().GetPlayerNameEdit()->GetText(), BLWString(u"Cy"));
    // Put back here because TearDown restores the player name but not the login name.
    s_username.SetWString(login);
}

// The limit counts from the last query sent, whichever mode sent it, and exactly two seconds is
// already enough.
TEST_F(MatchmakingTest, ARefreshWithinTwoSecondsOfTheLastQuerySendsNothing) {
    OpenLan();
    browser().AddServer(Server("10.0.0.1", u"One"));
    // The LAN query went out when the mode was set, at 1000 s.
    g_matchmakingAppTime = 1001.9;
    Click(ButtonOf(browser(), "btnMatchmakingRefresh"));
    EXPECT_TRUE(queries.empty());
    EXPECT_EQ(browser().GetList()->GetCount(), 1) << "a refused refresh keeps the list";
    g_matchmakingAppTime = 1002.0;
    Click(ButtonOf(browser(), "btnMatchmakingRefresh2"));
    EXPECT_EQ(queries, std::vector<std::string>{"0:game=ZA2012"});
    // An accepted refresh empties the list and marks the details as not drawn, so servers that no
    // longer answer drop out.
    EXPECT_EQ(browser().GetList()->GetCount(), 0);
    EXPECT_EQ(browser().GetShownSelection(), -2);

    // Internet mode asks the master server with the modification and the language.
    SetActiveModVariable("greenvalley");
    const BLWString language = s_language.GetWString();
    s_language.SetWString(u"de");
    browser().ForgetUpdateAttempt();
    // Choosing internet mode sends nothing and leaves the time of the last query at 1002.0.
    browser().SetMode(CSw3Matchmaking::kInternet);
    CSw3Notice::Instance().Dismiss();
    g_matchmakingAppTime = 1003.0;
    queries.clear();
    browser().Refresh();
    EXPECT_TRUE(queries.empty()) << "1 s after the LAN query";
    // 2.5 s after the LAN query of 1002.0. The refusal at 1003.0 did not restart the wait; had it
    // done so, only 1.5 s would have passed here.
    g_matchmakingAppTime = 1004.5;
    browser().Refresh();
    EXPECT_EQ(queries, std::vector<std::string>{"1:game=ZA2012;mod=greenvalley;lang=de"});
    SetActiveModVariable("");
    s_language.SetWString(language);
}

// Addresses are compared without regard to case, so "host.example" replaces the entry of
// "Host.Example" and the count stays at two. A second row for the same server would otherwise
// appear with each refresh.
TEST_F(MatchmakingTest, AReplyFromAListedAddressUpdatesItsServerInPlace) {
    OpenLan();
    browser().AddServer(Server("Host.Example", u"Old name"));
    browser().AddServer(Server("other", u"Other"));
    browser().AddServer(Server("host.example", u"New name", 10));
    ASSERT_EQ(browser().GetList()->GetCount(), 2);
    browser().GetList()->SetSelected(browser().GetList()->FindByAddress("host.example"));
    EXPECT_EQ(browser().GetSelectedServer()->name, u"New name");
    // The details follow the selection in the browser's frame, not at the moment it is set. Other
    // tests call RefreshDetails to get the same without a frame.
    Frames(1);
    EXPECT_EQ(browser().GetShownSelection(), browser().GetList()->GetSelected());
    EXPECT_EQ(Shown("textTitleServerName"), u"\x1bNew name");
    // The literal is split because a hexadecimal escape takes every hex digit that follows: in one
    // piece, \x1b would swallow the letters "Ada" and name another character. "DE" below is split
    // for the same reason.
    EXPECT_EQ(Shown("textPlayers"), u"Players: \x1b"
                                    u"Ada, Cy");
    EXPECT_EQ(Shown("textNationality"), u"Language: \x1b"
                                        u"DE");
    EXPECT_FALSE(Element("boxServerDetails")->IsHidden());
}

// The field opens only for a selected server that is protected and not running. The last case
// sends "a" again, which updates its entry, and then selects nothing: the protected server is
// listed but the field stays shut.
TEST_F(MatchmakingTest, OnlyAProtectedServerThatIsNotRunningTakesAPassword) {
    OpenLan();
    struct Case {
        const char* address;
        bool locked, running, select;
        bool passwordOpen;
    };
    const Case cases[] = {{"a", true, false, true, true},
                          {"b", false, false, true, false},
                          {"c", true, true, true, false},
                          {"a", true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        browser().AddServer(Server(c.address, u"S", 20, c.locked, c.running));
        UITextEdit* password = browser().GetPasswordEdit();
        // Filled before every case, so that an empty edit afterwards shows that closing the field
        // cleared it. A password typed for one server thus does not stay behind for another.
        password->SetText(BLWString(u"secret"));
        // -1 clears the selection.
        browser().GetList()->SetSelected(c.select ? browser().GetList()->FindByAddress(c.address) : -1);
        browser().RefreshDetails();
        EXPECT_EQ(!Element("MatchmakingPasswordTitle")->IsHidden(), c.passwordOpen);
        EXPECT_EQ(!Element("bmpFieldeditPassword")->IsHidden(), c.passwordOpen) << "no empty frame";
        EXPECT_EQ(!password->IsDisabled(), c.passwordOpen);
        EXPECT_EQ(password->GetText(), BLWString(c.passwordOpen ? u"secret" : u"")) << "emptied when closed";
        EXPECT_EQ(Element("boxServerDetails")->IsHidden(), !c.select);
        EXPECT_EQ(browser().GetShownSelection(), c.select ? browser().GetList()->GetSelected() : -1);
    }
}

// The key decides the order only within two groups: servers not running come first, running ones
// after them, in either direction.
TEST_F(MatchmakingTest, EachSortButtonSortsByItsKeyAndTwiceReversesWithRunningServersLast) {
    OpenLan();
    browser().AddServer(Server("1", u"bravo", 50));
    browser().AddServer(Server("2", u"Alpha", 10, false, true));
    browser().AddServer(Server("3", u"charlie", 20));
    // Each click in this loop changes the key, so the direction is 0 every time. The last one
    // leaves key 0, which makes the first click on the name button below a change of key and not a
    // reversal.
    const std::pair<const char*, int> buttons[] = {
        {"MatchmakingBtnSortProtected", 2}, {"MatchmakingBtnSortServerName", 4},
        {"MatchmakingBtnSortSlots", 1},     {"MatchmakingBtnSortMission", 5},
        {"MatchmakingBtnSortGametype", 3},  {"MatchmakingBtnSortLatency", 0}};
    for (auto [id, key] : buttons) {
        Click(ButtonOf(browser(), id));
        EXPECT_EQ(UISw3ServerList::GetSortKey(), key) << id;
        EXPECT_EQ(UISw3ServerList::GetSortDirection(), 0) << id;
    }
    auto names = [] {
        std::vector<std::u16string> out;
        for (int i = 0; i < browser().GetList()->GetCount(); ++i)
            out.push_back(browser().GetList()->GetItem(i)->name);
        return out;
    };
    Click(ButtonOf(browser(), "MatchmakingBtnSortServerName"));
    // "Alpha" would lead by name but is running, so it comes after "bravo" and "charlie".
    // Reversing swaps those two and leaves "Alpha" where it is.
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"bravo", u"charlie", u"Alpha"}));
    Click(ButtonOf(browser(), "MatchmakingBtnSortServerName"));
    EXPECT_EQ(UISw3ServerList::GetSortDirection(), 1);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"charlie", u"bravo", u"Alpha"})) << "running stays last";
}

// Each refused case breaks a single condition: a name of spaces, an empty name, no selection, a
// running server. The name " a " passes because it holds more than spaces.
TEST_F(MatchmakingTest, JoiningNeedsAModeASelectionAnOpenServerAndANonBlankName) {
    struct Case {
        const char* name;
        bool select, running;
        int mode;
        bool joins;
    };
    const Case cases[] = {{"Ada", true, false, 0, true}, {"   ", true, false, 0, false},
                          {"", true, false, 0, false},   {"Ada", false, false, 0, false},
                          {"Ada", true, true, 0, false}, {" a ", true, false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "' mode " + std::to_string(c.mode));
        joins.clear();
        OpenLan();
        // Reached from LAN so that both modes share the same opening. Choosing internet puts up
        // the waiting notice, which is dismissed.
        if (c.mode == 1) {
            browser().SetMode(1);
            CSw3Notice::Instance().Dismiss();
        }
        browser().AddServer(Server("10.1.2.3", u"Town hall", 20, false, c.running, 4));
        browser().GetList()->SetSelected(c.select ? 0 : -1);
        browser().GetPlayerNameEdit()->SetText(BLWString(c.name));
        Frames(2); // the first ends the online check
        EXPECT_EQ(!ButtonOf(browser(), "MatchmakingBtnEnter")->IsDisabled(), c.joins)
            << "enter follows the rule";
        EXPECT_EQ(!ButtonOf(browser(), "MatchmakingBtnEnter2")->IsDisabled(), c.joins) << "and its partner";
        // Called directly, past the buttons, so Join itself has to refuse; the disabled buttons
        // alone would not prove that.
        browser().Join();
        ASSERT_EQ(joins.size(), c.joins ? 1u : 0u);
        // A join that goes through closes the browser, a refused one leaves it open. That is why
        // the refused cases close it by hand before the next OpenLan.
        EXPECT_EQ(browser().IsAttached(), !c.joins);
        if (!c.joins) {
            browser().Close();
            continue;
        }
        const MatchmakingJoin& j = joins[0];
        EXPECT_EQ(j.address, "10.1.2.3");
        // The name goes out as typed, with its outer spaces: " a " is not trimmed to "a".
        EXPECT_EQ(j.playerName, std::u16string(BLWString(c.name).GetText()));
        EXPECT_EQ(j.modeText, u"Challenge");
        EXPECT_EQ(j.onlineCheck, c.mode == 1);
        EXPECT_EQ(j.maxPlayers, 4);
        EXPECT_EQ(j.serverName, u"Town hall");
        EXPECT_EQ(j.checksums[0], 0x100u);
        EXPECT_EQ(j.checksums[3], 0x103u);
        EXPECT_EQ(q4_matchmakingmode.GetInt(), c.mode);
    }
}

// Both ways lead to the same join. The difference lies in the stored name: the Enter button writes
// the edit's text to q4_playername, the double click leaves "Ada" there.
TEST_F(MatchmakingTest, EnterStoresTheNameAndADoubleClickJoinsLikeIt) {
    OpenLan();
    browser().AddServer(Server("h", u"Free play town", 20, true, false, 3));
    browser().GetList()->SetSelected(0);
    // The server is protected, and this opens the password field for it. It has to come before the
    // password is set, because refreshing with the field closed would empty it.
    browser().RefreshDetails();
    browser().GetPlayerNameEdit()->SetText(BLWString(u"Bea"));
    browser().GetPasswordEdit()->SetText(BLWString(u"pw"));
    Click(browser().GetList(), UISw3ServerList::kDoubleSelectEvent);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].password, u"pw");
    EXPECT_EQ(joins[0].modeText, u"Free play");
    EXPECT_EQ(q4_playername.GetWString(), BLWString(u"Ada")) << "a double click stores no name";

    OpenLan();
    browser().AddServer(Server("h", u"x"));
    browser().GetList()->SetSelected(0);
    browser().GetPlayerNameEdit()->SetText(BLWString(u"Bea"));
    Click(ButtonOf(browser(), "MatchmakingBtnEnter2"));
    EXPECT_EQ(joins.size(), 2u);
    EXPECT_EQ(q4_playername.GetWString(), BLWString(u"Bea"));
}

// The click stores the name at once but only marks the menu's change as pending; the next frame
// carries it out. Between the two, further clicks are ignored, so Back cannot replace the choice
// already made.
TEST_F(MatchmakingTest, CreateServerWaitsOneFrameThenOpensTheCreateServerMenu) {
    OpenLan();
    browser().GetPlayerNameEdit()->SetText(BLWString(u"Host"));
    Click(ButtonOf(browser(), "btnCreateServer"));
    EXPECT_TRUE(browser().IsPending());
    EXPECT_EQ(q4_playername.GetWString(), BLWString(u"Host"));
    Click(ButtonOf(browser(), "MatchmakingBtnBack"));
    EXPECT_TRUE(browser().IsPending()) << "events are refused while pending";
    EXPECT_EQ(createServerOpens, 0);
    Frames(1);
    EXPECT_EQ(createServerOpens, 1);
    EXPECT_FALSE(browser().IsAttached());
    EXPECT_FALSE(selection().IsAttached()) << "Back was refused";
}

TEST_F(MatchmakingTest, BackSlidesOutThenHandsOverToTheEditionChoiceForMultiplayer) {
    // Starts from the other edition, so that finding 2014 selected afterwards shows that Back
    // changed it.
    CSw3MainMenu::SelectEdition2012();
    OpenLan();
    Click(ButtonOf(browser(), "MatchmakingBtnBack2"));
    EXPECT_TRUE(browser().IsSliding());
    Frames(1);
    EXPECT_TRUE(browser().IsAttached()) << "waits for the slide-out";
    // Long enough for the slide-out to end; only then does the browser close and the edition
    // choice open.
    Frames(90);
    EXPECT_FALSE(browser().IsAttached());
    EXPECT_TRUE(CSw3MainMenu::IsEdition2014());
    EXPECT_TRUE(selection().IsAttached());
    EXPECT_EQ(selection().GetPurpose(), CSw3MainMenu::kPurposeMultiplayer);

    // Escape does the same, but not while the panels still move.
    selection().Close();
    OpenLan();
    EXPECT_TRUE(MenuEscape::OnSwitchMenu()) << "the browser takes the game's Escape";
    EXPECT_TRUE(browser().IsPending());
    Frames(90);
    selection().Close();
    OpenLan();
    // OnBack is refused while the panels move. Once they have slid back in and come to rest, the
    // same call is accepted, so the refusal leaves nothing blocked.
    browser().SlideOut();
    browser().OnBack();
    EXPECT_FALSE(browser().IsPending());
    Frames(90);
    browser().SlideIn(false);
    Frames(90);
    browser().OnBack();
    EXPECT_TRUE(browser().IsPending());
}

// With three busy answers, frames one to three keep the notice up and announce once each. In frame
// four the service is no longer busy: the check ends, the notice closes and the download starts,
// but nothing is announced.
TEST_F(MatchmakingTest, TheOnlineCheckEndsBehindItsNoticeAndAnUpdateIsTriedOncePerRun) {
    busyFrames = 3;
    updateUrl = "http://updates.invalid/q4.exe";
    q4_matchmakingmode.SetInt(1);
    browser().Open();
    ASSERT_TRUE(CSw3Notice::IsOpenNow());
    Frames(3);
    EXPECT_TRUE(browser().IsOnlineCheckWaiting());
    EXPECT_TRUE(CSw3Notice::IsOpenNow());
    EXPECT_EQ(announces, 3) << "the replies are received while the check runs";
    Frames(1);
    EXPECT_FALSE(browser().IsOnlineCheckWaiting());
    EXPECT_FALSE(CSw3Notice::IsOpenNow());
    EXPECT_EQ(downloads, std::vector<std::string>{"http://updates.invalid/q4.exe"});
    EXPECT_TRUE(browser().WasUpdateAttempted());
    EXPECT_EQ(announces, 3) << "nothing more in the frame the check ends";
    // One more than the announcements, because the service is also updated in the frame that finds
    // it finished.
    EXPECT_EQ(onlineSteps, 4);

    // Internet again: no wait, no second download.
    polls = 0;
    // Leaves internet mode and comes back. As an update was already tried, the second choice
    // starts no service and shows no notice; the switch to LAN sends the one query counted at the
    // end.
    browser().SetMode(0);
    browser().SetMode(1);
    EXPECT_FALSE(CSw3Notice::IsOpenNow());
    EXPECT_EQ(polls, 0);
    Frames(2);
    EXPECT_EQ(downloads.size(), 1u);
    EXPECT_TRUE(queries.size() == 1u) << "the LAN query only";
}

// Only an update that was really offered counts as an attempt. With an empty URL the check ends
// without marking one, so the next choice of internet mode runs it again.
TEST_F(MatchmakingTest, WithoutAnUpdateTheCheckRunsAgainEachTimeInternetIsChosen) {
    q4_matchmakingmode.SetInt(1);
    browser().Open();
    Frames(1);
    EXPECT_FALSE(CSw3Notice::IsOpenNow());
    EXPECT_TRUE(downloads.empty());
    EXPECT_FALSE(browser().WasUpdateAttempted());
    // There are two modes, so a step in either direction changes to the other one; both ends are
    // stepped over here, first by the right button and then by the left.
    Click(ButtonOf(browser(), "MatchmakingBtnConnectionTypeRight"));
    EXPECT_EQ(browser().GetMode(), 0) << "1 wraps to 0";
    EXPECT_EQ(q4_createserver_visibility.GetInt(), 0);
    Click(ButtonOf(browser(), "MatchmakingBtnConnectionTypeLeft"));
    EXPECT_EQ(browser().GetMode(), 1) << "0 wraps to 1";
    EXPECT_TRUE(CSw3Notice::IsOpenNow());
    // One start of the service on opening and one on returning to internet mode.
    EXPECT_EQ(polls, 2);
}

// The text is brought up to date in the browser's frame, which is why one frame runs after each
// change to the list.
TEST_F(MatchmakingTest, TheEmptyListTextShowsExactlyWhileNoServerIsListed) {
    OpenLan();
    Frames(1);
    EXPECT_FALSE(Element("textEmptyList")->IsHidden());
    browser().AddServer(Server("a", u"A"));
    Frames(1);
    EXPECT_TRUE(Element("textEmptyList")->IsHidden());
    // Carries the clock past the two seconds, since a refused refresh would keep the server
    // listed.
    g_matchmakingAppTime += 10.0;
    browser().Refresh();
    Frames(1);
    EXPECT_FALSE(Element("textEmptyList")->IsHidden());

    // Hidden, the browser does nothing of its own each frame.
    const int before = announces;
    browser().Hide();
    Frames(3);
    EXPECT_EQ(announces, before);
}

// The ids cover different kinds: the list, an edit, the partner of a pair, a panel and the outer
// box. One missing element is enough for the whole browser not to open.
TEST_F(MatchmakingTest, AMissingElementOrOneOfAnotherKindFailsTheBrowser) {
    for (const char* without :
         {"listServers", "editPassword", "MatchmakingBtnEnter2", "boxServerList", "matchmaking"}) {
        Write("gui/Multiplayer/matchmaking.xml", MatchmakingLayout(without));
        // Emptied for each case, so that the line found belongs to this layout and not to an
        // earlier one.
        GetConsole()->Clear();
        browser().Open();
        EXPECT_FALSE(browser().IsAttached()) << without;
        EXPECT_TRUE(HasLine(std::string("?CSw3Matchmaking: missing element '") + without + "'")) << without;
        // The stored mode is LAN, in which a successful opening sends a query at once. None here
        // shows that opening stopped before that step.
        EXPECT_TRUE(queries.empty());
        // Calls may still arrive at a browser that failed to open. Both have to return without
        // touching elements that were not found.
        browser().AddServer(Server("a", u"A"));
        browser().Join();
        EXPECT_TRUE(joins.empty());
    }
    // A server list of the wrong kind is reported in the same words as one that is absent.
    Write("gui/Multiplayer/matchmaking.xml", MatchmakingLayout("", true));
    GetConsole()->Clear();
    browser().Open();
    EXPECT_FALSE(browser().IsAttached());
    EXPECT_TRUE(HasLine("?CSw3Matchmaking: missing element 'listServers'"));
}

// Four texts of 10000 characters and 2000 replies: the texts are cut to kMaxReplyText, while the
// servers are all listed.
TEST_F(MatchmakingTest, FloodsOfRepliesAndHugeTextsAreListedHeldToSize) {
    OpenLan();
    MatchmakingGame game;
    game.serverName = std::string(10000, 'n');
    game.players = std::string(10000, 'p');
    game.nation = std::string(10000, 'x');
    game.map = std::string(10000, 'm');
    game.maxPlayers = 4;
    for (int i = 0; i < 2000; ++i) {
        game.address = "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256);
        game.ping = i % 97;
        browser().AddServer(game);
    }
    Frames(1);
    ASSERT_EQ(browser().GetList()->GetCount(), 2000);
    const ServerInfo* first = browser().GetList()->GetItem(0);
    EXPECT_EQ(first->name.size(), CSw3Matchmaking::kMaxReplyText);
    EXPECT_EQ(first->players.size(), CSw3Matchmaking::kMaxReplyText);
    EXPECT_EQ(first->nation.size(), CSw3Matchmaking::kMaxReplyText);
    EXPECT_EQ(first->ping, 0);
    // A host's text cannot carry markup into the details.
    browser().AddServer(Server("z", u"\x1c\u00a7(5)\x1b"
                                    u"evil"));
    browser().GetList()->SetSelected(browser().GetList()->FindByAddress("z"));
    browser().RefreshDetails();
    EXPECT_EQ(Shown("textTitleServerName"), u"\x1b\u00a7(5)evil");
}

// The host's own name comes highlighted in the players of his answer: that frame is shown
// as the highlight, not as its markup's characters; any other markup stays plain text.
TEST_F(MatchmakingTest, TheHostsNameIsHighlightedAndOtherMarkupStaysText) {
    OpenLan();
    // The highlight's opening and closing, the literal mark and its end.
    const std::u16string on = u"\u00a7(10)\x1b", off = u"\x1c\u00a7(-1)\x1b", lit = u"\x1b", end = u"\x1c";
    struct Case {
        std::u16string players, shown;
    } cases[] = {
        {on + u"Anna" + off, u"Players: " + on + u"Anna" + off},
        {on + u"Anna" + off + u", Ben, Cy", u"Players: " + on + u"Anna" + off + u", Ben, Cy"},
        // Markup after the frame, or inside the name, is only text.
        {on + u"Anna" + off + u", " + end + u"\u00a7(5)Ben",
         u"Players: " + on + u"Anna" + off + u", \u00a7(5)Ben"},
        {on + u"A" + lit + u"n" + lit + off, u"Players: " + on + u"An" + off},
        // Not the host's frame: all of it as text.
        {on + u"Anna" + end + u"\u00a7(5)" + lit, u"Players: " + lit + u"\u00a7(10)Anna\u00a7(5)"},
        {u"\u00a7(5)" + lit + u"Anna" + off, u"Players: " + lit + u"\u00a7(5)Anna\u00a7(-1)"},
        {u"Ada, Cy", u"Players: " + lit + u"Ada, Cy"},
    };
    for (const Case& c : cases) {
        ServerQueryResult server = Server("h", u"Town");
        server.players = c.players;
        // The address is the same in every case, so each reply updates the one row and the list
        // does not grow.
        browser().AddServer(server);
        browser().GetList()->SetSelected(browser().GetList()->FindByAddress("h"));
        browser().RefreshDetails();
        EXPECT_EQ(Shown("textPlayers"), c.shown);
    }
}

// Found games come in through the game display that SetUp installs, not through AddServer. A game
// reported while the browser is closed is dropped and does not turn up at the next opening; the
// host has to answer again.
TEST_F(MatchmakingTest, TheGameDisplaysFoundGamesReachTheOpenBrowserOnly) {
    MatchmakingGame game;
    game.address = "192.168.0.9";
    game.serverName = "Lakeside";
    GetGameDisplay()->AddMatchmakingGame(game);
    OpenLan();
    EXPECT_EQ(browser().GetList()->GetCount(), 0) << "nothing was kept while closed";
    GetGameDisplay()->AddMatchmakingGame(game);
    ASSERT_EQ(browser().GetList()->GetCount(), 1);
    EXPECT_EQ(browser().GetList()->GetItem(0)->name, u"Lakeside");
}

// Walks the real way in without calling Open on the browser. The frames after each step leave time
// for the menu to slide in, and then for it to slide out and hand over.
TEST_F(MatchmakingTest, TheMainMenusMultiplayerEntryLeadsThroughTheEditionChoiceToTheBrowser) {
    selection().OpenFor(CSw3MainMenu::kPurposeMultiplayer);
    Frames(60);
    Click(ButtonOf(selection(), "btnSV_sw2014"));
    Frames(60);
    EXPECT_FALSE(selection().IsAttached());
    EXPECT_TRUE(browser().IsAttached());
}

// Checks when each element first moves, counted from the start of the slide. The order is the same
// for sliding in and out, with the upper panel leading at 0 and the server list last at 450.
TEST_F(MatchmakingTest, PanelsAndPairsFollowTheUpperPanelByTheirDelays) {
    struct Row {
        const char* id;
        float delay;
    };
    const Row rows[] = {
        {"MatchmakingLeftTopSlider", 0}, {"MatchmakingBtnEnter", 250},       {"btnCreateServer", 290},
        {"btnMatchmakingRefresh", 330},  {"MatchmakingLeftDownSlider", 370}, {"MatchmakingBtnBack", 410},
        {"boxServerList", 450}};
    std::vector<const char*> ids;
    for (const Row& r : rows) ids.push_back(r.id);
    for (bool out : {false, true}) {
        if (out) {
            // The slide-in has to be over first; otherwise the changes measured would mix both
            // movements.
            Frames(120);
            browser().SlideOut();
        } else {
            q4_matchmakingmode.SetInt(0);
            browser().Open();
        }
        const auto first = FirstChanges(browser(), ids);
        for (const Row& r : rows) {
            ASSERT_TRUE(first.count(r.id)) << r.id << (out ? " out" : " in");
            // The first change must come after the delay but within 10 of it: for btnCreateServer
            // that is above 290 and at most 300. Moving at the delay itself already fails.
            EXPECT_GT(first.at(r.id), r.delay) << r.id << (out ? " out" : " in");
            EXPECT_LE(first.at(r.id), r.delay + 10.0f) << r.id << (out ? " out" : " in");
        }
    }
    // At rest outside, another slide-out moves nothing.
    browser().SlideOut();
    EXPECT_TRUE(FirstChanges(browser(), ids, 200.0f).empty());
}

// The browser takes one use of the shared backdrop while it is open and gives it back on closing.
// A use not returned would keep the count too high for the menus that follow.
TEST_F(MatchmakingTest, TheBackdropIsHeldWhileTheBrowserIsBuilt) {
    auto* backdrop = new CSw3MenuBackdrop();
    SW3Interface::MenuBackdrop = backdrop;
    const int before = backdrop->GetUseCount();
    OpenLan();
    EXPECT_EQ(backdrop->GetUseCount(), before + 1);
    browser().Close();
    EXPECT_EQ(backdrop->GetUseCount(), before);
    // The shared pointer is cleared before the backdrop is destroyed, so that no menu closed later
    // reaches a deleted element.
    SW3Interface::MenuBackdrop = nullptr;
    // The qualified name calls the dialog's own Close, past any override in the backdrop's class.
    if (backdrop->IsAttached()) backdrop->UIDialog::Close();
    manager->DestroyElement(backdrop);
}

// The outer box is moved and not the dialog. 12 on either side of its 1000 by 744 makes 1024 by
// 768, the area in which it is centred.
TEST_F(MatchmakingTest, TheFrameIsCentredAndThePanelsComeIntoView) {
    OpenLan();
    EXPECT_EQ(browser().GetTransform().offsetX, 0.0f) << "the dialog itself stays where it is";
    EXPECT_EQ(Element("matchmaking")->GetTransform().offsetX, 12.0f);
    EXPECT_EQ(Element("matchmaking")->GetTransform().offsetY, 12.0f);
    for (const char* id : {"MatchmakingLeftTopSlider", "MatchmakingLeftDownSlider", "boxServerList"}) {
        UIElement* panel = Element(id);
        ASSERT_NE(panel, nullptr) << id;
        EXPECT_FALSE(panel->IsHidden()) << id;
        // Full opacity shows that the panels have finished coming in, not merely that they are no
        // longer hidden.
        EXPECT_EQ(panel->GetTransform().colour.a, 255) << id;
    }
    EXPECT_EQ(Element("MatchmakingLeftTopSlider")->GetTransform().offsetX, 34.0f);
    EXPECT_EQ(Element("boxServerList")->GetTransform().offsetX, 420.0f);
}

// Escape is decided first: even with 5 of 10 done, the page gets no value. A maximum of 0 reports
// nothing, since there is no fraction to form, yet the download goes on. Otherwise the page gets
// progress divided by maximum, so 1 of 4 gives 0.25.
TEST(DownloadProgressCallback, EscapeAbortsAndOtherwiseThePageFollowsTheProgress) {
    struct Case {
        bool escape;
        uint64_t progress, maximum;
        DownloadProgressCallback::Result result;
        std::vector<float> shown;
    };
    const Case cases[] = {{true, 5, 10, DownloadProgressCallback::kAbort, {}},
                          {false, 5, 0, DownloadProgressCallback::kOk, {}},
                          {false, 1, 4, DownloadProgressCallback::kOk, {0.25f}},
                          {false, 10, 10, DownloadProgressCallback::kOk, {1.0f}}};
    for (const Case& c : cases) {
        DownloadProgressCallback callback;
        std::vector<float> shown;
        callback.escapeHeld = [&] { return c.escape; };
        callback.setProgress = [&](float f) { shown.push_back(f); };
        EXPECT_EQ(callback.OnProgress(c.progress, c.maximum), c.result);
        // Asserted and not merely expected, because the loop below indexes both vectors by the
        // length of one.
        ASSERT_EQ(shown.size(), c.shown.size());
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_FLOAT_EQ(shown[i], c.shown[i]);
    }
    // The object lives on the stack, so a Release that deleted it at zero would be fatal. The
    // count starts at 1 and simply runs on, down to -1, without ending the object's life.
    DownloadProgressCallback callback;
    EXPECT_EQ(callback.GetRefCount(), 1);
    EXPECT_EQ(callback.AddRef(), 2);
    EXPECT_EQ(callback.Release(), 1);
    EXPECT_EQ(callback.Release(), 0) << "counted down, never deleted";
    EXPECT_EQ(callback.Release(), -1);
}

} // namespace
