// A shift of the town saved while an incident burns and read back through the load
// dialogs goes on from the moment it was saved: the clock, the game time, the burning
// incident with its fire, the units, the budget and the vehicles at the base.
#include "tests/app/freeplay_session.h"

#include "GUI/Sw3SaveGameList.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"

#include <map>

namespace {

using freeplaytest::FindEventOfClass;
using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicleOf;

class FreeplayLoad : public freeplaytest::FreeplayGame {
protected:
    // The playthrough's seed: its fire start lights a house.
    FreeplayLoad() : FreeplayGame("fpload_", 0.25f, 34, true) {}
    void SaveAndLoad(bool fromMainMenu);
    void SaveFromTheDialog(GameApp& app);
    void LoadSlotZero(GameApp& app, bool fromMainMenu);
};

int ClockSeconds(const EScene* scene) {
    return scene->GetTimeOfDay().ToSeconds();
}

// What the four browsers count of every unit they offer, by department and unit: the
// vehicles at the base, or (inService) those out on the map.
std::map<std::u16string, int32_t> BrowserStock(bool inService = false) {
    std::map<std::u16string, int32_t> stock;
    for (const char16_t* department : {u"Ambulance", u"Fire Dept", u"Police", u"THW"})
        if (CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(department))
            if (UISw3VehicleList* list = browser->GetVehicleList())
                for (int i = 0; i < browser->GetEntryCount(); ++i)
                    if (const VehicleListItem* item = list->GetItem(i))
                        stock[std::u16string(department) + u"/" + item->GetUnitName()] =
                            inService ? item->inService : item->stock;
    return stock;
}

// Saved as the player saves: the in-game save dialog's new entry and its Save.
void FreeplayLoad::SaveFromTheDialog(GameApp& app) {
    CSw3GameFiles* files = SW3Interface::GameFiles;
    ASSERT_NE(files, nullptr);
    files->OpenForSaving();
    ASSERT_TRUE(app.RunFrame());
    ASSERT_NE(files->GetList(), nullptr);
    ASSERT_NE(files->GetList()->GetSelectedEntry(), nullptr) << "a new entry, chosen";
    files->SaveSelected();
    ASSERT_TRUE(UISw3SaveGameList::SlotExists(0));
}

// The first save loaded from the main menu's load menu or the in-game load dialog.
void FreeplayLoad::LoadSlotZero(GameApp& app, bool fromMainMenu) {
    CSw3GameFiles* files = SW3Interface::GameFiles;
    ASSERT_NE(files, nullptr);
    if (fromMainMenu) {
        // Back to the main menu, then its load menu (reached from the campaign menu).
        ASSERT_NE(SW3Interface::MainMenuInGame, nullptr);
        SW3Interface::MainMenuInGame->LeaveForMainMenu();
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(app.RunFrame());
        CSw3LoadSaveMenu& menu = CSw3LoadSaveMenu::Instance();
        menu.Open();
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(app.RunFrame());
        ASSERT_NE(menu.GetList(), nullptr);
        ASSERT_GE(menu.GetList()->SetSelected(0), 0);
        ASSERT_TRUE(app.RunFrame());
        menu.LoadSelected();
    } else {
        // The in-game menu's load dialog: the save chosen in its list, then its Load.
        files->OpenForLoading();
        ASSERT_TRUE(app.RunFrame());
        ASSERT_NE(files->GetList(), nullptr);
        ASSERT_GE(files->GetList()->SetSelected(0), 0);
        ASSERT_TRUE(app.RunFrame());
        files->LoadSelected();
    }
}

void FreeplayLoad::SaveAndLoad(bool fromMainMenu) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    Game* game = Game::Current();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    scene->SetTimeOfDay(19, 16, 0);
    EFPEvent* fireEvent = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(freeplaytest::StartEventOfClass(freeplay, u"EFPRandomFire", fireEvent, at));
    const int32_t tag = fireEvent->GetSequenceNumber();
    // A fire truck on its way to the fire.
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FireTruck", freeplaytest::StreetBy(at)), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 15.0f, [&] { return (truck = FindSquadVehicleOf(scene, u"firetruck")) != nullptr; }));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(fireEvent->IsRunning());
    EFireObject* fire = FindIncidentFire(scene, tag, true);
    ASSERT_NE(fire, nullptr);
    // Two ambulances bought and kept at the base: a stock the base file does not give.
    for (int i = 0; i < 2; ++i) {
        CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(u"Ambulance");
        ASSERT_NE(browser, nullptr);
        VehicleListItem* item =
            browser->GetEntryCount() > 0 ? browser->GetVehicleList()->GetItem(0) : nullptr;
        ASSERT_NE(item, nullptr);
        const int32_t before = item->stock;
        const std::u16string unit = item->GetUnitName();
        ASSERT_GT(Buy(app, u"Ambulance", unit.c_str()), 0);
        EXPECT_EQ(item->stock, before + 1);
    }
    const std::map<std::u16string, int32_t> savedStock = BrowserStock();
    ASSERT_FALSE(savedStock.empty());
    const std::map<std::u16string, int32_t> savedOut = BrowserStock(true);
    ASSERT_EQ(savedOut.at(u"Fire Dept/FireTruck"), 1) << "the truck out on the map";

    const int savedClock = ClockSeconds(scene);
    const float savedGameTime = game->GetGameTime();
    const int32_t savedMoney = freeplay->GetMoney(), savedPoints = freeplay->GetPoints();
    const float savedFuel = fire->mFuel;
    const int32_t savedFireId = fire->GetID();
    const VisVector_cl savedTruck = truck->mPosition;
    const int savedCrew = truck->GetPassengerCount();
    ASSERT_NO_FATAL_FAILURE(SaveFromTheDialog(app));
    ASSERT_NO_FATAL_FAILURE(LoadSlotZero(app, fromMainMenu));
    // The player reads the loading page a while before pressing its start.
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(app.RunFrame());
    // Until then the world stands as it was saved.
    EXPECT_EQ(ClockSeconds(GetScene()), savedClock);
    EXPECT_FLOAT_EQ(game->GetGameTime(), savedGameTime);
    truck = FindSquadVehicleOf(GetScene(), u"firetruck");
    ASSERT_NE(truck, nullptr) << "the fire truck is there again";
    EXPECT_EQ(truck->GetPassengerCount(), savedCrew);
    EXPECT_FLOAT_EQ(truck->mPosition.x, savedTruck.x);
    EXPECT_FLOAT_EQ(truck->mPosition.y, savedTruck.y);
    SW3Interface::LoadingPage->StartIfEnabled();
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(app.RunFrame());

    scene = GetScene();
    freeplay = EFreeplay::GetRunning();
    ASSERT_NE(freeplay, nullptr);
    const int speed = scene->GetTimeSpeed();
    const int ahead = ClockSeconds(scene) - savedClock;
    EXPECT_GE(ahead, 0);
    EXPECT_LE(ahead, 5 * speed) << "four seconds on at " << speed << " clock seconds a second";
    EXPECT_NEAR(game->GetGameTime(), savedGameTime + 4.0f, 1.0f);
    fireEvent = FindEventOfClass(freeplay, u"EFPRandomFire");
    EXPECT_TRUE(fireEvent->IsRunning()) << "the incident burns on";
    EXPECT_EQ(fireEvent->GetSequenceNumber(), tag);
    // The same fire point (by then the fire may have spread to others of the house).
    fire = nullptr;
    for (auto* n = scene->mFireObjects.First(); n && !fire; n = scene->mFireObjects.Next(n))
        if (auto* f = dynamic_cast<EFireObject*>(n->GetValue()); f && f->GetID() == savedFireId) fire = f;
    ASSERT_NE(fire, nullptr) << "its fire is there again";
    EXPECT_TRUE(fire->IsBurning()) << "its fire burns on";
    EXPECT_LE(fire->mFuel, savedFuel);
    EXPECT_GT(fire->mFuel, savedFuel - 0.1f) << "four seconds of burning, not more";
    EXPECT_EQ(freeplay->GetMoney(), savedMoney);
    EXPECT_EQ(freeplay->GetPoints(), savedPoints);
    // The browsers hold the stock the player left, not the base file's.
    const std::map<std::u16string, int32_t> loadedStock = BrowserStock();
    for (const auto& [unit, count] : savedStock) {
        auto back = loadedStock.find(unit);
        ASSERT_NE(back, loadedStock.end()) << os::WideToNarrow(unit);
        EXPECT_EQ(back->second, count) << os::WideToNarrow(unit) << " at the base";
    }
    // And count the vehicles out on the map: the truck that returns goes back to the base.
    EXPECT_EQ(BrowserStock(true), savedOut);
    app.DeInit();
}

TEST_F(FreeplayLoad, FromTheInGameLoadDialog) {
    SaveAndLoad(false);
}

TEST_F(FreeplayLoad, FromTheMainMenusLoadMenu) {
    SaveAndLoad(true);
}

// A new shift's base holds what the map's base file gives, whichever department the
// player opens first, and the parking space still has room to buy.
TEST_F(FreeplayLoad, ANewShiftStartsWithTheBaseFilesVehicles) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(app.RunFrame());
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    ASSERT_NE(freeplay, nullptr);
    int32_t owned = 0;
    for (const char16_t* department : {u"Ambulance", u"Fire Dept", u"Police", u"THW"}) {
        CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(department);
        ASSERT_NE(browser, nullptr);
        for (int i = 0; i < browser->GetEntryCount(); ++i) {
            const VehicleListItem* item = browser->GetVehicleList()->GetItem(i);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->GetEntry(), nullptr);
            const int32_t base = std::max(freeplay->FindUnit(item->GetEntry()->mPrototype), 0);
            EXPECT_EQ(item->stock, base) << os::WideToNarrow(item->GetUnitName());
            EXPECT_EQ(item->inService, 0);
            owned += item->stock;
        }
    }
    EXPECT_GT(owned, 0) << "some vehicles wait at the base";
    EXPECT_LT(owned, freeplay->mParameters.mMaxParkingSpace) << "room left to buy";
    app.DeInit();
}

// A unit bought and called in is still on its way in the save: after the load it comes
// in once, with its crew, and the money is not taken again.
TEST_F(FreeplayLoad, AUnitOnItsWayArrivesAfterTheLoad) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    Game* game = Game::Current();
    const VisVector_cl to = freeplaytest::StreetBy(VisVector_cl(600, 300, 0, 1));
    // Bought and ordered by the player's clicks. A free play unit sent with a click comes in
    // the next frame, before any save could take it on its way: the target is handed to the
    // waiting order here as the click hands it, and the save follows at once.
    ASSERT_GT(BuyAndOrder(app, u"Fire Dept", u"FireTruck"), 0);
    ASSERT_TRUE(sw3::PlaceAwaitingOrdersAt(to));
    ASSERT_EQ(game->GetOrderStack().GetPending().size(), 1u);
    const EOrder ordered = game->GetOrderStack().GetPending()[0];
    ASSERT_EQ(FindSquadVehicleOf(GetScene(), u"firetruck"), nullptr) << "on its way, not there yet";
    const int32_t money = EFreeplay::GetRunning()->GetMoney();
    const std::map<std::u16string, int32_t> atBase = BrowserStock(), out = BrowserStock(true);
    ASSERT_EQ(out.at(u"Fire Dept/FireTruck"), 1) << "the ordered truck is out";
    ASSERT_NO_FATAL_FAILURE(SaveFromTheDialog(app));
    ASSERT_NO_FATAL_FAILURE(LoadSlotZero(app, false));
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(app.RunFrame());
    ASSERT_EQ(game->GetOrderStack().GetPending().size(), 1u) << "the order is on its way again";
    const EOrder& loaded = game->GetOrderStack().GetPending()[0];
    EXPECT_TRUE(loaded.mPrototype == ordered.mPrototype);
    EXPECT_EQ(loaded.mCrew.size(), ordered.mCrew.size());
    EXPECT_GT(loaded.mTimeLeft, 0.0f);
    EXPECT_TRUE(loaded.mHasTarget);
    EXPECT_FLOAT_EQ(loaded.mTarget.x, ordered.mTarget.x);
    EXPECT_FLOAT_EQ(loaded.mTarget.y, ordered.mTarget.y);
    SW3Interface::LoadingPage->StartIfEnabled();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(BrowserStock(), atBase);
    EXPECT_EQ(BrowserStock(true), out) << "a unit on its way is out of the base";
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] {
        return (truck = FindSquadVehicleOf(GetScene(), u"firetruck")) != nullptr;
    })) << "the truck ordered before the save comes in";
    EXPECT_EQ(truck->GetPassengerCount(), int(ordered.mCrew.size()));
    EXPECT_TRUE(game->GetOrderStack().GetPending().empty());
    EXPECT_EQ(EFreeplay::GetRunning()->GetMoney(), money) << "paid once, before the save";
    app.DeInit();
}

} // namespace
