// What a person shows over its head: the health bar and its background while the player
// may see its state, the escape icon over the person or the civil vehicle taking it away,
// the third icon, the editor's icon and the historic fire fighters' arrow.

#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/editorview.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/EGreenArrowMarker.h"
#include "Game/world/screenmask.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvideo.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint32_t gViewFlags = 0;
// The editor's flags are fetched through a plain function pointer, which cannot carry state of its
// own. The value therefore sits in a variable of the file that the tests set.
uint32_t ViewFlags() {
    return gViewFlags;
}

class OverheadTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The variable outlives the single test, so it is cleared here and the flags of an earlier
        // test cannot hide the bars of the next.
        gViewFlags = 0;
        SetEditorViewFlagsSource(&ViewFlags);
        // The search needs the camera, so it comes after the base set-up. If no point is found the
        // assertion fails here and the test body does not run with an unset position.
        ASSERT_TRUE(FindOnScreen(at));
    }
    void TearDown() override {
        // The source is taken away before the base class tears the scene down, so nothing asks for
        // flags through it after that.
        SetEditorViewFlagsSource(nullptr);
        VehicleTest::TearDown();
    }
    // A ground point the main camera shows with room around it.
    static bool FindOnScreen(VisVector_cl& out) {
        // A point counts when it projects at all and lies at least 80 pixels from each border,
        // which leaves room for icons and bars. The projection has to come first in the condition,
        // since it fills x and y.
        auto on = [](const VisVector_cl& p) {
            float x = 0, y = 0;
            return Vision::Game.Project2D(p, x, y) && x >= 80 && y >= 80 &&
                   x < float(VVideo::GetXRes()) - 80 && y < float(VVideo::GetYRes()) - 80;
        };
        // The search covers 33 by 33 ground points, 250 apart. Besides the ground it checks 400
        // above it, for the things over a head, and a spot 600 to the side, where a test parks a
        // vehicle. If none fits, the output is left untouched.
        for (float x = -4000; x <= 4000; x += 250)
            for (float y = -4000; y <= 4000; y += 250)
                if (on(VisVector_cl(x, y, 0)) && on(VisVector_cl(x, y, 400)) &&
                    on(VisVector_cl(x + 600, y, 200))) {
                    out = VisVector_cl(x, y, 0, 1);
                    return true;
                }
        return false;
    }
    // A person of the role at the point, 180 high, the camera's view around it.
    EPerson* Standing(int role, int32_t id, float dx = 0.0f) {
        EPerson* p = Add(Proto(role), id);
        p->mPosition = VisVector_cl(at.x + dx, at.y, 0, 1);
        // A prototype without a model gives no entity, so a small one is made. Its box does not
        // matter because it is replaced below.
        if (!p->mEntity) p->mEntity = MakeEntity(VisVector_cl(0, 0, 0), VisVector_cl(1, 1, 1));
        p->mEntity->SetPosition(p->mPosition);
        // With the same box for everyone the head is at 180 whatever the model, and the tests can
        // project that height to find where a bar belongs.
        p->mEntity->SetLocalBoundingBox(
            VisBoundingBox_cl(VisVector_cl(-10, -10, 0), VisVector_cl(10, 10, 180)));
        // The visible area is a square of 2000 around the chosen point, not around the person, so
        // dx shifts somebody within the same view.
        scene->get()->GetGrid().SetVisibleArea(
            VisVector_cl(at.x - 1000, at.y - 1000, 0), VisVector_cl(at.x + 1000, at.y - 1000, 0),
            VisVector_cl(at.x + 1000, at.y + 1000, 0), VisVector_cl(at.x - 1000, at.y + 1000, 0));
        return p;
    }
    // A mask that was never made and one that is merely hidden both count as not shown. Tests that
    // care about the difference compare the pointer.
    static bool Shown(const std::unique_ptr<EScreenMask>& mask) { return mask && mask->IsShown(); }
    static unsigned Argb(int a, int r, int g, int b) {
        // The parts are made unsigned before the shift. An alpha of 128 or more shifted by 24
        // would not fit a signed int.
        return (unsigned(a) << 24) | (unsigned(r) << 16) | (unsigned(g) << 8) | unsigned(b);
    }
    // The screen point of a world point in the engine's projection.
    static void Screen(const VisVector_cl& p, float& x, float& y) {
        // The assertion needs a function that returns nothing, hence the output parameters. A
        // failure leaves only this helper and not the test, so the callers start x and y at 0.
        ASSERT_TRUE(Vision::Game.Project2D(p, x, y));
    }

    VisVector_cl at;
};

TEST_F(OverheadTest, TheHealthBarShowsInAGameOnlyForATreatedPersonWhoOrWhoseMedicIsSelected) {
    StartGame();
    // A full bar is 14 wide. While there is health it shows the health in green, 250 of 1000
    // giving 3.5. At a health of 0 it shows the life in red, 500 of 1000 giving 7. Dying and dead
    // persons get no bar in a game even under treatment.
    struct Case {
        const char* what;
        int32_t lifeState;
        float health, life;
        bool treated, selected, medicSelected, status;
        bool shown;
        float width;
        unsigned colour;
    } cases[] = {
        {"treated, selected, 250 of 1000", 1, 250, 600, true, true, false, true, true, 3.5f,
         Argb(170, 80, 250, 80)},
        {"treated, its medic selected", 1, 1000, 600, true, false, true, true, true, 14.0f,
         Argb(170, 80, 250, 80)},
        {"out of health, half its life", 1, 0, 500, true, true, false, true, true, 7.0f,
         Argb(170, 250, 80, 80)},
        {"treated, nobody selected", 1, 250, 600, true, false, false, true, false, 0, 0},
        {"selected squad member, untreated", 0, 1000, 1000, false, true, false, true, false, 0, 0},
        {"dying under treatment", 2, 0, -15, true, true, false, true, false, 0, 0},
        {"dead under treatment", 3, 0, -30, true, true, false, true, false, 0, 0},
        {"treated, selected, state unknown", 1, 250, 600, true, true, false, false, false, 0, 0},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        EPerson* p = Standing(EPerson::kRoleCivilian, id++);
        // The medic is in the scene in each case, treated or not, so the selection and the
        // treatment flag make the difference and not the medic's presence.
        EPerson* medic = Standing(EPerson::kRoleSquad, id++, 60.0f);
        p->mLifeState = c.lifeState;
        p->mHealth = c.health;
        p->mLife = c.life;
        p->mBeingTreated = c.treated;
        // The medic is found through this id, which is how its selection can bring up the
        // patient's bar.
        p->mTreatingPerson = medic->mID;
        p->mStatusFlag = c.status;
        p->mSelectionMask = c.selected ? 1u : 0u;
        medic->mSelectionMask = c.medicSelected ? 1u : 0u;
        p->UpdateOverheadDisplay();
        EXPECT_EQ(Shown(p->mHealthBar), c.shown) << c.what;
        EXPECT_EQ(Shown(p->mHealthBarBackground), c.shown) << c.what;
        // Hidden bars have no size or colour worth checking. The test for null also keeps the
        // lines below from following a pointer that a failed expectation above has found empty.
        if (!c.shown || !p->mHealthBar) continue;
        EXPECT_NEAR(p->mHealthBar->GetWidth(), c.width, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(p->mHealthBar->GetHeight(), 3.0f);
        EXPECT_EQ(p->mHealthBar->GetColor(), c.colour) << c.what;
        const EScreenMask& back = *p->mHealthBarBackground;
        // The background leaves a margin of 1 on each side: 14 + 2 = 16 wide and 3 + 2 = 5 high.
        // It keeps this size however short the bar is.
        EXPECT_FLOAT_EQ(back.GetWidth(), 16.0f);
        EXPECT_FLOAT_EQ(back.GetHeight(), 5.0f);
        EXPECT_EQ(back.GetColor(), Argb(128, 0, 0, 0));
        EXPECT_FLOAT_EQ(p->mHealthBar->GetX() - back.GetX(), 1.0f) << "the bar starts inside its background";
        EXPECT_FLOAT_EQ(p->mHealthBar->GetY() - back.GetY(), 1.0f);
        // Over the head: the bar's bottom is above the person's top in the picture.
        float x = 0, y = 0;
        // 180 is the top of the box set by Standing. Half the background's width, 8, leads to its
        // middle, which should be above that point within 2 pixels.
        Screen(VisVector_cl(p->mPosition.x, p->mPosition.y, 180), x, y);
        EXPECT_LT(back.GetY() + back.GetHeight(), y + 2.0f) << c.what;
        EXPECT_NEAR(back.GetX() + 8.0f, x, 2.0f) << c.what;
    }
}

TEST_F(OverheadTest, TheBarLeavesWhenThePersonLeavesTheViewOrHides) {
    StartGame();
    EPerson* p = Standing(EPerson::kRoleCivilian, 10);
    p->mLifeState = 1;
    p->mHealth = 500;
    p->mBeingTreated = 1;
    p->mStatusFlag = 1;
    p->mSelectionMask = 1u;
    p->UpdateOverheadDisplay();
    ASSERT_TRUE(Shown(p->mHealthBar));
    p->mPosition = VisVector_cl(at.x + 5000, at.y + 5000, 0, 1); // outside the view's cells
    // The position is kept in the person and in its entity, so both are moved together, as
    // Standing does.
    p->mEntity->SetPosition(p->mPosition);
    p->UpdateOverheadDisplay();
    EXPECT_FALSE(Shown(p->mHealthBar));
    EXPECT_FALSE(Shown(p->mHealthBarBackground));
    p->mPosition = VisVector_cl(at.x, at.y, 0, 1);
    p->mEntity->SetPosition(p->mPosition);
    // The bar has to come back first. Otherwise the hidden state checked next would only repeat
    // the result of being out of view.
    p->UpdateOverheadDisplay();
    ASSERT_TRUE(Shown(p->mHealthBar));
    // The person stays at the visible spot, so being hidden is the one reason left for the bar to
    // go.
    p->mHidden = true;
    p->UpdateOverheadDisplay();
    EXPECT_FALSE(Shown(p->mHealthBar));
}

TEST_F(OverheadTest, TheEditorShowsEveryKnownPersonsBarUnlessItsViewFlagHidesThem) {
    EScene::SetEditorRunning(true);
    // None of these persons is treated or selected. Life between 0 and -30 fills the bar by how
    // far the dying has gone, so -15 gives half of 14, and a dead person has a full black bar. The
    // flags 0x7fff set all the lower bits and show that 0x8000 alone hides it.
    struct Case {
        const char* what;
        int32_t lifeState;
        float health, life;
        uint32_t flags;
        bool shown;
        float width;
        unsigned colour;
    } cases[] = {
        {"dying at -15", 2, 0, -15, 0, true, 7.0f, Argb(170, 250, 128, 128)},
        {"dying at -15, bars hidden", 2, 0, -15, 0x8000, false, 0, 0},
        {"dead", 3, 0, -30, 0, true, 14.0f, Argb(170, 0, 0, 0)},
        {"healthy", 0, 1000, 1000, 0x7fff, true, 14.0f, Argb(170, 80, 250, 80)},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        gViewFlags = c.flags;
        EPerson* p = Standing(EPerson::kRoleSquad, id++);
        p->mLifeState = c.lifeState;
        p->mHealth = c.health;
        p->mLife = c.life;
        p->mStatusFlag = 1;
        p->UpdateOverheadDisplay();
        EXPECT_EQ(Shown(p->mHealthBar), c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_NEAR(p->mHealthBar->GetWidth(), c.width, 1e-3f) << c.what;
        EXPECT_EQ(p->mHealthBar->GetColor(), c.colour) << c.what;
    }
    // A treated person whose medic is selected shows its bar all the same.
    gViewFlags = 0x8000;
    // The bars are switched off by the flag set above, so this one can appear only through the
    // treatment with a selected medic.
    EPerson* medic = Standing(EPerson::kRoleSquad, id++, 60.0f);
    EPerson* p = Standing(EPerson::kRoleSquad, id++);
    p->mStatusFlag = 1;
    p->mBeingTreated = 1;
    p->mTreatingPerson = medic->mID;
    medic->mSelectionMask = 1u;
    p->UpdateOverheadDisplay();
    EXPECT_TRUE(Shown(p->mHealthBar));
}

TEST_F(OverheadTest, TheEscapeIconFollowsTheTaxiButNotASquadVehicleAndNotAContaminatedPerson) {
    StartGame();
    EPerson* p = Standing(EPerson::kRoleCivilian, 10);
    p->ShowEscapeIcon(true);
    ASSERT_NE(p->mEscapeIcon, nullptr);
    p->UpdateOverheadDisplay();
    ASSERT_TRUE(Shown(p->mEscapeIcon)) << "a fleeing person in view";
    // The reference stays in use to the end of the test, so the display has to move this same mask
    // and not make a new one at each update.
    const EScreenMask& icon = *p->mEscapeIcon;
    EXPECT_FLOAT_EQ(icon.GetWidth(), 16.0f);
    EXPECT_FLOAT_EQ(icon.GetHeight(), 16.0f);
    EXPECT_EQ(icon.GetColor(), 0xFFFFFFFFu);
    float x = 0, y = 0;
    Screen(VisVector_cl(p->mPosition.x, p->mPosition.y, 180), x, y);
    EXPECT_NEAR(icon.GetX() + 8.0f, x, 2.0f);
    // The icon is 16 high and its top is 20 above the head, which leaves a gap of 4 below it.
    EXPECT_NEAR(icon.GetY() + 20.0f, y, 3.0f) << "from 20 to 4 above the head";

    // In a taxi, hidden inside it: over the taxi.
    EVehicle* taxi = AddVehicle(VProto(0), 30);
    // This is the spot 600 to the side that the search in the fixture has found to be on the
    // screen.
    taxi->mPosition = VisVector_cl(at.x + 600, at.y, 0, 1);
    taxi->mEntity->SetPosition(taxi->mPosition);
    ASSERT_TRUE(taxi->IsCivilVehicle());
    p->mTransportVehicleId = taxi->mID;
    // Hidden, the person has no place of its own in the view. The icon can be shown only by way of
    // the vehicle.
    p->mHidden = true;
    p->UpdateOverheadDisplay();
    ASSERT_TRUE(Shown(p->mEscapeIcon)) << "over the civil vehicle in view";
    // Over a vehicle the icon is set at a height of 150 above its position and not by a bounding
    // box, so the comparison can be much tighter than over the person.
    Screen(VisVector_cl(taxi->mPosition.x, taxi->mPosition.y, 150), x, y);
    EXPECT_NEAR(icon.GetX() + 8.0f, x, 0.01f);
    EXPECT_NEAR(icon.GetY() + 20.0f, y, 0.01f);

    // In a squad vehicle: only while the person itself is in view.
    EVehicle* squad = AddVehicle(VProto(8), 31);
    squad->SetVehicleType(8);
    // The squad vehicle stands exactly where the taxi does. That it is not a civil one is the only
    // reason for the icon to disappear.
    squad->mPosition = taxi->mPosition;
    squad->mEntity->SetPosition(squad->mPosition);
    ASSERT_FALSE(squad->IsCivilVehicle());
    p->mTransportVehicleId = squad->mID;
    p->UpdateOverheadDisplay();
    EXPECT_FALSE(Shown(p->mEscapeIcon)) << "hidden inside a squad vehicle";
    p->mHidden = false;
    p->UpdateOverheadDisplay();
    EXPECT_TRUE(Shown(p->mEscapeIcon));

    // Contaminated, or the mission hides markers: no escape icon.
    p->mTransportVehicleId = -1;
    p->mContaminated[1] = 1;
    p->UpdateOverheadDisplay();
    EXPECT_FALSE(Shown(p->mEscapeIcon)) << "contaminated";
    p->mContaminated[1] = 0;
    persontest::HookLog& mission = StartMission();
    // Markers are looked up through the running mission, so the one just started has to be
    // registered before its setting has an effect.
    SetRunningMission(&mission);
    mission.SetMarkersHidden(true);
    p->UpdateOverheadDisplay();
    EXPECT_FALSE(Shown(p->mEscapeIcon)) << "markers hidden";
    mission.SetMarkersHidden(false);
    // The icon's return shows that the markers had hidden it, and that it was kept and not thrown
    // away.
    p->UpdateOverheadDisplay();
    EXPECT_TRUE(Shown(p->mEscapeIcon));
}

TEST_F(OverheadTest, TheThirdIconShowsOverAFreePersonAndTheContaminationIconWithTheMarkers) {
    StartGame();
    EPerson* p = Standing(EPerson::kRoleCivilian, 10);
    p->UpdateOverheadDisplay(); // without icons nothing is made
    EXPECT_EQ(p->mThirdIcon, nullptr);
    // The icons are put in by hand, since the update does not make them. It only places, shows and
    // hides those that exist.
    p->mThirdIcon = std::make_unique<EScreenMask>(-2);
    p->mContaminationIcon = std::make_unique<EScreenMask>(-2);
    p->mContaminated[0] = 1;
    // Being carried or taken along hides the third icon but leaves the contamination icon. Hidden
    // markers do the reverse, because they apply to the contamination icon and not to the third
    // one.
    struct Case {
        const char* what;
        int32_t holder, vehicle;
        bool markersHidden;
        bool third, contamination;
    } cases[] = {
        {"free", -1, -1, false, true, true},
        {"carried", 5, -1, false, false, true},
        {"taken along by a vehicle", -1, 30, false, false, true},
        {"markers hidden", -1, -1, true, true, false},
    };
    persontest::HookLog& mission = StartMission();
    SetRunningMission(&mission);
    for (const Case& c : cases) {
        // The ids 5 and 30 name nothing in this scene. The links being set is enough for the
        // person to count as not free.
        p->mHolderId = c.holder;
        p->mTransportVehicleId = c.vehicle;
        mission.SetMarkersHidden(c.markersHidden);
        p->UpdateOverheadDisplay();
        EXPECT_EQ(Shown(p->mThirdIcon), c.third) << c.what;
        EXPECT_EQ(Shown(p->mContaminationIcon), c.contamination) << c.what;
        if (c.third) EXPECT_FLOAT_EQ(p->mThirdIcon->GetWidth(), 16.0f);
        if (c.contamination) EXPECT_FLOAT_EQ(p->mContaminationIcon->GetHeight(), 16.0f);
    }
}

TEST_F(OverheadTest, InTheEditorTheContaminationIconStandsOverThePerson) {
    EPerson* p = Standing(EPerson::kRoleCivilian, 10);
    p->mContaminationIcon = std::make_unique<EScreenMask>(-2);
    // Outside the editor the call must leave the icon hidden, although the person stands in view.
    p->DrawDebugOverlay();
    EXPECT_FALSE(Shown(p->mContaminationIcon)) << "only in the editor";
    EScene::SetEditorRunning(true);
    p->DrawDebugOverlay();
    ASSERT_TRUE(Shown(p->mContaminationIcon));
    float x = 0, y = 0;
    Screen(VisVector_cl(p->mPosition.x, p->mPosition.y, 180), x, y);
    EXPECT_NEAR(p->mContaminationIcon->GetX() + 8.0f, x, 2.0f);
    // Behind the camera: hidden.
    const VisContextCamera_cl* camera = Vision::Contexts.GetMainRenderContext()->GetCamera();
    // Column 0 of the camera's rotation is its viewing direction, so going back 500 along it ends
    // up behind the lens, where a point has no sensible place on the screen.
    const VisVector_cl behind = camera->GetPosition() - camera->GetRotationMatrix().GetColumn(0) * 500.0f;
    p->mPosition = behind;
    p->mEntity->SetPosition(behind);
    // The icon was showing a moment ago, so the overlay has to hide it actively and not just skip
    // its placement.
    p->DrawDebugOverlay();
    EXPECT_FALSE(Shown(p->mContaminationIcon));
}

TEST_F(OverheadTest, AHistoricFireFighterGetsTheArrowOnlyInTheHistoricMode) {
    StartGame();
    for (bool historic : {false, true}) {
        game->SetHistoricMode(historic);
        EPerson* p = Standing(EPerson::kRoleSquad, historic ? 11 : 10);
        // The cast relies on Standing having been asked for the squad role.
        auto* squad = static_cast<PersonRoleSquad*>(p->GetRole());
        squad->mSquadType = PersonRoleSquad::kHistoricFireFighter;
        p->mStatusFlag = 1;
        p->UpdateOverheadDisplay();
        // The first pass runs with the mode off, and its person gets no marker at all instead of a
        // hidden one. The second pass uses a new person, so nothing is carried over.
        EXPECT_EQ(squad->mHistoricMarker != nullptr, historic) << historic;
    }
    // The mode is switched off again before the fixture takes the game down.
    game->SetHistoricMode(false);
}

TEST_F(OverheadTest, TheScenesFrameStepUpdatesEveryPersonsDisplay) {
    StartGame();
    EPerson* p = Standing(EPerson::kRoleCivilian, 10);
    p->mStatusFlag = 1;
    EXPECT_EQ(p->mHealthBar, nullptr);
    // Here the display is not updated by hand. The scene's own frame step has to reach the person,
    // and the bar that exists afterwards is the proof.
    scene->get()->RunObjectFrameSlots();
    EXPECT_NE(p->mHealthBar, nullptr) << "made on the first frame a known person is in view";
    EXPECT_FALSE(Shown(p->mHealthBar)) << "untreated and unselected";
}

} // namespace
