// The credits menu (the rising text, Back and Escape with the slides) and the
// modifications menu (author and comment of the chosen package, OK only for a usable one,
// the switch with the music started again).

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3ModList.h"
#include "GUI/menus/CSw3CreditsMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3ModsMenu.h"
#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "support/bytebuilder.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds the bytes of a font definition: one record for each code from 32 to 126, that is 95
// records of ten bytes (one U16 and four I16), 950 bytes in all. Every record carries the same
// four numbers after its code, so no check can depend on the shape of a letter.
std::vector<uint8_t> DefFont() {
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) b.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
    return b.bytes;
}

// The kind goes into both the opening and the closing tag, so one helper serves DualButton and
// plain Button. The id is pasted in as it is and must not hold characters that XML would need
// escaped.
std::string Button(const char* id, const char* kind = "DualButton") {
    return std::string("<") + kind + " id=\"" + id +
           "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></" + kind + ">";
}

// With withBox false the layout lacks only the Sw3CreditsBox; both sliders and both Back buttons
// stay, so the menu can still be opened and left.
std::string Credits(bool withBox = true) {
    // The first literal is wrapped in a std::string because the conditional after it yields a
    // plain pointer, and two character pointers cannot be joined with +.
    return std::string(
               "<dialog id=\"Credits\" version=\"1\"><Box id=\"creditsmenu\" width=\"800\" height=\"600\">") +
           (withBox ? "<Sw3CreditsBox id=\"boxCredits\" y=\"100\" creditsfile=\"base:credits.txt\">"
                      "<texttemplate id=\"line\" height=\"10\" font=\"base:Fonts/t\" "
                      "width=\"200\"/></Sw3CreditsBox>"
                    : "") +
           "<Box id=\"CreditsSliderLeft\" x=\"20\" width=\"300\" height=\"200\">" + Button("btnCreditsBack") +
           Button("btnCreditsBack2") +
           "</Box><Box id=\"CreditsSliderRight\" x=\"500\" width=\"300\" height=\"600\"/></Box></dialog>";
}

// The main menu with its sixteen buttons, so that its slide-in can be seen.
std::string MainMenuLayout() {
    std::string xml = "<dialog id=\"Main\" version=\"1\"><Box id=\"mainmenu\" width=\"10\" height=\"10\">";
    for (const char* id : {"campaign", "freeplay", "multiplayer", "achievements", "options", "checkpatch",
                           "credits", "quit"}) {
        xml += Button(id);
        // Each name gives a pair, such as campaign and campaign2, so eight names make the sixteen
        // buttons. The temporary string lives until the end of the statement, which keeps its
        // c_str() valid during the call.
        xml += Button((std::string(id) + "2").c_str());
    }
    for (const char* id : {"bmpBackground", "bmpBackgroundFrame", "bmpSliderTopLeft", "bmpSliderDownLeft"})
        xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\"/>";
    xml += "<Box id=\"mainmenubox\" width=\"400\" height=\"300\"/><Box id=\"SliderTopLeft\" x=\"20\" "
           "width=\"300\" "
           "height=\"200\"/><Box id=\"SliderDownLeft\" x=\"20\" y=\"400\" width=\"300\" height=\"200\"/><Box "
           "id=\"TestMap\" width=\"5\" height=\"5\"/>";
    return xml + "</Box></dialog>";
}

// The row is the template placed inside the list's element. At a height of 20 in a list of 60
// there is room for three rows, fewer than the four items of the longest list tested here.
std::string Mods() {
    std::string row = Button("btnSelect", "Button") +
                      "<StaticBitmap id=\"bmpIcon\" image=\"base:gui/px.dds\"/>" +
                      "<StaticBitmap id=\"bmpSelectedBG\" image=\"base:gui/px.dds\"/>";
    for (const char* id : {"textNameNormal", "textNameSelected"})
        row +=
            std::string("<StaticText id=\"") + id + "\" font=\"base:Fonts/t\" width=\"200\" height=\"10\"/>";
    return "<dialog id=\"Mods\" version=\"1\"><Box id=\"modsmenu\" width=\"600\" height=\"400\">" +
           Button("btnOk", "Button") + Button("btnCancel", "Button") + Button("btnScrollUp", "Button") +
           Button("btnScrollDown", "Button") +
           "<StaticText id=\"textAuthor\" font=\"base:Fonts/t\" width=\"300\" height=\"10\"/>"
           "<StaticText id=\"textComment\" font=\"base:Fonts/t\" width=\"300\" height=\"10\"/>"
           "<Sw3ModList id=\"listMods\" width=\"300\" height=\"60\" canselect=\"true\"><prev id=\"p\"/><next "
           "id=\"n\"/><element id=\"row\" height=\"20\">" +
           row + "</element></Sw3ModList></Box></dialog>";
}

// The fixture owns the menus: a test creates credits or mods itself and leaves the pointer set,
// and TearDown closes and destroys whatever is still there.
class MenusTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", DefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        // Two bytes a character, low byte first: the lines A, B and C, with no line break after
        // the last.
        Write("credits.txt", std::vector<uint8_t>{'A', 0, '\n', 0, 'B', 0, '\n', 0, 'C', 0});
        Write("gui/MainMenu/Credits/credits.xml", Credits());
        Write("gui/MainMenu/mods/modsmenu.xml", Mods());
        Write("gui/MainMenu/mainmenu.xml", MainMenuLayout());
        mainMenu = new CSw3MainMenu();
        // The menus under test reach the main menu through this static pointer, so it has to be
        // set before one of them is left or switches the package.
        SW3Interface::MainMenu = mainMenu;
    }
    void TearDown() override {
        // The casts give both pointers one type for the list. A null entry means that the test
        // never made that menu or has already destroyed it.
        for (CSw3Dialog* d : {static_cast<CSw3Dialog*>(credits), static_cast<CSw3Dialog*>(mods)})
            if (d) {
                if (d->IsAttached()) d->Close();
                manager->DestroyElement(d);
            }
        // The qualified name calls the base class's Close directly, whatever CSw3MainMenu itself
        // does on closing.
        if (mainMenu->IsAttached()) mainMenu->UIDialog::Close();
        // Cleared before the menu is destroyed, so that the static pointer never refers to a dead
        // object.
        SW3Interface::MainMenu = nullptr;
        manager->DestroyElement(mainMenu);
        ModManager::DestroyInstance();
        // The variable and the paths are global and would carry over into the next test: the OK
        // test leaves "firemod" active, and InstallMods moves fs_execdir.
        SetActiveModVariable("");
        fs_execdir.ResetToDefault();
        BLFileSystem::RemoveDevice(u"mod");
        GuiTest::TearDown();
    }
    // Time moves first, then the dialog is updated, so n frames cover n * dt seconds: 15 at the
    // default 0.1 make 1.5 s.
    void Frames(CSw3Dialog* d, int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            d->Update();
        }
    }
    void Send(UIElement* sender, int type) {
        UIEvent event(type, sender);
        manager->BroadcastEvent(&event);
    }
    // Gives null both for an id that is not found and for an element of another type than T.
    template <class T = UIElement>
    static T* In(UIContainer* in, const char* id) {
        UIBase* found = in->FindById(id);
        return found ? dynamic_cast<T*>(found) : nullptr;
    }
    // Each tuple is name, major and minor version. Call this before the modifications menu is
    // created, since it replaces the ModManager instance.
    void InstallMods(const std::vector<std::tuple<std::string, int, int>>& packages) {
        fs_execdir.SetWString(os::Utf8ToWide((root / "run").string() + "/").c_str());
        std::filesystem::create_directories(root / "run");
        // The comment attribute is escaped, so after parsing it reads <b> followed by the name; a
        // test checks that exactly this text is shown.
        for (const auto& [name, major, minor] : packages)
            Write("mods/" + name + "/q4mod.info", "<q4mod><mod name=\"" + name + "\" author=\"Au " + name +
                                                      "\" comment=\"&lt;b&gt;" + name + "\" major=\"" +
                                                      std::to_string(major) + "\" minor=\"" +
                                                      std::to_string(minor) + "\"/></q4mod>");
        // The new instance is made only after the info files are written, so that it finds these
        // packages.
        ModManager::DestroyInstance();
        ModManager::CreateInstance();
    }

    CSw3MainMenu* mainMenu = nullptr;
    CSw3CreditsMenu* credits = nullptr;
    CSw3ModsMenu* mods = nullptr;
};

// --- Credits ---

TEST_F(MenusTest, TheCreditsRiseTwentyUnitsASecondAtAnyFrameRate) {
    // Both passes last one second: 8 frames of 0.125 s and 60 of 1/60 s. Each must end 20 units
    // higher, within the small rounding error of the summed steps.
    for (int frames : {8, 60}) {
        credits = new CSw3CreditsMenu();
        credits->Open();
        ASSERT_TRUE(credits->IsAttached()) << ::testing::PrintToString(ConsoleLines());
        UIElement* box = credits->GetCreditsBox();
        ASSERT_NE(box, nullptr);
        const float start = box->GetTransform().y;
        Frames(credits, frames, 1.0f / float(frames));
        EXPECT_NEAR(box->GetTransform().y, start - 20.0f, 1e-3) << frames << " frames a second";
        credits->Close();
        manager->DestroyElement(credits);
        // The test destroyed this menu itself, so the pointer is cleared; otherwise TearDown would
        // destroy it a second time.
        credits = nullptr;
    }
}

TEST_F(MenusTest, TheCreditsStartAgainOnceTheyHaveRisenPastTheirHeight) {
    credits = new CSw3CreditsMenu();
    credits->Open();
    UIElement* box = credits->GetCreditsBox();
    // A fixed height and a start at 0 make the numbers known: 1.5 s at 20 units a second is
    // exactly 30.
    box->SetHeight(30.0f);
    box->SetY(0.0f, box->GetTransform().offsetY);
    Frames(credits, 15); // 1.5 s: 30 units up, not past
    EXPECT_NEAR(box->GetTransform().y, -30.0f, 1e-3);
    // The sixteenth frame would reach -32, which is past the height. The box returns to exactly 0
    // and the extra 2 units are not carried over.
    Frames(credits, 1);
    EXPECT_EQ(box->GetTransform().y, 0.0f);
}

TEST_F(MenusTest, BackDuringTheSlideInLeavesForTheMainMenuOnceTheRightPanelStops) {
    credits = new CSw3CreditsMenu();
    credits->Open();
    // Only 0.05 s, so that the panel is still moving when Back arrives.
    Frames(credits, 1, 0.05f);
    ASSERT_TRUE(credits->IsSliding());
    credits->OnBack();
    EXPECT_FALSE(credits->IsBusy()) << "Escape waits for the panel";
    Send(In(credits, "btnCreditsBack2"), 0);
    EXPECT_TRUE(credits->IsBusy()) << "a press of Back does not";
    Frames(credits, 2);
    EXPECT_TRUE(credits->IsAttached());
    Frames(credits, 10);
    EXPECT_FALSE(credits->IsAttached());
    EXPECT_TRUE(mainMenu->IsAttached());
    EXPECT_EQ(mainMenu->GetSlideState(), CSw3MainMenu::kSlidingIn);
}

TEST_F(MenusTest, CreditsWithoutTheirTextStillWork) {
    // Replaces the layout written by SetUp, which must happen before the menu is opened.
    Write("gui/MainMenu/Credits/credits.xml", Credits(false));
    credits = new CSw3CreditsMenu();
    credits->Open();
    ASSERT_TRUE(credits->IsAttached());
    EXPECT_EQ(credits->GetCreditsBox(), nullptr);
    Frames(credits, 10);
    credits->OnBack();
    Frames(credits, 10);
    EXPECT_FALSE(credits->IsAttached());
}

// --- Modifications ---

TEST_F(MenusTest, TheChosenPackageShowsItsAuthorAndCommentAndOkOnlyWhenUsable) {
    // The expected author line is this text, a colon and a space, then the author: "Made by: Au
    // a_old".
    GetStringTable()->Add(u"ID_MOD_INFO_AUTHOR", u"Made by");
    // The versions lie on both sides of the limit: 2.1 and 3.0 are usable, as is 3.1 in the OK
    // test, while 3.2 is not. Item 0 is the plain game, so the packages are items 1 to 3.
    InstallMods({{"a_old", 2, 1}, {"b_same", 3, 0}, {"c_new", 3, 2}});
    mods = new CSw3ModsMenu();
    mods->Open();
    ASSERT_TRUE(mods->IsAttached()) << ::testing::PrintToString(ConsoleLines());
    UISw3ModList* list = mods->GetList();
    ASSERT_EQ(list->GetItemCount(), 4) << "the plain game and three packages";
    auto* author = In<UIStaticText>(mods, "textAuthor");
    auto* comment = In<UIStaticText>(mods, "textComment");
    auto* ok = In<UIGeneralButton>(mods, "btnOk");
    Frames(mods, 1);
    EXPECT_TRUE(author->IsHidden());
    EXPECT_TRUE(comment->IsHidden());
    EXPECT_TRUE(ok->IsDisabled());
    struct Case {
        int item;
        const char16_t* author;
        bool usable;
    };
    const Case cases[] = {
        {1, u"Made by: Au a_old", true}, {2, u"Made by: Au b_same", true}, {3, u"Made by: Au c_new", false}};
    for (const Case& c : cases) {
        list->SetSelected(c.item);
        // The texts and the OK button follow the selection in Update, so a frame has to pass
        // before they are checked.
        Frames(mods, 1);
        EXPECT_EQ(std::u16string(author->GetText().GetText()), c.author);
        EXPECT_FALSE(author->IsHidden());
        EXPECT_FALSE(comment->IsHidden());
        EXPECT_EQ(ok->IsDisabled(), !c.usable) << c.item;
    }
    EXPECT_EQ(std::u16string(comment->GetText().GetText()), u"<b>c_new") << "markup shown as written";
    // A double click on the unusable one does nothing; Escape closes.
    Send(In(list->GetRows()[2], "btnSelect"), 1);
    EXPECT_TRUE(mods->IsAttached());
    EXPECT_EQ(GetActiveModVariable(), "");
    list->ClearSelection();
    Frames(mods, 1);
    EXPECT_TRUE(author->IsHidden());
    EXPECT_TRUE(ok->IsDisabled());
    // Unlike the credits, this menu closes within the call, with no frames for a slide.
    mods->OnBack();
    EXPECT_FALSE(mods->IsAttached());
}

TEST_F(MenusTest, OkSwitchesToThePackageAndStartsTheMusicAgain) {
    InstallMods({{"firemod", 3, 1}});
    mods = new CSw3ModsMenu();
    mods->Open();
    mods->GetList()->SetSelected(1);
    // OK is disabled until an update has seen the selection, so this frame comes before the press.
    Frames(mods, 1);
    Send(In(mods, "btnOk"), 2);
    EXPECT_FALSE(mods->IsAttached());
    EXPECT_EQ(GetActiveModVariable(), "firemod");
    // No frame runs after the press, so the countdown still holds its starting value.
    EXPECT_EQ(mainMenu->GetMusicCountdown(), 2) << "two frames later";
}

TEST_F(MenusTest, ALayoutWithoutAPartLeavesEitherMenuClosed) {
    // Both layouts keep their outer Box but nothing inside it. Open then leaves the dialog
    // unattached, and TearDown destroys it without closing it.
    Write("gui/MainMenu/mods/modsmenu.xml", "<dialog id=\"x\" version=\"1\"><Box id=\"modsmenu\"/></dialog>");
    Write("gui/MainMenu/Credits/credits.xml",
          "<dialog id=\"x\" version=\"1\"><Box id=\"creditsmenu\"/></dialog>");
    mods = new CSw3ModsMenu();
    mods->Open();
    EXPECT_FALSE(mods->IsAttached());
    credits = new CSw3CreditsMenu();
    credits->Open();
    EXPECT_FALSE(credits->IsAttached());
}

} // namespace
