// The load and save menu: the save folder listed on opening, the preview of the chosen
// save, Delete after the question, Load and Back after the slide-out, and the preview
// given up on closing and when the device loses its resources.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3SaveGameList.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/common/archive.h"
#include "Game/scene/SaveGame.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/vtexture.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "support/bytebuilder.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The table holds 95 records, one for each character code from 32 to 126, and gives them all the
// same four numbers. SetUp writes it beside the picture t.dds, and the layouts name the two
// together as base:Fonts/t. A character outside that range has no record here.
std::vector<uint8_t> LoadsavemenuDefFont() {
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) b.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
    return b.bytes;
}

// The kind goes into both the opening and the closing tag, so the element stays well formed for
// DualButton and for the plain Button that the scroll buttons ask for.
std::string LoadSaveButton(const char* id, const char* kind = "DualButton") {
    return std::string("<") + kind + " id=\"" + id +
           "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></" + kind + ">";
}

// Builds the whole dialog as one string, the row template first because it is set into the middle
// of the list element. The ids are the ones the menu and the tests look up, and a layout short of
// its parts leaves the menu closed, as the last test of this fixture shows.
std::string Layout() {
    std::string row = "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>"
                      "<StaticBitmap id=\"bmpScreenshot\" image=\"base:gui/px.dds\"/>"
                      "<StaticBitmap id=\"bmpSelectedBG\" image=\"base:gui/px.dds\"/>"
                      "<TextEdit id=\"editName\" width=\"100\" height=\"20\" font=\"base:Fonts/t\" "
                      "cursorimage=\"base:gui/px.dds\"/>";
    for (const char* id : {"textNameNormal", "textNameSelected", "textNumberNormal", "textNumberSelected"})
        row +=
            std::string("<StaticText id=\"") + id + "\" font=\"base:Fonts/t\" width=\"100\" height=\"10\"/>";
    // The list is 60 high and its row element 20, which gives 60 / 20 = 3 visible rows; the scroll
    // test counts on exactly that. SavegameThumb and BmpLoadSaveRight carry no image here, so a
    // bitmap found on them later was put there by the menu.
    return "<dialog id=\"LoadSave\" version=\"1\"><Box id=\"loadsavemenu\" width=\"800\" height=\"600\">"
           "<Box id=\"LoadSaveSliderTopLeft\" x=\"20\" width=\"300\" height=\"200\">" +
           LoadSaveButton("LoadSaveBtnLoadGame") + LoadSaveButton("LoadSaveBtnLoadGame2") +
           LoadSaveButton("LoadSaveBtnDelete") + LoadSaveButton("LoadSaveBtnDelete2") +
           "</Box><Box id=\"LoadSaveSliderDownLeft\" x=\"20\" y=\"300\" width=\"300\" height=\"200\">" +
           LoadSaveButton("LoadSaveBtnBack") + LoadSaveButton("LoadSaveBtnBack2") +
           "</Box><Box id=\"LoadSaveRightSlider\" x=\"500\" width=\"300\" height=\"600\">" +
           LoadSaveButton("btnScrollUp", "Button") + LoadSaveButton("btnScrollDown", "Button") +
           "<StaticBitmap id=\"SavegameThumb\"/>"
           "<Sw3SaveGameList id=\"listSavegames\" y=\"200\" width=\"300\" height=\"60\" canselect=\"true\">"
           "<prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\">" +
           row +
           "</element></Sw3SaveGameList></Box>"
           "<StaticBitmap id=\"BmpLoadSaveRight\"/><StaticBitmap id=\"bmpBackgroundFrame\" "
           "image=\"base:gui/px.dds\"/></Box></dialog>";
}

// The tests answer the question through btnOk and btnCancel and read the reason from textMessage,
// so these three ids have to stay.
const char* kLoadSaveNoticeLayout =
    "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
    "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<Button id=\"btnOk\" width=\"100\" height=\"30\"/><Button id=\"btnCancel\" width=\"100\" height=\"30\"/>"
    "</Box></dialog>";

// Sets up a menu on a temporary folder but leaves it closed: a test first writes its saves, its
// pictures or another layout and chooses the edition, and then calls Open itself, since the menu
// reads all of these while opening.
class LoadSaveMenuTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", LoadsavemenuDefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        Write("gui/MainMenu/LoadSave/loadsavemenu.xml", Layout());
        Write("gui/MainMenu/Notice.xml", std::string(kLoadSaveNoticeLayout));
        std::filesystem::create_directories(root / "save");
        // The folder was just made through std::filesystem, past the os layer, so that layer's
        // remembered paths are dropped before the device is pointed at it.
        os::InvalidatePathCache();
        // From here a name such as save:a.qsg stands for the file root/save/a.qsg, which lets the
        // tests check and remove saves directly on the disk.
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide((root / "save").string() + "/").c_str()));
        // The opened menus and the edition are kept by the class and not by an object, so they
        // would carry over from one test to the next. TearDown clears them again for the same
        // reason.
        CSw3MainMenu::ClearOpenedMenus();
        CSw3MainMenu::ResetEditionMode();
        mainMenu = new CSw3MainMenu();
        SW3Interface::MainMenu = mainMenu;
        menu = new CSw3LoadSaveMenu();
    }
    // Takes things down from the top: the notice first, since it may still have the menu as its
    // owner, then the menu, then the main menu. The interface's pointer is set to null before the
    // main menu is destroyed, so that it never points at a dead object.
    void TearDown() override {
        CSw3Notice& notice = CSw3Notice::Instance();
        if (notice.IsAttached()) notice.Dismiss();
        if (menu->IsAttached()) menu->Close();
        manager->DestroyElement(menu);
        SW3Interface::MainMenu = nullptr;
        manager->DestroyElement(mainMenu);
        CSw3MainMenu::ClearOpenedMenus();
        CSw3MainMenu::ResetEditionMode();
        BLFileSystem::RemoveDevice(u"save");
        GuiTest::TearDown();
    }
    // A save with that comment, minutes after a fixed time, and a thumbnail of that size
    // whose bytes count up.
    void WriteSave(const std::string& name, const char16_t* comment, int minutes, int width = 250,
                   int height = 166) {
        SaveGameHeader h;
        h.SetComment(comment);
        // One minute is 600,000,000 units, that is ten million a second. The product has to fit 32
        // bits: 7 minutes give 4,200,000,000 and still fit, while 8 would wrap round and sort as
        // older than a save of one minute. The tests use 1 to 5.
        h.createdLow = uint32_t(minutes) * 600000000u;
        h.width = uint32_t(width);
        h.height = uint32_t(height);
        // The bytes run from 0 to 250 and begin again, so neighbouring bytes differ and a swapped
        // colour order shows in the preview. The loop fills the buffer at the size it already has;
        // the width and height above are only the sizes the header claims.
        for (size_t i = 0; i < h.pixels.size(); ++i) h.pixels[i] = uint8_t(i % 251);
        const std::vector<uint8_t> block = h.Write();
        EArchive a;
        // The header block is handed over on opening, ahead of the archived body. A failed ASSERT
        // in this helper ends only the helper: the test is marked as failed but runs on.
        ASSERT_TRUE(a.OpenWrite(BLWString(os::NarrowToWide("save:" + name).c_str()), block.data(),
                                int(block.size())));
        // This one zero is the whole body between header and end. The double-click test needs it
        // so: the file is complete, yet loading it must find that it holds no world.
        a.Write(int32_t(0));
        ASSERT_TRUE(WriteSaveGameEnd(a)) << "ends as a whole save ends";
    }
    // One frame is the interface's step followed by the menu's own Update, called by hand. At the
    // usual 0.1 seconds ten frames make one second, which is enough for the panels to finish
    // sliding in or out.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            menu->Update();
        }
    }
    UIGeneralButton* ButtonOf(const char* id) {
        // An id the layout lacks gives null here, which the scroll test checks for before it
        // clicks.
        UIBase* found = menu->FindById(id);
        return found ? found->AsGeneralButton() : nullptr;
    }
    void Click(UIElement* sender, int type = 2) {
        // The event is broadcast with the element as its sender, with no mouse and no position
        // involved. The same helper therefore reaches the menu's buttons, the list's rows and the
        // notice's buttons. Type 2 serves for the plain clicks, and the double-click test passes
        // 1.
        UIEvent event(type, sender);
        manager->BroadcastEvent(&event);
    }

    CSw3MainMenu* mainMenu = nullptr;
    CSw3LoadSaveMenu* menu = nullptr;
};

TEST_F(LoadSaveMenuTest, OpeningListsTheSavesAndNothingChosenLeavesOnlyBack) {
    WriteSave("a.qsg", u"A", 1);
    // The saves are written in the order A, C, B, and C has the latest time. The first row is
    // therefore neither the first file written nor the first by name, and only sorting by time
    // brings C to the top.
    WriteSave("c.qsg", u"C", 3);
    WriteSave("b.qsg", u"B", 2);
    Write("gui/MainMenu/LoadSave/sm_loadingmenu_2013.dds", uitest::MakeDds(4, 4));
    // The edition and its picture must be in place before Open, because the menu picks the image
    // for the right frame while opening.
    CSw3MainMenu::SelectEdition2013();
    menu->Open();
    ASSERT_TRUE(menu->IsAttached()) << ::testing::PrintToString(ConsoleLines());
    UISw3SaveGameList* list = menu->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItem(0)->header.GetComment(), u"C") << "newest first";
    EXPECT_EQ(menu->GetLastShown(), -1);
    auto* frame = dynamic_cast<UIStaticBitmap*>(menu->FindById("BmpLoadSaveRight"));
    ASSERT_NE(frame->GetBitmap(), nullptr);
    EXPECT_EQ(std::u16string(frame->GetBitmap()->GetName().GetText()),
              u"base:gui/MainMenu/LoadSave/sm_loadingmenu_2013.dds");
    EXPECT_TRUE(dynamic_cast<UIElement*>(menu->FindById("bmpBackgroundFrame"))->IsHidden());
    Frames(1);
    for (const char* id :
         {"LoadSaveBtnLoadGame", "LoadSaveBtnLoadGame2", "LoadSaveBtnDelete", "LoadSaveBtnDelete2"})
        EXPECT_TRUE(ButtonOf(id)->IsDisabled()) << id;
    EXPECT_FALSE(ButtonOf("LoadSaveBtnBack")->IsDisabled());
    // Both methods are called directly, past the disabled buttons, to show that they check for a
    // missing choice themselves and do not rely on the buttons being grey.
    menu->LoadSelected();
    menu->DeleteSelected();
    EXPECT_TRUE(menu->IsAttached()) << "nothing chosen: nothing loaded";
    EXPECT_EQ(list->GetItemCount(), 3) << "nothing deleted";

    Frames(10); // the slide-in ends
    Click(ButtonOf("LoadSaveBtnBack2"));
    EXPECT_TRUE(menu->IsBusy());
    Click(ButtonOf("LoadSaveBtnLoadGame")); // refused while busy
    Frames(10);
    EXPECT_FALSE(menu->IsAttached());
    // The whole list is compared, so a second menu opened by the refused Load click would fail the
    // test as well.
    EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), std::vector<std::string>{"CSw3CampaignMenu2013"});
}

TEST_F(LoadSaveMenuTest, BackOpensTheCampaignMenuOfTheEdition) {
    struct Case {
        void (*edition)();
        const char* menu;
    };
    const Case cases[] = {{CSw3MainMenu::SelectEdition2014, "CSw3CampaignMenu2014"},
                          {CSw3MainMenu::SelectEdition2012, "CSw3CampaignMenuGildra"},
                          {CSw3MainMenu::ResetEditionMode, "CSw3CampaignMenuGildra"}};
    // The same menu object is opened and left three times in a row, which also shows that it can
    // be opened again after Back. The list of opened menus is emptied each time, or the names of
    // the earlier rounds would still stand in it.
    for (const Case& c : cases) {
        c.edition();
        CSw3MainMenu::ClearOpenedMenus();
        menu->Open();
        Frames(10);
        menu->OnBack();
        Frames(10);
        EXPECT_FALSE(menu->IsAttached()) << c.menu;
        EXPECT_EQ(CSw3MainMenu::GetOpenedMenus(), std::vector<std::string>{c.menu});
    }
    // No edition switch on at all.
    CSw3MainMenu::SelectEdition2012();
}

TEST_F(LoadSaveMenuTest, EscapeWhileThePanelsMoveDoesNothing) {
    menu->Open();
    // A single frame of 0.05 seconds ends well inside the slide. Back is then dropped and not kept
    // for later: the menu isn't busy afterwards.
    Frames(1, 0.05f);
    ASSERT_TRUE(menu->IsSliding());
    menu->OnBack();
    EXPECT_FALSE(menu->IsBusy());
}

TEST_F(LoadSaveMenuTest, ThePreviewShowsTheChosenThumbnailOnceAndGreyForOtherSizes) {
    // The times fix the rows: the good save is newer and gets row 0, the small one row 1. The
    // small one claims 100 by 100 where the good one has the default 250 by 166, and that
    // difference alone turns its preview grey.
    WriteSave("good.qsg", u"Good", 3);
    WriteSave("small.qsg", u"Small", 2, 100, 100);
    menu->Open();
    UISw3SaveGameList* list = menu->GetList();
    list->SetSelected(0);
    Frames(1);
    ASSERT_NE(menu->GetPreviewTexture(), nullptr);
    EXPECT_EQ(menu->GetLastShown(), 0);
    // Three stored bytes become four in the texture: the first pixel 0, 1, 2 is turned round to 2,
    // 1, 0 and gets 255 as its fourth byte.
    const std::vector<uint8_t>& pixels = menu->GetPreviewTexture()->GetPixels();
    ASSERT_EQ(pixels.size(), size_t(CSw3LoadSaveMenu::kPreviewBytes));
    // Stored blue, green, red 0, 1, 2 | 3, 4, 5 ... become red, green, blue, 255.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8),
              (std::vector<uint8_t>{2, 1, 0, 255, 5, 4, 3, 255}));
    EXPECT_EQ(menu->GetPreviewUploads(), 1);
    EXPECT_FALSE(ButtonOf("LoadSaveBtnDelete")->IsDisabled());
    // The upload count, not the picture, shows whether the work is repeated: Update runs three
    // more times, and the count has to stay at 1 because the chosen row is still the one last
    // shown.
    Frames(3);
    EXPECT_EQ(menu->GetPreviewUploads(), 1) << "the same choice: no new upload";
    list->SetSelected(1);
    Frames(1);
    EXPECT_EQ(menu->GetPreviewUploads(), 2);
    // The grey is the value 64 in every byte of the texture, the fourth of each pixel included, so
    // it differs from a converted thumbnail, whose fourth byte is 255.
    EXPECT_EQ(menu->GetPreviewTexture()->GetPixels(),
              std::vector<uint8_t>(CSw3LoadSaveMenu::kPreviewBytes, 64));
    // A file gone in the meantime: grey as well, and Load and Delete stay usable.
    std::filesystem::remove(root / "save/good.qsg");
    // Row 1 was shown last, so choosing row 0 again counts as a change and makes the menu read the
    // file, which is now gone. The first byte tells the results apart: 2 for the real thumbnail,
    // 64 for grey.
    list->SetSelected(0);
    Frames(1);
    EXPECT_EQ(menu->GetPreviewTexture()->GetPixels()[0], 64);
    EXPECT_FALSE(ButtonOf("LoadSaveBtnLoadGame")->IsDisabled());

    // The device's loss gives the preview up; the restore changes nothing.
    VTextureObject* texture = menu->GetPreviewTexture();
    // The test takes a reference of its own so that the texture outlives the menu's hold on it.
    // Only then can the count be read after the menu has let go; it must have fallen to 1.
    texture->AddRef();
    IVisCallbackDataObject_cl restored(&Vision::Callbacks.OnGraphicsResourcesRestored);
    Vision::Callbacks.OnGraphicsResourcesRestored.TriggerCallbacks(&restored);
    EXPECT_EQ(menu->GetPreviewTexture(), texture);
    IVisCallbackDataObject_cl lost(&Vision::Callbacks.OnGraphicsResourcesLost);
    // The callback is triggered by hand in place of a real device loss. The menu has to drop the
    // texture and also empty the thumbnail element, which would otherwise go on holding the
    // bitmap.
    Vision::Callbacks.OnGraphicsResourcesLost.TriggerCallbacks(&lost);
    EXPECT_EQ(menu->GetPreviewTexture(), nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1) << "only our test's own reference is left";
    texture->Release();
    EXPECT_EQ(dynamic_cast<UIStaticBitmap*>(menu->FindById("SavegameThumb"))->GetBitmap(), nullptr);
}

TEST_F(LoadSaveMenuTest, ClosingGivesThePreviewUp) {
    WriteSave("good.qsg", u"Good", 3);
    menu->Open();
    menu->GetList()->SetSelected(0);
    // The preview is made by Update and not by SetSelected, so a frame has to pass before there is
    // a texture to give up.
    Frames(1);
    VTextureObject* texture = menu->GetPreviewTexture();
    ASSERT_NE(texture, nullptr);
    texture->AddRef();
    menu->Close();
    EXPECT_EQ(menu->GetPreviewTexture(), nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1);
    texture->Release();
}

TEST_F(LoadSaveMenuTest, DeleteAsksFirstAndOnlyOkDeletes) {
    WriteSave("a.qsg", u"A", 1);
    WriteSave("b.qsg", u"B", 2);
    menu->Open();
    UISw3SaveGameList* list = menu->GetList();
    list->SetSelected(0); // "B"
    Frames(1);
    CSw3Notice& notice = CSw3Notice::Instance();
    // The test asks once through LoadSaveBtnDelete2 and once through LoadSaveBtnDelete, so both
    // elements of the pair are shown to lead to the same question.
    Click(ButtonOf("LoadSaveBtnDelete2"));
    ASSERT_TRUE(notice.IsAttached());
    EXPECT_EQ(notice.GetOwner(), menu);
    Click(dynamic_cast<UIElement*>(notice.FindById("btnCancel")));
    EXPECT_TRUE(std::filesystem::exists(root / "save/b.qsg")) << "Cancel keeps the file";
    EXPECT_EQ(list->GetItemCount(), 2);
    // Nothing is chosen anew here: the row picked before the Cancel has to be still the chosen one
    // for this second question to be about b.qsg.
    Click(ButtonOf("LoadSaveBtnDelete"));
    Click(dynamic_cast<UIElement*>(notice.FindById("btnOk")));
    EXPECT_FALSE(std::filesystem::exists(root / "save/b.qsg"));
    ASSERT_EQ(list->GetItemCount(), 1) << "listed anew";
    EXPECT_EQ(list->GetItem(0)->header.GetComment(), u"A");
}

// The save of this fixture holds no world: the load tried after the slide-out refuses it
// before anything is given up, and the menu comes back with the reason in the notice.
TEST_F(LoadSaveMenuTest, ADoubleClickOnARowLoadsAfterTheSlideOut) {
    // The first %s takes the save's comment and the second its file name, so the save above must
    // read "A" (a.qsg) in the notice.
    GetStringTable()->Add(u"ID_LOADSAVE_DAMAGED", u"\"%s\" (%s) is damaged.");
    WriteSave("a.qsg", u"A", 1);
    menu->Open();
    Frames(10);
    UISw3SaveGameList* list = menu->GetList();
    list->SetSelected(0);
    Frames(1);
    UIElement* rowButton = dynamic_cast<UIElement*>(list->GetRows()[0]->FindById("btnSelect"));
    // Emptied right before the click, so the lines searched below come from this load and not from
    // opening the menu.
    GetConsole()->Clear();
    Click(rowButton, 1);
    // The click only marks the menu as busy and starts the slide-out. The load waits for the
    // panels, so neither the notice nor the console line can be expected before the frames below
    // have run.
    EXPECT_TRUE(menu->IsBusy());
    EXPECT_TRUE(menu->IsAttached()) << "not before the panels are out";
    CSw3Notice& notice = CSw3Notice::Instance();
    EXPECT_FALSE(notice.IsAttached());
    Frames(10);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Save game 'save:a.qsg' is damaged: it holds no world"),
              lines.end())
        << "the save was looked at: " << ::testing::PrintToString(lines);
    // This line would mean that reading into the world had begun. Its absence shows that the save
    // was refused by the look at it beforehand, with the present world untouched.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Serialization failed"), lines.end())
        << "and not read into the world";
    EXPECT_TRUE(menu->IsAttached()) << "the menu stays for another choice";
    ASSERT_TRUE(notice.IsAttached());
    EXPECT_EQ(CSw3Notice::GetTextId(), "ID_LOADSAVE_DAMAGED");
    EXPECT_EQ(notice.GetOwner(), menu);
    const auto* message = dynamic_cast<UIStaticText*>(notice.FindById("textMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::u16string(message->GetText().GetText()), u"\"A\" (a.qsg) is damaged.")
        << "the notice names the save and its file";
    EXPECT_TRUE(list->GetItem(0)->damaged) << "its row is marked";
    Frames(10); // the panels slide in again
    EXPECT_FALSE(menu->IsSliding());
    EXPECT_FALSE(menu->IsBusy());

    // The notice's OK answers nothing: the chosen save stays (a delete question's OK
    // would delete it).
    Click(dynamic_cast<UIElement*>(notice.FindById("btnOk")));
    EXPECT_FALSE(notice.IsAttached());
    EXPECT_TRUE(std::filesystem::exists(root / "save/a.qsg"));
    EXPECT_TRUE(menu->IsAttached());
    // Back works as before.
    menu->OnBack();
    Frames(10);
    EXPECT_FALSE(menu->IsAttached());
}

// The list shows three rows of five saves: the down button moves the shown rows on by one,
// the up button back, and neither goes past the ends.
TEST_F(LoadSaveMenuTest, TheScrollButtonsMoveTheShownRowsOneSaveEachWay) {
    for (int i = 0; i < 5; ++i) WriteSave(std::string(1, char('a' + i)) + ".qsg", u"S", i + 1);
    menu->Open();
    ASSERT_TRUE(menu->IsAttached()) << ::testing::PrintToString(ConsoleLines());
    Frames(10);
    UISw3SaveGameList* list = menu->GetList();
    ASSERT_EQ(list->GetItemCount(), 5);
    ASSERT_EQ(list->GetRows().size(), 3u);
    ASSERT_EQ(list->GetFirstShown(), 0);
    UIGeneralButton* down = ButtonOf("btnScrollDown");
    UIGeneralButton* up = ButtonOf("btnScrollUp");
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    // With five saves and three rows the first shown row runs from 0 to 5 - 3 = 2. The third click
    // down must therefore stay at 2, and the third click up at 0.
    const struct {
        UIGeneralButton* button;
        int first;
    } steps[] = {{down, 1}, {down, 2}, {down, 2}, {up, 1}, {up, 0}, {up, 0}};
    for (const auto& step : steps) {
        Click(step.button);
        EXPECT_EQ(list->GetFirstShown(), step.first) << (step.button == down ? "down" : "up");
    }
    EXPECT_FALSE(menu->IsBusy()) << "scrolling chooses nothing";
    EXPECT_TRUE(menu->IsAttached());
}

TEST_F(LoadSaveMenuTest, ALayoutWithoutAPartLeavesTheMenuClosed) {
    // Replaces the layout SetUp wrote; that works because the file is read on Open and not when
    // the menu is constructed. TearDown copes with the closed menu, as it asks IsAttached before
    // closing.
    Write("gui/MainMenu/LoadSave/loadsavemenu.xml",
          "<dialog id=\"x\" version=\"1\"><Box id=\"loadsavemenu\"/></dialog>");
    menu->Open();
    EXPECT_FALSE(menu->IsAttached());
}

} // namespace
