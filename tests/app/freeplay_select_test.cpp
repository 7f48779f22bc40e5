// Selecting the town's units and giving them orders with the mouse as a player does, in
// both click schemes and at two window shapes: the mouse's events go into the window
// system's queue at the points where the camera shows the units and where the layouts put
// the buttons. A fire truck is bought and called in to the crossing, its crew let out with
// the command bar's button, a firefighter picked out of the crew with a click, two with
// Shift, all four with a box.
#include "tests/app/freeplay_session.h"

#include "GUI/hud/CSw3Actions.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "tests/support/playerinput.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using freeplaytest::FindSquadVehicle;
using freeplaytest::FindSquadVehicleOf;

class FreeplaySelect : public freeplaytest::FreeplayGame {
protected:
    // The seed chooses the houses and the people the incidents take: with the one before,
    // since the flat, the window house and the busy street came, the burning house's fire
    // was more than one extinguisher puts out.
    FreeplaySelect() : FreeplayGame("select_", 0.25f, 36, true) {}
    void TearDown() override {
        q4_leftclicksystem.SetBool(false);
        playerinput::SetFrameStep(nullptr);
        FreeplayGame::TearDown();
    }

    // The town in a view of w x h pixels, the day's money notice closed with its button.
    void Start(GameApp& app, int w, int h) {
        options.headlessWidth = w, options.headlessHeight = h;
        // A game earlier in this process bound the default keys to its own input manager.
        Game::ResetInputActionsForTest();
        ASSERT_NO_FATAL_FAILURE(StartTown(app));
        playerinput::SetFrameStep([&app] { return app.RunFrame(); });
        CSw3Earning& noon = CSw3Earning::Instance();
        float x = 0.0f, y = 0.0f;
        if (noon.IsAttached() && !noon.IsHidden()) {
            UIBase* ok = noon.FindById("btnClose");
            ASSERT_TRUE(ok && playerinput::ScreenOf(ok->AsElement(), x, y));
            ASSERT_TRUE(playerinput::Click(x, y));
            EXPECT_TRUE(noon.IsHidden());
        }
    }

    // The fire truck bought and called in to the crossing at the town's middle, there and
    // idle; the camera over it at its nearest, zoomed by the wheel.
    EVehicle* TruckAtTheCrossing(GameApp& app) {
        EScene* scene = GetScene();
        const VisVector_cl to(0, 0, 0, 1);
        EXPECT_GT(BuyAndCallIn(app, u"Fire Dept", u"FireTruck", to), 0);
        EVehicle* truck = nullptr;
        EXPECT_TRUE(RunUntil(app, 10.0f,
                             [&] { return (truck = FindSquadVehicleOf(scene, u"firetruck")) != nullptr; }));
        if (!truck) return nullptr;
        EXPECT_TRUE(RunUntil(app, 90.0f, [&] {
            const float dx = truck->mPosition.x - to.x, dy = truck->mPosition.y - to.y;
            return truck->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
        }));
        // The player scrolls there; the wheel over the world brings the camera down.
        GetSceneCamera()->LookAt(truck->mPosition);
        EXPECT_TRUE(playerinput::Wheel(float(VVideo::GetXRes()) * 0.5f, float(VVideo::GetYRes()) * 0.6f, 12));
        return truck;
    }

    // Where the player clicks on a unit: a point of it the camera sees, high up on it
    // first (looking down, that shows above whoever stands in front of it); a person lying
    // on the ground shows only low down in its standing box.
    static bool Aim(const EGenericObject* unit, float& x, float& y) {
        if (!unit) return false;
        for (float up : {0.85f, 0.6f, 0.35f, 0.15f}) {
            VisVector_cl at = (unit->mBoxMin + unit->mBoxMax) * 0.5f;
            at.z = unit->mBoxMin.z + (unit->mBoxMax.z - unit->mBoxMin.z) * up;
            if (!playerinput::ScreenOf(at, x, y)) continue;
            VisVector_cl start, end;
            ScreenToWorldRay(x, y, start, end);
            TraceHitRecord hit;
            if (TraceRay(start, end, TRACE_ENGINE, hit) && hit.object && hit.object == unit->mEntity)
                return true;
        }
        VisVector_cl at = (unit->mBoxMin + unit->mBoxMax) * 0.5f;
        at.z = unit->mBoxMin.z + (unit->mBoxMax.z - unit->mBoxMin.z) * 0.85f;
        return playerinput::ScreenOf(at, x, y);
    }
    static bool ClickOn(const EGenericObject* unit, int button = 1, bool shift = false) {
        float x = 0.0f, y = 0.0f;
        return Aim(unit, x, y) && playerinput::Click(x, y, button, shift);
    }

    // The draws of one frame that come each right after a pass of the selection ring's
    // look with the ring's texture.
    static int RingDrawsOfAFrame(GameApp& app) {
        Vision::Recorder.Clear();
        Vision::Recorder.SetEnabled(true);
        app.RunFrame();
        Vision::Recorder.SetEnabled(false);
        int draws = 0;
        bool ring = false;
        for (const VisRecordedEvent_t& e : Vision::Recorder.GetEvents())
            if (e.kind == VREC_PASS)
                ring = e.name == "selector" &&
                       std::any_of(e.textures.begin(), e.textures.end(), [](const std::string& t) {
                           return t.find("selector.dds") != std::string::npos;
                       });
            else if (e.kind == VREC_DRAW)
                draws += std::exchange(ring, false) ? 1 : 0;
        Vision::Recorder.Clear();
        return draws;
    }

    static std::vector<int32_t> Selected() {
        std::vector<int32_t> ids;
        if (EScene* scene = GetScene())
            for (auto* n = scene->GetPlayerSelection(0)->GetHead(); n; n = n->next)
                ids.push_back(n->value->mID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::vector<int32_t> Ids(std::vector<const EGenericObject*> units) {
        std::vector<int32_t> ids;
        for (const EGenericObject* u : units) ids.push_back(u->mID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// The screen lines queued for each frame's drawing, as the frame's drawing finds them.
struct BoxOutlineWatch : IVisCallbackHandler_cl {
    std::vector<std::vector<VisDebugLine_t>> frames;
    BoxOutlineWatch() { Vision::Callbacks.OnFrameUpdatePreRender.RegisterCallback(this); }
    ~BoxOutlineWatch() override { Vision::Callbacks.OnFrameUpdatePreRender.DeregisterCallback(this); }
    void OnHandleCallback(IVisCallbackDataObject_cl*) override {
        frames.push_back(Vision::Game.GetQueuedLines2D());
    }
    // Lines across the screen: the vehicles' badge lines go straight up.
    static int Horizontal(const std::vector<VisDebugLine_t>& lines) {
        return int(std::count_if(lines.begin(), lines.end(), [](const VisDebugLine_t& l) {
            return std::fabs(l.a.y - l.b.y) < 0.5f && std::fabs(l.a.x - l.b.x) > 0.5f;
        }));
    }
    // The four edges of the rectangle from (x0, y0) to (x1, y1) are among the lines.
    static bool Outlines(const std::vector<VisDebugLine_t>& lines, float x0, float y0, float x1, float y1) {
        auto near = [](float a, float b) { return std::fabs(a - b) < 1.5f; };
        auto edge = [&](float ax, float ay, float bx, float by) {
            return std::any_of(lines.begin(), lines.end(), [&](const VisDebugLine_t& l) {
                return (near(l.a.x, ax) && near(l.a.y, ay) && near(l.b.x, bx) && near(l.b.y, by)) ||
                       (near(l.a.x, bx) && near(l.a.y, by) && near(l.b.x, ax) && near(l.b.y, ay));
            });
        };
        return edge(x0, y0, x1, y0) && edge(x1, y0, x1, y1) && edge(x1, y1, x0, y1) && edge(x0, y1, x0, y0);
    }
};

struct SelectCase {
    const char* name;
    bool leftClickScheme;
    int width, height;
};

class FreeplaySelectSchemes : public FreeplaySelect, public ::testing::WithParamInterface<SelectCase> {};

// The whole way from the truck to a chosen firefighter, by clicks alone.
TEST_P(FreeplaySelectSchemes, ClicksSelectTheTruckLetTheCrewOutAndPickFirefighters) {
    const SelectCase& c = GetParam();
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app, c.width, c.height));
    q4_leftclicksystem.SetBool(c.leftClickScheme);
    EScene* scene = GetScene();
    EVehicle* truck = TruckAtTheCrossing(app);
    ASSERT_NE(truck, nullptr);
    ESceneCamera* camera = GetSceneCamera();
    VisVector_cl eye, angles;
    camera->GetPosition(eye);
    camera->GetOrientation(angles);
    EXPECT_NEAR(angles.y, camera->mMinPitch, 0.01f) << "the nearest the wheel goes";
    EXPECT_NEAR(eye.z - truck->mPosition.z, camera->mMinHeight, 60.0f)
        << "the lowest height over the town: " << eye.z << " over " << truck->mPosition.z;

    // A click on the truck selects it alone; its selection ring lies on it, in the middle
    // of what the camera shows of it.
    ASSERT_TRUE(ClickOn(truck));
    EXPECT_EQ(Selected(), Ids({truck}));
    app.RunFrame();
    ASSERT_NE(truck->mMarkerObject, nullptr);
    {
        const VisVector_cl ring = truck->mMarkerObject->GetPosition();
        const VisVector_cl middle = (truck->mBoxMin + truck->mBoxMax) * 0.5f;
        EXPECT_NEAR(ring.x, middle.x, 10.0f);
        EXPECT_NEAR(ring.y, middle.y, 10.0f);
        // The scene's render loops draw it with its look: before the water and once more
        // over what lies on the ground.
        EXPECT_EQ(RingDrawsOfAFrame(app), 2);
    }
    Shot(app, c.leftClickScheme ? "left-truck-selected" : "right-truck-selected");

    // Its command bar offers letting the crew out, named by its text id; its button lets
    // the crew out.
    CSw3Actions* bar = SW3Interface::Actions;
    ASSERT_NE(bar, nullptr);
    // The bar shows the selection's orders from the next frame on.
    EXPECT_TRUE(RunUntil(app, 1.0f, [&] { return bar->GetOfferedCount() > 0; }));
    UIGeneralButton* leave = nullptr;
    for (int i = 0; i < bar->GetOfferedCount() && i < CSw3Actions::kButtons; ++i)
        if (bar->GetOffered()[size_t(i)]->GetName().Compare("EmptyCar") == 0) leave = bar->GetButton(i);
    ASSERT_NE(leave, nullptr) << "the truck's orders have EmptyCar; offered " << bar->GetOfferedCount()
                              << " armed "
                              << (bar->GetArmedCommand() ? bar->GetArmedCommand()->GetName().GetText() : "-");
    float bx = 0.0f, by = 0.0f;
    ASSERT_TRUE(playerinput::ScreenOf(leave, bx, by)) << "its button is on the bar";
    EXPECT_EQ(leave->GetTooltip(), BLWString(u"EmptyCar"));
    EXPECT_FALSE(leave->IsDisabled());
    ASSERT_TRUE(playerinput::Click(bx, by));
    EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return truck->GetPassengerCount() == 0; }));
    std::vector<EPerson*> crew;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && p->IsFirefighter())
            crew.push_back(p);
    ASSERT_EQ(crew.size(), 4u);
    EXPECT_TRUE(RunUntil(app, 10.0f, [&] {
        return std::all_of(crew.begin(), crew.end(), [](EPerson* p) { return p->IsIdle(); });
    }));

    // With the truck selected, a click on a firefighter selects that firefighter, and the
    // truck stays where it is.
    ASSERT_TRUE(ClickOn(truck));
    ASSERT_EQ(Selected(), Ids({truck}));
    const VisVector_cl parked = truck->mPosition;
    // The nearest to the camera of the crew: no one else stands in front of it.
    std::sort(crew.begin(), crew.end(), [&](EPerson* a, EPerson* b) {
        return (a->mPosition - eye).GetLength() < (b->mPosition - eye).GetLength();
    });
    ASSERT_TRUE(ClickOn(crew[0]));
    EXPECT_EQ(Selected(), Ids({crew[0]}));
    Shot(app, c.leftClickScheme ? "left-firefighter-selected" : "right-firefighter-selected");
    RunUntil(app, 2.0f, [] { return false; });
    EXPECT_TRUE(truck->IsIdle());
    EXPECT_LT((truck->mPosition - parked).GetLength(), 1.0f) << "the click was no order for the truck";

    // Shift adds the next one; Shift on a selected one takes it out again.
    ASSERT_TRUE(ClickOn(crew[1], 1, true));
    EXPECT_EQ(Selected(), Ids({crew[0], crew[1]}));
    ASSERT_TRUE(ClickOn(crew[0], 1, true));
    EXPECT_EQ(Selected(), Ids({crew[1]}));

    // A box over the crew selects the four (and only units of the player's), in place of
    // what was selected.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (EPerson* p : crew) {
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(playerinput::ScreenOf((p->mBoxMin + p->mBoxMax) * 0.5f, x, y));
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
        bottom = std::max(bottom, y);
    }
    BoxOutlineWatch watch;
    ASSERT_TRUE(playerinput::Drag(left - 3.0f, top - 3.0f, right + 3.0f, bottom + 3.0f));
    // While it was dragged its outline was on the screen, up to the pointer; the frame of
    // the release draws none.
    ASSERT_GE(watch.frames.size(), 2u);
    EXPECT_TRUE(std::any_of(watch.frames.begin(), watch.frames.end() - 1, [&](const auto& lines) {
        return BoxOutlineWatch::Outlines(lines, left - 3.0f, top - 3.0f, right + 3.0f, bottom + 3.0f);
    })) << "the outline of the box while it is dragged";
    EXPECT_EQ(BoxOutlineWatch::Horizontal(watch.frames.back()), 0) << "no outline after the release";
    app.RunFrame();
    EXPECT_EQ(BoxOutlineWatch::Horizontal(watch.frames.back()), 0);
    const std::vector<int32_t> boxed = Selected();
    Shot(app, c.leftClickScheme ? "left-crew-boxed" : "right-crew-boxed");
    for (EPerson* p : crew) EXPECT_TRUE(std::count(boxed.begin(), boxed.end(), p->mID)) << p->mID;
    for (int32_t id : boxed) {
        EGenericObject* o = scene->FindObject(id);
        EXPECT_TRUE(o && o->mIsSquadUnit) << id;
    }

    // A box with Shift adds to the selection.
    ASSERT_TRUE(ClickOn(crew[2]));
    ASSERT_EQ(Selected(), Ids({crew[2]}));
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    ASSERT_TRUE(playerinput::ScreenOf((crew[0]->mBoxMin + crew[0]->mBoxMax) * 0.5f, x0, y0));
    ASSERT_TRUE(playerinput::ScreenOf((crew[1]->mBoxMin + crew[1]->mBoxMax) * 0.5f, x1, y1));
    ASSERT_TRUE(playerinput::Drag(std::min(x0, x1) - 3.0f, std::min(y0, y1) - 3.0f, std::max(x0, x1) + 3.0f,
                                  std::max(y0, y1) + 3.0f, true));
    const std::vector<int32_t> added = Selected();
    for (EPerson* p : {crew[0], crew[1], crew[2]})
        EXPECT_TRUE(std::count(added.begin(), added.end(), p->mID)) << "kept or added " << p->mID;
}

INSTANTIATE_TEST_SUITE_P(Schemes, FreeplaySelectSchemes,
                         ::testing::Values(SelectCase{"RightClickScheme1024x768", false, 1024, 768},
                                           SelectCase{"RightClickScheme1280x720", false, 1280, 720},
                                           SelectCase{"LeftClickScheme1024x768", true, 1024, 768},
                                           SelectCase{"LeftClickScheme1280x720", true, 1280, 720}),
                         [](const ::testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

// The order click on an incident: a firefighter who took an extinguisher with the bar's
// button and is clicked onto the burning house puts it out; the right button gives the
// order in the usual scheme, the left one in the left-click scheme.
class FreeplayOrderClicks : public FreeplaySelect, public ::testing::WithParamInterface<SelectCase> {
protected:
    // The unit's button on the command bar, found by its order's name.
    static UIGeneralButton* BarButton(const char* name) {
        CSw3Actions* bar = SW3Interface::Actions;
        for (int i = 0; bar && i < bar->GetOfferedCount() && i < CSw3Actions::kButtons; ++i)
            if (bar->GetOffered()[size_t(i)]->GetName().Compare(name) == 0) return bar->GetButton(i);
        return nullptr;
    }
    bool ClickBarButton(GameApp& app, const char* name) {
        UIGeneralButton* button = nullptr;
        RunUntil(app, 1.0f, [&] { return (button = BarButton(name)) != nullptr && !button->IsHidden(); });
        float x = 0.0f, y = 0.0f;
        return button && playerinput::ScreenOf(button, x, y) && playerinput::Click(x, y);
    }
    // The vehicle's crew let out from its bar: the vehicle clicked, then its button.
    std::vector<EPerson*> LetOut(GameApp& app, EVehicle* vehicle) {
        std::vector<int32_t> before;
        for (auto* n = GetScene()->mPersons.First(); n; n = GetScene()->mPersons.Next(n))
            before.push_back(n->GetValue()->mID);
        GetSceneCamera()->LookAt(vehicle->mPosition);
        EXPECT_TRUE(ClickOn(vehicle));
        EXPECT_EQ(Selected(), Ids({vehicle}))
            << "the vehicle " << vehicle->mID << " passengers " << vehicle->GetPassengerCount();
        EXPECT_TRUE(ClickBarButton(app, "EmptyCar"));
        EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return vehicle->GetPassengerCount() == 0; }));
        std::vector<EPerson*> crew;
        for (auto* n = GetScene()->mPersons.First(); n; n = GetScene()->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue()); p && p->mIsSquadUnit && !p->mHidden)
                crew.push_back(p);
        RunUntil(app, 10.0f, [&] {
            return std::all_of(crew.begin(), crew.end(), [](EPerson* p) { return p->IsIdle(); });
        });
        return crew;
    }
    // The order click on a point of the target that the camera shows.
    bool OrderClickOn(const EGenericObject* target, bool leftScheme) {
        float x = 0.0f, y = 0.0f;
        if (!Aim(target, x, y)) return false;
        return playerinput::Click(x, y, leftScheme ? 1 : 3);
    }

    // The heart attack as the scheduler starts it, its victim one of the flat's residents
    // (atHome) or one of the town's walkers: the others are claimed by an event already.
    void TreatTheHeartAttackVictim(bool atHome) {
        const SelectCase& c = GetParam();
        GameApp app;
        ASSERT_NO_FATAL_FAILURE(Start(app, c.width, c.height));
        q4_leftclicksystem.SetBool(c.leftClickScheme);
        EFreeplay* freeplay = EFreeplay::GetRunning();
        EScene* scene = GetScene();
        EFPEvent* event = freeplaytest::FindEventOfClass(freeplay, u"EFPEventHeartAttack");
        ASSERT_NE(event, nullptr);
        int candidates = 0;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue()); p && !p->mIsSquadUnit && p->mSavedInts[0] < 0) {
                if ((p->GetContainingHouse() != nullptr) != atHome)
                    p->mSavedInts[0] = 999;
                else
                    ++candidates;
            }
        ASSERT_GT(candidates, 0) << "nobody " << (atHome ? "at home" : "in the street");
        VisVector_cl place(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        ASSERT_GE(event->Start(place, focus, false), 2);
        ASSERT_TRUE(freeplay->TriggerEvent(event, place, focus));
        const int32_t victimId = static_cast<EFPMedicalEvent*>(event)->mVictimId;
        EPerson* victim = Actor::AsPerson(scene->FindPerson(victimId));
        ASSERT_NE(victim, nullptr);
        EOpenHouse* home = victim->GetContainingHouse();
        ASSERT_EQ(home != nullptr, atHome);
        const VisVector_cl to = freeplaytest::StreetBy(place);
        // The intensive-care ambulance, which brings the paramedics who heal.
        ASSERT_GT(BuyAndCallIn(app, u"Ambulance", u"IntensiveCare", to), 0);
        EVehicle* ambulance = nullptr;
        ASSERT_TRUE(
            RunUntil(app, 10.0f, [&] { return (ambulance = FindSquadVehicle(scene, 20)) != nullptr; }));
        ASSERT_TRUE(RunUntil(app, 90.0f, [&] {
            const float dx = ambulance->mPosition.x - to.x, dy = ambulance->mPosition.y - to.y;
            return ambulance->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
        }));

        std::vector<EPerson*> crew = LetOut(app, ambulance);
        auto found = std::find_if(crew.begin(), crew.end(), [](EPerson* p) { return p->HasCommand("Heal"); });
        ASSERT_NE(found, crew.end()) << "a paramedic beside the ambulance";
        EPerson* medic = *found;
        // The player looks at the victim from close by.
        GetSceneCamera()->LookAt(victim->mPosition);
        EXPECT_TRUE(playerinput::Wheel(float(VVideo::GetXRes()) * 0.5f, float(VVideo::GetYRes()) * 0.6f, 12));
        ASSERT_TRUE(ClickOn(medic));
        ASSERT_EQ(Selected(), Ids({medic}));
        if (home) {
            EXPECT_FALSE(home->IsShownOpen()) << "the flat hides who lies inside";
            ASSERT_TRUE(OrderClickOn(home, c.leftClickScheme));
            ASSERT_TRUE(
                RunUntil(app, 60.0f, [&] { return medic->GetContainingHouse() == home && medic->IsIdle(); }))
                << "the paramedic at " << medic->mPosition.x << " " << medic->mPosition.y;
            EXPECT_TRUE(home->IsShownOpen());
        }
        ASSERT_TRUE(OrderClickOn(victim, c.leftClickScheme));
        EXPECT_TRUE(RunUntil(app, 60.0f, [&] { return victim->mTreated && medic->IsIdle(); }))
            << "treated " << int(victim->mTreated) << ", life " << victim->mLife;
        // The ambulance is picked with a click where the camera shows it, past its crew.
        GetSceneCamera()->LookAt(ambulance->mPosition);
        ASSERT_TRUE(ClickOn(ambulance));
        EXPECT_EQ(Selected(), Ids({ambulance}));
    }
};

TEST_P(FreeplayOrderClicks, TheClickOnTheBurningHouseGivesTheFirefighterTheOrderToPutItOut) {
    const SelectCase& c = GetParam();
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app, c.width, c.height));
    q4_leftclicksystem.SetBool(c.leftClickScheme);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    // The house fire, started as the scheduler starts it; the fire truck called in to the
    // street by it.
    EFPEvent* event = freeplaytest::FindEventOfClass(freeplay, u"EFPRandomFire");
    ASSERT_NE(event, nullptr);
    // The fire is a house's: the town's forest (one extinguisher cannot hold a burning tree
    // that catches its neighbours) and its other burnable objects (the incidents' places
    // among them) are out of this fire's reach.
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
        if (EGenericObject* object = n->GetValue()->AsGameObject();
            object &&
            (object->mType == kActorObject || fpnamed::LowerName(object->GetName()).rfind("forest", 0) == 0))
            object->Hide();
    VisVector_cl place(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    ASSERT_GE(event->Start(place, focus, false), 2);
    ASSERT_TRUE(freeplay->TriggerEvent(event, place, focus));
    EFireObject* fire = freeplaytest::FindIncidentFire(scene, event->GetSequenceNumber());
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(fire->mParent, nullptr);
    ASSERT_EQ(fire->mParent->mType, uint32_t(kActorHouse)) << "a house burns";
    const VisVector_cl to = freeplaytest::StreetBy(place);
    ASSERT_GT(BuyAndCallIn(app, u"Fire Dept", u"FireTruck", to), 0);
    EVehicle* truck = nullptr;
    ASSERT_TRUE(
        RunUntil(app, 10.0f, [&] { return (truck = FindSquadVehicleOf(scene, u"firetruck")) != nullptr; }));
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] {
        const float dx = truck->mPosition.x - to.x, dy = truck->mPosition.y - to.y;
        return truck->IsIdle() && dx * dx + dy * dy < 150.0f * 150.0f;
    }));

    // A firefighter takes an extinguisher with the bar's button and is clicked onto the
    // burning house.
    std::vector<EPerson*> crew = LetOut(app, truck);
    auto firefighter = std::find_if(crew.begin(), crew.end(), [](EPerson* p) { return p->IsFirefighter(); });
    ASSERT_NE(firefighter, crew.end());
    EPerson* ff = *firefighter;
    ASSERT_TRUE(ClickOn(ff));
    ASSERT_EQ(Selected(), Ids({ff}));
    ASSERT_TRUE(ClickBarButton(app, "GetExtinguisher"));
    EXPECT_TRUE(RunUntil(
        app, 30.0f, [&] { return ff->IsIdle() && (ff->mEquipment & int32_t(equipment::kExtinguisher)); }))
        << "equipment " << ff->mEquipment;
    GetSceneCamera()->LookAt(fire->mParent->mPosition);
    ASSERT_TRUE(OrderClickOn(fire->mParent, c.leftClickScheme));
    EXPECT_TRUE(RunUntil(app, 120.0f, [&] { return !event->IsRunning(); })) << "fuel " << fire->mFuel;
    EXPECT_FALSE(fire->IsBurning());
}

// The heart attack by the mouse: the intensive-care ambulance called in, its crew let out with its bar, a
// paramedic picked out with a click and given the order click on the victim, which has the
// victim treated; the ambulance is then picked with a click again.
TEST_P(FreeplayOrderClicks, TheOrderClickOnTheVictimHasTheParamedicTreatTheVictim) {
    ASSERT_NO_FATAL_FAILURE(TreatTheHeartAttackVictim(false));
}

// A victim who collapsed at home lies behind the closed flat: the paramedic is first
// clicked onto the flat, walks in through its door, and the opened flat shows the victim to
// click on.
TEST_P(FreeplayOrderClicks, TheParamedicWalksIntoTheFlatAndTreatsTheVictimWhoCollapsedThere) {
    ASSERT_NO_FATAL_FAILURE(TreatTheHeartAttackVictim(true));
}

INSTANTIATE_TEST_SUITE_P(Schemes, FreeplayOrderClicks,
                         ::testing::Values(SelectCase{"RightClickScheme", false, 1280, 720},
                                           SelectCase{"LeftClickScheme", true, 1280, 720}),
                         [](const ::testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

} // namespace
