// A damaged save as the player meets it, with a player's hands alone on the load lists and
// their Load buttons: a save cut at half and one with changed bytes in its world are
// refused before anything is given up (a whole one whose world does not read only after
// the reset: the running game is then put back from a copy kept while it loads). The notice says why and
// names the file, the menu (or the running game under the in-game load dialog) stays as it was and usable,
// the rows of the two saves carry the damage mark, and the good save loads after them.
#include "tests/app/freeplay_session.h"

#include "GUI/Sw3SaveGameList.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/common/archive.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/scene/SaveGame.h"
#include "Game/state/SaveGameHeader.h"
#include "re_dodeziz/filesystem.h"
#include "support/playerinput.h"
#include "tests/support/filebytes.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIList.h"

#include <fstream>
#include <iterator>

namespace {

using playerinput::ElementRect;
using playerinput::FindElement;
using playerinput::Player;
using playerinput::Rect;

class DamagedSave : public freeplaytest::FreeplayGame {
protected:
    DamagedSave() : FreeplayGame("dsave_", 0.25f, 34, true) {}
    void SetUp() override {
        FreeplayGame::SetUp();
        // Each game of the process binds its default keys anew, as a fresh start does.
        Game::ResetInputActionsForTest();
    }
    void TearDown() override {
        Game::ResetInputActionsForTest();
        FreeplayGame::TearDown();
    }
    // In the running town: the game saved as the player saves it, and beside it the two
    // damaged copies and a whole save whose world does not read.
    void SaveAndDamage(Player& player);

    std::u16string good, cut, changed, unreadable;
};

::testing::AssertionResult DsvHit(Player& player, const std::string& path) {
    Rect r;
    if (!ElementRect(path, r))
        return ::testing::AssertionFailure()
               << path << " is not on the screen: " << playerinput::WhyNotShown(path);
    if (!player.Click(r)) return ::testing::AssertionFailure() << "the game ended at a click on " << path;
    return ::testing::AssertionSuccess();
}

UISw3SaveGameList* DsvList(const char* path) {
    return dynamic_cast<UISw3SaveGameList*>(FindElement(path));
}

int DsvItem(UISw3SaveGameList* list, const std::u16string& file) {
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        if (const SaveGameEntry* e = list->GetItem(i); e && !e->isNew && e->fileName == file) return i;
    return -1;
}

// The row showing the item clicked, the list scrolled by its buttons first when the item
// is out of the rows shown.
::testing::AssertionResult DsvClickItem(Player& player, UISw3SaveGameList* list, const std::u16string& file) {
    const int item = DsvItem(list, file);
    if (item < 0) return ::testing::AssertionFailure() << "the save is not listed";
    for (int scroll = 0; scroll < 20; ++scroll) {
        const int row = item - list->GetFirstShown();
        const auto& rows = list->GetRows();
        if (row >= 0 && row < int(rows.size())) {
            Rect r;
            if (!ElementRect(rows[size_t(row)], r))
                return ::testing::AssertionFailure()
                       << "its row is not on the screen: " << playerinput::WhyNotShown(rows[size_t(row)]);
            if (!player.Click(r)) return ::testing::AssertionFailure() << "the game ended";
            return ::testing::AssertionSuccess();
        }
        if (auto hit = DsvHit(player, row < 0 ? "prevButton" : "nextButton"); !hit) return hit;
    }
    return ::testing::AssertionFailure() << "the list never showed the save";
}

// The name the row of the file shows, empty when no row shows it.
std::u16string DsvRowName(UISw3SaveGameList* list, const std::u16string& file) {
    const int row = DsvItem(list, file) - list->GetFirstShown();
    if (row < 0 || row >= int(list->GetRows().size())) return u"";
    for (const char* id : {"textNameNormal", "textNameSelected"}) {
        UIBase* found = list->GetRows()[size_t(row)]->FindById(id);
        auto* text = found ? dynamic_cast<UIStaticText*>(found) : nullptr;
        if (text && !text->IsHidden()) return text->GetText().GetText();
    }
    return u"";
}

std::string DsvNarrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 128 ? char(c) : '?';
    return out;
}

std::string DsvRealPath(const std::u16string& file) {
    BLWString real;
    EXPECT_TRUE(BLFileSystem::TransformFilename(real, BLWString(file.c_str())));
    return real.ToNarrow().GetText();
}

// What a reset or a read would change of the running game: its clock, the town's clock,
// the budget, and every person and vehicle with where it stands.
struct DsvWorld {
    int tick = 0;
    float gameTime = 0.0f;
    int clock = 0;
    int32_t money = 0;
    int persons = 0, vehicles = 0;
    double places = 0.0;
    bool operator==(const DsvWorld&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DsvWorld& w) {
    return out << "tick " << w.tick << ", game time " << w.gameTime << ", clock " << w.clock << ", money "
               << w.money << ", " << w.persons << " persons, " << w.vehicles << " vehicles, places "
               << w.places;
}
DsvWorld DsvRead() {
    DsvWorld w;
    const Game* game = Game::Current();
    EScene* scene = GetScene();
    if (!game || !scene) return w;
    w.tick = game->GetTick();
    w.gameTime = game->GetGameTime();
    w.clock = scene->GetTimeOfDay().ToSeconds();
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) w.money = freeplay->GetMoney();
    const auto place = [](Actor* actor) {
        VisVector_cl p;
        actor->GetPosition(p);
        return p.x + 3.0 * p.y;
    };
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        ++w.persons;
        w.places += place(n->GetValue());
    }
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        ++w.vehicles;
        w.places += place(n->GetValue());
    }
    return w;
}

void DamagedSave::SaveAndDamage(Player& player) {
    ASSERT_TRUE(player.Settle());
    if (Rect ok; ElementRect("Earning/btnClose", ok)) {
        ASSERT_TRUE(player.Click(ok));
        ASSERT_TRUE(player.Settle());
    }
    // Saved as the player saves: Escape, the break menu's Save, the new entry, Save.
    ASSERT_TRUE(player.Key("Escape"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(DsvHit(player, "FreeplayQuitDialog/btnSave"));
    ASSERT_TRUE(player.Settle());
    UISw3SaveGameList* saves = DsvList("GameFiles/listSavegames");
    ASSERT_NE(saves, nullptr) << "the save dialog";
    ASSERT_GT(saves->GetItemCount(), 0);
    ASSERT_TRUE(saves->GetItem(0)->isNew);
    good = saves->GetItem(0)->fileName;
    ASSERT_TRUE(DsvHit(player, "GameFiles/save")) << "Save";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(UISw3SaveGameList::SlotExists(0)) << DsvNarrow(good);

    // Two copies in the last slots: one cut at half, one with bytes of its world changed.
    std::string bytes;
    {
        std::ifstream in(DsvRealPath(good), std::ios::binary);
        AssignStream(bytes, in);
    }
    ASSERT_GT(bytes.size(), 200000u) << "a town's save";
    cut = GetSaveSlotName(18);
    changed = GetSaveSlotName(19);
    std::string flipped = bytes;
    for (size_t i = 0; i < 8; ++i) flipped[flipped.size() * 3 / 4 + i * 97] ^= char(0x5a);
    for (const auto& [file, content] :
         {std::pair{cut, bytes.substr(0, bytes.size() / 2)}, std::pair{changed, flipped}}) {
        std::ofstream out(DsvRealPath(file), std::ios::binary | std::ios::trunc);
        out << content;
        ASSERT_TRUE(out.good());
    }
    // Whole and closed as a save is closed, but its world is no world.
    unreadable = GetSaveSlotName(17);
    {
        SaveGameHeader header;
        ASSERT_TRUE(ReadSaveGameHeader(good, header));
        const std::vector<uint8_t> block = header.Write();
        EArchive a;
        ASSERT_TRUE(a.OpenWrite(BLWString(unreadable.c_str()), block.data(), int(block.size())));
        a.Write(int32_t(1));
        a.Write(int32_t(0));
        a.Write(uint32_t(EScene::kSaveVersion));
        a.Write("");
        for (int i = 0; i < 64; ++i) a.Write(uint32_t(0xffffffffu));
        ASSERT_TRUE(WriteSaveGameEnd(a));
        ASSERT_TRUE(a.CloseWrite());
    }
    os::InvalidatePathCache();
    ASSERT_TRUE(player.Frames(4)); // the town runs on after the save
}

// The load dialog of the running game opened as the in-game menu's Load opens it.
void DsvOpenInGameLoad(CSw3GameFiles* files) {
    if (!files->IsAttached()) files->CSw3Dialog::Open();
    files->Show();
    files->OpenForLoading();
}

// The notice in front telling why the file did not load (its text id, a word of its text
// and the file's name); the player reads it and lets it go with Return.
::testing::AssertionResult DsvReadTheNotice(Player& player, const std::u16string& file,
                                            const char* id = "ID_LOADSAVE_DAMAGED",
                                            const char16_t* word = u"damaged") {
    CSw3Notice& notice = CSw3Notice::Instance();
    if (!notice.IsAttached() || notice.IsHidden()) return ::testing::AssertionFailure() << "no notice shows";
    if (CSw3Notice::GetTextId() != id)
        return ::testing::AssertionFailure() << "the notice says " << CSw3Notice::GetTextId();
    Rect r;
    if (!ElementRect("Notice/textMessage", r))
        return ::testing::AssertionFailure() << "its text is not on the screen";
    auto* message = dynamic_cast<UIStaticText*>(FindElement("Notice/textMessage"));
    const std::u16string text = message ? message->GetText().GetText() : u"";
    const std::u16string name = file.substr(file.find_last_of(u":/") + 1);
    if (text.find(name) == std::u16string::npos || text.find(word) == std::u16string::npos)
        return ::testing::AssertionFailure() << "its text: " << DsvNarrow(text);
    if (!player.Key("Return") || !player.Settle()) return ::testing::AssertionFailure() << "the game ended";
    if (notice.IsAttached() && !notice.IsHidden()) return ::testing::AssertionFailure() << "Return left it";
    return ::testing::AssertionSuccess();
}

TEST_F(DamagedSave, FromTheInGameLoadDialogTheRunningGameStaysAsItWas) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    Player player(app);
    ASSERT_NO_FATAL_FAILURE(SaveAndDamage(player));
    // A free play's break menu offers Save alone; the load dialog of the running game is
    // the in-game menu's, opened here as its Load opens it.
    CSw3GameFiles* files = SW3Interface::GameFiles;
    ASSERT_NE(files, nullptr);
    DsvOpenInGameLoad(files);
    ASSERT_TRUE(player.Settle());
    UISw3SaveGameList* list = DsvList("GameFiles/listSavegames");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_NE(DsvRowName(list, cut).find(u"(damaged)"), std::u16string::npos)
        << "the cut save is marked when listed: " << DsvNarrow(DsvRowName(list, cut));
    EXPECT_EQ(DsvRowName(list, changed).find(u"(damaged)"), std::u16string::npos)
        << "the changed one looks whole until it is read";
    ASSERT_TRUE(Game::Current()->IsPaused()) << "the dialog holds the game";
    const DsvWorld before = DsvRead();
    ASSERT_GT(before.persons + before.vehicles, 0) << "the town's people and cars";

    for (const std::u16string* file : {&cut, &changed}) {
        SCOPED_TRACE(DsvNarrow(*file));
        ASSERT_TRUE(DsvClickItem(player, list, *file));
        ASSERT_TRUE(DsvHit(player, "GameFiles/load"));
        ASSERT_TRUE(player.Settle());
        EXPECT_FALSE(SW3Interface::LoadingPage->IsAttached()) << "no loading page";
        ASSERT_TRUE(DsvReadTheNotice(player, *file));
        EXPECT_FALSE(files->IsHidden()) << "the load dialog stays for another choice";
        EXPECT_EQ(DsvRead(), before) << "the running game as it was";
        EXPECT_TRUE(Game::Current()->IsPaused());
        EXPECT_NE(DsvRowName(list, *file).find(u"(damaged)"), std::u16string::npos)
            << DsvNarrow(DsvRowName(list, *file));
        EXPECT_TRUE(std::filesystem::exists(DsvRealPath(*file))) << "nothing deleted";
    }
    EXPECT_EQ(DsvRowName(list, good).find(u"(damaged)"), std::u16string::npos);

    // Escape closes the dialog and the game runs on from where it stood.
    ASSERT_TRUE(player.Key("Escape"));
    ASSERT_TRUE(player.Settle());
    EXPECT_TRUE(files->IsHidden() || !files->IsAttached());
    ASSERT_TRUE(player.Frames(4));
    const DsvWorld after = DsvRead();
    EXPECT_GT(after.tick, before.tick) << "the running game goes on";

    // Open again: the marks stay, and the good save loads.
    DsvOpenInGameLoad(files);
    ASSERT_TRUE(player.Settle());
    list = DsvList("GameFiles/listSavegames");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(DsvRowName(list, changed).find(u"(damaged)"), std::u16string::npos) << "still known as damaged";
    ASSERT_TRUE(DsvClickItem(player, list, good));
    ASSERT_TRUE(DsvHit(player, "GameFiles/load"));
    ASSERT_TRUE(player.Until(200, [] { return SW3Interface::LoadingPage->IsAttached(); }))
        << "the save loads";
    EXPECT_FALSE(CSw3Notice::Instance().IsAttached() && !CSw3Notice::Instance().IsHidden());
    EXPECT_NE(EFreeplay::GetRunning(), nullptr);
    app.DeInit();
}

TEST_F(DamagedSave, FromTheMainMenusLoadMenuTheMenusStay) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    Player player(app);
    ASSERT_NO_FATAL_FAILURE(SaveAndDamage(player));
    // Back in the main menu (as the in-game menu's Main menu leaves the game), then
    // Campaign, the 2014 edition, Load a game. The player has played the edition's first
    // mission, so that its menu comes (a new player goes straight into that mission).
    GetCampaignProgress()->SetMissionResult(EMission2014_01::kMissionIndex, 80.0f, 1);
    ASSERT_NE(SW3Interface::MainMenuInGame, nullptr);
    SW3Interface::MainMenuInGame->LeaveForMainMenu();
    ASSERT_TRUE(player.Until(200, [] { return SW3Interface::MainMenu->IsAttached(); }));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(DsvHit(player, "MainMenu/campaign"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(DsvHit(player, "SelectGameVersion/btnSV_sw2014"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(DsvHit(player, "Campaign/loadsavegame"));
    ASSERT_TRUE(player.Settle());
    CSw3LoadSaveMenu& menu = CSw3LoadSaveMenu::Instance();
    UISw3SaveGameList* list = DsvList("LoadSave/listSavegames");
    ASSERT_NE(list, nullptr) << "the load and save menu";
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_NE(DsvRowName(list, cut).find(u"(damaged)"), std::u16string::npos)
        << DsvNarrow(DsvRowName(list, cut));
    const BLString menuMap = GetScene()->mMapName;

    // The world of the last one is read after the reset and fails: the menus' own world
    // comes back behind them.
    const struct {
        const std::u16string* file;
        const char* id;
        const char16_t* word;
    } tries[] = {{&cut, "ID_LOADSAVE_DAMAGED", u"damaged"},
                 {&changed, "ID_LOADSAVE_DAMAGED", u"damaged"},
                 {&unreadable, "ID_LOADSAVE_READFAILED", u"could not be read"}};
    for (const auto& attempt : tries) {
        const std::u16string* file = attempt.file;
        SCOPED_TRACE(DsvNarrow(*file));
        ASSERT_TRUE(DsvClickItem(player, list, *file));
        ASSERT_TRUE(DsvHit(player, "LoadSave/LoadSaveBtnLoadGame"));
        ASSERT_TRUE(player.Until(200, [] { return CSw3Notice::Instance().IsAttached(); }))
            << "the menu's panels slide out, then the notice";
        ASSERT_TRUE(player.Settle());
        EXPECT_FALSE(SW3Interface::LoadingPage->IsAttached()) << "no loading page";
        ASSERT_TRUE(DsvReadTheNotice(player, *file, attempt.id, attempt.word));
        EXPECT_TRUE(menu.IsAttached() && !menu.IsHidden()) << "the load menu stays";
        EXPECT_TRUE(SW3Interface::MainMenu->IsAttached()) << "and the main menu behind it";
        EXPECT_EQ(EFreeplay::GetRunning(), nullptr) << "no game started";
        EXPECT_EQ(GetScene()->mMapName, menuMap) << "the menus' world as it was";
        EXPECT_NE(DsvRowName(list, *file).find(u"(damaged)"), std::u16string::npos)
            << DsvNarrow(DsvRowName(list, *file));
        Rect load;
        EXPECT_TRUE(ElementRect("LoadSave/LoadSaveBtnLoadGame", load)) << "the panels are back";
    }

    // Escape goes back to the campaign menu; its Load a game lists the saves with the
    // marks again, and the good save loads.
    ASSERT_TRUE(player.Key("Escape"));
    ASSERT_TRUE(player.Settle());
    EXPECT_FALSE(menu.IsAttached()) << "Escape left the load menu";
    ASSERT_TRUE(DsvHit(player, "Campaign/loadsavegame"));
    ASSERT_TRUE(player.Settle());
    list = DsvList("LoadSave/listSavegames");
    ASSERT_NE(list, nullptr);
    for (const std::u16string* file : {&cut, &changed, &unreadable})
        EXPECT_NE(DsvRowName(list, *file).find(u"(damaged)"), std::u16string::npos) << DsvNarrow(*file);
    EXPECT_EQ(DsvRowName(list, good).find(u"(damaged)"), std::u16string::npos);
    ASSERT_TRUE(DsvClickItem(player, list, good));
    ASSERT_TRUE(DsvHit(player, "LoadSave/LoadSaveBtnLoadGame"));
    ASSERT_TRUE(player.Until(400, [] {
        return SW3Interface::LoadingPage->IsAttached() && EFreeplay::GetRunning() != nullptr;
    })) << "the good save loads";
    EXPECT_FALSE(menu.IsAttached());
    app.DeInit();
}

// A whole save whose world does not read is found only after the running game was reset
// for it: the game is put back as it stood from the copy kept for that, the player reads why
// under the load dialog, and the game runs on when he goes back to it. The file is known as
// damaged from then on, and the good save loads after it.
TEST_F(DamagedSave, AWholeSaveWhoseWorldDoesNotReadPutsTheRunningGameBack) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    Player player(app);
    ASSERT_NO_FATAL_FAILURE(SaveAndDamage(player));
    CSw3GameFiles* files = SW3Interface::GameFiles;
    ASSERT_NE(files, nullptr);
    DsvOpenInGameLoad(files);
    ASSERT_TRUE(player.Settle());
    UISw3SaveGameList* list = DsvList("GameFiles/listSavegames");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(DsvRowName(list, unreadable).find(u"(damaged)"), std::u16string::npos) << "it looks whole";
    const DsvWorld before = DsvRead();
    ASSERT_GT(before.persons + before.vehicles, 0);
    ASSERT_TRUE(DsvClickItem(player, list, unreadable));
    ASSERT_TRUE(DsvHit(player, "GameFiles/load"));
    ASSERT_TRUE(player.Settle());
    EXPECT_FALSE(SW3Interface::MainMenu->IsAttached()) << "no main menu";
    EXPECT_FALSE(SW3Interface::LoadingPage->IsAttached()) << "no loading page left standing";
    ASSERT_NE(EFreeplay::GetRunning(), nullptr) << "the free play is there again";
    EXPECT_EQ(DsvRead(), before) << "the running game as it stood";
    ASSERT_TRUE(DsvReadTheNotice(player, unreadable, "ID_LOADSAVE_READFAILED", u"could not be read"));
    EXPECT_FALSE(files->IsHidden()) << "the load dialog stays for another choice";
    EXPECT_NE(DsvRowName(list, unreadable).find(u"(damaged)"), std::u16string::npos);
    // The copy kept of the running game lies beside the saves only while a load runs.
    std::string copy = DsvRealPath(good);
    copy.replace(copy.find_last_of('/') + 1, std::string::npos, "running.qsk");
    EXPECT_FALSE(std::filesystem::exists(copy)) << "the copy of the running game is gone";

    // Back to the game: it runs on from where it stood.
    ASSERT_TRUE(player.Key("Escape"));
    ASSERT_TRUE(player.Settle());
    EXPECT_TRUE(files->IsHidden() || !files->IsAttached());
    if (SW3Interface::MainMenuInGame && SW3Interface::MainMenuInGame->IsAttached()) {
        ASSERT_TRUE(player.Key("Escape"));
        ASSERT_TRUE(player.Settle());
    }
    ASSERT_TRUE(player.Frames(8));
    EXPECT_GT(DsvRead().tick, before.tick) << "the running game goes on";

    // The good save loads from the same dialog.
    DsvOpenInGameLoad(files);
    ASSERT_TRUE(player.Settle());
    list = DsvList("GameFiles/listSavegames");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(DsvClickItem(player, list, good));
    ASSERT_TRUE(DsvHit(player, "GameFiles/load"));
    ASSERT_TRUE(player.Until(200, [] { return SW3Interface::LoadingPage->IsAttached(); }))
        << "the good save loads";
    app.DeInit();
}

} // namespace
