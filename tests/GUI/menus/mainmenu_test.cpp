// The main menu, its backdrop and the notice: building from the layout (and refusing a
// layout that lacks a part), the edition pictures, the slides and the clicks that wait
// for them, the quit question and the update check, and the save game's thumbnail.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"
#include "menufixtures.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/variable.h"
#include "support/audio/oggwriter.h"
#include "support/video/filmwriter.h"
#include "ui/core/UIEvent.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The order carries meaning: a text button comes first and its icon button, the same id with a '2'
// added, comes right after it. The layout builder takes two entries as one row, and the first test
// walks the list in steps of two to check that both halves are partners, so a new pair must be
// added as two neighbouring entries.
const char* const kPairIds[] = {"campaign",    "campaign2",    "freeplay",     "freeplay2",
                                "multiplayer", "multiplayer2", "achievements", "achievements2",
                                "options",     "options2",     "checkpatch",   "checkpatch2",
                                "credits",     "credits2",     "quit",         "quit2"};

// The menu's layout with one id left out (or none), optionally with the optional parts.
std::string MainmenuMenuLayout(const std::string& without = "", bool optional = true) {
    std::string xml = "<dialog id=\"MenuFixture\" version=\"1\">";
    // The comparison is on the whole id, so leaving out "campaign" keeps "campaign2" and leaving
    // out "mainmenu" keeps "mainmenubox".
    auto keep = [&](const char* id) { return without != id; };
    // A left-out root is replaced by a box with another id, not dropped. The closing tag at the
    // end still has its partner, so the layout stays well-formed and the menu's own check for the
    // id is what refuses it.
    xml += keep("mainmenu") ? "<Box id=\"mainmenu\" width=\"10\" height=\"10\">" : "<Box id=\"other\">";
    // The head of a container is drawn in front: the buttons first, the background last.
    int row = 0;
    for (const char* id : kPairIds) {
        const bool second = std::string(id).back() == '2';
        // Two neighbouring entries share one line of the screen: rows 0 and 1 give 220, rows 2 and
        // 3 give 250, and "quit2" in row 15 gives 220 + 7 * 30 = 430. Without separate places the
        // simulated clicks could land on the wrong button.
        const int y = 220 + (row / 2) * 30;
        // Counted before the skip below, so leaving out one button does not move those after it.
        ++row;
        if (!keep(id)) continue;
        // The text half is 180 wide and its icon 40. The 180 is the width the tests later expect
        // as the full button width and as the width before a pair starts to shrink.
        xml += std::string("<DualButton id=\"") + id + "\" x=\"" + (second ? "600" : "400") + "\" y=\"" +
               std::to_string(y) + "\" width=\"" + (second ? "40" : "180") +
               "\" height=\"24\"><normal image=\"base:gui/px.dds\"/></DualButton>";
    }
    if (keep("bmpBackground"))
        xml += "<StaticBitmap id=\"bmpBackground\" width=\"800\" height=\"600\" image=\"base:gui/px.dds\"/>";
    if (keep("bmpBackgroundFrame"))
        xml += "<StaticBitmap id=\"bmpBackgroundFrame\" image=\"base:gui/px.dds\"/>";
    if (keep("mainmenubox")) xml += "<Box id=\"mainmenubox\" width=\"400\" height=\"300\"/>";
    if (keep("SliderTopLeft"))
        xml += "<Box id=\"SliderTopLeft\" x=\"20\" y=\"0\" width=\"300\" height=\"200\"/>";
    if (keep("bmpSliderTopLeft")) xml += "<StaticBitmap id=\"bmpSliderTopLeft\" image=\"base:gui/px.dds\"/>";
    if (keep("SliderDownLeft"))
        xml += "<Box id=\"SliderDownLeft\" x=\"20\" y=\"400\" width=\"300\" height=\"200\"/>";
    if (keep("bmpSliderDownLeft"))
        xml += "<StaticBitmap id=\"bmpSliderDownLeft\" image=\"base:gui/px.dds\"/>";
    // The menu must build without these parts. The logo, title and subtitle are the ones that fade
    // while another screen stands beside the panels.
    if (optional) {
        xml += "<Box id=\"SliderDownRight\" width=\"5\" height=\"5\"/>";
        xml += "<StaticText id=\"textVersion\" font=\"base:Fonts/t\" width=\"50\" height=\"10\"/>";
        xml +=
            "<StaticBitmap id=\"bmpLogo\" x=\"600\" width=\"50\" height=\"50\" image=\"base:gui/px.dds\"/>";
        xml += "<StaticText id=\"textTitle\" x=\"500\" y=\"60\" font=\"base:Fonts/t\" width=\"150\" "
               "height=\"20\"/>";
        xml += "<StaticText id=\"textSubtitle\" x=\"500\" y=\"80\" font=\"base:Fonts/t\" width=\"150\" "
               "height=\"20\"/>";
    }
    // Required in the layout although the opened menu no longer holds it, so it stays outside the
    // optional block.
    if (keep("TestMap")) xml += "<Box id=\"TestMap\" width=\"5\" height=\"5\"/>";
    // The wrong-kind test inserts a button 9 characters before the end, which is the length of the
    // closing dialog tag. Changing this tail means changing that offset too.
    return xml + "</Box></dialog>";
}

// A question uses btnOk and btnCancel, a plain message uses btnOkSingle. The bitmap must remain
// the only one and the last child of the box, because one test cuts it out by erasing from its
// opening tag up to the closing box tag.
const char* kMainMenuNoticeLayout =
    "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
    "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<StaticText id=\"textHeader\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<StaticText id=\"textTitle\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<Button id=\"btnOk\" x=\"250\" y=\"150\" width=\"100\" height=\"30\"><normal "
    "image=\"base:gui/px.dds\"/></Button>"
    "<Button id=\"btnCancel\" x=\"50\" y=\"150\" width=\"100\" height=\"30\"><normal "
    "image=\"base:gui/px.dds\"/></Button>"
    "<Button id=\"btnOkSingle\" x=\"150\" y=\"150\" width=\"100\" height=\"30\"><normal "
    "image=\"base:gui/px.dds\"/></Button>"
    "<StaticBitmap id=\"bmpBackground\" width=\"400\" height=\"200\" image=\"base:gui/px.dds\"/>"
    "</Box></dialog>";

// Each test writes only the layouts it needs and then opens the menu, so a missing file is a case
// of its own and not an error of the fixture. The notice, the edition choice and the menu's
// callbacks are shared by the whole program, which is why they are reset around each test.
class MainMenuTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The one real picture of the fixture; the layouts point their images at it. Pictures a
        // test asks for beyond it fail to load, and several tests read the chosen file name from
        // that console message.
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        // The callbacks are static and outlive a test. One left over would refer to local
        // variables of a test that has already returned.
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenu::ClearOpenedMenus();
        CSw3SelectGameVersionMenu::Instance().Reset();
    }
    void TearDown() override {
        // Goes before the menu because the menu can be the notice's owner, and dismissing a notice
        // sends its owner a closing event.
        CSw3Notice& notice = CSw3Notice::Instance();
        if (notice.IsAttached()) notice.Dismiss();
        // Whatever the member points to is destroyed here. A test that destroys the menu itself
        // must therefore set the member to nullptr or replace it with a new menu.
        if (menu) {
            if (menu->IsAttached()) menu->Close();
            manager->DestroyElement(menu);
        }
        if (SW3Interface::MenuBackdrop) {
            // The qualified name calls the base dialog's Close directly, without virtual dispatch.
            SW3Interface::MenuBackdrop->UIDialog::Close();
            manager->DestroyElement(SW3Interface::MenuBackdrop);
            SW3Interface::MenuBackdrop = nullptr;
        }
        CSw3MainMenu::GetNeighbours() = {};
        if (CSw3SelectGameVersionMenu::Instance().IsAttached()) CSw3SelectGameVersionMenu::Instance().Close();
        CSw3SelectGameVersionMenu::Instance().Reset();
        // Drops the screens a test registered, whose callbacks point at its local variables.
        // Installing comes second, since clearing afterwards would take the installed entries away
        // again.
        MenuEscape::ClearScreens();
        MenuEscape::InstallMenus();
        // The menu was destroyed above, so the program-wide pointer to it must not survive into
        // the next test.
        SW3Interface::MainMenu = nullptr;
        GuiTest::TearDown();
    }
    // Replaces the layout file, which the menu reads when it is created or opened. Writing another
    // layout has no effect on a menu that is already open; tests close and reopen it to switch.
    void WriteMenu(const std::string& xml = MainmenuMenuLayout()) { Write("gui/MainMenu/mainmenu.xml", xml); }
    void WriteNotice() { Write("gui/MainMenu/Notice.xml", std::string(kMainMenuNoticeLayout)); }
    void WriteSelection() { Write(menufixture::kSelectionFile, menufixture::SelectionLayout()); }
    // Overwrites the member without destroying an earlier menu, so a test that needs a second one
    // has to close and destroy the first before calling this.
    CSw3MainMenu* MakeMenu() {
        menu = new CSw3MainMenu();
        return menu;
    }
    template <class T = UIElement>
    T* Get(UIContainer& in, const char* id) {
        // Gives nullptr both for an unknown id and for an element of another type, so a check for
        // nullptr alone does not tell the two apart.
        UIBase* found = in.FindById(id);
        return found ? dynamic_cast<T*>(found) : nullptr;
    }
    // One frame: the pointer at (x, y) with the left button as given, the UI and the menu.
    void Frame(float dt, float x = -1, float y = -1, bool left = false) {
        // The order follows one frame: time moves on, the mouse state goes into the device, the
        // input manager reads the device, then the cursor and the UI take it up. Updating the UI
        // before the input would make a click arrive one frame late.
        Step(dt);
        VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
        // A negative x leaves the pointer where it was; y is not looked at for this. The button
        // state is set in each call, so a plain Frame(dt) also releases the button.
        if (x >= 0) mouse.HandleMotion(int(x), int(y));
        mouse.HandleButton(0, left);
        InputManager::GetInstance()->Update();
        manager->GetCursor()->Update();
        manager->Update();
    }
    void Click(UIElement* element) {
        // A fatal assertion in a helper leaves only the helper. The calling test goes on and its
        // later checks fail as well.
        ASSERT_NE(element, nullptr);
        UITransform t;
        element->GetScreenTransform(t);
        // The centre of the element on the screen: with x 200, offsetX 50 and width 100 this gives
        // 300. An element with width 0, such as a text button slid out, yields its edge instead.
        const float x = t.x + t.offsetX + t.width / 2, y = t.y + t.offsetY + t.height / 2;
        // Moving, pressing and releasing are three frames, so the button sees the pointer arrive
        // before the press and sees the press before the release. They take no time, so slides and
        // films stay where they were during a click.
        Frame(0.0f, x, y, false);
        Frame(0.0f, x, y, true);
        Frame(0.0f, x, y, false);
    }
    // Frames of 1/60 s until nothing slides (at most 3 s).
    void Settle() {
        // All 180 frames run even if the panels come to rest earlier, so each call moves the clock
        // by three seconds. A test that must catch a state in between has to step frames itself.
        for (int i = 0; i < 180; ++i) Frame(1.0f / 60.0f);
    }
    bool HasLine(const std::string& text) {
        // A substring search over the console's present lines. Tests clear the console just before
        // the step they watch, otherwise an older line would satisfy the check.
        const auto lines = ConsoleLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // The newest menu from MakeMenu, or nullptr. TearDown closes and destroys it.
    CSw3MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, BuildsFromItsLayoutLinksThePairsAndPlacesItsParts) {
    WriteMenu();
    CSw3MainMenu::SelectEdition2012();
    BLVariable* v2013 = GetVariableManager()->Find("sw2013_mode_active");
    BLVariable* v2012 = GetVariableManager()->Find("za2012_mode_active");
    ASSERT_TRUE(v2013 && v2012);
    // The variables are set behind the selection functions' backs, which leaves 2012 and 2013 on
    // together. Opening has to settle this to exactly one edition.
    v2013->SetBool(true); // two on: the opening leaves only 2014
    MakeMenu()->Open();
    ASSERT_TRUE(menu->IsAttached());
    EXPECT_TRUE(CSw3MainMenu::IsEdition2014());
    EXPECT_FALSE(CSw3MainMenu::IsEdition2013());
    EXPECT_FALSE(CSw3MainMenu::IsEdition2012());
    // The one edition chosen stays chosen when the menu is made again.
    menu->Close();
    CSw3MainMenu::SelectEdition2012();
    menu->Open();
    ASSERT_TRUE(menu->IsAttached());
    EXPECT_TRUE(CSw3MainMenu::IsEdition2012());
    EXPECT_FALSE(CSw3MainMenu::IsEdition2014());
    for (size_t i = 0; i < std::size(kPairIds); i += 2) {
        auto* a = Get<UIDualButton>(*menu, kPairIds[i]);
        auto* b = Get<UIDualButton>(*menu, kPairIds[i + 1]);
        ASSERT_TRUE(a && b) << kPairIds[i];
        // Partners are checked in both directions, since a link made from one side only would
        // leave the other half of the pair without its counterpart.
        EXPECT_EQ(a->GetPartner(), b) << kPairIds[i];
        EXPECT_EQ(b->GetPartner(), a) << kPairIds[i];
    }
    EXPECT_EQ(menu->GetFullButtonWidth(), 180.0f);
    EXPECT_TRUE(Get(*menu, "SliderDownRight")->IsHidden());
    // Finding nothing here is not a missing part: the layout contains the id, and the menu would
    // have refused to build without it.
    EXPECT_EQ(Get(*menu, "TestMap"), nullptr) << "the test map leaves the dialog";
    auto* version = Get<UIStaticText>(*menu, "textVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::u16string(version->GetText().GetText()), u"3.1f");
    EXPECT_EQ(version->GetColor().GetPacked(), 0xA0FFFFFFu);
    UIElement* whole = Get(*menu, "mainmenu");
    // The layout gives this box 10 by 10, so the size comes from the menu, which stretches it to
    // the screen.
    EXPECT_EQ(whole->GetTransform().width, 1024.0f);
    EXPECT_EQ(whole->GetTransform().height, 768.0f);
    UIElement* box = Get(*menu, "mainmenubox");
    // The 400 by 300 box is centred on the screen: (1024 - 400) / 2 = 312 and (768 - 300) / 2 =
    // 234.
    EXPECT_EQ(box->GetTransform().offsetX, 312.0f);
    EXPECT_EQ(box->GetTransform().offsetY, 234.0f);
    // Read before any frame has run. The first slide-in has not begun, so the panel still stands
    // where the layout put it, and that offset is what later slides return to.
    EXPECT_EQ(menu->GetRestingX(), Get(*menu, "SliderTopLeft")->GetTransform().offsetX);
}

TEST_F(MainMenuTest, ALayoutWithoutTheOptionalPartsBuilds) {
    WriteMenu(MainmenuMenuLayout("", false));
    MakeMenu()->Open();
    EXPECT_TRUE(menu->IsAttached());
    // The menu's complaints about missing parts start with this prefix, so an optional part must
    // be passed over in silence.
    EXPECT_FALSE(HasLine("?CSw3MainMenu"));
}

TEST_F(MainMenuTest, EveryRequiredPartMissingOrOfTheWrongKindRefusesTheLayout) {
    std::vector<std::string> ids(std::begin(kPairIds), std::end(kPairIds));
    for (const char* id : {"bmpSliderTopLeft", "SliderTopLeft", "bmpSliderDownLeft", "SliderDownLeft",
                           "bmpBackground", "bmpBackgroundFrame", "mainmenubox", "mainmenu", "TestMap"})
        ids.push_back(id);
    // Sixteen buttons and nine other parts. The count guards the loop below: if an id is added to
    // or dropped from the lists, the test stops here and does not quietly check fewer parts.
    ASSERT_EQ(ids.size(), 25u);
    // One menu object goes through all the refusals. A failed Create must therefore leave it in a
    // state from which the next attempt starts afresh.
    MakeMenu();
    for (const std::string& id : ids) {
        GetConsole()->Clear();
        WriteMenu(MainmenuMenuLayout(id));
        EXPECT_FALSE(menu->Create()) << id;
        // The closing quote is part of the search, so a message about 'campaign2' cannot pass for
        // one about 'campaign'.
        EXPECT_TRUE(HasLine("?CSw3MainMenu: missing element '" + id + "'")) << id;
        // Opening runs into the same refusal as Create and must not attach a half-built dialog.
        menu->Open();
        EXPECT_FALSE(menu->IsAttached()) << id;
        if (menu->IsAttached()) menu->Close();
    }
    // A button where a bitmap belongs counts as missing.
    std::string wrong = MainmenuMenuLayout("bmpBackground");
    // Nine characters from the end lies between the closing box tag and the closing dialog tag, so
    // the button becomes a sibling of the root box. The id can be found there, but the element is
    // no bitmap.
    wrong.insert(wrong.size() - 9,
                 "<Button id=\"bmpBackground\"><normal image=\"base:gui/px.dds\"/></Button>");
    WriteMenu(wrong);
    GetConsole()->Clear();
    EXPECT_FALSE(menu->Create());
    EXPECT_TRUE(HasLine("?CSw3MainMenu: missing element 'bmpBackground'"));
}

TEST_F(MainMenuTest, WithoutALayoutTheRestOfTheOpeningStillRuns) {
    // The backdrop is opened and hidden beforehand so that the menu's own use of it can be seen:
    // one user counted and the backdrop visible again, although the menu itself never attaches.
    SW3Interface::MenuBackdrop = new CSw3MenuBackdrop();
    Write("gui/MainMenu/mainmenu_video.xml",
          "<dialog id=\"v\" version=\"1\"><Box id=\"mainmenu\"/><Box id=\"fade\"/></dialog>");
    SW3Interface::MenuBackdrop->UIDialog::Open(nullptr);
    SW3Interface::MenuBackdrop->Hide();
    int pauses = 0;
    CSw3MainMenu::GetNeighbours().pauseLevelMusic = [&] { ++pauses; };
    MakeMenu()->Open();
    EXPECT_FALSE(menu->IsAttached());
    EXPECT_EQ(pauses, 1);
    // Two updates remain until the menu music may start; opening sets this countdown even when the
    // layout could not be built.
    EXPECT_EQ(menu->GetMusicCountdown(), 2);
    EXPECT_EQ(SW3Interface::MenuBackdrop->GetUseCount(), 1);
    EXPECT_FALSE(SW3Interface::MenuBackdrop->IsHidden());
}

// The backdrop's layout with its film and still picture.
std::string BackdropLayout(const char* film) {
    // Film and still share one shape, 1024 by 576, so that swapping one for the other does not
    // move the picture. The box called mainmenu here belongs to the backdrop's own dialog.
    return std::string("<dialog id=\"v\" version=\"1\"><Box id=\"fade\"/><Box id=\"mainmenu\">"
                       "<StaticVideo id=\"videoBackdrop\" width=\"1024\" height=\"576\" source=\"") +
           film +
           "\"/><StaticBitmap id=\"bmpBackdrop\" width=\"1024\" height=\"576\" image=\"base:gui/px.dds\" "
           "fullsize=\"true\"/></Box></dialog>";
}

TEST_F(MainMenuTest, TheBackdropsFilmAndStillCoverTheScreenAtTheirShape) {
    struct Case {
        int w, h;
        float width, height, x, y;
    };
    for (const Case& c : {
             // The larger of the two scales wins, so no edge of the screen stays bare. At 1024 x
             // 768 the scales are 1 and 768 / 576 = 1.333, giving a width of 1365.333 and an
             // offset of (1024 - 1365.333) / 2 = -170.667. At 1820 x 768 the width decides: 1820 /
             // 1024 * 576 = 1023.75 high, offset -127.875.
             Case{1024, 768, 1365.333f, 768, -170.667f, 0}, // cut at the sides
             Case{1820, 768, 1820, 1023.75f, 0, -127.875f}, // wider than the film: cut above and below
             Case{1024, 1024, 1820.444f, 1024, -398.222f, 0},
         }) {
        // The application's own screen variables are linked into this test.
        BLVariable* w = GetVariableManager()->Find("r_xres");
        BLVariable* h = GetVariableManager()->Find("r_yres");
        ASSERT_TRUE(w && h);
        // Set before the backdrop opens, because its parts are fitted to the screen size found at
        // that time.
        w->SetInt(c.w);
        h->SetInt(c.h);
        auto* backdrop = new CSw3MenuBackdrop();
        Write("gui/MainMenu/mainmenu_video.xml", BackdropLayout("base:video/none.ogv"));
        ASSERT_TRUE(backdrop->UIDialog::Open(nullptr));
        EXPECT_EQ(Get(*backdrop, "mainmenu")->GetTransform().width, float(c.w));
        for (const char* id : {"videoBackdrop", "bmpBackdrop"}) {
            const UITransform& t = Get(*backdrop, id)->GetTransform();
            EXPECT_NEAR(t.width, c.width, 0.01f) << id << " at " << c.w << " x " << c.h;
            EXPECT_NEAR(t.height, c.height, 0.01f) << id << " at " << c.w << " x " << c.h;
            EXPECT_NEAR(t.offsetX, c.x, 0.01f) << id << " at " << c.w << " x " << c.h;
            EXPECT_NEAR(t.offsetY, c.y, 0.01f) << id << " at " << c.w << " x " << c.h;
        }
        // The named film does not exist, yet the video element does: it comes from the layout and
        // not from the file.
        EXPECT_NE(backdrop->GetFilm(), nullptr);
        backdrop->UIDialog::Close();
        EXPECT_EQ(backdrop->GetFilm(), nullptr) << "gone with the content";
        manager->DestroyElement(backdrop);
        // The screen variables belong to the whole program and other tests reckon with 1024 x 768,
        // so the size is put back after each case.
        w->SetInt(1024);
        h->SetInt(768);
    }
}

TEST_F(MainMenuTest, TheBackdropsFilmStartsAgainAtItsEndWhileShown) {
    videotest::FilmOptions film;
    film.frames = 5; // 0.2 s
    Write("video/b.ogv", videotest::MakeFilm(film));
    Write("gui/MainMenu/mainmenu_video.xml", BackdropLayout("base:video/b.ogv"));
    auto* backdrop = new CSw3MenuBackdrop();
    SW3Interface::MenuBackdrop = backdrop;
    ASSERT_TRUE(backdrop->UIDialog::Open(nullptr));
    // Hidden first, so that Acquire is what brings the backdrop up and the film can be seen not to
    // run before that.
    backdrop->Hide();
    UIStaticVideo* video = backdrop->GetFilm();
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->IsPlaying());
    // Cleared before the first showing so that the count of opening messages below covers exactly
    // this run.
    GetConsole()->Clear();
    backdrop->Acquire();
    Frame(0.05f);
    ASSERT_TRUE(video->IsPlaying()) << "started on the first frame shown";
    int restarts = 0, seeThrough = 0;
    float last = 0.0f;
    UIElement* still = Get(*backdrop, CSw3MenuBackdrop::kStill);
    ASSERT_NE(still, nullptr);
    // Forty frames of 0.05 s make 2 s, ten lengths of the film. Fewer restarts are accepted below
    // because each one may spend frames waiting for its first picture.
    for (int i = 0; i < 40; ++i) {
        Frame(0.05f);
        EXPECT_TRUE(video->IsPlaying()) << "frame " << i;
        // The elapsed time only falls when the film begins again. With the previous value starting
        // at 0 the first frame cannot count as a restart.
        if (video->GetElapsed() < last) ++restarts;
        last = video->GetElapsed();
        // Without a frame to show the film is see-through (the still picture shows); with
        // one the film hides the still, which is then left out of the drawing.
        const bool frame = video->GetPlayer().GetCurrentFrame() != nullptr;
        EXPECT_EQ(video->GetTransform().colour.a, frame ? 255 : 0) << "frame " << i;
        EXPECT_EQ(still->GetTransform().colour.a, frame ? 0 : 255) << "frame " << i;
        seeThrough += !frame;
    }
    EXPECT_GE(seeThrough, 1) << "a restart waits for its first frame";
    EXPECT_LT(seeThrough, 20) << "most of the time the film shows";
    EXPECT_GE(restarts, 3) << "2 s of a 0.2-s film";
    const auto lines = ConsoleLines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("opened video file") != std::string::npos; }),
        1)
        << "a looping film is logged once";
    // Ends all uses at once and hides the backdrop; a hidden backdrop must leave the film stopped
    // at its end.
    backdrop->Release(true);
    Frame(0.05f);
    EXPECT_FALSE(video->IsPlaying()) << "hidden: not started again";
}

TEST_F(MainMenuTest, WithoutADisplayTheBackdropShowsItsStillAndDecodesNothing) {
    videotest::FilmOptions film;
    film.frames = 5;
    Write("video/b.ogv", videotest::MakeFilm(film));
    Write("gui/MainMenu/mainmenu_video.xml", BackdropLayout("base:video/b.ogv"));
    auto* backdrop = new CSw3MenuBackdrop();
    SW3Interface::MenuBackdrop = backdrop;
    ASSERT_TRUE(backdrop->UIDialog::Open(nullptr));
    backdrop->Hide();
    // A static switch that holds for the whole program until it is set back. It is thrown before
    // Acquire so that not even the first shown frame starts the film.
    CSw3MenuBackdrop::SetFilmShown(false);
    backdrop->Acquire();
    UIStaticVideo* video = backdrop->GetFilm();
    ASSERT_NE(video, nullptr);
    for (int i = 0; i < 10; ++i) {
        Frame(0.05f);
        EXPECT_FALSE(video->IsPlaying()) << "frame " << i;
        // Not playing is not enough: no frame may have been decoded either, as that work would be
        // wasted with nobody to see it.
        EXPECT_EQ(video->GetPlayer().GetDecodeCount(), 0);
        EXPECT_EQ(video->GetTransform().colour.a, 0) << "the still picture shows";
    }
    EXPECT_FALSE(Get(*backdrop, "bmpBackdrop")->IsHidden());
    EXPECT_EQ(Get(*backdrop, "bmpBackdrop")->GetTransform().colour.a, 255) << "the still picture shows";
    // Turned on again while the backdrop is shown, which must start the film on the next frame
    // without a new showing. It also leaves the switch on for the tests that follow.
    CSw3MenuBackdrop::SetFilmShown(true);
    Frame(0.05f);
    EXPECT_TRUE(video->IsPlaying()) << "with a display the film plays";
    backdrop->Release(true);
}

TEST_F(MainMenuTest, ABackdropFilmThatCannotBeOpenedIsTriedOncePerShowing) {
    Write("gui/MainMenu/mainmenu_video.xml", BackdropLayout("base:video/none.ogv"));
    auto* backdrop = new CSw3MenuBackdrop();
    SW3Interface::MenuBackdrop = backdrop;
    ASSERT_TRUE(backdrop->UIDialog::Open(nullptr));
    backdrop->Hide();
    GetConsole()->Clear();
    backdrop->Acquire();
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    // Counts over the whole console, which is not cleared again, so the later comparisons are
    // against a running total.
    auto failures = [] {
        const auto lines = ConsoleLines();
        return int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("failed open video file 'base:video/none.ogv'") != std::string::npos;
        }));
    };
    const int first = failures();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 2) << "the showing and at most one more try";
    // Five more frames without another message show that the backdrop has given up on the file for
    // this showing and does not try it in each frame.
    for (int i = 0; i < 5; ++i) Frame(0.05f);
    EXPECT_EQ(failures(), first);
    // Shown again after every user left: tried again.
    backdrop->Release(true);
    // The use count goes from zero back to one, which counts as a new showing and allows another
    // attempt.
    backdrop->Acquire();
    Frame(0.05f);
    EXPECT_GT(failures(), first);
}

TEST_F(MainMenuTest, TheBackdropCountsItsUsers) {
    auto* backdrop = new CSw3MenuBackdrop();
    SW3Interface::MenuBackdrop = backdrop;
    EXPECT_FALSE(backdrop->Create()) << "no layout";
    Write("gui/MainMenu/mainmenu_video.xml",
          "<dialog id=\"v\" version=\"1\"><Box id=\"mainmenu\" width=\"3\"/><Box id=\"fade\"/></dialog>");
    ASSERT_TRUE(backdrop->UIDialog::Open(nullptr));
    for (const char* id : {"mainmenu", "fade"}) {
        EXPECT_EQ(Get(*backdrop, id)->GetTransform().width, 1024.0f) << id;
        EXPECT_EQ(Get(*backdrop, id)->GetTransform().height, 768.0f) << id;
    }
    backdrop->Hide();
    backdrop->Acquire();
    backdrop->Acquire();
    // Two users less one leaves one, so the backdrop stays visible; only the last one to leave may
    // hide it.
    backdrop->Release(false);
    EXPECT_FALSE(backdrop->IsHidden());
    EXPECT_EQ(backdrop->GetUseCount(), 1);
    backdrop->Acquire();
    // With two users counted, the argument true drops both at once: the count goes from 2 to 0,
    // not to 1.
    backdrop->Release(true);
    EXPECT_TRUE(backdrop->IsHidden());
    EXPECT_EQ(backdrop->GetUseCount(), 0);
    // A release with no user left must not take the count below zero, or the next Acquire would
    // not bring the backdrop back.
    backdrop->Release(false);
    EXPECT_EQ(backdrop->GetUseCount(), 0);
    EXPECT_TRUE(backdrop->IsHidden());
}

TEST_F(MainMenuTest, TheEditionChoosesTheBackgroundPictures) {
    struct Case {
        void (*select)();
        bool choiceShown;
        const char16_t *background, *frame, *panel;
    };
    // No edition at all is not reachable through the selection functions alone: 2012 is chosen and
    // its variable then switched off by hand.
    auto none = [] {
        CSw3MainMenu::SelectEdition2012();
        GetVariableManager()->Find("za2012_mode_active")->SetBool(false);
    };
    // The first two rows differ only in whether the edition choice is open, which changes the
    // frame picture and nothing else. The last row has no edition on: it falls back to the 2014
    // background and frame but takes a panel picture of its own.
    const Case cases[] = {
        {CSw3MainMenu::SelectEdition2014, true, u"bg_2014.dds", u"sm_mainmenu-frame-choice_2014.dds",
         u"sm_menubtn-frame01-04"},
        {CSw3MainMenu::SelectEdition2014, false, u"bg_2014.dds", u"sm_mainmenu-frame_2014.dds",
         u"sm_menubtn-frame01-04"},
        {CSw3MainMenu::SelectEdition2013, false, u"bg_2013.dds", u"sm_mainmenu-frame_2013.dds",
         u"sm_menubtn-frame01-04_2013"},
        {CSw3MainMenu::SelectEdition2012, false, u"bg_2012.dds", u"sm_mainmenu-frame.dds",
         u"sm_menubtn-frame01-04"},
        {none, false, u"bg_2014.dds", u"sm_mainmenu-frame_2014.dds", u"sm_menubtn-frame01-04_2014"},
    };
    WriteMenu();
    WriteSelection();
    MakeMenu()->Open();
    ASSERT_TRUE(menu->IsAttached());
    for (const Case& c : cases) {
        // Closed before each row because an open choice would carry over and select the other
        // frame picture.
        if (CSw3SelectGameVersionMenu::Instance().IsAttached()) CSw3SelectGameVersionMenu::Instance().Close();
        if (c.choiceShown) CSw3SelectGameVersionMenu::Instance().OpenFor(0);
        c.select();
        // Cleared after the selection and before the pictures are applied, so only this row's
        // loads can match.
        GetConsole()->Clear();
        menu->ApplyEditionBackground();
        const std::u16string folder = u"base:gui/MainMenu/";
        for (const char16_t* name : {c.background, c.frame, c.panel}) {
            // None of these pictures exists in the test's data, so the failed load names the file
            // the menu picked. The quote after the name matters: without it
            // "sm_menubtn-frame01-04" would also match the names ending in _2013 and _2014.
            std::string wanted = "failed to load '";
            for (char16_t ch : folder + name) wanted += char(ch);
            wanted += "'";
            EXPECT_TRUE(HasLine(wanted)) << wanted;
        }
    }
}

TEST_F(MainMenuTest, TheFirstSlideInWaitsForTheFilmsAndTheStatesFollowTheSlides) {
    WriteMenu();
    MakeMenu()->Open();
    ASSERT_TRUE(menu->IsAttached());
    UIElement* top = Get(*menu, "SliderTopLeft");
    // The out position is the negative of the panel's own width. With a width of 300 it is -300,
    // which puts the panel's right edge on the left edge of the screen.
    const float out = -top->GetTransform().width;
    Frame(0.0f);
    Frame(0.0f);
    EXPECT_TRUE(menu->IsFirstSlideInPending()) << "films run while the frame time is 0";
    EXPECT_FALSE(top->IsAnimating());
    // The first frame with a time above 0 releases the slide-in, and the movement must begin in
    // that same frame.
    Frame(1.0f / 60.0f);
    EXPECT_FALSE(menu->IsFirstSlideInPending());
    EXPECT_TRUE(top->IsMoving());
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kSlidingIn);
    Settle();
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kIn);
    EXPECT_EQ(top->GetTransform().offsetX, menu->GetRestingX());
    // The argument false asks for a slide only where one is needed. At rest it must not restart
    // the movement; further down the same call from the out position does slide the panels in.
    menu->SlideIn(false);
    EXPECT_FALSE(top->IsAnimating()) << "an unforced slide-in at rest does nothing";
    menu->SlideOut();
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kSlidingOut);
    Settle();
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kOut);
    EXPECT_EQ(top->GetTransform().offsetX, out);
    menu->SlideOut();
    EXPECT_FALSE(top->IsAnimating()) << "a slide-out at the out position does nothing";
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kOut);
    menu->SlideIn(false);
    Settle();
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kIn);
    // Jumps to the out position without an animation, so the offsets are checked with no frame in
    // between. Fading the panels and collapsing the buttons is left to the next frame.
    menu->SetSlidOut();
    EXPECT_EQ(top->GetTransform().offsetX, out);
    EXPECT_EQ(Get(*menu, "SliderDownLeft")->GetTransform().offsetX, out);
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kOut);
    // Nothing of the menu is left standing by the next frame: no button beside a screen
    // that opened in its place.
    Frame(1.0f / 60.0f);
    EXPECT_TRUE(top->IsFadedOut());
    EXPECT_TRUE(Get(*menu, "SliderDownLeft")->IsFadedOut());
    for (const char* pair : {"campaign", "freeplay", "multiplayer", "achievements", "options", "checkpatch",
                             "credits", "quit"}) {
        SCOPED_TRACE(pair);
        UIElement* text = Get(*menu, pair);
        UIElement* icon = Get(*menu, (std::string(pair) + "2").c_str());
        ASSERT_TRUE(text && icon);
        // The halves of a pair vanish differently: the text button shrinks to width 0, the icon
        // keeps its size and fades. Sliding in has to undo both.
        EXPECT_EQ(text->GetTransform().width, 0.0f);
        EXPECT_TRUE(icon->IsFadedOut());
    }
    // And it slides in again from there.
    menu->SlideIn(false);
    Settle();
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kIn);
    EXPECT_FALSE(top->IsFadedOut());
    EXPECT_GT(Get(*menu, "campaign")->GetTransform().width, 0.0f);
    EXPECT_FALSE(Get(*menu, "campaign2")->IsFadedOut());
}

TEST_F(MainMenuTest, TheBadgeAndTitleMakeWayForTheScreensBesideThePanels) {
    WriteMenu();
    MakeMenu()->Open();
    ASSERT_TRUE(menu->IsAttached());
    Frame(1.0f / 60.0f);
    Settle();
    // A missing part is reported as -1 so that it cannot be mistaken for a part faded to 0.
    auto alphas = [&] {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i) {
            UIElement* part = menu->GetBrandPart(i);
            out.push_back(part ? int(part->GetTransform().colour.a) : -1);
        }
        return out;
    };
    EXPECT_EQ(alphas(), (std::vector<int>{255, 255, 255})) << "shown at rest";
    menu->SlideOut();
    Settle();
    EXPECT_EQ(alphas(), (std::vector<int>{0, 0, 0})) << "gone while another screen stands beside the panels";
    menu->SlideIn(false);
    Settle();
    EXPECT_EQ(alphas(), (std::vector<int>{255, 255, 255}));
    menu->SetSlidOut();
    EXPECT_EQ(alphas(), (std::vector<int>{0, 0, 0})) << "at once, too";
    // A layout without them builds as before.
    menu->Close();
    WriteMenu(MainmenuMenuLayout("", false));
    menu->Open();
    ASSERT_TRUE(menu->IsAttached());
    EXPECT_EQ(alphas(), (std::vector<int>{-1, -1, -1}));
}

TEST_F(MainMenuTest, ThePairsSlideInOrderWithTheirDelays) {
    WriteMenu();
    MakeMenu()->Open();
    Frame(1.0f / 60.0f); // starts the slide-in
    Settle();
    menu->SlideOut();
    // Nothing has run yet: each pair's width starts after its own delay.
    struct Row {
        const char* id;
        float delay;
    };
    // The rows must stay sorted by delay, because the clock below only moves forward. The order
    // differs from that of the ids on the screen: multiplayer starts before freeplay.
    const Row rows[] = {{"campaign", 250}, {"multiplayer", 290}, {"freeplay", 330}, {"achievements", 370},
                        {"options", 450},  {"checkpatch", 490},  {"credits", 530},  {"quit", 570}};
    // Milliseconds since the slide-out, carried on from row to row and not reset.
    float elapsed = 0;
    for (const Row& row : rows) {
        // Step to 10 ms before the pair's delay: still full width; 30 ms after it: shrinking.
        while (elapsed + 16.0f < row.delay - 10.0f) {
            Frame(0.016f);
            elapsed += 16.0f;
        }
        EXPECT_EQ(Get(*menu, row.id)->GetTransform().width, 180.0f) << row.id << " before its delay";
    }
}

TEST_F(MainMenuTest, APairClickRunsItsActionOnceThePanelsHaveSlidOut) {
    struct Case {
        const char* id;
        int purpose;        // -1: no version selection
        const char* opened; // the screen opened instead
    };
    // The ids mix text buttons and icons, so both halves are shown to trigger the action of their
    // pair. The number is the purpose handed to the edition choice, which tells it what to open
    // after the player has picked an edition.
    const Case cases[] = {{"campaign2", 0, nullptr},          {"freeplay", 2, nullptr},
                          {"multiplayer", 1, nullptr},        {"achievements2", 3, nullptr},
                          {"credits", -1, "CSw3CreditsMenu"}, {"options2", -1, "CSw3OptionsMenu"}};
    WriteMenu();
    WriteSelection();
    CSw3SelectGameVersionMenu& selection = CSw3SelectGameVersionMenu::Instance();
    for (const Case& c : cases) {
        // Each case gets a fresh menu, and the list of opened screens is emptied, so neither a
        // slide nor a name from the case before can count for this one.
        if (menu) {
            menu->Close();
            manager->DestroyElement(menu);
        }
        if (selection.IsAttached()) selection.Close();
        CSw3MainMenu::ClearOpenedMenus();
        MakeMenu()->Open();
        Frame(1.0f / 60.0f);
        Settle();
        Click(Get(*menu, c.id));
        // The click only starts the slide-out and remembers what to do. Until the panels are out
        // the menu is busy and nothing has opened, which the checks up to the next Settle pin
        // down.
        EXPECT_TRUE(menu->IsBusy()) << c.id;
        EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kSlidingOut) << c.id;
        Click(Get(*menu, "quit")); // refused while busy
        EXPECT_FALSE(CSw3Notice::Instance().IsAttached()) << c.id;
        EXPECT_FALSE(selection.IsAttached()) << c.id;
        Settle();
        EXPECT_FALSE(menu->IsBusy()) << c.id;
        if (c.purpose >= 0) {
            EXPECT_TRUE(selection.IsAttached()) << c.id;
            EXPECT_TRUE(selection.IsShown()) << c.id;
            EXPECT_EQ(selection.GetPurpose(), c.purpose) << c.id;
            EXPECT_TRUE(CSw3MainMenu::GetOpenedMenus().empty()) << c.id;
        } else {
            EXPECT_FALSE(selection.IsAttached()) << c.id;
            // The menu records the class name of the screen it opened. Comparing the whole list
            // also shows that nothing was opened twice.
            EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), std::vector<std::string>{c.opened}) << c.id;
        }
    }
}

TEST_F(MainMenuTest, EscapeAsksToQuitOnlyAtRestAndCancelChangesNothing) {
    WriteMenu();
    WriteNotice();
    int quits = 0;
    CSw3MainMenu::GetNeighbours().requestQuit = [&] { ++quits; };
    MakeMenu()->Open();
    Frame(1.0f / 60.0f);
    menu->OnBack(); // both panels moving, state 3
    EXPECT_FALSE(CSw3Notice::Instance().IsAttached());
    Settle();
    // The same call as during the slide, now with the panels at rest, where it leads to the
    // question.
    menu->OnBack();
    CSw3Notice& notice = CSw3Notice::Instance();
    ASSERT_TRUE(notice.IsAttached());
    EXPECT_TRUE(notice.IsQuestion());
    EXPECT_TRUE(notice.IsModal()) << "a click beside the question reaches nothing behind it";
    EXPECT_EQ(notice.GetOwner(), menu);
    EXPECT_EQ(notice.GetTextId(), "ID_REALLY_QUIT");
    Click(Get(*menu, "quit")); // a second quit while the notice is open
    EXPECT_TRUE(notice.IsAttached());
    Click(Get(notice, "btnCancel"));
    EXPECT_FALSE(notice.IsAttached());
    // Cancel closes the notice and reaches the menu as a refusal, so the quit callback must not
    // have run and the menu stays as it was.
    EXPECT_FALSE(notice.WasConfirmed());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(menu->IsAttached());
    EXPECT_FALSE(menu->IsHidden());
    // Out (state 2): Escape goes back out of the version selection.
    WriteSelection();
    menu->SetSlidOut();
    CSw3SelectGameVersionMenu& selection = CSw3SelectGameVersionMenu::Instance();
    selection.OpenFor(CSw3MainMenu::kPurposeFreeplay);
    // The edition choice has panels of its own that slide in. Escape is tried only after they have
    // come to rest, so that being busy afterwards can only come from going back.
    Settle();
    ASSERT_FALSE(selection.IsBusy());
    menu->OnBack();
    EXPECT_TRUE(selection.IsBusy()) << "the choice slides out to go back";
    EXPECT_FALSE(notice.IsAttached());
}

TEST_F(MainMenuTest, BackOutOfTheEditionChoiceSlidesTheMainMenuIn) {
    WriteMenu();
    WriteSelection();
    MakeMenu()->Open();
    SW3Interface::MainMenu = menu;
    Frame(1.0f / 60.0f);
    Settle();
    Click(Get(*menu, "freeplay"));
    Settle();
    CSw3SelectGameVersionMenu& selection = CSw3SelectGameVersionMenu::Instance();
    ASSERT_TRUE(selection.IsShown());
    EXPECT_EQ(selection.GetPurpose(), CSw3MainMenu::kPurposeFreeplay);
    ASSERT_EQ(menu->GetSlideState(), CSw3MainMenu::kOut);
    menu->OnBack();
    EXPECT_TRUE(selection.IsShown()) << "shown while its panels slide out";
    // Ends on the very frame the choice detaches, with 60 frames, one second, as the limit. A
    // Settle here would run past the moment at which the main menu is seen sliding in.
    for (int i = 0; i < 60 && selection.IsAttached(); ++i) Frame(1.0f / 60.0f);
    EXPECT_FALSE(selection.IsAttached());
    EXPECT_FALSE(selection.IsShown());
    // A purpose of -1 means that no choice is pending; a value left over would let the next
    // opening pass for an earlier one.
    EXPECT_EQ(selection.GetPurpose(), -1);
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kSlidingIn);
    Settle();
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kIn);
    EXPECT_EQ(Get(*menu, "SliderTopLeft")->GetTransform().offsetX, menu->GetRestingX());
    SW3Interface::MainMenu = nullptr;
}

// A match's loading closes the lobby and the main menu the way to it began at: left open,
// it stood with its backdrop in front of the town.
TEST_F(MainMenuTest, AMatchsLoadingClosesTheMainMenuBehindTheLobby) {
    WriteMenu();
    MakeMenu()->Open();
    SW3Interface::MainMenu = menu;
    Frame(1.0f / 60.0f);
    ASSERT_TRUE(menu->IsAttached());
    EGameDisplay& display = Sw3GameDisplay::Instance();
    // No lobby is open in this test, so the call must close the main menu even when there is
    // nothing else to close.
    display.CloseLobby();
    EXPECT_FALSE(menu->IsAttached());
    // The menu object still exists and is still registered, only closed, so a second call must
    // cope with that state.
    display.CloseLobby(); // nothing left to close
    EXPECT_FALSE(menu->IsAttached());
    SW3Interface::MainMenu = nullptr;
}

TEST_F(MainMenuTest, TheScreensThatReturnHereShowTheMenuWhenTheyClose) {
    WriteMenu();
    MakeMenu()->Open();
    // The menu recognises a closing screen by the class name of the sender. A plain box that
    // reports the wanted name is therefore enough, and no real screen has to be built.
    struct Screen : public UIBox {
        std::string name;
        const char* GetClassName() const override { return name.c_str(); }
    };
    struct Case {
        const char* name;
        bool taken;
    };
    // Names that begin alike fall on different sides, CSw3FreeplayMenu2013 being taken and
    // CSw3FreeplayMenu2014 not, so the whole name has to match and not just its start.
    for (const Case& c : {
             Case{"CSw3OptionsMenu", true},
             Case{"CSw3ModsMenu", true},
             Case{"CSw3FreeplayMenu", true},
             Case{"CSw3FreeplayMenu2013", true},
             Case{"CSw3Matchmaking", true},
             Case{"CSw3CreditsMenu", true},
             Case{"CSw3CampaignMenuGildra", true},
             Case{"CSw3LoadSaveMenu", true},
             Case{"CSw3AchievementsMenu", true},
             // Not among them: these hand the player on elsewhere.
             Case{"CSw3FreeplayMenu2014", false},
             Case{"CSw3CampaignMenu2014", false},
             Case{"CSw3Lobby", false},
             Case{"UIBox", false},
         }) {
        Screen screen;
        screen.name = c.name;
        // Type 6 is the event an element sends when it closes, the same one the notice's listeners
        // wait for further down.
        UIEvent closed(6, &screen);
        EXPECT_EQ(menu->OnEvent(&closed), c.taken) << c.name;
        EXPECT_FALSE(menu->IsHidden()) << c.name;
    }
}

// A mission that may forbid saving.
class SavingMission : public EMission {
public:
    bool forbidden = false;
    // Answers from the field, so each case can set it after the mission has been made.
    bool IsSavingForbidden() const override { return forbidden; }
};

TEST_F(MainMenuTest, AGameMayBeSavedOnlyWhileItsOwnMissionRuns) {
    struct Case {
        const char* what;
        bool mission;
        int forced;
        bool forbidden;
        int session;
        int freeplay; // -1: none
        bool saves;
    };
    for (const Case& c : {
             Case{"a running mission", true, 0, false, session::SinglePlayer, -1, true},
             Case{"no mission", false, 0, false, session::SinglePlayer, -1, false},
             Case{"the mission has its result", true, 2, false, session::SinglePlayer, -1, false},
             Case{"the mission forbids saving", true, 0, true, session::SinglePlayer, -1, false},
             Case{"a multiplayer game", true, 0, false, session::Host, -1, false},
             Case{"a client", true, 0, false, session::Client, -1, false},
             Case{"a never-ending freeplay", true, 0, false, session::SinglePlayer, 0, true},
             Case{"a challenge freeplay", true, 0, false, session::SinglePlayer, 1, false},
             Case{"a static campaign freeplay", true, 0, false, session::SinglePlayer, 2, true},
             Case{"a multiplayer freeplay", true, 0, false, session::SinglePlayer, 3, false},
             Case{"a multiplayer challenge", true, 0, false, session::SinglePlayer, 4, false},
         }) {
        // CanSaveGame takes no argument and finds the game and mission through program-wide state
        // that their construction sets. Both are gone at the end of each pass, the mission first
        // because it was made last, so no case sees the one before.
        Game game;
        game.SetSessionType(c.session);
        if (c.freeplay >= 0) game.SetFreeplay(c.freeplay, 1);
        std::unique_ptr<SavingMission> mission;
        if (c.mission) {
            mission = std::make_unique<SavingMission>();
            mission->forbidden = c.forbidden;
            // Here 0 leaves the mission undecided and 2 gives it a result, after which saving is
            // refused.
            mission->SetForcedResult(c.forced);
        }
        EXPECT_EQ(CSw3LoadSaveMenu::CanSaveGame(), c.saves) << c.what;
    }
    EXPECT_FALSE(CSw3LoadSaveMenu::CanSaveGame()) << "the game is gone";
}

TEST_F(MainMenuTest, TheMenuMusicStartsOnTheSecondUpdateLoopingAtTheMusicVolume) {
    struct Case {
        float volume;
        int level; // hundredths of a decibel
    };
    // Half volume is 6 dB down, which is -600 in hundredths. Zero has no finite level in decibels,
    // so silence is the fixed floor of -10000.
    for (const Case& c : {Case{1.0f, 0}, Case{0.5f, -600}, Case{0.0f, -10000}}) {
        // Made anew for each volume and declared first, so it still exists when StopAudio runs at
        // the end of the pass.
        SoundTestDevice device; // heard by nobody
        ASSERT_TRUE(StartAudio());
        Write("Audio/Soundtracks/01_maintheme.ogg", audiotest::OggTone(1.0, 22050, 2));
        WriteMenu();
        CSw3MainMenu::GetNeighbours().musicVolume = [&] { return c.volume; };
        MakeMenu()->Open();
        // The countdown goes from 2 to 1 on the first update, starts the stream on the second and
        // then rests at -1, so the music is started once and not again on later updates.
        EXPECT_EQ(menu->GetMusicCountdown(), 2);
        Frame(1.0f / 60.0f);
        EXPECT_EQ(menu->GetMusic(), nullptr) << "not on the first update";
        Frame(1.0f / 60.0f);
        AStream* music = menu->GetMusic();
        ASSERT_NE(music, nullptr) << c.volume;
        EXPECT_EQ(music->GetFileName(), CSw3MainMenu::kMusic);
        EXPECT_EQ(music->GetFlags(), 0x10u);
        EXPECT_TRUE(music->IsLooping());
        // Starts at a value no case expects, so a GetVolume that reported success without writing
        // would be noticed.
        int level = 1;
        ASSERT_TRUE(music->GetVolume(level));
        EXPECT_EQ(level, c.level) << c.volume;
        EXPECT_EQ(menu->GetMusicCountdown(), -1);
        menu->Close();
        EXPECT_EQ(menu->GetMusic(), nullptr) << "stopped on closing";
        manager->DestroyElement(menu);
        // The menu was destroyed by hand, so the member is cleared for the code after the loop and
        // for TearDown.
        menu = nullptr;
        StopAudio();
    }
    // Without the sound system: nothing is made and nothing is said.
    WriteMenu();
    GetConsole()->Clear();
    MakeMenu()->Open();
    Frame(1.0f / 60.0f);
    Frame(1.0f / 60.0f);
    EXPECT_EQ(menu->GetMusic(), nullptr);
    // The countdown runs out in the same way without sound. Otherwise the menu would try for a
    // stream again in each later update.
    EXPECT_EQ(menu->GetMusicCountdown(), -1);
    EXPECT_FALSE(HasLine("maintheme"));
    EXPECT_FALSE(HasLine("AManager"));
}

TEST_F(MainMenuTest, TheUpdateCheckWaitsForTheServiceThenReports) {
    WriteMenu();
    WriteNotice();
    int polls = 0, steps = 0;
    bool busy = true;
    std::vector<std::string> downloads;
    bool runningDuringDownload = false;
    // A reference into the static set, so callbacks can be exchanged in the middle of the test
    // while the menu stays open. The busy flag is captured by reference for the same reason.
    CSw3MainMenu::Neighbours& n = CSw3MainMenu::GetNeighbours();
    n.onlinePollState = [&] { ++polls; };
    n.onlineUpdate = [&] { ++steps; };
    n.onlineIsBusy = [&] { return busy; };
    MakeMenu()->Open();
    Frame(1.0f / 60.0f);
    Settle();
    Click(Get(*menu, "checkpatch2"));
    CSw3Notice& notice = CSw3Notice::Instance();
    ASSERT_TRUE(notice.IsAttached());
    EXPECT_EQ(notice.GetTextId(), "ID_WAIT_WHILE_UPDATING");
    EXPECT_TRUE(notice.IsModal());
    for (const char* id : {"btnOk", "btnCancel", "btnOkSingle"})
        EXPECT_TRUE(Get(notice, id)->IsHidden()) << id;
    // The state is asked for once, at the click; the frames that follow only look whether the
    // service is still busy.
    EXPECT_EQ(polls, 1);
    Frame(0.016f);
    EXPECT_TRUE(notice.IsAttached()) << "still busy";
    busy = false;
    // The first frame that finds the service idle replaces the waiting notice. Without an address
    // to download from, it becomes a message with a single OK, owned by the menu.
    Frame(0.016f);
    ASSERT_TRUE(notice.IsAttached());
    EXPECT_EQ(notice.GetTextId(), "ID_ALREADY_PATCHED");
    EXPECT_EQ(notice.GetOwner(), menu);
    EXPECT_FALSE(Get(notice, "btnOkSingle")->IsHidden());
    // With an address the download runs instead.
    Click(Get(notice, "btnOkSingle"));
    EXPECT_FALSE(notice.IsAttached());
    n.onlineHasUpdateUrl = [] { return true; };
    n.onlineUpdateUrl = [] { return std::string("http://updates.example/q4.run"); };
    n.downloadAndRunUpdate = [&](const std::string& url) {
        downloads.push_back(url);
        runningDuringDownload = true;
    };
    Click(Get(*menu, "checkpatch"));
    // The service is still idle from before, so one frame is enough to finish this second check.
    // The download starts in place of a message, and the waiting notice must be gone afterwards.
    Frame(0.016f);
    EXPECT_EQ(downloads, std::vector<std::string>{"http://updates.example/q4.run"});
    EXPECT_TRUE(runningDuringDownload);
    EXPECT_FALSE(notice.IsAttached());
}

TEST_F(MainMenuTest, QuitConfirmedEndsTheProgram) {
    WriteMenu();
    WriteNotice();
    int quits = 0;
    CSw3MainMenu::GetNeighbours().requestQuit = [&] { ++quits; };
    MakeMenu()->Open();
    Frame(1.0f / 60.0f);
    Settle();
    Click(Get(*menu, "quit2"));
    CSw3Notice& notice = CSw3Notice::Instance();
    ASSERT_TRUE(notice.IsAttached());
    EXPECT_EQ(notice.GetTextId(), "ID_REALLY_QUIT");
    EXPECT_EQ(quits, 0);
    // The answer travels as an event: the button closes the notice, the menu as its owner receives
    // the closing event, reads that the question was confirmed and calls the quit callback once.
    Click(Get(notice, "btnOk"));
    EXPECT_FALSE(notice.IsAttached());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(menu->IsHidden());
}

TEST_F(MainMenuTest, OpeningAndClosingPauseAndResumeOnlyASinglePlayerGame) {
    struct Case {
        bool multiplayer, paused, progress, restricted;
        int pauses, resumes;
    };
    // An unpaused single-player game is paused and resumed. One already paused is not paused again
    // but is still resumed on closing. A multiplayer game is left alone in both directions, since
    // the other players go on.
    const Case cases[] = {{false, false, false, true, 1, 1},
                          {false, true, true, false, 0, 1},
                          {true, false, false, false, 0, 0}};
    WriteMenu();
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        CSw3MainMenu::Neighbours& n = CSw3MainMenu::GetNeighbours();
        n = {};
        n.gameExists = [] { return true; };
        n.gameIsMultiplayer = [&] { return c.multiplayer; };
        n.gameIsPaused = [&] { return c.paused; };
        n.hasCampaignProgress = [&] { return c.progress; };
        n.pauseGame = [&] { calls.push_back("pause game"); };
        n.resumeGame = [&] { calls.push_back("resume game"); };
        n.pauseLevelMusic = [&] { calls.push_back("pause music"); };
        n.resumeLevelMusic = [&] { calls.push_back("resume music"); };
        // The restricted mode lets only blinking buttons take clicks. The menu lifts it while
        // open, or most of its buttons would be dead, and puts it back on closing only if it was
        // on before.
        if (c.restricted) manager->RestrictToBlinkingButtons();
        if (!menu) MakeMenu();
        menu->Open();
        ASSERT_TRUE(menu->IsAttached());
        EXPECT_FALSE(manager->IsRestricted()) << "lifted while the menu is open";
        EXPECT_EQ(Get<UIGeneralButton>(*menu, "campaign")->IsBlinking(), !c.progress);
        EXPECT_EQ(Get<UIGeneralButton>(*menu, "campaign2")->IsBlinking(), !c.progress);
        EXPECT_EQ(Get<UIGeneralButton>(*menu, "freeplay")->IsBlinking(), false);
        EXPECT_EQ(CSw3SelectGameVersionMenu::Instance().GetPurpose(), -1);
        Frame(0.016f);
        Frame(0.016f);
        EXPECT_EQ(menu->GetMusic(), nullptr) << "no sound manager, no stream";
        EXPECT_EQ(menu->GetMusicCountdown(), -1);
        menu->Close();
        EXPECT_EQ(manager->IsRestricted(), c.restricted);
        // Cleared by hand so that the restriction put back in one case does not count as switched
        // on in the next.
        manager->ClearRestriction();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "pause game"), c.pauses);
        // Closing resumes only while the program runs (a test runs without the base library).
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "resume game"), IsRunning() ? c.resumes : 0);
        // The music is stopped before the game is paused and in all three cases, including
        // multiplayer, where the game itself is not touched.
        EXPECT_EQ(calls.front(), "pause music");
    }
}

TEST_F(MainMenuTest, TheTutorialWindowAndTheSupervisorsFilmStepAsideWhileTheMenuIsOpen) {
    struct Case {
        bool tutorialShown, supervisorPlaying, pausePage;
        std::vector<std::string> calls;
    };
    // The lists are compared whole, so the order counts too: the supervisor's film is paused
    // before the tutorial window is hidden. In the last row both are active, but only the tutorial
    // window comes back.
    const Case cases[] = {
        {false, false, false, {}},
        {true, false, false, {"tutorial hidden", "tutorial shown"}},
        {false, true, false, {"supervisor paused", "supervisor resumed"}},
        // Under the pause page the supervisor's film stays paused.
        {true, true, true, {"supervisor paused", "tutorial hidden", "tutorial shown"}},
    };
    WriteMenu();
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        CSw3MainMenu::Neighbours& n = CSw3MainMenu::GetNeighbours();
        n = {};
        n.tutorialInstructionShown = [&] { return c.tutorialShown; };
        n.showTutorialInstruction = [&](bool on) {
            calls.push_back(on ? "tutorial shown" : "tutorial hidden");
        };
        n.supervisorPlaying = [&] { return c.supervisorPlaying; };
        n.pausePageShown = [&] { return c.pausePage; };
        n.pauseSupervisorVideo = [&] { calls.push_back("supervisor paused"); };
        n.resumeSupervisorVideo = [&] { calls.push_back("supervisor resumed"); };
        if (!menu) MakeMenu();
        // No frame runs between opening and closing, so the recorded calls come directly from
        // these two steps and not from an update.
        menu->Open();
        menu->Close();
        EXPECT_EQ(calls, c.calls) << c.tutorialShown << c.supervisorPlaying << c.pausePage;
    }
}

// The running program's own screens answer what the menu asks: the campaign pair blinks
// only for a player without campaign progress, and a game the player paused (its pause
// page shown) is not taken for one the menu paused.
TEST_F(MainMenuTest, TheRunningProgramsPausePageAndCampaignProgressAnswerTheMenu) {
    WriteMenu();
    ECampaignProgress& progress = *GetCampaignProgress();
    // The campaign progress is shared by the whole program, so its value is kept here and written
    // back after the loop.
    const bool wasDone = progress.IsTutorialDone();
    auto* page = new CSw3PausePage();
    manager->AddRootElement(page);
    // The default callbacks look for the pause page through this pointer; a page known only to the
    // manager would not be noticed.
    SW3Interface::PausePage = page;
    struct Case {
        bool tutorialDone, pageShown;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tutorialDone) + std::to_string(c.pageShown));
        // Set anew in each pass, because these are the program's real answers and not the empty
        // set the fixture starts with.
        CSw3MainMenu::GetNeighbours() = CSw3MainMenu::DefaultNeighbours();
        const CSw3MainMenu::Neighbours& n = CSw3MainMenu::GetNeighbours();
        progress.SetTutorialDone(c.tutorialDone);
        if (c.pageShown)
            page->Show();
        else
            page->Hide();
        ASSERT_TRUE(n.pausePageShown && n.supervisorPlaying && n.hasCampaignProgress);
        EXPECT_EQ(n.pausePageShown(), c.pageShown);
        EXPECT_FALSE(n.supervisorPlaying()) << "no supervisor window";
        if (!menu) MakeMenu();
        // A cutscene's hold on the pointer is let go: the player must reach the buttons.
        manager->GetCursor()->LockPosition();
        menu->Open();
        // The cursor is one of two kinds, and each names its hold differently. The cast that does
        // not fit gives nullptr, so only the matching check runs.
        if (auto* software = dynamic_cast<UISoftwareCursor*>(manager->GetCursor()))
            EXPECT_FALSE(software->IsFrozen());
        if (auto* hardware = dynamic_cast<UIHardwareCursor*>(manager->GetCursor()))
            EXPECT_FALSE(hardware->IsLocked());
        // A finished tutorial already counts as progress. Only when it is not done do the other
        // campaign records decide, and the pair blinks if they are empty as well.
        const bool blinks = c.tutorialDone ? false : !progress.HasProgress();
        EXPECT_EQ(Get<UIGeneralButton>(*menu, "campaign")->IsBlinking(), blinks);
        EXPECT_EQ(Get<UIGeneralButton>(*menu, "campaign2")->IsBlinking(), blinks);
        menu->Close();
    }
    progress.SetTutorialDone(wasDone);
    // Cleared before the page is destroyed, so the default callbacks cannot reach a deleted page.
    SW3Interface::PausePage = nullptr;
    manager->DestroyElement(page);
}

TEST_F(MainMenuTest, NoGameMayBeSavedWithoutAGame) {
    EXPECT_FALSE(CSw3LoadSaveMenu::CanSaveGame());
    int captures = 0;
    CSw3MainMenu::GetNeighbours() = CSw3MainMenu::DefaultNeighbours();
    // Counts the requests for a picture. Returning false means that none could be read, but the
    // point is that opening the menu must not even ask.
    CSw3MainMenu::GetNeighbours().readRenderTarget = [&](int&, int&, std::vector<uint8_t>&) {
        ++captures;
        return false;
    };
    WriteMenu();
    MakeMenu()->Open();
    EXPECT_EQ(captures, 0) << "no screenshot without a game to save";
}

TEST_F(MainMenuTest, EscapeGoesToTheFirstOpenScreenOfTheOrderAndTheMainMenuLast) {
    WriteMenu();
    WriteNotice();
    MakeMenu()->Open();
    SW3Interface::MainMenu = menu;
    Frame(1.0f / 60.0f);
    Settle();
    std::vector<int> backs;
    // The callbacks hold this array by reference, so changing an entry opens or closes a screen
    // without registering it again.
    bool open[MenuEscape::kPlaces] = {};
    for (int place = 0; place < MenuEscape::kPlaces; ++place)
        MenuEscape::SetScreen(MenuEscape::Place(place), {[&open, place] { return open[place]; },
                                                         [&backs, place] { backs.push_back(place); }});
    // Two screens are open and only one may receive the step back. It goes to the 2013 freeplay
    // screen, which comes before the lobby in the order; the lobby gets its turn once that one is
    // closed.
    open[MenuEscape::kLobby] = open[MenuEscape::kFreeplay2013] = true;
    EXPECT_TRUE(MenuEscape::OnSwitchMenu());
    EXPECT_EQ(backs, std::vector<int>{MenuEscape::kFreeplay2013});
    open[MenuEscape::kFreeplay2013] = false;
    EXPECT_TRUE(MenuEscape::OnSwitchMenu());
    EXPECT_EQ(backs.back(), MenuEscape::kLobby);
    open[MenuEscape::kLobby] = false;
    backs.clear();
    EXPECT_TRUE(MenuEscape::OnSwitchMenu()); // the main menu asks to quit
    EXPECT_TRUE(backs.empty());
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    // Even a screen that is open in the order gets nothing now: the notice comes first, and the
    // false result tells the caller that the key was not used.
    open[MenuEscape::kOptions] = true;
    EXPECT_FALSE(MenuEscape::OnSwitchMenu()) << "nothing while the notice is open";
    EXPECT_TRUE(backs.empty());
    // Done before the array and the list go out of scope, because the registered callbacks refer
    // to both.
    MenuEscape::ClearScreens();
    SW3Interface::MainMenu = nullptr;
}

// A 4-byte pixel source with red = x, green = y, blue = x + y (all mod 256), top row first.
bool Gradient(int w, int h, int& outW, int& outH, std::vector<uint8_t>& out) {
    outW = w, outH = h;
    out.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &out[(size_t(y) * w + x) * 4];
            // The bytes lie in the order blue, green, red, alpha. Pixel (200, 100) gets red 200,
            // green 100 and blue 300 - 256 = 44, and this wrap is what the expected sums below
            // have to repeat.
            p[2] = uint8_t(x), p[1] = uint8_t(y), p[0] = uint8_t(x + y), p[3] = 255;
        }
    return true;
}

TEST_F(MainMenuTest, TheThumbnailAveragesTheScreenshot) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1024, 768}, Case{1023, 767}, Case{1920, 1080}}) {
        // The menu is never opened. Asking for the thumbnail takes the screenshot by itself when
        // there is none yet.
        CSw3MainMenu m;
        CSw3MainMenu::GetNeighbours().readRenderTarget = [c](int& w, int& h, std::vector<uint8_t>& p) {
            return Gradient(c.w, c.h, w, h, p);
        };
        std::vector<uint8_t> out(CSw3MainMenu::kThumbBytes);
        int w = 0, h = 0, bpp = 0;
        // The result is the number of bytes written: 250 * 166 * 3 = 124500.
        ASSERT_EQ(m.GetSaveThumbnail(out.data(), w, h, bpp), 124500);
        EXPECT_EQ(w, 250);
        EXPECT_EQ(h, 166);
        EXPECT_EQ(bpp, 3);
        // Expected by summing the source rectangle directly.
        for (auto [tx, ty] : {std::pair{0, 0}, std::pair{125, 83}, std::pair{249, 165}}) {
            // Each thumbnail pixel covers the columns from tx * w / 250 up to, but not including,
            // the start of the next one, so no source pixel is lost or used twice. The cells
            // differ in size: at a width of 1023 the first covers columns 0 to 3, the last 1018 to
            // 1022.
            const int c0 = tx * c.w / 250, c1 = (tx + 1) * c.w / 250, r0 = ty * c.h / 166,
                      r1 = (ty + 1) * c.h / 166;
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int y = r0; y < r1; ++y)
                for (int x = c0; x < c1; ++x, ++n) r += uint8_t(x), g += uint8_t(y), b += uint8_t(x + y);
            const uint8_t* px = &out[(size_t(ty) * 250 + tx) * 3];
            // Integer division drops the remainder, so the mean is rounded down and not to the
            // nearest value.
            EXPECT_EQ(px[0], b / n) << c.w << " " << tx;
            EXPECT_EQ(px[1], g / n) << c.w << " " << tx;
            EXPECT_EQ(px[2], r / n) << c.w << " " << tx;
        }
    }
    // Hand-computed at 1024 x 768: (0, 0) covers columns 0-3 and rows 0-3.
    {
        CSw3MainMenu m;
        CSw3MainMenu::GetNeighbours().readRenderTarget = [](int& w, int& h, std::vector<uint8_t>& p) {
            return Gradient(1024, 768, w, h, p);
        };
        std::vector<uint8_t> out(CSw3MainMenu::kThumbBytes);
        int w, h, bpp;
        ASSERT_EQ(m.GetSaveThumbnail(out.data(), w, h, bpp), 124500);
        EXPECT_EQ(out[0], 3); // blue: mean of x + y over 0..3 x 0..3
        EXPECT_EQ(out[1], 1); // green: mean of 0..3 = 1.5 → 1
        EXPECT_EQ(out[2], 1); // red
    }
}

TEST_F(MainMenuTest, NoThumbnailWithoutATargetOrFromATooSmallOne) {
    CSw3MainMenu m;
    std::vector<uint8_t> out(CSw3MainMenu::kThumbBytes);
    int w = 0, h = 0, bpp = 0;
    // With no callback set there is no picture to read, and -1 tells the caller that the buffer
    // holds no thumbnail.
    EXPECT_EQ(m.GetSaveThumbnail(out.data(), w, h, bpp), -1);
    CSw3MainMenu::GetNeighbours().readRenderTarget = [](int& w2, int& h2, std::vector<uint8_t>& p) {
        // One column too few. With a width of 249 the first cell would run from 0 to 249 / 250 = 0
        // and be empty, so there would be nothing to average.
        return Gradient(249, 400, w2, h2, p);
    };
    EXPECT_EQ(m.GetSaveThumbnail(out.data(), w, h, bpp), -1);
    CSw3MainMenu::GetNeighbours().readRenderTarget = [](int& w2, int& h2, std::vector<uint8_t>& p) {
        // Wide enough but one row too low: 165 / 166 = 0 leaves the first row of cells empty in
        // the same way.
        return Gradient(300, 165, w2, h2, p);
    };
    EXPECT_EQ(m.GetSaveThumbnail(out.data(), w, h, bpp), -1);
}

// Back in the main menu after a game its screenshot goes; a save in the next game takes
// a new one into a buffer of its own.
TEST_F(MainMenuTest, TheEndedGamesScreenshotIsLetGoAndTheNextSaveTakesANewOne) {
    CSw3MainMenu m;
    int shade = 10, buffers = 0;
    CSw3MainMenu::GetNeighbours().readRenderTarget = [&shade](int& w, int& h, std::vector<uint8_t>& p) {
        w = 300, h = 200;
        // A picture in one flat shade, so each average equals the shade and a single output byte
        // tells which screenshot it came from.
        p.assign(size_t(w) * size_t(h) * 4, uint8_t(shade));
        return true;
    };
    // Counts the buffers, which shows whether one was reused or made anew even though the pictures
    // look alike.
    CSw3MainMenu::GetNeighbours().allocate = [&buffers](size_t bytes) {
        ++buffers;
        return static_cast<uint8_t*>(std::malloc(bytes));
    };
    std::vector<uint8_t> out(CSw3MainMenu::kThumbBytes);
    int w = 0, h = 0, bpp = 0;
    ASSERT_EQ(m.GetSaveThumbnail(out.data(), w, h, bpp), CSw3MainMenu::kThumbBytes);
    // The thumbnail above has already taken a screenshot and allocated its buffer. Taking another
    // of the same size writes over it.
    m.CaptureScreen();
    EXPECT_EQ(buffers, 1) << "a screen of the same size reuses its buffer";
    m.ReleaseScreenshot();
    EXPECT_FALSE(m.IsScreenshotValid());
    // A second release has nothing left to free and must do no harm, as the menu may be reached
    // twice without a save in between.
    m.ReleaseScreenshot();
    shade = 90;
    ASSERT_EQ(m.GetSaveThumbnail(out.data(), w, h, bpp), CSw3MainMenu::kThumbBytes);
    EXPECT_EQ(buffers, 2) << "the released buffer was not kept";
    EXPECT_EQ(out[0], 90) << "the new game's screen, not the ended one's";
}

TEST_F(MainMenuTest, AFailedScreenshotBufferRaisesOutOfMemory) {
    CSw3MainMenu m;
    CSw3MainMenu::GetNeighbours().readRenderTarget = [](int& w, int& h, std::vector<uint8_t>& p) {
        return Gradient(300, 200, w, h, p);
    };
    // Simulates the allocation failing. The screen read above succeeds, so the error can only come
    // from the missing buffer.
    CSw3MainMenu::GetNeighbours().allocate = [](size_t) -> uint8_t* { return nullptr; };
    try {
        m.CaptureScreen();
        FAIL() << "no error raised";
    } catch (const BLError& e) {
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_STREQ(e.GetSource(), "..\\GUI\\Sw3MainMenu");
        EXPECT_EQ(e.GetLine(), 1274);
    }
    // After the failure the menu must not claim to hold a picture, or a later save would read from
    // a buffer that was never made.
    EXPECT_FALSE(m.IsScreenshotValid());
}

// --- The notice ---

class NoticeTest : public MainMenuTest {};

TEST_F(NoticeTest, AMessageShowsTheSingleOkAndEndsWithThePlainWindow) {
    WriteNotice();
    CSw3Notice& notice = CSw3Notice::Instance();
    GetConsole()->Clear();
    // The third argument makes the notice a wait without buttons, and the last one asks for the
    // plain window whatever the edition.
    notice.Show(BLWString(u"ID_ALREADY_PATCHED"), true, false, nullptr, true);
    ASSERT_TRUE(notice.IsAttached());
    EXPECT_TRUE(Get(notice, "btnOk")->IsHidden());
    EXPECT_TRUE(Get(notice, "btnCancel")->IsHidden());
    EXPECT_FALSE(Get(notice, "btnOkSingle")->IsHidden());
    EXPECT_TRUE(Get(notice, "textHeader")->IsHidden());
    const auto lines = ConsoleLines();
    // The index of the first console line with the name, or -1. Failed loads are logged in the
    // order they were tried, so comparing two indices tells which picture was set later and
    // therefore remains.
    auto at = [&](const char* name) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(name) != std::string::npos) return int(i);
        return -1;
    };
    const int first = at("sm_textwindow_01.dds"), plain = at("sm_textwindow.dds'");
    ASSERT_GE(first, 0);
    ASSERT_GE(plain, 0);
    EXPECT_LT(first, plain) << "the skin replaces the message window";
    notice.Dismiss();
    notice.Show(BLWString(u"ID_WAIT_WHILE_UPDATING"), true, true, nullptr, true);
    for (const char* id : {"btnOk", "btnCancel", "btnOkSingle"})
        EXPECT_TRUE(Get(notice, id)->IsHidden()) << id;
}

TEST_F(NoticeTest, TheStyleChoosesTheWindowPicture) {
    struct Case {
        void (*select)();
        bool plain;
        const char* window;
    };
    // The first two rows have the same edition, so the plain flag alone decides between them. For
    // 2012 the picture is the plain one even without the flag.
    const Case cases[] = {{CSw3MainMenu::SelectEdition2014, true, "sm_textwindow.dds'"},
                          {CSw3MainMenu::SelectEdition2014, false, "sm_textwindow_2014.dds'"},
                          {CSw3MainMenu::SelectEdition2013, false, "sm_textwindow_2013.dds'"},
                          {CSw3MainMenu::SelectEdition2012, false, "sm_textwindow.dds'"}};
    WriteNotice();
    CSw3Notice& notice = CSw3Notice::Instance();
    for (const Case& c : cases) {
        c.select();
        GetConsole()->Clear();
        notice.Ask(BLWString(u"ID_REALLY_QUIT"), true, nullptr, BLWString(u""), c.plain);
        const auto lines = ConsoleLines();
        std::string last;
        for (const std::string& line : lines)
            if (line.find("sm_textwindow") != std::string::npos) last = line;
        EXPECT_NE(last.find(c.window), std::string::npos) << c.window << " / " << last;
        notice.Dismiss();
    }
    // Without the window picture nothing is set and nothing fails.
    std::string layout = kMainMenuNoticeLayout;
    // Takes out everything from the only bitmap to the end of the box, which leaves the texts and
    // buttons as they were.
    layout.erase(layout.find("<StaticBitmap"), layout.find("</Box>") - layout.find("<StaticBitmap"));
    Write("gui/MainMenu/Notice.xml", layout);
    GetConsole()->Clear();
    notice.Show(BLWString(u"ID_ALREADY_PATCHED"), true, false, nullptr, false);
    EXPECT_TRUE(notice.IsAttached());
    EXPECT_FALSE(HasLine("sm_textwindow"));
    notice.Dismiss();
}

TEST_F(NoticeTest, AnswersReachOnlyTheOwnerWithTheNoticeAsSender) {
    WriteNotice();
    struct Listener : public UIBox {
        bool OnEvent(UIEvent* e) override {
            // The answer and the owner are read while the event is being delivered. Both must
            // still be in place at that point, so the notice may not reset them before it has told
            // its owner.
            if (e->GetType() == 6 && e->GetSender() == &CSw3Notice::Instance()) {
                owner = CSw3Notice::Instance().GetOwner();
                confirmed = CSw3Notice::Instance().WasConfirmed();
                ++closes;
            }
            return false;
        }
        UIElement* owner = nullptr;
        bool confirmed = false;
        int closes = 0;
    };
    auto* listener = new Listener();
    manager->AddRootElement(listener);
    CSw3Notice& notice = CSw3Notice::Instance();
    struct Case {
        const char* button;
        bool question, confirmed;
    };
    // The single OK of a message counts as confirmed, just as the OK of a question does; only
    // Cancel gives a no.
    for (Case c :
         {Case{"btnOk", true, true}, Case{"btnCancel", true, false}, Case{"btnOkSingle", false, true}}) {
        listener->closes = 0;
        if (c.question)
            notice.Ask(BLWString(u"ID_REALLY_QUIT"), true, listener, BLWString(u"ID_H"), true);
        else
            notice.Show(BLWString(u"ID_ALREADY_PATCHED"), true, false, listener, true);
        Click(Get(notice, c.button));
        EXPECT_FALSE(notice.IsAttached()) << c.button;
        EXPECT_EQ(listener->closes, 1) << c.button;
        EXPECT_EQ(listener->owner, listener) << c.button;
        EXPECT_EQ(listener->confirmed, c.confirmed) << c.button;
    }
    // Ask keeps the last answer until a button gives a new one.
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), false, nullptr, BLWString(u""), true);
    // The yes comes from the last case above, the single OK. An owner must therefore read the
    // answer in the closing event and not right after asking.
    EXPECT_TRUE(notice.WasConfirmed());
    EXPECT_EQ(notice.GetOwner(), nullptr);
    notice.Dismiss();
    // Dismissed by its opener, a question was not answered: its owner reads no yes.
    listener->closes = 0;
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), false, listener, BLWString(u""), true);
    notice.Dismiss();
    EXPECT_EQ(listener->closes, 1);
    EXPECT_FALSE(listener->confirmed) << "an earlier answer is not this question's";
    // Taken off the manager before it is destroyed, so the manager keeps no pointer to it.
    manager->RemoveElement(listener);
    manager->DestroyElement(listener);
}

TEST_F(NoticeTest, TheTitleBarSaysWhatKindOfBoxItIs) {
    WriteNotice();
    CSw3Notice& notice = CSw3Notice::Instance();
    auto title = [&] {
        auto* text = Get<UIStaticText>(notice, "textTitle");
        // Compares the text id and not the text shown, so the test does not depend on any language
        // file.
        return text ? std::u16string(text->GetTextId().GetText()) : u"(none)";
    };
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), true, nullptr, BLWString(u""), true);
    EXPECT_EQ(title(), u"ID_NOTICE_TITLE_QUESTION");
    notice.Dismiss();
    notice.Show(BLWString(u"ID_ALREADY_PATCHED"), true, false, nullptr, true);
    EXPECT_EQ(title(), u"ID_NOTICE_TITLE_MESSAGE");
    notice.Dismiss();
    notice.Show(BLWString(u"ID_WAIT_WHILE_UPDATING"), true, true, nullptr, true);
    EXPECT_EQ(title(), u"ID_NOTICE_TITLE_WAIT");
    EXPECT_FALSE(Get<UIStaticText>(notice, "textTitle")->IsHidden());
    notice.Dismiss();
}

TEST_F(NoticeTest, ReturnAndEscapeAnswerAsTheButtonsShownDo) {
    WriteNotice();
    struct Listener : public UIBox {
        bool OnEvent(UIEvent* e) override {
            if (e->GetType() == 6 && e->GetSender() == &CSw3Notice::Instance()) {
                confirmed = CSw3Notice::Instance().WasConfirmed();
                ++closes;
            }
            return false;
        }
        bool confirmed = false;
        int closes = 0;
    };
    auto* listener = new Listener();
    manager->AddRootElement(listener);
    CSw3Notice& notice = CSw3Notice::Instance();
    enum Kind { kQuestion, kMessage, kWait };
    struct Case {
        Kind kind;
        bool escape;
        bool taken, confirmed;
    };
    // A question tells the two keys apart: Return is yes, Escape is no. A message has only one
    // button, so both keys confirm it. A wait shows no button and takes neither key.
    const Case cases[] = {
        {kQuestion, false, true, true}, {kQuestion, true, true, false}, {kMessage, false, true, true},
        {kMessage, true, true, true},   {kWait, false, false, false},   {kWait, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.escape ? " Escape" : " Return"));
        listener->closes = 0;
        if (c.kind == kQuestion)
            notice.Ask(BLWString(u"ID_REALLY_QUIT"), true, listener, BLWString(u""), true);
        else
            notice.Show(BLWString(u"ID_ALREADY_PATCHED"), true, c.kind == kWait, listener, true);
        EXPECT_EQ(c.escape ? notice.CancelByKey() : notice.ConfirmByKey(), c.taken);
        // A key that was taken closes the notice, and one that was refused leaves it open with no
        // event sent.
        EXPECT_EQ(notice.IsAttached(), !c.taken) << "a wait is not put away by a key";
        EXPECT_EQ(listener->closes, c.taken ? 1 : 0);
        // Looked at only after an answer, because otherwise the listener still holds the value of
        // an earlier case.
        if (c.taken) {
            EXPECT_EQ(listener->confirmed, c.confirmed);
        }
        // Only the two waits are still open here. They are put away so that the next case starts
        // with a closed notice.
        if (notice.IsAttached()) notice.Dismiss();
    }
    EXPECT_FALSE(notice.ConfirmByKey()) << "nothing to answer while closed";
    EXPECT_FALSE(notice.CancelByKey());
    manager->RemoveElement(listener);
    manager->DestroyElement(listener);
}

TEST_F(NoticeTest, AQuestionIsClickableInTheRestrictedModeAndAModalNoticeTakesEveryPoint) {
    WriteNotice();
    CSw3Notice& notice = CSw3Notice::Instance();
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), true, nullptr, BLWString(u""), true);
    auto* ok = Get<UIGeneralButton>(notice, "btnOk");
    auto* cancel = Get<UIGeneralButton>(notice, "btnCancel");
    EXPECT_FALSE(ok->IsBlinking());
    // The buttons do not blink, yet they must take clicks in the mode that otherwise admits only
    // blinking ones; if not, the player could not answer the question.
    EXPECT_TRUE(ok->TakesRestrictedPointer());
    EXPECT_TRUE(cancel->TakesRestrictedPointer());
    UITransform root;
    // Starts out as a real element, so the nullptr expected below proves that the hit test wrote
    // its result.
    UIElement* hit = ok;
    // True together with no element means the point is used up without hitting a button, so
    // nothing behind the notice gets the click.
    EXPECT_TRUE(notice.HitTest(5, 5, root, &hit)) << "a modal notice owns every point";
    EXPECT_EQ(hit, nullptr);
    notice.Dismiss();
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), false, nullptr, BLWString(u""), true);
    EXPECT_FALSE(notice.HitTest(5, 5, root, &hit)) << "a non-modal one leaves the rest reachable";
}

TEST_F(NoticeTest, WithoutALayoutTheFlagsAreSetButNothingIsAttached) {
    CSw3Notice& notice = CSw3Notice::Instance();
    int dummy = 0;
    // Only an address to compare with; no UI element lies behind it. This works as long as a
    // notice that was never attached sends its owner nothing when dismissed.
    auto* owner = reinterpret_cast<UIElement*>(&dummy);
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), true, owner, BLWString(u""), true);
    EXPECT_FALSE(notice.IsAttached());
    EXPECT_TRUE(notice.IsQuestion());
    EXPECT_TRUE(notice.IsModal());
    EXPECT_EQ(notice.GetOwner(), owner);
    // This answer follows the request and not the dialog: it becomes true with Ask even though
    // nothing is on the screen, and Dismiss has to be called to end it.
    EXPECT_TRUE(CSw3Notice::IsOpenNow());
    notice.Dismiss();
    EXPECT_FALSE(CSw3Notice::IsOpenNow());
}

} // namespace
