// A firefighter let out of his truck into a corner (a house behind him, trees beside him,
// a crew mate standing in the gap) takes the hose from the truck and couples it to the
// hydrant when the player orders it with the mouse: the firefighter selected by a click on
// his figure, the pointer held on the hydrant until it offers the coupling, and the right
// button. Only the set-up (the truck bought and called in, its crew let out, the hose
// handed out) goes through the order dispatch; the order under test comes from mouse
// events in the window system's queue.
#include "tests/app/freeplay_session.h"
#include "tests/support/playerinput.h"

#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/effects/EFireHose.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scenegrid.h"
#include "re_dodeziz/enginehelpers.h"

#include <cmath>
#include <vector>

namespace {

using freeplaytest::FindSquadVehicleOf;
using playerinput::Player;
using playerinput::ScreenOf;

// Frames of a tenth of a second, as the window walk draws them around its clicks.
constexpr int kSecond = 10;

class FreeplayHose : public freeplaytest::FreeplayGame {
protected:
    FreeplayHose() : FreeplayGame("hose_", 0.1f, 34, true) {}
};

// The window pixel where the pointer meets the object (its figure, not a tree or a house
// in front of it), trying heights up its body; false when none does.
bool HoseSeen(const EGenericObject* object, float& x, float& y) {
    for (float up : {90.0f, 60.0f, 130.0f, 30.0f, 10.0f, 5.0f}) {
        float sx, sy;
        const VisVector_cl at(object->mPosition.x, object->mPosition.y, object->mPosition.z + up, 1.0f);
        if (!ScreenOf(at, sx, sy) || playerinput::OverInterface(sx, sy)) continue;
        sx = std::round(sx), sy = std::round(sy);
        VisVector_cl start, end;
        ScreenToWorldRay(sx, sy, start, end);
        TraceHitRecord hit;
        if (TraceRay(start, end, TRACE_ENGINE, hit) && hit.object && GetScene() &&
            GetScene()->FindObjectByEntity(hit.object) == object) {
            x = sx, y = sy;
            return true;
        }
    }
    return false;
}

TEST_F(FreeplayHose, AFirefighterLetOutIntoACornerCouplesTheHoseToTheHydrantByTheMouse) {
    GameApp app;
    StartTown(app);
    // The truck parked by the hospital, where the window walk's fire truck stops.
    const VisVector_cl to(2197.0f, 1176.0f, 0.0f, 1.0f);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FireTruck", to), 0);
    EScene* scene = GetScene();
    EVehicle* truck = nullptr;
    ASSERT_TRUE(RunUntil(app, 180.0f, [&] {
        truck = FindSquadVehicleOf(scene, u"firetruck");
        return truck && truck->IsIdle() &&
               std::hypot(truck->mPosition.x - to.x, truck->mPosition.y - to.y) < 100.0f;
    })) << "the truck parked by the hospital";
    ASSERT_TRUE(freeplaytest::Order("EmptyCar", truck, truck));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return truck->GetPassengerCount() == 0; }));
    // The corner, as the crew stood on the way that failed: one firefighter between the
    // hospital and its trees, two mates standing in the gap to the street.
    std::vector<EPerson*> crew;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && p->IsFirefighter())
            crew.push_back(p);
    ASSERT_GE(crew.size(), 3u);
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return crew[0]->IsIdle() && crew[1]->IsIdle() && crew[2]->IsIdle(); }));
    const VisVector_cl places[] = {
        {2470.0f, 1288.0f, 0.0f, 1.0f}, {2414.0f, 1285.0f, 0.0f, 1.0f}, {2398.0f, 1382.0f, 0.0f, 1.0f}};
    for (size_t i = 0; i < 3; ++i) {
        VisVector_cl at = places[i];
        at.z = scene->GetGrid().GetFloorHeight(VisVector_cl(at.x, at.y, crew[i]->mPosition.z + 100.0f, 1.0f));
        crew[i]->SetPositionVector(at);
    }
    EPerson* hoseman = crew[0];
    RunUntil(app, 1.0f, [] { return false; });
    EGenericObject* hydrant = nullptr;
    float nearest = 0.0f;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* o = static_cast<EGenericObject*>(n->GetValue());
        if (!o || !o->mIsHydrant) continue;
        const float d = std::hypot(o->mPosition.x - truck->mPosition.x, o->mPosition.y - truck->mPosition.y);
        if (!hydrant || d < nearest) hydrant = o, nearest = d;
    }
    ASSERT_NE(hydrant, nullptr) << "the hydrant by the truck";
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return hoseman->IsIdle(); }));
    ASSERT_TRUE(freeplaytest::Order("GetFirehose", hoseman, truck));
    ASSERT_TRUE(RunUntil(
        app, 30.0f, [&] { return hoseman->IsIdle() && hoseman->mEquipment == int32_t(equipment::kHose); }))
        << "equipment " << hoseman->mEquipment;

    // The player looks at the hydrant and his firefighter, selects him with a click on his
    // figure and gives the coupling with the right button on the hydrant.
    Player player(app);
    ASSERT_NE(GetSceneCamera(), nullptr);
    GetSceneCamera()->mDistance = 1400.0f;
    GetSceneCamera()->LookAt((hydrant->mPosition + hoseman->mPosition) * 0.5f);
    // The camera flies there: the player waits until the picture stands.
    ASSERT_TRUE(player.Frames(3 * kSecond));
    float x = 0.0f, y = 0.0f;
    // Where the truck or a tree hides what he looks for, the player turns the view a little.
    auto look = [&](const EGenericObject* object) {
        for (int turn = 0; turn < 12; ++turn) {
            if (HoseSeen(object, x, y)) return true;
            if (!player.Key("Q", false, false, 3) || !player.Frames(kSecond)) return false;
        }
        return HoseSeen(object, x, y);
    };
    ASSERT_TRUE(look(hoseman)) << "the firefighter " << hoseman->GetID() << " shows at "
                               << hoseman->mPosition.x << " " << hoseman->mPosition.y << " (on the screen at "
                               << (ScreenOf(hoseman->mPosition, x, y) ? "" : "off ") << x << " " << y << ")";
    ASSERT_TRUE(player.Click(x, y));
    ASSERT_TRUE(hoseman->IsSelectedBy(0)) << "a left click selects him";
    ASSERT_TRUE(look(hydrant)) << "the hydrant shows";
    ASSERT_TRUE(player.MoveTo(x, y));
    CSw3Actions* bar = SW3Interface::Actions;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(player.Until(2 * kSecond, [&] { return bar->IsArmedCommand("AttachFireHose"); }))
        << "the pointer on the hydrant offers the coupling";
    ASSERT_TRUE(player.Click(x, y, playerinput::kRight));
    EXPECT_TRUE(player.Until(60 * kSecond, [&] { return hoseman->mHose != nullptr; }))
        << "the hose coupled; the firefighter at " << hoseman->mPosition.x << " " << hoseman->mPosition.y
        << ", the hydrant at " << hydrant->mPosition.x << " " << hydrant->mPosition.y;
    if (hoseman->mHose) EXPECT_EQ(hoseman->mHose->GetEndObject(), hydrant);
}

} // namespace
