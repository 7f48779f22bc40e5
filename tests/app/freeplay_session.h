#pragma once
// The set-up the free play tests of the real game share: the game started headless on the
// build's media with a fixed frame length, the town's never-ending free play opened through
// the main menu and the loading page as a player opens it, and the calls a player's clicks
// make to buy a vehicle and call it in, to find the squad's units and to give orders.
#include "GUI/SW3Interface.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/Sw3Ordering.h"
#include "GUI/ingame/CSw3Earning.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "app/GameApp.h"
#include "platform/engine/vresource.h"
#include "platform/engine/vtimer.h"
#include "platform/os/files.h"
#include "platform/os/random.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/path.h"
#include "re_dodeziz/variable.h"
#include "tests/app/freeplay_hands.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace freeplaytest {

namespace fs = std::filesystem;

// A day of no season (noon on the 15th of June): the seasonal incidents wait for their own
// days, so a seeded game plays the same whatever day the tests run on.
inline os::SYSTEMTIME OrdinaryDay() {
    os::SYSTEMTIME day;
    day.wYear = 2027;
    day.wMonth = 6;
    day.wDay = 15;
    day.wDayOfWeek = 2;
    day.wHour = 12;
    return day;
}

// A fresh saved-data folder per process, the headless game's options and the fixed frame
// length; the random numbers start from the seed.
class FreeplayGame : public ::testing::Test {
protected:
    // With frameClock, the application's clock goes by the frames too (each the fixed frame
    // length), not by the wall clock: what the game times on it (the free play's statistics
    // recount every five seconds, which the scheduler's rating reads; hints; the interface)
    // comes at the same frame every run, so a seeded game repeats its course on a busy
    // machine as on an idle one.
    FreeplayGame(const char* folderPrefix, float frame, unsigned seed, bool frameClock = false)
        : mFolderPrefix(folderPrefix), mFrame(frame), mSeed(seed), mFrameClock(frameClock) {}

    void SetUp() override {
        folder = fs::temp_directory_path() / (mFolderPrefix + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache();
        ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
        options.savedDataFolder = folder.string();
        options.moduleName = "q4" + mFolderPrefix;
        options.changeDirectory = false;
        options.frameSleepMs = 0;
        // With Q4_PLAYTHROUGH_SHOTS naming a folder, the game runs in a window (a display
        // must be there, e.g. Xvfb) and Shot keeps pictures of it there.
        if (const char* shots = std::getenv("Q4_PLAYTHROUGH_SHOTS")) shotFolder = shots;
        options.headless = shotFolder.empty();
        // Every frame is the same stretch of game time, whatever the machine takes.
        Vision::Timer.SetFixedTimeStep(mFrame);
        if (mFrameClock) Game::SetTimeSource([] { return VManagedResource::g_fGlobalTime; });
        // Q4_FREEPLAY_SEED tries another seed without a rebuild, for finding one again when
        // the towns change under a seeded test.
        if (const char* seed = std::getenv("Q4_FREEPLAY_SEED"))
            mSeed = unsigned(std::strtoul(seed, nullptr, 10));
        os::srand(mSeed);
        // The free play's own numbers too: with the clock's seed no two runs were the same.
        fp_seed.SetInt(int(mSeed));
        os::SetLocalTimeSource(&OrdinaryDay);
        // A game earlier in this process bound the default keys and buttons to its own
        // input manager, which went with it: this game's manager gets them anew.
        Game::ResetInputActionsForTest();
    }
    // A test's own seed in place of the fixture's, before the town starts (Q4_FREEPLAY_SEED
    // still wins).
    void Reseed(unsigned seed) {
        if (std::getenv("Q4_FREEPLAY_SEED")) return;
        mSeed = seed;
        os::srand(mSeed);
        fp_seed.SetInt(int(mSeed));
    }
    void TearDown() override {
        Vision::Timer.SetFixedTimeStep(0.0f);
        Game::SetTimeSource(nullptr);
        os::SetLocalTimeSource(nullptr);
        // Q4_KEEP_FOLDER keeps the saves and the log of the game for a look afterwards.
        if (!std::getenv("Q4_KEEP_FOLDER")) fs::remove_all(folder);
    }

    // Frames until the test holds or the frames' time is up; false when it never held.
    template <class Pred>
    bool RunUntil(GameApp& app, float seconds, Pred done) {
        for (float t = 0.0f; t < seconds; t += mFrame) {
            if (done()) return true;
            if (!app.RunFrame()) return false;
        }
        return done();
    }
    // Frames for the time given; false only when the game stopped running before it was up.
    bool RunFor(GameApp& app, float seconds) {
        for (float t = 0.0f; t < seconds; t += mFrame)
            if (!app.RunFrame()) return false;
        return true;
    }

    // A picture of the screen as the player sees it now, kept as <name>.xwd in the shot
    // folder (a window dump: "ffmpeg -i <name>.xwd <name>.png" shows it); with a place, the
    // camera looks at it first. Nothing without a shot folder.
    void Shot(GameApp& app, const char* name, const VisVector_cl* place = nullptr, float distance = 1400.0f) {
        if (shotFolder.empty() || !name) return;
        if (place && GetSceneCamera()) {
            GetSceneCamera()->mDistance = distance;
            GetSceneCamera()->LookAt(*place);
        }
        for (int i = 0; i < 3; ++i) app.RunFrame();
        const std::string command =
            "xwd -root -silent > '" + (fs::path(shotFolder) / name).string() + ".xwd'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The main menu's free play, edition 2012, the first town (or the map of that number:
    // 1-4 on the 2012 edition's menu, 5 the 2013 edition's, 6 the 2014 edition's), started
    // never-ending; the loading page's start opens the running game, which runs one frame.
    void StartTown(GameApp& app, int map = 1) {
        GetConsole()->Clear();
        ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
        ASSERT_NE(Game::Current(), nullptr);
        ASSERT_NE(SW3Interface::MainMenu, nullptr);
        Shot(app, "01-main-menu");
        if (map == 6)
            CSw3MainMenu::SelectEdition2014();
        else if (map == 5)
            CSw3MainMenu::SelectEdition2013();
        else
            CSw3MainMenu::SelectEdition2012();
        SW3Interface::MainMenu->OpenFreeplay();
        Shot(app, "02-freeplay-menu");
        CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
        ASSERT_TRUE(menu.IsAttached());
        ASSERT_TRUE(menu.IsMapOffered(map >= 5 ? 1 : map)) << map;
        menu.StartNeverEnding(map >= 5 ? 1 : map);
        ASSERT_NE(EFreeplay::GetRunning(), nullptr);
        EXPECT_EQ(EFreeplay::GetMapNumber(BLWString(Game::Current()->GetMapName().c_str())), map);
        ASSERT_NE(SW3Interface::LoadingPage, nullptr);
        Shot(app, "03-loading");
        SW3Interface::LoadingPage->StartIfEnabled();
        EXPECT_FALSE(SW3Interface::LoadingPage->IsAttached());
        ASSERT_TRUE(app.RunFrame());
        EXPECT_GT(Game::Current()->GetTick(), 0) << "the running game steps";
        ASSERT_NE(GetScene(), nullptr);
        if (!shotFolder.empty()) {
            // The noon notice of the first day's money, closed with its OK as the player
            // does, so that the pictures show the town.
            CSw3Earning& noon = CSw3Earning::Instance();
            if (UIBase* ok = noon.IsAttached() ? noon.FindById("btnClose") : nullptr) {
                UIEvent click(2, ok->AsElement());
                noon.OnEvent(&click);
            }
        }
        Shot(app, "04-running");
    }

public:
    // The unit chosen in its department's browser, bought with the info panel's buy
    // button and called in with the order button to the point, all by the player's clicks
    // (tests/app/freeplay_hands.h). The price paid, or -1 when a step refused (a failure
    // reported, but for a buy or order button shown disabled, which a player sees greyed).
    // The buy button asks first; the buy and sell dialog's OK buys (a picture of the
    // question is kept as `shot`). With `seats`, the crew the panel seats is changed before
    // the order goes out.
    int32_t BuyAndCallIn(GameApp& app, const char16_t* department, const char16_t* unit,
                         const VisVector_cl& to, const char* shot = nullptr,
                         const std::function<void(CSw3VehicleInfo&)>& seats = {}) {
        const int32_t price = BuyAndOrder(app, department, unit, shot, seats);
        if (price < 0) return -1;
        if (::testing::AssertionResult sent = SendAwaitingTo(to); !sent) {
            ADD_FAILURE() << "calling in " << BLWString(unit).ToNarrow().GetText() << ": " << sent.message();
            return -1;
        }
        return price;
    }

    // The same up to the order button: the order waits for its target click.
    int32_t BuyAndOrder(GameApp& app, const char16_t* department, const char16_t* unit,
                        const char* shot = nullptr, const std::function<void(CSw3VehicleInfo&)>& seats = {}) {
        const int32_t price = Buy(app, department, unit, shot);
        if (price < 0) return -1;
        if (seats && SW3Interface::VehicleInfo) seats(*SW3Interface::VehicleInfo);
        return ClickOrderButton(BLWString(unit).ToNarrow().GetText()) ? price : -1;
    }

    // The unit chosen in its browser and bought, kept at the base: the buy button and the
    // buy question's OK. The price paid, or -1 as above.
    int32_t Buy(GameApp& app, const char16_t* department, const char16_t* unit, const char* shot = nullptr) {
        const std::string name = BLWString(unit).ToNarrow().GetText();
        VehicleListItem* item = nullptr;
        if (::testing::AssertionResult chosen = ChooseInBrowser(department, unit, item); !chosen) {
            ADD_FAILURE() << "choosing " << name << ": " << chosen.message();
            return -1;
        }
        CSw3VehicleInfo* info = SW3Interface::VehicleInfo;
        EFreeplay* freeplay = EFreeplay::GetRunning();
        if (!info || !freeplay) return -1;
        const int32_t before = freeplay->GetMoney();
        const int32_t price = item->GetBuyPrice();
        const int32_t stock = item->stock;
        UIGeneralButton* buy = info->GetBuyButton();
        if (!buy || buy->IsDisabled()) return -1;
        if (::testing::AssertionResult clicked = ClickElement(buy, "the info panel's buy button"); !clicked) {
            ADD_FAILURE() << "buying " << name << ": " << clicked.message();
            return -1;
        }
        Hands().Settle();
        EXPECT_EQ(item->stock, stock) << "asked, not bought yet";
        CSw3FreeplayBuySell& confirm = CSw3FreeplayBuySell::Instance();
        EXPECT_TRUE(confirm.IsOpen()) << "the buy question";
        if (!confirm.IsOpen()) return -1;
        Shot(app, shot);
        if (::testing::AssertionResult clicked = ClickElement(confirm.GetOkButton(), "the buy question's OK");
            !clicked) {
            ADD_FAILURE() << "buying " << name << ": " << clicked.message();
            return -1;
        }
        Hands().Settle();
        EXPECT_FALSE(confirm.IsOpen());
        EXPECT_EQ(item->stock, stock + 1);
        EXPECT_EQ(freeplay->GetMoney(), before - price);
        return price;
    }

    // A unit the base already holds (the start stock), chosen in its browser and called in
    // without buying another; false when it is not in stock or its order button refuses.
    bool CallInFromStock(GameApp&, const char16_t* department, const char16_t* unit, const VisVector_cl& to) {
        const std::string name = BLWString(unit).ToNarrow().GetText();
        CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(department);
        VehicleListItem* listed = browser ? browser->FindUnit(unit) : nullptr;
        if (!listed || listed->stock <= 0) return false;
        VehicleListItem* item = nullptr;
        if (::testing::AssertionResult chosen = ChooseInBrowser(department, unit, item); !chosen) {
            ADD_FAILURE() << "choosing " << name << ": " << chosen.message();
            return false;
        }
        if (!ClickOrderButton(name)) return false;
        if (::testing::AssertionResult sent = SendAwaitingTo(to); !sent) {
            ADD_FAILURE() << "calling in " << name << ": " << sent.message();
            return false;
        }
        return true;
    }

private:
    // The info panel's order button for the unit it shows: the order waits for its target.
    bool ClickOrderButton(const std::string& name) {
        CSw3VehicleInfo* info = SW3Interface::VehicleInfo;
        UIGeneralButton* order = info ? info->GetOrderButton() : nullptr;
        if (!order || order->IsDisabled()) return false;
        if (::testing::AssertionResult clicked = ClickElement(order, "the info panel's order button");
            !clicked) {
            ADD_FAILURE() << "calling in " << name << ": " << clicked.message();
            return false;
        }
        return Hands().Frames(2);
    }

protected:
    fs::path folder;
    std::string shotFolder;
    EngineAppOptions options;
    std::string mFolderPrefix;
    float mFrame;
    unsigned mSeed;
    bool mFrameClock;
};

// The order given as the player gives it (see OrderAt): the unit selected with a click,
// the order's button or the order click, the target clicked. The target is an object the
// camera can show; a place on the ground takes the overload with the point.
inline ::testing::AssertionResult Order(const char* name, EGenericObject* unit, Actor* target) {
    EGenericObject* object = target ? target->AsGameObject() : nullptr;
    if (!object) return ::testing::AssertionFailure() << name << ": no object to give it on";
    return OrderAt(name, unit, object, nullptr);
}
inline ::testing::AssertionResult Order(const char* name, EGenericObject* unit, const VisVector_cl& point) {
    return OrderAt(name, unit, nullptr, &point);
}

// The hand off the world, on the unit bar: the pointer the clicks left over the world would
// go on picking there (and setting the order's point).
inline void HandOffTheWorld() {
    for (const char* panel : {"Infobar/boxCommands", "Ordermenu/btnFireDept"}) {
        playerinput::Rect box;
        if (playerinput::ElementRect(panel, box) &&
            playerinput::OverInterface(box.CentreX(), box.CentreY())) {
            Hands().MoveTo(box.CentreX(), box.CentreY());
            return;
        }
    }
}

// The order handed straight to the dispatch a click on the target uses, on the unit alone
// selected, without the player's clicks: for a scripted player that keeps a schedule (the
// soak), not for a test of a player's way. False when the dispatch refuses it.
inline bool OrderByDispatch(const char* name, EGenericObject* unit, Actor* target, bool handOff = true) {
    EScene* scene = GetScene();
    ECommandManager* commands = ECommandManager::GetInstance();
    ECommand* command = commands ? commands->FindCommand(name) : nullptr;
    if (!scene || !command || !Game::Current() || !unit) return false;
    if (handOff) {
        // The hand's move runs a frame, in which the unit or the target may leave the map.
        const int32_t unitId = unit->GetID();
        const int32_t targetId = target && target->AsGameObject() ? target->GetID() : -1;
        HandOffTheWorld();
        unit = scene->FindObject(unitId);
        if (!unit || (targetId >= 0 && !(target = scene->FindObject(targetId)))) return false;
    }
    scene->DeselectAll(false);
    if (!scene->SelectForPlayer(0, unit, false)) return false;
    // With nothing of the world under the pointer, as after a press on a button.
    if (CSw3Actions* bar = SW3Interface::Actions) bar->ForgetCursorObject();
    return Game::Current()->ExecuteCommandOnTarget(command, target, 0);
}

// The same for an order on a place on the ground (the point the dispatch's click names).
inline bool OrderByDispatch(const char* name, EGenericObject* unit, const VisVector_cl& point) {
    if (!unit || !Game::Current()) return false;
    // The hand's move runs frames, in which the unit may leave the map.
    const int32_t unitId = unit->GetID();
    HandOffTheWorld();
    Game* game = Game::Current();
    EScene* scene = GetScene();
    if (!game || !scene || !(unit = scene->FindObject(unitId))) return false;
    game->GetPlayer(game->GetCurrentPlayerIndex()).SetCommandPosition({point.x, point.y, point.z, 1}, 0.0);
    return OrderByDispatch(name, unit, static_cast<Actor*>(nullptr), false);
}

// Where the player clicks to send a vehicle to a place: the nearest point of the town's
// streets (centre lines at -2000, 0 and 2000 on both axes).
inline VisVector_cl StreetBy(const VisVector_cl& place) {
    auto nearest = [](float v) {
        float best = -2000.0f;
        for (float line : {0.0f, 2000.0f})
            if (std::abs(v - line) < std::abs(v - best)) best = line;
        return best;
    };
    const float x = nearest(place.x), y = nearest(place.y);
    if (std::abs(place.x - x) < std::abs(place.y - y)) return VisVector_cl(x, place.y, place.z, 1);
    return VisVector_cl(place.x, y, place.z, 1);
}

inline EFPEvent* FindEventOfClass(EFreeplay* freeplay, const char16_t* className) {
    for (int i = 0; i < freeplay->GetEventCount(); ++i)
        if (freeplay->GetEvent(i)->GetClassName() == BLWString(className)) return freeplay->GetEvent(i);
    return nullptr;
}

// Of the houses a fire event may light, the one nearest where the camera starts, where
// the player looks first; none when no house may burn.
inline EGenericObject* HouseNearestTheStart(EFPEvent& event) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EGenericObject* nearest = nullptr;
    float best = 0.0f;
    const VisVector_cl& eye = scene->mCameraStartPos;
    for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n)) {
        auto* house = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!fpcommon::IsFireTarget(event, house, kActorHouse)) continue;
        const float dx = house->mPosition.x - eye.x, dy = house->mPosition.y - eye.y;
        if (!nearest || dx * dx + dy * dy < best) nearest = house, best = dx * dx + dy * dy;
    }
    return nearest;
}

// Starts the free play's event of the class as the scheduler starts one: the event's own
// start, which places it, then the announcing trigger. The event and where it stands come
// back; a fatal failure where the free play has no such event or it does not start.
// With onAHouse, a fire event's area is narrowed to the house nearest the camera's start
// for this one start: the town has trees, cars and sheds to burn as well, and a test that
// puts a house out needs its fire there. A start that draws nothing to light (a fire point
// of the object that is never switched on) is tried again up to `tries` times, as the
// scheduler tries again later.
inline void StartEventOfClass(EFreeplay* freeplay, const char16_t* className, EFPEvent*& event,
                              VisVector_cl& at, bool onAHouse = false, int tries = 1) {
    event = FindEventOfClass(freeplay, className);
    ASSERT_NE(event, nullptr) << BLString(className).GetText();
    at = VisVector_cl(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    const VisVector_cl areaMin = event->mAreaMin, areaMax = event->mAreaMax;
    if (onAHouse) {
        EGenericObject* house = HouseNearestTheStart(*event);
        ASSERT_NE(house, nullptr) << "a house the fire may light";
        const VisVector_cl& p = house->mPosition;
        event->mAreaMin = VisVector_cl(p.x - 1.0f, p.y - 1.0f, areaMin.z, 1);
        event->mAreaMax = VisVector_cl(p.x + 1.0f, p.y + 1.0f, areaMax.z, 1);
    }
    int started = event->Start(at, focus, false);
    for (int again = 1; again < tries && started < 2; ++again) started = event->Start(at, focus, false);
    event->mAreaMin = areaMin, event->mAreaMax = areaMax;
    ASSERT_GE(started, 2) << "started, to be announced";
    ASSERT_TRUE(freeplay->TriggerEvent(event, at, focus));
}

// The first squad vehicle of the type in the scene.
inline EVehicle* FindSquadVehicle(EScene* scene, int type) {
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->GetValue());
            v && v->mIsSquadUnit && v->GetVehicleType() == type)
            return v;
    return nullptr;
}

// Whether the vehicle was made from the prototype file of that name (no folder, no
// ending: u"firetruck"). A unit is found by what it is, not by its type code, which
// several units share (the fire truck and the tank engine are both type 8).
inline bool IsUnitOf(const EVehicle* v, const char16_t* prototype) {
    return v && v->mPrototype && BLPath(v->mPrototype->GetFilePath()).GetName().Compare(prototype) == 0;
}

// The first squad vehicle made from the prototype.
inline EVehicle* FindSquadVehicleOf(EScene* scene, const char16_t* prototype) {
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->GetValue()); v && v->mIsSquadUnit && IsUnitOf(v, prototype))
            return v;
    return nullptr;
}

// The first fire object lit for the incident.
inline EFireObject* FindIncidentFire(EScene* scene, int32_t tag, bool burningOnly = false) {
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (auto* f = dynamic_cast<EFireObject*>(n->GetValue());
            f && f->mIncidentTag == tag && (!burningOnly || f->IsBurning()))
            return f;
    return nullptr;
}

} // namespace freeplaytest
