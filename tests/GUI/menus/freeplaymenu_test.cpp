// The free-play menus: the towns to choose from, the mode and lessons switches kept across
// openings, the slide-out before every action, the start of a game, the best results and
// Back; and the choice between the standard and the valley's free play.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3FreeplayGildraMenu.h"
#include "GUI/menus/CSw3FreeplayHighscoreMenu.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/state/Game.h"
#include "platform/os/text.h"
#include "re_dodeziz/variable.h"
#include "tests/support/filebytes.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticText.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Hands out the registered variable itself, not a copy of its value, so SetBool, SetFromText and
// ResetToDefault through the result change what the menus see and what the next test would
// inherit.
BLVariable& Var(const char* name) {
    BLVariable* v = GetVariableManager()->Find(name);
    EXPECT_NE(v, nullptr) << name;
    return *v;
}

// Image("btnOk_normal") gives base:gui/btnOk_normal.dds, the same picture SetUp writes as
// gui/btnOk_normal.dds. The two spellings have to stay in step, or the buttons of the layouts lose
// their pictures.
std::string Image(const std::string& name) {
    return "base:gui/" + name + ".dds";
}

// A button with one picture per state, named after the button and the state.
std::string Button(const std::string& id, const char* kind = "DualButton", float x = 0, float y = 0) {
    // The position is cut to whole pixels before it goes into the XML, so 40.0f is written as 40.
    std::string xml = std::string("<") + kind + " id=\"" + id + "\" x=\"" + std::to_string(int(x)) +
                      "\" y=\"" + std::to_string(int(y)) + "\" width=\"100\" height=\"20\">";
    // Giving the four states different pictures lets a test tell from the picture's name alone
    // which look a button carries; with one shared picture the swap of the chosen town's looks
    // could not be seen.
    for (const char* state : {"normal", "highlighted", "pressed", "disabled"})
        xml += std::string("<") + state + " image=\"" + Image(id + "_" + state) + "\"/>";
    return xml + "</" + kind + ">";
}

std::string Text(const char* id) {
    return std::string("<StaticText id=\"") + id + "\" font=\"base:Fonts/t\" width=\"100\" height=\"10\"/>";
}

// The menu's layout; the towns only for the standard menu; one id can be left out.
std::string MenuLayout(bool maps, const std::string& without = "") {
    // The left-out id is compared by exact spelling here, so a case must spell it as the lists
    // below do.
    auto keep = [&](const std::string& id) { return id != without; };
    std::string left;
    int row = 0;
    for (const char* id : {"btnOk", "btnOk2", "btnHighscore", "btnHighscore2", "btnCancel", "btnCancel2"}) {
        // Two buttons share a row: btnOk lands at (40, 460), btnOk2 at (200, 460), btnHighscore at
        // (40, 490) and btnCancel at (40, 520).
        if (keep(id)) left += Button(id, "DualButton", row % 2 ? 200.0f : 40.0f, float(460 + 30 * (row / 2)));
        // Counted for a left-out button too, so the others keep their places whichever id is
        // missing.
        ++row;
    }
    std::string top;
    for (const char* id : {"btnToggleLeft", "btnToggleRight", "btnTrainingLeft", "btnTrainingRight"})
        if (keep(id)) top += Button(id, "Button");
    for (const char* id : {"textGameModeToggle", "textTrainingToggle"})
        if (keep(id)) top += Text(id);
    std::string right;
    if (maps) {
        const char* ids[] = {"mapButton1", "mapThumb1", "mapButton2",       "mapThumb2",
                             "mapButton3", "mapThumb3", "mapButtonGildra1", "mapThumbGildra1"};
        // Even places are town buttons and odd ones their thumbnails, 30 lower in the same column:
        // mapButton2 (i = 2) lies at (130, 10), mapThumb2 (i = 3) at (130, 40). With a height of
        // 20 and a width of 100 none overlap, so a pointer at the centre of one hits only that
        // one.
        int i = 0;
        for (const char* id : ids) {
            if (keep(id))
                right += Button(id, "DualButton", float(10 + 120 * (i / 2)), float(10 + 30 * (i % 2)));
            ++i;
        }
    }
    // The dialog's own id may read like the menu's frame (ids compare without case).
    std::string xml = "<dialog id=\"FreeplayMenu\" version=\"1\">";
    // A box is opened in either case, because the closing tag at the end is written regardless;
    // only its id tells whether the menu finds its frame.
    xml +=
        keep("freeplaymenu") ? "<Box id=\"freeplaymenu\" width=\"1000\" height=\"700\">" : "<Box id=\"x\">";
    xml += left;
    // Leaving out a panel also drops what is inside it. The tests leave out only panels that are
    // empty in the layout concerned, so the panel itself is the one part that is missing.
    if (keep("FreeplaySliderTopLeft"))
        xml += "<Box id=\"FreeplaySliderTopLeft\" x=\"34\" y=\"100\" width=\"336\" height=\"150\">" + top +
               "</Box>";
    if (keep("FreeplaySliderDownLeft"))
        xml += "<Box id=\"FreeplaySliderDownLeft\" x=\"34\" y=\"420\" width=\"336\" height=\"200\"/>";
    // The x of 420 is the resting place that the slide table test expects for this panel, and the
    // frame's width of 1000 above is where it expects the panel after sliding out.
    if (keep("FreeplaySliderRight"))
        xml += "<Box id=\"FreeplaySliderRight\" x=\"420\" y=\"100\" width=\"560\" height=\"560\">" + right +
               "</Box>";
    return xml + "</Box></dialog>";
}

// A main menu with just enough parts to open, which SetUp asserts. Its buttons and bitmaps share
// the single picture px.dds because no test here looks at how the main menu is drawn.
std::string FreeplayMainMenuLayout() {
    std::string xml = "<dialog id=\"Main\" version=\"1\"><Box id=\"mainmenu\" width=\"10\" height=\"10\">";
    for (const char* id : {"campaign", "campaign2", "freeplay", "freeplay2", "multiplayer", "multiplayer2",
                           "achievements", "achievements2", "options", "options2", "checkpatch",
                           "checkpatch2", "credits", "credits2", "quit", "quit2"})
        xml += std::string("<DualButton id=\"") + id +
               "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></DualButton>";
    for (const char* id : {"bmpBackground", "bmpBackgroundFrame", "bmpSliderTopLeft", "bmpSliderDownLeft"})
        xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\"/>";
    xml += "<Box id=\"mainmenubox\" width=\"400\" height=\"300\"/>"
           "<Box id=\"SliderTopLeft\" x=\"20\" width=\"300\" height=\"200\"/>"
           "<Box id=\"SliderDownLeft\" x=\"20\" y=\"400\" width=\"300\" height=\"200\"/>"
           "<Box id=\"TestMap\" width=\"5\" height=\"5\"/>";
    return xml + "</Box></dialog>";
}

// Builds the .def data for the test font: one record of five 16-bit numbers for each code from 32
// to 126, so 95 records of 10 bytes, 950 bytes in all.
std::vector<uint8_t> FreeplayDefFont() {
    std::vector<uint8_t> b;
    for (int code = 32; code < 127; ++code)
        for (int v : {code, 0, 0, 8, 16}) {
            // The low byte goes first. Code 65 gives the bytes 65, 0, 0, 0, 0, 0, 8, 0, 16, 0.
            b.push_back(uint8_t(v & 0xff));
            b.push_back(uint8_t((v >> 8) & 0xff));
        }
    return b;
}

// The edition choice closes as a screen once it is one.
template <class Screen>
void CloseIfAttached(Screen& screen) {
    // The test is made at compile time and depends on the template parameter, so for a type
    // without Close() the body is dropped instead of failing to compile, and the call does
    // nothing.
    if constexpr (requires { screen.Close(); }) {
        if (screen.IsAttached()) screen.Close();
    }
}

// One recorded request to start a game: mode 0 for free play, 1 for the challenge, and the town's
// map file. The defaulted comparison covers both fields and lets whole lists be checked with
// EXPECT_EQ.
struct Start {
    int mode;
    std::u16string file;
    bool operator==(const Start&) const = default;
};

// Runs the menus against small generated media with an open main menu behind them. A start does
// not load a game: it goes through the showLoadingScreen neighbour, which SetUp replaces by a
// recorder, so tests read the outcome from `starts`. Much of what the menus use is shared by the
// whole process (variables, neighbours, single instances, edition), so SetUp and TearDown both put
// it back.
class FreeplayMenuTest : public guitest::GuiTest {
protected:
    // The order matters: media files first, then the switches and shared state, then the backdrop,
    // then the main menu, and the free-play menus last.
    void SetUp() override {
        GuiTest::SetUp();
        // The layouts refer to these files by name only, so tiny pictures are enough; positions
        // and sizes come from the XML.
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", FreeplayDefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        std::vector<std::string> ids = {
            "btnOk",      "btnOk2",           "btnHighscore",    "btnHighscore2",     "btnCancel",
            "btnCancel2", "btnToggleLeft",    "btnToggleRight",  "btnTrainingLeft",   "btnTrainingRight",
            "mapButton1", "mapThumb1",        "mapButton2",      "mapThumb2",         "mapButton3",
            "mapThumb3",  "mapButtonGildra1", "mapThumbGildra1", "btnSelectOriginal", "btnSelectGildra"};
        // Writes the four state pictures that Button() names for each id, including the two toggle
        // buttons that only the valley's choice uses.
        for (const std::string& id : ids)
            for (const char* state : {"normal", "highlighted", "pressed", "disabled"})
                Write("gui/" + id + "_" + state + ".dds", uitest::MakeDds(4, 4));
        Write("gui/MainMenu/Freeplay/freeplaymenu.xml", MenuLayout(true));
        Write("gui/MainMenu/Freeplay/freeplaymenu2013.xml", MenuLayout(false));
        Write("gui/MainMenu/Freeplay/freeplaymenu2014.xml", MenuLayout(false));
        Write("gui/MainMenu/mainmenu.xml", FreeplayMainMenuLayout());
        // Back opens the choice of edition, so its layout has to be present even though these
        // tests never inspect its parts.
        CopyFromSource("gui/2014/selectGameVersionMenu/selectgameversionmenu.xml");
        CopyFromSource("gui/ui_standard/styles.xml");
        // The variables outlive a test. Resetting them before the menus are built makes these
        // start from the defaults, whatever an earlier test stored.
        for (const char* name : {"q2012_freeplay_endless", "q2012_freeplay_training",
                                 "q2013_freeplay_training", "q2014_freeplay_training"})
            Var(name).ResetToDefault();
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenu::ClearOpenedMenus();
        CSw3MainMenu::ResetEditionMode();
        CSw3SelectGameVersionMenu::Instance().Reset();
        CSw3FreeplayHighscoreMenu::Instance().Reset();
        // The recorder reads startSucceeds at the moment of the call, so a test can still change
        // it after the menu is open. It holds `this`, which is why TearDown must replace the
        // neighbours before the fixture goes away.
        CSw3FreeplayMenu::GetNeighbours().showLoadingScreen = [this](int mode, const std::u16string& file) {
            starts.push_back({mode, file});
            return startSucceeds;
        };
        // Every town's map is there unless a test says otherwise.
        CSw3FreeplayMenu::GetNeighbours().mapExists = nullptr;
        // The backdrop has to exist before the main menu opens, because the main menu takes a hold
        // on it; the backdrop tests count from that first hold.
        SW3Interface::MenuBackdrop = new CSw3MenuBackdrop();
        mainMenu = new CSw3MainMenu();
        SW3Interface::MainMenu = mainMenu;
        mainMenu->Open();
        // A fatal failure here ends SetUp with `menus` still empty and keeps the test body from
        // running, so no test goes on to index into the empty list.
        ASSERT_TRUE(mainMenu->IsAttached()) << ::testing::PrintToString(ConsoleLines());
        // The order is relied on by index: 0 is the standard menu, 1 the 2013 one, 2 the 2014 one.
        // These are objects of their own, apart from the shared ones that Instance() and
        // ForActiveEdition() return.
        menus = {new CSw3FreeplayMenu(), new CSw3FreeplayMenu2013(), new CSw3FreeplayMenu2014()};
    }
    // Works from the front to the back: the free-play menus, the shared screens, the main menu and
    // at last the backdrop they hold. Each screen is closed before it is destroyed, so its hold on
    // the backdrop is returned while the backdrop still exists.
    void TearDown() override {
        for (CSw3FreeplayMenu* m : menus) {
            if (m->IsAttached()) m->Close();
            manager->DestroyElement(m);
        }
        // The shared menus can be left open by a test that went through the main menu or the
        // valley's choice. They are closed but not destroyed, since they are not the fixture's to
        // destroy.
        for (CSw3Dialog* single : {static_cast<CSw3Dialog*>(&CSw3FreeplayMenu::Instance()),
                                   static_cast<CSw3Dialog*>(&CSw3FreeplayMenu2013::Instance()),
                                   static_cast<CSw3Dialog*>(&CSw3FreeplayMenu2014::Instance()),
                                   static_cast<CSw3Dialog*>(&CSw3FreeplayGildraMenu::Instance())})
            if (single->IsAttached()) single->Close();
        CloseIfAttached(CSw3SelectGameVersionMenu::Instance());
        if (mainMenu->IsAttached()) mainMenu->Close();
        // Cleared before the element is destroyed, so the global pointer never refers to a main
        // menu that is gone.
        SW3Interface::MainMenu = nullptr;
        manager->DestroyElement(mainMenu);
        manager->DestroyElement(SW3Interface::MenuBackdrop);
        SW3Interface::MenuBackdrop = nullptr;
        // Drops the recorder and any mapExists a test installed; the recorder refers to this
        // fixture and must not be called after it.
        CSw3FreeplayMenu::GetNeighbours() = CSw3FreeplayMenu::DefaultNeighbours();
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenu::ClearOpenedMenus();
        CSw3MainMenu::ResetEditionMode();
        CSw3SelectGameVersionMenu::Instance().Reset();
        CSw3FreeplayHighscoreMenu::Instance().Reset();
        MenuEscape::ClearScreens();
        for (const char* name : {"q2012_freeplay_endless", "q2012_freeplay_training",
                                 "q2013_freeplay_training", "q2014_freeplay_training"})
            Var(name).ResetToDefault();
        GuiTest::TearDown();
    }
    // The game's own layout of a screen Back leads to.
    void CopyFromSource(const std::string& relative) {
        // Opened in binary mode so the copy matches the source byte for byte. A missing file
        // yields no text and trips the assertion, which names the file; being fatal, that failure
        // also stops the test body from running when it happens in SetUp.
        std::ifstream in(std::string(Q4_SOURCE_MEDIA) + "/../media-src/" + relative, std::ios::binary);
        const std::string text = ReadStreamAs<std::string>(in);
        ASSERT_FALSE(text.empty()) << relative;
        Write(relative, text);
    }
    CSw3FreeplayMenu& Standard() { return *menus[0]; }
    // Advances the clock and updates only this menu. It stops early once the menu has closed, so n
    // is an upper bound. At the default step 20 frames are one second, longer than the 710 ms a
    // whole slide takes.
    void Frames(CSw3FreeplayMenu& m, int n, float dt = 0.05f) {
        for (int i = 0; i < n && m.IsAttached(); ++i) {
            Step(dt);
            m.Update();
        }
    }
    // Gives null both for an unknown id and for an element of another class, so a test that needs
    // a panel or a text has to name the type; the default fits the buttons.
    template <class T = UIGeneralButton>
    T* Get(UIContainer& in, const char* id) {
        UIBase* found = in.FindById(id);
        return found ? dynamic_cast<T*>(found) : nullptr;
    }
    // Delivers a button's event without the pointer or the input layer. Type 2 plays the single
    // click and type 1 the double click. A disabled button can be a sender as well, which the test
    // of the towns without maps uses.
    void Send(UIElement* sender, int type = 2) {
        ASSERT_NE(sender, nullptr);
        UIEvent event(type, sender);
        manager->BroadcastEvent(&event);
    }
    // One frame through the input layer: the pointer at (x, y) with the left button as
    // given; the interface updates every attached screen.
    void PointerFrame(float dt, float x, float y, bool left) {
        // The steps follow the path of real input: clock, raw mouse state, input manager, cursor,
        // then the screens. Updating the screens earlier would let them work with the pointer of
        // the frame before.
        Step(dt);
        VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
        mouse.HandleMotion(int(x), int(y));
        mouse.HandleButton(0, left);
        InputManager::GetInstance()->Update();
        manager->GetCursor()->Update();
        manager->Update();
    }
    // Gives the middle of the element where it stands now. While a panel is still sliding this
    // point moves, so a test lets the menu settle before it aims.
    void Centre(UIElement* element, float& x, float& y) {
        UITransform t;
        element->GetScreenTransform(t);
        x = t.x + t.offsetX + t.width / 2;
        y = t.y + t.offsetY + t.height / 2;
    }
    // Three frames: the pointer arrives with the button up, presses, releases. No time passes in
    // any of them, so two calls in a row on one element are close enough together to count as a
    // double click.
    void PointerClick(UIElement* element) {
        ASSERT_NE(element, nullptr);
        float x = 0, y = 0;
        Centre(element, x, y);
        PointerFrame(0.0f, x, y, false);
        PointerFrame(0.0f, x, y, true);
        PointerFrame(0.0f, x, y, false);
    }
    // By default 60 frames of 1/30 s, two seconds, which covers a whole slide. The pointer is
    // parked at (1, 1), away from the buttons, so nothing stays hovered.
    void Settle(int frames = 60) {
        for (int i = 0; i < frames; ++i) PointerFrame(1.0f / 30.0f, 1, 1, false);
    }
    // Names the picture the button holds for a state, whether or not that state is the current one
    // or the picture is on screen.
    static std::u16string ImageOf(UIGeneralButton* button, int state) {
        Bitmap* image = button->GetStateLook(state).image;
        return image ? std::u16string(image->GetName().GetText()) : u"";
    }
    // The question mark is no text id used here, so a text that is not found fails the comparison
    // visibly instead of passing for an unset one.
    std::u16string TextIdOf(CSw3FreeplayMenu& m, const char* id) {
        auto* text = Get<UIStaticText>(m, id);
        return text ? std::u16string(text->GetTextId().GetText()) : u"?";
    }

    CSw3MainMenu* mainMenu = nullptr;
    // Created in SetUp and destroyed through the manager in TearDown; a test may close a menu but
    // must not destroy it.
    std::vector<CSw3FreeplayMenu*> menus;
    // The requests in the order they came. Tests that run several cases clear it between them,
    // since they compare the whole list.
    std::vector<Start> starts;
    // What the recorder answers. The request is recorded in either case, so a refused start also
    // appears in `starts`.
    bool startSucceeds = true;
};

TEST_F(FreeplayMenuTest, TheFourSwitchesArePersistentWithTheirDefaults) {
    struct Case {
        const char* name;
        bool value;
    };
    for (const Case& c : {Case{"q2012_freeplay_endless", true}, Case{"q2012_freeplay_training", false},
                          Case{"q2013_freeplay_training", false}, Case{"q2014_freeplay_training", false}}) {
        BLVariable& v = Var(c.name);
        EXPECT_EQ(v.GetType(), BLVariable::kBool) << c.name;
        EXPECT_EQ(v.GetBool(), c.value) << c.name;
        // Compared for equality, so the switch must be persistent and carry no other flag.
        EXPECT_EQ(v.GetFlags(), BLVariable::kPersistent) << c.name;
    }
}

// Follows the two steps of choosing a town: the click sets the selection at once, while the
// buttons that depend on it are enabled by the menu's next Update. The second button of a pair is
// checked because it must follow the first.
TEST_F(FreeplayMenuTest, TheStandardMenuEnablesStartAndResultsTheFrameAfterTheFirstTown) {
    CSw3FreeplayMenu& m = Standard();
    m.Open();
    ASSERT_TRUE(m.IsAttached()) << ::testing::PrintToString(ConsoleLines());
    EXPECT_EQ(TextIdOf(m, "textGameModeToggle"), u"ID_GAMEMODE_FREEPLAY");
    EXPECT_EQ(TextIdOf(m, "textTrainingToggle"), u"ID_TRAINING_OFF");
    for (const char* id : {"btnOk", "btnOk2", "btnHighscore", "btnHighscore2"})
        EXPECT_TRUE(Get(m, id)->IsDisabled()) << id << ": the pair shares the state";
    EXPECT_FALSE(Get(m, "btnCancel")->IsDisabled());
    // Shows that it is the choice, not the passing of time, that enables the buttons.
    Frames(m, 3);
    EXPECT_TRUE(Get(m, "btnOk")->IsDisabled()) << "nothing chosen yet";
    Send(Get(m, "mapThumb2"));
    EXPECT_EQ(m.GetSelectedMap(), Get(m, "mapButton2")) << "a thumbnail chooses its town";
    EXPECT_TRUE(Get(m, "btnOk")->IsDisabled()) << "not in the frame of the click";
    Frames(m, 1);
    for (const char* id : {"btnOk", "btnOk2", "btnHighscore", "btnHighscore2"})
        EXPECT_FALSE(Get(m, id)->IsDisabled()) << id;
    EXPECT_EQ(Get(m, "mapButton2")->GetState(), UISelectable::kHighlighted) << "the chosen town is held lit";
    EXPECT_FALSE(m.IsPending());
}

// The only test here that drives the menu through the input layer instead of sending events, so it
// also covers hit testing, hovering and the recognition of a double click.
TEST_F(FreeplayMenuTest, ThePointerChoosesATownAndADoubleClickOnItsPictureStartsIt) {
    CSw3FreeplayMenu& m = Standard();
    m.Open();
    Settle();
    ASSERT_FALSE(m.IsSliding());
    // Hovering a town's picture lights its button too.
    float x = 0, y = 0;
    // Taken only after the slide has ended; a point worked out earlier would miss the thumbnail at
    // its resting place.
    Centre(Get(m, "mapThumb3"), x, y);
    PointerFrame(0.0f, x, y, false);
    EXPECT_EQ(Get(m, "mapButton3")->GetState(), UISelectable::kHighlighted);
    PointerClick(Get(m, "mapThumb3"));
    EXPECT_EQ(m.GetSelectedMap(), Get(m, "mapButton3"));
    // Gives the menu the Update that enables OK and moves the pointer off the thumbnail. One
    // second click has not come by then, so no start may follow.
    Settle(2);
    EXPECT_FALSE(Get(m, "btnOk")->IsDisabled());
    EXPECT_TRUE(starts.empty()) << "one click only chooses";
    // A different town from the one clicked before, so the earlier single click cannot be taken
    // for the first half of this double click.
    PointerClick(Get(m, "mapThumb1"));
    PointerClick(Get(m, "mapThumb1"));
    // The pending action is the town's button although the thumbnail was clicked: both stand for
    // the same town.
    EXPECT_EQ(m.GetPendingAction(), Get(m, "mapButton1"));
    Settle();
    // Mode 0, because the mode switch is still at its default.
    EXPECT_EQ(starts, (std::vector<Start>{{0, u"2012_fp1.q4m"}}));
    EXPECT_FALSE(m.IsAttached());
    EXPECT_FALSE(mainMenu->IsAttached());
}

// The chosen town is marked by exchanging two of its pictures, so the exchange has to be undone
// exactly once when another town is chosen, and not repeated when the same one is chosen again.
// Checking the four towns after each step catches a swap that was left behind or done twice.
TEST_F(FreeplayMenuTest, ChoosingATownSwapsItsLitAndDisabledPicturesAndGivesThePreviousOnesBack) {
    CSw3FreeplayMenu& m = Standard();
    m.Open();
    const char* buttons[] = {"mapButton1", "mapButton2", "mapButton3", "mapButtonGildra1"};
    // Pictures of each button per state, by which town is chosen (-1 none).
    auto expectLooks = [&](int chosen) {
        // The loop index is the same zero-based position that SelectMap and ShowsSelectedLook
        // take; with chosen at -1 no button matches.
        for (int i = 0; i < 4; ++i) {
            const std::string id = buttons[i];
            UIGeneralButton* b = Get(m, buttons[i]);
            const bool swapped = i == chosen;
            auto img = [](const std::string& name) { return std::u16string(name.begin(), name.end()); };
            // With town 0 chosen, mapButton1 holds mapButton1_highlighted.dds for its disabled
            // state and mapButton1_disabled.dds for its highlighted one, while the other three
            // keep their own.
            EXPECT_EQ(ImageOf(b, UISelectable::kDisabled),
                      img(Image(id + (swapped ? "_highlighted" : "_disabled"))))
                << id << " chosen " << chosen;
            EXPECT_EQ(ImageOf(b, UISelectable::kHighlighted),
                      img(Image(id + (swapped ? "_disabled" : "_highlighted"))))
                << id << " chosen " << chosen;
            EXPECT_EQ(ImageOf(b, UISelectable::kNormal), img(Image(id + "_normal"))) << id;
            EXPECT_EQ(ImageOf(b, UISelectable::kPressed), img(Image(id + "_pressed"))) << id;
            EXPECT_EQ(m.ShowsSelectedLook(i), swapped) << id;
        }
    };
    expectLooks(-1);
    m.SelectMap(0);
    expectLooks(0);
    // One Update, in which the menu puts the chosen button in the highlighted state; the state
    // checked after the repeated choice comes from here.
    Frames(m, 1);
    m.SelectMap(0); // the chosen one again: nothing changes
    expectLooks(0);
    EXPECT_EQ(Get(m, "mapButton1")->GetState(), UISelectable::kHighlighted);
    // Two things must happen in this one call: the first town gets its own pictures back and the
    // fourth has its pair exchanged.
    m.SelectMap(3);
    expectLooks(3);
    EXPECT_EQ(Get(m, "mapButton1")->GetState(), UISelectable::kNormal) << "back to normal";
    EXPECT_EQ(m.GetSelectedMap(), Get(m, "mapButtonGildra1"));
    // Closing forgets the town; the next opening builds the pictures anew.
    m.Close();
    EXPECT_EQ(m.GetSelectedMap(), nullptr);
    m.Open();
    expectLooks(-1);
}

// Checks what is drawn, not only what is stored: when a button changes its state or its pictures,
// the picture of the state before must stop being visible, or two looks would lie over each other.
TEST_F(FreeplayMenuTest, ChoosingATownLeavesNoPictureOfAnEarlierStateOnScreen) {
    CSw3FreeplayMenu& m = Standard();
    m.Open();
    Frames(m, 20);
    // Visibility is read after a render because drawing is the step under test; a change of state
    // is followed by render() before it is looked at.
    auto render = [&] { m.Render(manager->GetRootTransform(), 100); };
    auto shown = [](UIGeneralButton* b, int state) {
        Bitmap* image = b->GetStateLook(state).image;
        return image && image->IsVisible();
    };
    UIGeneralButton* hovered = Get(m, "mapButton2");
    UIGeneralButton* chosen = Get(m, "mapButton1");
    // Puts the button in the state a hovering pointer would give it, without moving the pointer.
    hovered->Highlight();
    render();
    ASSERT_TRUE(shown(hovered, UISelectable::kHighlighted));
    // There is no Update between this and the next check, so it is the choice of another town that
    // returns the hovered button to normal.
    m.SelectMap(0);
    render();
    EXPECT_TRUE(shown(hovered, UISelectable::kNormal));
    EXPECT_FALSE(shown(hovered, UISelectable::kHighlighted)) << "the lit picture went with the state";
    m.Update(); // holds the chosen town lit
    render();
    EXPECT_TRUE(shown(chosen, UISelectable::kHighlighted));
    m.SelectMap(1);
    m.Update();
    render();
    EXPECT_FALSE(shown(chosen, UISelectable::kHighlighted)) << "the previous town's chosen look is gone";
    // Looked at as well because the chosen look exchanges the highlighted and disabled pictures;
    // after the swap back, a leftover could belong to either state.
    EXPECT_FALSE(shown(chosen, UISelectable::kDisabled));
    EXPECT_TRUE(shown(chosen, UISelectable::kNormal));
    EXPECT_TRUE(shown(hovered, UISelectable::kHighlighted));
}

// Covers buttons and thumbnails, both modes and the four towns, including the valley's with its
// own file name. The slide-out takes 710 ms, so nothing may start after 2 frames (100 ms) and the
// start must have come after 20 more.
TEST_F(FreeplayMenuTest, ADoubleClickOnATownStartsItInTheShownModeAfterTheSlideOut) {
    struct Case {
        const char* id;
        bool challenge;
        Start start;
    };
    const Case cases[] = {{"mapThumb1", false, {0, u"2012_fp1.q4m"}},
                          {"mapButton2", true, {1, u"2012_fp2.q4m"}},
                          {"mapThumb3", true, {1, u"2012_fp3.q4m"}},
                          {"mapButtonGildra1", false, {0, u"2012_fpd.q4m"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Set before Open, so the menu comes up in the mode of the case. The switch stores the
        // endless mode, hence the negation: challenge true is stored as false and expected as mode
        // 1.
        Var("q2012_freeplay_endless").SetBool(!c.challenge);
        // A start that succeeds closes the main menu too, so from the second case on it has to be
        // opened again.
        if (!mainMenu->IsAttached()) mainMenu->Open();
        starts.clear();
        CSw3FreeplayMenu& m = Standard();
        m.Open();
        Frames(m, 20);
        // A double click is preceded by a single one, so the town is already chosen when the event
        // of type 1 arrives.
        Send(Get(m, c.id));
        Send(Get(m, c.id), 1);
        EXPECT_TRUE(m.IsPending());
        Frames(m, 2);
        EXPECT_TRUE(starts.empty()) << "not before the panels are out";
        EXPECT_TRUE(m.IsAttached());
        Frames(m, 20);
        EXPECT_FALSE(m.IsAttached());
        EXPECT_FALSE(mainMenu->IsAttached());
        EXPECT_EQ(starts, std::vector<Start>{c.start});
    }
}

// A town whose map our media lack is not offered: its button and thumbnail cannot be
// chosen, a double click on it starts nothing, and a single-town edition without its map
// keeps its OK switched off.
TEST_F(FreeplayMenuTest, ATownWithoutItsMapCannotBeChosenOrStarted) {
    // Offers only the first town. It is set before the menu opens, since the buttons are expected
    // to be disabled from then on.
    CSw3FreeplayMenu::GetNeighbours().mapExists = [](const std::u16string& file) {
        return file == u"2012_fp1.q4m";
    };
    CSw3FreeplayMenu& m = Standard();
    // The index counts from 1, as for StartChallenge, whereas SelectMap counts from 0.
    EXPECT_TRUE(m.IsMapOffered(1));
    EXPECT_FALSE(m.IsMapOffered(2));
    m.Open();
    Frames(m, 20);
    for (const char* id : {"mapButton2", "mapThumb3", "mapButtonGildra1"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Get(m, id)->IsDisabled());
        Send(Get(m, id));
        Send(Get(m, id), 1);
        // 25 frames are 1.25 s, more than a slide-out, so a start that had been queued by mistake
        // would have run by the time `starts` is checked.
        Frames(m, 25);
        EXPECT_EQ(m.GetSelectedMap(), nullptr);
        EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(m.IsAttached());
    }
    // Goes past the buttons and the slide-out, so the refusal has to come from the start itself
    // and not only from the disabled button.
    m.StartChallenge(3);
    EXPECT_TRUE(starts.empty()) << "not even when asked directly";
    EXPECT_FALSE(Get(m, "mapButton1")->IsDisabled());
    Send(Get(m, "mapThumb1"));
    Send(Get(m, "mapThumb1"), 1);
    Frames(m, 25);
    EXPECT_EQ(starts, (std::vector<Start>{{0, u"2012_fp1.q4m"}}));
    m.Close();

    CSw3FreeplayMenu& single = *menus[1];
    single.Open();
    Frames(single, 20);
    EXPECT_FALSE(single.IsMapOffered(1)) << "the 2013 town";
    EXPECT_TRUE(Get(single, "btnOk")->IsDisabled());
}

TEST_F(FreeplayMenuTest, OkOnTheStandardMenuStartsTheChosenTownTheFrameAfterTheSlideOut) {
    CSw3FreeplayMenu& m = Standard();
    m.Open();
    Frames(m, 20);
    Send(Get(m, "mapButton3"));
    Frames(m, 1);
    Send(Get(m, "btnOk2"));
    EXPECT_EQ(m.GetPendingAction(), Get(m, "btnOk")) << "the pair's first button stands for it";
    // Step until the pending action has run once.
    int guard = 0;
    while (m.GetPendingAction() == Get(m, "btnOk") && guard++ < 100) Frames(m, 1);
    // OK is carried out in two steps. When the panels are out, its action does not start the game
    // but makes the chosen town's button the pending action; the next Update finds the panels
    // already out and runs that one.
    EXPECT_EQ(m.GetPendingAction(), Get(m, "mapButton3"));
    EXPECT_TRUE(m.IsPending());
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(m.IsAttached());
    Frames(m, 1);
    EXPECT_EQ(starts, (std::vector<Start>{{0, u"2012_fp3.q4m"}}));
    EXPECT_FALSE(m.IsAttached());
}

// A start that succeeds closes both this menu and the main menu. This test holds the opposite
// rule: neither may close before the start is known to have worked, or a failure would leave no
// screen to return to.
TEST_F(FreeplayMenuTest, AStartThatFailsKeepsThePlayerInTheMenuAndSaysWhy) {
    CSw3FreeplayMenu& m = Standard();
    m.Open();
    Frames(m, 20);
    startSucceeds = false;
    Send(Get(m, "mapButton2"));
    Frames(m, 1);
    Send(Get(m, "btnOk"));
    // Steps only until the request is recorded, so the checks see the menu as the failed start
    // left it. The bound keeps a start that never comes from hanging the test.
    for (int guard = 0; starts.empty() && guard < 100; ++guard) Frames(m, 1);
    ASSERT_EQ(starts, (std::vector<Start>{{0, u"2012_fp2.q4m"}}));
    EXPECT_TRUE(m.IsAttached()) << "the player stays where they were";
    EXPECT_TRUE(mainMenu->IsAttached()) << "with the main menu behind, for the way back";
    EXPECT_EQ(mainMenu->GetSlideState(), CSw3MainMenu::kOut) << "its panels stay out of the way";
    CSw3Notice& notice = CSw3Notice::Instance();
    EXPECT_TRUE(CSw3Notice::IsOpenNow());
    EXPECT_EQ(CSw3Notice::GetTextId(), "ID_FP_START_FAILED");
    EXPECT_FALSE(notice.IsQuestion());
    // The notice is a shared instance; left open, it would still be there for the next test.
    notice.Dismiss();
}

// These two menus have one town each and no selection, so OK works from the moment they open and
// leads straight to the start.
TEST_F(FreeplayMenuTest, OkOnThe2013And2014MenusStartsTheirTownInTheShownMode) {
    struct Case {
        int menu;
        bool challenge;
        Start start;
    };
    const Case cases[] = {{1, true, {1, u"2013_fp.q4m"}},
                          {1, false, {0, u"2013_fp.q4m"}},
                          {2, true, {1, u"2014_fp.q4m"}},
                          {2, false, {0, u"2014_fp.q4m"}}};
    for (const Case& c : cases) {
        CSw3FreeplayMenu& m = *menus[size_t(c.menu)];
        SCOPED_TRACE(m.GetClassName());
        // The mode has one switch that the three menus share, in contrast to the lessons, where
        // each has its own. So the 2012 name is right for the 2013 and 2014 menus as well.
        Var("q2012_freeplay_endless").SetBool(!c.challenge);
        if (!mainMenu->IsAttached()) mainMenu->Open();
        starts.clear();
        m.Open();
        EXPECT_FALSE(Get(m, "btnOk")->IsDisabled()) << "one town: nothing to choose";
        Frames(m, 20);
        Send(Get(m, "btnOk"));
        Frames(m, 20);
        EXPECT_EQ(starts, std::vector<Start>{c.start});
        EXPECT_FALSE(m.IsAttached());
        EXPECT_FALSE(mainMenu->IsAttached());
    }
}

// Calls the start directly with indexes on both sides of the valid range. The standard menu
// accepts 1 to 5, where 5 is the 2013 town although it shows no button for it; the other two
// accept only 1. A refused index must leave both screens open.
TEST_F(FreeplayMenuTest, OnlyTheKnownTownIndexesStart) {
    struct Case {
        int menu;
        int index;
        const char16_t* file; // null: nothing starts and nothing closes
    };
    const Case cases[] = {{0, 1, u"2012_fp1.q4m"}, {0, 4, u"2012_fpd.q4m"}, {0, 5, u"2013_fp.q4m"},
                          {0, 0, nullptr},         {0, 6, nullptr},         {1, 1, u"2013_fp.q4m"},
                          {1, 2, nullptr},         {2, 1, u"2014_fp.q4m"},  {2, 0, nullptr},
                          {2, -1, nullptr}};
    for (const Case& c : cases) {
        CSw3FreeplayMenu& m = *menus[size_t(c.menu)];
        SCOPED_TRACE(std::string(m.GetClassName()) + " " + std::to_string(c.index));
        if (!mainMenu->IsAttached()) mainMenu->Open();
        m.Open();
        starts.clear();
        // The start is named by the method, so the mode is 1 although the switch still says
        // endless.
        m.StartChallenge(c.index);
        if (c.file) {
            EXPECT_EQ(starts, (std::vector<Start>{{1, c.file}}));
            EXPECT_FALSE(m.IsAttached());
            EXPECT_FALSE(mainMenu->IsAttached());
        } else {
            EXPECT_TRUE(starts.empty());
            EXPECT_TRUE(m.IsAttached()) << "the player keeps the menu";
            EXPECT_TRUE(mainMenu->IsAttached());
            // Only the refused cases get here with the menu open; after a start it has closed
            // itself.
            m.Close();
        }
    }
}

TEST_F(FreeplayMenuTest, ATownThatCannotBeLoadedKeepsTheMenuAndSaysWhy) {
    // The real start of a town the menu takes as there: no map on the device.
    CSw3FreeplayMenu::GetNeighbours() = CSw3FreeplayMenu::DefaultNeighbours();
    CSw3FreeplayMenu::GetNeighbours().mapExists = nullptr;
    // The start needs a game to work on; it lives until the end of the test, so its state can be
    // checked after the failure.
    Game game;
    CSw3FreeplayMenu& m = *menus[2];
    m.Open();
    // Emptied right before the start, so a line found afterwards must come from it.
    GetConsole()->Clear();
    m.StartNeverEnding(1);
    EXPECT_TRUE(m.IsAttached()) << "the player stays where they were";
    const auto lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "?Map not found or is corrupted"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(CSw3Notice::GetTextId(), "ID_FP_START_FAILED") << "told why";
    CSw3Notice::Instance().Dismiss();
    // The failed start must not leave the game marked as free play.
    EXPECT_FALSE(game.IsFreeplay());
}

// Takes the three menus through the same round: switch both settings over, reopen, switch both
// back. Either arrow flips a setting with two values, so the round uses the right arrow and then
// the left for the mode, and the other way about for the lessons.
TEST_F(FreeplayMenuTest, ModeAndLessonsAreWrittenToTheirSwitchesAndSurviveReopening) {
    const char* training[] = {"q2012_freeplay_training", "q2013_freeplay_training",
                              "q2014_freeplay_training"};
    for (size_t i = 0; i < menus.size(); ++i) {
        CSw3FreeplayMenu& m = *menus[i];
        SCOPED_TRACE(m.GetClassName());
        Var("q2012_freeplay_endless").ResetToDefault();
        m.Open();
        Send(Get(m, "btnToggleRight"));
        EXPECT_TRUE(m.IsChallenge());
        EXPECT_FALSE(Var("q2012_freeplay_endless").GetBool());
        EXPECT_EQ(TextIdOf(m, "textGameModeToggle"), u"ID_GAMEMODE_CHALLENGE");
        Send(Get(m, "btnTrainingLeft"));
        EXPECT_TRUE(Var(training[i]).GetBool());
        EXPECT_EQ(TextIdOf(m, "textTrainingToggle"), u"ID_TRAINING_ON");
        for (size_t j = 0; j < 3; ++j)
            if (j != i) {
                // Holds because each round ends by turning its own lessons off again; a menu that
                // wrote to another's switch would show up here.
                EXPECT_FALSE(Var(training[j]).GetBool()) << "each menu has its own lessons switch";
            }
        m.Close();
        // Closed and opened again on the same object, so the texts have to be set anew from the
        // kept settings.
        m.Open();
        EXPECT_EQ(TextIdOf(m, "textGameModeToggle"), u"ID_GAMEMODE_CHALLENGE");
        EXPECT_EQ(TextIdOf(m, "textTrainingToggle"), u"ID_TRAINING_ON");
        EXPECT_TRUE(m.IsTrainingOn());
        Send(Get(m, "btnToggleLeft"));
        Send(Get(m, "btnTrainingRight"));
        EXPECT_TRUE(Var("q2012_freeplay_endless").GetBool());
        EXPECT_FALSE(Var(training[i]).GetBool());
        EXPECT_EQ(TextIdOf(m, "textGameModeToggle"), u"ID_GAMEMODE_FREEPLAY");
        EXPECT_EQ(TextIdOf(m, "textTrainingToggle"), u"ID_TRAINING_OFF");
        m.Close();
    }
}

TEST_F(FreeplayMenuTest, ModeAndLessonsComeBackAfterARestartThroughTheConfigurationFile) {
    CSw3FreeplayMenu& m = *menus[2];
    m.Open();
    // From the defaults these two calls give endless off and the 2014 lessons on, both different
    // from the defaults. Otherwise a file that stored nothing would pass the test.
    m.ToggleMode();
    m.ToggleTraining();
    m.Close();
    // The file lies in the test's own folder; the path goes from UTF-8 to wide text because the
    // variable manager takes a wide string.
    const BLWString file(os::Utf8ToWide((root / "q4.cfg").string()).c_str());
    ASSERT_TRUE(GetVariableManager()->SaveConfig(file));
    // A fresh start: defaults first, then the file.
    Var("q2012_freeplay_endless").ResetToDefault();
    Var("q2014_freeplay_training").ResetToDefault();
    // The variables are back at their defaults by now, so the texts below can only be right if the
    // file held both values.
    ASSERT_TRUE(GetVariableManager()->LoadConfig(file));
    m.Open();
    EXPECT_EQ(TextIdOf(m, "textGameModeToggle"), u"ID_GAMEMODE_CHALLENGE");
    EXPECT_EQ(TextIdOf(m, "textTrainingToggle"), u"ID_TRAINING_ON");
}

// The switch can be set from several spellings: yes and true give free play, no and 0 the
// challenge. The menu must show the value they mean and not depend on the spelling.
TEST_F(FreeplayMenuTest, AStoredModeReadAsTextOpensTheMenuInThatMode) {
    struct Case {
        const char16_t* stored;
        const char16_t* shown;
    };
    for (const Case& c : {Case{u"yes", u"ID_GAMEMODE_FREEPLAY"}, Case{u"no", u"ID_GAMEMODE_CHALLENGE"},
                          Case{u"0", u"ID_GAMEMODE_CHALLENGE"}, Case{u"true", u"ID_GAMEMODE_FREEPLAY"}}) {
        ASSERT_TRUE(Var("q2012_freeplay_endless").SetFromText(BLWString(c.stored)));
        Standard().Open();
        EXPECT_EQ(TextIdOf(Standard(), "textGameModeToggle"), std::u16string(c.shown));
        Standard().Close();
    }
}

// Uses the shared menus, because ForActiveEdition picks among those and not among the fixture's.
// The 2012 and 2013 lessons are set to opposite values, so reading the wrong menu or the wrong
// switch gives a wrong answer.
TEST_F(FreeplayMenuTest, TheLessonsOfAStartedGameComeFromTheMenuOfTheActiveEdition) {
    Var("q2012_freeplay_training").SetBool(false);
    Var("q2013_freeplay_training").SetBool(true);
    CSw3MainMenu::SelectEdition2013();
    CSw3FreeplayMenu& active = CSw3FreeplayMenu::ForActiveEdition();
    EXPECT_STREQ(active.GetClassName(), "CSw3FreeplayMenu2013");
    // The menus read their switches when they are built and each time they close.
    active.Open();
    active.Close();
    CSw3FreeplayMenu::Instance().Open();
    CSw3FreeplayMenu::Instance().Close();
    EXPECT_FALSE(CSw3FreeplayMenu::Instance().IsTrainingOn());
    EXPECT_TRUE(active.IsTrainingOn()) << "read from q2013_freeplay_training";
    CSw3MainMenu::SelectEdition2014();
    EXPECT_STREQ(CSw3FreeplayMenu::ForActiveEdition().GetClassName(), "CSw3FreeplayMenu2014");
    CSw3MainMenu::SelectEdition2012();
    EXPECT_STREQ(CSw3FreeplayMenu::ForActiveEdition().GetClassName(), "CSw3FreeplayMenu");
    // Without a selected edition the standard menu answers, the same as for 2012.
    CSw3MainMenu::ResetEditionMode();
    EXPECT_STREQ(CSw3FreeplayMenu::ForActiveEdition().GetClassName(), "CSw3FreeplayMenu");

    // Never lessons in a multiplayer game.
    CSw3FreeplayMenu& m = *menus[1];
    m.Open();
    EXPECT_TRUE(m.IsTrainingOn());
    // Lessons are allowed both without any game and in a new one; only the session type set next
    // turns them off, although the switch itself stays on.
    Game game;
    EXPECT_TRUE(m.IsTrainingOn()) << "a single-player game";
    game.SetSessionType(2);
    EXPECT_FALSE(m.IsTrainingOn());
}

TEST_F(FreeplayMenuTest, BackSelectsThe2014EditionAndOpensTheChoiceOfEditionForFreePlay) {
    for (CSw3FreeplayMenu* m : menus) {
        SCOPED_TRACE(m->GetClassName());
        // Starts from another edition than the one Back selects, so the change to 2014 can be seen
        // in each round.
        CSw3MainMenu::SelectEdition2013();
        CloseIfAttached(CSw3SelectGameVersionMenu::Instance());
        CSw3SelectGameVersionMenu::Instance().Reset();
        m->Open();
        Frames(*m, 20);
        Send(Get(*m, "btnCancel2"));
        // Back waits for the slide-out like the other actions, so the menu is still open right
        // after the click.
        EXPECT_TRUE(m->IsAttached());
        Frames(*m, 20);
        EXPECT_FALSE(m->IsAttached());
        EXPECT_TRUE(CSw3MainMenu::IsEdition2014());
        EXPECT_FALSE(CSw3MainMenu::IsEdition2013());
        EXPECT_FALSE(CSw3MainMenu::IsEdition2012());
        EXPECT_TRUE(CSw3SelectGameVersionMenu::Instance().IsShown());
        EXPECT_EQ(CSw3SelectGameVersionMenu::Instance().GetPurpose(), CSw3MainMenu::kPurposeFreeplay);
        EXPECT_TRUE(starts.empty());
    }
}

// The results view numbers the towns in one row across the menus: the standard menu's positions 0
// to 3 become 1 to 4, the 2013 town is 5 and the 2014 town 6. The mode shown in the menu is passed
// on, 1 for the challenge.
TEST_F(FreeplayMenuTest, BestResultsCloseTheMenuAndOpenTheViewOfItsTown) {
    struct Case {
        int menu;
        int position; // standard menu's town, -1 none
        bool challenge;
        int index;
    };
    const Case cases[] = {{0, 0, false, 1}, {0, 1, true, 2},  {0, 2, false, 3},
                          {0, 3, true, 4},  {1, -1, true, 5}, {2, -1, false, 6}};
    for (const Case& c : cases) {
        CSw3FreeplayMenu& m = *menus[size_t(c.menu)];
        SCOPED_TRACE(std::string(m.GetClassName()) + " " + std::to_string(c.position));
        // Clears the count of openings, so exactly one is expected in each case.
        CSw3FreeplayHighscoreMenu::Instance().Reset();
        Var("q2012_freeplay_endless").SetBool(!c.challenge);
        m.Open();
        Frames(m, 20);
        if (c.position >= 0) {
            m.SelectMap(c.position);
            // The results button is enabled by the Update after the choice, so the click has to
            // wait a frame. The menus with one town need no such step.
            Frames(m, 1);
        }
        Send(Get(m, "btnHighscore"));
        Frames(m, 20);
        EXPECT_FALSE(m.IsAttached());
        CSw3FreeplayHighscoreMenu& view = CSw3FreeplayHighscoreMenu::Instance();
        EXPECT_EQ(view.GetOpenCount(), 1);
        EXPECT_EQ(view.GetMapIndex(), c.index);
        EXPECT_EQ(view.GetPlayerCount(), 1);
        EXPECT_EQ(view.GetChallenge(), c.challenge ? 1 : 0);
        EXPECT_TRUE(starts.empty());
        // Keeps the shared standard menu from staying open into the next case, should it be
        // attached at this point.
        if (CSw3FreeplayMenu::Instance().IsAttached()) CSw3FreeplayMenu::Instance().Close();
    }
}

TEST_F(FreeplayMenuTest, EscapeWhileBothLeftPanelsSlideInDoesNothingAndLaterActsAsBack) {
    CSw3FreeplayMenu& m = *menus[2];
    m.Open();
    // 100 ms into the slide-in: the upper left panel is on its way and the lower one, due at 330
    // ms, has not begun.
    Frames(m, 1, 0.1f);
    ASSERT_TRUE(m.IsSliding());
    // The key counts as taken even though nothing happens, so it does not pass on to whatever else
    // would react to Escape.
    EXPECT_TRUE(MenuEscape::OnSwitchMenu()) << "the open menu takes Escape";
    EXPECT_FALSE(m.IsPending());
    Frames(m, 20);
    ASSERT_FALSE(m.IsSliding());
    EXPECT_TRUE(MenuEscape::OnSwitchMenu());
    EXPECT_TRUE(m.IsPending());
    EXPECT_EQ(m.GetPendingAction(), Get(m, "btnCancel"));
    Frames(m, 20);
    EXPECT_FALSE(m.IsAttached());
    EXPECT_TRUE(CSw3SelectGameVersionMenu::Instance().IsShown());
}

// Only one action can be pending. A new click replaces it and begins the slide-out again, so the
// first action, here Back, must never run, and the second must run a single time.
TEST_F(FreeplayMenuTest, AClickDuringTheSlideOutReplacesThePendingActionAndOnlyTheLastRunsOnce) {
    CSw3FreeplayMenu& m = *menus[1];
    Var("q2012_freeplay_endless").SetBool(false);
    m.Open();
    Frames(m, 20);
    Send(Get(m, "btnCancel"));
    Frames(m, 4); // 200 ms into the slide-out
    UIElement* topLeft = Get<UIElement>(m, "FreeplaySliderTopLeft");
    // Remembered to see the restart: the panel rests at x 34 and leaves to -336, so a larger x
    // right after the second click means it stands nearer to its resting place again.
    const float movedX = topLeft->GetTransform().offsetX;
    Send(Get(m, "btnOk2"));
    EXPECT_EQ(m.GetPendingAction(), Get(m, "btnOk"));
    EXPECT_GT(topLeft->GetTransform().offsetX, movedX) << "the slide-out starts over from the panel's place";
    Frames(m, 6); // the first slide-out would have ended here
    EXPECT_TRUE(m.IsAttached());
    EXPECT_TRUE(starts.empty());
    Frames(m, 30);
    EXPECT_EQ(starts, (std::vector<Start>{{1, u"2013_fp.q4m"}}));
    EXPECT_FALSE(CSw3SelectGameVersionMenu::Instance().IsShown()) << "Back never ran";
}

TEST_F(FreeplayMenuTest, TheSlideTableOfEveryMenu) {
    // Each part: when its animation starts and ends (ms), from the frames of 10 ms in which
    // its value changes, for the slide-in and the slide-out.
    struct Part {
        const char* id;
        float delay;
        float duration;
        bool width; // watched by its width, else by its x
    };
    // The parts start one after another and overlap: the last, the right panel, starts at 410 ms
    // and ends at 710 ms, which is the length of the whole slide. The buttons are watched by their
    // width, since they grow and shrink, the panels by their x.
    const Part parts[] = {{"FreeplaySliderTopLeft", 0, 300, false},
                          {"btnOk", 250, 250, true},
                          {"btnHighscore", 290, 250, true},
                          {"FreeplaySliderDownLeft", 330, 300, false},
                          {"btnCancel", 370, 250, true},
                          {"FreeplaySliderRight", 410, 300, false}};
    for (CSw3FreeplayMenu* m : menus) {
        SCOPED_TRACE(m->GetClassName());
        for (bool in : {true, false}) {
            SCOPED_TRACE(in ? "in" : "out");
            if (in) {
                // Opening starts the slide-in, so the measuring begins right after it, without any
                // frame in between.
                m->Open();
            } else {
                // Lets the slide-in end first; a slide-out begun from a half-way position would
                // give other values at the end.
                Frames(*m, 30);
                m->SlideOut();
            }
            float first[6], last[6], before[6];
            UIElement* e[6];
            for (int i = 0; i < 6; ++i) {
                e[i] = Get<UIElement>(*m, parts[i].id);
                first[i] = last[i] = -1;
                // The value before the first frame, so that a change in that very frame is
                // counted.
                before[i] = parts[i].width ? e[i]->GetTransform().width : e[i]->GetTransform().offsetX;
            }
            // 100 frames of 10 ms are one second, which leaves a margin after the last part's end
            // at 710 ms.
            for (int frame = 1; frame <= 100; ++frame) {
                Step(0.01f);
                m->Update();
                for (int i = 0; i < 6; ++i) {
                    const float now =
                        parts[i].width ? e[i]->GetTransform().width : e[i]->GetTransform().offsetX;
                    // An exact comparison is right here: a part that is not being animated keeps
                    // the very same value from frame to frame.
                    if (now != before[i]) {
                        // The first change is stored once, the last is overwritten with each
                        // further change, so the two bracket the part's animation.
                        if (first[i] < 0) first[i] = float(frame * 10);
                        last[i] = float(frame * 10);
                    }
                    before[i] = now;
                }
            }
            for (int i = 0; i < 6; ++i) {
                // The frame after the delay runs out moves first; the last change lands at
                // delay + duration (within a frame's rounding).
                EXPECT_NEAR(first[i], parts[i].delay + 10, 10.5f) << parts[i].id;
                // For btnOk the first change is expected near 260 ms and the last near 500 ms. The
                // allowance of two frames covers an end that falls between steps.
                EXPECT_NEAR(last[i], parts[i].delay + parts[i].duration, 20.5f) << parts[i].id;
            }
            const float restingX = 34; // the layout's x of the left panels
            UIElement* topLeft = e[0];
            if (in) {
                EXPECT_FLOAT_EQ(topLeft->GetTransform().offsetX, restingX);
                EXPECT_FLOAT_EQ(e[1]->GetTransform().width, 100);
                EXPECT_FLOAT_EQ(e[5]->GetTransform().offsetX, 420);
            } else {
                // Out of view means moved left by the panel's own width, 336, from the layout.
                EXPECT_FLOAT_EQ(topLeft->GetTransform().offsetX, -336);
                EXPECT_FLOAT_EQ(e[3]->GetTransform().offsetX, -336) << "out by the upper panel's width";
                EXPECT_FLOAT_EQ(e[1]->GetTransform().width, 0);
                EXPECT_FLOAT_EQ(e[5]->GetTransform().offsetX, 1000) << "out by the menu's width";
                EXPECT_EQ(e[5]->GetTransform().colour.a, 0);
                // Sliding in the direction the panels already are must not start anything; only
                // SlideIn(true) plays the animation again on panels that are in.
                m->SlideOut();
                EXPECT_FALSE(topLeft->IsAnimating()) << "already out: nothing";
                m->SlideIn(false);
                EXPECT_TRUE(topLeft->IsAnimating());
                Frames(*m, 30);
                m->SlideIn(false);
                EXPECT_FALSE(topLeft->IsAnimating()) << "already in: nothing unless forced";
                m->SlideIn(true);
                EXPECT_TRUE(topLeft->IsAnimating());
            }
        }
        m->Close();
    }
}

// Counts the holds on the backdrop. Each open menu adds one and must return exactly that one; too
// many returned would take the backdrop from the main menu, too few would keep it after the last
// screen.
TEST_F(FreeplayMenuTest, TheMenusHoldTheBackdropWhileOpen) {
    CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop;
    const int mainOnly = backdrop->GetUseCount();
    ASSERT_EQ(mainOnly, 1) << "the main menu holds it";
    for (CSw3FreeplayMenu* m : menus) {
        m->Open();
        EXPECT_EQ(backdrop->GetUseCount(), mainOnly + 1) << m->GetClassName();
        Frames(*m, 20);
        // Called directly, without the button; it still goes through the slide-out, so the frames
        // after it are needed.
        m->OnBack();
        Frames(*m, 20);
        EXPECT_FALSE(m->IsAttached());
        EXPECT_EQ(backdrop->GetUseCount(), mainOnly) << "Back leaves the backdrop to the main menu";
        EXPECT_FALSE(backdrop->IsHidden());
    }
}

TEST_F(FreeplayMenuTest, ALayoutThatCannotBeUsedLeavesTheMenuClosed) {
    struct Case {
        int menu;
        const char* without;
    };
    // Takes in the different kinds of part: a second button of a pair, a thumbnail, a text, the
    // frame, two panels and an arrow. The towns are required only from the standard menu, whose
    // layout is the only one to have them.
    const Case cases[] = {{0, "btnHighscore2"},         {0, "mapThumbGildra1"},     {0, "textTrainingToggle"},
                          {0, "freeplaymenu"},          {1, "FreeplaySliderRight"}, {2, "btnToggleLeft"},
                          {2, "FreeplaySliderDownLeft"}};
    const char* files[] = {"freeplaymenu.xml", "freeplaymenu2013.xml", "freeplaymenu2014.xml"};
    for (const Case& c : cases) {
        CSw3FreeplayMenu& m = *menus[size_t(c.menu)];
        SCOPED_TRACE(c.without);
        // Replaces the whole layout file, so an id left out in an earlier case is back in this
        // one.
        Write(std::string("gui/MainMenu/Freeplay/") + files[c.menu], MenuLayout(c.menu == 0, c.without));
        GetConsole()->Clear();
        m.Open();
        EXPECT_FALSE(m.IsAttached());
        const auto lines = ConsoleLines();
        const std::string line =
            std::string("?") + m.GetClassName() + ": missing element '" + c.without + "'";
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << ::testing::PrintToString(lines);
        // The single hold is the main menu's: an opening that fails must not keep one of its own.
        EXPECT_EQ(SW3Interface::MenuBackdrop->GetUseCount(), 1);
        // Its operations do nothing then.
        m.SlideOut();
        m.SelectMap(0);
        m.OnBack();
        Frames(m, 5);
        EXPECT_FALSE(m.IsSliding());
    }
    // A file without any XML fails earlier than a missing element, in reading the dialog, so the
    // message comes from UIDialog and not from the menu.
    Write("gui/MainMenu/Freeplay/freeplaymenu2014.xml", "");
    GetConsole()->Clear();
    menus[2]->Open();
    EXPECT_FALSE(menus[2]->IsAttached());
    const auto lines = ConsoleLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        // Only the beginning of the line is compared; rfind with position 0 can match nowhere but
        // at the start.
        return l.rfind("?UIDialog", 0) == 0;
    })) << ::testing::PrintToString(lines);
}

TEST_F(FreeplayMenuTest, TheMainMenuOpensTheFreePlayMenuOfTheEditionOnce) {
    struct Case {
        void (*edition)();
        const char* name;
    };
    // The last case has no edition selected and must lead to the standard menu, as 2012 does.
    const Case cases[] = {{CSw3MainMenu::SelectEdition2014, "CSw3FreeplayMenu2014"},
                          {CSw3MainMenu::SelectEdition2013, "CSw3FreeplayMenu2013"},
                          {CSw3MainMenu::SelectEdition2012, "CSw3FreeplayMenu"},
                          {CSw3MainMenu::ResetEditionMode, "CSw3FreeplayMenu"}};
    for (const Case& c : cases) {
        c.edition();
        CSw3FreeplayMenu& single = CSw3FreeplayMenu::ForActiveEdition();
        EXPECT_STREQ(single.GetClassName(), c.name);
        mainMenu->OpenFreeplay();
        EXPECT_TRUE(single.IsAttached()) << c.name;
        // Taken after the first opening, so a second opening that went through would show as one
        // hold more.
        const int uses = SW3Interface::MenuBackdrop->GetUseCount();
        mainMenu->OpenFreeplay();
        EXPECT_EQ(SW3Interface::MenuBackdrop->GetUseCount(), uses) << "an open menu is not opened again";
        single.Close();
    }
}

// The choice between the standard free play and the valley's.
class FreeplayGildraMenuTest : public FreeplayMenuTest {
protected:
    // The base comes first because it prepares the media folder, the backdrop and the main menu
    // that this screen works with.
    void SetUp() override {
        FreeplayMenuTest::SetUp();
        Write("gui/MainMenu/Freeplay/freeplaygildramenu.xml", GildraLayout());
        gildra = new CSw3FreeplayGildraMenu();
    }
    // The choice is closed and destroyed before the base's TearDown, which destroys the backdrop
    // the choice holds while it is open.
    void TearDown() override {
        if (gildra->IsAttached()) gildra->Close();
        manager->DestroyElement(gildra);
        FreeplayMenuTest::TearDown();
    }
    // Builds the choice's layout with one id left out on request. The comparison is between a
    // std::string and a C string, so it goes by the text and not by the pointer.
    static std::string GildraLayout(const std::string& without = "") {
        std::string xml = "<dialog id=\"Gildra\" version=\"1\"><Box id=\"freeplaygildra\" width=\"520\" "
                          "height=\"320\">";
        for (const char* id : {"btnSelectOriginal", "btnSelectGildra"})
            if (without != id) xml += Button(id, "ToggleButton");
        for (const char* id : {"btnOk", "btnCancel"})
            if (without != id) xml += Button(id, "Button");
        for (const char* id : {"boxOriginal", "boxGildra"})
            if (without != id) xml += std::string("<Box id=\"") + id + "\" width=\"100\" height=\"50\"/>";
        return xml + "</Box></dialog>";
    }
    // The two options exclude each other: exactly one button is toggled and only its box is shown.
    // Checking both sides catches an option that was switched on without the other being switched
    // off.
    void ExpectChoice(bool standard) {
        EXPECT_EQ(gildra->IsStandardChosen(), standard);
        EXPECT_EQ(Get<UIToggleButton>(*gildra, "btnSelectOriginal")->IsToggled(), standard);
        EXPECT_EQ(Get<UIToggleButton>(*gildra, "btnSelectGildra")->IsToggled(), !standard);
        EXPECT_EQ(Get<UIElement>(*gildra, "boxOriginal")->IsHidden(), !standard);
        EXPECT_EQ(Get<UIElement>(*gildra, "boxGildra")->IsHidden(), standard);
    }

    CSw3FreeplayGildraMenu* gildra = nullptr;
};

TEST_F(FreeplayGildraMenuTest, TheChoiceShowsItsBoxAndIsKeptBetweenOpenings) {
    gildra->Open();
    ASSERT_TRUE(gildra->IsAttached()) << ::testing::PrintToString(ConsoleLines());
    // With nothing chosen before, the valley's free play is the one selected.
    ExpectChoice(false);
    // One hold is the main menu's, the other the choice's own.
    EXPECT_EQ(SW3Interface::MenuBackdrop->GetUseCount(), 2);
    Send(Get(*gildra, "btnSelectOriginal"));
    ExpectChoice(true);
    gildra->Close();
    EXPECT_EQ(SW3Interface::MenuBackdrop->GetUseCount(), 1);
    gildra->Open();
    // The choice was changed from its starting value before closing, so finding it here shows that
    // Open does not reset it.
    ExpectChoice(true);
    Send(Get(*gildra, "btnSelectGildra"));
    ExpectChoice(false);
}

// The choice has no influence on where OK leads: both options open the shared standard menu.
// Unlike the free-play menus, this screen acts at once, without a slide-out, so no frames are
// stepped between the event and the checks.
TEST_F(FreeplayGildraMenuTest, OkLeadsToTheStandardMenuWhateverTheChoiceAndCancelBackToTheMainMenu) {
    for (bool standard : {true, false}) {
        gildra->Open();
        if (standard)
            gildra->SelectStandard();
        else
            gildra->SelectGildra();
        Send(Get(*gildra, "btnOk"));
        EXPECT_FALSE(gildra->IsAttached());
        EXPECT_TRUE(CSw3FreeplayMenu::Instance().IsAttached()) << standard;
        CSw3FreeplayMenu::Instance().Close();
    }
    for (const char* how : {"cancel", "escape"}) {
        SCOPED_TRACE(how);
        // Hidden by hand, so that it becomes visible again only if leaving the choice brings it
        // back.
        mainMenu->Hide();
        gildra->Open();
        if (std::string(how) == "cancel")
            Send(Get(*gildra, "btnCancel"));
        else
            EXPECT_TRUE(MenuEscape::OnSwitchMenu());
        EXPECT_FALSE(gildra->IsAttached());
        EXPECT_FALSE(mainMenu->IsHidden()) << "the main menu is shown again";
        EXPECT_FALSE(CSw3FreeplayMenu::Instance().IsAttached());
    }
}

// Leaves out each of the six parts in turn, so the check of the layout has to cover them one by
// one and name the right one. The failed opening must not take a hold on the backdrop.
TEST_F(FreeplayGildraMenuTest, ALayoutWithoutAPartLeavesTheChoiceClosed) {
    for (const char* id :
         {"btnSelectOriginal", "btnSelectGildra", "btnOk", "btnCancel", "boxOriginal", "boxGildra"}) {
        Write("gui/MainMenu/Freeplay/freeplaygildramenu.xml", GildraLayout(id));
        GetConsole()->Clear();
        gildra->Open();
        EXPECT_FALSE(gildra->IsAttached()) << id;
        const auto lines = ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("?CSw3FreeplayGildraMenu: missing element '") + id + "'"),
                  lines.end())
            << id;
        EXPECT_EQ(SW3Interface::MenuBackdrop->GetUseCount(), 1) << id;
    }
}

} // namespace
