// The supervisor window and the alarm box: the slide geometry, a message opening the
// window once (a second one keeps the slide), the historic look's still picture, the
// close after the message, the alarm box replaced in a game with others, the message
// player's queue with its hold and pause, the interference sequence's states, the alarm
// box's countdown text and player list.

#include "GUI/UIAnimatedNoise.h"
#include "GUI/UIThermalView.h"
#include "GUI/hud/CSw3MPAlarm.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/SessionType.h"
#include "hudtestutil.h"
#include "net/game/mpeffectevents.h"
#include "platform/engine/vshader.h"
#include "re_dodeziz/factory.h"
#include "ui/core/UITransform.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

namespace {

using hudtest::HudTest;

// Sends messages through the supervisor window, the alarm box and the static message player and
// checks what shows after a given number of frames. SetUp writes small layouts made by the string
// helpers; Window and Alarm build the dialogs from them and register them with the interface,
// closed. A message goes from the player's queue or from PlayNext to the current view, either the
// real window or a recording one for tests of the player alone. The films named here do not play,
// so a message ends in the window's first full update. The last tests draw two noise views frame
// by frame.
std::string SupervisorWindowTestButton(const char* id) {
    return std::string("<Button id=\"") + id +
           "\" width=\"19\" height=\"60\"><normal image=\"base:gui/px.dds\"/></Button>";
}

// The noise element's text must stay exactly as it is: the moving-noise test searches for this
// string to put another element in its place, and the replacement would throw if it were not
// found.
std::string SupervisorWindowTestLayout() {
    return "<dialog id=\"Supervisor\" version=\"1\"><Box id=\"w\" width=\"257\" height=\"159\">" +
           SupervisorWindowTestButton("btnOpen") + SupervisorWindowTestButton("btnClose") +
           "<StaticText id=\"text\" font=\"base:Fonts/t\" width=\"200\" height=\"16\"/>"
           "<StaticBitmap id=\"noise\" image=\"base:gui/px.dds\"/>"
           "<StaticBitmap id=\"supervisorimage\" image=\"base:gui/px.dds\"/>"
           "<StaticVideo id=\"video\" width=\"214\" height=\"120\" source=\"\"/>"
           "<StaticBitmap id=\"background\" image=\"base:gui/px.dds\"/></Box></dialog>";
}

// The box shows one of two parts: the list with the rows player0 to player3, or the alarm part
// with no rows.
std::string SupervisorWindowTestAlarmLayout() {
    std::string xml = "<dialog id=\"MPAlarm\" version=\"1\"><Box id=\"w\" width=\"257\" height=\"159\">" +
                      SupervisorWindowTestButton("btnOpen") + SupervisorWindowTestButton("btnClose") +
                      SupervisorWindowTestButton("btnNext") +
                      "<StaticText id=\"textCountdown\" font=\"base:Fonts/t\" width=\"200\" height=\"16\"/>"
                      "<Box id=\"boxMP\" width=\"200\" height=\"100\">";
    for (int i = 0; i < 4; ++i)
        xml += "<StaticText id=\"player" + std::to_string(i) +
               "\" font=\"base:Fonts/t\" width=\"200\" height=\"16\"/>";
    return xml + "</Box><Box id=\"boxMPAlarm\" width=\"200\" height=\"100\"/></Box></dialog>";
}

// What the message player asked of its window.
class SupervisorWindowTestView : public SupervisorView {
public:
    // Records the call and plays nothing. The two lists grow together, so played[i] and handles[i]
    // belong to the same message.
    void PlayMessage(const BLWString& video, int voiceHandle) override {
        played.push_back(video.ToNarrow().GetText());
        handles.push_back(voiceHandle);
    }
    bool IsVideoPlaying() const override { return playing; }
    bool IsActive() const override { return active; }
    void StopMessage() override { ++stops; }
    std::vector<std::string> played;
    std::vector<int> handles;
    // The answers the player gets from this view. With the defaults, a playing film and an idle
    // window, a queued message goes out; a test sets active to hold the queue back.
    bool playing = true, active = false;
    int stops = 0;
};

// SetUp writes the files but builds no dialog, since the tests differ in what must exist first: a
// game, a session with others or another layout.
class SupervisorWindowTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Write("gui/Supervisor/Supervisor.xml", SupervisorWindowTestLayout());
        Write("gui/Supervisor/MPAlarm.xml", SupervisorWindowTestAlarmLayout());
        for (const char* name : {"ui_comlink_2014m04_Fanatic", "ui_comlink_2014m01_SV"})
            Write(std::string("gui/2014/background/") + name + ".dds", uitest::MakeDds(8, 8));
        Supervisor::Clear();
        // The neighbours and the message player are static, so both are reset before and after
        // each test.
        CSw3MPAlarm::GetNeighbours() = {};
    }
    void TearDown() override {
        // Either pointer may be null, as a test builds just what it needs. The player's view is
        // dropped further down as well, because it can point at the window destroyed here or at a
        // test's local object.
        for (CSw3Dialog* d : {static_cast<CSw3Dialog*>(SW3Interface::Supervisor),
                              static_cast<CSw3Dialog*>(SW3Interface::MPAlarm)})
            if (d) manager->DestroyElement(d);
        SW3Interface::Supervisor = nullptr;
        SW3Interface::MPAlarm = nullptr;
        Supervisor::SetView(nullptr);
        Supervisor::Clear();
        CSw3MPAlarm::GetNeighbours() = {};
        HudTest::TearDown();
    }
    // As the interface leaves it at start-up: built, attached, closed.
    CSw3SupervisorWindow* Window() {
        auto* w = new CSw3SupervisorWindow();
        SW3Interface::Supervisor = w;
        // After this the window is the player's view, and closing without a slide leaves no
        // movement running for the test to inherit.
        w->Open();
        w->CloseNow();
        return w;
    }
    CSw3MPAlarm* Alarm() {
        auto* a = new CSw3MPAlarm();
        SW3Interface::MPAlarm = a;
        a->Open();
        a->CloseNow();
        // Hidden as well as closed, so a test that needs the box in sight calls Show itself.
        a->Hide();
        return a;
    }
    // The clock moves by dt, then the dialog updates. The 0.3-s slide needs six frames at the
    // default step; a dt of 0 gives an update in which no time passes.
    static void Frame(CSw3Dialog* d, float dt = 0.05f) {
        Step(dt);
        d->Update();
    }
};

TEST_F(SupervisorWindowTest, SlidesBetweenItsOpenAndClosedPlaces) {
    CSw3SupervisorWindow* w = Window();
    // Open, the 257 wide window ends at 767 + 257 = 1024. Closed, it stands 234 further right at
    // 1001, so 23 units of it stay inside a 1024 wide layout. The slide is sideways, hence no
    // offset in y.
    EXPECT_EQ(w->GetBaseX(), 767.0f);
    EXPECT_EQ(w->GetBaseY(), 421.0f);
    EXPECT_EQ(w->GetBaseX() + w->GetSlideOffsetX(), 1001.0f);
    EXPECT_EQ(w->GetSlideOffsetY(), 0.0f);
    EXPECT_FLOAT_EQ(w->GetDuration(), 0.3f);
    EXPECT_TRUE(w->GetImage()->IsHidden());
    EXPECT_TRUE(w->GetNoise()->IsHidden());
    EXPECT_EQ(Supervisor::GetView(), w);
}

TEST_F(SupervisorWindowTest, AMessageWhileOpeningKeepsTheSlide) {
    StartGame();
    CSw3SupervisorWindow* w = Window();
    EXPECT_TRUE(w->IsHidden());
    w->PlayMessage(BLWString(u"lang:Supervisor/A.ogv"), 0);
    EXPECT_FALSE(w->IsHidden());
    EXPECT_TRUE(w->IsOpen());
    Step(0.15f);
    // The base class's update is called by name: it moves the slide but leaves out the window's
    // own update, which would find the film not playing and begin to close. Half of the 0.3 s has
    // passed, so progress is well above 0.3.
    w->CSw3Dialog::Update();
    const float progress = w->GetProgress();
    EXPECT_GT(progress, 0.3f);
    // The second message replaces the film and leaves the slide where it was; starting over would
    // show as a lower progress.
    w->PlayMessage(BLWString(u"lang:Supervisor/B.ogv"), 0);
    EXPECT_EQ(w->GetProgress(), progress);
    EXPECT_EQ(w->GetVideo()->GetSource(), BLWString(u"lang:Supervisor/B.ogv"));
    EXPECT_EQ(w->GetVideo()->GetDecoderSetting(), 10);
    EXPECT_EQ(w->GetVoiceHandle(), 0);
    EXPECT_TRUE(w->GetOpenButton()->IsHidden());
    EXPECT_FALSE(w->GetCloseButton()->IsHidden());
}

TEST_F(SupervisorWindowTest, HistoricLookShowsTheStillPictureForTheVoice) {
    StartGame();
    // Set before the message, because PlayMessage chooses between the film and the still picture.
    // In this mode the film's source stays empty and the voice is what the window waits for.
    game->SetHistoricMode(true);
    CSw3SupervisorWindow* w = Window();
    w->PlayMessage(BLWString(u"v.ogv"), 7);
    EXPECT_EQ(w->GetVoiceHandle(), 7);
    EXPECT_FALSE(w->GetImage()->IsHidden());
    EXPECT_TRUE(w->GetVideo()->IsHidden());
    EXPECT_TRUE(w->GetVideo()->GetSource().IsEmpty());
    // No sound layer: the voice has ended, so the window goes.
    for (int i = 0; i < 12; ++i) Frame(w);
    EXPECT_TRUE(w->IsHidden());
    EXPECT_FALSE(w->GetOpenButton()->IsHidden());
}

TEST_F(SupervisorWindowTest, AnEndedMessageClosesAndHidesInAGame) {
    StartGame();
    CSw3SupervisorWindow* w = Window();
    w->PlayMessage(BLWString(u"missing.ogv"), 0);
    // One update ends the message, but closing still takes the slide: IsOpen is false at once
    // while IsActive stays true until the window is hidden. The player relies on this, as it sends
    // nothing queued to an active view.
    Frame(w);
    EXPECT_FALSE(w->IsOpen());
    EXPECT_TRUE(w->IsAnimating());
    EXPECT_TRUE(w->IsActive());
    for (int i = 0; i < 10; ++i) Frame(w);
    EXPECT_TRUE(w->IsHidden());
    EXPECT_FALSE(w->IsActive());
}

TEST_F(SupervisorWindowTest, InAGameWithOthersItTakesTheAlarmBoxPlaceAtOnce) {
    StartGame(3);
    ASSERT_TRUE(Game::IsMultiplayer());
    CSw3MPAlarm* alarm = Alarm();
    alarm->OpenByUser();
    alarm->Show();
    alarm->OpenNow();
    CSw3SupervisorWindow* w = Window();
    // With others in the game there is no slide: progress is 1 at the call and the alarm box is
    // hidden. One update then ends the message, hides the window and brings the alarm box back,
    // where a single player's window would still slide for 0.3 s.
    w->PlayMessage(BLWString(u"missing.ogv"), 0);
    EXPECT_EQ(w->GetProgress(), 1.0f);
    EXPECT_FALSE(w->IsAnimating());
    EXPECT_TRUE(alarm->IsHidden());
    Frame(w);
    EXPECT_TRUE(w->IsHidden());
    EXPECT_FALSE(alarm->IsHidden());
}

TEST_F(SupervisorWindowTest, ThePlayerWaitsForHoldPauseAndABusyWindow) {
    SupervisorWindowTestView view;
    Supervisor::SetView(&view);
    StartGame();
    Supervisor::QueueMessage(u"FIRE");
    Supervisor::Hold();
    Supervisor::Update(0.1f);
    EXPECT_TRUE(view.played.empty());
    Supervisor::Release(0.5f);
    // Of the 0.5 s set by Release 0.3 s have run, so the message waits on.
    Supervisor::Update(0.3f);
    EXPECT_TRUE(view.played.empty());
    game->Pause();
    // This step is longer than the 0.2 s that remain, so it is the pause that keeps the message
    // back.
    Supervisor::Update(0.3f);
    EXPECT_TRUE(view.played.empty());
    game->Resume();
    // A busy view is a further reason to wait. The message stays in the queue meanwhile and goes
    // out in the first update that finds the view idle.
    view.active = true;
    Supervisor::Update(0.1f);
    EXPECT_TRUE(view.played.empty());
    view.active = false;
    Supervisor::Update(0.1f);
    ASSERT_EQ(view.played.size(), 1u);
    // Just the name was queued; the player makes the path from it, so FIRE becomes
    // lang:Supervisor/FIRE.ogv.
    EXPECT_EQ(view.played[0], "lang:Supervisor/FIRE.ogv");
    EXPECT_EQ(view.handles[0], 0);
    EXPECT_TRUE(Supervisor::GetQueue().empty());
    Supervisor::StopMessage();
    EXPECT_EQ(view.stops, 1);
}

// The host's message step tells its clients, whose own players queue the same video and
// voice (the incident's alert on every screen of a match); a client, a single player and
// a host whose window shows nothing send nothing.
TEST_F(SupervisorWindowTest, TheHostsMessagesGoToItsClients) {
    struct Case {
        const char* what;
        int session;
        bool windowActive;
        bool sent;
    };
    const Case cases[] = {
        {"the host in a match", session::Host, true, true},
        {"the host in its lobby", session::ServerLobby, true, true},
        {"the host with an idle window", session::Host, false, false},
        {"a client in a match", session::Client, true, false},
        {"a single player", session::SinglePlayer, true, false},
    };
    StartGame();
    for (const Case& c : cases) {
        SupervisorWindowTestView view;
        // What the window says once it was asked to play (a message with nothing to show
        // leaves it idle).
        view.active = c.windowActive;
        Supervisor::SetView(&view);
        game->SetSessionType(c.session);
        // Emptied for each case, so an event sent in an earlier one is not counted again.
        game->ClearClientQueue();
        // PlayNext goes straight to the view, past the queue. The film reaches the player's own
        // view in all five cases; telling the clients takes a host's session and a view that is
        // active after the call.
        Supervisor::PlayNext(BLWString(u"lang:Supervisor/ID_SUPERV_EVENT41.ogv"),
                             BLWString(u"lang:Audio/FX/voices/Supervisor/ID_SUPERV_EVENT41.wav"));
        ASSERT_EQ(view.played.size(), 1u) << c.what;
        std::vector<MPPlaySupervisorVideo*> sent;
        // The queue can hold events of other kinds, so the cast picks out those for a supervisor
        // film.
        for (const auto& queued : game->GetClientQueue())
            if (auto* e = dynamic_cast<MPPlaySupervisorVideo*>(queued.get())) sent.push_back(e);
        ASSERT_EQ(sent.size(), size_t(c.sent ? 1 : 0)) << c.what;
        if (c.sent) {
            EXPECT_STREQ(sent[0]->mVideo.GetText(), "lang:Supervisor/ID_SUPERV_EVENT41.ogv") << c.what;
            EXPECT_STREQ(sent[0]->mVoice.GetText(), "lang:Audio/FX/voices/Supervisor/ID_SUPERV_EVENT41.wav")
                << c.what;
        }
        // The view ends with this turn of the loop, so the player must not keep its pointer.
        Supervisor::SetView(nullptr);
    }
    game->SetSessionType(session::SinglePlayer);
    game->ClearClientQueue();
}

TEST_F(SupervisorWindowTest, MessagesWaitWhileTheLoadingPageCoversTheGame) {
    StartGame();
    CSw3SupervisorWindow* w = Window();
    auto* page = new CSw3LoadingPage();
    SW3Interface::LoadingPage = page;
    // Attached as it stands in front while a map loads (its own content is not needed).
    page->UIWindow::AttachTo(manager->GetRoot());
    page->Show();
    ASSERT_TRUE(page->IsAttached());
    Supervisor::QueueMessage(u"FIRE");
    Frame(w);
    EXPECT_EQ(Supervisor::GetQueue().size(), 1u);
    EXPECT_TRUE(w->IsHidden());
    // Hiding is enough: the page is still attached when the next frame lets the message through,
    // so the wait depends on the page being shown.
    page->Hide();
    Frame(w);
    EXPECT_TRUE(Supervisor::GetQueue().empty());
    EXPECT_EQ(w->GetVideo()->GetSource(), BLWString(u"lang:Supervisor/FIRE.ogv"));
    manager->DestroyElement(page);
    SW3Interface::LoadingPage = nullptr;
}

TEST_F(SupervisorWindowTest, AFilmThatDoesNotPlayWithoutAVoiceStaysUnreplaced) {
    SupervisorWindowTestView view;
    view.playing = false;
    Supervisor::SetView(&view);
    // The film does not play and no voice is given. The single entry in played shows that no
    // substitute followed, and the handle -1 that no voice is running.
    Supervisor::PlayNext(BLWString(u"a.ogv"), BLWString(u""));
    EXPECT_EQ(view.played, std::vector<std::string>{"a.ogv"});
    EXPECT_EQ(Supervisor::GetVoiceHandle(), -1);
    // The number is padded to two digits in the file name, so 2 gives 02.
    EXPECT_EQ(Supervisor::SubstituteVideo(2), BLWString(u"base:../media/video/international_02.ogv"));
}

TEST_F(SupervisorWindowTest, InterferenceRunsAfterTheMessageThenShowsThePictureOneFrame) {
    StartGame();
    CSw3SupervisorWindow* w = Window();
    // Queued before the message, the interference waits for the message to end; it stops being
    // pending when state 1 begins.
    w->QueueGlitch(BLWString(u"glitch.wav"));
    EXPECT_TRUE(w->IsGlitchPending());
    w->PlayMessage(BLWString(u"missing.ogv"), 0);
    // A step of 0 s ends the message and starts state 1 with none of its time used. The two steps
    // of 0.3 s below then measure it: after 0.3 s it still runs, after 0.6 s state 2 has begun.
    Frame(w, 0.0f);
    EXPECT_EQ(w->GetGlitchState(), 1);
    EXPECT_FALSE(w->IsGlitchPending());
    EXPECT_FALSE(w->GetNoise()->IsHidden());
    EXPECT_FALSE(w->GetImage()->IsHidden());
    ASSERT_TRUE(w->GetImage()->GetBitmap());
    EXPECT_EQ(w->GetImage()->GetBitmap()->GetName(), BLWString(CSw3SupervisorWindow::kGlitchPicture));
    EXPECT_TRUE(w->IsActive());
    Frame(w, 0.3f);
    EXPECT_EQ(w->GetGlitchState(), 1);
    Frame(w, 0.3f);
    EXPECT_EQ(w->GetGlitchState(), 2);
    EXPECT_FLOAT_EQ(w->GetNoiseStrength(), 0.1f);
    // The sample could not play here: the sequence ends, the picture shows for a frame.
    Frame(w, 0.0f);
    EXPECT_EQ(w->GetGlitchState(), 0);
    EXPECT_EQ(w->GetImage()->GetBitmap()->GetName(), BLWString(CSw3SupervisorWindow::kAfterGlitchPicture));
    EXPECT_TRUE(w->IsOpen());
    // The window stayed open for the frame with the second picture and begins to close in this
    // one, even though no time passes.
    Frame(w, 0.0f);
    EXPECT_FALSE(w->IsOpen());
}

TEST_F(SupervisorWindowTest, AlarmCountdownText) {
    // Negative time is clamped, so -5 gives the same text as 0. 61 splits into 1 minute and 1
    // second, each padded to two digits.
    const struct {
        int seconds;
        const char* text;
    } rows[] = {
        {59, "00m : 59s"}, {0, "00m : 00s"}, {61, "01m : 01s"}, {-5, "00m : 00s"}, {3599, "59m : 59s"}};
    for (const auto& row : rows) EXPECT_STREQ(CSw3MPAlarm::FormatCountdown(row.seconds).GetText(), row.text);
}

TEST_F(SupervisorWindowTest, AlarmStartsLeftAndCountsTheActiveTurn) {
    StartGame(3);
    int left = 59;
    // With this neighbour set the countdown comes from the test and not from the game's turn
    // clock.
    CSw3MPAlarm::GetNeighbours().turnSecondsLeft = [&left] { return left; };
    CSw3MPAlarm* alarm = Alarm();
    EXPECT_FALSE(alarm->IsAlarm());
    EXPECT_EQ(alarm->GetLastShown(), CSw3MPAlarm::kDefaultAlarmTime);
    // Hiding an alarm that is not on changes nothing, and showing it twice is the same as once.
    // The alarm opens the box itself and puts the alarm part in place of the player list.
    alarm->HideAlarm();
    EXPECT_FALSE(alarm->IsAlarm());
    alarm->Show();
    alarm->ShowAlarm();
    alarm->ShowAlarm();
    EXPECT_TRUE(alarm->IsAlarm());
    EXPECT_TRUE(alarm->IsOpen());
    EXPECT_FALSE(alarm->GetAlarmBox()->IsHidden());
    EXPECT_TRUE(alarm->GetListBox()->IsHidden());
    Frame(alarm);
    EXPECT_EQ(alarm->GetCountdown()->GetText(), BLWString(u"00m : 59s"));
    // The open button was not pressed, so the end of the alarm closes the box too.
    alarm->HideAlarm();
    EXPECT_FALSE(alarm->IsOpen());
    EXPECT_TRUE(alarm->GetAlarmBox()->IsHidden());
}

// In a match the alarm counts the game's own turn clock: the freeplay's turn length from
// the moment a player becomes active, down with the game's steps.
TEST_F(SupervisorWindowTest, AlarmCountsTheMatchsTurnClock) {
    StartGame(3, true);
    // Set before player 1 becomes active, because the turn takes its length at that moment. 59 - 3
    // leaves 56; 55.6 more leave 0.4 s, shown as 00s and not rounded up to a second.
    Game::SetActivePlayerSwitchTime(59.0f);
    for (int i : {0, 1}) game->GetPlayer(i).SetInUse(true);
    game->SetActivePlayer(1);
    CSw3MPAlarm* alarm = Alarm();
    alarm->Show();
    alarm->ShowAlarm();
    Frame(alarm);
    EXPECT_EQ(alarm->GetCountdown()->GetText(), BLWString(u"00m : 59s"));
    game->UpdateActiveTurn(3.0f);
    Frame(alarm);
    EXPECT_EQ(alarm->GetCountdown()->GetText(), BLWString(u"00m : 56s"));
    game->UpdateActiveTurn(55.6f);
    Frame(alarm);
    EXPECT_EQ(alarm->GetCountdown()->GetText(), BLWString(u"00m : 00s"));
    alarm->HideAlarm();
}

TEST_F(SupervisorWindowTest, AlarmOpenedByThePlayerStaysOpenAndListsOneActivePlayerInRed) {
    StartGame(3);
    // Place 1 is not in use, so the players' numbers have a gap. The three names still fill rows 0
    // to 2, and row 3 is hidden.
    for (int i : {0, 2, 3}) {
        game->GetPlayer(i).SetInUse(true);
        game->SetPlayerName(i, i == 0 ? u"Ann" : i == 2 ? u"Bea" : u"Cid");
    }
    game->SetActivePlayer(2);
    CSw3MPAlarm* alarm = Alarm();
    alarm->Show();
    alarm->OpenByUser();
    // The press on "btnOpen" marks it as the player's.
    UIEvent press(2, alarm->GetOpenButton());
    alarm->OnEvent(&press);
    // The player's mark outlasts the alarm: HideAlarm ends the alarm state but leaves a box open
    // that the player opened.
    alarm->ShowAlarm();
    alarm->HideAlarm();
    EXPECT_TRUE(alarm->IsOpen());
    Frame(alarm);
    int red = 0;
    for (int i = 0; i < 3; ++i) {
        const UIStaticText* t = alarm->GetPlayerText(i);
        EXPECT_FALSE(t->IsHidden());
        // A colour with no green marks the red row. The name is checked there, so the test does
        // not depend on which row the active player gets.
        if (t->GetColor().g == 0) {
            ++red;
            EXPECT_EQ(t->GetText(), BLWString(u"Bea"));
        }
    }
    EXPECT_EQ(red, 1);
    EXPECT_TRUE(alarm->GetPlayerText(3)->IsHidden());
}

// The common reset of every game start leaves the alarm box hidden, out of its alarm state
// and no longer the player's: the next game's turns close it again.
TEST_F(SupervisorWindowTest, TheInGameResetHidesTheAlarmAndForgetsThePlayersOpening) {
    StartGame(3);
    CSw3MPAlarm* alarm = Alarm();
    alarm->Show();
    // The press and the alarm are both set and asserted first, so the false answers after the
    // reset show a change and not a default.
    UIEvent press(2, alarm->GetOpenButton());
    alarm->OnEvent(&press);
    alarm->ShowAlarm();
    ASSERT_TRUE(alarm->IsAlarm());
    ASSERT_TRUE(alarm->IsOpenedByPlayer());
    SW3Interface::ResetIngameGui();
    EXPECT_TRUE(alarm->IsHidden());
    EXPECT_FALSE(alarm->IsAlarm());
    EXPECT_FALSE(alarm->IsOpenedByPlayer());
}

// The comlink's moving noise: the layout's element is made by its factory, full strength and
// its hiss when shown, the window's strength passed on, and each drawn frame another part of
// the noise picture; the hiss ends with the hide.
TEST_F(SupervisorWindowTest, TheMovingNoiseTakesTheWindowsStrengthAndMovesEachFrame) {
    // Static because the registry is given its address, which must stay good after this test. The
    // look-up avoids a second registration under the same name.
    static BLFactoryT<UIAnimatedNoise> factory("UIAnimatedNoise");
    if (!GetFactoryRegistry().Find("UIAnimatedNoise")) GetFactoryRegistry().Register(&factory);
    std::string layout = SupervisorWindowTestLayout();
    const std::string still = "<StaticBitmap id=\"noise\" image=\"base:gui/px.dds\"/>";
    layout.replace(layout.find(still), still.size(),
                   "<AnimatedNoise id=\"noise\" width=\"214\" height=\"120\"/>");
    // The layout, the noise picture and the shader library must be in place before Window builds
    // the element from them. This text replaces the one from SetUp.
    Write("gui/Supervisor/Supervisor.xml", layout);
    Write("vbase/AlphaNoise256.dds", uitest::MakeDds(16, 16));
    // The static's technique as the media's library declares it (no program without GL).
    Write("shaders/Noise.ShaderLib",
          "<?xml version=\"1.0\"?><ShaderLibrary><Effect name=\"thermalview_noise\"><Technique "
          "name=\"thermalview_noise\"><Pass vertex=\"glsl/n.vert\" fragment=\"glsl/n.frag\"><Constant "
          "name=\"offset\" count=\"1\"/><Sampler name=\"NoiseTexture\"/></Pass></Technique></Effect>"
          "</ShaderLibrary>");
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\Noise.ShaderLib"));
    StartGame();
    CSw3SupervisorWindow* w = Window();
    auto* noise = dynamic_cast<UIAnimatedNoise*>(w->GetNoise());
    ASSERT_NE(noise, nullptr);
    EXPECT_STREQ(noise->GetClassName(), "UIAnimatedNoise");
    EXPECT_TRUE(noise->IsHidden());
    // Show does not keep a strength set while hidden: the 0.25 goes back to 1.
    noise->SetStrength(0.25f);
    noise->Show();
    EXPECT_FLOAT_EQ(noise->GetStrength(), 1.0f) << "shown at full strength";
    noise->Hide();
    // The interference after a message shows the noise and weakens it.
    w->QueueGlitch(BLWString(u"glitch.wav"));
    w->PlayMessage(BLWString(u"missing.ogv"), 0);
    Frame(w, 0.0f);
    EXPECT_FALSE(noise->IsHidden());
    // Two steps of 0.3 s bring the interference to state 2, where the window passes on its
    // strength of 0.1.
    Frame(w, 0.3f);
    Frame(w, 0.3f);
    ASSERT_EQ(w->GetGlitchState(), 2);
    EXPECT_FLOAT_EQ(noise->GetStrength(), 0.1f);

    const UITransform& root = manager->GetRootTransform();
    // Each frame the engine renders the view's context when the view lets it.
    const auto frame = [&] {
        noise->Update();
        if (noise->GetRenderContext()->GetRenderingEnabled()) noise->RenderToTarget();
        noise->Render(root, 0);
    };
    std::vector<std::pair<float, float>> offsets;
    for (int i = 0; i < 4; ++i) {
        frame();
        offsets.push_back({noise->GetOffsetX(), noise->GetOffsetY()});
        EXPECT_GE(offsets.back().first, 0.0f);
        EXPECT_LE(offsets.back().first, 1.0f);
    }
    EXPECT_EQ(noise->GetDrawnFrames(), 4) << "every frame";
    EXPECT_NE(offsets[0], offsets[1]);
    EXPECT_NE(offsets[1], offsets[2]);
    ASSERT_NE(noise->GetTechnique(), nullptr);
    const float* offset = noise->GetTechnique()->GetShader(0)->GetConstantBuffer().GetParameterF("offset");
    EXPECT_EQ(offset[0], offsets.back().first) << "the pass draws that part";
    EXPECT_EQ(offset[1], offsets.back().second);
    // 0.1 of 255 is 25.5, which rounds to 26.
    EXPECT_EQ(noise->GetBitmap()->GetColourAlpha(), 26) << "as opaque as its strength";
    noise->Hide();
    EXPECT_EQ(noise->GetSoundHandle(), -1);
    frame();
    EXPECT_EQ(noise->GetOffsetX(), offsets.back().first) << "a hidden noise draws nothing";
    EXPECT_EQ(noise->GetDrawnFrames(), 4);
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\Noise.ShaderLib");
}

} // namespace

namespace {

// Without a drone camera the thermal view shows the static, drawn every third frame while
// shown; hiding dismisses it until the next frame finds no drone camera on.
TEST_F(SupervisorWindowTest, TheThermalViewShowsStaticEveryThirdFrameWithoutADrone) {
    Write("vbase/AlphaNoise256.dds", uitest::MakeDds(16, 16));
    UIThermalView view;
    // The view stands alone, with no layout or manager to create it, so the test gives it a size
    // and calls OnCreated itself.
    view.SetSize(120, 90);
    ASSERT_TRUE(view.OnCreated());
    EXPECT_STREQ(view.GetClassName(), "UIThermalView");
    EXPECT_EQ(UIThermalView::FindDrone(), nullptr);
    view.Show();
    UITransform root;
    // Each frame the engine draws the view's context when the view lets it.
    const auto frame = [&] {
        view.Update();
        if (view.GetRenderContext()->GetRenderingEnabled()) view.RenderToTarget();
        view.Render(root, 0);
    };
    // Nine frames with one drawing in three give 3 drawn frames.
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(view.GetDrawnFrames(), 3);
    view.Hide();
    EXPECT_TRUE(view.IsDismissed());
    // The update takes back the dismissal, not a new Show: the view is still hidden here.
    frame();
    EXPECT_FALSE(view.IsDismissed()) << "no drone camera is on";
    EXPECT_EQ(view.GetDrawnFrames(), 3) << "hidden: nothing drawn";
    struct Case {
        float timer, strength;
    };
    // The strength rises evenly from 0 at timer 0 to 0.04 at 1 and falls back to 0 at 2, so 0.5
    // and 1.5 both give 0.04 * 0.5 = 0.02. Outside that span it is held at 0, where the straight
    // line would go below: at -1 it would give -0.04.
    for (const Case& c : {Case{1.0f, 0.04f}, Case{0.5f, 0.02f}, Case{1.5f, 0.02f}, Case{0.0f, 0.0f},
                          Case{2.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{7.0f, 0.0f}})
        EXPECT_NEAR(UIThermalView::Interference(c.timer), c.strength, 1e-6f) << c.timer;
}

} // namespace
