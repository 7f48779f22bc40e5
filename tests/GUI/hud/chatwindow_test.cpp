// The chat window: its build and colours, the lines that expire after 25 s, the input's
// Enter and Escape, the content lent to the pause page and taken back, and Clear.

#include "GUI/hud/CSw3ChatWindow.h"
#include "Game/state/LobbyRoster.h"
#include "hudtestutil.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UITextEdit.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;

// Builds the smallest layout the window accepts, leaving out the one element whose id is passed;
// the empty default leaves out nothing.
std::string ChatWindowLayout(const std::string& without = "") {
    std::string xml =
        "<dialog id=\"ChatWindow\" version=\"1\"><Define id=\"defColorActive\" color=\"ff0000\"/>"
        "<Define id=\"defColorInactive\" color=\"0000ff:80\"/><Box id=\"w\" width=\"400\" height=\"150\">";
    if (without != "chatBox") xml += "<Box id=\"chatBox\" width=\"400\" height=\"150\">";
    // The input and the text box are nested in this one. When it is left out they land directly in
    // chatBox, so a refusal then comes from this box alone and not from lost children.
    if (without != "chatBoxContent") xml += "<Box id=\"chatBoxContent\" width=\"400\" height=\"150\">";
    if (without != "input")
        xml += "<TextEdit id=\"input\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\" width=\"300\" "
               "height=\"20\"/>";
    if (without != "textBox") xml += "<Box id=\"textBox\" width=\"400\" height=\"100\"/>";
    // Each closing tag hangs on the same condition as its opening tag, in reverse order, so the
    // XML stays well formed whichever id is left out.
    if (without != "chatBoxContent") xml += "</Box>";
    if (without != "chatBox") xml += "</Box>";
    if (without != "background") xml += "<StaticBitmap id=\"background\" image=\"base:gui/px.dds\"/>";
    return xml + "</Box></dialog>";
}

// Owns the chat window and a plain box that plays the pause page, both destroyed by hand through
// the manager in TearDown.
class ChatWindowTest : public HudTest {
protected:
    CSw3ChatWindow* chat = nullptr;
    UIBox* pause = nullptr;
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/ChatWindow/ChatWindow.xml", ChatWindowLayout());
        // The stored chat lines are static and outlive a test, so they are emptied here and again
        // in TearDown; otherwise the size checks would count another test's messages.
        SW3Interface::ClearChatLines();
        chat = new CSw3ChatWindow();
        chat->Open();
        chat->CloseNow();
        pause = new UIBox();
        // The content is lent into a child with this id, so the page needs its own chatBox.
        auto* box = new UIBox();
        box->SetId("chatBox");
        pause->AddChild(box);
        CSw3ChatWindow::GetNeighbours().pausePage = [this] { return static_cast<UIBase*>(pause); };
    }
    void TearDown() override {
        // The callback captures this fixture and returns the pause box, so it goes before the box
        // is destroyed.
        CSw3ChatWindow::GetNeighbours() = {};
        manager->DestroyElement(chat);
        manager->DestroyElement(pause);
        SW3Interface::ClearChatLines();
        HudTest::TearDown();
    }
    // Moves time on first and then updates the window, so n frames of dt let n * dt seconds pass:
    // 100 frames of 0.1 are 10 s.
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            chat->Update();
        }
    }
    uint32_t Background() {
        const BLColor& c = chat->GetBackground()->GetTransform().colour;
        return c.ToARGB();
    }
    // Hands the event straight to the window with the input as its source, so the window's own
    // reaction is tested without real key presses.
    void Key(int type) {
        UIEvent event(type, chat->GetInput());
        chat->OnEvent(&event);
    }
};

TEST_F(ChatWindowTest, ItBuildsHiddenInputAndInactiveColourAndRefusesAMissingPart) {
    ASSERT_TRUE(chat->IsAttached());
    EXPECT_EQ(chat->GetMode(), CSw3Dialog::kModeFade);
    EXPECT_FLOAT_EQ(chat->GetDuration(), 0.15f);
    EXPECT_TRUE(chat->GetInput()->IsHidden());
    // The packed form holds red in the lowest byte and alpha in the highest: the layout's ff0000
    // becomes ff0000ff.
    EXPECT_EQ(chat->GetActiveColour().GetPacked(), 0xff0000ffu);
    // The mask drops the alpha, so only the blue of defColorInactive is checked.
    EXPECT_EQ(Background() & 0x00ffffffu, 0x0000ffu) << "inactive";
    for (const char* id : {"textBox", "input", "background", "chatBoxContent"}) {
        // The file has to be rewritten before Create, which builds from it. The next SetUp puts
        // the full layout back.
        Write("gui/ChatWindow/ChatWindow.xml", ChatWindowLayout(id));
        CSw3ChatWindow other;
        EXPECT_FALSE(other.Create()) << id;
    }
}

TEST_F(ChatWindowTest, LinesExpireOneByOneAfterTwentyFiveSecondsAndTheLastClosesTheWindow) {
    chat->OpenForChat();
    Frames(2, 0.1f);
    ASSERT_FALSE(chat->IsOpen()) << "nothing to show";
    chat->AddLine(BLWString(u"first"));
    EXPECT_TRUE(chat->IsOpen());
    Frames(100, 0.1f);
    chat->AddLine(BLWString(u"second"));
    // Lines are stacked 16 units apart, so the second one starts at 16.
    EXPECT_FLOAT_EQ(chat->GetLine(1)->GetTransform().offsetY, 16.0f);
    Frames(149, 0.1f);
    ASSERT_EQ(chat->GetLineCount(), 2) << "24.9 s";
    // Two frames more make 25.1 s, which steps past the limit instead of landing on it, where
    // float rounding could decide either way.
    Frames(2, 0.1f);
    ASSERT_EQ(chat->GetLineCount(), 1);
    EXPECT_FLOAT_EQ(chat->GetLine(0)->GetTransform().offsetY, 0.0f) << "restacked from the top";
    EXPECT_TRUE(chat->IsOpen());
    // The second line was added at 10 s, so after these frames it is 39.6 s old yet still there:
    // only 24.5 s have passed since the first went. Ten more frames make 25.5 s and remove it.
    Frames(245, 0.1f);
    EXPECT_EQ(chat->GetLineCount(), 1) << "the clock restarted when the first went";
    Frames(10, 0.1f);
    EXPECT_EQ(chat->GetLineCount(), 0);
    EXPECT_FALSE(chat->IsOpen());
}

TEST_F(ChatWindowTest, EnterSendsANonEmptyLineAndEscapePutsTheInputAway) {
    StartGame(1);
    game->SetLocalPlayerName(u"Cy");
    chat->OpenForChat();
    chat->GetInput()->Show();
    chat->GetInput()->BeginEditing();
    // The input is still empty here, so Enter must store no message.
    Key(UITextEdit::kEventReturn);
    EXPECT_TRUE(SW3Interface::GetChatLines().empty());
    chat->GetInput()->SetText(BLWString(u"need water"));
    Key(UITextEdit::kEventReturn);
    ASSERT_EQ(SW3Interface::GetChatLines().size(), 1u);
    EXPECT_EQ(SW3Interface::GetChatLines()[0].sender, u"Cy");
    EXPECT_TRUE(chat->GetInput()->GetText().IsEmpty());
    EXPECT_TRUE(chat->GetInput()->IsHidden());

    chat->GetInput()->Show();
    chat->GetInput()->SetText(BLWString(u"never mind"));
    Key(UITextEdit::kEventEscape);
    EXPECT_TRUE(chat->GetInput()->GetText().IsEmpty());
    EXPECT_TRUE(chat->GetInput()->IsHidden());
    // The stored messages and the window's own lines are separate: one message is stored, but the
    // window holds no line and so has no reason to stay open.
    EXPECT_FALSE(chat->IsOpen()) << "no lines: the window goes";
    EXPECT_EQ(SW3Interface::GetChatLines().size(), 1u);
}

TEST_F(ChatWindowTest, ThePausePageBorrowsTheContentAndGivesItBack) {
    chat->LendContent();
    // The pointer is kept to show that the same element is moved back and forth, not copied.
    // Lending or reclaiming a second time must change nothing.
    UIBase* lent = pause->FindById("chatBoxContent");
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(chat->FindById("chatBoxContent"), nullptr);
    EXPECT_TRUE(lent->AsElement()->IsHidden()) << "no lines to show";
    chat->LendContent();
    EXPECT_EQ(pause->FindById("chatBoxContent"), lent) << "lent once";
    chat->ReclaimContent();
    EXPECT_EQ(pause->FindById("chatBoxContent"), nullptr);
    ASSERT_EQ(chat->FindById("chatBoxContent"), lent);
    EXPECT_FALSE(lent->AsElement()->IsHidden());
    chat->ReclaimContent();
    EXPECT_EQ(chat->FindById("chatBoxContent"), lent);
}

TEST_F(ChatWindowTest, ClearDropsEveryLineAndClosesAtOnce) {
    chat->OpenForChat();
    chat->AddLine(BLWString(u"a"));
    chat->AddLine(BLWString(u"b"));
    chat->GetInput()->Show();
    chat->ClearChat();
    EXPECT_EQ(chat->GetLineCount(), 0);
    EXPECT_TRUE(chat->GetInput()->IsHidden());
    // No frame runs between ClearChat and these checks, so a close that waited for the fade would
    // fail here.
    EXPECT_TRUE(chat->IsHidden());
    EXPECT_FALSE(chat->IsOpen());
}

} // namespace

namespace {

// A chat line that arrives shows in the window for a while in a match only: a game of
// one has nobody to chat with, and the lobby draws its own.
TEST_F(ChatWindowTest, AnArrivingLineShowsInTheWindowInAMatchOnly) {
    // ShowChatLine reaches the window through this static pointer. It is reset at the end of the
    // test, before TearDown destroys the window.
    SW3Interface::ChatWindow = chat;
    struct Case {
        int session;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        game.reset();
        StartGame(c.session);
        // Removes the line of the case before, so a count of 1 means this case's line alone.
        chat->ClearChat();
        SW3Interface::ShowChatLine(u"Ann", u"water here");
        SCOPED_TRACE(c.session);
        ASSERT_EQ(chat->GetLineCount(), c.shown ? 1 : 0);
        if (!c.shown) continue;
        // Looks for the message inside the line, leaving open what else the line shows, such as
        // the sender.
        EXPECT_NE(chat->GetLine(0)->GetText().ToNarrow().Find("water here"), -1);
        EXPECT_TRUE(chat->IsOpen());
    }
    // The game of the last case, session 2, is still running and did show its line; opening the
    // lobby roster is the only change that now keeps the line out.
    game->GetLobbyRoster().Open();
    chat->ClearChat();
    SW3Interface::ShowChatLine(u"Ann", u"in the lobby");
    EXPECT_EQ(chat->GetLineCount(), 0);
    SW3Interface::ChatWindow = nullptr;
}

} // namespace
