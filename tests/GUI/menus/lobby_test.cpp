// The lobby screen and the create-server menu on the game's own layouts: entering as host
// and as client, the rows, readiness, kicking, the chat, leaving and the start of the
// match, headless with the game's queues as the network.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/menus/CSw3CreateServerMenu.h"
#include "GUI/menus/CSw3Lobby.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/run/MapFile.h"
#include "Game/scene/scenefixture.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Player.h"
#include "net/GVerKelLayer.h"
#include "net/game/gamefinder.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpsessionevents.h"
#include "net/game/onlineservice.h"
#include "platform/os/sockets.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "support/bytebuilder.h"
#include "support/net/fakeservices.h"
#include "tests/support/filebytes.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The lobby takes its clock as a plain function, so the time lives in a global. It moves only in
// Frames, which makes the five-second limit exact and independent of how fast the test runs.
double g_lobbyNow = 0.0;
double LobbyTestClock() {
    return g_lobbyNow;
}

// The interface's display with the notices it was asked for recorded.
class LobbyTestDisplay : public Sw3GameDisplay {
public:
    // Answers that no notice is open, however many were recorded, so a caller that asks first is
    // not held back from showing the next one.
    bool IsNoticeOpen() override { return false; }
    void ShowNotice(const char* textId) override { notices.emplace_back(textId); }
    std::vector<std::string> notices;
};

// A service that never answers: the online check stays busy.
class SilentLayer : public GVerKelLayer {
public:
    // The request is accepted, and as Update does nothing no answer follows: the service is left
    // waiting for as long as the test likes.
    bool MakeRequest(const std::string&) override { return true; }
    void Update() override {}
};

// Keeps the order of the queue, so a test can compare both which events were sent and in what
// sequence, without looking inside them.
std::vector<int> LobbyTypes(const MPEventQueue& queue) {
    std::vector<int> out;
    for (const auto& e : queue) out.push_back(e->GetType());
    return out;
}

// The same 95 records as a font table needs for the codes 32 to 126, all with equal numbers, so no
// text in these layouts depends on a real font file.
std::vector<uint8_t> LobbyDefFont() {
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) b.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
    return b.bytes;
}

// Makes a single element. The two of a pair, such as LobbyBtnKick and LobbyBtnKick2, are both
// listed by the callers.
std::string LobbyPair(const std::string& id, const char* kind = "DualButton") {
    return "<" + std::string(kind) + " id=\"" + id +
           "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></" + kind + ">";
}

std::string LobbyTextElement(const std::string& id) {
    return "<StaticText id=\"" + id + "\" width=\"100\" height=\"20\" font=\"base:Fonts/t\" text=\"\"/>";
}

// Without an image, so that a bitmap found on such an element later must have been set by the
// screen under test.
std::string LobbyBitmap(const std::string& id) {
    return "<StaticBitmap id=\"" + id + "\" width=\"10\" height=\"10\"/>";
}

// Every element the lobby binds, with the colours in the right panel.
std::string LobbyLayout() {
    std::string xml = "<dialog id=\"Lobby\" version=\"1\"><Box id=\"lobby\" width=\"1000\" height=\"700\">";
    for (const char* id : {"LobbyBtnBack", "LobbyBtnBack2", "LobbyBtnStart", "LobbyBtnStart2", "LobbyBtnKick",
                           "LobbyBtnKick2", "LobbyBtnPlayerReady"})
        xml += LobbyPair(id);
    xml += "<Box id=\"LobbySliderTopLeft\" x=\"30\" width=\"300\" height=\"200\">";
    for (const char* id :
         {"mp_text_servername", "mp_text_playername", "mp_text_gamemode", "mp_text_countPlayers"})
        xml += LobbyTextElement(id);
    xml += LobbyBitmap("BmpCreateServerSliderTopLeft") + "</Box>";
    xml += "<Box id=\"LobbyLeftDownSlider\" x=\"30\" y=\"300\" width=\"300\" height=\"200\">" +
           LobbyBitmap("BmpCreateServerLeftDownSlider") + "</Box>";
    // The colours are written as red, green, blue and then alpha. Packed they read the other way
    // round: 40C060:ff becomes 0xff60c040, which is what the colour test expects.
    xml += "<Box id=\"LobbySliderRight\" x=\"400\" width=\"500\" height=\"600\">"
           "<Define id=\"colorReady\" value=\"40C060:ff\"/><Define id=\"colorNotReady\" value=\"D04A4A:ff\"/>"
           "<Define id=\"colorHighLight\" value=\"F29A2E:ff\"/>";
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        xml += LobbyBitmap("bmpHighlight" + n) + LobbyTextElement("textPlayerName" + n) +
               LobbyBitmap("bmpReadyRed" + n) + LobbyBitmap("bmpReadyGreen" + n);
        // Row 0 gets no button: it is the host's own row, which can't be picked for a kick.
        if (i > 0) xml += LobbyPair("btnPlayer" + n, "Button");
    }
    xml += LobbyTextElement("textNoOtherPlayers") +
           "<TextEdit id=\"editChat\" width=\"300\" height=\"20\" font=\"base:Fonts/t\" "
           "cursorimage=\"base:gui/px.dds\"/>"
           "<Box id=\"scrollChat\" width=\"300\" height=\"200\">" +
           LobbyTextElement("textBox") + "</Box>" + LobbyBitmap("BmpSliderRight") + "</Box>";
    xml += "<Box id=\"boxConnecting\" width=\"100\" height=\"50\"/>" + LobbyBitmap("bmpBackground");
    return xml + "</Box></dialog>";
}

// The counterpart for the create-server menu, with every element it binds. One missing id keeps
// the menu closed, and the test for that renames textMap, so this id has to appear in the string
// just once.
std::string CreateServerLayout() {
    std::string xml =
        "<dialog id=\"CreateServer\" version=\"1\"><Box id=\"createserver\" width=\"1000\" height=\"700\">";
    for (const char* id :
         {"CreateServerBtnCreate", "CreateServerBtnCreate2", "CreateServerBtnBack", "CreateServerBtnBack2",
          "btnPrevVisibility", "btnNextVisibility", "btnPrevMap", "btnNextMap", "btnPrevMode", "btnNextMode",
          "btnPrevNumPlayers", "btnNextNumPlayers"})
        xml += LobbyPair(id);
    for (const char* id : {"editPlayerName", "editServerName", "editPassword"})
        xml += "<TextEdit id=\"" + std::string(id) +
               "\" width=\"300\" height=\"20\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\"/>";
    for (const char* id : {"textVisibility", "textMap", "textMode", "textNumPlayers"})
        xml += LobbyTextElement(id);
    xml += LobbyBitmap("picMapThumb") + LobbyBitmap("bmpBackgroundFrame");
    xml += "<Box id=\"CreateServerSliderTopLeft\" x=\"30\" width=\"300\" height=\"200\">" +
           LobbyBitmap("BmpCreateServerSliderTopLeft") + "</Box>";
    xml += "<Box id=\"CreateServerLeftDownSlider\" x=\"30\" y=\"300\" width=\"300\" height=\"200\">" +
           LobbyBitmap("BmpCreateServerLeftDownSlider") + "</Box>";
    xml += "<Box id=\"CreateServerRightSlider\" x=\"400\" width=\"500\" height=\"600\">" +
           LobbyBitmap("BmpCreateServerRightSlider") + "</Box>";
    return xml + "</Box></dialog>";
}

// Runs the lobby without a real network partner: the tests write player records, call the lobby's
// methods or execute events themselves, and then read the game's queues to see what would be sent.
// The lobby, the create-server menu and the notice are single objects that outlive a test, which
// is why SetUp and TearDown put so much back.
class LobbyTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", LobbyDefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        Write("gui/Multiplayer/lobby.xml", LobbyLayout());
        Write("gui/Multiplayer/createserver.xml", CreateServerLayout());
        game = std::make_unique<Game>();
        // The lobby works on the current game, so this one has to be current before a test enters
        // a session.
        game->MakeCurrent();
        // The display in place before is remembered here and put back in TearDown, since the
        // recording one is a member and dies with the fixture.
        previousDisplay = GetGameDisplay();
        SetGameDisplay(&display);
        g_lobbyNow = 0.0;
        CSw3Lobby::SetClock(&LobbyTestClock);
        // The fixture's own service takes the place of the real one, so its state can be read and
        // moved on by the tests.
        CSw3Lobby::SetOnlineService(&online);
        q4_playername.SetWString(u"");
        SW3Interface::MainMenu = &mainMenu;
        CSw3MainMenu::ClearOpenedMenus();
    }
    void TearDown() override {
        CSw3Lobby& lobby = CSw3Lobby::Instance();
        // Closed before the session ends: ending the session under an open client lobby makes it
        // leave and open the server browser, which would only add another screen to clear away.
        if (lobby.IsAttached()) lobby.Close();
        if (CSw3CreateServerMenu::Instance().IsAttached()) CSw3CreateServerMenu::Instance().Close();
        game->EndSession();
        if (CSw3Notice::Instance().IsAttached()) CSw3Notice::Instance().Close();
        SW3Interface::MainMenu = nullptr;
        CSw3MainMenu::ClearOpenedMenus();
        MenuEscape::ClearScreens();
        q4_onlineservice1.ResetToDefault();
        master_server_addr.ResetToDefault();
        // The lobby outlives the fixture, so the test clock and the fixture's service are taken
        // from it before the service is destroyed.
        CSw3Lobby::SetClock(nullptr);
        CSw3Lobby::SetOnlineService(nullptr);
        SetGameDisplay(previousDisplay);
        game.reset();
        // These variables are global and the menu writes to them while it is used, so a name or a
        // map set by one test would otherwise fill the fields of the next.
        for (BLVariable* v :
             {&q4_createserver_servername, &q4_createserver_visibility, &q4_createserver_gamemode,
              &q4_createserver_numplayers, &q2012_multiplay_map, &q4_playername})
            v->ResetToDefault();
        CSw3MainMenu::ResetEditionMode();
        GuiTest::TearDown();
    }
    void CopyFromSource(const std::string& relative) {
        std::ifstream in(std::string(Q4_SOURCE_MEDIA) + "/../media-src/" + relative, std::ios::binary);
        const std::string text = ReadStreamAs<std::string>(in);
        ASSERT_FALSE(text.empty()) << relative;
        Write(relative, text);
    }
    template <class T = UIElement>
    T* Find(UIContainer& in, const char* id) {
        // Null for an id that isn't there and also for an element of another type, so asking for a
        // UIGeneralButton checks the kind as well.
        return dynamic_cast<T*>(in.FindById(id));
    }
    // Each frame moves the interface and the lobby's clock on by the same 0.05 seconds and then
    // updates the screen. Twenty frames are one second for the animations and the time limit
    // alike; moving just one of the two would let them drift apart.
    void Frames(UIElement& screen, int n) {
        for (int i = 0; i < n; ++i) {
            Step(0.05f);
            g_lobbyNow += 0.05;
            screen.Update();
        }
    }
    void Click(UIElement* sender, int type = 2) {
        ASSERT_NE(sender, nullptr);
        UIEvent event(type, sender);
        // The event goes straight to the lobby and skips the element itself, so a hidden or
        // disabled button is heard too. Elements of the create-server menu need Press instead.
        CSw3Lobby::Instance().OnEvent(&event);
    }
    // A host lobby on a private server, opened, the server not yet started.
    CSw3Lobby& HostLobby(const std::u16string& serverName = u"Station", bool privateServer = true) {
        const uint32_t sums[4] = {11, 12, 13, 14};
        CSw3Lobby& lobby = CSw3Lobby::Instance();
        // The name has blanks on both sides to show where it is trimmed, and the four checksums
        // all differ, so a test can tell by the value which one was taken. Entering has to come
        // before Open, because the screen shows the session that entering set up.
        lobby.EnterAsHost(u"  Ann ", serverName, u"pw", 4, privateServer, sums, 3, u"2013_fp.q4m");
        lobby.Open();
        return lobby;
    }
    CSw3Lobby& ClientLobby() {
        const uint32_t sums[4] = {1, 2, 3, 4};
        CSw3Lobby& lobby = CSw3Lobby::Instance();
        // Nothing answers at this address, so the lobby stays in its connecting state until a test
        // supplies the server's name or the time limit runs out.
        lobby.EnterAsClient(u"Bob", u"pw", "127.0.0.1:1", sums, false, 2, u"Station", u"Challenge");
        lobby.Open();
        return lobby;
    }
    // A joined client in record i of the host.
    void JoinRecord(int i, const std::u16string& name) {
        // Only the game's record is written, as if a client had joined. The lobby takes it over
        // into its row in its next Update, so a test runs a frame before it looks.
        game->GetPlayer(i).SetInUse(true);
        game->GetPlayer(i).SetName(name);
    }

    std::unique_ptr<Game> game;
    LobbyTestDisplay display;
    EGameDisplay* previousDisplay = nullptr;
    EOnlineService online;
    SilentLayer silent;
    CSw3MainMenu mainMenu;
};

TEST_F(LobbyTest, EnteringAsHostSetsUpTheSessionInItsOrder) {
    CSw3Lobby& lobby = HostLobby();
    // The tests know the sessions by number: 7 once entered as host, 8 once entered as client, and
    // 0 after leaving.
    EXPECT_EQ(game->GetSessionType(), 7);
    EXPECT_EQ(game->GetMaxPlayers(), 3);
    // Entered as two blanks, Ann and a blank: the session keeps the trimmed name, while the player
    // line further down still shows it as typed.
    EXPECT_EQ(game->GetLocalPlayerName(), u"Ann");
    EXPECT_EQ(game->GetSessionName(), u"Station");
    EXPECT_EQ(game->GetSessionPassword(), u"pw");
    // The checksums were 11, 12, 13, 14, so index 2 must give 13.
    EXPECT_EQ(game->GetContentChecksum(2), 13u);
    // "2013_fp.q4m" sets the first and second map-kind flags: checksum 2 is compared.
    EXPECT_EQ(game->GetComparedChecksumIndex(), 2);
    EXPECT_EQ(lobby.GetOwnRow(), 0);
    // The host takes row 0 at once and counts as ready from the start; only the others have to
    // declare it.
    EXPECT_EQ(lobby.GetRow(0), (LobbyRow{true, u"Ann", true}));
    EXPECT_TRUE(lobby.IsServerStartPending());
    EXPECT_EQ(lobby.GetGameMode(), 4);
    // Label, two blanks, value; the count formatted " %d".
    const std::u16string count = lobby.GetInfoText(CSw3Lobby::kCountLine);
    // Only the end of the line is compared, which leaves the label out of the test. Two blanks and
    // the formatted " 3" make the three blanks and the digit.
    EXPECT_EQ(count.substr(count.size() - 4), u"   3");
    const std::u16string player = lobby.GetInfoText(CSw3Lobby::kPlayerLine);
    // Two blanks of the line, two typed before the name, the three letters and the blank typed
    // after it give the eight characters compared.
    EXPECT_EQ(player.substr(player.size() - 8), u"    Ann ");
}

TEST_F(LobbyTest, MapKindFlagsFollowTheMapFile) {
    const struct {
        const char16_t* map;
        int compared;
    } cases[] = {{u"2012_fpd.q4m", 1}, {u"2013_fp.q4m", 2}, {u"2014_fp.q4m", 3}, {u"2012_fp1.q4m", 0}};
    const uint32_t sums[4] = {};
    for (const auto& c : cases) {
        // The map file alone decides here, so the checksums may all be zero and the lobby is never
        // opened: the flags are set on entering. Each round enters again over the last and must
        // not keep that one's flags.
        CSw3Lobby::Instance().EnterAsHost(u"Ann", u"S", u"", 3, true, sums, 4, c.map);
        // Twelve characters cover the longest of these names. The names of eleven, such as
        // 2013_fp.q4m, have their closing zero as the twelfth, which is still inside the literal.
        EXPECT_EQ(game->GetComparedChecksumIndex(), c.compared) << std::string(c.map, c.map + 12);
    }
}

TEST_F(LobbyTest, BlankServerNameAdvertisesThePlayerName) {
    CSw3Lobby& lobby = HostLobby(u"   ");
    EXPECT_EQ(game->GetSessionName(), u"Ann");
    const std::u16string line = lobby.GetInfoText(CSw3Lobby::kServerLine);
    // The host's own line shows the label and the blanks alone.
    EXPECT_EQ(line.substr(line.size() - 5), u"     ");
}

TEST_F(LobbyTest, CreateHidesTheRowsAndReadsTheColours) {
    CSw3Lobby& lobby = HostLobby();
    ASSERT_TRUE(lobby.IsAttached());
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(Find(lobby, ("bmpReadyRed" + n).c_str())->IsHidden());
        EXPECT_TRUE(Find(lobby, ("bmpReadyGreen" + n).c_str())->IsHidden());
        EXPECT_TRUE(Find(lobby, ("textPlayerName" + n).c_str())->IsHidden());
    }
    EXPECT_TRUE(Find<UIGeneralButton>(lobby, "LobbyBtnKick")->IsDisabled());
    EXPECT_TRUE(Find<UIGeneralButton>(lobby, "LobbyBtnStart")->IsDisabled());
    // A host has no use for the ready button, as row 0 is ready already; the client test finds the
    // same button shown.
    EXPECT_TRUE(Find(lobby, "LobbyBtnPlayerReady")->IsHidden());
    // The server is not started while the screen opens, so the connecting box stands until the
    // frames that follow have brought it up.
    EXPECT_FALSE(Find(lobby, "boxConnecting")->IsHidden());
    EXPECT_EQ(lobby.GetReadyColor().GetPacked(), 0xff60c040u);
    EXPECT_EQ(lobby.GetNotReadyColor().GetPacked(), 0xff4a4ad0u);
    EXPECT_EQ(lobby.GetHighlightColor().GetPacked(), 0xff2e9af2u);
    EXPECT_EQ(Find<UITextEdit>(lobby, "editChat")->GetMaxTextLength(), 55);
    // The frame, not the dialog of nearly its name, is centred on the screen.
    auto* frame = dynamic_cast<UIElement*>(lobby.FindChildById("lobby"));
    ASSERT_NE(frame, nullptr);
    // The frame is 1000 wide, and (1024 - 1000) / 2 = 12. The dialog around it must stay at 0, or
    // the offset would be added twice.
    EXPECT_EQ(frame->GetTransform().offsetX, 12.0f);
    EXPECT_EQ(lobby.GetTransform().offsetX, 0.0f);
}

TEST_F(LobbyTest, LayoutWithoutAnElementStaysClosed) {
    // Written before HostLobby, which opens the screen and reads the layout at that moment.
    Write("gui/Multiplayer/lobby.xml",
          std::string("<dialog id=\"L\" version=\"1\"><Box id=\"lobby\"/></dialog>"));
    CSw3Lobby& lobby = HostLobby();
    EXPECT_FALSE(lobby.IsAttached());
    bool reported = false;
    // The console is searched for the one message that names the element, as other lines may stand
    // around it.
    for (const std::string& line : ConsoleLines())
        reported |= line.find("?CSw3Lobby: missing element 'LobbyBtnBack'") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(LobbyTest, PrivateServerStartsWithoutAdvertising) {
    CSw3Lobby& lobby = HostLobby();
    // The start is put off for a few frames: after two there must be no server yet, after four
    // there must be one. Other tests run four frames for this same reason before they need the
    // server.
    Frames(lobby, 2);
    EXPECT_FALSE(game->GetServer());
    Frames(lobby, 2);
    ASSERT_TRUE(game->GetServer());
    EXPECT_FALSE(lobby.IsServerStartPending());
    EXPECT_TRUE(Find(lobby, "boxConnecting")->IsHidden());
    EXPECT_FALSE(game->IsAnnouncingSession());
    // The host's own row shows behind the host colour and the literal mark.
    EXPECT_EQ(std::u16string(Find<UIStaticText>(lobby, "textPlayerName0")->GetText().GetText()),
              u"\u00a7(10)\u001b"
              u"Ann");
}

TEST_F(LobbyTest, RowsShowLiterallyAndAnnounceOnceWhenChanged) {
    CSw3Lobby& lobby = HostLobby();
    // Entering has already queued events for the clients. They are dropped, so that what is found
    // below comes from the frame under test.
    game->ClearClientQueue();
    JoinRecord(1, u"\u00a7(3)x");
    // Before the server starts the queue stays here: the changed rows 0 and 1 are told.
    Frames(lobby, 1);
    UIStaticText* name = Find<UIStaticText>(lobby, "textPlayerName1");
    EXPECT_EQ(std::u16string(name->GetText().GetText()), u"\u001b\u00a7(3)x");
    EXPECT_EQ(name->GetColor().GetPacked(), lobby.GetNotReadyColor().GetPacked());
    EXPECT_FALSE(Find(lobby, "bmpReadyRed1")->IsHidden());
    EXPECT_TRUE(Find(lobby, "bmpReadyGreen1")->IsHidden());
    EXPECT_FALSE(Find(lobby, "btnPlayer1")->IsHidden());
    EXPECT_TRUE(Find(lobby, "textNoOtherPlayers")->IsHidden());
    EXPECT_EQ(LobbyTypes(game->GetClientQueue()), (std::vector<int>{68, 68}));
    game->ClearClientQueue();
    // Nothing has changed since the last frame, so nothing may be sent: the rows go out on a
    // change and not with every Update.
    Frames(lobby, 1);
    EXPECT_TRUE(game->GetClientQueue().empty());
}

TEST_F(LobbyTest, StartNeedsASecondPlayerAllReadyAndAServer) {
    CSw3Lobby& lobby = HostLobby();
    Frames(lobby, 4);
    UIGeneralButton* start = Find<UIGeneralButton>(lobby, "LobbyBtnStart");
    EXPECT_TRUE(start->IsDisabled()); // alone
    JoinRecord(1, u"Bob");
    Frames(lobby, 1);
    EXPECT_TRUE(start->IsDisabled()); // Bob not ready
    // Sets the state on the host's side, as a client's answer would. The button follows in the
    // next frame, so each change here is followed by one.
    lobby.SetRowReady(1, true);
    Frames(lobby, 1);
    EXPECT_FALSE(start->IsDisabled());
    EXPECT_FALSE(Find(lobby, "bmpReadyGreen1")->IsHidden());
    // Taking the readiness back must close the start again; it isn't enough that the player was
    // ready once.
    lobby.SetRowReady(1, false);
    Frames(lobby, 1);
    EXPECT_TRUE(start->IsDisabled());
}

TEST_F(LobbyTest, KickSelectsARowAndRejectsThePlayer) {
    CSw3Lobby& lobby = HostLobby();
    Frames(lobby, 4);
    // Works without the button being visible, since the event goes straight to the lobby; the
    // lobby itself has to refuse a row that is not in use.
    Click(Find(lobby, "btnPlayer2")); // row not in use: nothing
    EXPECT_EQ(lobby.GetSelectedRow(), -1);
    JoinRecord(2, u"Cy");
    Frames(lobby, 1);
    Click(Find(lobby, "btnPlayer2"));
    EXPECT_EQ(lobby.GetSelectedRow(), 2);
    EXPECT_EQ(Find<UIStaticText>(lobby, "textPlayerName2")->GetColor().GetPacked(),
              lobby.GetHighlightColor().GetPacked());
    UIGeneralButton* kick = Find<UIGeneralButton>(lobby, "LobbyBtnKick");
    EXPECT_FALSE(kick->IsDisabled());
    // Kicking clears the selection at once and with it the Kick button. The row stays until the
    // player's record is freed, which a later test covers.
    Click(kick);
    EXPECT_EQ(lobby.GetSelectedRow(), -1);
    EXPECT_TRUE(kick->IsDisabled());
}

TEST_F(LobbyTest, ClientConnectsAfterThreeFramesAndGivesUpAfterFiveSeconds) {
    CSw3Lobby& lobby = ClientLobby();
    EXPECT_EQ(game->GetSessionType(), 8);
    EXPECT_FALSE(Find(lobby, "LobbyBtnPlayerReady")->IsHidden());
    EXPECT_EQ(lobby.GetServerAddress(), "127.0.0.1:1");
    const std::u16string count = lobby.GetInfoText(CSw3Lobby::kCountLine);
    EXPECT_EQ(count.substr(count.size() - 3), u"  2");
    Frames(lobby, 4);
    EXPECT_FALSE(lobby.IsClientConnectPending());
    Frames(lobby, 90); // 4.5 s
    EXPECT_TRUE(lobby.IsAttached());
    EXPECT_TRUE(display.notices.empty());
    Frames(lobby, 12);
    EXPECT_FALSE(lobby.IsAttached());
    EXPECT_EQ(game->GetSessionType(), 0);
    // The lobby gave up by its own decision, so the lost connection must not count as an
    // unexpected one.
    EXPECT_TRUE(game->IsDisconnectIntended());
}

TEST_F(LobbyTest, ServerNameEndsTheConnectingState) {
    CSw3Lobby& lobby = ClientLobby();
    Frames(lobby, 4);
    // The server's name is the first sign that the host has answered: it hides the connecting box
    // and switches the time limit off. The 200 frames below are ten seconds, twice the limit.
    lobby.SetServerName(u"Station");
    EXPECT_TRUE(Find(lobby, "boxConnecting")->IsHidden());
    EXPECT_EQ(game->GetSessionName(), u"Station");
    Frames(lobby, 200); // no time limit once up
    EXPECT_TRUE(lobby.IsAttached());
}

TEST_F(LobbyTest, ReceivedRowsTakeTheOwnRowAndIgnoreBadIndexes) {
    CSw3Lobby& lobby = ClientLobby();
    game->SetLocalPlayerName(u"Bob");
    // There are four rows, 0 to 3, and these indexes come from received data. Both calls carry the
    // own name, so taking one by mistake would show as an own row other than -1.
    lobby.SetRow(-1, LobbyRow{true, u"Bob", false});
    lobby.SetRow(7, LobbyRow{true, u"Bob", false});
    EXPECT_EQ(lobby.GetOwnRow(), -1);
    lobby.SetRow(1, LobbyRow{true, u"bob", false}); // case counts
    EXPECT_EQ(lobby.GetOwnRow(), -1);
    const std::u16string huge(10000, u'w');
    lobby.SetRow(3, LobbyRow{true, u"\u001bEve\u001c" + huge, true});
    EXPECT_EQ(lobby.GetRow(3).name, u"Eve" + huge);
    // The first row whose name equals the local one exactly becomes the own row. Its highlight is
    // set by the next Update, hence the frame below.
    lobby.SetRow(2, LobbyRow{true, u"Bob", false});
    EXPECT_EQ(lobby.GetOwnRow(), 2);
    Frames(lobby, 1);
    EXPECT_FALSE(Find(lobby, "bmpHighlight2")->IsHidden());
}

TEST_F(LobbyTest, ReadyToggleTintsTheButtonAndTellsTheHost) {
    CSw3Lobby& lobby = ClientLobby();
    // The own row is still -1, so there is no row to toggle and nothing to tell the host.
    Click(Find(lobby, "LobbyBtnPlayerReady")); // own row unknown: nothing
    EXPECT_TRUE(game->GetServerQueue().empty());
    lobby.SetRow(1, LobbyRow{true, u"Bob", false});
    Click(Find(lobby, "LobbyBtnPlayerReady"));
    // The own row changes at once, without waiting for the host to confirm it.
    EXPECT_TRUE(lobby.GetRow(1).ready);
    // ASSERT and not EXPECT, because the cast below is right only for an event of type 70 that is
    // really there.
    ASSERT_EQ(LobbyTypes(game->GetServerQueue()), (std::vector<int>{70}));
    EXPECT_TRUE(static_cast<MPLobbyReadyStateEvent&>(*game->GetServerQueue()[0]).mReady);
}

TEST_F(LobbyTest, BroadcastStateOnlyInTheHostLobby) {
    CSw3Lobby& lobby = HostLobby();
    game->ClearClientQueue();
    lobby.BroadcastState(1);
    // A newcomer needs the full picture, so one event of type 69 goes first and then all four
    // rows, the empty ones too. The frames of the lobby send only the rows that changed.
    EXPECT_EQ(LobbyTypes(game->GetClientQueue()), (std::vector<int>{69, 68, 68, 68, 68}));
    game->ClearClientQueue();
    // The same screen with the session turned into a client's: the call must check the session
    // type, as only a host may speak for the lobby.
    game->SetSessionType(8);
    lobby.BroadcastState(1);
    EXPECT_TRUE(game->GetClientQueue().empty());
}

TEST_F(LobbyTest, ChatKeepsElevenLinesInItsFormats) {
    CSw3Lobby& lobby = HostLobby();
    // Cy stands in record 2 so that the chat can find a colour for the sender: his lines get 8,
    // while Ann in record 0 gets 6 in the next test. A name without a record falls back to 6.
    JoinRecord(2, u"Cy");
    lobby.AddChatLine(EGameDisplay::kSystemSender, u"hello");
    EXPECT_EQ(lobby.GetChatLine(10), u"\u00a7(5)\u001bhello");
    lobby.AddChatLine(u"Cy", u"hi");
    EXPECT_EQ(lobby.GetChatLine(10), u"<\u001b"
                                     u"Cy\u001c> \u00a7(8)\u001bhi\u001c");
    lobby.AddChatLine(u"Nobody", u"\u0001\u0002");
    // The first fifteen characters reach just to the end of the colour code, so this check leaves
    // open what becomes of the two control characters in the message.
    EXPECT_EQ(lobby.GetChatLine(10).substr(0, 15), u"<\u001bNobody\u001c> \u00a7(6)");
    // Three lines stand already, and nine more make twelve, one above the eleven that are kept.
    // The newest line has index 10 and the oldest index 0.
    for (int i = 0; i < 9; ++i) lobby.AddChatLine(EGameDisplay::kSystemSender, u"x");
    // Twelve lines: the first is gone.
    EXPECT_EQ(lobby.GetChatLine(0), u"<\u001b"
                                    u"Cy\u001c> \u00a7(8)\u001bhi\u001c");
    const std::u16string box(Find<UIStaticText>(lobby, "textBox")->GetText().GetText());
    // The eight characters are the code of four, the mark, the x, a blank and the line break: each
    // line in the box ends with the blank and the break.
    EXPECT_EQ(box.substr(box.size() - 8), u"\u00a7(5)\u001bx \n");
}

TEST_F(LobbyTest, ReturnSendsTheChatAndEscapeLeaves) {
    CSw3Lobby& lobby = HostLobby();
    Frames(lobby, 4);
    UITextEdit* edit = Find<UITextEdit>(lobby, "editChat");
    game->ClearClientQueue();
    // Return on an empty field must send nothing and must not add an empty line.
    Click(edit, UITextEdit::kEventReturn); // empty: nothing
    EXPECT_TRUE(game->GetClientQueue().empty());
    edit->SetText(BLWString(u"go"));
    Click(edit, UITextEdit::kEventReturn);
    EXPECT_TRUE(edit->GetText().IsEmpty());
    int chats = 0;
    // The queue may hold other events of the lobby as well, so the chats are counted by their type
    // instead of comparing the whole list.
    for (int type : LobbyTypes(game->GetClientQueue())) chats += type == MPChatEvent::kType;
    EXPECT_EQ(chats, 1);
    // The host's own line is in his chat as soon as it is sent, with no way round through the
    // network.
    EXPECT_EQ(lobby.GetChatLine(10), u"<\u001b"
                                     u"Ann\u001c> \u00a7(6)\u001bgo\u001c");
    Click(edit, UITextEdit::kEventEscape);
    EXPECT_FALSE(lobby.IsAttached());
    EXPECT_EQ(game->GetSessionType(), 0);
    EXPECT_FALSE(game->GetServer());
    // A host goes back to the create-server menu.
    EXPECT_TRUE(CSw3CreateServerMenu::Instance().IsAttached());
}

TEST_F(LobbyTest, HostWithPendingStartLeavesToTheCreateServerMenu) {
    CSw3Lobby& lobby = HostLobby();
    game->SetSessionType(0); // not yet a server: the pending start says host
    // With the session type at 0 the lobby can't tell from the game that it was a host; the start
    // still pending has to decide which menu comes next, and leaving must then cancel that start.
    lobby.Leave();
    EXPECT_TRUE(CSw3CreateServerMenu::Instance().IsAttached());
    EXPECT_FALSE(lobby.IsServerStartPending());
}

TEST_F(LobbyTest, StartMatchSendsTheMapBeforeTheHostLoads) {
    CSw3Lobby& lobby = HostLobby();
    Frames(lobby, 4);
    ASSERT_TRUE(game->GetServer());
    // The host is alone, so the button itself is disabled; Click passes that by, and the match
    // starts with a count of one player.
    Click(Find(lobby, "LobbyBtnStart"));
    EXPECT_FALSE(lobby.IsAttached());
    EXPECT_EQ(game->GetMatchPlayerCount(), 1);
    // The order went out with the network step at once: the queue is empty again.
    for (int type : LobbyTypes(game->GetClientQueue())) EXPECT_NE(type, 71);
    EXPECT_EQ(game->GetMapName(), u"2013_fp.q4m");
}

TEST_F(LobbyTest, LoadOrderOnAClientClosesTheLobby) {
    // The default town, empty, for the client to load.
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    std::filesystem::create_directories(mod.Path("Maps"));
    BLFile* out =
        BLFileSystem::Open(BLWString(mod.Path("Maps/2012_fp1.q4m").string().c_str()), BLFM_WRITE, true, 0);
    ASSERT_TRUE(WriteMapFile(out, *GetScene()));
    BLFileSystem::Close(&out);
    // The map was written after paths may have been looked up, so the remembered ones are dropped,
    // or the load might not find the new file.
    os::InvalidatePathCache();
    CSw3Lobby& lobby = ClientLobby();
    game->ClearServerQueue();
    MPLoadMapEvent order(3, 2, u"");
    // Executed directly, as if it had just arrived from the host. The client loads the map, closes
    // the lobby and reports back with one event of type 72.
    order.Execute();
    EXPECT_FALSE(lobby.IsAttached());
    EXPECT_EQ(game->GetSessionType(), 4);
    EXPECT_EQ(LobbyTypes(game->GetServerQueue()), (std::vector<int>{72}));
}

TEST_F(LobbyTest, BusyOnlineCheckHoldsTheStartAndTheTimeLimit) {
    // The check needs an address to ask. With none set the service is done at once, as a later
    // test uses it, and would never be busy.
    q4_onlineservice1 = "check.invalid/q";
    EOnlineService busy(&silent);
    CSw3Lobby::SetOnlineService(&busy);
    CSw3Lobby& lobby = HostLobby(u"S", false); // public: the check starts
    // Ten frames are well past the four a private host needs, so the missing server is due to the
    // busy check and not to the usual delay.
    Frames(lobby, 10);
    ASSERT_TRUE(busy.IsBusy());
    EXPECT_FALSE(game->GetServer());
    EXPECT_TRUE(lobby.IsServerStartPending());
    lobby.Close();
    const uint32_t sums[4] = {};
    lobby.EnterAsClient(u"Bob", u"", "127.0.0.1:1", sums, true, 2, u"S", u"M");
    lobby.Open();
    // Twice the five seconds after which a client gives up: the limit must not run before the
    // attempt to connect has begun, and that attempt waits for the check.
    Frames(lobby, 200); // ten seconds
    EXPECT_TRUE(lobby.IsAttached());
    EXPECT_TRUE(lobby.IsClientConnectPending());
}

TEST_F(LobbyTest, PublicServerIsAdvertisedOnceUp) {
    // An address has to be set before the server comes up, for the client of the master server to
    // be made.
    master_server_addr = "127.0.0.1";
    CSw3Lobby& lobby = HostLobby(u"S", false);
    EXPECT_NE(online.GetState(), EOnlineService::kCreated); // the check was started
    Frames(lobby, 4);
    ASSERT_TRUE(game->GetServer());
    EXPECT_NE(game->GetMasterServerClient(), nullptr);
    EXPECT_EQ(game->GetLobbyRoster().GetGameMode(), 4);
}

// While the lobby screen stands the game's own frame does not run: the screen's frames
// read the discovery socket, and every query a finder sends is answered.
TEST_F(LobbyTest, AHostedLobbyAnswersTheFindersQueries) {
    // The temporary socket is given a free port and closes at the end of this line, so the number
    // is free again for the lobby's discovery socket.
    const int port = nettest::RawUdp().Port();
    // Set before the lobby is entered, so that the server opens its socket on this port.
    match_making_port.SetInt(port);
    CSw3Lobby& lobby = HostLobby();
    Frames(lobby, 4);
    ASSERT_TRUE(game->GetServer());
    nettest::RawUdp finder;
    // Three queries, because a single answer would not show that the lobby goes on reading its
    // socket in later frames.
    for (uint16_t id = 1; id <= 3; ++id) {
        finder.SendTo(port, nettest::Datagram(id, false, std::string("game=") + kDiscoveryGameId));
        Frames(lobby, 2);
        const std::vector<uint8_t> reply = finder.Receive(1000);
        ASSERT_GE(reply.size(), 4u) << "query " << id << " unanswered";
        // The reply begins with four bytes before its text. The first two repeat the query's
        // number, high byte first, so that a finder can match them; the top bit of the third marks
        // a reply.
        EXPECT_EQ(id, (reply[0] << 8) | reply[1]);
        EXPECT_EQ(0x80, reply[2] & 0x80) << "a reply";
        EXPECT_NE(std::string(reply.begin() + 4, reply.end()).find("server_name=Station"), std::string::npos);
    }
    // Put back here because TearDown does not reset this variable.
    match_making_port.ResetToDefault();
}

TEST_F(LobbyTest, FinishedServiceLeavesTheLobby) {
    CSw3Lobby& lobby = ClientLobby();
    online.PollState();
    online.Update();
    // The service moves on by one step with each Update, so these calls bring it to its end by
    // hand before the lobby's next frame looks at it.
    online.Update(); // no service address: done
    online.MarkFinished();
    ASSERT_TRUE(online.IsFinished());
    Frames(lobby, 1);
    EXPECT_FALSE(lobby.IsAttached());
    EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), (std::vector<std::string>{"CSw3Matchmaking"}));
}

TEST_F(LobbyTest, ServerNotFoundShowsItsNoticeWithoutOwner) {
    CSw3Lobby& lobby = ClientLobby();
    // 110 frames are 5.5 seconds, past the limit and the few frames before the attempt.
    Frames(lobby, 110);
    ASSERT_FALSE(lobby.IsAttached());
    EXPECT_EQ(std::u16string(CSw3Notice::Instance().GetMessageId().GetText()),
              u"ID_MULTIPLAYER_SERVERNOTFOUND");
    // The lobby is closed by now, so the notice has no screen to hand its answer to.
    EXPECT_EQ(CSw3Notice::Instance().GetOwner(), nullptr);
    // A client goes back to the server browser.
    EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), (std::vector<std::string>{"CSw3Matchmaking"}));
}

TEST_F(LobbyTest, EscapeLeavesThroughTheMenuOrder) {
    CSw3Lobby& lobby = ClientLobby();
    ASSERT_TRUE(lobby.IsAttached());
    // The escape handling returns true when a screen has taken the key, so the caller knows not to
    // use it for anything else.
    EXPECT_TRUE(MenuEscape::OnSwitchMenu());
    EXPECT_FALSE(lobby.IsAttached());
    EXPECT_EQ(game->GetSessionType(), 0);
}

TEST_F(LobbyTest, EndingTheSessionLeavesTheLobby) {
    CSw3Lobby& lobby = ClientLobby();
    // Here the game ends the session and the lobby has to follow by itself; nobody calls Leave.
    game->EndSession();
    EXPECT_FALSE(lobby.IsAttached());
    EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), (std::vector<std::string>{"CSw3Matchmaking"}));
}

TEST_F(LobbyTest, SlidesInAndNeverOut) {
    CSw3Lobby& lobby = HostLobby();
    for (const char* id : {"LobbySliderTopLeft", "LobbyLeftDownSlider", "LobbySliderRight"}) {
        EXPECT_TRUE(Find(lobby, id)->IsMoving()) << id;
        EXPECT_TRUE(Find(lobby, id)->IsFading()) << id;
    }
    for (const char* id : {"LobbyBtnStart", "LobbyBtnKick", "LobbyBtnBack"})
        EXPECT_TRUE(Find(lobby, id)->IsWidthRolling()) << id;
    // Forty frames are two seconds, by when the panels must stand still and the buttons must be
    // back at the 100 units of the layout.
    Frames(lobby, 40);
    for (const char* id : {"LobbySliderTopLeft", "LobbySliderRight", "LobbyBtnBack"})
        EXPECT_FALSE(Find(lobby, id)->IsAnimating() || Find(lobby, id)->IsWidthRolling()) << id;
    EXPECT_EQ(Find(lobby, "LobbyBtnBack")->GetTransform().width, 100.0f);
}

TEST_F(LobbyTest, ButtonsAndFramesTakeTheEditionsImages) {
    const struct {
        const char* id;
        const char* file; // without the state's ending
    } buttons[] = {
        {"LobbyBtnStart", "gui/MainMenu/btn_mainmenu_2014"},
        {"LobbyBtnStart2", "gui/Multiplayer/btn_mainmenu-tp-start-mission_2014"},
        {"LobbyBtnKick", "gui/MainMenu/btn_mainmenu_2014"},
        {"LobbyBtnKick2", "gui/Multiplayer/btn_mainmenu-kickplayer_2014"},
        {"LobbyBtnBack", "gui/MainMenu/btn_mainmenu_2014"},
        {"LobbyBtnBack2", "gui/MainMenu/Campaign/btn_mainmenu-back_2014"},
        {"LobbyBtnPlayerReady", "gui/Multiplayer/btn_lobby_2014"},
    };
    const struct {
        const char* id;
        const char* file;
    } frames[] = {
        {"BmpCreateServerSliderTopLeft", "gui/MainMenu/sm_menubtn-frame01-02_2014.dds"},
        {"BmpCreateServerLeftDownSlider", "gui/MainMenu/sm_menubtn-frame02-01_2014.dds"},
        {"BmpSliderRight", "gui/Multiplayer/sm_teamplay-lobby_2014.dds"},
        {"bmpBackground", "gui/MainMenu/sm_mainmenu-frame_2014.dds"},
    };
    // Each button looks for four pictures, the plain name and three endings for its states. All
    // are written before the lobby opens, since the edition's images are looked up then.
    for (const auto& b : buttons)
        for (const char* state : {"", "_over", "_down", "_disabled"})
            Write(std::string(b.file) + state + ".dds", uitest::MakeDds(8, 8));
    for (const auto& f : frames) Write(f.file, uitest::MakeDds(8, 8));
    CSw3MainMenu::SelectEdition2014();
    CSw3Lobby& lobby = HostLobby();
    for (const auto& b : buttons) {
        // The layout gave these buttons base:gui/px.dds, so finding the edition's file under the
        // normal state shows that the lobby replaced it.
        Bitmap* normal = Find<UIGeneralButton>(lobby, b.id)->GetStateLook(1).image;
        ASSERT_NE(normal, nullptr) << b.id;
        EXPECT_EQ(std::string(normal->GetName().ToNarrow().GetText()),
                  std::string("base:") + b.file + ".dds");
    }
    for (const auto& f : frames) {
        Bitmap* image = Find<UIStaticBitmap>(lobby, f.id)->GetBitmap();
        ASSERT_NE(image, nullptr) << f.id;
        EXPECT_EQ(std::string(image->GetName().ToNarrow().GetText()), std::string("base:") + f.file);
    }
}

TEST_F(LobbyTest, KickedRowEmptiesOnceTheRecordIsFreed) {
    CSw3Lobby& lobby = HostLobby();
    Frames(lobby, 4);
    JoinRecord(3, u"Dan");
    Frames(lobby, 1);
    Click(Find(lobby, "btnPlayer3"));
    Click(Find(lobby, "LobbyBtnKick"));
    // Freed by hand, as no real connection exists whose end could do it. The lobby then empties
    // the row by itself in the next frame.
    game->GetPlayer(3).Reset(); // the connection's end frees the record
    Frames(lobby, 1);
    EXPECT_FALSE(lobby.GetRow(3).inUse);
    EXPECT_TRUE(Find(lobby, "textPlayerName3")->IsHidden());
    EXPECT_TRUE(Find(lobby, "btnPlayer3")->IsHidden());
    EXPECT_FALSE(Find(lobby, "textNoOtherPlayers")->IsHidden());
}

// --- The create-server menu ------------------------------------------------------------

class CreateServerTest : public LobbyTest {
protected:
    CSw3CreateServerMenu& Menu() {
        CSw3CreateServerMenu& menu = CSw3CreateServerMenu::Instance();
        menu.Open();
        return menu;
    }
    void Press(CSw3CreateServerMenu& menu, const char* id) {
        // Goes straight to the menu's own OnEvent, since the inherited Click would hand the event
        // to the lobby.
        UIEvent event(2, Find(menu, id));
        menu.OnEvent(&event);
    }
};

TEST_F(CreateServerTest, VariablesAreRegisteredWithTheirDefaults) {
    EXPECT_EQ(q4_createserver_visibility.GetInt(), 1);
    EXPECT_EQ(q4_createserver_gamemode.GetInt(), 3);
    EXPECT_EQ(q4_createserver_numplayers.GetInt(), 4);
    EXPECT_EQ(q2012_multiplay_map.GetInt(), 0);
    EXPECT_TRUE(q2012_multiplay_map.IsPersistent());
    EXPECT_FALSE(q4_createserver_servername.IsPersistent());
    EXPECT_FALSE(q4_createserver_servername.DiffersFrom(u""));
}

TEST_F(CreateServerTest, TheFrameIsCentredAndTheDialogStays) {
    CSw3CreateServerMenu& menu = Menu();
    auto* frame = dynamic_cast<UIElement*>(menu.FindChildById("createserver"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTransform().offsetX, 12.0f);
    EXPECT_EQ(menu.GetTransform().offsetX, 0.0f);
}

TEST_F(CreateServerTest, LayoutWithoutAnElementStaysClosed) {
    std::string layout = CreateServerLayout();
    // Nine characters are the seven letters and their two quotation marks, so the id is replaced
    // as a whole and the layout stays well formed.
    layout.replace(layout.find("\"textMap\""), 9, "\"textGone\"");
    Write("gui/Multiplayer/createserver.xml", layout);
    CSw3CreateServerMenu& menu = Menu();
    EXPECT_FALSE(menu.IsAttached());
    bool reported = false;
    for (const std::string& line : ConsoleLines())
        reported |= line.find("?CSw3CreateServerMenu: missing element 'textMap'") != std::string::npos;
    EXPECT_TRUE(reported);
    menu.SetMap(0);
    // The menu is closed and has no text elements to fill, so the setters must leave those out and
    // still store the value: from map 0 the next one is 1.
    menu.NextMap(); // the settings still work without elements
    EXPECT_EQ(q2012_multiplay_map.GetInt(), 1);
}

TEST_F(CreateServerTest, OpeningFillsTheNamesFromTheVariables) {
    s_username = "login";
    CSw3CreateServerMenu& menu = Menu();
    ASSERT_TRUE(menu.IsAttached());
    EXPECT_EQ(std::u16string(Find<UITextEdit>(menu, "editPlayerName")->GetText().GetText()), u"login");
    // Both variables are empty at this point, so the two fields fall back to the login name. Once
    // the variables are set, they go first.
    EXPECT_EQ(std::u16string(Find<UITextEdit>(menu, "editServerName")->GetText().GetText()), u"login");
    menu.Close();
    q4_playername.SetWString(u"Ann");
    q4_createserver_servername = "Station";
    // Opens the same single menu again, so the reference from above remains good.
    Menu();
    EXPECT_EQ(std::u16string(Find<UITextEdit>(menu, "editPlayerName")->GetText().GetText()), u"Ann");
    EXPECT_EQ(std::u16string(Find<UITextEdit>(menu, "editServerName")->GetText().GetText()), u"Station");
}

TEST_F(CreateServerTest, EditionMapsFallBackToTheFirstOnOpening) {
    const struct {
        int stored;
        bool edition2013;
        // Map 4 is kept only with the edition switched on and otherwise becomes 0, as does 5. Map
        // 3 needs no edition, and 9 and -2 lie outside the list.
        int shown;
    } cases[] = {{4, true, 4}, {4, false, 0}, {5, false, 0}, {3, false, 3}, {9, false, 0}, {-2, false, 0}};
    for (const auto& c : cases) {
        CSw3MainMenu::ResetEditionMode();
        if (c.edition2013) CSw3MainMenu::SelectEdition2013();
        q2012_multiplay_map = c.stored;
        CSw3CreateServerMenu& menu = Menu();
        EXPECT_EQ(menu.GetMapIndex(), c.shown) << c.stored;
        // The stored number is checked on opening, so the menu is closed for the next round to
        // read it again.
        menu.Close();
    }
}

TEST_F(CreateServerTest, ArrowsCycleAndSettersClamp) {
    CSw3CreateServerMenu& menu = Menu();
    menu.SetPlayerCount(2);
    // The player counts run from 2 to 4 and the arrows go round: back from 2 gives 4, on from 4
    // gives 2. The setter doesn't go round but stops at the end, so 9 becomes 4.
    Press(menu, "btnPrevNumPlayers");
    EXPECT_EQ(menu.GetPlayerCount(), 4);
    Press(menu, "btnNextNumPlayers");
    EXPECT_EQ(menu.GetPlayerCount(), 2);
    menu.SetPlayerCount(9);
    EXPECT_EQ(q4_createserver_numplayers.GetInt(), 4);
    menu.SetMap(0);
    // Six maps, 0 to 5, so back from 0 gives 5. The arrow reaches it although no edition is
    // switched on; the fallback belongs to opening.
    Press(menu, "btnPrevMap");
    EXPECT_EQ(menu.GetMapIndex(), 5);
    EXPECT_EQ(q2012_multiplay_map.GetInt(), 5);
    Press(menu, "btnNextMap");
    EXPECT_EQ(menu.GetMapIndex(), 0);
    menu.SetVisibility(1);
    Press(menu, "btnPrevVisibility");
    EXPECT_EQ(menu.GetVisibility(), 0);
    Press(menu, "btnNextVisibility");
    EXPECT_EQ(menu.GetVisibility(), 1);
    EXPECT_EQ(std::u16string(Find<UIStaticText>(menu, "textVisibility")->GetTextId().GetText()),
              u"ID_MULTIPLAYER_PUBLICSERVER");
    // An unknown mode becomes 3, not the nearest allowed one: 7 would otherwise end at 4.
    menu.SetGameMode(7);
    EXPECT_EQ(menu.GetGameMode(), 3);
    Press(menu, "btnNextMode");
    EXPECT_EQ(q4_createserver_gamemode.GetInt(), 4);
    EXPECT_EQ(std::u16string(Find<UIStaticText>(menu, "textNumPlayers")->GetTextId().GetText()),
              u"ID_MULTIPLAYER_NUMBER_OF_PLAYERS_4");
}

TEST_F(CreateServerTest, BlankPlayerNameDisablesCreateNextFrame) {
    CSw3CreateServerMenu& menu = Menu();
    Find<UITextEdit>(menu, "editPlayerName")->SetText(BLWString(u"   "));
    // The fields are read in Update and not on typing, so both the disabled buttons and the stored
    // server name below need a frame to appear.
    Frames(menu, 1);
    EXPECT_TRUE(Find<UIGeneralButton>(menu, "CreateServerBtnCreate")->IsDisabled());
    EXPECT_TRUE(Find<UIGeneralButton>(menu, "CreateServerBtnCreate2")->IsDisabled());
    Find<UITextEdit>(menu, "editServerName")->SetText(BLWString(u"Named"));
    Frames(menu, 1);
    EXPECT_EQ(std::u16string(q4_createserver_servername.GetWString().GetText()), u"Named");
}

TEST_F(CreateServerTest, CreateHandsThePrivateSettingsToTheLobby) {
    CSw3CreateServerMenu& menu = Menu();
    Find<UITextEdit>(menu, "editPlayerName")->SetText(BLWString(u"Ann"));
    Find<UITextEdit>(menu, "editServerName")->SetText(BLWString(u"Station"));
    menu.SetVisibility(0);
    menu.SetMap(1);
    menu.SetPlayerCount(2);
    Press(menu, "CreateServerBtnCreate2");
    EXPECT_TRUE(menu.IsPending());
    EXPECT_EQ(std::u16string(q4_playername.GetWString().GetText()), u"Ann");
    // The session is entered in the click itself, while the change of screens waits for the frames
    // below. That is why the game's values can be checked before the lobby is attached.
    EXPECT_EQ(game->GetSessionType(), 7);
    EXPECT_EQ(game->GetMapName(), u"2012_fp2.q4m");
    EXPECT_EQ(game->GetMaxPlayers(), 2);
    CSw3Lobby& lobby = CSw3Lobby::Instance();
    EXPECT_TRUE(lobby.IsPrivate());
    EXPECT_EQ(lobby.GetMapFile(), u"2012_fp2.q4m");
    EXPECT_EQ(online.GetState(), EOnlineService::kCreated); // no online check
    // Events wait while the action is pending.
    UIEvent other(2, Find(menu, "btnNextMap"));
    EXPECT_FALSE(menu.OnEvent(&other));
    Frames(menu, 2);
    EXPECT_FALSE(menu.IsAttached());
    EXPECT_TRUE(lobby.IsAttached());
}

TEST_F(CreateServerTest, EscapeWhileSlidingInDoesNothing) {
    CSw3CreateServerMenu& menu = Menu();
    ASSERT_TRUE(menu.IsSliding());
    menu.OnBack();
    EXPECT_FALSE(menu.IsPending());
    // Two seconds, enough for the slide-in to end; the same call that was dropped before is now
    // accepted.
    Frames(menu, 40);
    menu.OnBack();
    EXPECT_TRUE(menu.IsPending());
}

TEST_F(CreateServerTest, EditsRefuseTheSettingsCharacters) {
    CSw3CreateServerMenu& menu = Menu();
    for (const char* id : {"editPlayerName", "editServerName", "editPassword"}) {
        UITextEdit* edit = Find<UITextEdit>(menu, id);
        edit->SetText(BLWString(u"a"));
        // Far behind the single letter, so the cursor has to stop at the end of the text. The b
        // typed last then lands after the a, which shows that the field still takes letters after
        // the refused ones.
        edit->SetCursor(10000);
        for (char16_t c : std::u16string(u"\";=_\u0001\u001f")) edit->OnChar(c);
        edit->OnChar(u'b');
        EXPECT_EQ(std::u16string(edit->GetText().GetText()), u"ab") << id;
    }
}

TEST_F(CreateServerTest, BackPairShrinksOverItsLongerTime) {
    CSw3CreateServerMenu& menu = Menu();
    // The slide-in has to be over first, or the rolling seen below could still belong to it.
    Frames(menu, 40);
    menu.SlideOut();
    Frames(menu, 20); // one second: the create pair is done, the back pair still shrinks
    EXPECT_FALSE(Find(menu, "CreateServerBtnCreate")->IsWidthRolling());
    EXPECT_TRUE(Find(menu, "CreateServerBtnBack")->IsWidthRolling());
}

TEST_F(CreateServerTest, BackOpensTheBrowserTheNextFrame) {
    CSw3CreateServerMenu& menu = Menu();
    Frames(menu, 40);
    Press(menu, "CreateServerBtnBack");
    ASSERT_TRUE(menu.IsPending());
    Frames(menu, 1);
    EXPECT_FALSE(menu.IsAttached());
    EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), (std::vector<std::string>{"CSw3Matchmaking"}));
}

TEST_F(CreateServerTest, PublicServerStartsTheOnlineCheck) {
    CSw3CreateServerMenu& menu = Menu();
    Find<UITextEdit>(menu, "editPlayerName")->SetText(BLWString(u"Ann"));
    // Visibility 1 is the public server, and this is the one difference from the private case
    // above that makes the online check start.
    menu.SetVisibility(1);
    Press(menu, "CreateServerBtnCreate");
    EXPECT_FALSE(CSw3Lobby::Instance().IsPrivate());
    EXPECT_NE(online.GetState(), EOnlineService::kCreated);
}

} // namespace
