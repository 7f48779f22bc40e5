#pragma once
// A player's hands on the running game for the free play and campaign tests: the mouse and
// the keys of tests/support/playerinput aimed where a person aims them. The camera is moved
// the way a player moves it (a click on the radar's map, then the camera keys), a unit is
// picked with a click on the part of it the camera shows, an order goes out with its button
// on the command bar or with the order click on the target, and a vehicle is bought and
// called in through the order menu, its department's browser, the info panel and the buy
// question. Each step looks at what a person would see first and says what was missing
// when it is not there.
#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/hud/CSw3OrderMenu.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/CSw3VehicleOrderSheet.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "app/GameApp.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "tests/support/playerinput.h"
#include "ui/core/UITransform.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace freeplaytest {

// The hands every helper shares, over the frames of the game running now: one pair, so that
// two clicks of different helpers are as far apart as a person's (never a double click).
inline playerinput::Player& Hands() {
    static playerinput::Player* hands = new playerinput::Player([] {
        GameApp* app = GameApp::Current();
        return app && app->RunFrame();
    });
    return *hands;
}

// With Q4_HANDS_TRACE set, each click the helpers give is written out with what lies under
// it, for finding out why a player's way went astray.
inline void Trace(const std::string& what) {
    if (std::getenv("Q4_HANDS_TRACE"))
        std::fprintf(stderr, "hands: %.1f s: %s\n",
                     Game::Current() ? double(Game::Current()->GetGameTime()) : -1.0, what.c_str());
}

// The window point of a world point when it is on the screen and no panel lies over it.
inline bool Aimable(const VisVector_cl& at, float& x, float& y) {
    // Not on the strip along the window's edge, where the pointer scrolls the view.
    const float w = float(VVideo::GetXRes()), h = float(VVideo::GetYRes());
    return playerinput::ScreenOf(at, x, y) && x > 8.0f && y > 8.0f && x < w - 8.0f && y < h - 8.0f &&
           !playerinput::OverInterface(x, y);
}

// The point of the ground (the floor the units stand on) at the place's x and y: where a
// player aims who means that place.
inline VisVector_cl OnTheGround(const VisVector_cl& place) {
    EScene* scene = GetScene();
    if (!scene) return place;
    const float z = scene->GetGrid().GetFloorHeight(VisVector_cl(place.x, place.y, 32000.0f, 1.0f));
    return VisVector_cl(place.x, place.y, z, 1.0f);
}

// Whether the window point lies well inside the window, where a player aims without moving
// the view first (the bar takes the lower edge).
inline bool WellInside(float x, float y) {
    const float w = float(VVideo::GetXRes()), h = float(VVideo::GetYRes());
    return x > w * 0.15f && x < w * 0.85f && y > h * 0.15f && y < h * 0.75f;
}

// Whether the world point lies well inside the window, clear of the panels.
inline bool InMiddleOfView(const VisVector_cl& at) {
    float x = 0.0f, y = 0.0f;
    return Aimable(at, x, y) && WellInside(x, y);
}

// Frames until the world point stands still on the screen (a camera gliding after its key,
// a unit rolling out): the player aims at a still picture. False when the game ended.
inline bool WaitUntilStill(const VisVector_cl& at) {
    float px = -1e9f, py = -1e9f;
    for (int still = 0, i = 0; still < 2 && i < 40; ++i) {
        float qx = -1.0f, qy = -1.0f;
        playerinput::ScreenOf(at, qx, qy);
        still = std::abs(qx - px) < 0.5f && std::abs(qy - py) < 0.5f ? still + 1 : 0;
        px = qx, py = qy;
        if (still < 2 && !Hands().Frames(1)) return false;
    }
    return true;
}

// A click on the radar's map where it shows the world point: the camera jumps over it.
// False when the radar's map is not on the screen or the point lies off its picture.
inline bool JumpByRadar(const VisVector_cl& at, std::string& why) {
    CSw3Radar* radar = SW3Interface::Radar;
    UIElement* map = playerinput::FindElement("radar_map_button");
    playerinput::Rect r;
    if (!radar || !radar->AreBoundsSet() || !playerinput::ElementRect(map, r)) {
        why += "the radar's map is not on the screen (" + playerinput::WhyNotShown(map) + "); ";
        return false;
    }
    float rx = 0.0f, ry = 0.0f;
    radar->WorldToRadar(at, rx, ry);
    VisVector_cl back;
    if (!radar->RadarToWorld(rx, ry, back)) {
        why += "the point is off the radar's picture; ";
        return false;
    }
    // The map's own units to window pixels.
    const float width = map->GetTransform().width, height = map->GetTransform().height;
    if (!(width > 0.0f) || !(height > 0.0f)) return false;
    const float x = r.x + rx * r.w / width, y = r.y + ry * r.h / height;
    return Hands().Click(x, y) && Hands().Frames(2);
}

// A help page the game opened in front of the view (a new unit's, which may stand the game
// still) read and closed with its back button, as a player does before he goes on. False
// when the game ended.
inline bool CloseHelpPage() {
    CSw3HelpTextWindow* help = SW3Interface::HelpText;
    playerinput::Rect r;
    if (!help || !help->IsAttached() || help->IsHidden() ||
        !playerinput::ElementRect(help->GetButton("btnBack"), r))
        return true;
    Trace("the help page's back button");
    return Hands().Click(r) && Hands().Frames(2);
}

// Frames while the world takes no clicks (a film scene with its bars, the game stood still):
// a player waits for it to come back. False when it never did or the game ended.
inline bool WaitForTheWorld() {
    EScene* scene = GetScene();
    return !scene || Hands().Until(2400, [] { return GetScene() && !GetScene()->IsWorldInputBlocked(); });
}

// The camera brought over the world point as a player brings it: a click on the radar when
// the point is far off, then the camera keys until it lies in the middle part of the window
// (or, where the camera goes no further, anywhere clear of the panels). False, with the way
// it went in `why`, when it never came there.
inline bool BringIntoView(const VisVector_cl& at, std::string& why) {
    playerinput::Player& hands = Hands();
    if (InMiddleOfView(at)) return true;
    const float w = float(VVideo::GetXRes()), h = float(VVideo::GetYRes());
    {
        float x = -1.0f, y = -1.0f;
        const bool shown = playerinput::ScreenOf(at, x, y);
        // Far off (not in the window at all, or near its edge): the radar first.
        if (!shown || x < w * 0.1f || x > w * 0.9f || y < h * 0.1f || y > h * 0.9f) JumpByRadar(at, why);
    }
    for (int tries = 0; tries < 60; ++tries) {
        if (!CloseHelpPage() || !WaitUntilStill(at)) return false;
        float x = -1.0f, y = -1.0f;
        const bool inFront = playerinput::ScreenOf(at, x, y) || x != -1.0f || y != -1.0f;
        if (!inFront) {
            why += "behind the camera; ";
            return false;
        }
        if (WellInside(x, y) && !playerinput::OverInterface(x, y)) return true;
        const bool midX = x > w * 0.3f && x < w * 0.7f;
        const bool inWindow = x > 8.0f && y > 8.0f && x < w - 8.0f && y < h - 8.0f;
        // After a few steps (or where the camera goes no further, at the map's edge) any place
        // in the window clear of the panels does.
        if (tries >= 3 && inWindow && !playerinput::OverInterface(x, y)) return true;
        const char* key = !midX ? (x < w * 0.5f ? "A" : "D") : (y < h * 0.4f ? "W" : "S");
        if (tries < 12) why += std::to_string(int(x)) + "," + std::to_string(int(y)) + key + " ";
        if (!hands.Key(key, false, false, 2)) return false;
    }
    why += "the camera keys never brought it to the middle; ";
    return false;
}

// What the ray through a window point meets, for a failure message.
inline std::string RayText(float x, float y) {
    VisVector_cl start, end, ground;
    ScreenToWorldRay(x, y, start, end);
    std::string text = "at " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " ";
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
        text += ", the ground at " + std::to_string(int(ground.x)) + " " + std::to_string(int(ground.y));
    return text;
}

// Whether the pointer at the window point meets the object first: the trace of the view's
// ray, or the game's own pick of units.
inline bool PointsAt(float x, float y, const EGenericObject* object) {
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    TraceHitRecord hit;
    if (TraceRay(start, end, TRACE_ENGINE, hit) && hit.object && GetScene() &&
        GetScene()->FindObjectByEntity(hit.object) == object)
        return true;
    return Game::Current() && Game::Current()->FindUnitAtScreenPoint(x, y) == object;
}

// The object of that number while the scene still holds it (the hands run frames, in which
// a person may be taken off the map), else null.
inline EGenericObject* StillThere(int32_t id) {
    return GetScene() ? GetScene()->FindObject(id) : nullptr;
}

// A point of the object's figure the pointer meets first from where the camera stands
// now (not a tree, a house or a mate in front of it), its world point in `world` when
// asked; false when none does. No frame runs.
inline bool AimAt(const EGenericObject* object, float& x, float& y, VisVector_cl* world = nullptr) {
    if (!object) return false;
    std::vector<VisVector_cl> aims;
    // At a burning house or car a player points at the flames: the parts that burn first.
    for (const EFireObject* fire : object->mFireChildren)
        if (fire && fire->IsBurning()) aims.push_back(fire->mPosition);
    // High up first: looking down, that shows above whoever stands in front of it; a
    // person lying on the ground shows only low down.
    for (float up : {0.85f, 0.6f, 0.35f, 0.15f}) {
        VisVector_cl at = (object->mBoxMin + object->mBoxMax) * 0.5f;
        at.z = object->mBoxMin.z + (object->mBoxMax.z - object->mBoxMin.z) * up;
        aims.push_back(at);
    }
    const bool person = object->GetType() == kActorPerson;
    for (float up : {person ? 90.0f : 60.0f, 140.0f, 40.0f, 15.0f, 5.0f})
        aims.emplace_back(object->mPosition.x, object->mPosition.y, object->mPosition.z + up, 1.0f);
    // A long, low figure lying askew (a fallen trunk beside a house) may show only at one end
    // while a roof hides its middle: points along its own axes, over its model's top.
    if (const VisBaseEntity_cl* entity = object->mEntity) {
        const VisBoundingBox_cl box = entity->GetLocalBoundingBox();
        const VisVector_cl size = box.GetSize();
        if (box.IsValid())
            for (float along : {-0.4f, 0.4f, -0.2f, 0.2f})
                for (float across : {0.0f, -0.3f, 0.3f}) {
                    const VisVector_cl local(box.m_vMin.x + size.x * (0.5f + along),
                                             box.m_vMin.y + size.y * (0.5f + across),
                                             box.m_vMin.z + size.z * 0.7f);
                    VisVector_cl at = object->mRotation * local + object->mPosition;
                    at.w = 1.0f;
                    aims.push_back(at);
                }
    }
    for (const VisVector_cl& at : aims) {
        float sx = 0.0f, sy = 0.0f;
        if (!Aimable(at, sx, sy)) continue;
        // The window's pointer stands on whole pixels: the ray is tried where it goes.
        sx = std::round(sx), sy = std::round(sy);
        if (PointsAt(sx, sy, object)) {
            x = sx, y = sy;
            if (world) *world = at;
            return true;
        }
    }
    return false;
}

// The camera keys pressed, a short touch each, until the world point stands in the middle of
// the window, where the camera turns round it (as near as the keys bring it). False when the
// game ended.
inline bool CentreInView(const VisVector_cl& at) {
    const float w = float(VVideo::GetXRes()), h = float(VVideo::GetYRes());
    for (int tries = 0; tries < 24; ++tries) {
        if (!WaitUntilStill(at)) return false;
        float x = -1.0f, y = -1.0f;
        if (!playerinput::ScreenOf(at, x, y) && x == -1.0f && y == -1.0f) return true;
        const bool midX = std::abs(x - w * 0.5f) < w * 0.1f, midY = std::abs(y - h * 0.5f) < h * 0.1f;
        if (midX && midY) return true;
        const char* key = !midX ? (x < w * 0.5f ? "A" : "D") : (y < h * 0.5f ? "W" : "S");
        if (!Hands().Key(key, false, false, 1)) return false;
    }
    return true;
}

// Where a player clicks on an object he sees: a point of its figure the pointer meets first;
// when it does not show, the camera brought over it and moved a little sideways, then turned
// round it. False when it never shows or left the map.
inline bool Seen(const EGenericObject* object, float& x, float& y) {
    if (!object) return false;
    const int32_t id = object->GetID();
    bool centred = false;
    for (int tries = 0; tries < 8; ++tries) {
        if (!(object = StillThere(id)) || !WaitUntilStill((object->mBoxMin + object->mBoxMax) * 0.5f) ||
            !(object = StillThere(id)))
            return false;
        if (AimAt(object, x, y)) return true;
        // In the window but covered (a low trunk far up the view behind a house): the camera
        // keys first bring it to the middle, so that the steps and turns below look at it
        // from round about.
        if (float mx = 0.0f, my = 0.0f;
            !centred && Aimable((object->mBoxMin + object->mBoxMax) * 0.5f, mx, my)) {
            centred = true;
            if (!CentreInView((object->mBoxMin + object->mBoxMax) * 0.5f)) return false;
            --tries;
            continue;
        }
        // Hidden: a step aside, then the view turned.
        struct Look {
            const char* key;
            int hold;
        };
        static constexpr Look kLook[8] = {{"A", 2}, {"D", 4}, {"A", 2}, {"Q", 3},
                                          {"Q", 3}, {"Q", 3}, {"Q", 3}, {"Q", 3}};
        if (!Hands().Key(kLook[tries].key, false, false, kLook[tries].hold) || !Hands().Frames(2))
            return false;
    }
    return false;
}

// Where a player clicks on a moving object (a walker, a man running off) for his click to
// land on it `frames` frames from now, when the click is judged: a point of its figure, led
// along the way it went over the frame the hands look at it. The game's frames here are far
// longer than a screen's, so the hand aims ahead as a player's hand that follows him does.
// False when it left the map or does not show.
inline bool LeadAt(int32_t id, int frames, float& x, float& y) {
    EGenericObject* object = StillThere(id);
    if (!object) return false;
    const VisVector_cl before = object->mPosition;
    if (!Hands().Frames(1) || !(object = StillThere(id))) return false;
    VisVector_cl at;
    if (!AimAt(object, x, y, &at)) return false;
    VisVector_cl ahead = at + (object->mPosition - before) * float(frames);
    ahead.w = 1.0f;
    float lx = 0.0f, ly = 0.0f;
    if (!Aimable(ahead, lx, ly)) return false;
    x = std::round(lx), y = std::round(ly);
    return true;
}

// The object brought into view and found on the screen as a player finds it: the camera
// over it; one high in the air (above the camera, or off the window's top over the ground
// under it) is found with the camera over the ground below it, drawn back by the wheel.
inline ::testing::AssertionResult Find(const EGenericObject* object, float& x, float& y) {
    if (!object) return ::testing::AssertionFailure() << "no object";
    const int32_t id = object->GetID();
    if (object->mHidden) return ::testing::AssertionFailure() << "object " << id << " is hidden";
    std::string why;
    const VisVector_cl middle = (object->mBoxMin + object->mBoxMax) * 0.5f;
    const float w = float(VVideo::GetXRes()), h = float(VVideo::GetYRes());
    for (int attempt = 0; attempt < 4; ++attempt) {
        const VisVector_cl aim = attempt == 0 ? middle : OnTheGround(middle);
        const bool inView = BringIntoView(aim, why);
        if (!StillThere(id)) return ::testing::AssertionFailure() << "object " << id << " left the map";
        if (inView && Seen(StillThere(id), x, y)) return ::testing::AssertionSuccess();
        if (attempt == 0 && inView) break;
        if (!playerinput::OverInterface(w * 0.5f, h * 0.5f) && !Hands().Wheel(w * 0.5f, h * 0.5f, -4))
            return ::testing::AssertionFailure() << "the game ended";
        why += "| ";
    }
    float sx = -1.0f, sy = -1.0f;
    playerinput::ScreenOf(middle, sx, sy);
    return ::testing::AssertionFailure()
           << "object " << id << " at " << int(middle.x) << " " << int(middle.y) << " " << int(middle.z)
           << (StillThere(id) ? "" : " (left the map)") << " does not show on the screen (" << why
           << "); its middle " << RayText(sx, sy)
           << (playerinput::OverInterface(sx, sy) ? " (under a panel)" : "");
}

// Whether an object went farther than a stumble between two looks at it.
inline bool Moved(const VisVector_cl& before, const VisVector_cl& after) {
    return std::hypot(after.x - before.x, after.y - before.y) > 2.0f;
}

// The unit alone selected by a left click on it (nothing clicked when it is selected alone
// already).
inline ::testing::AssertionResult Select(EGenericObject* unit) {
    if (!unit) return ::testing::AssertionFailure() << "no unit";
    EScene* scene = GetScene();
    if (!scene) return ::testing::AssertionFailure() << "no scene";
    EScene::Selection* selection = scene->GetPlayerSelection(0);
    if (unit->IsSelectedBy(0) && selection && selection->GetCount() == 1)
        return ::testing::AssertionSuccess();
    const int32_t id = unit->GetID();
    float x = 0.0f, y = 0.0f;
    // Somebody who walks in front of the unit as the button goes down takes the click: a
    // player looks again and clicks once more.
    for (int tries = 0, waits = 0; tries < 3; ++tries) {
        const VisVector_cl before = unit->mPosition;
        if (::testing::AssertionResult found = Find(unit, x, y); !found)
            return ::testing::AssertionFailure() << "the unit " << id << " to select: " << found.message();
        // One on his way whom the click missed: the next is aimed where he will be when it is
        // judged, at its release three frames on.
        if (EGenericObject* walking = StillThere(id);
            tries > 0 && walking && Moved(before, walking->mPosition))
            LeadAt(id, 3, x, y);
        // A film scene came up (its bars, the world taking no clicks): the player waits for
        // it to end and looks for the unit again.
        if (GetScene()->IsWorldInputBlocked() && waits++ < 2) {
            if (!CloseHelpPage() || !WaitForTheWorld())
                return ::testing::AssertionFailure() << "the world took no clicks to select the unit " << id;
            --tries;
            continue;
        }
        Trace("select " + std::to_string(id) + ": " + RayText(x, y));
        if (!Hands().Click(x, y)) return ::testing::AssertionFailure() << "the game ended";
        if (!(unit = StillThere(id)))
            return ::testing::AssertionFailure() << "the unit " << id << " left the map";
        selection = scene->GetPlayerSelection(0);
        if (unit->IsSelectedBy(0) && selection && selection->GetCount() == 1)
            return ::testing::AssertionSuccess();
    }
    EGenericObject* picked = Game::Current() ? Game::Current()->FindUnitAtScreenPoint(x, y) : nullptr;
    return ::testing::AssertionFailure()
           << "a click on the unit " << id << " " << RayText(x, y) << " left "
           << (selection ? selection->GetCount() : -1) << " selected, the unit "
           << (unit->IsSelectedBy(0) ? "" : "not ") << "among them (the game's pick "
           << "there now: " << (picked ? int(picked->GetID()) : -1) << ", the unit "
           << (unit->mSelectable ? "selectable" : "not selectable") << ", flags " << unit->mObjectFlags
           << ")";
}

// The object a click at the window point names, the first the view's ray meets, or null
// when it meets none (the ground, the water).
inline EGenericObject* ObjectUnder(float x, float y) {
    VisVector_cl start, end;
    ScreenToWorldRay(x, y, start, end);
    TraceHitRecord hit;
    if (!TraceRay(start, end, TRACE_ENGINE, hit) || !hit.object || !GetScene()) return nullptr;
    return GetScene()->FindObjectByEntity(hit.object);
}

// Whether the object is a plant (a tree, a bush): its leaves hide what lies behind them, and a
// click on them names the plant.
inline bool IsPlant(const EGenericObject* object) {
    if (!object || !object->mPrototype) return false;
    const BLWString& path = object->mPrototype->mFilePath;
    return path.FindNoCase(u"Trees") >= 0 || path.FindNoCase(u"Bushes") >= 0 ||
           path.FindNoCase(u"Plants") >= 0;
}

// The window point where a player clicks who means the place on the ground: the camera over
// it, and turned (Q) while the pointer there would meet a roof or a tree in front of it (a
// click on a tree's leaves sends the unit to the tree). With `freeGround` (a unit called in
// to the street), free ground is clicked, a step beside the place when a parked car stands
// in front of it in the view (a click on the car would send the new unit to it, not to the
// place); where none shows free after a few turns, the place as it shows. False, with the
// reason in `why`, when it never shows.
inline bool AimAtPlace(const VisVector_cl& place, float& x, float& y, std::string& why,
                       bool freeGround = false) {
    const VisVector_cl ground = OnTheGround(place);
    // The place itself first, then steps beside it.
    static constexpr float kBeside[9][2] = {{0, 0},   {40, 0},   {-40, 0},  {0, 40},   {0, -40},
                                            {40, 40}, {-40, 40}, {40, -40}, {-40, -40}};
    bool covered = false;
    float coveredX = 0.0f, coveredY = 0.0f;
    for (int turn = 0; turn < 12; ++turn) {
        if (!BringIntoView(ground, why)) return false;
        for (int s = 0; s < (freeGround ? 9 : 1); ++s) {
            const float* step = kBeside[s];
            const VisVector_cl spot(place.x + step[0], place.y + step[1], place.z, 1.0f);
            const VisVector_cl floor = OnTheGround(spot);
            // From the place's own height (a water surface), then from the floor under it, the
            // aim follows the height of what the pointer meets there until it meets the place.
            for (float z : {spot.z, floor.z}) {
                for (int i = 0; i < 4; ++i) {
                    VisVector_cl picked;
                    if (!Aimable(VisVector_cl(spot.x, spot.y, z, 1.0f), x, y) ||
                        !PickGroundPoint(x, y, picked))
                        break;
                    if (std::hypot(picked.x - place.x, picked.y - place.y) < 60.0f) {
                        EGenericObject* under = ObjectUnder(x, y);
                        if (!IsPlant(under) && (!freeGround || !under)) return true;
                        if (!covered) covered = true, coveredX = x, coveredY = y;
                        break;
                    }
                    z = picked.z;
                }
            }
        }
        if (covered && turn >= 2) {
            x = coveredX, y = coveredY;
            return true;
        }
        if (turn == 0) {
            Aimable(ground, x, y);
            why += "the pointer there meets " + RayText(x, y) + "; ";
        }
        if (!Hands().Key("Q", false, false, 3) || !Hands().Frames(4)) return false;
        // The earlier turn's picture is gone.
        covered = false;
    }
    why += "it never showed however the camera turned";
    return false;
}

// The orders the bar offers, for a failure message.
inline std::string OfferedText() {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar) return "(no command bar)";
    std::string names = bar->IsHidden() ? "(the bar hidden) " : "";
    // Each with its button's state: 0 available, 1 unavailable, 2 executable, 3 hidden.
    const std::vector<ECommand*>& offered = bar->GetOffered();
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i])
            names += std::string(offered[i]->GetName().GetText()) + ":" +
                     std::to_string(bar->GetButtonState(int(i))) + " ";
    return names + "(command box: " + playerinput::WhyNotShown("Infobar/boxCommands") + ")";
}

// The bar's button of the order on the screen now, or null (and why in `why`).
inline UIGeneralButton* CommandButton(const char* name, std::string& why) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar) return nullptr;
    const std::vector<ECommand*>& offered = bar->GetOffered();
    for (size_t i = 0; i < offered.size() && int(i) < CSw3Actions::kButtons; ++i) {
        if (!offered[i] || ::strcasecmp(offered[i]->GetName().GetText(), name) != 0) continue;
        UIGeneralButton* button = bar->GetButton(int(i));
        playerinput::Rect r;
        if (!playerinput::ElementRect(button, r)) {
            why = std::string("its button is not on the screen: ") + playerinput::WhyNotShown(button);
            return nullptr;
        }
        if (button->IsDisabled() || bar->GetButtonState(int(i)) == CSw3Actions::kUnavailable) {
            why = "its button is shown unavailable";
            return nullptr;
        }
        return button;
    }
    why = "the bar offers no such button";
    return nullptr;
}

// The order given to the unit as a player gives it: the unit clicked to select it; the
// order's button on the command bar clicked when the bar shows one, and then, when the order
// waits for its target, the target clicked (the unit itself when the target is the unit); an
// order with no button is given by the order click on the target once the pointer over it
// offers that order. With no target object, the target is the ground at `point`.
inline ::testing::AssertionResult OrderAt(const char* name, EGenericObject* unit, EGenericObject* target,
                                          const VisVector_cl* point) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar || !Game::Current())
        return ::testing::AssertionFailure() << "no running game with a command bar";
    // The target is looked up anew after each frame the hands run: it may leave the map.
    const int32_t targetId = target ? target->GetID() : -1;
    const int32_t unitId = unit ? unit->GetID() : -1;
    if (::testing::AssertionResult selected = Select(unit); !selected)
        return ::testing::AssertionFailure() << name << ": " << selected.message();
    playerinput::Player& hands = Hands();
    // A closed unit panel is opened with its button; the bar shows the selection's orders
    // from the next frame on, and looks again when the pointer comes onto it.
    playerinput::Rect box;
    if (!playerinput::ElementRect("Infobar/boxCommands", box) &&
        playerinput::ElementRect("Infobar/btnOpen", box))
        if (!hands.Click(box) || !hands.Settle()) return ::testing::AssertionFailure() << "the game ended";
    std::string why;
    UIGeneralButton* button = CommandButton(name, why);
    if (!button && playerinput::ElementRect("Infobar/boxCommands", box)) {
        if (!hands.MoveTo(box.CentreX(), box.CentreY()))
            return ::testing::AssertionFailure() << "the game ended";
        button = CommandButton(name, why);
    }
    // Where the target lies on the screen, found when it is needed.
    auto aim = [&](float& x, float& y) -> ::testing::AssertionResult {
        if (target) {
            EGenericObject* still = StillThere(targetId);
            if (!still) return ::testing::AssertionFailure() << "the target " << targetId << " left the map";
            return Find(still, x, y);
        }
        if (!point) return ::testing::AssertionFailure() << "no target";
        std::string way;
        if (!AimAtPlace(*point, x, y, way))
            return ::testing::AssertionFailure()
                   << "the point " << int(point->x) << " " << int(point->y) << " cannot be clicked: " << way;
        return ::testing::AssertionSuccess();
    };
    // The click on the target once the pointer rests on it (a running man is followed):
    // pressed where the pointer stands when the bar's pick there is the target.
    auto pressOnTarget = [&](float x, float y, playerinput::Button which) -> ::testing::AssertionResult {
        bool missed = false;
        for (int tries = 0; tries < 6; ++tries) {
            const EGenericObject* was = target ? StillThere(targetId) : nullptr;
            const VisVector_cl before = was ? was->mPosition : VisVector_cl();
            if (!hands.MoveTo(x, y)) return ::testing::AssertionFailure() << "the game ended";
            EGenericObject* still = target ? StillThere(targetId) : nullptr;
            if ((!target || (still && (bar->GetTargetObject() == still || PointsAt(x, y, still)))) &&
                bar->IsArmedCommand(name)) {
                if (!hands.ButtonDown(which) || !hands.ButtonUp(which) || !hands.Frames(1))
                    return ::testing::AssertionFailure() << "the game ended";
                return ::testing::AssertionSuccess();
            }
            // A man on the run has left the pixel by now: the press goes where he will be when
            // it is judged, after the pointer's move there.
            if (was && still && Moved(before, still->mPosition) && LeadAt(targetId, 2, x, y)) {
                Trace(std::string("the lead click of ") + name + ": " + RayText(x, y));
                const EGenericObject* doer = StillThere(unitId);
                const bool wasFree = doer && doer->HasNoActions();
                if (!hands.MoveTo(x, y) || !hands.ButtonDown(which) || !hands.ButtonUp(which) ||
                    !hands.Frames(1))
                    return ::testing::AssertionFailure() << "the game ended";
                // The unit sets off when the click met him; else the player clicks again.
                if (!wasFree || !(doer = StillThere(unitId)) || !doer->HasNoActions())
                    return ::testing::AssertionSuccess();
                missed = true;
            }
            if (::testing::AssertionResult found = aim(x, y); !found)
                return ::testing::AssertionFailure() << name << " lost its target: " << found.message();
        }
        ECommand* armed = bar->GetArmedCommand();
        if (missed)
            return ::testing::AssertionFailure() << name << ": the clicks ahead of the runner missed him";
        return ::testing::AssertionFailure()
               << name << ": the pointer never rested on the target with the order (" << RayText(x, y)
               << " offers " << (armed ? armed->GetName().GetText() : "nothing") << ")";
    };
    // The order's button clicked, then its target when the order waits for one.
    auto viaButton = [&]() -> ::testing::AssertionResult {
        float bx = 0.0f, by = 0.0f;
        playerinput::ScreenOf(button, bx, by);
        // With the pointer on the bar, the bar lays out the orders anew (those the pointer
        // over the world offered are gone): the button is looked for again there.
        if (!hands.MoveTo(bx, by)) return ::testing::AssertionFailure() << "the game ended";
        button = CommandButton(name, why);
        if (!button)
            return ::testing::AssertionFailure() << name << ": with the pointer on the bar, " << why
                                                 << "; the bar offers " << OfferedText();
        playerinput::ScreenOf(button, bx, by);
        Trace(std::string("the button of ") + name);
        if (!hands.Click(bx, by)) return ::testing::AssertionFailure() << "the game ended";
        // A button order has gone out; a targeted one waits for its target.
        if (!bar->IsArmedByPlayer() || !bar->IsArmedCommand(name)) return ::testing::AssertionSuccess();
        float x = 0.0f, y = 0.0f;
        if (::testing::AssertionResult found = aim(x, y); !found)
            return ::testing::AssertionFailure() << name << " waits for its target: " << found.message();
        Trace(std::string("the target of ") + name + ": " + RayText(x, y));
        return pressOnTarget(x, y, playerinput::kLeft);
    };
    if (button) return viaButton();
    // No button: the pointer over the target arms the order that applies there.
    float x = 0.0f, y = 0.0f;
    if (::testing::AssertionResult found = aim(x, y); !found)
        return ::testing::AssertionFailure() << name << " (" << why << ") on its target: " << found.message();
    const EGenericObject* was = target ? StillThere(targetId) : nullptr;
    const VisVector_cl before = was ? was->mPosition : VisVector_cl();
    if (!hands.MoveTo(x, y)) return ::testing::AssertionFailure() << "the game ended";
    // A man on the run is not there by the time the pointer rests: the click goes where he
    // will be, and gives what applies on him there.
    if (EGenericObject* still = was ? StillThere(targetId) : nullptr;
        still && Moved(before, still->mPosition) && !bar->IsArmedCommand(name))
        return pressOnTarget(x, y, q4_leftclicksystem.GetBool() ? playerinput::kLeft : playerinput::kRight);
    if (!hands.Until(8, [&] { return bar->IsArmedCommand(name); })) {
        // The pointer over the target offered another order: the bar now keeps a button for
        // the one passed over there, as a player finds it after a look at the target.
        if (playerinput::ElementRect("Infobar/boxCommands", box)) {
            if (!hands.MoveTo(box.CentreX(), box.CentreY()))
                return ::testing::AssertionFailure() << "the game ended";
            button = CommandButton(name, why);
            if (button) return viaButton();
        }
        ECommand* armed = bar->GetArmedCommand();
        return ::testing::AssertionFailure()
               << name << ": " << why << "; the pointer over the target " << RayText(x, y) << " offers "
               << (armed ? armed->GetName().GetText() : "nothing") << "; the bar offers " << OfferedText();
    }
    Trace(std::string("the order click of ") + name + ": " + RayText(x, y));
    return pressOnTarget(x, y, q4_leftclicksystem.GetBool() ? playerinput::kLeft : playerinput::kRight);
}

// The element clicked in its middle, or why it is not on the screen.
inline ::testing::AssertionResult ClickElement(const UIElement* element, const char* what) {
    playerinput::Rect r;
    if (!playerinput::ElementRect(element, r))
        return ::testing::AssertionFailure()
               << what << " is not on the screen: " << playerinput::WhyNotShown(element);
    if (!Hands().Click(r)) return ::testing::AssertionFailure() << "the game ended at a click on " << what;
    return ::testing::AssertionSuccess();
}

// The unit's row in its department's browser clicked: the order menu's department button
// opens the browser when it is closed, and the list is scrolled by its arrows (or the wheel)
// until the row shows.
inline ::testing::AssertionResult ChooseInBrowser(const char16_t* department, const char16_t* unit,
                                                  VehicleListItem*& item) {
    playerinput::Player& hands = Hands();
    item = nullptr;
    CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(department);
    CSw3OrderMenu* menu = SW3Interface::OrderMenu;
    if (!browser || !menu)
        return ::testing::AssertionFailure() << "no browser or order menu for the department";
    item = browser->FindUnit(unit);
    if (!item) return ::testing::AssertionFailure() << "the browser lists no such unit";
    if (!browser->IsAttached() || browser->IsHidden() || !browser->IsOpen()) {
        UIGeneralButton* button = nullptr;
        for (int d = 0; d < 4; ++d)
            if (CSw3OrderMenu::GetBrowser(d) == browser) button = menu->GetDepartmentButton(d);
        playerinput::Rect r;
        // A slid-in order menu is opened with its button first.
        if (!playerinput::ElementRect(button, r) && playerinput::ElementRect(menu->GetOpenButton(), r))
            if (!hands.Click(r) || !hands.Settle()) return ::testing::AssertionFailure() << "the game ended";
        if (auto clicked = ClickElement(button, "the order menu's department button"); !clicked)
            return clicked;
        if (!hands.Settle()) return ::testing::AssertionFailure() << "the browser never came to rest";
        if (!browser->IsAttached() || !browser->IsOpen())
            return ::testing::AssertionFailure()
                   << "the department button opened no browser: " << playerinput::WhyNotShown(browser);
    }
    UISw3VehicleList* list = browser->GetVehicleList();
    if (!list) return ::testing::AssertionFailure() << "the browser has no list";
    int index = -1;
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItem(i) == item) index = i;
    if (index < 0) return ::testing::AssertionFailure() << "the browser's list does not show the unit";
    for (int scroll = 0; scroll < 40; ++scroll) {
        const int row = index - list->GetFirstShown();
        const std::vector<UIListElement*>& rows = list->GetRows();
        if (row >= 0 && row < int(rows.size())) {
            if (auto clicked = ClickElement(rows[size_t(row)], "the unit's row"); !clicked) return clicked;
            if (!hands.Settle()) return ::testing::AssertionFailure() << "the info panel never came to rest";
            return ::testing::AssertionSuccess();
        }
        // Out of the rows shown: the list's arrow, or the wheel over a list without arrows
        // in sight.
        UIButton* arrow = row < 0 ? list->GetPrevButton() : list->GetNextButton();
        playerinput::Rect r;
        if (playerinput::ElementRect(arrow, r) && r.w >= 6.0f && r.h >= 6.0f) {
            if (!hands.Click(r)) return ::testing::AssertionFailure() << "the game ended";
            continue;
        }
        if (!playerinput::ElementRect(list, r))
            return ::testing::AssertionFailure()
                   << "the browser's list is not on the screen: " << playerinput::WhyNotShown(list);
        const int first = list->GetFirstShown();
        const int notches = row < 0 ? -row : -(row - int(rows.size()) + 1);
        if (!hands.Wheel(r.CentreX(), r.CentreY(), notches))
            return ::testing::AssertionFailure() << "the game ended";
        if (list->GetFirstShown() == first)
            return ::testing::AssertionFailure()
                   << "the unit's row " << index << " is below the rows shown (from " << first
                   << "); the list's arrow is not on the screen (" << playerinput::WhyNotShown(arrow)
                   << ") and the wheel does not scroll it";
    }
    return ::testing::AssertionFailure()
           << "the unit's row " << index << " never scrolled into the list (first " << list->GetFirstShown()
           << ")";
}

// One of the crew the info panel seats swapped for another kind, as the player swaps it: a
// click on the last seat the kind `out` takes (which frees it), then a click on the crew
// button of the kind `in` (which seats one). Each kind is known by the picture its buttons
// show (the order sheet's crew slot behind them).
inline ::testing::AssertionResult SwapCrew(const char16_t* out, const char16_t* in) {
    CSw3VehicleInfo* info = SW3Interface::VehicleInfo;
    if (!info || !info->IsOpen()) return ::testing::AssertionFailure() << "the info panel is not open";
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    auto isKind = [&](int slot, const char16_t* kind) {
        return slot >= 0 && slot < VehicleOrderSheet::kSlots && sheet.crew[slot].InUse() &&
               sheet.crew[slot].unitName.Compare(kind) == 0;
    };
    UISw3SimpleButton* seat = nullptr;
    for (int i = 0; i < info->GetActiveCrewCount() && i < CSw3VehicleInfo::kSeats; ++i)
        if (UISw3SimpleButton* b = info->GetSeatButton(i); b && b->HasValue() && isKind(b->GetValue(), out))
            seat = b;
    if (!seat) return ::testing::AssertionFailure() << "no seat shows that crew";
    if (::testing::AssertionResult clicked = ClickElement(seat, "the seat"); !clicked) return clicked;
    if (!Hands().Frames(1)) return ::testing::AssertionFailure() << "the game ended";
    UISw3SimpleButton* add = nullptr;
    for (int k = 0; k < CSw3VehicleInfo::kPotentialCrew; ++k)
        if (isKind(k, in)) add = info->GetPotentialCrewButton(k);
    if (!add) return ::testing::AssertionFailure() << "the panel offers no such crew";
    if (::testing::AssertionResult clicked = ClickElement(add, "the crew button"); !clicked) return clicked;
    if (!Hands().Frames(1)) return ::testing::AssertionFailure() << "the game ended";
    return ::testing::AssertionSuccess();
}

// The vehicles waiting for their target sent to the world point: the camera over it, a
// click on the ground there. False, with the reason, when the point cannot be clicked.
inline ::testing::AssertionResult SendAwaitingTo(const VisVector_cl& to) {
    Game* game = Game::Current();
    if (!game) return ::testing::AssertionFailure() << "no running game";
    std::string why;
    float x = 0.0f, y = 0.0f;
    // A window that comes up over the point as the pointer gets there (the noon notice of
    // the day's money) takes the click: the player aims again, clear of it.
    for (int aim = 0; aim < 3; ++aim) {
        if (!AimAtPlace(to, x, y, why, true))
            return ::testing::AssertionFailure()
                   << "the point " << int(to.x) << " " << int(to.y) << " cannot be clicked: " << why;
        Trace("send to " + std::to_string(int(to.x)) + " " + std::to_string(int(to.y)) + ": " +
              RayText(x, y));
        if (!Hands().Click(x, y)) return ::testing::AssertionFailure() << "the game ended";
        if (!game->IsWaitingForTarget() && game->GetOrderStack().GetAwaiting().empty())
            return ::testing::AssertionSuccess();
        if (!playerinput::OverInterface(x, y)) break;
    }
    return ::testing::AssertionFailure()
           << "the click on the point " << RayText(x, y) << " left the order waiting";
}

} // namespace freeplaytest
