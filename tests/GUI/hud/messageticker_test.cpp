// The message ticker: who gets a message (here, the clients, both), the host panel's
// states from the first message to the closed panel, the scroll step (speed, separator,
// padding, pieces of a long message, pause), the attach operations, Clear, the saved
// form and its damage, a client showing the host's message, and the tips scroller.

#include "GUI/Sw3FreeplayDisplay.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/ingame/Sw3ResultDisplay.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "hudtestutil.h"
#include "net/game/mpeffectevents.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using hudtest::HudTest;

// Many expected values rest on the same measures: a character is 10 units wide, the strip 200, and
// the text moves 70 units a second. Tests about sessions, the panel or scrolling start their own
// game first, as the fixture only builds the ticker.
class MessageTickerTest : public HudTest {
protected:
    CSw3MessageTicker* ticker = nullptr;
    void SetUp() override {
        HudTest::SetUp();
        ticker = BuildTicker();
    }
    // One frame of 0.1 s as the side window runs it: the ticker, then the panel.
    void Frame() {
        // Time advances before either update. At the usual speed one call moves a scrolling text
        // by 7 units, the step that the position checks below count in. The ticker goes first
        // because it is the one that asks the panel to open or close.
        Step(0.1f);
        ticker->Update();
        SW3Interface::Objectives->Update();
    }
    std::string Shown() { return Narrow(ticker->GetDisplayed()); }
};

// Player -1 means everyone, 0 the host and higher numbers one client. In the table only session 1
// sends: for -1 the message is queued here and sent, for 0 it stays here, and for 2 it is only
// sent. Sessions 0 and 4 send nothing, and a message for another player is dropped there.
TEST_F(MessageTickerTest, AMessageGoesHereToTheClientsOrBothByPlayerAndSessionType) {
    struct Case {
        int session;
        int player;
        bool queuedHere;
        int eventPlayer; // -2: no event
    } cases[] = {
        {0, -1, true, -2}, {0, 0, true, -2}, {0, 3, false, -2}, {1, -1, true, -1},
        {1, 0, true, -2},  {1, 2, false, 2}, {4, -1, true, -2}, {4, 2, false, -2},
    };
    GetStringTable()->Add(u"ID_FIRE", u"Fire in the town hall");
    for (const Case& c : cases) {
        // The old game goes before the next one is made, and its queue of sent events goes with
        // it, so each case counts only its own. The ticker lives on across the cases and has to be
        // cleared separately.
        game.reset();
        StartGame(c.session);
        ticker->Clear();
        const int id = ticker->AddMessage(BLWString(u"ID_FIRE"), 0.5f, 1.0f, 0.0f, c.player);
        SCOPED_TRACE("session " + std::to_string(c.session) + " player " + std::to_string(c.player));
        EXPECT_EQ(id >= 0, c.queuedHere);
        // Fatal on a mismatch, since the next line reads the first entry.
        ASSERT_EQ(ticker->GetQueue().size(), c.queuedHere ? 1u : 0u);
        if (c.queuedHere) EXPECT_EQ(Narrow(ticker->GetQueue()[0].text), "Fire in the town hall");
        const auto& sent = game->GetClientQueue();
        ASSERT_EQ(sent.size(), c.eventPlayer == -2 ? 0u : 1u);
        if (c.eventPlayer == -2) continue;
        auto* event = dynamic_cast<MPGameMessageEvent*>(sent[0].get());
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetType(), 15);
        EXPECT_EQ(event->mPlayer, c.eventPlayer);
        EXPECT_EQ(std::string(event->mTextId.GetText()), "ID_FIRE")
            << "the id travels, each side looks it up";
        // The colour travels as bytes: 0.5 times 255 is 127.5 and is cut to 127, while 1.0 gives
        // 255 and 0 stays 0. Alpha is full.
        EXPECT_EQ(event->mColour, BLColor::FromBytes(127, 255, 0, 255));
    }
}

// The first call stays on the host, the second only leaves it and returns -1 because nothing was
// queued here. The call without a player number does both, so each side ends with two messages.
TEST_F(MessageTickerTest, ShowMessageToTheHostOnlyOrOneClientOnly) {
    StartGame(1);
    EXPECT_GE(ticker->ShowMessageTo(BLWString(u"ID_A"), 0, 1, 1, 1), 0);
    EXPECT_TRUE(game->GetClientQueue().empty()) << "player 0 is the host alone";
    EXPECT_EQ(ticker->ShowMessageTo(BLWString(u"ID_B"), 3, 1, 1, 1), -1);
    EXPECT_EQ(ticker->GetQueue().size(), 1u) << "a client's number shows nothing on the host";
    EXPECT_EQ(game->GetClientQueue().size(), 1u);
    ticker->ShowMessage("ID_C", 1, 1, 1);
    EXPECT_EQ(ticker->GetQueue().size(), 2u);
    EXPECT_EQ(game->GetClientQueue().size(), 2u);
}

// Ids come from a static counter that has to stand at 0 when the test begins. The refused empty
// text uses up no number: the calls return 0, 1, -1 and 2, and the counter ends at 3.
TEST_F(MessageTickerTest, AddTextNeitherLooksUpNorSendsAndEmptyTextIsRefused) {
    StartGame(1);
    GetStringTable()->Add(u"ID_X", u"Looked up");
    EXPECT_EQ(ticker->AddText(BLWString(u"ID_X"), 1, 1, 1), 0);
    EXPECT_EQ(ticker->AddMessage(BLWString(u"ID_X"), 1, 1, 1, 0), 1) << "ids come from the one counter";
    EXPECT_EQ(ticker->AddText(BLWString(u""), 1, 1, 1), -1);
    EXPECT_EQ(ticker->AddMessage(BLWString(u"ID_MISSING"), 1, 1, 1, -1), 2)
        << "an id without text is its own text";
    ASSERT_EQ(ticker->GetQueue().size(), 3u);
    EXPECT_EQ(Narrow(ticker->GetQueue()[0].text), "ID_X");
    EXPECT_EQ(Narrow(ticker->GetQueue()[1].text), "Looked up");
    EXPECT_EQ(Narrow(ticker->GetQueue()[2].text), "ID_MISSING");
    EXPECT_EQ(game->GetClientQueue().size(), 1u) << "only the message for every player is sent";
    EXPECT_EQ(CSw3MessageTicker::GetMessageCounter(), 3);
}

// Walks through the whole life of the panel. Adding a text changes the state at once, the next
// frame opens the panel partly, and scrolling starts only when the panel has stopped moving. When
// the last message has left, the panel closes and the ticker is idle again.
TEST_F(MessageTickerTest, TheFirstMessageOpensThePanelPartlyAndItClosesWhenTheQueueRunsOut) {
    StartGame(0);
    CSw3Objectives* panel = SW3Interface::Objectives;
    ASSERT_FALSE(panel->IsOpen());
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kIdle);
    ticker->AddText(BLWString(u"HELLO"), 1, 1, 1);
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kFirstMessage);
    Frame();
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kWaitingForPanel);
    EXPECT_TRUE(panel->IsPartial());
    EXPECT_TRUE(panel->IsTickerActive());
    EXPECT_FLOAT_EQ(panel->GetBaseY(), -157.0f);
    EXPECT_FALSE(ticker->IsScrolling()) << "the strip waits for the panel";
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->GetState() == CSw3MessageTicker::kScrolling; },
        [&] {
            ticker->Update();
            panel->Update();
        }));
    EXPECT_TRUE(ticker->IsScrolling());
    EXPECT_FALSE(panel->IsAnimating());
    // HELLO is 50 units wide and starts at 200, so it has 250 units to go before it is off the
    // strip. That is about 36 frames of 7 units, well within the limit of 200, which leaves time
    // for the panel to close.
    ASSERT_TRUE(Frames(
        0.1f, 200, [&] { return ticker->GetState() == CSw3MessageTicker::kIdle; },
        [&] {
            ticker->Update();
            panel->Update();
        }));
    EXPECT_TRUE(ticker->GetQueue().empty());
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(panel->IsPartial());
    EXPECT_FALSE(panel->IsTickerActive());
    EXPECT_EQ(Shown(), "");
}

TEST_F(MessageTickerTest, APanelThePlayerOpenedFullyStaysOpenAfterTheLastMessage) {
    StartGame(0);
    CSw3Objectives* panel = SW3Interface::Objectives;
    ticker->AddText(BLWString(u"HI"), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->GetState() == CSw3MessageTicker::kScrolling; }, [&] { Frame(); }));
    // Toggling a partly open panel opens it fully instead of closing it. From then on it counts as
    // the player's, and the ticker leaves it open when its queue runs out.
    panel->Toggle();
    EXPECT_FALSE(panel->IsPartial());
    EXPECT_FLOAT_EQ(panel->GetBaseY(), 0.0f);
    ASSERT_TRUE(Frames(
        0.1f, 200, [&] { return ticker->GetState() == CSw3MessageTicker::kIdle; }, [&] { Frame(); }));
    EXPECT_TRUE(panel->IsOpen());
}

TEST_F(MessageTickerTest, MessagesWaitWhileACutsceneRuns) {
    StartGame(0);
    // Started before the message is added, so the ticker meets the cutscene on its first frame.
    // Without one a single frame is enough to start opening the panel; here five leave the state
    // unchanged.
    Mission()->GetCutscene()->Start(false, false);
    ticker->AddText(BLWString(u"LATER"), 1, 1, 1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kFirstMessage);
    EXPECT_FALSE(SW3Interface::Objectives->IsPartial());
}

// One message is taken up per frame, so BBBB joins only in the second. AAAA then still ends right
// of the strip's edge, at 233 after the first frame, so no filler is needed between the two. The
// separator has 9 characters, which makes the second message 13 characters or 130 units wide.
TEST_F(MessageTickerTest, TheStripMovesAtSeventyUnitsASecondAndSeparatesMessages) {
    StartGame(0);
    ticker->AddText(BLWString(u"AAAA"), 1, 1, 1);
    ticker->AddText(BLWString(u"BBBB"), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    const float start = ticker->GetTextX();
    EXPECT_FLOAT_EQ(start, 200.0f) << "the text waits at the strip's right edge";
    Frame();
    EXPECT_NEAR(ticker->GetTextX(), start - 7.0f, 1e-4);
    EXPECT_EQ(Shown(), "AAAA");
    Frame();
    EXPECT_NEAR(ticker->GetTextX(), start - 14.0f, 1e-4);
    EXPECT_EQ(Shown(), "AAAA   +++   BBBB");
    EXPECT_FLOAT_EQ(ticker->GetQueue()[1].width, 130.0f) << "measured again with its separator";
}

// Ten frames bring the start of AA from 200 to 130 and its end to 150. A message joined there
// would pop up inside the strip, so pairs of spaces, 20 units each, are put in until it begins at
// 200 or beyond. Three pairs give 210, two would give only 190.
TEST_F(MessageTickerTest, AMessageAfterAGapIsPaddedToEnterAtTheRightEdge) {
    StartGame(0);
    ticker->AddText(BLWString(u"AA"), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    for (int i = 0; i < 10; ++i) Frame(); // the text now ends 70 units inside the strip
    ticker->AddText(BLWString(u"B"), 1, 1, 1);
    Frame();
    const std::string shown = Shown();
    ASSERT_EQ(shown.rfind("AA", 0), 0u);
    // The plus signs must follow exactly three spaces for a match, so the search skips the filler
    // and lands on the separator itself. With six spaces of filler the result is 8.
    const size_t plus = shown.find("   +++   B");
    ASSERT_NE(plus, std::string::npos) << shown;
    const std::string filler = shown.substr(2, plus - 2);
    EXPECT_EQ(filler, std::string(filler.size(), ' '));
    EXPECT_EQ(filler.size() % 2, 0u) << "copies of two spaces";
    // Where the new message begins, measured at the frame's start.
    const float x = ticker->GetTextX() + 7.0f;
    // The 7 units added above undo this frame's movement, because the filler was reckoned before
    // the text moved. The two bounds together allow exactly one number of pairs.
    EXPECT_GE(x + 10.0f * float(plus), 200.0f) << "it does not appear in the middle of the strip";
    EXPECT_LT(x + 10.0f * float(plus) - 20.0f, 200.0f) << "no more than one copy too many";
}

// A hundred characters measure 1000 units against a limit of 600, so the message is cut after 60
// characters and the other 40 become an entry of their own with the next id. That entry is marked
// as a continuation, which keeps the separator from appearing in the middle of a text.
TEST_F(MessageTickerTest, AMessageWiderThanTheTextIsShownInPieces) {
    StartGame(0);
    ticker->AddText(BLWString(std::u16string(100, u'x')), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    Frame();
    ASSERT_EQ(ticker->GetQueue().size(), 2u);
    const auto& head = ticker->GetQueue()[0];
    const auto& tail = ticker->GetQueue()[1];
    EXPECT_TRUE(head.started) << "the first piece starts at once";
    EXPECT_EQ(head.text.size(), 60u);
    EXPECT_FLOAT_EQ(head.width, 600.0f);
    EXPECT_TRUE(tail.continuation);
    EXPECT_FALSE(tail.started);
    EXPECT_EQ(tail.text, std::u16string(40, u'x'));
    EXPECT_EQ(tail.id, head.id + 1);
    // Waits until the first piece has left the strip and the second is the only one remaining. The
    // first needs about 800 units, or 115 frames, so 400 is ample.
    ASSERT_TRUE(Frames(
        0.1f, 400, [&] { return ticker->GetQueue().size() == 1 && ticker->GetQueue()[0].started; },
        [&] { Frame(); }));
    // The front may still hold filler, whose length depends on the frame in which the second piece
    // joined. The check therefore compares the end with the 40 characters and wants nothing but
    // spaces before them.
    const std::string shown = Shown();
    ASSERT_GE(shown.size(), 40u);
    EXPECT_EQ(shown.substr(shown.size() - 40), std::string(40, 'x'));
    EXPECT_EQ(shown.substr(0, shown.size() - 40), std::string(shown.size() - 40, ' '))
        << "a continuation carries no separator, only the filler that held its place";
    EXPECT_LE(ticker->GetQueue()[0].width, 600.0f) << "the filler is not paid again each frame it waited";
}

// After one frame there are just two entries: a first piece that fits the limit and the whole
// remainder, still uncut. The two lengths add up to the full 100000, so the cut neither loses nor
// repeats a character.
TEST_F(MessageTickerTest, AHundredThousandCharacterMessageIsCutWithoutStalling) {
    StartGame(0);
    ticker->AddText(BLWString(std::u16string(100000, u'y')), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    Frame();
    ASSERT_EQ(ticker->GetQueue().size(), 2u);
    EXPECT_EQ(ticker->GetQueue()[0].text.size() + ticker->GetQueue()[1].text.size(), 100000u);
    EXPECT_LE(ticker->GetQueue()[0].width, 600.0f);
}

// Pausing leaves the state at scrolling and stops only the movement. The time spent paused is not
// made up: after five paused frames the first one resumed moves the text by 7 units, not by 42.
TEST_F(MessageTickerTest, PausingFreezesTheStripAndResumingGoesOnFromThere) {
    StartGame(0);
    ticker->AddText(BLWString(u"PAUSE ME"), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    Frame();
    const float x = ticker->GetTextX();
    ticker->Pause();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FLOAT_EQ(ticker->GetTextX(), x);
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kScrolling);
    ticker->Resume();
    Frame();
    EXPECT_NEAR(ticker->GetTextX(), x - 7.0f, 1e-4);
}

// A cutscene holds a scrolling strip still under its bars; the game's pause and resume
// meanwhile do not set it going, and the cutscene's end or a game's reset does.
TEST_F(MessageTickerTest, ACutsceneHoldsTheStripWhateverThePauseDoes) {
    StartGame(0);
    // Installed for this test and removed again at its end, so the tests that follow run without
    // it.
    sw3::InstallResultScreens();
    ticker->AddText(BLWString(u"HOLD ME"), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    Frame();
    const float x = ticker->GetTextX();
    GetMissionDisplay()->SetTickerPaused(true);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(ticker->GetTextX(), x);
    // The pause and the cutscene's hold are kept apart. Resuming clears the pause, and IsPaused
    // says so, yet the text stays where it is until the hold is released as well.
    game->Pause();
    game->Resume();
    EXPECT_FALSE(ticker->IsPaused());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(ticker->GetTextX(), x) << "still held after the pause's resume";
    GetMissionDisplay()->SetTickerPaused(false);
    Frame();
    EXPECT_NEAR(ticker->GetTextX(), x - 7.0f, 1e-4);
    // Held once more, so that the reset has something to let go of.
    GetMissionDisplay()->SetTickerPaused(true);
    Sw3GameDisplay::Instance().ResetPanels();
    EXPECT_FALSE(ticker->IsHeldByCutscene()) << "a game's reset lets go";
    sw3::UninstallResultScreens();
}

// The screen first has a text but no strip box, and attaching fails and leaves the ticker on its
// old text. Once the box is there the attach succeeds, and the text waits at 300, the width of the
// new box, rather than at the 200 of the panel's strip.
TEST_F(MessageTickerTest, AttachingResetsTheTextAndAHostWithoutABoxIsLeftAlone) {
    auto* screen = new UIBox();
    screen->SetId("succeeded");
    auto* text = new UIStaticText();
    text->SetId("messagetext");
    screen->AddChild(text);
    EXPECT_FALSE(ticker->AttachToMissionSucceeded(screen));
    EXPECT_NE(ticker->GetText(), text) << "the re-attaching ones stop without a box";
    auto* box = new UIBox();
    box->SetId("boxMessageTicker");
    box->SetWidth(300.0f);
    screen->AddChild(box);
    // An offset given beforehand must not show in the ticker's base, which is 0 after attaching.
    text->SetX(0.0f, 55.0f);
    EXPECT_TRUE(ticker->AttachToMedalReward(screen));
    EXPECT_EQ(ticker->GetText(), text);
    EXPECT_TRUE(text->IsSingleLine());
    EXPECT_FLOAT_EQ(ticker->GetBaseX(), 0.0f);
    EXPECT_FLOAT_EQ(ticker->GetTextX(), 300.0f) << "the text waits right of the new strip";
    // Back to the panel before the screen is destroyed, because its box and text go with it and
    // the ticker would otherwise keep pointers to them.
    EXPECT_TRUE(ticker->AttachToObjectives());
    EXPECT_EQ(ticker->GetBox(), SW3Interface::Objectives->FindById("boxMessageTicker"));
    manager->DestroyElement(screen);
}

TEST_F(MessageTickerTest, ClearEmptiesTheQueueAndClosesThePanel) {
    StartGame(0);
    ticker->AddText(BLWString(u"ONE"), 1, 1, 1);
    ticker->AddText(BLWString(u"TWO"), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    Frame();
    ASSERT_FALSE(Shown().empty());
    // Clearing in mid scroll goes straight to idle with the panel shut, without waiting for
    // frames. The text returns to its place at the right edge, ready for the next message.
    ticker->Clear();
    EXPECT_TRUE(ticker->GetQueue().empty());
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Narrow(std::u16string(ticker->GetText()->GetText().View())), "");
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kIdle);
    EXPECT_FALSE(ticker->IsScrolling());
    EXPECT_FLOAT_EQ(ticker->GetTextX(), 200.0f);
    EXPECT_FALSE(SW3Interface::Objectives->IsOpen());
}

TEST_F(MessageTickerTest, TheSavedFormHoldsItsFieldsInOrderAndComesBackByteForByte) {
    StartGame(0);
    ticker->AddText(BLWString(u"AB"), 1, 0, 0);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    Frame();
    const std::vector<uint8_t> bytes = Saved([&](EArchive& a) { return ticker->SerializeTo(a); });
    // The header takes 26 bytes: paused flag at 0, counter at 1, scrolling flag at 5, speed at 6,
    // base at 10, state at 14, time in that state at 18 and number of messages at 22. The tests on
    // damaged forms below patch these offsets, so a change of order here must be carried over to
    // them.
    ByteBuilder b;
    b.U8(0).I32(1).U8(1).F32(70.0f).F32(0.0f).I32(5);
    float stateTime = 0.0f;
    // The time depends on how many frames the opening took, so it is taken from the saved bytes
    // and checked against the ticker. Everything else is compared with fixed values.
    std::memcpy(&stateTime, &bytes[18], 4);
    EXPECT_FLOAT_EQ(stateTime, ticker->GetStateTime());
    b.F32(stateTime).I32(1);
    // One entry per message: started flag, length, characters, id, continuation flag and width.
    // The colour is not among them.
    b.U8(1).I32(2).U16('A').U16('B').I32(0).U8(0).F32(20.0f);
    b.U8(1).F32(ticker->GetTextX()).F32(0.0f).I32(2).U16('A').U16('B');
    EXPECT_EQ(bytes, b.bytes);

    // The ticker is changed on purpose before loading, so the test can tell that the saved counter
    // and queue replace the present ones instead of adding to them.
    CSw3MessageTicker::SetMessageCounter(40);
    ticker->AddText(BLWString(u"GONE"), 1, 1, 1);
    ASSERT_TRUE(Loaded(bytes, [&](EArchive& a) { return ticker->SerializeFrom(a); }));
    ASSERT_EQ(ticker->GetQueue().size(), 1u) << "loading clears first";
    EXPECT_EQ(Shown(), "AB");
    EXPECT_EQ(CSw3MessageTicker::GetMessageCounter(), 1);
    EXPECT_EQ(Saved([&](EArchive& a) { return ticker->SerializeTo(a); }), bytes);
}

TEST_F(MessageTickerTest, ADamagedSaveFailsAndAHugeCountAllocatesNothing) {
    ticker->AddText(BLWString(u"KEEP"), 1, 1, 1);
    ticker->AddText(BLWString(u"ME"), 1, 1, 1);
    const std::vector<uint8_t> bytes = Saved([&](EArchive& a) { return ticker->SerializeTo(a); });
    // Cuts the form at each length from nothing to one byte short. A new ticker reads each piece,
    // so no case can profit from what an earlier one had loaded.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CSw3MessageTicker other;
        EXPECT_FALSE(Loaded(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), [&](EArchive& a) {
            return other.SerializeFrom(a);
        })) << cut;
    }
    std::vector<uint8_t> huge = bytes;
    const int32_t billion = 1000000000;
    // Overwrites the number of messages at offset 22 with a billion while the data holds two.
    // Reading has to fail when the bytes run out, and the queue must be empty afterwards.
    std::memcpy(&huge[22], &billion, 4);
    CSw3MessageTicker other;
    EXPECT_FALSE(Loaded(huge, [&](EArchive& a) { return other.SerializeFrom(a); }));
    EXPECT_TRUE(other.GetQueue().empty());
    // The state (after the paused flag, the counter, the scrolling flag, the speed and the
    // base) is one of closing to scrolling.
    for (const int32_t state :
         {int32_t(CSw3MessageTicker::kClosing) - 1, int32_t(CSw3MessageTicker::kScrolling) + 1,
          int32_t(CSw3MessageTicker::kScrolling)}) {
        std::vector<uint8_t> changed = bytes;
        // Offset 14 is the state. The values just outside the range at both ends are refused. The
        // third is valid and must load, which shows that the refusals come from the value and not
        // from the patching.
        std::memcpy(&changed[14], &state, 4);
        CSw3MessageTicker read;
        EXPECT_EQ(Loaded(changed, [&](EArchive& a) { return read.SerializeFrom(a); }),
                  state == CSw3MessageTicker::kScrolling)
            << "state " << state;
    }
}

// The speed (after the paused flag, the counter and the scrolling flag) and the base
// (after the speed) must be numbers: either being none would carry the strip off for good.
TEST_F(MessageTickerTest, ASavedSpeedOrBaseThatIsNoNumberIsRefused) {
    ticker->AddText(BLWString(u"KEEP"), 1, 1, 1);
    const std::vector<uint8_t> bytes = Saved([&](EArchive& a) { return ticker->SerializeTo(a); });
    const struct {
        const char* what;
        size_t at;
        float value;
        bool taken;
    } cases[] = {
        {"speed", 6, std::numeric_limits<float>::quiet_NaN(), false},
        {"speed", 6, std::numeric_limits<float>::infinity(), false},
        {"base", 10, std::numeric_limits<float>::quiet_NaN(), false},
        {"base", 10, -std::numeric_limits<float>::infinity(), false},
        {"speed", 6, 35.0f, true},
        {"base", 10, -123.5f, true},
    };
    // Each case changes one float in an otherwise good form. The last two are ordinary numbers,
    // one of them negative, and must be accepted, so the check is for finite values and not for a
    // range.
    for (const auto& c : cases) {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(&changed[c.at], &c.value, 4);
        CSw3MessageTicker read;
        EXPECT_EQ(Loaded(changed, [&](EArchive& a) { return read.SerializeFrom(a); }), c.taken)
            << c.what << " " << c.value;
        if (!c.taken) EXPECT_TRUE(read.GetQueue().empty()) << "nothing taken from a refused form";
    }
}

TEST_F(MessageTickerTest, AtMostOneMessageLeavesInAFrame) {
    StartGame(0);
    // Two started messages far left of the strip.
    ByteBuilder b;
    // Written by hand in the saved order: a counter of 2, since ids 0 and 1 are taken, then the
    // scrolling state and two messages. The text starts at -500 and is 20 units wide, so both
    // messages are already past the left edge, yet each frame removes just one.
    b.U8(0).I32(2).U8(1).F32(70.0f).F32(0.0f).I32(5).F32(0.0f).I32(2);
    b.U8(1).I32(1).U16('A').I32(0).U8(0).F32(10.0f);
    b.U8(1).I32(1).U16('B').I32(1).U8(0).F32(10.0f);
    b.U8(1).F32(-500.0f).F32(0.0f).I32(2).U16('A').U16('B');
    ASSERT_TRUE(Loaded(b.bytes, [&](EArchive& a) { return ticker->SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(ticker->GetTextX(), -500.0f);
    Frame();
    ASSERT_EQ(ticker->GetQueue().size(), 1u);
    EXPECT_EQ(Shown(), "B");
    Frame();
    EXPECT_TRUE(ticker->GetQueue().empty());
}

// Session 4 with local player 2 stands for a client. It shows what is meant for everyone or for
// player 2 and drops the messages for 3 and for the host. The event carries only the id, so the
// text comes from this side's own string table.
TEST_F(MessageTickerTest, AClientShowsTheHostsMessageForItselfOrEveryoneAndNeverSendsIt) {
    StartGame(4);
    game->SetLocalPlayerIndex(2);
    GetStringTable()->Add(u"ID_NEWS", u"News");
    struct Case {
        int8_t player;
        bool shown;
    } cases[] = {{-1, true}, {2, true}, {3, false}, {0, false}};
    for (const Case& c : cases) {
        ticker->Clear();
        MPGameMessageEvent event(c.player, BLColor::FromBytes(255, 0, 0, 255), BLString("ID_NEWS"));
        event.Execute();
        // The player is printed as an int because an int8_t would come out as a character.
        ASSERT_EQ(ticker->GetQueue().size(), c.shown ? 1u : 0u) << int(c.player);
        if (c.shown) {
            EXPECT_EQ(Narrow(ticker->GetQueue()[0].text), "News");
            EXPECT_FLOAT_EQ(ticker->GetQueue()[0].red, 1.0f);
        }
        // Both queues stay empty, so a message that was received is not passed on and cannot
        // travel in circles.
        EXPECT_TRUE(game->GetClientQueue().empty());
        EXPECT_TRUE(game->GetServerQueue().empty());
    }
}

class TipsScrollerTest : public HudTest {};

TEST_F(TipsScrollerTest, SetTextShowsOneWhiteLineAtTheTopAndHidesTheBar) {
    GetStringTable()->Add(u"FREEPLAY_TIPS", u"Buy vehicles at the bases.");
    // The window comes first, as Init needs its elements to find the text and the scroll bar.
    CSw3SlideWindow* window = BuildSlideWindow();
    ASSERT_NE(window->FindById("scrollTipps"), nullptr);
    CSw3TipsScroller tips;
    tips.Init();
    ASSERT_NE(tips.GetScrollText(), nullptr);
    ASSERT_NE(tips.GetScrollbar(), nullptr);
    EXPECT_TRUE(tips.GetScrollbar()->IsHidden());
    // An old line and a visible bar are set up on purpose, so that SetText has something to
    // replace and something to hide.
    tips.GetScrollText()->AddLine(BLWString(u"old"), UIColor());
    tips.GetScrollbar()->Show();
    tips.SetText(BLWString(u"FREEPLAY_TIPS"));
    ASSERT_EQ(tips.GetScrollText()->GetLineCount(), 1);
    UIStaticText* line = tips.GetScrollText()->GetLine(0);
    std::string shown = line->GetText().ToNarrow().GetText();
    std::erase(shown, '\n'); // wrapped to the window
    EXPECT_EQ(shown, "Buy vehicles at the bases.");
    EXPECT_EQ(line->GetColor().GetPacked(), 0xffffffffu);
    EXPECT_TRUE(tips.GetScrollbar()->IsHidden());
}

} // namespace

namespace {

TEST_F(MessageTickerTest, TheGamesPauseHoldsTheTickerAndItsResetEmptiesIt) {
    StartGame(0);
    ticker->AddText(BLWString(u"HELD"), 1, 1, 1);
    game->Pause();
    EXPECT_TRUE(ticker->IsPaused());
    game->Resume();
    EXPECT_FALSE(ticker->IsPaused());
    // The reset deletes the mission while the fixture's pointer still owns it. The pointer is
    // therefore given up right after, or the teardown would delete the mission a second time.
    game->Reset();
    (void)mission.release(); // the reset deleted the running mission
    EXPECT_TRUE(ticker->GetQueue().empty());
    EXPECT_EQ(ticker->GetState(), CSw3MessageTicker::kIdle);
}

} // namespace

namespace {

// What the freeplay's scheduler asks of the interface, through the display it installs:
// an incident enters the panel's list and the ticker, its result marks every entry of
// its number, and the ratings are filled into their texts.
class TickerFreeplayDisplayTest : public MessageTickerTest {
protected:
    void SetUp() override {
        MessageTickerTest::SetUp();
        // The game is started before the display is installed, and the display is fetched only
        // after that. The teardown goes the other way, so the display is gone before the ticker
        // and the game are.
        StartGame(0, true);
        Sw3FreeplayDisplay::Install();
        display = GetFreeplayDisplay();
    }
    void TearDown() override {
        Sw3FreeplayDisplay::Uninstall();
        MessageTickerTest::TearDown();
    }
    EFreeplayDisplay* display = nullptr;
};

TEST_F(TickerFreeplayDisplayTest, AnIncidentIsListedAndAnnouncedAndItsResultMarked) {
    GetStringTable()->Add(u"ID_EV_FIRE", u"A house burns.");
    display->AddEventListEntry(BLWString(u"ID_EV_FIRE"), VisVector_cl(100.0f, 200.0f, 0.0f), 42, 7);
    // A reference to the panel's own list, so the results set further down can be read through it
    // without fetching it again.
    const auto& events = SW3Interface::Objectives->GetEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Narrow(events[0].textId.GetText()), "ID_EV_FIRE") << "the id, looked up when drawn";
    EXPECT_FLOAT_EQ(events[0].x, 100.0f);
    EXPECT_FLOAT_EQ(events[0].y, 200.0f);
    EXPECT_EQ(events[0].actorId, 42);
    EXPECT_EQ(events[0].key, 7);
    ASSERT_EQ(ticker->GetQueue().size(), 1u);
    EXPECT_EQ(Narrow(ticker->GetQueue()[0].text), "A house burns.");
    // The result is matched by the key 7, not by the actor's number 42. Success sets state 1
    // together with the value, failure sets state 2.
    display->SetEventListResult(7, true, 150);
    EXPECT_EQ(events[0].state, 1);
    EXPECT_EQ(events[0].value, 150);
    display->SetEventListResult(7, false, 0);
    EXPECT_EQ(events[0].state, 2);
}

// Session 1 would send a message for everyone to the clients, as the first test shows. These two
// announcements enter the host's ticker and leave the client queue empty. The fixture's own game
// is dropped first so that the new one starts with empty queues.
TEST_F(TickerFreeplayDisplayTest, AHostsAnnouncementStaysOnTheHost) {
    game.reset();
    StartGame(1, true);
    display->AddEventListEntry(BLWString(u"ID_EV_FIRE"), VisVector_cl(0.0f, 0.0f, 0.0f), -1, 1);
    display->ShowTickerText(u"ID_FREEPLAY_POINTS", 5, BLWString(u"ID_EV_FIRE"));
    EXPECT_EQ(ticker->GetQueue().size(), 2u);
    EXPECT_TRUE(game->GetClientQueue().empty()) << "the clients list and rate through events of their own";
}

// With two fields the first takes the number and the second the looked up name. With a single
// field the name is used and the number ignored. A doubled percent sign becomes one, and a text
// without fields is shown as it is.
TEST_F(TickerFreeplayDisplayTest, RatingTextsTakeTheNumberAndTheNameOrTheNameAlone) {
    GetStringTable()->Add(u"ID_EV_FIRE", u"A house burns.");
    struct Case {
        const char16_t* format;
        int32_t number;
        const char* shown;
    } cases[] = {
        {u"%s points for: %s", 125, "125 points for: A house burns."},
        {u"Failed: %s", 0, "Failed: A house burns."},
        {u"100%% done", 9, "100% done"},
        {u"no fields", 9, "no fields"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has an id of its own, ID_RATE0 to ID_RATE3, so none can pick up the text of
        // the case before. The single digit limits the table to ten cases.
        const std::u16string id = u"ID_RATE" + std::u16string(1, char16_t(u'0' + n++));
        GetStringTable()->Add(id.c_str(), c.format);
        ticker->Clear();
        display->ShowTickerText(id.c_str(), c.number, BLWString(u"ID_EV_FIRE"));
        SCOPED_TRACE(c.shown);
        ASSERT_EQ(ticker->GetQueue().size(), 1u);
        EXPECT_EQ(Narrow(ticker->GetQueue()[0].text), c.shown);
        // The interface keeps the line among those the ticker showed, as it keeps its own.
        ASSERT_FALSE(SW3Interface::GetTickerMessages().empty());
        EXPECT_EQ(Narrow(SW3Interface::GetTickerMessages().back().text), c.shown);
    }
    // An id that is present with an empty text differs from one that is absent, which would be
    // shown as its own text.
    GetStringTable()->Add(u"ID_RATE_EMPTY", u"");
    ticker->Clear();
    display->ShowTickerText(u"ID_RATE_EMPTY", 1, BLWString(u"ID_EV_FIRE"));
    EXPECT_TRUE(ticker->GetQueue().empty()) << "an empty text is no message";
}

} // namespace

namespace {

// The scripts set the strip's speed; a value that is not a number leaves it as it was.
TEST_F(MessageTickerTest, TheScriptsSetTheStripsSpeed) {
    StartGame(0);
    ticker->AddText(BLWString(u"AAAA"), 1, 1, 1);
    ASSERT_TRUE(Frames(
        0.1f, 10, [&] { return ticker->IsScrolling(); }, [&] { Frame(); }));
    Game::SetTickerSpeed(20.0f);
    // The second call has to leave the 20 in place. If it got through, the text's position would
    // turn into no number in the next frame and stay so.
    Game::SetTickerSpeed(std::nanf(""));
    EXPECT_FLOAT_EQ(ticker->GetSpeed(), 20.0f);
    const float start = ticker->GetTextX();
    Frame();
    // At 20 units a second a frame of 0.1 s moves the text by 2, so the new speed takes effect on
    // a message already under way.
    EXPECT_NEAR(ticker->GetTextX(), start - 2.0f, 1e-4);
}

} // namespace
