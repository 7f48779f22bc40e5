// The three story progress windows and the two end screens: what each shows for a stage,
// the game standing while a window is open and the mission told when the player goes on,
// the windows' timers on the game's step, and the end screens' picture, phases and close.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/ingame/Sw3MissionScriptDisplay.h"
#include "GUI/menus/CSw3EndScreens.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "audio/musicplayer.h"
#include "audio/soundsystem.h"
#include "menufixtures.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "support/audio/oggwriter.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The three progress layouts embed this button under the same id, while the end screen layouts go
// without one, since those screens close by their own timers.
std::string ProgressContinue() {
    return "<Button id=\"btnContinue\" x=\"300\" y=\"400\" width=\"150\" height=\"40\"><normal "
           "image=\"base:gui/px.dds\"/></Button>";
}

// The default picture's name holds neither "green" nor "red", so a colour reported later by
// ImageOf must have been set by the window and cannot come from the layout.
std::string ProgressBitmap(const std::string& id, const char* image = "base:gui/px.dds") {
    return "<StaticBitmap id=\"" + id + "\" width=\"40\" height=\"40\" image=\"" + image + "\"/>";
}

// The literal text "layout" marks a text nobody has touched. The 2014 test relies on it to tell an
// unfilled text from one the window has given a string id.
std::string ProgressText(const std::string& id) {
    return "<StaticText id=\"" + id +
           "\" font=\"base:Fonts/t\" width=\"200\" height=\"40\" text=\"layout\"/>";
}

// The survey window; without the id named in leaveOut.
std::string ProgressSurveyLayout(const std::string& leaveOut = "") {
    std::string xml = "<dialog id=\"Survey\" version=\"1\"><Box id=\"Sw2013ProgressWindow\" width=\"800\" "
                      "height=\"460\">" +
                      ProgressContinue();
    // Appends an element unless its id is the one to leave out, so one builder gives both the
    // whole layout and a layout with a single gap, such as one without addBg2.
    auto add = [&](const std::string& id, const std::string& element) {
        if (id != leaveOut) xml += element;
    };
    // A survey point consists of three elements that share a number from 0 to 3: the marker, its
    // field and its text.
    for (int d = 0; d < 4; ++d) {
        const std::string n = std::to_string(d);
        add("infoBoxPoint" + n, ProgressBitmap("infoBoxPoint" + n));
        add("infoBoxField" + n, ProgressBitmap("infoBoxField" + n));
        add("infoTextField" + n, ProgressText("infoTextField" + n));
    }
    // These ids count from 1, unlike those of the points, while the tests ask GetOverlay for
    // indices 0 to 2.
    for (int i = 1; i <= 3; ++i)
        add("addBg" + std::to_string(i), ProgressBitmap("addBg" + std::to_string(i)));
    add("textBoxTxt", ProgressText("textBoxTxt"));
    add("textBoxTxtPercent", ProgressText("textBoxTxtPercent"));
    return xml + "</Box></dialog>";
}

// The box width of 600 is part of what is tested: the centring check in the Gildra test computes
// its expected offset from it.
std::string ProgressGildraLayout() {
    std::string xml = "<dialog id=\"Gildra\" version=\"1\"><Box id=\"gildraProgressWindow\" width=\"600\" "
                      "height=\"400\">" +
                      ProgressContinue();
    for (int i = 0; i < 4; ++i)
        xml += ProgressBitmap("map" + std::to_string(i)) + ProgressText("text" + std::to_string(i));
    return xml + "</Box></dialog>";
}

// Holds the texts and backgrounds of every stage side by side, so that a test can see which of
// them the window takes out or hides for the stage it opens.
std::string ProgressLayout2014() {
    std::string xml = "<dialog id=\"P2014\" version=\"1\"><Box id=\"Sw2014ProgressWindow\" width=\"800\" "
                      "height=\"460\">" +
                      ProgressContinue();
    for (const char* id : {"text_date", "text_meteor", "text_earth", "text_distance", "text_distance2"})
        xml += ProgressText(id);
    for (const char* id : {"background00", "background01", "background02"}) xml += ProgressBitmap(id);
    return xml + "</Box></dialog>";
}

// The frame id is a parameter because the two screens look for different ones. The sizes here are
// far smaller than any resolution tested, so a full-screen size found later must have been set by
// the screen's own code.
std::string ProgressEndLayout(const char* frame) {
    return std::string("<dialog id=\"End\" version=\"1\"><Box id=\"") + frame +
           "\" width=\"100\" height=\"100\">" + ProgressBitmap("bgImage") + ProgressBitmap("bg") +
           "</Box></dialog>";
}

// A mission that notes which window told it the player went on.
class ProgressNotedMission : public EMission {
public:
    void OnGildraProgressClosed() override { heard.push_back("gildra"); }
    void OnProgress2013Closed() override {
        // Notes the game's state at the moment of the call. Checking after the press could not
        // tell whether the game was resumed before or after the mission was told.
        heard.push_back(std::string("2013 ") + (Paused() ? "paused" : "running"));
    }
    void OnProgress2014Closed() override { heard.push_back("2014"); }
    // Without a current game this gives false, so it can be called at any time.
    static bool Paused() { return Game::Current() && Game::Current()->IsPaused(); }
    std::vector<std::string> heard;
};

// Builds a small set of game files, a game and the three windows for each test. The windows are
// created closed; a test opens them with Show and may rewrite a layout file beforehand, because
// the layout is read again at an opening.
class ProgressWindowTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", menufixture::DefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        // The colour is part of the file name, which is how ImageOf recognises it. Fields and
        // points have separate pictures, so both kinds are needed in both colours.
        for (const char* colour : {"green", "red"}) {
            Write(std::string("gui/Loading/menu_landcard_btn_field_") + colour + ".dds",
                  uitest::MakeDds(4, 4));
            Write(std::string("gui/Loading/menu_landcard_btn_") + colour + ".dds", uitest::MakeDds(4, 4));
        }
        Write("gui/2013ProgressWindow/2013ProgressWindow.xml", ProgressSurveyLayout());
        Write("gui/GildraProgressWindow/gildraProgressWindow.xml", ProgressGildraLayout());
        Write("gui/2014ProgressWindow/2014ProgressWindow.xml", ProgressLayout2014());
        Write("gui/2013EndScreen/2013EndScreen.xml", ProgressEndLayout("Sw2013EndScreen"));
        Write("gui/2014EndScreen/2014EndScreen.xml", ProgressEndLayout("Sw2014EndScreen"));
        // These short strings make up the texts expected in the survey test, for example "Site
        // 2\nState: 100%" for the second point once it is reached.
        BLStringTable* table = GetStringTable();
        table->Add(u"ID_2013_SURVEY_DRILLING", u"Site");
        table->Add(u"ID_2013_SURVEY_STATE", u"State:");
        table->Add(u"ID_2013_SURVAY_INFOTEXT", u"Info");
        // The prefix "ID_2013_SURVEY_TITLE_" is 21 characters long, so id + 21 points at the
        // closing digit and each title's text is its own number.
        for (const char16_t* id : {u"ID_2013_SURVEY_TITLE_1", u"ID_2013_SURVEY_TITLE_2",
                                   u"ID_2013_SURVEY_TITLE_3", u"ID_2013_SURVEY_TITLE_4"})
            table->Add(id, id + 21); // "1" to "4"
        game = std::make_unique<Game>();
        survey = new CSw3ProgressWindow2013();
        gildra = new CSw3ProgressWindowGildra();
        window2014 = new CSw3ProgressWindow2014();
    }
    // Takes things down in the reverse order of their making: the windows while the game and the
    // manager still exist, then the mission, then the game, and the base fixture last.
    void TearDown() override {
        // The windows are raw pointers that no smart pointer owns, so they have to be handed to
        // the manager here.
        for (UIElement* w : std::initializer_list<UIElement*>{survey, gildra, window2014})
            manager->DestroyElement(w);
        mission.reset();
        game.reset();
        // Set by the end screen fixture with a lambda that captures the fixture itself. It has to
        // be cleared before the fixture goes, or a later sound request would call into a dead
        // object.
        ESoundPlayer::SetRequestObserver(nullptr);
        GuiTest::TearDown();
    }
    // One frame is a step followed by an update of the manager. The length dt matters to the end
    // screens, which count frame time; the progress windows advance by the game's fixed step and
    // give the same result for any dt.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            manager->Update();
        }
    }
    // Type 0 stands for a press, and other values serve to show that other events are ignored. A
    // null sender fails the test but leaves just this helper, so the calling test carries on.
    void Press(UIElement* sender, int type = 0) {
        ASSERT_NE(sender, nullptr);
        UIEvent event(type, sender);
        manager->BroadcastEvent(&event);
    }
    static std::string Narrow(const BLWString& text) { return text.ToNarrow().GetText(); }
    // Reduces a picture to its colour: "menu_landcard_btn_field_green.dds" gives "green". Any
    // other name comes back whole in lower case, so that a failed comparison shows which picture
    // was there, and a missing bitmap gives an empty text.
    static std::string ImageOf(UIStaticBitmap* bitmap) {
        if (!bitmap || !bitmap->GetBitmap()) return "";
        std::string name = Narrow(bitmap->GetBitmap()->GetName());
        // The parameter is an unsigned char because tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return name.find("green") != std::string::npos ? "green"
               : name.find("red") != std::string::npos ? "red"
                                                       : name;
    }
    // Put into failure messages, because a window that does not come up names the reason on the
    // console.
    static std::string Console() {
        std::string all;
        for (const std::string& line : ConsoleLines()) all += "\n" + line;
        return all;
    }
    // A missing element counts as not shown, so a false result alone does not tell hidden from
    // absent.
    static bool Shown(UIElement* element) { return element && !element->IsHidden(); }

    std::unique_ptr<Game> game;
    // Never handed to a window by the tests: creating it is enough for the windows to find it, and
    // resetting it puts them back into the state without a mission.
    std::unique_ptr<ProgressNotedMission> mission;
    CSw3ProgressWindow2013* survey = nullptr;
    CSw3ProgressWindowGildra* gildra = nullptr;
    CSw3ProgressWindow2014* window2014 = nullptr;
};

TEST_F(ProgressWindowTest, TheSurveyShowsEachStageItsPointsOverlayAndPercentage) {
    struct Case {
        int stage;
        int overlay; // the one overlay shown, -1 none
        const char* colours[4];
        const char* percent;
    };
    // A stage s has s + 1 points reached, held between 0 and 4, at 25 % apiece: stage 1 gives 2
    // points and 50 %, stage 5 gives 4 points and 100 %. The overlays exist for stages 0 to 2. The
    // stage number itself is kept as given, even when it is out of range.
    const Case cases[] = {
        {0, 0, {"green", "red", "red", "red"}, "25 %"},
        {1, 1, {"green", "green", "red", "red"}, "50 %"},
        {2, 2, {"green", "green", "green", "red"}, "75 %"},
        {3, -1, {"green", "green", "green", "green"}, "100 %"},
        {-1, -1, {"red", "red", "red", "red"}, "0 %"},
        {5, -1, {"green", "green", "green", "green"}, "100 %"},
    };
    for (const Case& c : cases) {
        // The same window is opened for case after case, so it must also undo what the last one
        // left. Going from stage 3 to stage -1 has to turn four green points back to red.
        survey->Show(c.stage);
        ASSERT_TRUE(survey->IsAttached()) << c.stage << Console();
        EXPECT_EQ(survey->GetStage(), c.stage);
        // Compares the overlays that should be hidden as well as the one that should be shown;
        // with -1 no index matches and all three must be hidden.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shown(survey->GetOverlay(i)), i == c.overlay) << c.stage << " " << i;
        for (int i = 0; i < 4; ++i) {
            const auto& p = survey->GetSurveyPoints()[size_t(i)];
            EXPECT_EQ(ImageOf(p.point), c.colours[i]) << c.stage << " point " << i;
            EXPECT_EQ(ImageOf(p.field), c.colours[i]) << c.stage << " field " << i;
            // The text must agree with the colour: a green point reads 100%, a red one 0%, with
            // nothing in between. Point i carries title i + 1.
            const bool done = std::string(c.colours[i]) == "green";
            EXPECT_EQ(Narrow(p.text->GetText()),
                      "Site " + std::to_string(i + 1) + "\nState: " + (done ? "100%" : "0%"))
                << c.stage << " " << i;
        }
        EXPECT_EQ(Narrow(survey->GetPercentText()->GetText()), c.percent) << c.stage;
        // The summary joins two strings with a line break and is the same at every stage, unlike
        // the percentage.
        EXPECT_EQ(Narrow(survey->GetSurveyText()->GetText()), "State:\nInfo");
        survey->Close();
        EXPECT_FALSE(survey->IsAttached());
    }
}

TEST_F(ProgressWindowTest, ContinueLetsTheGameRunOnAndThenTellsTheMission) {
    mission = std::make_unique<ProgressNotedMission>();
    ASSERT_FALSE(game->IsPaused());
    survey->Show(1);
    EXPECT_TRUE(game->IsPaused()) << "the game stands while the window is open";
    Press(survey->GetContinue(), 2);
    EXPECT_TRUE(survey->IsAttached()) << "only a press continues";
    Press(survey->GetContinue());
    EXPECT_FALSE(survey->IsAttached());
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(mission->heard, (std::vector<std::string>{"2013 running"}))
        << "resumed before the mission hears";

    // Each window reports through its own callback, so the list must grow by a different entry per
    // window, in the order of the presses.
    gildra->Show(0);
    Press(gildra->GetContinue());
    window2014->Show(0);
    Press(window2014->GetContinue());
    EXPECT_EQ(mission->heard, (std::vector<std::string>{"2013 running", "gildra", "2014"}));

    // Without a mission nothing stands or runs on: a pause the player made stays.
    mission.reset();
    // Pausing by hand first shows that closing the window does not resume a game it did not stop.
    // The second half, after Resume, shows that opening does not stop it either.
    game->Pause();
    survey->Show(0);
    Press(survey->GetContinue());
    EXPECT_TRUE(game->IsPaused());
    game->Resume();
    survey->Show(0);
    EXPECT_FALSE(game->IsPaused());
    Press(survey->GetContinue());
}

// A mission's script opens the survey through the interface, once while it is up (its
// result check asks at every step), and the survey's Continue reaches the mission.
TEST_F(ProgressWindowTest, AMissionsScriptOpensTheSurveyOnceAndItsContinueReachesTheMission) {
    mission = std::make_unique<ProgressNotedMission>();
    // The interface's pointer is static and outlives the test, so its old value is kept and put
    // back at the end. The script display finds the window through this pointer.
    CSw3ProgressWindow2013* const before = SW3Interface::ProgressWindow2013;
    SW3Interface::ProgressWindow2013 = survey;
    sw3::InstallMissionScriptDisplay();
    GetMissionScriptDisplay()->ShowProgress2013(1);
    ASSERT_TRUE(survey->IsAttached());
    EXPECT_EQ(survey->GetStage(), 1);
    // Asks for stage 2 while stage 1 is up, so that a second opening would show itself as a
    // changed stage number.
    GetMissionScriptDisplay()->ShowProgress2013(2);
    EXPECT_EQ(survey->GetStage(), 1) << "opened once while it is up";
    Press(survey->GetContinue());
    EXPECT_EQ(mission->heard, (std::vector<std::string>{"2013 running"}));
    // The display is taken away before the pointer is put back, so it cannot reach the fixture's
    // window after the test.
    sw3::UninstallMissionScriptDisplay();
    SW3Interface::ProgressWindow2013 = before;
}

// The 2014 pack's second and third missions open their window through the interface at
// their stage, once while it is up (their result checks ask at every step); the game stands
// until Continue, which lets it run on and then tells the mission.
TEST_F(ProgressWindowTest, ThePacksMissionsOpenThe2014WindowOnceAndItsContinueReachesThem) {
    // Kept for the end of the test, as the pointer is shared by everything that uses the
    // interface.
    CSw3ProgressWindow2014* const before = SW3Interface::ProgressWindow2014;
    SW3Interface::ProgressWindow2014 = window2014;
    sw3::InstallMissionScriptDisplay();
    const struct {
        int stage;
        const char* distance; // the one distance text of the stage
    } cases[] = {{0, "text_distance"}, {1, "text_distance2"}};
    for (const auto& c : cases) {
        // A new mission per pass starts with an empty list. In the second pass it is built before
        // the old one is destroyed, and it must still be the one the window tells.
        mission = std::make_unique<ProgressNotedMission>();
        ASSERT_FALSE(game->IsPaused());
        GetMissionScriptDisplay()->ShowProgress2014(c.stage);
        ASSERT_TRUE(window2014->IsAttached()) << c.stage << Console();
        EXPECT_EQ(window2014->GetStage(), c.stage);
        EXPECT_TRUE(Shown(window2014->GetBackground(c.stage))) << c.stage;
        EXPECT_NE(window2014->GetFrame()->FindById(c.distance), nullptr) << c.stage;
        EXPECT_TRUE(game->IsPaused()) << c.stage;
        // 1 - stage is always the other of the two stages, so a reopening could not go unnoticed.
        GetMissionScriptDisplay()->ShowProgress2014(1 - c.stage);
        EXPECT_EQ(window2014->GetStage(), c.stage) << "opened once while it is up";
        EXPECT_TRUE(mission->heard.empty());
        Press(window2014->GetContinue());
        EXPECT_FALSE(window2014->IsAttached());
        EXPECT_FALSE(game->IsPaused()) << c.stage;
        EXPECT_EQ(mission->heard, std::vector<std::string>{"2014"}) << c.stage;
    }
    sw3::UninstallMissionScriptDisplay();
    SW3Interface::ProgressWindow2014 = before;
}

TEST_F(ProgressWindowTest, AWindowMissingAnElementNamesItAndDoesNotComeUp) {
    mission = std::make_unique<ProgressNotedMission>();
    // Show reads the layout from the file, so rewriting it here is enough to change the window
    // already created in SetUp.
    Write("gui/2013ProgressWindow/2013ProgressWindow.xml", ProgressSurveyLayout("addBg2"));
    survey->Show(1);
    EXPECT_FALSE(survey->IsAttached());
    const auto lines = ConsoleLines();
    // The whole line is compared, including the leading question mark and the id in quotes, so a
    // change of the message's wording must be followed here.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "?CSw3ProgressWindow2013: missing element 'addBg2'"),
              lines.end());
    EXPECT_FALSE(game->IsPaused()) << "no window would let it run on again";

    // The two summary texts may be missing.
    for (const char* optional : {"textBoxTxt", "textBoxTxtPercent"}) {
        Write("gui/2013ProgressWindow/2013ProgressWindow.xml", ProgressSurveyLayout(optional));
        survey->Show(2);
        EXPECT_TRUE(survey->IsAttached()) << optional;
        // Closes the window before the next layout is written, and lets the game run again after
        // the mission made it stand.
        Press(survey->GetContinue());
    }
}

TEST_F(ProgressWindowTest, TheReachedPointsBlinkOnTheGameStep) {
    // No mission exists here, so the open window does not pause the game.
    survey->Show(1);
    ASSERT_TRUE(survey->IsAttached());
    // The frame counts below rest on this step: 1.5 s divided by 0.05 s makes 30 steps. If the
    // step changes, the counts have to change with it.
    ASSERT_FLOAT_EQ(game->GetStepTime(), 0.05f);
    // The timer runs 1.5 s of game steps, one per frame whatever the frame's length.
    Frames(29, 0.5f);
    // 29 steps make 1.45 s, just short of the limit. Counted by frame length, the same 29 frames
    // would have been 14.5 s and the flag would long have turned.
    EXPECT_FALSE(survey->GetBlinkFlag());
    for (const auto& p : survey->GetSurveyPoints()) EXPECT_FALSE(p.point->IsFading());
    // Two frames bring the timer to 1.55 s, clearly past the limit, so the check does not depend
    // on how rounding treats the thirtieth step.
    Frames(2);
    EXPECT_TRUE(survey->GetBlinkFlag());
    // The two reached points faded in; the fade of 1.5 ms is over with the next frame.
    Frames(1);
    const auto& points = survey->GetSurveyPoints();
    EXPECT_EQ(points[0].point->GetTransform().colour.a, 255);
    EXPECT_EQ(points[1].point->GetTransform().colour.a, 255);
    // This is frame 62, past a second period of 30 steps, so the flag has turned back. One further
    // frame lets the short fade out finish, as with the fade in.
    Frames(30);
    EXPECT_FALSE(survey->GetBlinkFlag());
    Frames(1);
    EXPECT_EQ(points[0].point->GetTransform().colour.a, 0);
    EXPECT_EQ(points[1].point->GetTransform().colour.a, 0);
    EXPECT_EQ(points[2].point->GetTransform().colour.a, 255) << "a point not reached does not blink";
    Press(survey->GetContinue());
}

TEST_F(ProgressWindowTest, TheGildraMapsAlternateAndTheStageTextIsSet) {
    struct Case {
        int stage;
        int stageMap; // -1 none
        const char* text3;
    };
    // Stage s pairs map s + 1 with text ID_GL_PROGRESS_(s + 1). Stage 7 has neither, so its fourth
    // text has no id and the second half of each cycle shows no map at all.
    for (const Case& c : {Case{0, 1, "ID_GL_PROGRESS_1"}, Case{1, 2, "ID_GL_PROGRESS_2"},
                          Case{2, 3, "ID_GL_PROGRESS_3"}, Case{7, -1, ""}}) {
        gildra->Show(c.stage);
        ASSERT_TRUE(gildra->IsAttached());
        EXPECT_EQ(Narrow(gildra->GetText(0)->GetTextId()), "ID_GL_PROGRESS_PROJECT");
        EXPECT_EQ(Narrow(gildra->GetText(1)->GetTextId()), "ID_GL_PROGRESS_ORIGIN");
        EXPECT_EQ(Narrow(gildra->GetText(2)->GetTextId()), "ID_GL_PROGRESS_COMPLETION");
        EXPECT_EQ(Narrow(gildra->GetText(3)->GetTextId()), c.text3) << c.stage;
        // Lists the indices of the visible maps in one string, so a single comparison also proves
        // that no other map is showing.
        auto shownMaps = [&] {
            std::string s;
            for (int i = 0; i < 4; ++i)
                if (Shown(gildra->GetMap(i))) s += std::to_string(i);
            return s;
        };
        EXPECT_EQ(shownMaps(), "0");
        const std::string second = c.stageMap < 0 ? "" : std::to_string(c.stageMap);
        // 0.75 s of 0.05 s steps: the switch comes at the sixteenth frame.
        Frames(15);
        EXPECT_EQ(shownMaps(), "0") << c.stage;
        Frames(1);
        EXPECT_EQ(shownMaps(), second) << c.stage;
        // The timer starts afresh at the switch, so the way back to map 0 takes another sixteen
        // frames.
        Frames(16);
        EXPECT_EQ(shownMaps(), "0") << c.stage;
        // The frame is kept in the middle of the screen.
        gildra->GetFrame()->GetTransform().offsetX = 3.0f;
        Frames(1);
        // The wrong offset of 3 is corrected within one frame to 512 - 300 = 212.
        EXPECT_FLOAT_EQ(gildra->GetFrame()->GetTransform().offsetX, 1024.0f / 2 - 600.0f / 2);
        Press(gildra->GetContinue());
    }
}

TEST_F(ProgressWindowTest, The2014WindowTakesOutTheTextsOfOtherStagesUntilItsNextOpening) {
    const char* ids[5] = {"text_date", "text_meteor", "text_earth", "text_distance", "text_distance2"};
    struct Case {
        int stage;
        const char* texts[5]; // null: taken out; "layout": as the layout has it
        int background;
    };
    // The order of the cases matters. Stage 0 takes out text_distance2, which stage 1 needs, and
    // stage 2 takes out all five, which stage 4 expects untouched, so the test passes only if each
    // opening builds the layout anew.
    const Case cases[] = {
        {0,
         {"ID_PROGRESS_2014_DATE1", "ID_PROGRESS_2014_METEOR", "ID_PROGRESS_2014_EARTH",
          "ID_PROGRESS_2014_DISTANCE1", nullptr},
         0},
        {1,
         {"ID_PROGRESS_2014_DATE2", "ID_PROGRESS_2014_METEOR", "ID_PROGRESS_2014_EARTH", nullptr,
          "ID_PROGRESS_2014_DISTANCE2"},
         1},
        {2, {nullptr, nullptr, nullptr, nullptr, nullptr}, 2},
        {4, {"layout", "layout", "layout", "layout", "layout"}, -1},
    };
    for (const Case& c : cases) {
        window2014->Show(c.stage);
        ASSERT_TRUE(window2014->IsAttached());
        UIElement* frame = window2014->GetFrame();
        for (int i = 0; i < 5; ++i) {
            auto* text = dynamic_cast<UIStaticText*>(frame->FindById(ids[i]));
            // A text of another stage must be gone from the frame altogether; merely hiding it
            // would still let FindById return it.
            if (!c.texts[i]) {
                EXPECT_EQ(text, nullptr) << c.stage << " " << ids[i];
                continue;
            }
            ASSERT_NE(text, nullptr) << c.stage << " " << ids[i] << ": back from a fresh layout";
            if (std::string(c.texts[i]) == "layout")
                EXPECT_EQ(Narrow(text->GetText()), "layout");
            else
                EXPECT_EQ(Narrow(text->GetTextId()), c.texts[i]) << c.stage;
        }
        // Unlike the texts, the backgrounds stay in the frame and are shown or hidden. With -1
        // none may be visible.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shown(window2014->GetBackground(i)), i == c.background) << c.stage << " " << i;
        Press(window2014->GetContinue());
    }
}

// --- End screens ---

class EndScreenTest : public ProgressWindowTest {
protected:
    // Writes the calls into one list, so that a test can compare their order as well as their
    // number.
    struct Display : ECampaignDisplay {
        void OpenMainMenuAnimated() override { log.push_back("main menu"); }
        void OpenCredits() override { log.push_back("credits"); }
        void ShowCursor(bool shown) override { log.push_back(shown ? "cursor 1" : "cursor 0"); }
        std::vector<std::string> log;
    };
    // The base fixture goes first, since it builds the files and the game that the screens use.
    // The display and the screen size set here are shared beyond the fixture, and TearDown undoes
    // both.
    void SetUp() override {
        ProgressWindowTest::SetUp();
        SetCampaignDisplay(&display);
        width = GetVariableManager()->Find("r_xres");
        height = GetVariableManager()->Find("r_yres");
        ASSERT_TRUE(width && height);
        oldW = width->GetInt();
        oldH = height->GetInt();
        // Notes a sound request as operation and file name with a space between, so a test can
        // search for the file without knowing the operation.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            samples.push_back(std::string(r.operation) + " " + Narrow(r.file));
        });
    }
    // The resolution is restored for later tests, and the display is unhooked before the member it
    // points to is destroyed.
    void TearDown() override {
        width->SetInt(oldW);
        height->SetInt(oldH);
        SetCampaignDisplay(nullptr);
        ProgressWindowTest::TearDown();
    }
    Display display;
    BLVariable* width = nullptr;
    BLVariable* height = nullptr;
    int oldW = 0, oldH = 0;
    std::vector<std::string> samples;
};

TEST_F(EndScreenTest, ThePictureIsTheLargestWideRectangleInTheMiddleOfTheScreen) {
    struct Case {
        int w, h;
        float pictureW, pictureH;
    };
    // The picture keeps a ratio of 16 to 9. At 1280 x 1024 the width limits it, giving 1280 * 9 /
    // 16 = 720; at 2560 x 1080 the height does, giving 1080 * 16 / 9 = 1920.
    for (const Case& c :
         {Case{1280, 1024, 1280, 720}, Case{2560, 1080, 1920, 1080}, Case{1024, 768, 1024, 576}}) {
        // The resolution is set before the screen is created and opened, and a new screen is used
        // per case, so no size is carried over from the last one.
        width->SetInt(c.w);
        height->SetInt(c.h);
        auto* screen = new CSw3EndScreen2013();
        screen->Open();
        ASSERT_TRUE(screen->IsAttached());
        const UITransform& picture = screen->GetPicture()->GetTransform();
        EXPECT_NEAR(picture.width, c.pictureW, 0.01f) << c.w << " x " << c.h;
        EXPECT_NEAR(picture.height, c.pictureH, 0.01f) << c.w << " x " << c.h;
        // Half of the space left over lies on either side: 1280 x 1024 gives offsets 0 and 152,
        // 2560 x 1080 gives 320 and 0.
        EXPECT_NEAR(picture.offsetX, (c.w - c.pictureW) / 2, 0.01f) << c.w << " x " << c.h;
        EXPECT_NEAR(picture.offsetY, (c.h - c.pictureH) / 2, 0.01f) << c.w << " x " << c.h;
        // The frame and the background cover the whole screen, including the bands the picture
        // leaves free.
        for (UIElement* whole : {screen->GetFrame(), screen->GetBackground()}) {
            EXPECT_EQ(whole->GetTransform().width, float(c.w));
            EXPECT_EQ(whole->GetTransform().height, float(c.h));
        }
        ASSERT_NE(screen->GetPicture()->GetBitmap(), nullptr);
        EXPECT_TRUE(screen->GetPicture()->GetBitmap()->GetFlag80()) << "the picture's image option";
        screen->Close();
        manager->DestroyElement(screen);
    }
}

// The last edition's end comes in silence: whatever soundtrack played goes when its
// screen opens (the earlier edition's screen leaves it playing).
TEST_F(EndScreenTest, TheLastEditionsScreenStopsTheMusicTheEarlierOnesDoNot) {
    // Declared before the audio starts, so it still exists when StopAudio runs at the end of the
    // test.
    SoundTestDevice device; // heard by nobody
    ASSERT_TRUE(StartAudio());
    Write("Audio/Soundtracks/end.ogg", audiotest::OggTone(1.0, 22050, 2));
    const std::string xml =
        R"(<t><soundtrack name="end"><music file="base:Audio/Soundtracks/end.ogg"/></soundtrack></t>)";
    Write("Audio/Soundtracks/soundtracks.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    // The soundtracks' list is the modification's: "mod:" is this test's folder too.
    ASSERT_EQ(BLFileSystem::FindDevice(u"mod"), nullptr);
    BLFileSystem::AddDevice(u"mod", BLWString((root.string() + "/").c_str()));
    // The device has just been added, so paths looked up earlier must not be answered from the
    // cache. The same holds after its removal.
    os::InvalidatePathCache();
    {
        // The inner scope ends the music player, and with it its channels, before the device is
        // removed and the audio stops.
        MusicPlayer music;
        music.LoadSoundtracks();
        // The music may run on any channel, so one with a stream is enough to count as playing.
        auto playing = [&] {
            for (int i = 0; i < MusicPlayer::kChannels; ++i)
                if (music.GetChannel(i).stream) return true;
            return false;
        };
        // The soundtrack is started again in both passes, so the second result does not depend on
        // what the first screen did to it.
        for (bool last : {false, true}) {
            music.PlaySoundtrack("end", 0.5f);
            ASSERT_TRUE(playing()) << "the soundtrack plays before the screen";
            // The casts give both branches the common base type, which the conditional operator
            // needs.
            CSw3Dialog* screen = last ? static_cast<CSw3Dialog*>(new CSw3EndScreen2014())
                                      : static_cast<CSw3Dialog*>(new CSw3EndScreen2013());
            screen->Open();
            ASSERT_TRUE(screen->IsAttached());
            EXPECT_EQ(playing(), !last) << (last ? "2014" : "2013");
            screen->Close();
            manager->DestroyElement(screen);
        }
    }
    BLFileSystem::RemoveDevice(u"mod");
    os::InvalidatePathCache();
    StopAudio();
}

TEST_F(EndScreenTest, AScreenMissingAnElementNamesItAndDoesNotComeUp) {
    auto* screen = new CSw3EndScreen2014();
    for (const char* missing : {"Sw2014EndScreen", "bgImage", "bg"}) {
        std::string xml = ProgressEndLayout("Sw2014EndScreen");
        // The search text includes the closing quote, so looking for "bg" does not hit "bgImage".
        // Renaming the id instead of cutting the element out keeps the XML well formed.
        const std::string id = std::string("id=\"") + missing + "\"";
        xml.replace(xml.find(id), id.size(), "id=\"other\"");
        Write("gui/2014EndScreen/2014EndScreen.xml", xml);
        screen->Open();
        EXPECT_FALSE(screen->IsAttached()) << missing;
        const auto lines = ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("?CSw3EndScreen2014: missing element '") + missing + "'"),
                  lines.end())
            << missing;
    }
    // Nothing of a failed opening stays behind: the whole layout builds the next one.
    Write("gui/2014EndScreen/2014EndScreen.xml", ProgressEndLayout("Sw2014EndScreen"));
    screen->Open();
    EXPECT_TRUE(screen->IsAttached());
    screen->Close();
    manager->DestroyElement(screen);
}

TEST_F(EndScreenTest, TheSequenceRunsByFrameTimeAndEndsInTheMainMenuWithTheCredits) {
    struct Case {
        bool is2014, mission, paused;
        const char* sound;
    };
    // The second case pauses the game beforehand: the sequence must run all the same, because it
    // counts frame time and not game steps. The third has no mission, so the game must keep
    // running throughout.
    for (const Case& c : {Case{false, true, false, "mod:Audio/FX/misc/2013_campaign_endscreen_stereo.wav"},
                          Case{true, true, true, "mod:Audio/FX/misc/triumph.wav"},
                          Case{true, false, false, "mod:Audio/FX/misc/triumph.wav"}}) {
        if (c.mission) mission = std::make_unique<ProgressNotedMission>();
        if (c.paused) game->Pause();
        CSw3EndScreen* screen = c.is2014 ? static_cast<CSw3EndScreen*>(new CSw3EndScreen2014())
                                         : static_cast<CSw3EndScreen*>(new CSw3EndScreen2013());
        display.log.clear();
        samples.clear();
        // Open brings the screen up; Start then makes the game stand if there is a mission, asks
        // for the sound and begins the fade in.
        screen->Open();
        screen->Start();
        EXPECT_EQ(game->IsPaused(), c.mission) << c.sound;
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_NE(samples[0].find(c.sound), std::string::npos) << samples[0];
        EXPECT_TRUE(screen->GetPicture()->IsFading());
        EXPECT_EQ(screen->GetPicture()->GetTransform().colour.a, 0) << "the fade starts from nothing";

        // While a film plays no frame time passes and nothing moves on.
        Frames(50, 0.0f);
        EXPECT_EQ(screen->GetPhase(), 0);
        // Clicks and keys change nothing.
        Press(screen->GetPicture());
        Press(screen);
        EXPECT_TRUE(screen->IsAttached());
        // Each limit is passed only by a frame whose timer is beyond it: 3 s, 4 s, 3 s.
        Frames(12, 0.25f);
        EXPECT_EQ(screen->GetPhase(), 0);
        Frames(1, 0.25f);
        EXPECT_EQ(screen->GetPhase(), 1);
        Frames(16, 0.25f);
        EXPECT_EQ(screen->GetPhase(), 1);
        Frames(1, 0.25f);
        EXPECT_EQ(screen->GetPhase(), 2);
        EXPECT_TRUE(screen->GetPicture()->IsFading()) << "fading out";
        Frames(12, 0.25f);
        EXPECT_TRUE(screen->IsAttached());
        // The display must hear nothing before the screen closes.
        EXPECT_TRUE(display.log.empty());
        Frames(1, 0.25f);
        EXPECT_FALSE(screen->IsAttached());
        // The order counts: the credits are opened after the main menu.
        EXPECT_EQ(display.log, (std::vector<std::string>{"cursor 1", "main menu", "credits"}));
        EXPECT_EQ(game->IsPaused(), c.mission) << "the main menu takes over from a standing game";
        // The sequence leaves the game standing, so it is resumed here and the mission dropped;
        // otherwise the next case would not start from a running game.
        if (game->IsPaused()) game->Resume();
        mission.reset();
        manager->DestroyElement(screen);
    }
}

} // namespace
