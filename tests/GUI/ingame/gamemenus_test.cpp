// The in-game menu and the in-game load and save dialog: the preview picture, the buttons
// by mode and selection, the questions before deleting and overwriting, pausing and
// resuming the game, the menu's confirmations and its way to the save dialog, and the
// navigator's menu operation reaching them.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3SaveGameList.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/ingame/Sw3GameMenus.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/scene/SaveGame.h"
#include "Game/state/Game.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/engine/vcallback.h"
#include "platform/os/text.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "support/bytebuilder.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/filebytes.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIScreen.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the in-game menu and the load and save dialog by driving real dialog objects against a
// scratch folder. The helpers at the top build a font and XML layouts, which the fixture writes to
// disk before it creates the dialogs, because their opening reads them. A test then opens a
// dialog, picks a list entry, runs a frame and broadcasts a click, and reads back the buttons, the
// notice, the files and the game's pause state. The hooks named neighbours and the SW3Interface
// pointers are static and shared between tests, so the fixture sets them before each test and
// resets them afterwards.
std::vector<uint8_t> GameMenusDefFont() {
    ByteBuilder b;
    // The codes run from 32 to 126, which makes 95 records of one unsigned and four signed 16-bit
    // values, ten bytes each. A character outside that range has no record here.
    for (int code = 32; code < 127; ++code) b.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
    return b.bytes;
}

// The id goes into the XML unescaped, so it must not hold quotes or angle brackets. The picture is
// the 4 by 4 one that SetUp writes as gui/px.dds.
std::string GameMenusButton(const char* id) {
    return std::string("<Button id=\"") + id +
           "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></Button>";
}

std::string GameMenusText(const char* id) {
    return std::string("<StaticText id=\"") + id + "\" font=\"base:Fonts/t\" width=\"100\" height=\"10\"/>";
}

// Builds the dialog from the inside out: the row template first, then the window around it, and
// the row is put into the list's element at the end. The list is 60 high and a row is 20, so three
// rows fit. That is enough for the largest list used here, two saves and the new entry.
std::string GameFilesLayout() {
    std::string row = "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>"
                      "<StaticBitmap id=\"bmpScreenshot\" image=\"base:gui/px.dds\"/>"
                      "<StaticBitmap id=\"bmpSelectedBG\" image=\"base:gui/px.dds\"/>"
                      "<TextEdit id=\"editName\" width=\"100\" height=\"20\" font=\"base:Fonts/t\" "
                      "cursorimage=\"base:gui/px.dds\"/>";
    for (const char* id : {"textNameNormal", "textNameSelected", "textNumberNormal", "textNumberSelected"})
        row += GameMenusText(id);
    std::string xml =
        "<dialog id=\"GameFiles\" version=\"1\"><Box id=\"gamefiles\" width=\"600\" height=\"400\">";
    for (const char* id : {"load", "save", "delete", "back", "btnDown", "btnUp"}) xml += GameMenusButton(id);
    for (const char* id : {"textMission", "textDate", "textTime", "HeaderTitleLoadSave"})
        xml += GameMenusText(id);
    return xml +
           "<StaticBitmap id=\"SavegameThumb\"/><StaticBitmap id=\"bmpPdaBackground\"/>"
           "<Sw3SaveGameList id=\"listSavegames\" y=\"200\" width=\"300\" height=\"60\" canselect=\"true\">"
           "<prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\">" +
           row + "</element></Sw3SaveGameList></Box></dialog>";
}

// Holds the six ordinary buttons and the three tutorial ones together, because the menu picks
// which group to show by the mission and a test looks up both groups by id.
std::string InGameMenuLayout() {
    std::string xml = "<dialog id=\"MainMenuInGame\" version=\"1\"><Box id=\"mainmenuingame\" width=\"400\" "
                      "height=\"400\">";
    for (const char* id : {"savegames", "loadgames", "menu", "back2game", "restart", "quit", "tut_cancel",
                           "tut_continue", "tut_skip"})
        xml += GameMenusButton(id);
    return xml + "<StaticBitmap id=\"bmpPdaBackground\"/></Box></dialog>";
}

// Answer finds btnOk and btnCancel by these ids, so a change of name here has to be made there
// too.
const char* kGameMenusNoticeLayout =
    "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
    "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<Button id=\"btnOk\" width=\"100\" height=\"30\"/><Button id=\"btnCancel\" width=\"100\" height=\"30\"/>"
    "</Box></dialog>";

// Adds nothing to EMission. The tests steer the menus through the inherited ForceSuccess,
// ForceFailure and SetMissionIndex.
class GameMenusMission : public EMission {};

// Owns the game, the mission and the two dialogs for one test. SetUp ends with the save dialog
// built but hidden and the menu created but not attached, so a test shows or opens what it needs.
// TearDown takes things apart in an order that leaves no published pointer to a destroyed dialog.
class GameMenusTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", GameMenusDefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        Write("gui/Gamefiles/gamefiles.xml", GameFilesLayout());
        Write("gui/MainMenu/mainmenuingame.xml", InGameMenuLayout());
        Write("gui/MainMenu/Notice.xml", std::string(kGameMenusNoticeLayout));
        // The folder and the files are made behind the engine's back, so the path cache is emptied
        // before the device is added. The device maps a name such as save:savegame00.qsg to a file
        // in this folder.
        std::filesystem::create_directories(root / "save");
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide((root / "save").string() + "/").c_str()));
        // With an empty string table a text shows its own id, which the title checks rely on. It
        // also means that the overwrite question has no text until a test adds one.
        GetStringTable()->Clear();
        // Empty hooks cut the navigator and the menu off from the rest of the game. A test fills
        // in just the ones it is about, or puts the default set back.
        CSw3Navigator::GetNeighbours() = {};
        CSw3MainMenuInGame::GetNeighbours() = {};
        game = std::make_unique<Game>();
        mission = std::make_unique<GameMenusMission>();
        files = new CSw3GameFiles();
        // Published through SW3Interface because the menu and the navigator's hooks are handed no
        // pointer to the dialog by these tests, yet are expected to bring up this very one.
        SW3Interface::GameFiles = files;
        menu = new CSw3MainMenuInGame();
        SW3Interface::MainMenuInGame = menu;
        // As the interface start leaves it: built, then hidden.
        files->Open();
        files->CloseNow();
    }
    void TearDown() override {
        // The notice is a single shared instance that outlives the test. A test may end with a
        // question still open, so it is dismissed here before the dialogs that could have asked it
        // are destroyed.
        CSw3Notice& notice = CSw3Notice::Instance();
        if (notice.IsAttached()) notice.Dismiss();
        if (menu->IsAttached()) menu->CloseMenu();
        // The published pointer is cleared before the element is destroyed, so that nothing can
        // reach a dead menu through it. The save dialog below follows the same order.
        SW3Interface::MainMenuInGame = nullptr;
        manager->DestroyElement(menu);
        if (files->IsAttached()) files->Close();
        SW3Interface::GameFiles = nullptr;
        manager->DestroyElement(files);
        // The mission goes before the game, the reverse of the order in which SetUp made them.
        mission.reset();
        game.reset();
        CSw3Navigator::GetNeighbours() = {};
        CSw3VehicleInfo::GetNeighbours() = {};
        // The menu gets its default hooks back, while the navigator's and the vehicle info's are
        // left empty.
        CSw3MainMenuInGame::GetNeighbours() = CSw3MainMenuInGame::DefaultNeighbours();
        GetStringTable()->Clear();
        BLFileSystem::RemoveDevice(u"save");
        GuiTest::TearDown();
    }
    // A save with that comment, minutes after a fixed time, and a picture of that size whose
    // bytes count up.
    void WriteSave(const std::string& name, const char16_t* comment, int minutes, int width = 250,
                   int height = 166) {
        // Width and height change only what the header claims. The pixel block keeps its length,
        // so 128 by 96 gives a save whose stated size does not fit its picture. A failed assertion
        // in here ends this helper but not the test that called it.
        SaveGameHeader h;
        h.SetComment(comment);
        // One minute is 600,000,000 counts and the product is 32 bits wide, so at most 7 minutes
        // fit. With 8 it would wrap to 505,032,704 and the save would look older than one of 1
        // minute.
        h.createdLow = uint32_t(minutes) * 600000000u;
        h.width = uint32_t(width);
        h.height = uint32_t(height);
        // A row of 750 bytes is no multiple of 251, so neighbouring rows differ and a shifted row
        // would show.
        for (size_t i = 0; i < h.pixels.size(); ++i) h.pixels[i] = uint8_t(i % 251);
        const std::vector<uint8_t> block = h.Write();
        EArchive a;
        ASSERT_TRUE(a.OpenWrite(BLWString(os::NarrowToWide("save:" + name).c_str()), block.data(),
                                int(block.size())));
        // This single zero is the whole body after the header. The header can therefore be listed
        // and previewed, but loading the save finds no world and reports damage.
        a.Write(int32_t(0));
        ASSERT_TRUE(WriteSaveGameEnd(a)) << "ends as a whole save ends";
    }
    bool SaveExists(const std::string& name) { return std::filesystem::exists(root / "save" / name); }
    // The dialogs are updated by hand after the step. Button states and the preview are checked
    // after a call of this, since a new selection alone is not expected to have changed them yet.
    void Frame() {
        Step(0.05f);
        files->Update();
        if (menu->IsAttached()) menu->Update();
    }
    // The event is broadcast with the button as its sender, with no pointer position or hit test.
    // This helper does not look at whether the button is hidden or disabled, so a test that cares
    // has to check that itself.
    void Click(UIElement* sender) {
        UIEvent event(2, sender);
        manager->BroadcastEvent(&event);
    }
    // The buttons are looked up in the shared notice, so a test first asserts that the notice is
    // attached.
    void Answer(bool ok) {
        Click(dynamic_cast<UIElement*>(CSw3Notice::Instance().FindById(ok ? "btnOk" : "btnCancel")));
    }
    std::string Text(const char* id) { return files->GetText(id)->GetText().ToNarrow().GetText(); }
    bool Enabled(const char* id) { return !files->GetButton(id)->IsDisabled(); }
    UISw3SaveGameList& List() { return *files->GetList(); }

    std::unique_ptr<Game> game;
    std::unique_ptr<GameMenusMission> mission;
    // Both are plain pointers because the manager destroys them in TearDown. The unique_ptr
    // members above are reset there too, after the dialogs are gone.
    CSw3GameFiles* files = nullptr;
    CSw3MainMenuInGame* menu = nullptr;
};

TEST(GameFilesPreview, TurnsTheHeadersBlueGreenRedIntoTheTexturesOrderOrGreysAnyOtherSize) {
    std::vector<uint8_t> rgb(250 * 166 * 3);
    // Neighbouring bytes differ by 7, so a swapped channel is noticed. The first three are 0, 7
    // and 14, which must come out as 14, 7, 0 and an alpha of 255.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 % 253);
    std::vector<uint8_t> out(CSw3GameFiles::kPreviewBytes, 1);
    CSw3GameFiles::MakePreviewPixels(rgb.data(), rgb.size(), 250, 166, out.data());
    EXPECT_EQ((std::vector<uint8_t>{out[0], out[1], out[2], out[3]}),
              (std::vector<uint8_t>{rgb[2], rgb[1], rgb[0], 255}));
    // The last pixel is number 41499 and starts at byte 124497, where the values are 147, 154 and
    // 161. The output must hold 161, 154, 147, 255, which proves that the conversion reaches the
    // end and does not flip the picture.
    const size_t last = 250 * 166 - 1;
    EXPECT_EQ((std::vector<uint8_t>{out[last * 4], out[last * 4 + 1], out[last * 4 + 2], out[last * 4 + 3]}),
              (std::vector<uint8_t>{rgb[last * 3 + 2], rgb[last * 3 + 1], rgb[last * 3], 255}));
    // A size other than 250 by 166 is refused even if the bytes would do: 166 by 250 also makes
    // 124500. The third case has the right sides but is one byte short, and the fourth passes a
    // null pointer with a length of 0.
    const struct {
        int width, height;
        size_t bytes;
    } grey[] = {{128, 96, rgb.size()}, {166, 250, rgb.size()}, {250, 166, rgb.size() - 1}, {0, 0, 0}};
    for (const auto& c : grey) {
        // Refilled for each case, so that grey left by the case before cannot pass for a result.
        // The count below covers the alpha bytes as well, since the whole output becomes 0x40.
        std::fill(out.begin(), out.end(), uint8_t(1));
        CSw3GameFiles::MakePreviewPixels(c.bytes ? rgb.data() : nullptr, c.bytes, c.width, c.height,
                                         out.data());
        EXPECT_EQ(std::count(out.begin(), out.end(), uint8_t(0x40)), CSw3GameFiles::kPreviewBytes)
            << c.width << " x " << c.height << ", " << c.bytes << " bytes";
    }
}

TEST_F(GameMenusTest, OpeningForSavingPausesAndOffersANewEntryOnTop) {
    WriteSave("savegame00.qsg", u"Morning", 1);
    WriteSave("savegame01.qsg", u"Evening", 2);
    // Show comes first because SetUp left the dialog hidden.
    files->Show();
    files->OpenForSaving();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(files->GetGameFilesMode(), CSw3GameFiles::kSave);
    EXPECT_FALSE(files->GetButton("save")->IsHidden());
    EXPECT_TRUE(files->GetButton("load")->IsHidden());
    EXPECT_EQ(Text("HeaderTitleLoadSave"), "ID_SAVE_LOADSAVE");
    // Two saves and the new entry make three. The new entry sits at index 0, so in save mode the
    // saves start at 1, while in load mode they start at 0.
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_TRUE(List().GetItem(0)->isNew);
    Frame();
    // The new entry is chosen: saved at once, nothing to delete there.
    EXPECT_TRUE(Enabled("save"));
    EXPECT_FALSE(Enabled("load"));
    EXPECT_FALSE(Enabled("delete"));
    // Picks the last save. Unlike the new entry it has a file behind it, so it can be deleted and
    // has a date and a preview.
    List().SetSelected(2);
    Frame();
    EXPECT_TRUE(Enabled("delete"));
    EXPECT_EQ(files->GetPreviewed(), 2);
    EXPECT_FALSE(Text("textDate").empty());

    // The mode is switched without closing in between. The list has to be built anew, going from
    // three entries to two.
    files->OpenForLoading();
    EXPECT_EQ(Text("HeaderTitleLoadSave"), "ID_LOAD_SAVEGAME");
    EXPECT_EQ(List().GetItemCount(), 2) << "no new entry for loading";
    EXPECT_TRUE(files->GetButton("save")->IsHidden());
    EXPECT_FALSE(files->GetButton("load")->IsHidden());
    // With nothing chosen no action has a target, so the three buttons are disabled and the date
    // and time of the earlier choice must be gone.
    List().ClearSelection();
    Frame();
    for (const char* id : {"load", "save", "delete"}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Text("textDate"), "");
    EXPECT_EQ(Text("textTime"), "");
}

TEST_F(GameMenusTest, SavingOverAnEntryAsksOnlyWhenTheQuestionHasAText) {
    scenetest::ScopedScene scene; // a world to save
    WriteSave("savegame00.qsg", u"Morning", 1);
    files->Show();
    files->OpenForSaving();
    // Index 1 is the existing save. Index 0 would be the new entry, which replaces nothing and
    // therefore has nothing to ask about.
    List().SetSelected(1);
    Frame();
    // Without the question's text the old game is replaced at once.
    Click(files->GetButton("save"));
    EXPECT_FALSE(CSw3Notice::Instance().IsAttached());
    EXPECT_TRUE(files->IsHidden());

    // The text alone makes the difference. The second round repeats the same steps on the same
    // slot, whose file the first round has just replaced.
    GetStringTable()->Add(u"ID_LOADSAVE_REALLYOVERWRITE", u"Replace?");
    files->Show();
    files->OpenForSaving();
    List().SetSelected(1);
    Frame();
    Click(files->GetButton("save"));
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    EXPECT_EQ(CSw3Notice::Instance().GetMessageId(), BLWString(u"ID_LOADSAVE_REALLYOVERWRITE"));
    // The dialog remembers the button that raised the question, so that a later OK can be matched
    // to the action it confirms.
    EXPECT_EQ(files->GetPending(), files->GetButton("save"));
    Answer(false);
    EXPECT_FALSE(files->IsHidden()) << "Cancel shows the dialog again";
}

TEST_F(GameMenusTest, ASaveThatCannotBeWrittenKeepsTheSlotAndSaysSo) {
    scenetest::ScopedScene scene;
    WriteSave("savegame00.qsg", u"Morning", 1);
    // Reads the whole file in binary mode, so that the comparison before and after is byte for
    // byte.
    const auto before = [&] {
        std::ifstream in(root / "save/savegame00.qsg", std::ios::binary);
        return ReadStreamAs<std::string>(in);
    };
    const std::string old = before();
    // The new file, written beside the old one, cannot be made.
    std::filesystem::create_directories(root / "save" / (std::string("savegame00.qsg") + kWriteSuffix));
    // By now a directory occupies the name under which the new file would be written, so that file
    // cannot be opened. The failure comes before the old save is touched.
    files->Show();
    files->OpenForSaving();
    List().SetSelected(1);
    Frame();
    // No text for the overwrite question is in the table, so the click goes straight to writing
    // and the notice that appears is the failure message.
    Click(files->GetButton("save"));
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    EXPECT_EQ(CSw3Notice::Instance().GetMessageId(), BLWString(u"ID_LOADSAVE_SAVEFAILED"));
    EXPECT_EQ(before(), old);
    EXPECT_FALSE(files->IsHidden()) << "another slot may be chosen";
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(GameMenusTest, SavingTheNewEntryWritesTheGameAndLetsItRunOn) {
    scenetest::ScopedScene scene;
    files->Show();
    files->OpenForSaving();
    ASSERT_TRUE(game->IsPaused());
    // The folder is empty, so the new entry is the only one. The next check shows that it is
    // selected without the test choosing it.
    Frame();
    ASSERT_EQ(List().GetSelected(), 0);
    Click(files->GetButton("save"));
    EXPECT_TRUE(files->IsHidden());
    EXPECT_FALSE(game->IsPaused());
    ASSERT_TRUE(SaveExists("savegame00.qsg")) << "the first free slot";
    // Reading the header back shows that the file is a readable save and not merely present.
    SaveGameHeader header;
    EXPECT_TRUE(ReadSaveGameHeader(u"save:savegame00.qsg", header));
    // The dialog lists it on the next opening, ready to load.
    files->Show();
    files->OpenForLoading();
    // Load mode adds no new entry, so the one item is the save just written.
    EXPECT_EQ(List().GetItemCount(), 1);
}

TEST_F(GameMenusTest, DeletingAsksAndCancelKeepsTheFileWhileOkRescansWithANewEntry) {
    WriteSave("savegame00.qsg", u"Morning", 1);
    WriteSave("savegame01.qsg", u"Evening", 2);
    files->Show();
    files->OpenForSaving();
    List().SetSelected(1);
    Frame();
    // Kept before the deletion, because the list is rebuilt afterwards. Taking the name from the
    // entry also spares the test from assuming how the list sorts its saves.
    const std::u16string chosen = List().GetSelectedEntry()->fileName;
    Click(files->GetButton("delete"));
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    EXPECT_EQ(CSw3Notice::Instance().GetMessageId(), BLWString(u"ID_LOADSAVE_REALLYDELETE"));
    Answer(false);
    EXPECT_TRUE(SaveExists("savegame00.qsg") && SaveExists("savegame01.qsg"));
    EXPECT_FALSE(files->IsHidden());

    // The entry is not chosen again, so this also relies on the selection surviving the Cancel.
    Click(files->GetButton("delete"));
    Answer(true);
    // The sum is 1 when exactly one of the two files is gone. The next check then makes sure it
    // was the chosen one: substr(5) cuts off the five characters of the save: prefix, which leaves
    // the bare file name.
    EXPECT_EQ(int(SaveExists("savegame00.qsg")) + int(SaveExists("savegame01.qsg")), 1);
    EXPECT_FALSE(std::filesystem::exists(root / "save" / os::WideToUtf8(chosen.substr(5))));
    // One save is left and the new entry is added on top, which makes two.
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_TRUE(List().GetItem(0)->isNew) << "save mode gets its new entry again";
}

// A save that does not load keeps the dialog with the reason in the notice, and the
// notice's OK is no answer to an earlier question: the delete asked and cancelled before
// does not follow it.
TEST_F(GameMenusTest, ASaveThatDoesNotLoadKeepsTheDialogAndItsNoticeAnswersNoQuestion) {
    WriteSave("savegame00.qsg", u"Morning", 1);
    files->Show();
    files->OpenForLoading();
    List().SetSelected(0);
    Frame();
    // Sets up the trap for the end of the test: a delete that was asked and cancelled. If the OK
    // of the later message were taken as its answer, the file would vanish.
    Click(files->GetButton("delete"));
    Answer(false); // the pending delete stays, unanswered
    ASSERT_TRUE(SaveExists("savegame00.qsg"));
    Click(files->GetButton("load"));
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    EXPECT_EQ(CSw3Notice::GetTextId(), "ID_LOADSAVE_DAMAGED") << "the fixture's save holds no world";
    EXPECT_FALSE(files->IsHidden()) << "the dialog stays for another choice";
    // The failed load marks the entry itself, so the list knows about the damage without another
    // try.
    EXPECT_TRUE(List().GetItem(0)->damaged);
    Answer(true);
    EXPECT_TRUE(SaveExists("savegame00.qsg")) << "the OK of a message deletes nothing";
    EXPECT_FALSE(files->IsHidden());
}

TEST_F(GameMenusTest, ANoticeOfAnotherOwnerIsNotTaken) {
    files->Show();
    files->OpenForLoading();
    CSw3Notice::Instance().Ask(BLWString(u"ID_X"), false, files, BLWString(u""), false);
    // The event is made by hand and given straight to the dialog, with the notice as its sender.
    // The dialog has no pending action, so it must return false and leave the event to others.
    UIEvent closed(6, &CSw3Notice::Instance());
    EXPECT_FALSE(files->OnEvent(&closed)) << "no question of ours is waiting";
}

TEST_F(GameMenusTest, BackResumesAndStaysWhileAResultIsForced) {
    files->Show();
    files->OpenForLoading();
    ASSERT_TRUE(game->IsPaused());
    // With a result forced the click still resumes the game, but the dialog must stay visible.
    mission->ForceSuccess();
    Click(files->GetButton("back"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FALSE(files->IsHidden());

    // A fresh mission carries no forced result, so the same click now hides the dialog too. It was
    // never hidden above, which is why no Show is needed before opening again.
    mission = std::make_unique<GameMenusMission>();
    files->OpenForLoading();
    Click(files->GetButton("back"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(files->IsHidden());
}

TEST_F(GameMenusTest, ABrokenSaveShowsGreyAndTheLostDeviceDropsThePreview) {
    WriteSave("savegame00.qsg", u"Small", 1, 128, 96);
    files->Show();
    files->OpenForLoading();
    List().SetSelected(0);
    Frame();
    // The stated size of 128 by 96 does not fit, yet a texture exists. A broken picture gives a
    // grey preview, not a missing one.
    ASSERT_NE(files->GetPreviewTexture(), nullptr);
    auto* thumb = dynamic_cast<UIStaticBitmap*>(files->FindById("SavegameThumb"));
    EXPECT_NE(thumb->GetBitmap(), nullptr);
    // The handler is called directly with the engine's callback as the sender, so no graphics
    // device has to be lost for real.
    IVisCallbackDataObject_cl lost(&Vision::Callbacks.OnGraphicsResourcesLost);
    files->OnHandleCallback(&lost);
    EXPECT_EQ(files->GetPreviewTexture(), nullptr);
    // The picture element must let go together with the dialog, or it would go on pointing at the
    // dropped texture.
    EXPECT_EQ(thumb->GetBitmap(), nullptr);
    // The next change of the choice makes it again; a file gone meanwhile is grey, no crash.
    std::filesystem::remove(root / "save" / "savegame00.qsg");
    files->OpenForLoading();
    List().SetSelected(0);
    // No check follows: getting through this frame with the file gone is the test.
    Frame();
}

TEST_F(GameMenusTest, TheMenuPausesAndItsWayOutResumesAndRestoresTheRestriction) {
    // The restriction is set before opening, because the menu has to lift it while it is open and
    // put it back on the way out.
    manager->RestrictToBlinkingButtons();
    menu->Open();
    ASSERT_TRUE(menu->IsAttached());
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(manager->IsRestricted()) << "every button reacts in the menu";
    EXPECT_TRUE(menu->GetButton("tut_skip")->IsHidden());
    Click(menu->GetButton("back2game"));
    EXPECT_FALSE(menu->IsAttached());
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(manager->IsRestricted());

    // A game the pause page holds stays paused.
    manager->ClearRestriction();
    // The hook stands in for the pause page. CloseMenu must consult it before it resumes the game,
    // so the game is expected to remain paused at the end.
    CSw3MainMenuInGame::GetNeighbours().pausePageShown = [] { return true; };
    menu->Open();
    menu->CloseMenu();
    EXPECT_TRUE(game->IsPaused());
}

// The game's own neighbours: a game the pause page holds stays paused when the menu closes
// over it, and runs on once the page is gone.
TEST_F(GameMenusTest, InTheGameTheMenuLeavesAGameThePausePageHoldsPaused) {
    CSw3MainMenuInGame::GetNeighbours() = CSw3MainMenuInGame::DefaultNeighbours();
    Write("gui/PausePage.xml",
          "<dialog id=\"PausePageDialog\" version=\"1\"><Box id=\"PausePage\" width=\"10\" height=\"10\">"
          "<StaticText id=\"pause\" font=\"base:Fonts/t\" width=\"100\" height=\"40\"/>"
          "<StaticText id=\"click\" font=\"base:Fonts/t\" width=\"100\" height=\"30\"/>"
          "<Box id=\"chatBox\" width=\"400\" height=\"150\"/>"
          "<Button id=\"btnClickDetector\" width=\"10\" height=\"10\"><normal image=\"base:gui/px.dds\"/>"
          "</Button><StaticBitmap id=\"pausebitmap\" image=\"base:gui/px.dds\"/>"
          "<StaticBitmap id=\"bmpPitchBlack\" image=\"base:gui/px.dds\"/></Box></dialog>");
    auto* page = new CSw3PausePage();
    SW3Interface::PausePage = page;
    // The qualified call runs the plain dialog opening and passes by any override in the page
    // class.
    ASSERT_TRUE(page->UIDialog::Open(nullptr));
    page->Show();
    menu->Open();
    ASSERT_TRUE(menu->IsAttached());
    EXPECT_TRUE(game->IsPaused());
    menu->CloseMenu();
    EXPECT_TRUE(game->IsPaused()) << "the pause page still holds the game";
    // Hiding is enough, the page stays attached. The next closing of the menu must then resume the
    // game, which was still paused up to here.
    page->Hide();
    menu->Open();
    menu->CloseMenu();
    EXPECT_FALSE(game->IsPaused());
    // Cleared before the page is destroyed, so that the default hooks cannot look at a dead page.
    SW3Interface::PausePage = nullptr;
    manager->DestroyElement(page);
}

// Each window's frame bears its dialog's name in small letters; the frame, not the dialog
// (which spans more than the screen), is what is centred.
TEST_F(GameMenusTest, TheMenuAndTheDialogCentreTheirWindowOnTheScreen) {
    menu->Open();
    files->OpenForSaving();
    const struct {
        UIContainer* dialog;
        const char* frame;
        float width, height;
    } cases[] = {{menu, "mainmenuingame", 400, 400}, {files, "gamefiles", 600, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        UIBase* found = c.dialog->FindChildById(c.frame);
        ASSERT_NE(found, nullptr);
        // If the search returned the dialog itself, the offsets below would be read from the wrong
        // element, so the two must differ.
        ASSERT_NE(found, static_cast<UIBase*>(c.dialog));
        EXPECT_FLOAT_EQ(c.dialog->GetTransform().offsetX, 0.0f) << "the dialog stays where it is";
        EXPECT_FLOAT_EQ(c.dialog->GetTransform().offsetY, 0.0f);
        const UITransform& t = found->AsElement()->GetTransform();
        // Half of what the window leaves free goes on each side. On a screen 1024 wide the menu's
        // 400 would give an offset of 312 and the dialog's 600 one of 212.
        EXPECT_FLOAT_EQ(t.offsetX, (ui::GetScreenWidth() - c.width) / 2);
        EXPECT_FLOAT_EQ(t.offsetY, (ui::GetScreenHeight() - c.height) / 2);
    }
    EXPECT_EQ(menu->FindById("MAINMENUINGAME"), static_cast<UIBase*>(menu))
        << "the dialog answers its own name";
}

TEST_F(GameMenusTest, ConfirmationsLockTheButtonsAndCancelFreesThem) {
    int quits = 0;
    // Counting in place of quitting lets the test go on after the confirmation, and shows that
    // Cancel never reaches the hook.
    CSw3MainMenuInGame::GetNeighbours().requestQuit = [&] { ++quits; };
    const struct {
        const char* button;
        const char16_t* question;
    } cases[] = {
        {"menu", u"ID_QUIT_MISSION"}, {"restart", u"ID_RESTART_MISSION"}, {"quit", u"ID_REALLY_QUIT"}};
    menu->Open();
    for (const auto& c : cases) {
        Click(menu->GetButton(c.button));
        ASSERT_TRUE(CSw3Notice::Instance().IsAttached()) << c.button;
        EXPECT_EQ(CSw3Notice::Instance().GetMessageId(), BLWString(c.question));
        // The lock covers the clicked button as well, so no second question can be raised over the
        // open one. Cancel has to free the whole group before the next round.
        for (const char* id : {"savegames", "loadgames", "menu", "back2game", "restart", "quit"})
            EXPECT_FALSE(menu->GetButton(id)->IsPickable()) << id;
        Answer(false);
        EXPECT_TRUE(menu->IsAttached());
        for (const char* id : {"savegames", "loadgames", "menu", "back2game", "restart", "quit"})
            EXPECT_TRUE(menu->GetButton(id)->IsPickable()) << id;
    }
    EXPECT_EQ(quits, 0);
    Click(menu->GetButton("quit"));
    Answer(true);
    EXPECT_EQ(quits, 1);
}

TEST_F(GameMenusTest, ButtonsFollowTheForcedResultAndMultiplayer) {
    menu->Open();
    Frame();
    EXPECT_FALSE(menu->GetButton("back2game")->IsDisabled());
    mission->ForceFailure();
    Frame();
    EXPECT_TRUE(menu->GetButton("back2game")->IsDisabled());
    EXPECT_FALSE(menu->GetButton("savegames")->IsDisabled());
    // With a result forced, closing asks whether to quit.
    menu->Close();
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    EXPECT_EQ(CSw3Notice::Instance().GetMessageId(), BLWString(u"ID_REALLY_QUIT"));
    Answer(false);
    // The forced failure still stands, yet back2game must be enabled again. The session type
    // therefore outranks the result, and saving, loading and restarting are disabled instead.
    game->SetSessionType(3);
    Frame();
    for (const char* id : {"savegames", "loadgames", "menu", "restart"})
        EXPECT_TRUE(menu->GetButton(id)->IsDisabled()) << id;
    EXPECT_FALSE(menu->GetButton("back2game")->IsDisabled());
}

TEST_F(GameMenusTest, TheTutorialShowsItsOwnButtonsAndItsQuitLeavesInstead) {
    // Set before opening, so that the menu already finds the tutorial mission when it chooses its
    // buttons.
    mission->SetMissionIndex(CSw3MainMenuInGame::kTutorialMission);
    menu->Open();
    for (const char* id : {"tut_cancel", "tut_continue", "tut_skip"})
        EXPECT_FALSE(menu->GetButton(id)->IsHidden()) << id;
    for (const char* id : {"savegames", "loadgames", "menu", "back2game", "restart", "quit"})
        EXPECT_TRUE(menu->GetButton(id)->IsHidden()) << id;
    menu->AskQuitGame();
    // The tutorial hides the quit button, so the question is booked on tut_cancel, the button that
    // leaves the tutorial.
    EXPECT_EQ(menu->GetAsking(), menu->GetButton("tut_cancel"));
}

TEST_F(GameMenusTest, SaveInTheMenuClosesItAndShowsTheDialogForSaving) {
    int resultsClosed = 0;
    CSw3MainMenuInGame::GetNeighbours().closeResultScreens = [&] { ++resultsClosed; };
    menu->Open();
    Click(menu->GetButton("savegames"));
    EXPECT_FALSE(menu->IsAttached());
    EXPECT_EQ(resultsClosed, 1);
    EXPECT_FALSE(files->IsHidden());
    EXPECT_EQ(files->GetGameFilesMode(), CSw3GameFiles::kSave);
    // Closing the menu by itself would resume the game. The save dialog that follows has to hold
    // it, or the world would move on while a slot is chosen.
    EXPECT_TRUE(game->IsPaused()) << "the dialog holds the game";
}

TEST_F(GameMenusTest, OpeningIsRefusedBehindAResultScreenAndAMissingLayoutUndoesThePause) {
    CSw3MainMenuInGame::GetNeighbours().resultScreenShown = [] { return true; };
    menu->Open();
    EXPECT_FALSE(menu->IsAttached());
    EXPECT_FALSE(game->IsPaused());
    // An empty hook counts as no result screen. The second refusal below can then come only from
    // the missing layout.
    CSw3MainMenuInGame::GetNeighbours().resultScreenShown = {};
    std::filesystem::remove(root / "gui/MainMenu/mainmenuingame.xml");
    // The file was removed past the engine, so the cache is emptied, or it might still report the
    // layout as present.
    os::InvalidatePathCache();
    menu->Open();
    EXPECT_FALSE(menu->IsAttached());
    EXPECT_FALSE(game->IsPaused());
}

// The game's own neighbours: a result or highscore screen on the screen keeps the menu shut
// and the game as it was; once it is gone the menu opens.
TEST_F(GameMenusTest, InTheGameTheMenuDoesNotOpenOverAResultScreen) {
    CSw3MainMenuInGame::GetNeighbours() = CSw3MainMenuInGame::DefaultNeighbours();
    CSw3NewHighscore& screen = CSw3NewHighscore::Instance();
    // The qualified calls attach and show the screen as a bare element and skip its own overrides,
    // so it needs no layout of its own.
    screen.UIElement::AttachTo(manager->GetRoot());
    screen.UIElement::Show();
    menu->Open();
    EXPECT_FALSE(menu->IsAttached());
    EXPECT_FALSE(game->IsPaused());
    // Acts only if the check above has failed, so that the second opening starts from a closed
    // menu either way.
    if (menu->IsAttached()) menu->CloseMenu();
    screen.UIElement::Hide();
    menu->Open();
    EXPECT_TRUE(menu->IsAttached()) << "a hidden screen stands in nobody's way";
    menu->CloseMenu();
    // The screen is a shared instance, so it is taken off the root before the next test.
    screen.UIElement::Detach();
}

TEST_F(GameMenusTest, TheNavigatorsFreeplayMenuIsTheQuitDialog) {
    std::string quitLayout =
        "<dialog id=\"Q\" version=\"1\"><Box id=\"FreeplayQuit\" width=\"300\" height=\"200\">";
    for (const char* id :
         {"btnContinue", "btnFinish", "btnFinishMPServer", "btnFinishMPClient", "btnMainMenu"})
        quitLayout += std::string("<Button id=\"") + id + "\" width=\"100\" height=\"30\"/>";
    Write("gui/Freeplay/FreeplayQuit.xml", quitLayout + "<Box id=\"box\"/></Box></dialog>");
    // Fills the navigator's hooks, which SetUp left empty. It has to run before they are called
    // below.
    sw3::InstallGameMenuNeighbours();
    CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
    EXPECT_FALSE(n.quitDialogVisible());
    n.openQuitDialog();
    EXPECT_TRUE(n.quitDialogVisible());
    EXPECT_FALSE(menu->IsAttached()) << "not the mission's menu";
    EXPECT_TRUE(game->IsPaused());
    n.closeQuitDialog();
    EXPECT_FALSE(n.quitDialogVisible());
    EXPECT_FALSE(game->IsPaused());
    n.openQuitDialog();
    EXPECT_TRUE(n.quitDialogVisible()) << "the dialog waits attached and opens again";
    n.closeQuitDialog();
    // The hook closes the dialog but leaves it attached, and the instance outlives the test, so
    // the plain dialog closing is called here.
    CSw3FreeplayQuit::Instance().UIDialog::Close();
}

TEST_F(GameMenusTest, ASavedPictureShowsTheScreensColoursInThePreview) {
    // A screen of one colour, as the window's surface gives it: blue, green, red, alpha.
    const uint8_t red = 200, green = 120, blue = 30;
    // Kept to be put back at the end, because the hook set next refers to this test's local
    // colours and must not stay behind.
    CSw3MainMenu::Neighbours saved = CSw3MainMenu::GetNeighbours();
    CSw3MainMenu::GetNeighbours().readRenderTarget = [&](int& w, int& h, std::vector<uint8_t>& pixels) {
        // Exactly twice the preview in both directions, 500 to 250 and 332 to 166, so the picture
        // has to be scaled down before it fits.
        w = 500, h = 332;
        pixels.clear();
        for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {blue, green, red, 255});
        return true;
    };
    CSw3MainMenu menu;
    SaveGameHeader header;
    int width = 0, height = 0, bytesPerPixel = 0;
    // 250 by 166 pixels of three bytes make 124500. The picture is written straight into the
    // header's own block, as a save would carry it.
    ASSERT_EQ(menu.GetSaveThumbnail(header.pixels.data(), width, height, bytesPerPixel), 124500);
    std::vector<uint8_t> preview(CSw3GameFiles::kPreviewBytes);
    CSw3GameFiles::MakePreviewPixels(header.pixels.data(), header.pixels.size(), width, height,
                                     preview.data());
    // The header holds 30, 120, 200 for a pixel and the preview must show 200, 120, 30, 255. The
    // writing and the reading side thus agree on the order of the channels.
    EXPECT_EQ((std::vector<uint8_t>{preview[0], preview[1], preview[2], preview[3]}),
              (std::vector<uint8_t>{red, green, blue, 255}));
    CSw3MainMenu::GetNeighbours() = saved;
}

TEST_F(GameMenusTest, TheFreeplayQuitDialogSavesAShiftOfOnePlayer) {
    std::string quitLayout =
        "<dialog id=\"Q\" version=\"1\"><Box id=\"FreeplayQuit\" width=\"300\" height=\"200\">";
    for (const char* id :
         {"btnContinue", "btnSave", "btnFinish", "btnFinishMPServer", "btnFinishMPClient", "btnMainMenu"})
        quitLayout += std::string("<Button id=\"") + id + "\" width=\"100\" height=\"30\"/>";
    Write("gui/Freeplay/FreeplayQuit.xml", quitLayout + "<Box id=\"box\"/></Box></dialog>");
    sw3::InstallGameMenuNeighbours();
    CSw3FreeplayQuit& quit = CSw3FreeplayQuit::Instance();
    CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();

    // Session type 3 comes first because the dialog decides at opening whether to offer the save
    // button. It is closed and opened again after the type changes.
    game->SetSessionType(3);
    n.openQuitDialog();
    EXPECT_TRUE(quit.GetButton("btnSave")->IsHidden()) << "a match is not saved by one of its players";
    n.closeQuitDialog();

    game->SetSessionType(0);
    n.openQuitDialog();
    ASSERT_FALSE(quit.GetButton("btnSave")->IsHidden());
    // One click swaps the dialogs: the quit dialog goes and the save dialog comes up in save mode.
    // The pause has to pass from one to the other without a gap.
    Click(quit.GetButton("btnSave"));
    EXPECT_FALSE(n.quitDialogVisible());
    EXPECT_FALSE(files->IsHidden());
    EXPECT_EQ(files->GetGameFilesMode(), CSw3GameFiles::kSave);
    EXPECT_TRUE(game->IsPaused()) << "the shift waits while it is saved";
    Click(files->GetButton("back"));
    EXPECT_TRUE(files->IsHidden());
    EXPECT_FALSE(game->IsPaused()) << "leaving the save dialog goes back to work";
    CSw3FreeplayQuit::Instance().UIDialog::Close();
}

} // namespace
