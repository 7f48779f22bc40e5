// The lobby finish dialog: the message of the publishing rule, what host and client send,
// the leaderboard's query form, the chat, Finish and Escape, the end of the session, the
// backdrop, a missing element, and the local freeplay view that leads a match here.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/ingame/Sw3ResultLinks.h"
#include "GUI/menus/CSw3LobbyFinish.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "Game/freeplay/EFPHighscoreTable.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "menufixtures.h"
#include "net/GVerKelLayer.h"
#include "net/game/mpsessionevents.h"
#include "net/mpfreeplayevents.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UITextEdit.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the dialog's layout, optionally with one element made unfindable. The element named in
// without stays in the markup but gets "_gone" added to its id: passing "editChat" yields
// "editChat_gone" while the other four ids stay as they are. A lookup by the expected id then
// fails although the XML is still well formed.
std::string LobbyFinishLayout(const std::string& without = "") {
    auto id = [&](const std::string& name) { return name == without ? name + "_gone" : name; };
    return "<dialog id=\"LobbyFinish\" version=\"1\"><Box id=\"lobbyfinish\" width=\"560\" height=\"360\">" +
           menufixture::Pair(id("btnFinish").c_str()) + menufixture::Pair(id("btnSendChat").c_str()) +
           "<TextEdit id=\"" + id("editChat") +
           "\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\" width=\"300\" height=\"20\"/>" +
           "<Sw3ScrollText id=\"" + id("scrollChat") +
           "\" width=\"400\" height=\"100\"><textwindow id=\"w\" width=\"390\" height=\"100\"/>"
           "<texttemplate id=\"t\" font=\"base:Fonts/t\" width=\"390\"/><slider id=\"s\" x=\"394\" "
           "width=\"6\" height=\"100\" orientation=\"v\" knobHeight=\"10\"/></Sw3ScrollText>"
           "<StaticText id=\"" +
           id("textMessage") + "\" font=\"base:Fonts/t\" width=\"400\" height=\"20\"/></Box></dialog>";
}

// Stands in for the network: each requested address is recorded and reported as accepted, so a
// test can count the requests and search their text without anything leaving the machine.
class LobbyFinishLayer : public GVerKelLayer {
public:
    bool MakeRequest(const std::string& address) override {
        addresses.push_back(address);
        return true;
    }
    void Update() override {}
    std::vector<std::string> addresses;
};

// Replaces the leaderboard's sleep so that its waits return at once and do not slow the tests.
void NoLobbyFinishSleep(int) {}

class LobbyFinishTest : public menufixture::MenuWalkTest {
protected:
    void SetUp() override {
        MenuWalkTest::SetUp();
        // The interface's display, as the program installs it (other tests swap it).
        previousDisplay = GetGameDisplay();
        SetGameDisplay(&Sw3GameDisplay::Instance());
        Write("gui/Multiplayer/lobby_finish.xml", LobbyFinishLayout());
        freeplay = std::make_unique<EFreeplay>();
        freeplay->mNoCheats = true;
        GVerKelLayer::Set(&layer);
        sw3::SetLeaderboardSleep(NoLobbyFinishSleep);
        SW3Interface::ClearChatLines();
    }
    // The dialog is a singleton and outlives the test, so it is closed first, while the display,
    // layer and freeplay it may use are still in place. The layer is a member of this fixture, so
    // the global pointer to it has to be cleared before the fixture is destroyed. The base fixture
    // goes last because game is still used here.
    void TearDown() override {
        if (dialog().IsAttached()) dialog().Close();
        GVerKelLayer::Set(nullptr);
        sw3::SetLeaderboardSleep(nullptr);
        SetActiveModVariable("");
        SW3Interface::ClearChatLines();
        game->ClearClientQueue();
        freeplay.reset();
        SetGameDisplay(previousDisplay);
        MenuWalkTest::TearDown();
    }
    static CSw3LobbyFinish& dialog() { return CSw3LobbyFinish::Instance(); }
    // Returns the text id, not a translated text, so the expectations don't depend on a language.
    // Without a message element it returns an empty string, which fails a comparison instead of
    // dereferencing null.
    std::string Message() {
        return dialog().GetMessage() ? std::string(dialog().GetMessage()->GetTextId().ToNarrow().GetText())
                                     : "";
    }
    std::vector<int> ClientQueueTypes() {
        std::vector<int> types;
        for (const auto& e : game->GetClientQueue()) types.push_back(e->GetType());
        return types;
    }
    // Lists the types of the events waiting for the host, in queue order. Together with
    // ClientQueueTypes it shows the direction in which a result or notice travels, how often and
    // in what order.
    std::vector<int> ServerQueueTypes() {
        std::vector<int> types;
        for (const auto& e : game->GetServerQueue()) types.push_back(e->GetType());
        return types;
    }

    // Owned by the fixture unless a test ends the game, which deletes the freeplay itself; such a
    // test must release this pointer first.
    std::unique_ptr<EFreeplay> freeplay;
    LobbyFinishLayer layer;
    EGameDisplay* previousDisplay = nullptr;
};

TEST_F(LobbyFinishTest, TheMessageFollowsThePublishingRuleWhateverTheLeaderboardSays) {
    struct Case {
        int mode;
        const char* mod;
        const char* opened;
        const char* notPublished;
    };
    // Modes 1 and 4 wait for publishing, modes 3 and 0 do not. Mode 4 appears twice so that the
    // active mod is the only difference: with "greenvalley" set, the same mode shows the plain
    // finished message both on opening and after a result.
    const Case cases[] = {
        {1, "", "ID_MULTIPLAYER_WAIT_FOR_PUBLISHING_SCORE", "ID_MULTIPLAYER_SCORE_NOT_PUBLISHED"},
        {4, "", "ID_MULTIPLAYER_WAIT_FOR_PUBLISHING_SCORE", "ID_MULTIPLAYER_SCORE_NOT_PUBLISHED"},
        {3, "", "ID_FREEPLAY_MISSION_FINISHED", "ID_FREEPLAY_MISSION_FINISHED"},
        {0, "", "ID_FREEPLAY_MISSION_FINISHED", "ID_FREEPLAY_MISSION_FINISHED"},
        {4, "greenvalley", "ID_FREEPLAY_MISSION_FINISHED", "ID_FREEPLAY_MISSION_FINISHED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + c.mod);
        freeplay->mMode = c.mode;
        SetActiveModVariable(c.mod);
        dialog().Open();
        ASSERT_TRUE(dialog().IsAttached());
        EXPECT_EQ(Message(), c.opened);
        dialog().ShowScoreNotPublished();
        EXPECT_EQ(Message(), c.notPublished);
        // The text "zz" is too short for the leaderboard's query form, yet the message still
        // changes: it follows the call, not the text or the mode.
        dialog().ShowScorePublished("zz");
        EXPECT_EQ(Message(), "ID_MULTIPLAYER_SCORE_PUBLISHED") << "whatever the rule";
        dialog().Close();
    }
}

TEST_F(LobbyFinishTest, AClientTellsItsHostItIsBackOncePerOpening) {
    game->SetSessionType(session::Client);
    // Set beforehand so that the check below can see the opening clear it.
    game->SetLeavingSession(true);
    freeplay->mMode = 4;
    // The dialog is still closed here, so this call has to open it as well as set the message.
    dialog().ShowScoreNotPublished();
    ASSERT_TRUE(dialog().IsAttached());
    EXPECT_FALSE(game->IsLeavingSession()) << "the network-paused flag is cleared";
    EXPECT_EQ(ServerQueueTypes(), std::vector<int>{MPNetworkResumedEvent::kType});
    EXPECT_EQ(Message(), "ID_MULTIPLAYER_SCORE_NOT_PUBLISHED");
    // A result while open only changes the message; a client passes nothing on.
    dialog().ShowScorePublished("abcd");
    EXPECT_EQ(Message(), "ID_MULTIPLAYER_SCORE_PUBLISHED");
    EXPECT_EQ(ServerQueueTypes().size(), 1u);
    EXPECT_TRUE(ClientQueueTypes().empty());
    EXPECT_EQ(UIManager::GetInstance()->GetFocusElement(), dialog().GetChatEdit());
    dialog().Close();
    // The server queue is not emptied in between, so the count grows from 1 to 2: one resumed
    // event for each opening, none for a further result while open.
    dialog().ShowScorePublished("abcd");
    EXPECT_EQ(ServerQueueTypes().size(), 2u) << "a new opening";
}

TEST_F(LobbyFinishTest, TheHostPassesEachResultOnToItsClients) {
    game->SetSessionType(session::Host);
    dialog().ShowScoreNotPublished();
    // An identical result is passed on again rather than dropped, hence 88 twice before the 87 of
    // the published score. Only the first call finds the dialog closed.
    dialog().ShowScoreNotPublished();
    dialog().ShowScorePublished("abcdef");
    EXPECT_EQ(ClientQueueTypes(), (std::vector<int>{88, 88, 87}));
    EXPECT_EQ(static_cast<const MPPublishScoreEvent&>(*game->GetClientQueue()[2]).mText, "abcdef");
    EXPECT_TRUE(ServerQueueTypes().empty()) << "the host resumes nothing";
}

TEST_F(LobbyFinishTest, OnlyAScoreTextOfTheQueryFormReachesTheLeaderboard) {
    freeplay->mMode = 4;
    struct Case {
        std::string text;
        bool sent;
    };
    // Lengths 4, 6 and 8196 pass; the odd lengths 3 and 5 fail, and so does 8198, just above the
    // limit. The letter p is accepted, while capitals, a semicolon and "q0" are refused. The last
    // text, of 1048576 letters, fails by length alone.
    const Case cases[] = {{"abcd", true},
                          {"abcdop", true},
                          {"abc", false},
                          {"abcde", false},
                          {"abcdq0", false},
                          {"ABCD", false},
                          {"ab;d", false},
                          {std::string(8196, 'p'), true},
                          {std::string(8198, 'p'), false},
                          {std::string(1 << 20, 'a'), false}};
    for (const Case& c : cases) {
        // The trace shows twelve characters and the length, since the longest text would flood the
        // output.
        SCOPED_TRACE(c.text.substr(0, 12) + " " + std::to_string(c.text.size()));
        layer.addresses.clear();
        dialog().ShowScorePublished(c.text);
        // An assertion, because the next line reads the first address and needs it to exist.
        ASSERT_EQ(layer.addresses.size(), c.sent ? 1u : 0u);
        if (c.sent) EXPECT_NE(layer.addresses[0].find("highscore=" + c.text), std::string::npos);
    }
    // Outside a challenge nothing is sent, however well formed.
    freeplay->mMode = 3;
    layer.addresses.clear();
    dialog().ShowScorePublished("abcd");
    EXPECT_TRUE(layer.addresses.empty());
}

TEST_F(LobbyFinishTest, ChatSendsBlanksButNotNothingAndShowsLinesInWhite) {
    game->SetSessionType(session::Host);
    game->SetLocalPlayerName(u"Ada");
    game->SetPlayerName(0, u"Ada");
    dialog().Open();
    UITextEdit* edit = dialog().GetChatEdit();
    edit->SetText(BLWString());
    Click(ButtonOf(dialog(), "btnSendChat"));
    EXPECT_TRUE(SW3Interface::GetChatLines().empty()) << "an empty edit sends nothing";
    // Three blanks count as text and are kept untrimmed. Return in the edit must send just as the
    // button does.
    edit->SetText(BLWString(u"   "));
    Click(edit, UITextEdit::kEventReturn);
    ASSERT_EQ(SW3Interface::GetChatLines().size(), 1u);
    EXPECT_EQ(SW3Interface::GetChatLines()[0].sender, u"Ada");
    EXPECT_EQ(SW3Interface::GetChatLines()[0].text, u"   ");
    EXPECT_EQ(edit->GetText(), BLWString()) << "emptied";
    EXPECT_EQ(UIManager::GetInstance()->GetFocusElement(), edit);
    // The host showed its own line: it reached the dialog's history, formatted, in white.
    UISw3ScrollText* scroll = dialog().GetChatScroll();
    ASSERT_EQ(scroll->GetLineCount(), 1);
    const std::u16string formatted = SW3Interface::FormatChatLine(u"Ada", u"   ");
    EXPECT_NE(std::u16string(scroll->GetLine(0)->GetText().GetText()).find(u"Ada"), std::u16string::npos);
    EXPECT_EQ(scroll->GetLine(0)->GetColor().r, 255);
    EXPECT_EQ(scroll->GetLine(0)->GetColor().a, 255);
    EXPECT_FALSE(formatted.empty());
    dialog().Close();
    // With the dialog closed, a line still joins the interface's own history, so the count goes
    // from 1 to 2 without a dialog to show it.
    SW3Interface::ShowChatLine(u"Cy", u"later");
    EXPECT_EQ(SW3Interface::GetChatLines().size(), 2u);
}

TEST_F(LobbyFinishTest, FinishAndEscapeCloseAndEndTheGameAndSoDoesTheSessionsEnd) {
    // Ending the game deletes its freeplay.
    (void)freeplay.release();
    // Pass 0 clicks Finish, pass 1 goes back as Escape does, pass 2 ends the session. The passes
    // after the first open the dialog with no freeplay running.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        dialog().Open();
        ASSERT_TRUE(dialog().IsAttached());
        if (way == 0)
            Click(ButtonOf(dialog(), "btnFinish"));
        else if (way == 1)
            dialog().OnBack();
        else
            game->EndSession(0);
        EXPECT_FALSE(dialog().IsAttached());
        EXPECT_EQ(EFreeplay::GetRunning(), nullptr) << "the game ended";
    }
}

TEST_F(LobbyFinishTest, TheBackdropIsHeldWhileTheDialogIsBuilt) {
    auto* backdrop = new CSw3MenuBackdrop();
    SW3Interface::MenuBackdrop = backdrop;
    // The count is compared with its value before opening, so the test doesn't rely on where it
    // starts.
    const int before = backdrop->GetUseCount();
    dialog().Open();
    EXPECT_EQ(backdrop->GetUseCount(), before + 1);
    dialog().Close();
    EXPECT_EQ(backdrop->GetUseCount(), before);
    // The shared pointer is cleared before the backdrop is destroyed, so nothing can reach it
    // afterwards.
    SW3Interface::MenuBackdrop = nullptr;
    if (backdrop->IsAttached()) backdrop->UIDialog::Close();
    manager->DestroyElement(backdrop);
}

TEST_F(LobbyFinishTest, AMissingElementKeepsTheDialogClosedAndItsCallsHarmless) {
    for (const char* without : {"btnFinish", "textMessage", "editChat", "scrollChat", "btnSendChat"}) {
        Write("gui/Multiplayer/lobby_finish.xml", LobbyFinishLayout(without));
        // Emptied on each pass, so that a line logged for an earlier element can't satisfy the
        // check.
        GetConsole()->Clear();
        game->SetSessionType(session::Client);
        dialog().ShowScoreNotPublished();
        EXPECT_FALSE(dialog().IsAttached()) << without;
        EXPECT_TRUE(HasLine(std::string("?CSw3LobbyFinish: missing element '") + without + "'")) << without;
        // Both calls run on a dialog that failed to open and have to cope with its absent
        // elements.
        dialog().AddChatLine(u"Ada", u"hi");
        dialog().SendChat();
        game->ClearServerQueue();
    }
}

TEST_F(LobbyFinishTest, LeavingTheLocalViewOfAMatchOpensTheDialogInsteadOfEndingTheGame) {
    game->SetSessionType(session::Host);
    freeplay->mMode = 4;
    // The counter is static and may already be above zero from other tests, so only its increase
    // is checked.
    const int before = CSw3LocalFreeplayHighscore::GetLobbyFinishRequests();
    Write("gui/MissionResult/ShowLocalHighscore.xml",
          "<dialog id=\"D\" version=\"1\"><Box id=\"ShowLocalHighscore\" width=\"640\" height=\"600\">" +
              menufixture::Pair("btnMainMenu") + menufixture::Pair("btnNewFPGame") + "</Box></dialog>");
    CSw3LocalFreeplayHighscore& view = CSw3LocalFreeplayHighscore::Instance();
    ASSERT_TRUE(view.UIDialog::Open(nullptr));
    EFPHighscoreTable table;
    view.ShowTable(table, 0, 100, 60);
    UIBase* button = view.FindById("btnMainMenu");
    ASSERT_NE(button, nullptr);
    Click(button->AsElement());
    EXPECT_EQ(CSw3LocalFreeplayHighscore::GetLobbyFinishRequests(), before + 1);
    EXPECT_TRUE(dialog().IsAttached());
    // Type 88 is what the host sends for a score that was not published, so leaving the view takes
    // that path and the clients hear of it.
    EXPECT_EQ(ClientQueueTypes(), std::vector<int>{88});
    EXPECT_NE(EFreeplay::GetRunning(), nullptr) << "the game goes on until Finish";
    // The view is hidden, not closed, so the test closes it itself.
    EXPECT_TRUE(view.IsHidden());
    view.UIDialog::Close();
}

} // namespace
