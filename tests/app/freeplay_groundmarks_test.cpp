// A look at the ground marks in a running free play: a walker shot down bleeds onto the
// sidewalk, a scorch mark and a trail of footprints lie beside him, and the camera looks
// at them. Kept as a picture only where the game runs in a window (Q4_PLAYTHROUGH_SHOTS
// naming a folder, under Xvfb); the headless test command has nothing to look with.
#include "tests/app/freeplay_session.h"

#include "Game/persons/EPerson.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"

#include <cstdlib>
#include <memory>

namespace {

class FreeplayGroundMarks : public freeplaytest::FreeplayGame {
protected:
    FreeplayGroundMarks() : FreeplayGame("marks_", 0.05f, 178) {}
};

TEST_F(FreeplayGroundMarks, BloodScorchAndPrintsLieOnTheGroundInView) {
    if (!std::getenv("Q4_PLAYTHROUGH_SHOTS"))
        GTEST_SKIP() << "a picture needs a window (Q4_PLAYTHROUGH_SHOTS)";
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app));
    EScene* scene = GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(RunFor(app, 20.0f));

    // The walker nearest the start camera's crossing.
    const VisVector_cl near(-2000, 400, 0, 1);
    EPerson* walker = nullptr;
    float best = 0.0f;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* p = Actor::AsPerson(n->GetValue());
        if (!p || p->GetRoleType() != EPerson::kRoleCivilian || p->mInVehicle || p->mHidden) continue;
        const float dx = p->mPosition.x - near.x, dy = p->mPosition.y - near.y, d = dx * dx + dy * dy;
        if (!walker || d < best) walker = p, best = d;
    }
    ASSERT_NE(walker, nullptr);
    const size_t spots = scene->mBloodSpots.size();
    walker->SetBleeding(true);
    walker->Injure(EPerson::kReasonShot, walker->mHealth + 1.0f, -1, true); // down at once
    EXPECT_GT(scene->mBloodSpots.size(), spots) << "a bleeding walker lays his spot";

    const VisVector_cl at = walker->mPosition;
    auto scorch = std::make_unique<EDirtSpot>();
    scorch->Init(nullptr, VisVector_cl(at.x + 180, at.y + 60, at.z, 1), 90.0f, 180.0f);
    scene->mDirtspots.push_back(std::move(scorch));
    for (int i = 0; i < 8; ++i) {
        auto print = std::make_unique<EPrint>();
        const float y = at.y - 220 + 40.0f * float(i), x = at.x - 90 + (i % 2 ? 12.0f : -12.0f);
        print->Init(VisVector_cl(x, y - 32, at.z, 1), VisVector_cl(x, y + 32, at.z, 1), 14.0f,
                    "footsteps.dds", 120.0f, i % 2 == 0);
        scene->AddPrint(std::move(print));
    }
    // The spot grows for a few seconds.
    ASSERT_TRUE(RunFor(app, 6.0f));
    EXPECT_FALSE(scene->mBloodSpots.empty());
    EXPECT_FALSE(scene->mDirtspots.empty());
    EXPECT_GE(scene->mPrints.size(), 8u);
    Shot(app, "ground-marks", &at, 700.0f);
}

} // namespace
