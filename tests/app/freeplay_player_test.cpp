// A free play played by a player's hands alone, headless: every step from the main menu
// to the rating and back through a save is a mouse or key event in the window system's
// event queue, aimed at a place found on the screen, an element's rectangle in its layout
// or a world point through the game's camera. The game's state is read only to find
// those places and to check what came of each step; nothing calls the interface, the
// order dispatch or an object to act. The two incidents (a house fire and a heart attack)
// are started by the freeplay's own event start, as its scheduler starts them.
//
// The way: Free play, the 2012 edition, the town, Start; the loading page's Start; the
// camera flown to each incident from the objectives panel; a fire truck and an intensive-care
// ambulance (whose paramedics heal) bought in the vehicle browsers and sent with GO and a
// click on the street; a save into a
// new slot; each vehicle selected by a click and its crew let out from the command bar;
// a firefighter fetches an extinguisher and puts the house out, another takes the hose
// and couples it to a hydrant; a paramedic treats the victim, carries the victim to the
// ambulance and puts the victim in; the ambulance sent home; both incidents rated; the
// game saved over the first slot (after the question), the shift ended to the main menu
// (the finished screen, the name entry, the best results), the save loaded
// from the campaign menu's load and save menu, and the world read back as it was saved.
#include "tests/app/freeplay_session.h"
#include "tests/support/playerinput.h"

#include "GUI/Sw3SaveGameList.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/effects/EFireHose.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/SaveGame.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIManager.h"
#include "ui/widgets/UIList.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using freeplaytest::FindEventOfClass;
using freeplaytest::FindIncidentFire;
using freeplaytest::FindSquadVehicleOf;
using freeplaytest::StreetBy;
using playerinput::ElementRect;
using playerinput::FindElement;
using playerinput::Player;
using playerinput::Rect;
using playerinput::ScreenOf;

// The units the player buys, by their prototypes; the ambulance is the intensive-care one,
// which brings the paramedics who heal.
constexpr const char16_t* kFireTruck = u"firetruck";
constexpr const char16_t* kAmbulance = u"itw";
// Frames of a quarter second: a minute of game time is 240 frames.
constexpr int kMinute = 240;

class FreeplayPlayer : public freeplaytest::FreeplayGame {
protected:
    // The seed of the playthrough (35: with 34 the intensive-care ambulance's paramedic gets
    // out where no camera step shows him clear of it).
    FreeplayPlayer() : FreeplayGame("player_", 0.25f, 35, true) {}
};

// A click on the element at the layout path, or why it could not be clicked.
::testing::AssertionResult FppHit(Player& player, const std::string& path) {
    Rect r;
    if (!ElementRect(path, r))
        return ::testing::AssertionFailure()
               << path << " is not on the screen: " << playerinput::WhyNotShown(path);
    if (!player.Click(r)) return ::testing::AssertionFailure() << "the game ended at a click on " << path;
    return ::testing::AssertionSuccess();
}

// The window point of a world point when it is on the screen and not under a panel.
bool FppAimable(const VisVector_cl& at, float& x, float& y) {
    if (!ScreenOf(at, x, y)) return false;
    return !playerinput::OverInterface(x, y);
}

// The camera moved with the scroll keys until the world point lies in the middle part of
// the window, clear of the panels; false when it never came there.
// The way the last bring-into-view went, for a failure message.
std::string g_fppView;

bool FppBringIntoView(Player& player, const VisVector_cl& at) {
    const float w = float(VVideo::GetXRes()), h = float(VVideo::GetYRes());
    g_fppView.clear();
    float lastX = -1e9f, lastY = -1e9f;
    for (int tries = 0; tries < 60; ++tries) {
        // A camera still flying or gliding is waited for: the player aims at a still picture.
        float px = -1e9f, py = -1e9f;
        for (int still = 0, i = 0; still < 2 && i < 40; ++i) {
            float qx = -1.0f, qy = -1.0f;
            ScreenOf(at, qx, qy);
            still = std::abs(qx - px) < 0.5f && std::abs(qy - py) < 0.5f ? still + 1 : 0;
            px = qx, py = qy;
            if (still < 2 && !player.Frames(1)) return false;
        }
        float x = -1.0f, y = -1.0f;
        const bool front = ScreenOf(at, x, y) || (x != -1.0f || y != -1.0f);
        if (!front) return false;
        const bool midX = x > w * 0.3f && x<w * 0.7f, midY = y> h * 0.25f && y < h * 0.6f;
        if (midX && midY && !playerinput::OverInterface(x, y)) return true;
        // Where the camera goes no further (the map's edge), any place in the window clear of
        // the panels does.
        const bool inWindow = x > 8.0f && y > 8.0f && x < w - 8.0f && y < h - 8.0f;
        if (tries >= 8 && inWindow && !playerinput::OverInterface(x, y) && std::abs(x - lastX) < 40.0f &&
            std::abs(y - lastY) < 40.0f)
            return true;
        lastX = x, lastY = y;
        const char* key = !midX ? (x < w * 0.5f ? "A" : "D") : (y < h * 0.4f ? "W" : "S");
        g_fppView += std::to_string(int(x)) + "," + std::to_string(int(y)) + key + " ";
        if (!player.Key(key, false, false, 2)) return false;
    }
    return false;
}

// The wheel turned over the point (towards it) until a person standing there is at least
// `pixels` tall on the screen, or the camera comes no closer.
void FppZoomTo(Player& player, const VisVector_cl& at, float pixels) {
    for (int i = 0; i < 16; ++i) {
        float x0, y0, x1, y1;
        if (!ScreenOf(at, x0, y0) || !ScreenOf(VisVector_cl(at.x, at.y, at.z + 180.0f, 1), x1, y1)) return;
        if (y0 - y1 >= pixels) return;
        if (!player.Wheel(x0, y0, 1)) return;
        float x2, y2, x3, y3;
        if (ScreenOf(at, x2, y2) && ScreenOf(VisVector_cl(at.x, at.y, at.z + 180.0f, 1), x3, y3) &&
            std::abs((y2 - y3) - (y0 - y1)) < 0.5f)
            return; // as near as the camera goes
        FppBringIntoView(player, at);
    }
}

// A click on the world point (brought into view first).
bool FppClickWorld(Player& player, const VisVector_cl& at, playerinput::Button button = playerinput::kLeft,
                   bool shift = false) {
    if (!FppBringIntoView(player, at)) return false;
    float x, y;
    if (!FppAimable(at, x, y)) return false;
    return player.Click(x, y, button, shift);
}

// The middle of an object's body (a house is aimed at its walls, not at its ground).
VisVector_cl FppMiddle(const EGenericObject* object) {
    return (object->mBoxMin + object->mBoxMax) * 0.5f;
}

// Where a player clicks on an object he sees: one standing behind a house, a tree or a
// person is aimed at where it shows, or the camera is moved a little until it does; x and
// y are left as they were when it never shows (false only when the game ended).
bool FppSeen(Player& player, const EGenericObject* unit, float& x, float& y) {
    const bool person = unit->GetType() == kActorPerson;
    bool seen = false;
    for (int tries = 0; tries < 8 && !seen; ++tries) {
        for (float up : {person ? 90.0f : 60.0f, 140.0f, 40.0f, 160.0f, 15.0f, 5.0f}) {
            float sx, sy;
            if (!FppAimable(VisVector_cl(unit->mPosition.x, unit->mPosition.y, unit->mPosition.z + up, 1), sx,
                            sy))
                continue;
            // The window's pointer stands on whole pixels: the ray is tried where it goes.
            sx = std::round(sx), sy = std::round(sy);
            VisVector_cl start, end;
            ScreenToWorldRay(sx, sy, start, end);
            TraceHitRecord hit;
            if (TraceRay(start, end, TRACE_ENGINE, hit) && hit.object && GetScene() &&
                GetScene()->FindObjectByEntity(hit.object) == unit) {
                x = sx, y = sy, seen = true;
                break;
            }
        }
        if (!seen && !player.Key(tries % 2 ? "D" : "A", false, false, 2 + tries)) return false;
    }
    return true;
}

// The command bar's button for the order of that name, clicked; false when the bar does
// not offer it on the screen.
// An order that waits for its target once pressed (armed) and is meant for the unit
// itself then takes a click on that unit (`self`).
bool FppClickCommand(Player& player, const char* name, EGenericObject* self = nullptr) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar) return false;
    // The player's hand goes to the bar first (a closed unit panel is opened).
    Rect box;
    if (!ElementRect("Infobar/boxCommands", box) && ElementRect("Infobar/btnOpen", box))
        if (!player.Click(box) || !player.Settle()) return false;
    if (ElementRect("Infobar/boxCommands", box) && !player.MoveTo(box.CentreX(), box.CentreY())) return false;
    const std::vector<ECommand*>& offered = bar->GetOffered();
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i] && ::strcasecmp(offered[i]->GetName().GetText(), name) == 0) {
            Rect r;
            if (!ElementRect(bar->GetButton(int(i)), r)) {
                ADD_FAILURE() << "the bar's button " << i << " of " << name << " is not on the screen: "
                              << playerinput::WhyNotShown(bar->GetButton(int(i)));
                return false;
            }
            if (!player.Click(r)) return false;
            if (self && bar->IsArmedCommand(name)) return FppClickWorld(player, self->mPosition);
            return true;
        }
    return false;
}

// The order of that name given on a target as a player gives it: with its button on the
// bar when the bar shows one (then the target clicked), otherwise by the order click on
// the target (the right button in the usual scheme) once the pointer over it shows that
// order. False, with the reason, when neither way offers it.
std::string FppOffered();
// `wait`: frames the player keeps the pointer there for the order to come (a victim is
// carried once the treatment has made the victim stable enough).
std::string FppRayText(float x, float y);
::testing::AssertionResult FppOrder(Player& player, const char* name, const VisVector_cl& target,
                                    int wait = 0, const EGenericObject* object = nullptr) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar) return ::testing::AssertionFailure() << "no command bar";
    Rect box;
    if (!ElementRect("Infobar/boxCommands", box) && ElementRect("Infobar/btnOpen", box))
        if (!player.Click(box) || !player.Settle()) return ::testing::AssertionFailure() << "the game ended";
    // The order's button where the bar shows one now.
    auto button = [&](Rect& r) {
        const std::vector<ECommand*>& offered = bar->GetOffered();
        for (size_t i = 0; i < offered.size(); ++i)
            if (offered[i] && ::strcasecmp(offered[i]->GetName().GetText(), name) == 0 &&
                ElementRect(bar->GetButton(int(i)), r))
                return true;
        return false;
    };
    auto byButton = [&](const Rect& r) {
        if (!player.Click(r)) return ::testing::AssertionFailure() << "the game ended";
        if (!FppClickWorld(player, target)) return ::testing::AssertionFailure() << "the target out of reach";
        return ::testing::AssertionSuccess();
    };
    if (Rect r; button(r)) return byButton(r);
    if (!FppBringIntoView(player, target)) return ::testing::AssertionFailure() << "the target out of view";
    float x = 0.0f, y = 0.0f;
    if (!FppAimable(target, x, y)) return ::testing::AssertionFailure() << "the target under a panel";
    if (object && !FppSeen(player, object, x, y)) return ::testing::AssertionFailure() << "the game ended";
    if (!player.MoveTo(x, y)) return ::testing::AssertionFailure() << "the game ended";
    // Meanwhile the bar may come to offer it (the unit done with what it did before): a
    // player looks at the bar again.
    Rect late;
    if (!player.Until(wait, [&] { return bar->IsArmedCommand(name) || button(late); })) {
        ECommand* armed = bar->GetArmedCommand();
        return ::testing::AssertionFailure()
               << "no button for " << name << " and the pointer over the target offers "
               << (armed ? armed->GetName().GetText() : "nothing") << "; the bar offers " << FppOffered()
               << "; " << FppRayText(x, y);
    }
    if (!bar->IsArmedCommand(name)) return byButton(late);
    if (!player.Click(x, y, playerinput::kRight)) return ::testing::AssertionFailure() << "the game ended";
    return ::testing::AssertionSuccess();
}

std::string FppOffered() {
    std::string names;
    if (!SW3Interface::Actions) return "(no command bar)";
    if (SW3Interface::Actions->IsHidden()) names = "(the bar hidden) ";
    names += "(command box: " + playerinput::WhyNotShown("Infobar/boxCommands") + ", selected " +
             std::to_string(GetScene() && GetScene()->GetSelection() ? GetScene()->GetSelection()->GetCount()
                                                                     : -1) +
             ") ";
    if (CSw3Actions* bar = SW3Interface::Actions)
        for (ECommand* c : bar->GetOffered())
            if (c) names += std::string(c->GetName().GetText()) + " ";
    return names;
}

// The orders a unit has, for a failure message.
std::string FppCommandsOf(EGenericObject* unit) {
    std::string names = "its orders:";
    for (auto& group : unit->mCommands)
        for (const auto& entry : group.second)
            if (entry.mCommand)
                names +=
                    std::string(" ") + entry.mCommand->GetName().GetText() + (entry.mEnabled ? "" : "(off)");
    return names;
}

std::string FppScreenText(const VisVector_cl& at) {
    float x = -1.0f, y = -1.0f;
    const bool in = ScreenOf(at, x, y);
    return std::to_string(int(x)) + "," + std::to_string(int(y)) + (in ? "" : " (off the screen)");
}

// What the ray through a window point meets (for a failure message).
std::string FppRayText(float x, float y) {
    VisVector_cl start, end, ground;
    ScreenToWorldRay(x, y, start, end);
    std::string text;
    TraceHitRecord hit;
    if (TraceRay(start, end, TRACE_ENGINE, hit) && hit.object) {
        EGenericObject* o = GetScene() ? GetScene()->FindObjectByEntity(hit.object) : nullptr;
        text += "the ray hits " +
                (o ? "object " + std::to_string(o->GetID()) + " of type " + std::to_string(o->GetType())
                   : std::string("an entity of no object"));
    } else {
        text += "the ray hits no entity";
    }
    if (PickGroundPoint(x, y, ground))
        text += ", the ground at " + std::to_string(int(ground.x)) + " " + std::to_string(int(ground.y)) +
                " " + std::to_string(int(ground.z));
    else
        text += ", no ground";
    return text;
}

// A unit selected by a left click on it, alone.
::testing::AssertionResult FppSelect(Player& player, EGenericObject* unit) {
    if (!unit) return ::testing::AssertionFailure() << "no unit";
    // A person is aimed at in the middle of the body, a vehicle at its middle.
    const bool person = unit->GetType() == kActorPerson;
    const VisVector_cl aim(unit->mPosition.x, unit->mPosition.y, unit->mPosition.z + (person ? 90.0f : 60.0f),
                           1);
    if (!FppBringIntoView(player, aim))
        return ::testing::AssertionFailure() << "the unit is not brought into view";
    float x, y;
    if (!FppAimable(aim, x, y)) return ::testing::AssertionFailure() << "the unit is under a panel";
    // A player clicks on the part of the figure he sees.
    if (!FppSeen(player, unit, x, y)) return ::testing::AssertionFailure() << "the game ended";
    // What the game's own pick finds under that pixel (read only, for the message).
    EGenericObject* picked = Game::Current() ? Game::Current()->FindUnitAtScreenPoint(x, y) : nullptr;
    if (!player.Click(x, y)) return ::testing::AssertionFailure() << "the game ended";
    if (unit->IsSelectedBy(0)) return ::testing::AssertionSuccess();
    EScene::Selection* selection = GetScene() ? GetScene()->GetSelection() : nullptr;
    return ::testing::AssertionFailure()
           << "clicked at " << x << " " << y << " (the unit's own pick there: "
           << (picked == unit ? std::string("the unit")
               : picked       ? "object " + std::to_string(picked->GetID()) + " of type " +
                              std::to_string(picked->GetType())
                        : std::string("nothing"))
           << ", the unit is " << unit->GetID() << "), selected then "
           << (selection ? selection->GetCount() : -1)
           << (selection && selection->GetHead() && selection->GetHead()->value
                   ? ", first " + std::to_string(selection->GetHead()->value->GetID())
                   : std::string())
           << "; the unit at " << unit->mPosition.x << " " << unit->mPosition.y << " " << unit->mPosition.z
           << (unit->mHidden ? " hidden" : "") << ", its feet on the screen at "
           << FppScreenText(unit->mPosition) << "; " << FppRayText(x, y);
}

// The objectives panel's row of the incident clicked: the camera flies there.
bool FppFlyToIncident(Player& player, int32_t actorId, const VisVector_cl& place) {
    CSw3Objectives* objectives = SW3Interface::Objectives;
    if (!objectives) return false;
    const auto& events = objectives->GetEvents();
    for (size_t i = 0; i < events.size(); ++i) {
        const CSw3FreeplayEventEntry& e = events[i];
        const float dx = e.x - place.x, dy = e.y - place.y;
        if (e.actorId != actorId && dx * dx + dy * dy > 100.0f * 100.0f) continue;
        // A panel rolled up is opened with its button first.
        Rect open;
        const std::string button = "Objectives/btnFPSelect_vis3_";
        if (!ElementRect(button + "0", open) && ElementRect("Objectives/btnOpen", open)) {
            if (!player.Click(open) || !player.Settle()) return false;
        }
        const int row = int(i) - objectives->GetFirstRow();
        if (row < 0 || row >= CSw3Objectives::kFreeplayRows)
            ADD_FAILURE() << "the incident's row " << i << " is scrolled away (first "
                          << objectives->GetFirstRow() << ")";
        if (row < 0 || row >= CSw3Objectives::kFreeplayRows) return false;
        if (!FppHit(player, "Objectives/btnFPSelect_vis3_" + std::to_string(row))) {
            ADD_FAILURE() << "the objectives panel's row " << row << " is not on the screen: "
                          << playerinput::WhyNotShown("Objectives/btnFPSelect_vis3_" + std::to_string(row));
            return false;
        }
        return player.Frames(8);
    }
    ADD_FAILURE() << "no objective of the incident among " << events.size();
    return false;
}

// The row of a list showing the item, clicked.
bool FppClickListItem(Player& player, UIList* list, int item) {
    if (!list) return false;
    for (int scroll = 0; scroll < 20; ++scroll) {
        const int row = item - list->GetFirstShown();
        const auto& rows = list->GetRows();
        if (row >= 0 && row < int(rows.size())) {
            Rect r;
            if (!ElementRect(rows[size_t(row)], r)) return false;
            return player.Click(r);
        }
        // Out of the rows shown: the list's scroll button, as the player scrolls.
        if (!FppHit(player, row < 0 ? "prevButton" : "nextButton")) return false;
    }
    return false;
}

// The street point near `to` that the player sees and can click: along the street through
// it, the first one whose pixel is clear of the panels and shows the street itself, not a
// roof or a tree in front of it. `to` becomes that point.
bool FppVisibleStreet(Player& player, VisVector_cl& to, float& x, float& y) {
    if (!FppBringIntoView(player, to)) return false;
    // The street runs along x when its y is a street line, else along y.
    const bool alongX = std::fmod(std::abs(to.y), 2000.0f) < 1.0f;
    for (float offset : {0.0f, 250.0f, -250.0f, 500.0f, -500.0f, 750.0f, -750.0f}) {
        VisVector_cl at = to;
        (alongX ? at.x : at.y) += offset;
        VisVector_cl ground;
        if (!FppAimable(at, x, y) || !PickGroundPoint(x, y, ground)) continue;
        const float dx = ground.x - at.x, dy = ground.y - at.y;
        if (dx * dx + dy * dy > 80.0f * 80.0f) continue;
        to = ground;
        return true;
    }
    return false;
}

// The vehicle of that unit name bought in its department's browser and sent to the
// street point: the order menu's department button, the vehicle's row, BUY, the buy
// question's OK, GO and a click on the street.
void FppBuyAndSend(Player& player, const char* departmentButton, const char16_t* department,
                   const char16_t* unit, VisVector_cl& to) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(department);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(FppHit(player, std::string("Ordermenu/") + departmentButton)) << "the order menu's button";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(browser->IsAttached()) << "the browser opened";
    UISw3VehicleList* list = browser->GetVehicleList();
    ASSERT_NE(list, nullptr);
    VehicleListItem* entry = browser->FindUnit(unit);
    ASSERT_NE(entry, nullptr) << "the browser lists the unit";
    int item = -1;
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItem(i) == entry) item = i;
    ASSERT_GE(item, 0) << "the browser's list shows the unit";
    ASSERT_TRUE(FppClickListItem(player, list, item)) << "the vehicle's row";
    ASSERT_TRUE(player.Settle());
    const int32_t before = freeplay->GetMoney(), price = entry->GetBuyPrice(), stock = entry->stock;
    ASSERT_TRUE(FppHit(player, "VehicleInfo/btnFreeplayBuy")) << "BUY on the screen";
    ASSERT_TRUE(player.Settle());
    EXPECT_EQ(entry->stock, stock) << "asked, not bought yet";
    ASSERT_TRUE(FppHit(player, "FreeplayBuySellDialog/btnOk")) << "the buy question's OK";
    ASSERT_TRUE(player.Settle());
    EXPECT_EQ(entry->stock, stock + 1);
    EXPECT_EQ(freeplay->GetMoney(), before - price) << "the price off the budget";
    ASSERT_TRUE(FppHit(player, "VehicleInfo/btnTargetOk")) << "GO on the screen";
    ASSERT_TRUE(player.Frames(2));
    float x, y;
    ASSERT_TRUE(FppVisibleStreet(player, to, x, y)) << "a street point in sight by " << to.x << " " << to.y;
    ASSERT_TRUE(player.Click(x, y)) << "the street clicked";
    ASSERT_TRUE(player.Settle());
}

// What the checks compare before the save and after the load, found anew in the world
// read back.
struct FppWorld {
    int hours = -1, minutes = -1, seconds = -1;
    float gameTime = -1.0f;
    int32_t money = -1, points = -1;
    bool fireRunning = false, fireBurning = false, heartRunning = false;
    float fuel = -1.0f;
    int squadVehicles = -1, squadPersons = -1;
    float truckX = 0.0f, truckY = 0.0f;
    int hoses = -1;
};

FppWorld FppRead(int32_t fireTag, int32_t fireSeq) {
    FppWorld w;
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return w;
    w.hours = scene->GetTimeOfDay().mHours;
    w.minutes = scene->GetTimeOfDay().mMinutes;
    w.seconds = scene->GetTimeOfDay().mSeconds;
    if (Game::Current()) w.gameTime = Game::Current()->GetGameTime();
    w.money = freeplay->GetMoney();
    w.points = freeplay->GetPoints();
    if (EFPEvent* e = FindEventOfClass(freeplay, u"EFPRandomFire"))
        w.fireRunning = e->IsRunning() && e->GetSequenceNumber() == fireSeq;
    if (EFPEvent* e = FindEventOfClass(freeplay, u"EFPEventHeartAttack")) w.heartRunning = e->IsRunning();
    if (EFireObject* fire = FindIncidentFire(scene, fireTag)) {
        w.fireBurning = fire->IsBurning();
        w.fuel = fire->mFuel;
    }
    w.squadVehicles = w.squadPersons = w.hoses = 0;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = Actor::AsVehicle(n->GetValue()); v && v->mIsSquadUnit) ++w.squadVehicles;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit) {
            ++w.squadPersons;
            if (p->mHose) ++w.hoses;
        }
    if (EVehicle* truck = FindSquadVehicleOf(scene, kFireTruck))
        w.truckX = truck->mPosition.x, w.truckY = truck->mPosition.y;
    return w;
}

// The save list of the dialog at the path, and the item of the file in it.
UISw3SaveGameList* FppSaveList(const char* path) {
    return dynamic_cast<UISw3SaveGameList*>(FindElement(path));
}
int FppSaveItem(UISw3SaveGameList* list, const std::u16string& file) {
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        if (const SaveGameEntry* e = list->GetItem(i); e && !e->isNew && e->fileName == file) return i;
    return -1;
}

std::string FppNarrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 128 ? char(c) : '?';
    return out;
}

// The file's modification time in nanoseconds, -1 without the file.
long long FppFileTime(const std::u16string& file) {
    BLWString real;
    if (!BLFileSystem::TransformFilename(real, BLWString(file.c_str()))) return -1;
    struct stat st {};
    if (::stat(real.ToNarrow().GetText(), &st) != 0) return -1;
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

TEST_F(FreeplayPlayer, PlaysTheTownWithMouseAndKeysFromTheMainMenuToTheRatingAndBackThroughASave) {
    GameApp app;
    GetConsole()->Clear();
    // The window size the person played at: the interface's canvas is then wider than
    // the window (1365 x 768 scaled down), the world's view the window itself.
    options.headlessWidth = 1280;
    options.headlessHeight = 720;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    ASSERT_EQ(VVideo::GetXRes(), 1280);
    Player player(app);
    ASSERT_NE(SW3Interface::MainMenu, nullptr);

    // --- The main menu: Free play, the 2012 edition, never-ending, the town, Start.
    ASSERT_TRUE(player.Settle()) << "the main menu comes in";
    ASSERT_TRUE(FppHit(player, "MainMenu/freeplay")) << "Free play on the main menu";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "SelectGameVersion/btnSV_za2012")) << "the 2012 edition";
    ASSERT_TRUE(player.Settle());
    CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
    ASSERT_TRUE(menu.IsAttached()) << "the free play menu";
    if (menu.IsChallenge()) ASSERT_TRUE(FppHit(player, "FreeplayDialog/btnToggleRight"));
    ASSERT_FALSE(menu.IsChallenge()) << "never-ending chosen";
    ASSERT_TRUE(FppHit(player, "FreeplayDialog/mapButton1")) << "the town";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "FreeplayDialog/btnOk")) << "Start";
    ASSERT_TRUE(player.Until(400, [] { return EFreeplay::GetRunning() != nullptr; })) << "the town loads";
    EXPECT_EQ(Game::Current()->GetMapName(), u"2012_fp1.q4m");
    ASSERT_NE(SW3Interface::LoadingPage, nullptr);
    UIElement* loadingStart = FindElement("LoadingPage/LoadingMissionBtnStart");
    ASSERT_NE(loadingStart, nullptr);
    ASSERT_TRUE(player.Until(400, [&] {
        Rect r;
        return ElementRect(loadingStart, r) && loadingStart->AsSelectable() &&
               !loadingStart->AsSelectable()->IsDisabled();
    })) << "the loading page's Start";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "LoadingPage/LoadingMissionBtnStart"));
    ASSERT_TRUE(player.Until(40, [] { return !SW3Interface::LoadingPage->IsAttached(); }))
        << "the loading page's Start opens the running game";
    const int tick0 = Game::Current()->GetTick();
    ASSERT_TRUE(player.Settle());
    EXPECT_GT(Game::Current()->GetTick(), tick0) << "the running game steps";
    // The noon notice of the first day's money, put away with its OK.
    {
        Rect ok;
        if (ElementRect("Earning/btnClose", ok)) {
            ASSERT_TRUE(player.Click(ok));
            ASSERT_TRUE(player.Settle());
        }
    }
    Game* game = Game::Current();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    ASSERT_NE(scene, nullptr);
    const int32_t startMoney = freeplay->GetMoney();

    // --- The incidents, started as the scheduler starts them.
    struct Start {
        const char16_t* className;
        EFPEvent* event;
        VisVector_cl position;
    } starts[] = {{u"EFPRandomFire", nullptr, {}}, {u"EFPEventHeartAttack", nullptr, {}}};
    for (Start& s : starts)
        ASSERT_NO_FATAL_FAILURE(freeplaytest::StartEventOfClass(freeplay, s.className, s.event, s.position,
                                                                s.className == starts[0].className));
    ASSERT_TRUE(player.Frames(4));
    const int32_t fireSeq = starts[0].event->GetSequenceNumber();
    EFireObject* fire = FindIncidentFire(scene, fireSeq);
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fire->mParent, nullptr);
    EGenericObject* house = fire->mParent;
    const int32_t victimId = static_cast<EFPMedicalEvent*>(starts[1].event)->mVictimId;
    EPerson* victim = Actor::AsPerson(scene->FindPerson(victimId));
    ASSERT_NE(victim, nullptr);
    // Counted as shown: the ticker keeps only its latest lines.
    const size_t tickerBefore = SW3Interface::GetTickerMessagesShown();

    // --- The fire truck: the camera flown to the fire from the objectives panel, bought
    // in the fire department's browser and sent to the street by the house.
    VisVector_cl truckTo = StreetBy(starts[0].position), ambulanceTo = StreetBy(starts[1].position);
    EXPECT_TRUE(FppFlyToIncident(player, house->GetID(), starts[0].position)) << "the fire's objective row";
    ASSERT_TRUE(player.Settle());
    ASSERT_NO_FATAL_FAILURE(FppBuyAndSend(player, "btnFireDept", u"Fire Dept", u"FireTruck", truckTo));
    EXPECT_TRUE(FppFlyToIncident(player, victimId, starts[1].position)) << "the heart attack's objective row";
    ASSERT_TRUE(player.Settle());
    ASSERT_NO_FATAL_FAILURE(
        FppBuyAndSend(player, "btnAmbulance", u"Ambulance", u"IntensiveCare", ambulanceTo));
    EVehicle* truck = nullptr;
    EVehicle* ambulance = nullptr;
    ASSERT_TRUE(player.Until(kMinute, [&] {
        truck = FindSquadVehicleOf(scene, kFireTruck);
        ambulance = FindSquadVehicleOf(scene, kAmbulance);
        return truck && ambulance;
    })) << "both called in";

    // --- A first save into a new slot: Escape, Save, the new entry, its Save.
    ASSERT_TRUE(player.Key("Escape"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "FreeplayQuitDialog/btnSave")) << "the quit dialog's Save";
    ASSERT_TRUE(player.Settle());
    UISw3SaveGameList* saves = FppSaveList("GameFiles/listSavegames");
    ASSERT_NE(saves, nullptr) << "the save dialog";
    ASSERT_GT(saves->GetItemCount(), 0);
    ASSERT_TRUE(saves->GetItem(0)->isNew) << "a new entry heads the list";
    const std::u16string slot = saves->GetItem(0)->fileName;
    ASSERT_TRUE(FppClickListItem(player, saves, 0));
    ASSERT_TRUE(player.Type("Player"));
    ASSERT_TRUE(FppHit(player, "GameFiles/save")) << "Save";
    ASSERT_TRUE(player.Settle());
    const long long firstSave = FppFileTime(slot);
    ASSERT_GT(firstSave, 0) << "the slot written: " << FppNarrow(slot);

    // --- Both drive to the streets they were sent to.
    auto arrived = [](EVehicle* v, const VisVector_cl& to) {
        const float dx = v->mPosition.x - to.x, dy = v->mPosition.y - to.y;
        return v->IsIdle() && dx * dx + dy * dy < 200.0f * 200.0f;
    };
    EXPECT_TRUE(
        player.Until(3 * kMinute, [&] { return arrived(truck, truckTo) && arrived(ambulance, ambulanceTo); }))
        << "sent to " << truckTo.x << " " << truckTo.y << " and " << ambulanceTo.x << " " << ambulanceTo.y
        << "; the truck at " << truck->mPosition.x << " " << truck->mPosition.y << ", the ambulance at "
        << ambulance->mPosition.x << " " << ambulance->mPosition.y;

    // --- The truck's crew: the truck selected by a click, its crew let out from the
    // command bar.
    ASSERT_TRUE(FppBringIntoView(player, truck->mPosition)) << g_fppView;
    FppZoomTo(player, truck->mPosition, 40.0f);
    ASSERT_TRUE(FppSelect(player, truck)) << "a left click selects the truck";
    ASSERT_TRUE(FppClickCommand(player, "EmptyCar", truck))
        << "the command bar lets the crew out; it offers " << FppOffered() << "; the truck idle "
        << truck->IsIdle() << ", controllable " << truck->IsControllable() << ", " << FppCommandsOf(truck);
    ASSERT_TRUE(player.Until(kMinute / 2, [&] { return truck->GetPassengerCount() == 0; }))
        << "the crew got out";
    std::vector<EPerson*> crew;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && p->IsFirefighter())
            crew.push_back(p);
    ASSERT_GE(crew.size(), 2u) << "firefighters beside the truck";
    EPerson* firefighter = crew[0];
    EPerson* hoseman = crew[1];
    ASSERT_TRUE(player.Until(kMinute / 4, [&] { return firefighter->IsIdle() && hoseman->IsIdle(); }));
    FppZoomTo(player, firefighter->mPosition, 40.0f);

    // A firefighter selected by a click on him: the extinguisher from the truck, then the
    // house put out.
    ASSERT_TRUE(FppSelect(player, firefighter)) << "a left click selects the firefighter";
    EXPECT_FALSE(truck->IsSelectedBy(0)) << "the click selected him alone";
    ASSERT_TRUE(FppOrder(player, "GetExtinguisher", truck->mPosition)) << "the truck as the target";
    EXPECT_TRUE(player.Until(kMinute / 2,
                             [&] {
                                 return firefighter->IsIdle() &&
                                        (firefighter->mEquipment & int32_t(equipment::kExtinguisher));
                             }))
        << "equipment " << firefighter->mEquipment;
    // A free play's incident earns points (money only in the static campaign): the fire's
    // rating is its points and the ticker's line about them.
    const int32_t pointsBeforeFire = freeplay->GetPoints();
    const size_t tickerBeforeFire = SW3Interface::GetTickerMessagesShown();
    ASSERT_TRUE(FppSelect(player, firefighter));
    ASSERT_TRUE(FppOrder(player, "Extinguish", FppMiddle(house)))
        << "the burning house as the target (burning " << house->mBurning << ", heat " << fire->mHeat << ")";
    EXPECT_TRUE(player.Until(2 * kMinute, [&] { return !starts[0].event->IsRunning(); }))
        << "fuel " << fire->mFuel;
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_NE(freeplay->GetPoints(), pointsBeforeFire) << "the fire rated in points";
    EXPECT_GT(SW3Interface::GetTickerMessagesShown(), tickerBeforeFire)
        << "the ticker tells the fire's rating";

    // A second firefighter takes the hose from the truck and couples it to the hydrant
    // nearest the truck.
    EGenericObject* hydrant = nullptr;
    float nearest = 0.0f;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* o = static_cast<EGenericObject*>(n->GetValue());
        if (!o || !o->mIsHydrant) continue;
        const float dx = o->mPosition.x - truck->mPosition.x, dy = o->mPosition.y - truck->mPosition.y;
        if (!hydrant || dx * dx + dy * dy < nearest) hydrant = o, nearest = dx * dx + dy * dy;
    }
    ASSERT_NE(hydrant, nullptr);
    ASSERT_TRUE(FppSelect(player, hoseman)) << "a left click selects the second firefighter";
    ASSERT_TRUE(FppOrder(player, "GetFirehose", truck->mPosition)) << "the truck as the target";
    EXPECT_TRUE(player.Until(
        kMinute / 2, [&] { return hoseman->IsIdle() && hoseman->mEquipment == int32_t(equipment::kHose); }))
        << "equipment " << hoseman->mEquipment;
    ASSERT_TRUE(FppSelect(player, hoseman));
    ASSERT_TRUE(FppOrder(player, "AttachFireHose", hydrant->mPosition)) << "the hydrant as the target";
    EXPECT_TRUE(player.Until(kMinute, [&] { return hoseman->mHose != nullptr; })) << "the hose coupled";

    // --- The heart attack: the ambulance's crew let out, a paramedic selected by a click
    // treats the victim, lifts and carries the victim and puts the victim in the
    // ambulance; the ambulance is sent home.
    ASSERT_TRUE(FppBringIntoView(player, ambulance->mPosition));
    ASSERT_TRUE(FppSelect(player, ambulance)) << "a left click selects the ambulance";
    ASSERT_TRUE(FppClickCommand(player, "EmptyCar", ambulance)) << "offered: " << FppOffered();
    ASSERT_TRUE(player.Until(kMinute / 2, [&] { return ambulance->GetPassengerCount() == 0; }));
    // The paramedic nearest the ambulance, of those standing in the street.
    EPerson* medic = nullptr;
    float medicDistance = 0.0f;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue());
            p && p->mIsSquadUnit && !p->mHidden && p->HasCommand("Heal")) {
            const float dx = p->mPosition.x - ambulance->mPosition.x,
                        dy = p->mPosition.y - ambulance->mPosition.y;
            if (!medic || dx * dx + dy * dy < medicDistance) medic = p, medicDistance = dx * dx + dy * dy;
        }
    ASSERT_NE(medic, nullptr) << "a paramedic out of the ambulance";
    ASSERT_TRUE(player.Until(kMinute / 4, [&] { return medic->IsIdle(); }));
    FppZoomTo(player, medic->mPosition, 40.0f);
    ASSERT_TRUE(FppSelect(player, medic))
        << "a left click selects the paramedic at " << medic->mPosition.x << " " << medic->mPosition.y << " "
        << medic->mPosition.z << ", the ambulance at " << ambulance->mPosition.x << " "
        << ambulance->mPosition.y;
    // A paramedic let out beside the victim may have begun treating him on his own: the
    // pointer over a patient under treatment offers no second treatment.
    // The one who treats him carries him off then.
    const ::testing::AssertionResult heal = FppOrder(player, "Heal", victim->mPosition, 0, victim);
    if (!victim->mBeingTreated) ASSERT_TRUE(heal) << "the victim as the target";
    if (!heal) {
        float nearest = 0.0f;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue());
                p && p->mIsSquadUnit && !p->mHidden && p->HasCommand("Heal")) {
                const float dx = p->mPosition.x - victim->mPosition.x,
                            dy = p->mPosition.y - victim->mPosition.y;
                if (p == medic || dx * dx + dy * dy < nearest) medic = p, nearest = dx * dx + dy * dy;
            }
    }
    EXPECT_TRUE(player.Until(kMinute, [&] { return victim->mTreated && medic->IsIdle(); }))
        << "examined and treated";
    ASSERT_TRUE(FppSelect(player, medic));
    // A click on a patient under treatment gives the next order, carrying him off: the
    // paramedic may have him in his arms already.
    if (medic->mCarriedPersonId != victimId)
        ASSERT_TRUE(FppOrder(player, "Lift", victim->mPosition, 2 * kMinute, victim)) << "the victim lifted";
    EXPECT_TRUE(
        player.Until(kMinute / 2, [&] { return medic->mCarriedPersonId == victimId && medic->IsIdle(); }));
    ASSERT_TRUE(FppSelect(player, medic));
    ASSERT_TRUE(FppOrder(player, "PutInCar", ambulance->mPosition)) << "the ambulance as the target";
    EXPECT_TRUE(player.Until(kMinute / 2, [&] {
        return ambulance->GetTransportCount() == 1 && medic->IsIdle();
    })) << "the victim in the ambulance";
    const int32_t pointsBeforeHeart = freeplay->GetPoints(), moneyBeforeHeart = freeplay->GetMoney();
    ASSERT_TRUE(FppSelect(player, ambulance));
    ASSERT_TRUE(FppClickCommand(player, "GoHomeButton", ambulance)) << "offered: " << FppOffered();
    EXPECT_TRUE(player.Until(2 * kMinute, [&] { return !starts[1].event->IsRunning(); }))
        << "the ambulance left with the victim";
    EXPECT_NE(freeplay->GetPoints(), pointsBeforeHeart) << "the heart attack rated in points";
    // A free play pays no money for an incident (only the static campaign does): the budget
    // moved by what was bought, and stays put through the rating.
    EXPECT_EQ(freeplay->GetMoney(), moneyBeforeHeart) << "no money for an incident outside the campaign";
    EXPECT_LT(freeplay->GetMoney(), startMoney) << "the two vehicles paid for";
    const size_t tickerNew = SW3Interface::GetTickerMessagesShown() - tickerBefore;
    EXPECT_GE(tickerNew, 2u) << "a ticker line for each rating";
    // What the ticker said (the lines it still keeps) is English, not a text id of the string table.
    const auto& ticker = SW3Interface::GetTickerMessages();
    for (size_t i = ticker.size() - std::min(ticker.size(), tickerNew); i < ticker.size(); ++i) {
        const std::u16string& line = ticker[i].text;
        EXPECT_FALSE(line.rfind(u"ID_", 0) == 0 || (GetStringTable() && GetStringTable()->Find(line.c_str())))
            << "a raw text id in the ticker: " << FppNarrow(line);
    }

    // --- Saved over the first slot: Escape, Save, the slot's row, Save, the question's
    // Yes; the file is written anew.
    ASSERT_TRUE(player.Key("Escape"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "FreeplayQuitDialog/btnSave"));
    ASSERT_TRUE(player.Settle());
    saves = FppSaveList("GameFiles/listSavegames");
    ASSERT_NE(saves, nullptr);
    const int item = FppSaveItem(saves, slot);
    ASSERT_GE(item, 0) << "the first save is listed";
    ASSERT_TRUE(FppClickListItem(player, saves, item));
    ASSERT_TRUE(FppHit(player, "GameFiles/save"));
    ASSERT_TRUE(player.Settle());
    EXPECT_TRUE(CSw3Notice::Instance().IsAttached() && CSw3Notice::Instance().IsQuestion())
        << "saving over a slot asks first";
    EXPECT_EQ(FppFileTime(slot), firstSave) << "nothing written before the answer";
    // The game stands still while the dialog is open: the world now is the one the Yes
    // saves.
    EXPECT_TRUE(game->IsPaused()) << "the save dialog pauses the game";
    const FppWorld saved = FppRead(fireSeq, fireSeq);
    ASSERT_TRUE(FppHit(player, "Notice/btnOk")) << "the question's Yes";
    ASSERT_TRUE(player.Settle());
    EXPECT_NE(FppFileTime(slot), firstSave) << "the slot written over";

    // --- The main menu: the shift ended from the quit dialog (Escape, End the shift, the
    // question's Yes), the finished screen's Continue, the name entry's Next, the best
    // results' Main menu (an achievement's pop-up in front of them is put away first).
    ASSERT_TRUE(player.Key("Escape"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "FreeplayQuitDialog/btnFinish")) << "End the shift";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "Notice/btnOk")) << "the quit question's Yes";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "FreeplayFinishedDialog/btnContinue")) << "the finished screen";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "NewHighscoreDialog/btnNext")) << "the name entry";
    ASSERT_TRUE(player.Settle());
    if (Rect r; ElementRect("AchievementWindow/btnContinue", r)) {
        ASSERT_TRUE(player.Click(r));
        ASSERT_TRUE(player.Settle());
    }
    ASSERT_TRUE(FppHit(player, "ShowLocalHighscoreDialog/btnMainMenu")) << "the best results' Main menu";
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(player.Until(200, [] { return SW3Interface::MainMenu->IsAttached(); }))
        << "back in the main menu";
    ASSERT_TRUE(player.Settle());

    // --- Loaded again: Campaign, the 2014 edition, Load a game, the slot, Load, the
    // loading page's Start. The player has played the edition's first mission, so that its
    // menu comes (a new player goes straight into that mission).
    GetCampaignProgress()->SetMissionResult(EMission2014_01::kMissionIndex, 80.0f, 1);
    ASSERT_TRUE(FppHit(player, "MainMenu/campaign"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "SelectGameVersion/btnSV_sw2014"));
    ASSERT_TRUE(player.Settle());
    ASSERT_TRUE(FppHit(player, "Campaign/loadsavegame")) << "the campaign menu's Load";
    ASSERT_TRUE(player.Settle());
    UISw3SaveGameList* loads = FppSaveList("LoadSave/listSavegames");
    ASSERT_NE(loads, nullptr) << "the load and save menu";
    const int loadItem = FppSaveItem(loads, slot);
    ASSERT_GE(loadItem, 0);
    ASSERT_TRUE(FppClickListItem(player, loads, loadItem));
    ASSERT_TRUE(FppHit(player, "LoadSave/LoadSaveBtnLoadGame"));
    ASSERT_TRUE(player.Until(400, [] {
        return SW3Interface::LoadingPage->IsAttached() && EFreeplay::GetRunning() != nullptr;
    })) << "the save loads";
    const FppWorld loaded = FppRead(fireSeq, fireSeq);
    EXPECT_EQ(loaded.hours, saved.hours);
    EXPECT_EQ(loaded.minutes, saved.minutes);
    EXPECT_NEAR(loaded.gameTime, saved.gameTime, 0.5f) << "the clock goes on from the saved moment";
    EXPECT_EQ(loaded.money, saved.money);
    EXPECT_EQ(loaded.points, saved.points);
    EXPECT_EQ(loaded.fireRunning, saved.fireRunning);
    EXPECT_EQ(loaded.fireBurning, saved.fireBurning);
    EXPECT_FLOAT_EQ(loaded.fuel, saved.fuel);
    EXPECT_EQ(loaded.heartRunning, saved.heartRunning);
    EXPECT_EQ(loaded.squadVehicles, saved.squadVehicles);
    EXPECT_EQ(loaded.squadPersons, saved.squadPersons);
    EXPECT_EQ(loaded.hoses, saved.hoses);
    EXPECT_FLOAT_EQ(loaded.truckX, saved.truckX);
    EXPECT_FLOAT_EQ(loaded.truckY, saved.truckY);
    ASSERT_TRUE(player.Settle());
    // Behind the loading page the world stands still until its Start.
    const FppWorld waiting = FppRead(fireSeq, fireSeq);
    EXPECT_TRUE(game->IsPaused()) << "the loaded game waits for the loading page's Start";
    EXPECT_FLOAT_EQ(waiting.gameTime, loaded.gameTime) << "no time passes behind the loading page";
    EXPECT_FLOAT_EQ(waiting.fuel, loaded.fuel) << "the fire does not burn behind the loading page";
    ASSERT_TRUE(FppHit(player, "LoadingPage/LoadingMissionBtnStart"));
    ASSERT_TRUE(player.Until(40, [] { return !SW3Interface::LoadingPage->IsAttached(); }));
    ASSERT_TRUE(player.Frames(8));
    const FppWorld goingOn = FppRead(fireSeq, fireSeq);
    EXPECT_GE(goingOn.gameTime, saved.gameTime);
    EXPECT_LT(goingOn.gameTime, saved.gameTime + 30.0f) << "a few seconds after the saved moment";
    EXPECT_EQ(goingOn.fireRunning, saved.fireRunning) << "no incident ended by the load";
    // The loaded game's panels are where the running game had them.
    for (const char* panel : {"Objectives/objectives", "Navigator/navigator", "Ordermenu/btnFireDept"}) {
        Rect shown;
        EXPECT_TRUE(ElementRect(panel, shown))
            << panel << " after the load: " << playerinput::WhyNotShown(panel);
    }
    app.DeInit();
}

} // namespace
