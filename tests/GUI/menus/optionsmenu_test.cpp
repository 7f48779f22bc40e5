// The settings screen: opening, tabs and the pending switch, Back and Escape with what
// each keeps, the game page's values and the sound page's sliders and previews.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3AppHooks.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3ModsMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3OptionsMenu.h"
#include "GUI/menus/CSw3VoiceMenu.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "audio/microphone.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "platform/os/keys.h"
#include "platform/os/text.h"
#include "platform/sound/capture.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "support/audio/recordedsounds.h"
#include "support/audio/wavwriter.h"
#include "support/bytebuilder.h"
#include "ui/core/UIEvent.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UITextEdit.h"

#include <cmath>
#include <string>
#include <vector>

// Declared outside the unnamed namespace on purpose of linkage: inside it these names would mean
// other variables, local to this translation unit, and not the program's own.
extern BLVariable q4_scrollspeed;
extern BLVariable q4_tutorialenabled;
extern BLVariable q4_vehicletext_fd;
extern BLVariable q4_vehicletext_pol;
extern BLVariable q4_vehicletext_amb;
extern BLVariable q4_vehicletext_tec;

namespace {

// One fixed size for the codes 32 to 126, which covers the text identifiers and sizes such as
// "1280 x 1024" that the tests read back.
std::vector<uint8_t> OptionsmenuDefFont() {
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) b.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
    return b.bytes;
}

// The kind is used for both the opening and the closing tag, so one function serves for "Button"
// and "DualButton".
std::string OptionsmenuButton(const std::string& id, const char* kind = "Button") {
    return "<" + std::string(kind) + " id=\"" + id +
           "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></" + kind + ">";
}

std::string Text(const std::string& id) {
    return "<StaticText id=\"" + id + "\" font=\"base:Fonts/t\" width=\"100\" height=\"10\"/>";
}

std::string Slider(const std::string& id) {
    return "<Slider id=\"" + id +
           "\" width=\"200\" height=\"20\"><normal image=\"base:gui/px.dds\"/></Slider>";
}

// One name gives three ids: "Tooltips" becomes textTooltips, btnTooltipsLeft and btnTooltipsRight.
// The tests click and read these ids, so the pattern must stay as it is.
std::string Chooser(const std::string& name) {
    return Text("text" + name) + OptionsmenuButton("btn" + name + "Left") +
           OptionsmenuButton("btn" + name + "Right");
}

// The settings screen with every element the dialog looks up.
std::string OptionsLayout() {
    // The opening test depends on these numbers: a page box rests at its x of 300 and starts its
    // slide at 700, the width of this box.
    std::string xml =
        "<dialog id=\"Options\" version=\"1\"><Box id=\"optionsmenu\" width=\"700\" height=\"500\">";
    xml += "<Box id=\"boxGameOptions\" x=\"300\" width=\"380\" height=\"400\">" + Chooser("Tooltips") +
           Chooser("Scrollspeed") + Chooser("Tutorial") + "</Box>";
    xml += "<Box id=\"boxGfxOptions\" x=\"300\" width=\"380\" height=\"400\">" + Chooser("ScreenResolution") +
           Slider("sliderBrightness") + Chooser("GfxLighting") + Chooser("GfxGameRes") +
           Chooser("GfxShadows") + Chooser("GfxPost") + Chooser("GfxEffects") + Chooser("GfxAA") +
           OptionsmenuButton("btnGfxSaveSettings") + "</Box>";
    xml += "<Box id=\"boxSoundOptions\" x=\"300\" width=\"380\" height=\"400\">" +
           Slider("sliderVolumeMusic") + Slider("sliderVolumeFX") + Slider("sliderVolumeVideos") + "</Box>";
    xml += "<Box id=\"boxUserOptions\" x=\"300\" width=\"380\" height=\"400\">";
    // The four fields hold the vehicle lettering, in the order fire department, police, ambulance,
    // TEC that the build hook also receives.
    for (const char* id :
         {"editVehicleFireDept", "editVehiclePolice", "editVehicleAmbulance", "editVehicleTEC"})
        xml += std::string("<TextEdit id=\"") + id +
               "\" width=\"200\" height=\"20\" font=\"base:Fonts/t\" cursorimage=\"base:gui/px.dds\"/>";
    xml += OptionsmenuButton("btnBuildTextures") + OptionsmenuButton("btnClearTextures") + "</Box>";
    xml += "<Box id=\"OptionsSliderTopLeft\" x=\"20\" width=\"250\" height=\"200\">";
    // "Game" yields btnSelectGameOptions and its companion btnSelectGameOptions2. Both lie inside
    // the upper panel, so they move along with it.
    for (const char* tab : {"Game", "Gfx", "Sound", "User"}) {
        const std::string id = std::string("btnSelect") + tab + "Options";
        xml += OptionsmenuButton(id, "DualButton") + OptionsmenuButton(id + "2", "DualButton");
    }
    xml += "</Box><Box id=\"OptionsSliderDownLeft\" x=\"20\" y=\"300\" width=\"250\" height=\"100\">" +
           OptionsmenuButton("OptionsBtnMods", "DualButton") +
           OptionsmenuButton("OptionsBtnMods2", "DualButton") +
           OptionsmenuButton("OptionsBtnBack", "DualButton") +
           OptionsmenuButton("OptionsBtnBack2", "DualButton") + "</Box>";
    return xml + "</Box></dialog>";
}

// The settings hand over to the main menu when they are left, so the main menu needs a layout that
// builds even in tests about the settings alone.
std::string OptionsmenuMainMenuLayout() {
    std::string xml = "<dialog id=\"Main\" version=\"1\"><Box id=\"mainmenu\" width=\"10\" height=\"10\">";
    for (const char* id : {"campaign", "freeplay", "multiplayer", "achievements", "options", "checkpatch",
                           "credits", "quit"}) {
        xml += OptionsmenuButton(id, "DualButton");
        xml += OptionsmenuButton(std::string(id) + "2", "DualButton");
    }
    for (const char* id : {"bmpBackground", "bmpBackgroundFrame", "bmpSliderTopLeft", "bmpSliderDownLeft"})
        xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\"/>";
    xml += "<Box id=\"mainmenubox\" width=\"400\" height=\"300\"/><Box id=\"SliderTopLeft\" x=\"20\" "
           "width=\"300\" height=\"200\"/><Box id=\"SliderDownLeft\" x=\"20\" y=\"400\" width=\"300\" "
           "height=\"200\"/><Box id=\"TestMap\" width=\"5\" height=\"5\"/>";
    return xml + "</Box></dialog>";
}

// Half a second of a quiet tone, 16-bit mono.
std::vector<uint8_t> ToneWav() {
    // 22050 bytes are 11025 samples. Only the high byte of each is set, which gives -4096 for 0xf0
    // and 4096 for 0x10. The sign changes every 100 bytes, so one full wave takes 100 samples.
    std::vector<uint8_t> data(22050, 0);
    for (size_t i = 0; i < data.size(); i += 2) data[i + 1] = (i / 100) % 2 ? 0x10 : 0xf0;
    return audiotest::Wav(data);
}

class OptionsMenuTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", OptionsmenuDefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        Write("gui/MainMenu/Options/Optionsmenu.xml", OptionsLayout());
        Write("gui/MainMenu/mainmenu.xml", OptionsmenuMainMenuLayout());
        // Variables keep their values beyond a test. They are reset here as well as in TearDown,
        // so neither an earlier test nor this one leaks a volume or a gamma.
        for (BLVariable* v : {&q4_scrollspeed, &q4_tutorialenabled, &a_musicvolume, &a_3dvolume, &a_2dvolume,
                              &a_voicevolume, &a_videovolume, &r_gamma})
            v->ResetToDefault();
        Tooltips().ResetToDefault();
        // Only created here, not opened; a test that needs it on screen opens it itself. The
        // settings menu is made later, by Open() or by the test.
        mainMenu = new CSw3MainMenu();
        SW3Interface::MainMenu = mainMenu;
    }
    void TearDown() override {
        if (options) {
            // The qualified call runs the base dialog's Close and no override, so the teardown
            // does not go through the menu's own way of leaving.
            if (options->IsAttached()) options->UIDialog::Close();
            manager->DestroyElement(options);
            // Derived fixtures may destroy the menu earlier and null the pointer. The check above
            // then keeps it from being destroyed a second time.
            options = nullptr;
        }
        if (mainMenu->IsAttached()) mainMenu->UIDialog::Close();
        SW3Interface::MainMenu = nullptr;
        manager->DestroyElement(mainMenu);
        for (BLVariable* v : {&q4_scrollspeed, &q4_tutorialenabled, &a_musicvolume, &a_3dvolume, &a_2dvolume,
                              &a_voicevolume, &a_videovolume, &r_gamma})
            v->ResetToDefault();
        Tooltips().ResetToDefault();
        GuiTest::TearDown();
    }
    // The result of Find() is dereferenced unchecked, so ui_tooltips has to be registered before
    // SetUp runs.
    static BLVariable& Tooltips() { return *GetVariableManager()->Find("ui_tooltips"); }
    // Reuses one menu object for the whole test. A second call therefore also checks that an
    // opening reads the values afresh and keeps nothing stale from the last one. On failure the
    // console lines are printed, where the menu reports what it could not find.
    CSw3OptionsMenu* Open() {
        if (!options) options = new CSw3OptionsMenu();
        options->Open();
        EXPECT_TRUE(options->IsAttached()) << ::testing::PrintToString(ConsoleLines());
        return options;
    }
    // The menus are updated by hand after the step. Attachment is checked in each round because a
    // menu can close itself in the middle of the run.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            if (options && options->IsAttached()) options->Update();
            if (mainMenu->IsAttached()) mainMenu->Update();
        }
    }
    // Lets the opening's slides run out.
    void Settle() { Frames(20); }
    // The event names its sender directly, so the page of the button need not be on screen or at
    // rest. Several tests use this to press buttons of a hidden page.
    void Click(const char* id) {
        UIBase* found = options->FindById(id);
        ASSERT_NE(found, nullptr) << id;
        UIEvent event(2, found->AsElement());
        manager->BroadcastEvent(&event);
    }
    // Five frames of 0.1 s give 500 ms, well past the 150 ms in which the old page slides out. The
    // assertion catches a switch that hangs.
    void Switch(const char* tab) {
        Click(tab);
        Frames(5);
        ASSERT_FALSE(options->IsPending()) << tab;
    }
    // Null means either that the id does not exist or that the element has another type.
    template <class T = UIElement>
    T* In(const char* id) {
        UIBase* found = options->FindById(id);
        return found ? dynamic_cast<T*>(found) : nullptr;
    }
    // A missing element shows as "(none)", so the comparison fails with readable output and
    // nothing is dereferenced. The expected strings are the text identifiers themselves.
    std::string Shown(const char* id) {
        auto* text = In<UIStaticText>(id);
        return text ? os::WideToUtf8(text->GetText().GetText()) : "(none)";
    }
    // The second argument has the slider report its change, as a drag by the player would. With
    // false the slider moves silently and no variable is written.
    void Drag(const char* id, float value) {
        auto* slider = In<UISlider>(id);
        ASSERT_NE(slider, nullptr) << id;
        slider->SetValue(value, true);
    }
    // Looks for a part of a line, so tests need not know what else the console puts around a
    // message.
    bool HasLine(const std::string& part) {
        for (const std::string& line : ConsoleLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    CSw3MainMenu* mainMenu = nullptr;
    CSw3OptionsMenu* options = nullptr;
};

// The four pages share one place, so exactly one may be visible, and its tab pair is disabled
// because it is already chosen. The positions checked come from the layout: tab width 100, page at
// 300, panel at 20.
TEST_F(OptionsMenuTest, OpeningShowsTheGamePageWithItsTabDisabled) {
    Open();
    for (int page = 0; page < CSw3OptionsMenu::kPages; ++page) {
        ASSERT_NE(options->GetPageBox(page), nullptr) << page;
        EXPECT_EQ(options->GetPageBox(page)->IsHidden(), page != CSw3OptionsMenu::kGame) << page;
        for (int which : {0, 1})
            EXPECT_EQ(options->GetTab(page, which)->IsDisabled(), page == CSw3OptionsMenu::kGame) << page;
    }
    EXPECT_EQ(options->GetCurrentPage(), options->GetPageBox(CSw3OptionsMenu::kGame));
    EXPECT_FALSE(options->IsPending());
    EXPECT_EQ(options->GetTabWidth(), 100.0f);
    EXPECT_EQ(options->GetPageRestingX(), 300.0f);
    // Pages come in from the right edge of the menu, which is 700 wide.
    EXPECT_EQ(options->GetPageStartX(), 700.0f);
    EXPECT_TRUE(options->IsSliding()) << "the panels come in";
    Settle();
    EXPECT_EQ(options->GetPageBox(CSw3OptionsMenu::kGame)->GetTransform().offsetX, 300.0f);
    EXPECT_EQ(options->GetPanelRestingX(), 20.0f);
}

TEST_F(OptionsMenuTest, AMissingLayoutLeavesTheMenuClosed) {
    // Two bytes of unfinished XML take the place of the good layout.
    Write("gui/MainMenu/Options/Optionsmenu.xml", std::vector<uint8_t>{'<', 'd'});
    // Made by hand because the helper Open() expects the menu to be attached afterwards, which is
    // the opposite of what is tested.
    options = new CSw3OptionsMenu();
    options->Open();
    EXPECT_FALSE(options->IsAttached());
    EXPECT_EQ(options->GetCurrentPage(), nullptr);
}

// Stored speeds fall into three levels, which are written as 0.5, 1.0 and 2.0. The tests pin that
// a value between them survives as long as the level ends where it began.
TEST_F(OptionsMenuTest, TheScrollSpeedIsShownByLevelAndWrittenOnlyAfterAChange) {
    struct Case {
        float stored;
        int level;
        const char* shown;
        const char* clicks; // L, R
        float written;
    };
    // 0.75 shows as medium. "RL" goes to fast and back, so 0.75 stays and is not rounded to 1.0,
    // while "L" gives slow and writes 0.5. The ends wrap around: "R" from fast writes 0.5, "L"
    // from slow writes 2.0. 7.0 shows as fast and stays 7.0 untouched.
    const Case cases[] = {
        {0.5f, 0, "ID_OPTION_SCROLLSPEED_SLOW", "", 0.5f},
        {0.3f, 0, "ID_OPTION_SCROLLSPEED_SLOW", "R", 1.0f},
        {0.75f, 1, "ID_OPTION_SCROLLSPEED_MEDIUM", "", 0.75f},
        {0.75f, 1, "ID_OPTION_SCROLLSPEED_MEDIUM", "RL", 0.75f},
        {0.75f, 1, "ID_OPTION_SCROLLSPEED_MEDIUM", "L", 0.5f},
        {1.0f, 1, "ID_OPTION_SCROLLSPEED_MEDIUM", "R", 2.0f},
        {2.0f, 2, "ID_OPTION_SCROLLSPEED_FAST", "R", 0.5f},
        {2.0f, 2, "ID_OPTION_SCROLLSPEED_FAST", "LL", 0.5f},
        {0.5f, 0, "ID_OPTION_SCROLLSPEED_SLOW", "L", 2.0f},
        {7.0f, 2, "ID_OPTION_SCROLLSPEED_FAST", "", 7.0f},
    };
    for (const Case& c : cases) {
        q4_scrollspeed.SetFloat(c.stored);
        Open();
        EXPECT_EQ(options->GetScrollLevel(), c.level) << c.stored;
        EXPECT_EQ(Shown("textScrollspeed"), c.shown) << c.stored;
        for (const char* k = c.clicks; *k; ++k)
            Click(*k == 'L' ? "btnScrollspeedLeft" : "btnScrollspeedRight");
        EXPECT_EQ(q4_scrollspeed.GetFloat(), c.stored) << "a click writes nothing";
        options->ApplyGameOptions();
        EXPECT_EQ(q4_scrollspeed.GetFloat(), c.written) << c.stored << " " << c.clicks;
        // Closed through the base class, so that leaving the menu does not write anything before
        // the next case stores its own value.
        options->UIDialog::Close();
    }
}

// Counts the clears of its state.
class ClearCountingDevice : public InputDevice {
public:
    void Clear() override { ++clears; }
    void ReleaseAll() override {}
    bool Update() override { return true; }
    int clears = 0;
};

// Held inputs must be dropped whenever the page is written, changed or not, so the count is
// checked exactly.
TEST_F(OptionsMenuTest, WritingTheGamePageAlwaysDropsHeldInputs) {
    ClearCountingDevice device;
    // The device lives on this function's stack. It has to be unregistered before the end, or the
    // input manager would keep a pointer to a dead object.
    InputManager::GetInstance()->RegisterDevice(&device, false, false);
    Open();
    Settle();
    options->ApplyGameOptions();
    // Exactly one clear also shows that opening and settling did not cause one.
    EXPECT_EQ(device.clears, 1) << "even without a change";
    Click("btnSelectGfxOptions");
    // No frame has run since the click: the page is written when the tab is pressed, not when the
    // slide is over.
    EXPECT_EQ(device.clears, 2) << "leaving the game page";
    InputManager::GetInstance()->UnregisterDevice(&device);
}

TEST_F(OptionsMenuTest, ToggledSwitchesAreWrittenByBackAndTabsButNotByEscape) {
    enum Leave { kBack, kTab, kEscape };
    for (Leave leave : {kBack, kTab, kEscape}) {
        // The two switches start opposite to each other, so the test sees one change in each
        // direction and cannot pass by a fixed result.
        Tooltips().SetBool(true);
        q4_tutorialenabled.SetBool(false);
        Open();
        Settle();
        EXPECT_EQ(Shown("textTooltips"), "ID_STATIC_ON");
        EXPECT_EQ(Shown("textTutorial"), "ID_STATIC_OFF");
        Click("btnTooltipsLeft");
        Click("btnTutorialRight");
        EXPECT_EQ(Shown("textTooltips"), "ID_STATIC_OFF");
        EXPECT_EQ(Shown("textTutorial"), "ID_STATIC_ON");
        EXPECT_TRUE(Tooltips().GetBool()) << "not yet";
        if (leave == kBack) Click("OptionsBtnBack2");
        if (leave == kTab) Click("btnSelectSoundOptions");
        // OnBack() is the path of the Escape key; the Back button is clicked above.
        if (leave == kEscape) options->OnBack();
        // Tooltips began as true. Back and the tab write false; after Escape the value is still
        // true.
        EXPECT_EQ(Tooltips().GetBool(), leave == kEscape) << leave;
        EXPECT_EQ(q4_tutorialenabled.GetBool(), leave != kEscape) << leave;
        Frames(20);
        // After the tab click the settings are still open, whereas Back and Escape have closed
        // them during the frames. Each round must begin with a fresh opening.
        if (options->IsAttached()) options->UIDialog::Close();
    }
}

TEST_F(OptionsMenuTest, ATabSwitchWaitsForTheOldPageAndRefusesEventsMeanwhile) {
    Open();
    Settle();
    Click("btnSelectSoundOptions2"); // the companion acts as its button
    EXPECT_TRUE(options->IsPending());
    // The companion was clicked, but the target is the first button of the pair, so the rest of
    // the switch deals with one button per page.
    EXPECT_EQ(options->GetPendingTarget(), options->GetTab(CSw3OptionsMenu::kSound, 0));
    EXPECT_TRUE(options->GetTab(CSw3OptionsMenu::kSound, 1)->IsDisabled());
    EXPECT_FALSE(options->GetTab(CSw3OptionsMenu::kGame, 0)->IsDisabled());
    UIElement* game = options->GetPageBox(CSw3OptionsMenu::kGame);
    UIElement* sound = options->GetPageBox(CSw3OptionsMenu::kSound);
    EXPECT_TRUE(game->IsAnimating()) << "the game page slides out over 150 ms";

    // Both clicks arrive while the switch is pending. One would redirect it, the other would
    // change a value on a page that was already written, so both have to be ignored.
    Click("btnSelectGfxOptions");
    Click("btnTooltipsLeft");
    EXPECT_EQ(options->GetPendingTarget(), options->GetTab(CSw3OptionsMenu::kSound, 0)) << "refused";
    EXPECT_EQ(Shown("textTooltips"), "ID_STATIC_ON") << "refused";

    // 100 of the 150 ms are over, so the new page must still be hidden.
    Frames(1, 0.1f);
    EXPECT_TRUE(options->IsPending()) << "still sliding after 100 ms";
    EXPECT_TRUE(sound->IsHidden());
    // The second frame brings the time to 200 ms, past the slide. The short one after it gives the
    // menu one more Update in which to finish the switch.
    Frames(1, 0.1f);
    Frames(1, 0.01f);
    EXPECT_FALSE(options->IsPending());
    EXPECT_EQ(options->GetPendingTarget(), nullptr);
    EXPECT_FALSE(sound->IsHidden());
    EXPECT_TRUE(game->IsHidden());
    EXPECT_EQ(options->GetCurrentPage(), sound);
    Frames(3);
    EXPECT_EQ(sound->GetTransform().offsetX, 300.0f);

    // Back to the game page: its values are read again.
    Tooltips().SetBool(false);
    // The variable was changed from outside while the sound page showed. The text has to follow
    // it, or the next write of the page would bring the old value back.
    Switch("btnSelectGameOptions");
    EXPECT_EQ(Shown("textTooltips"), "ID_STATIC_OFF");
}

TEST_F(OptionsMenuTest, BackClosesOnceThePageHasLeftAndBringsTheMainMenuBack) {
    // The main menu is put behind the settings as it would be in play, slid out and waiting, so
    // that Back has something to bring in.
    mainMenu->Open();
    mainMenu->SetSlidOut();
    Open();
    Settle();
    Click("OptionsBtnBack");
    EXPECT_TRUE(options->IsPending());
    // 300 ms in, the page box is still waiting. The six further frames reach 900 ms, past the 750
    // ms that the wait and the slide take together.
    Frames(3);
    EXPECT_TRUE(options->IsAttached()) << "the page box waits 450 ms and slides 300";
    Frames(6);
    EXPECT_FALSE(options->IsAttached());
    EXPECT_EQ(options->GetCurrentPage(), nullptr);
    EXPECT_FALSE(options->IsPending());
    EXPECT_TRUE(mainMenu->IsAttached());
    // The main menu has been told to come in but has not been stepped to its end.
    EXPECT_EQ(mainMenu->GetSlideState(), CSw3MainMenu::kSlidingIn);
    // A second opening builds everything again.
    Open();
    EXPECT_EQ(options->GetCurrentPage(), options->GetPageBox(CSw3OptionsMenu::kGame));
}

TEST_F(OptionsMenuTest, EscapeWhileThePanelsSlideDoesNothing) {
    Open();
    Frames(1, 0.1f); // both panels under way (the lower one waiting out its delay)
    ASSERT_TRUE(options->IsSliding());
    // Leaving now would start a slide out on panels that are still coming in; the request is
    // dropped and not kept for later, as the check after Settle() implies.
    options->OnBack();
    EXPECT_FALSE(options->IsPending());
    Settle();
    // Goes through the global Escape handling this time. The true result means that a menu has
    // taken the key, so nothing behind it should react as well.
    EXPECT_TRUE(MenuEscape::OnSwitchMenu()) << "the menu takes the Escape";
    EXPECT_TRUE(options->IsPending());
    Frames(20);
    EXPECT_FALSE(options->IsAttached());
}

// SlideOut() picks what to move by the current page. A page that is none of the four boxes must be
// reported, yet the panels still have to leave.
TEST_F(OptionsMenuTest, ASlideOutWithAForeignPageSaysSoAndStillMovesThePanels) {
    Open();
    Settle();
    UIElement* foreign = In("OptionsSliderDownLeft");
    options->SetCurrentPageForTest(foreign);
    // Emptied first, so that the line found below can only come from this SlideOut().
    GetConsole()->Clear();
    options->SlideOut();
    EXPECT_TRUE(HasLine("Something goes wrong here in Sw3OptionsMenu SlideOut"));
    EXPECT_TRUE(In("OptionsSliderTopLeft")->IsAnimating());
    EXPECT_TRUE(options->GetTab(CSw3OptionsMenu::kGfx, 0)->IsWidthRolling());
    EXPECT_FALSE(options->GetTab(CSw3OptionsMenu::kUser, 0)->IsWidthRolling()) << "the lettering tab stays";
    // The game page is visible but not the current page here, so it is not moved.
    EXPECT_FALSE(options->GetPageBox(CSw3OptionsMenu::kGame)->IsAnimating());
    // Without a page the last row is passed over quietly.
    Frames(20);
    options->SetCurrentPageForTest(nullptr);
    GetConsole()->Clear();
    // Brings the panels in again, so that the second SlideOut() starts from the same position as
    // the first and differs only in having no current page.
    options->SlideIn(true);
    Frames(20);
    options->SlideOut();
    EXPECT_FALSE(HasLine("Something goes wrong"));
}

// The sliders write their variables at once, so the player hears the change. Back has nothing left
// to do, while Escape must put back what was read at the opening.
TEST_F(OptionsMenuTest, VolumesFollowTheSlidersBackKeepsThemEscapeRestores) {
    a_musicvolume.SetFloat(0.3f);
    a_3dvolume.SetFloat(0.8f);
    a_videovolume.SetFloat(0.6f);
    r_gamma.SetFloat(1.2f);
    // Both ways out run on the same menu object. The second round therefore also shows that the
    // opening values were read again.
    for (bool escape : {false, true}) {
        a_musicvolume.SetFloat(0.3f);
        a_3dvolume.SetFloat(0.8f);
        a_videovolume.SetFloat(0.6f);
        Open();
        Settle();
        EXPECT_NEAR(In<UISlider>("sliderVolumeFX")->GetValue(), 0.8f, 1e-6);
        Switch("btnSelectSoundOptions");
        Drag("sliderVolumeMusic", 0.9f);
        Drag("sliderVolumeFX", 0.4f);
        Drag("sliderVolumeVideos", 0.1f);
        r_gamma.SetFloat(1.5f); // as the brightness slider would
        EXPECT_FLOAT_EQ(a_musicvolume.GetFloat(), 0.9f) << "written while the slider moves";
        EXPECT_FLOAT_EQ(a_3dvolume.GetFloat(), 0.4f);
        // The effects slider drives three variables: the 3-D and the voice volume take its value,
        // the 2-D volume takes half of it. 0.4 gives 0.4, 0.4 and 0.2.
        EXPECT_FLOAT_EQ(a_2dvolume.GetFloat(), 0.2f);
        EXPECT_FLOAT_EQ(a_voicevolume.GetFloat(), 0.4f);
        EXPECT_FLOAT_EQ(a_videovolume.GetFloat(), 0.1f);
        if (escape)
            options->OnBack();
        else
            Click("OptionsBtnBack");
        // Checked right after the click or key, before any frame has run: restoring does not wait
        // for the slide.
        EXPECT_FLOAT_EQ(a_musicvolume.GetFloat(), escape ? 0.3f : 0.9f) << escape;
        EXPECT_FLOAT_EQ(a_3dvolume.GetFloat(), escape ? 0.8f : 0.4f);
        // The 2-D volume was not set by the test. After Escape it is half of the restored effects
        // volume, 0.8 giving 0.4.
        EXPECT_FLOAT_EQ(a_2dvolume.GetFloat(), escape ? 0.4f : 0.2f);
        EXPECT_FLOAT_EQ(a_voicevolume.GetFloat(), escape ? 0.8f : 0.4f);
        EXPECT_FLOAT_EQ(a_videovolume.GetFloat(), escape ? 0.6f : 0.1f);
        EXPECT_FLOAT_EQ(r_gamma.GetFloat(), escape ? 1.2f : 1.5f) << "brightness as read on opening";
        Frames(20);
        EXPECT_FALSE(options->IsAttached());
        // The next round opens with this gamma and takes it as the one to restore.
        r_gamma.SetFloat(1.2f);
    }
}

TEST_F(OptionsMenuTest, OnlySlidersMovedByMoreThanAThousandthCountAsChanged) {
    a_musicvolume.SetFloat(0.5f);
    a_videovolume.SetFloat(0.5f);
    Open();
    EXPECT_FALSE(options->SoundOptionsChanged());
    // Moved silently, so the variable stays as it was and the two can differ. The distance of
    // 0.0009 is under the limit of 0.001.
    In<UISlider>("sliderVolumeMusic")->SetValue(0.5009f, false);
    EXPECT_FALSE(options->SoundOptionsChanged());
    // 0.4985 lies 0.0015 away from 0.5. One slider over the limit is enough for the page to count
    // as changed.
    In<UISlider>("sliderVolumeVideos")->SetValue(0.4985f, false);
    EXPECT_TRUE(options->SoundOptionsChanged());
    // The limit is applied again for each slider: the video volume is written, the music slider's
    // 0.5009 is not.
    options->ApplySoundOptions();
    EXPECT_FLOAT_EQ(a_musicvolume.GetFloat(), 0.5f) << "within the tolerance: not written";
    EXPECT_FLOAT_EQ(a_videovolume.GetFloat(), 0.4985f);
}

TEST_F(OptionsMenuTest, AVolumeOutOfRangeIsClampedAndWrittenBackAsShown) {
    a_musicvolume.SetFloat(7.0f);
    a_3dvolume.SetFloat(-2.0f);
    Open();
    EXPECT_EQ(In<UISlider>("sliderVolumeMusic")->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(a_musicvolume.GetFloat(), 1.0f) << "the slider's change is handled like a drag";
    // A new slider stands at 0 already: clamped to it, it does not move and so writes nothing.
    EXPECT_EQ(In<UISlider>("sliderVolumeFX")->GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(a_3dvolume.GetFloat(), -2.0f);
}

// The previews on the loopback device.
class OptionsPreviewTest : public OptionsMenuTest {
protected:
    void SetUp() override {
        OptionsMenuTest::SetUp();
        // The sound system has to run before the settings menu is made, because the menu loads its
        // previews in the constructor.
        ASSERT_TRUE(StartAudio());
        // Both device names lead to the test's own folder, so the preview files written below are
        // found whichever of the two names a path uses.
        BLFileSystem::AddDevice(u"mod", BLWString((root.string() + "/").c_str()));
        BLFileSystem::AddDevice(u"lang", BLWString((root.string() + "/").c_str()));
        Write("Audio/FX/sirens/swsiren01.wav", ToneWav());
        Write("Audio/FX/voices/Hints/SUPERV_TUTORIAL_03.wav", ToneWav());
        // The previews stay silent without a 2-D volume, so the tests start from one that is not
        // zero.
        a_2dvolume.SetFloat(0.5f);
    }
    void TearDown() override {
        // The menu goes before StopAudio() because it holds references to samples. The base
        // TearDown then finds a null pointer and skips its own clean-up of the menu.
        if (options) {
            if (options->IsAttached()) options->UIDialog::Close();
            manager->DestroyElement(options);
            options = nullptr;
        }
        StopAudio();
        BLFileSystem::RemoveDevice(u"mod");
        BLFileSystem::RemoveDevice(u"lang");
        OptionsMenuTest::TearDown();
    }
    // A preview that could not be loaded counts as not playing.
    bool Playing(ASampleRef& ref) { return ref.mSample && ref.mSample->IsPlaying(); }

    // A member, so that it outlives the test body and the StopAudio() in TearDown.
    SoundTestDevice device;
};

TEST_F(OptionsPreviewTest, ThePreviewsAreLoadedOnceAndKeptAcrossClosings) {
    // Made without opening: the previews are there as soon as the constructor is done.
    options = new CSw3OptionsMenu();
    ASSERT_NE(options->GetEffectsPreview().mSample, nullptr);
    ASSERT_NE(options->GetVideosPreview().mSample, nullptr);
    // Without this flag the volume of a running preview could not be changed, which the dragging
    // relies on.
    EXPECT_EQ(options->GetEffectsPreview().mSample->GetFlags() & ASC_VOLUME, uint32_t(ASC_VOLUME));
    // Comparing the address after a closing shows that the same sample was kept and not loaded
    // anew.
    ASample* siren = options->GetEffectsPreview().mSample;
    Open();
    options->UIDialog::Close();
    EXPECT_EQ(options->GetEffectsPreview().mSample, siren);
}

// At most one preview plays at a time: a slider starts its own and stops the other one. The page
// must be showing, since opening the menu also moves the sliders.
TEST_F(OptionsPreviewTest, EachSliderPlaysItsOwnPreviewOnlyWhileTheSoundPageShows) {
    Open();
    ASampleRef& siren = options->GetEffectsPreview();
    ASampleRef& voice = options->GetVideosPreview();
    EXPECT_FALSE(Playing(siren)) << "reading the volumes on opening plays nothing";
    // Dragged with notification, so the volume changes, but a hidden page must make no sound.
    Drag("sliderVolumeFX", 0.3f);
    EXPECT_FALSE(Playing(siren)) << "the sound page is hidden";
    Settle();
    Switch("btnSelectSoundOptions");
    EXPECT_FALSE(Playing(siren));

    Drag("sliderVolumeFX", 0.8f);
    ASSERT_TRUE(Playing(siren));
    // An odd value set behind the menu's back. If the next drag left the volume alone, the
    // comparison below would still read -1234.
    siren.mSample->SetVolume(-1234);
    // The siren is already running, so this drag adjusts its volume to the new 2-D level and does
    // not stop it.
    Drag("sliderVolumeFX", 0.6f);
    EXPECT_TRUE(Playing(siren));
    int level = 0;
    ASSERT_TRUE(siren.mSample->GetVolume(level));
    EXPECT_EQ(level, LinearToDirectSoundVolume(AHelper::GetInstance()->Get2DVolume())) << "only the volume";

    Drag("sliderVolumeVideos", 0.5f);
    EXPECT_FALSE(Playing(siren));
    EXPECT_TRUE(Playing(voice));
    Drag("sliderVolumeFX", 0.7f);
    EXPECT_TRUE(Playing(siren));
    EXPECT_FALSE(Playing(voice));
    // The music slider has no preview of its own, yet moving it ends whichever one is playing.
    Drag("sliderVolumeMusic", 0.2f);
    EXPECT_FALSE(Playing(siren));
    EXPECT_FALSE(Playing(voice));

    // With no 2-D volume nothing can be heard.
    Drag("sliderVolumeFX", 0.0f);
    EXPECT_FALSE(Playing(siren));
    // The video slider's own volume is 0.9 here. The preview stays silent because the effects
    // slider at 0 has taken the 2-D volume down to 0.
    Drag("sliderVolumeVideos", 0.9f);
    EXPECT_FALSE(Playing(voice));
}

// --- Microphone calibration ---

std::string VoiceLayout(const char* leaveOut = "") {
    std::string xml =
        "<dialog id=\"Voice\" version=\"1\"><Box id=\"voicemenu\" width=\"560\" height=\"320\">";
    // The named element is left out altogether, so the menu's lookup of that id must fail. Other
    // elements stay as they are.
    for (const char* id : {"btnCancel", "btnOk", "btnStart", "btnYes", "btnNo"})
        if (std::string(id) != leaveOut) xml += OptionsmenuButton(id);
    // Both widths are 400, so a progress of 0.5 must show as 200 and the full bar as 400.
    if (std::string("progressbar") != leaveOut)
        xml += "<StaticBitmap id=\"progressbar\" width=\"400\" height=\"10\" image=\"base:gui/px.dds\" "
               "imagewidth=\"400\" imageheight=\"10\"/>";
    xml += "<Box id=\"boxDisplayText\" width=\"500\" height=\"100\">" + Text("TextDisplay") + "</Box>";
    return xml + "</Box></dialog>";
}

// A microphone that answers the menu as told: the progress it reports, whether the
// player lets go of the space bar during the recording and whether it succeeds.
class RecordingMicrophone : public Microphone {
public:
    // Each call is noted as text in one list, so a test can compare the order of the calls
    // together with their arguments. The tests never hand the microphone to the menu; creating one
    // is enough for the menu to use it.
    void Unmute() override { calls.push_back("unmute"); }
    void SelectRecordingSource() override { calls.push_back("line"); }
    // std::to_string gives "0.500000" for 0.5, and the first four characters leave "0.50".
    void SetVolume(float v) override { calls.push_back("volume " + std::to_string(v).substr(0, 4)); }
    bool Calibrate(float seconds, const Progress& progress) override {
        calls.push_back("calibrate " + std::to_string(int(seconds)));
        // The progress is reported from within the call, so for the menu a whole recording happens
        // in a single frame.
        for (float p : reported)
            if (progress) progress(p);
        // The key goes up before the call returns, as if the player had let go during the
        // recording.
        if (releaseDuring) os::SetKeyDown(os::VK_SPACE, false);
        // The volume is stored only on success, so after a failure the variable keeps the value it
        // had.
        if (succeed) q4_voicevolume.SetFloat(0.42f);
        return succeed;
    }
    std::vector<std::string> calls;
    std::vector<float> reported = {0.0f, 0.1f, 0.3f, 0.5f};
    bool releaseDuring = false;
    bool succeed = true;
};

class VoiceMenuTest : public OptionsMenuTest {
protected:
    void SetUp() override {
        OptionsMenuTest::SetUp();
        Write("gui/MainMenu/Voice/voicemenu.xml", VoiceLayout());
        options = new CSw3OptionsMenu();
        // Each way out of the voice menu opens the settings through this global pointer, so it has
        // to be set before a test leaves the menu.
        SW3Interface::OptionsMenu = options;
        q4_voicevolume.ResetToDefault();
        // Key states are global; a space bar still held from another test would move the steps
        // along too early.
        os::ClearKeyStates();
    }
    void TearDown() override {
        // The voice menu is a shared instance and is closed first. The global pointer is cleared
        // next, before the base TearDown destroys the settings menu it points to.
        if (voice().IsAttached()) voice().UIDialog::Close();
        SW3Interface::OptionsMenu = nullptr;
        os::ClearKeyStates();
        q4_voicevolume.ResetToDefault();
        OptionsMenuTest::TearDown();
    }
    static CSw3VoiceMenu& voice() { return CSw3VoiceMenu::Instance(); }
    // One frame moves the menu by one step at most, which is why the tests call this singly and
    // check the state in between.
    void VoiceFrame() {
        Step(1.0f / 60.0f);
        voice().Update();
    }
    void Press(const char* id) {
        UIBase* found = voice().FindById(id);
        ASSERT_NE(found, nullptr) << id;
        UIEvent event(2, found->AsElement());
        manager->BroadcastEvent(&event);
    }
    // The buttons shown, in the order Start, OK, Yes, No, Cancel.
    std::string ShownButtons() {
        std::string out;
        for (const char* id : {"btnStart", "btnOk", "btnYes", "btnNo", "btnCancel"}) {
            UIBase* found = voice().FindById(id);
            if (found && !found->AsElement()->IsHidden()) out += std::string(out.empty() ? "" : " ") + id;
        }
        return out;
    }
    std::string StepText() {
        auto* text = dynamic_cast<UIStaticText*>(voice().FindById("TextDisplay"));
        return text ? os::WideToUtf8(text->GetText().GetText()) : "(none)";
    }
    size_t Beeps() {
        size_t n = 0;
        // The comparison adds 1 for each beep that was played once. A looping sound with the same
        // file does not count.
        for (const auto& p : sounds.Plays2dLocal()) n += p.file == BLWString(CSw3VoiceMenu::kBeep) && !p.loop;
        return n;
    }

    // Records the sounds that are played, for Beeps() to count.
    audiotest::RecordedSounds sounds;
};

TEST_F(VoiceMenuTest, ARecordingWalksTheStepsAndEndsWhenTheSpaceBarIsLetGo) {
    RecordingMicrophone microphone;
    // Opened because the end of a recording sets its music countdown, which is checked below.
    mainMenu->Open();
    voice().Open();
    ASSERT_TRUE(voice().IsAttached());
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kIntroduction);
    EXPECT_EQ(ShownButtons(), "btnStart btnCancel");
    EXPECT_EQ(voice().GetFullWidth(), 400.0f);
    EXPECT_EQ(voice().GetProgressBar()->GetTransform().width, 0.0f);

    Press("btnStart");
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kWaitForSpace);
    EXPECT_EQ(ShownButtons(), "btnCancel");
    EXPECT_EQ(StepText(), "ID_VOICE_CALIBRATE2");
    // Without the key the state must stay as it is, however many frames pass.
    VoiceFrame();
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kWaitForSpace) << "no space bar yet";
    EXPECT_EQ(Beeps(), 0u);

    os::SetKeyDown(os::VK_SPACE, true);
    // This frame sees the key, changes the text and beeps. The recording itself waits for the next
    // frame, so the new text can be drawn before the call that blocks.
    VoiceFrame();
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kSpacePressed);
    EXPECT_EQ(StepText(), "ID_VOICE_CALIBRATE3");
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_TRUE(microphone.calls.empty()) << "the recording starts with the next frame";

    VoiceFrame();
    // The order matters: the device is unmuted, the source chosen and the volume set before the
    // recording of five seconds begins.
    EXPECT_EQ(microphone.calls, (std::vector<std::string>{"unmute", "line", "volume 0.50", "calibrate 5"}));
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kRecording) << "the bar is still held";
    // The last value reported was 0.5, and half of the full width of 400 is 200.
    EXPECT_FLOAT_EQ(voice().GetLastProgress(), 0.5f);
    EXPECT_FLOAT_EQ(voice().GetProgressBar()->GetTransform().width, 200.0f) << "at most half";
    EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), 0.42f);
    EXPECT_EQ(Beeps(), 1u);

    // The recording is over but the bar is still down, so the state holds. The result step comes
    // only after the key is up.
    VoiceFrame();
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kRecording);
    os::SetKeyDown(os::VK_SPACE, false);
    VoiceFrame();
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kRestart);
    EXPECT_EQ(ShownButtons(), "btnYes btnNo");
    EXPECT_EQ(StepText(), "ID_VOICE_CALIBRATE_RESTART");
    // The second beep marks the end of the recording; the first one came when the bar was pressed.
    EXPECT_EQ(Beeps(), 2u);
    EXPECT_EQ(mainMenu->GetMusicCountdown(), 2) << "the music comes back two frames later";

    // Yes records again without reopening.
    Press("btnYes");
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kWaitForSpace);
    EXPECT_EQ(voice().GetProgressBar()->GetTransform().width, 0.0f);
}

// The result step has to come in the recording's own frame once the bar is up, and it comes after
// a failure too, so that the player can try again.
TEST_F(VoiceMenuTest, ReleasedAtOnceOrFailedTheResultStepComesAtOnce) {
    for (bool succeed : {true, false}) {
        RecordingMicrophone microphone;
        microphone.releaseDuring = true;
        microphone.succeed = succeed;
        q4_voicevolume.ResetToDefault();
        voice().Open();
        Press("btnStart");
        os::SetKeyDown(os::VK_SPACE, true);
        VoiceFrame();
        VoiceFrame();
        EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kRestart) << succeed;
        // -1 is the default of the variable: after a failed recording nothing has been stored.
        EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), succeed ? 0.42f : -1.0f);
        voice().UIDialog::Close();
    }
    // Without a capture device the microphone says so and stores nothing.
    struct NoDevice : CaptureSource {
        bool Open(const WAVEFORMATEX&) override { return false; }
        DWORD Read(uint8_t*, DWORD) override { return 0; }
    };
    // The factory is global. It is put back at the end, or later tests would get a source that
    // cannot be opened.
    SetCaptureSourceFactory([] { return std::make_unique<NoDevice>(); });
    // The plain class this time, so its own Calibrate() runs against the source that refuses to
    // open.
    Microphone plain;
    voice().Open();
    Press("btnStart");
    os::SetKeyDown(os::VK_SPACE, true);
    VoiceFrame();
    // Let go before the recording frame, so the state can pass on to the result step within that
    // frame.
    os::SetKeyDown(os::VK_SPACE, false);
    // Clears the console so that the error line found afterwards belongs to this attempt.
    GetConsole()->Clear();
    VoiceFrame();
    EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kRestart);
    EXPECT_TRUE(HasLine("There was an error opening the preferred Digital Audio In device!"));
    EXPECT_FLOAT_EQ(q4_voicevolume.GetFloat(), -1.0f);
    SetCaptureSourceFactory(nullptr);
}

// Cancel and Escape differ once the player has started: Cancel returns to the introduction, Escape
// leaves from either step. Both leave from the introduction itself.
TEST_F(VoiceMenuTest, CancelStepsBackUnlessAtTheStartAndEveryExitOpensTheOptions) {
    struct Case {
        const char* what;
        std::vector<const char*> presses; // "escape" for the Escape key
        bool leaves;
    };
    // "leaves" gives two expectations at once: the voice menu is closed, and the settings are open
    // in its place.
    const Case cases[] = {
        {"cancel at the start", {"btnCancel"}, true},
        {"cancel while waiting", {"btnStart", "btnCancel"}, false},
        {"escape at the start", {"escape"}, true},
        {"escape while waiting", {"btnStart", "escape"}, true},
    };
    for (const Case& c : cases) {
        voice().Open();
        for (const char* p : c.presses) {
            if (std::string(p) == "escape")
                voice().OnBack();
            else
                Press(p);
        }
        EXPECT_EQ(voice().IsAttached(), !c.leaves) << c.what;
        EXPECT_EQ(options->IsAttached(), c.leaves) << c.what;
        if (!c.leaves) {
            EXPECT_EQ(voice().GetState(), CSw3VoiceMenu::kIntroduction) << c.what;
            EXPECT_EQ(ShownButtons(), "btnStart btnCancel") << c.what;
            EXPECT_EQ(StepText(), "ID_VOICE_CALIBRATE1") << c.what;
            // The cases share one menu instance, so it must be closed before the next case opens
            // it in its first step.
            voice().UIDialog::Close();
        }
        if (options->IsAttached()) options->UIDialog::Close();
    }
    // No in the result step leaves as well.
    RecordingMicrophone microphone;
    // The released bar takes the menu to the result step in two frames, where the No button is
    // shown.
    microphone.releaseDuring = true;
    voice().Open();
    Press("btnStart");
    os::SetKeyDown(os::VK_SPACE, true);
    VoiceFrame();
    VoiceFrame();
    Press("btnNo");
    EXPECT_FALSE(voice().IsAttached());
    EXPECT_TRUE(options->IsAttached());
}

TEST_F(VoiceMenuTest, TheProgressBarIgnoresSmallChangesButNeverTheFullBar) {
    voice().Open();
    UIStaticBitmap* bar = voice().GetProgressBar();
    struct Case {
        float p;
        bool touched;
        float shown; // last shown progress afterwards
        float width;
        float imageWidth;
    };
    const Case cases[] = {
        {0.0f, true, 0.0f, 0.0f, 1.0f},     // from -1; the image never narrower than 1
        {0.005f, false, 0.0f, 0.0f, 0.0f},  // below 0.01
        {0.2f, true, 0.2f, 80.0f, 80.0f},   //
        {0.209f, false, 0.2f, 0.0f, 0.0f},  //
        {-3.0f, true, 0.0f, 0.0f, 1.0f},    // clamped
        {1.0f, true, 1.0f, 400.0f, 400.0f}, //
        {1.0f, true, 1.0f, 400.0f, 400.0f}, // again: the full bar always
        {0.995f, false, 1.0f, 0.0f, 0.0f},  //
        {5.0f, true, 1.0f, 400.0f, 400.0f}, // above 1 always
        {NAN, true, 0.0f, 0.0f, 1.0f},      // no number: empty
    };
    // The cases depend on their order, because each new value is compared with the progress last
    // shown. 0.209 is ignored only since 0.2 came before it, and 0.995 only since the bar stood at
    // 1.
    for (const Case& c : cases) {
        // Progress cannot produce a negative width, so a bar that still reads -7 afterwards was
        // not touched.
        bar->SetWidth(-7.0f); // shows whether the bar was touched
        voice().SetProgress(c.p);
        EXPECT_FLOAT_EQ(voice().GetLastProgress(), c.shown) << c.p;
        if (c.touched) {
            EXPECT_FLOAT_EQ(bar->GetTransform().width, c.width) << c.p;
            // The image width follows the bar but stops at 1: at 0 the bar is 0 wide and its image
            // 1, at 0.2 both are 80.
            EXPECT_FLOAT_EQ(bar->GetImageWidth(), c.imageWidth) << c.p;
        } else {
            EXPECT_EQ(bar->GetTransform().width, -7.0f) << c.p << " left alone";
        }
    }
    voice().UIDialog::Close();
    voice().SetProgress(0.7f); // closed: nothing, no crash
}

TEST_F(VoiceMenuTest, ALayoutWithoutAnElementLeavesTheMenuClosed) {
    // One button and the progress bar stand for the two kinds of element the menu needs.
    for (const char* id : {"btnYes", "progressbar"}) {
        Write("gui/MainMenu/Voice/voicemenu.xml", VoiceLayout(id));
        GetConsole()->Clear();
        voice().Open();
        EXPECT_FALSE(voice().IsAttached()) << id;
        // The console must name the id, so that whoever edits a layout can see what is lacking.
        EXPECT_TRUE(HasLine(id)) << id;
    }
}

// --- Graphics and lettering pages ---

const char* kOptionsNoticeLayout =
    "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
    "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<StaticText id=\"textHeader\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<Button id=\"btnOk\" x=\"250\" y=\"150\" width=\"100\" height=\"30\"><normal "
    "image=\"base:gui/px.dds\"/></Button>"
    "<Button id=\"btnCancel\" x=\"50\" y=\"150\" width=\"100\" height=\"30\"><normal "
    "image=\"base:gui/px.dds\"/></Button>"
    "<Button id=\"btnOkSingle\" x=\"150\" y=\"150\" width=\"100\" height=\"30\"><normal "
    "image=\"base:gui/px.dds\"/></Button>"
    "<StaticBitmap id=\"bmpBackground\" width=\"400\" height=\"200\" image=\"base:gui/px.dds\"/>"
    "</Box></dialog>";

// The refresh rate matters only where one size is listed twice; elsewhere the default of 60 will
// do.
VVideoMode Mode(int x, int y, int hz = 60) {
    VVideoMode m;
    m.m_iXRes = x;
    m.m_iYRes = y;
    m.m_iRefreshRate = hz;
    return m;
}

const char* const kStartVariables[] = {"start_resolution_x", "start_resolution_y", "start_lightingdetail",
                                       "start_upscale",      "start_shadowdetail", "start_postdetail",
                                       "start_effectdetail", "start_antialias"};

class GfxPageTest : public OptionsMenuTest {
protected:
    void SetUp() override {
        OptionsMenuTest::SetUp();
        Write("gui/MainMenu/Notice.xml", std::string(kOptionsNoticeLayout));
        // These variables are found by name. They are reset before the menu exists, because
        // opening it already reads and repairs them.
        for (const char* name : kStartVariables) Var(name).ResetToDefault();
        for (BLVariable* v :
             {&q4_vehicletext_fd, &q4_vehicletext_pol, &q4_vehicletext_amb, &q4_vehicletext_tec})
            v->ResetToDefault();
        // Chosen so that two sizes remain: 1024 x 768 is listed twice with different rates, while
        // 720 and 600 lines are too few.
        adapter = {Mode(1024, 768, 60), Mode(1024, 768, 75), Mode(1280, 720), Mode(1280, 1024),
                   Mode(800, 600)};
        CSw3OptionsMenu::Hooks& hooks = CSw3OptionsMenu::GetHooks();
        // Returns the member as it is at the time of the call, so a test can change the list
        // before it opens the menu again.
        hooks.adapterModes = [this] { return adapter; };
        // Stands in for the display: the values are only collected, and true reports success.
        hooks.setGamma = [this](float g) {
            gammas.push_back(g);
            return true;
        };
        // Counts the request in place of ending the program, so a test can go on after it.
        hooks.requestQuit = [this] { ++quits; };
        // Runs where the menu would draw a frame while it is busy, and notes whether the notice
        // was on screen at that moment.
        appHooks.runModalFrame = [this] {
            ++modalFrames;
            noticeDuringFrame = CSw3Notice::Instance().IsAttached();
        };
        SetSw3AppHooks(&appHooks);
    }
    void TearDown() override {
        CSw3Notice& notice = CSw3Notice::Instance();
        if (notice.IsAttached()) notice.UIDialog::Close();
        // This pointer and the hooks refer to the fixture object, so both must be taken back
        // before the fixture is destroyed.
        SetSw3AppHooks(nullptr);
        CSw3OptionsMenu::GetHooks() = {};
        for (const char* name : kStartVariables) Var(name).ResetToDefault();
        for (BLVariable* v :
             {&q4_vehicletext_fd, &q4_vehicletext_pol, &q4_vehicletext_amb, &q4_vehicletext_tec})
            v->ResetToDefault();
        OptionsMenuTest::TearDown();
    }
    static BLVariable& Var(const char* name) { return *GetVariableManager()->Find(name); }
    // Answers the open question like a click on one of its two buttons. The notice is a shared
    // instance, so the answer goes to whichever question is showing.
    void Answer(bool ok) {
        CSw3Notice& notice = CSw3Notice::Instance();
        ASSERT_TRUE(notice.IsAttached());
        UIBase* button = notice.FindById(ok ? "btnOk" : "btnCancel");
        ASSERT_NE(button, nullptr);
        UIEvent event(2, button->AsElement());
        manager->BroadcastEvent(&event);
    }

    std::vector<VVideoMode> adapter;
    // Each gamma handed to the display, in order; the last one is what the player would see.
    std::vector<float> gammas;
    int quits = 0;
    int modalFrames = 0;
    bool noticeDuringFrame = false;
    Sw3AppHooks appHooks;
};

TEST_F(GfxPageTest, TheModesAreTheTallEnoughSizesOnceEachInTheAdaptersOrder) {
    Open();
    const auto& modes = options->GetDisplayModes();
    // Five modes come down to two. A height of exactly 768 is still enough.
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].m_iXRes, 1024);
    EXPECT_EQ(modes[0].m_iYRes, 768);
    EXPECT_EQ(modes[1].m_iXRes, 1280);
    EXPECT_EQ(modes[1].m_iYRes, 1024);

    struct Case {
        int x, y;
        int index;
        const char* shown;
    };
    // 0 x 0 stands for automatic, with index -1. 1280 x 720 is a size the adapter has but the list
    // leaves out, so it shows as automatic too.
    for (const Case& c : {Case{0, 0, -1, "ID_STATIC_AUTO"}, Case{1280, 1024, 1, "1280 x 1024"},
                          Case{1280, 720, -1, "ID_STATIC_AUTO"}, Case{1024, 768, 0, "1024 x 768"}}) {
        Var("start_resolution_x").SetInt(c.x);
        Var("start_resolution_y").SetInt(c.y);
        options->ReadGfxOptions();
        EXPECT_EQ(options->FindCurrentMode(), c.index) << c.x << " x " << c.y;
        EXPECT_EQ(Shown("textScreenResolution"), c.shown) << c.x << " x " << c.y;
    }
    // Cycling: automatic, the list, automatic again, both ways.
    Var("start_resolution_x").SetInt(0);
    Var("start_resolution_y").SetInt(0);
    options->ReadGfxOptions();
    // Two modes and automatic form a ring of three positions: -1, 0, 1. Left from -1 therefore
    // lands on 1.
    Click("btnScreenResolutionLeft");
    EXPECT_EQ(Shown("textScreenResolution"), "1280 x 1024") << "left from automatic: the last";
    Click("btnScreenResolutionRight");
    EXPECT_EQ(Shown("textScreenResolution"), "ID_STATIC_AUTO") << "right from the last: automatic";
    Click("btnScreenResolutionRight");
    EXPECT_EQ(options->GetModeIndex(), 0);
    Click("btnScreenResolutionLeft");
    EXPECT_EQ(options->GetModeIndex(), -1);
    EXPECT_EQ(Var("start_resolution_x").GetInt(), 0) << "clicks write nothing";
}

TEST_F(GfxPageTest, WithoutModesOnlyAutomaticRemainsAndManyModesAreAllKept) {
    adapter.clear();
    Open();
    for (const char* id : {"btnScreenResolutionLeft", "btnScreenResolutionRight"}) {
        // With an empty list the ring has the single position -1, and both buttons must stay there
        // without touching the list.
        Click(id);
        EXPECT_EQ(options->GetModeIndex(), -1) << id;
        EXPECT_EQ(Shown("textScreenResolution"), "ID_STATIC_AUTO") << id;
    }
    options->UIDialog::Close();
    adapter.clear();
    // The widths run from 800 to 1299, so no two sizes are alike and none may be dropped. The last
    // one has i = 499, and 499 % 7 is 2, hence 1299 x 770.
    for (int i = 0; i < 500; ++i) adapter.push_back(Mode(800 + i, 768 + i % 7));
    Open();
    EXPECT_EQ(options->GetDisplayModes().size(), 500u);
    Click("btnScreenResolutionLeft");
    EXPECT_EQ(Shown("textScreenResolution"), "1299 x 770");
}

// Levels run from 1 to 5. Anything outside becomes 3, both on the page and in the variable, and
// the opening alone is enough to write it.
TEST_F(GfxPageTest, StoredLevelsOutsideTheRangeAreRepairedAndWritten) {
    struct Case {
        int stored;
        int shownLevel;
        int storedAfter;
    };
    for (const Case& c : {Case{0, 3, 3}, Case{9, 3, 3}, Case{-4, 3, 3}, Case{1, 1, 1}, Case{5, 5, 5}}) {
        for (const char* name : {"start_lightingdetail", "start_upscale", "start_shadowdetail",
                                 "start_postdetail", "start_effectdetail"})
            Var(name).SetInt(c.stored);
        Open();
        for (int q = 0; q < CSw3OptionsMenu::kQualities; ++q)
            EXPECT_EQ(options->GetQualityLevel(q), c.shownLevel) << c.stored << " quality " << q;
        EXPECT_EQ(Var("start_shadowdetail").GetInt(), c.storedAfter) << c.stored;
        EXPECT_EQ(Var("start_upscale").GetInt(), c.storedAfter) << c.stored;
        options->UIDialog::Close();
    }
    struct Aa {
        int stored;
        int value;
        int storedAfter;
        const char* shown;
    };
    // Antialiasing is repaired to 2, which reads as off, while 1 reads as on. 4 is kept both in
    // the menu and in the variable; the text shown for it is not compared.
    for (const Aa& c : {Aa{0, 2, 2, "ID_STATIC_OFF"}, Aa{6, 2, 2, "ID_STATIC_OFF"},
                        Aa{1, 1, 1, "ID_STATIC_ON"}, Aa{4, 4, 4, "(any)"}}) {
        Var("start_antialias").SetInt(c.stored);
        Open();
        EXPECT_EQ(options->GetAntialias(), c.value) << c.stored;
        EXPECT_EQ(Var("start_antialias").GetInt(), c.storedAfter) << c.stored;
        if (std::string(c.shown) != "(any)") {
            EXPECT_EQ(Shown("textGfxAA"), c.shown) << c.stored;
        }
        options->UIDialog::Close();
    }
}

TEST_F(GfxPageTest, QualityAndAntialiasButtonsCycle) {
    Var("start_lightingdetail").SetInt(5);
    Var("start_postdetail").SetInt(1);
    Var("start_antialias").SetInt(1);
    Open();
    // From 5 the right button wraps to 1, and left goes back to 5.
    Click("btnGfxLightingRight");
    EXPECT_EQ(options->GetQualityLevel(CSw3OptionsMenu::kLighting), 1);
    EXPECT_EQ(Shown("textGfxLighting"), "ID_STATIC_VERY_LOW");
    Click("btnGfxLightingLeft");
    EXPECT_EQ(options->GetQualityLevel(CSw3OptionsMenu::kLighting), 5);
    EXPECT_EQ(Shown("textGfxLighting"), "ID_STATIC_VERY_HIGH");
    // Begins at 1, so left wraps to 5. The two clicks to the right then give 1 and 2.
    Click("btnGfxPostLeft");
    EXPECT_EQ(options->GetQualityLevel(CSw3OptionsMenu::kPost), 5);
    Click("btnGfxPostRight");
    Click("btnGfxPostRight");
    EXPECT_EQ(options->GetQualityLevel(CSw3OptionsMenu::kPost), 2);
    EXPECT_EQ(Shown("textGfxPost"), "ID_STATIC_LOW");
    // Only the values 1 and 2 take part, so left and right do the same: the first click gives 2,
    // the second 1.
    for (const char* id : {"btnGfxAALeft", "btnGfxAARight"}) {
        Click(id);
        EXPECT_EQ(options->GetAntialias(), 2) << id;
        Click(id);
        EXPECT_EQ(options->GetAntialias(), 1) << id;
    }
    EXPECT_EQ(Var("start_lightingdetail").GetInt(), 5) << "clicks write nothing";
}

// The two run in opposite directions: the slider stands at 1 - gamma / 4, and gamma is 4 * (1 -
// slider). A gamma of 1 gives 0.75, and a slider at 0.5 gives a gamma of 2.
TEST_F(GfxPageTest, TheBrightnessSliderAndTheGammaAreTiedBothWays) {
    struct Case {
        float gamma;
        float slider;
        float gammaAfter; // the stored gamma once the page was read
    };
    const Case cases[] = {
        {1.0f, 0.75f, 1.0f},
        {4.0f, 0.0f, 4.0f},
        {0.0f, 1.0f, 0.0f},
        {2.0f, 0.5f, 2.0f},
        {7.0f, 0.0f, 7.0f}, // clamped; the slider does not move from 0, so nothing is
                            // written
        {NAN, 0.75f, 1.0f}, // no number: shown and written as the default
    };
    for (const Case& c : cases) {
        r_gamma.SetFloat(c.gamma);
        gammas.clear();
        Open();
        auto* slider = In<UISlider>("sliderBrightness");
        EXPECT_FLOAT_EQ(slider->GetValue(), c.slider) << c.gamma;
        EXPECT_FLOAT_EQ(r_gamma.GetFloat(), c.gammaAfter) << c.gamma;
        // The display gets a gamma on each opening, even when the slider does not move from where
        // a new one stands.
        ASSERT_FALSE(gammas.empty()) << c.gamma;
        // NaN must not reach the display; the default is sent in its place.
        EXPECT_TRUE(std::isfinite(gammas.back())) << c.gamma;
        options->UIDialog::Close();
    }
    r_gamma.SetFloat(1.0f);
    Open();
    Drag("sliderBrightness", 0.0f);
    EXPECT_FLOAT_EQ(r_gamma.GetFloat(), 4.0f);
    Drag("sliderBrightness", 0.5f);
    EXPECT_FLOAT_EQ(r_gamma.GetFloat(), 2.0f);
}

TEST_F(GfxPageTest, SavingAsksThenWritesOnlyWhatChangedAndQuits) {
    Var("start_lightingdetail").SetInt(2);
    Var("start_shadowdetail").SetInt(4);
    Var("start_antialias").SetInt(1);
    Var("start_resolution_x").SetInt(1280);
    Var("start_resolution_y").SetInt(1024);
    Open();

    // Nothing changed: the question comes, the answer changes nothing.
    Click("btnGfxSaveSettings");
    // The question comes even without a change; whether there is something to save is decided
    // after the answer.
    EXPECT_TRUE(CSw3Notice::Instance().IsAttached());
    EXPECT_EQ(CSw3Notice::Instance().GetOwner(), options);
    Answer(true);
    EXPECT_EQ(quits, 0) << "the program keeps running";

    // Cancel keeps everything.
    Click("btnGfxLightingRight");
    Click("btnGfxSaveSettings");
    // Cancel writes nothing, but the clicked level 3 stays chosen on the page and is saved by the
    // confirmation further down.
    Answer(false);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(Var("start_lightingdetail").GetInt(), 2);

    // Confirmed: the changed ones, automatic as 0 x 0, then the quit.
    Click("btnScreenResolutionRight"); // from the last mode to automatic
    Click("btnGfxAARight");
    // The page still holds 4, as read on opening. Since the player did not move it, saving must
    // leave the 1 alone.
    Var("start_shadowdetail").SetInt(1); // changed elsewhere: not written over
    Click("btnGfxSaveSettings");
    Answer(true);
    EXPECT_EQ(quits, 1);
    // Raised from 2 to 3 by the click made before the cancelled question.
    EXPECT_EQ(Var("start_lightingdetail").GetInt(), 3);
    EXPECT_EQ(Var("start_shadowdetail").GetInt(), 1);
    EXPECT_EQ(Var("start_antialias").GetInt(), 2);
    // Automatic is stored as 0 in both variables, over the earlier 1280 x 1024.
    EXPECT_EQ(Var("start_resolution_x").GetInt(), 0);
    EXPECT_EQ(Var("start_resolution_y").GetInt(), 0);
}

TEST_F(GfxPageTest, ABrightnessChangeAloneIsSavedAndQuits) {
    r_gamma.SetFloat(1.0f);
    Open();
    Settle();
    Switch("btnSelectGfxOptions");
    Drag("sliderBrightness", 0.5f);
    // The drag had set the gamma to 2. The slider still stands at 0.5, so saving has to go by the
    // slider and write 2 again.
    r_gamma.SetFloat(1.0f); // as if something else had put it back
    Click("btnGfxSaveSettings");
    Answer(true);
    EXPECT_EQ(quits, 1);
    EXPECT_FLOAT_EQ(r_gamma.GetFloat(), 2.0f);
}

// Changes on this page need the save button; switching to another tab throws them away. The shown
// size, the brightness and the variables go back at once, the shown levels with the next reading.
TEST_F(GfxPageTest, LeavingThePageWithChangesRevertsThem) {
    Var("start_lightingdetail").SetInt(2);
    Var("start_resolution_x").SetInt(1024);
    Var("start_resolution_y").SetInt(768);
    r_gamma.SetFloat(1.0f);
    Open();
    Settle();
    Switch("btnSelectGfxOptions");
    Click("btnGfxLightingRight");
    Click("btnScreenResolutionRight");
    // Takes effect immediately with a gamma of 3, so the display itself has to be set back, not
    // only the variable.
    Drag("sliderBrightness", 0.25f);
    Var("start_lightingdetail").SetInt(5); // a stray write the revert puts back
    // Drops the values sent by the drag, so the last one below is the one sent by the revert.
    gammas.clear();
    Click("btnSelectSoundOptions");
    EXPECT_EQ(options->GetModeIndex(), 0) << "the shown size is the stored one again";
    EXPECT_FLOAT_EQ(In<UISlider>("sliderBrightness")->GetValue(), 0.75f);
    EXPECT_FLOAT_EQ(r_gamma.GetFloat(), 1.0f);
    ASSERT_FALSE(gammas.empty());
    EXPECT_FLOAT_EQ(gammas.back(), 1.0f);
    EXPECT_EQ(Var("start_lightingdetail").GetInt(), 2);
    // The variable is back at 2 while the page still holds the clicked 3. The page is hidden by
    // the time this could be seen.
    EXPECT_EQ(options->GetQualityLevel(CSw3OptionsMenu::kLighting), 3) << "until the next read";
    Frames(5);
    // Showing the page again reads the variables, which brings the level back in line.
    Switch("btnSelectGfxOptions");
    EXPECT_EQ(options->GetQualityLevel(CSw3OptionsMenu::kLighting), 2);
    EXPECT_EQ(Shown("textGfxLighting"), "ID_STATIC_LOW");
}

TEST_F(GfxPageTest, LetteringIsBuiltBehindAWaitNoticeAndClearedAgain) {
    std::vector<std::u16string> built;
    int deletes = 0;
    CSw3OptionsMenu::Hooks& hooks = CSw3OptionsMenu::GetHooks();
    hooks.buildTextures = [&](const BLWString& fd, const BLWString& pol, const BLWString& amb,
                              const BLWString& tec) {
        // Building blocks the program, so the wait notice must have been drawn once before the
        // hook is called.
        EXPECT_EQ(modalFrames, 1) << "the notice is drawn first";
        built = {fd.GetText(), pol.GetText(), amb.GetText(), tec.GetText()};
        return true;
    };
    hooks.deleteTextures = [&] {
        ++deletes;
        return true;
    };
    // Set before the opening, because that is when the edit fields take their texts from the
    // variables.
    q4_vehicletext_pol.SetWString(u"POLIZEI");
    Open();
    Settle();
    ASSERT_NE(In<UITextEdit>("editVehiclePolice"), nullptr) << ::testing::PrintToString(ConsoleLines());
    EXPECT_EQ(os::WideToUtf8(In<UITextEdit>("editVehiclePolice")->GetText().GetText()), "POLIZEI");
    Switch("btnSelectUserOptions");
    UIGeneralButton* build = In<UIGeneralButton>("btnBuildTextures");
    UIGeneralButton* clear = In<UIGeneralButton>("btnClearTextures");
    EXPECT_FALSE(build->IsDisabled());

    // A long text checks that nothing on the way from the field to the hook and the variable cuts
    // it off.
    std::u16string longText(500, u'W');
    In<UITextEdit>("editVehicleFireDept")->SetText(BLWString(longText.c_str()));
    In<UITextEdit>("editVehicleTEC")->SetText(BLWString(u"THW"));
    Click("btnBuildTextures");
    EXPECT_TRUE(noticeDuringFrame);
    // The order is fire department, police, ambulance, TEC. The untouched police text goes along,
    // and the empty ambulance field is passed as an empty string.
    EXPECT_EQ(built, (std::vector<std::u16string>{longText, u"POLIZEI", u"", u"THW"}));
    EXPECT_EQ(std::u16string(q4_vehicletext_fd.GetWString().GetText()), longText);
    EXPECT_EQ(std::u16string(q4_vehicletext_tec.GetWString().GetText()), u"THW");
    // After the build the notice is gone and the cursor is back, so the player can go on, and
    // there is now something to clear.
    EXPECT_FALSE(CSw3Notice::Instance().IsAttached());
    EXPECT_TRUE(manager->GetCursor()->IsVisible());
    EXPECT_FALSE(clear->IsDisabled());

    Click("btnClearTextures");
    EXPECT_EQ(deletes, 1);
    for (const char* id :
         {"editVehicleFireDept", "editVehiclePolice", "editVehicleAmbulance", "editVehicleTEC"})
        EXPECT_TRUE(In<UITextEdit>(id)->GetText().IsEmpty()) << id;
    // The variables have to be emptied along with the fields, or the next opening would bring the
    // old texts back.
    for (BLVariable* v : {&q4_vehicletext_fd, &q4_vehicletext_pol, &q4_vehicletext_amb, &q4_vehicletext_tec})
        EXPECT_TRUE(v->GetWString().IsEmpty());
    EXPECT_TRUE(build->IsDisabled());
    EXPECT_TRUE(clear->IsDisabled());

    // All empty: the button stays disabled and a request does nothing.
    build->Enable();
    // Enabled by hand just before: the menu looks at the fields in its Update and disables the
    // button again.
    Frames(1);
    EXPECT_TRUE(build->IsDisabled());
    built.clear();
    // Called directly, past the button. The check for empty fields is made here as well, and the
    // frame count staying at 1 shows that not even the notice came up.
    options->BuildTextures();
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(modalFrames, 1);
    // One filled field is enough for the button to be enabled in the next frame.
    In<UITextEdit>("editVehicleAmbulance")->SetText(BLWString(u"RTW"));
    Frames(1);
    EXPECT_FALSE(build->IsDisabled());
}

} // namespace

TEST_F(OptionsMenuTest, TheSettingsOfferTheModificationsAsAPairThatSlidesWithBack) {
    Open();
    Settle();
    // The pair is looked up by OptionsBtnMods and OptionsBtnMods2 in the layout; index 1 is the
    // companion, as with the tabs.
    ASSERT_NE(options->GetMods(0), nullptr) << "the layout gives the settings the way to the modifications";
    ASSERT_NE(options->GetMods(1), nullptr);
    EXPECT_FALSE(options->GetMods(0)->IsDisabled());
    // Compared after the slides have run out. A pair left out of the opening's width animation
    // would not match Back here.
    EXPECT_EQ(options->GetMods(0)->GetTransform().width, options->GetBack(0)->GetTransform().width)
        << "grown with Back";
}
