// The game's course does not hang on how many frames a second the machine draws: units
// plan, drive and arrive on the game's fixed steps, so a slow window (a software renderer
// drawing one frame a second, at triple speed three game seconds a frame) sees the same
// course as a quick one, only in coarser pictures.
#include "tests/app/freeplay_session.h"

#include "Game/state/GameVariables.h"

namespace {

using freeplaytest::FindSquadVehicle;
using freeplaytest::StreetBy;

class FreeplayFrameRate : public freeplaytest::FreeplayGame {
protected:
    FreeplayFrameRate() : FreeplayGame("framerate_", 0.25f, 34, true) {}
    void TearDown() override {
        SetGameSpeed(1.0f);
        FreeplayGame::TearDown();
    }
};

// An ambulance in the middle of the town sent home with one frame a second at triple
// speed: its way is planned within the first frame and it drives off in it, as at ten
// frames a second it does within half a second, and it leaves the town as soon. When the
// path searches had their slice once a frame, each search of its way waited a whole
// frame: it stood for three frames (nine game seconds) before it set off.
TEST_F(FreeplayFrameRate, AVehicleSentHomeAtOneFrameASecondSetsOffInTheFirstFrame) {
    GameApp app;
    StartTown(app);
    const VisVector_cl to = StreetBy(VisVector_cl(0, 0, 0, 1));
    ASSERT_GT(BuyAndCallIn(app, u"Ambulance", u"AmbulanceCar", to), 0);
    EScene* scene = GetScene();
    EVehicle* ambulance = nullptr;
    ASSERT_TRUE(RunUntil(app, 180.0f, [&] {
        ambulance = FindSquadVehicle(scene, 24);
        return ambulance && ambulance->IsIdle() && (ambulance->mPosition - to).GetLength() < 800.0f;
    })) << "the ambulance came to the middle of the town";

    // The player selects the ambulance and puts the pointer on its home button at the usual
    // rate; the press on the button comes in the first frame at one a second.
    ASSERT_TRUE(freeplaytest::Select(ambulance));
    std::string why;
    UIGeneralButton* home = freeplaytest::CommandButton("GoHomeButton", why);
    ASSERT_NE(home, nullptr) << why;
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(playerinput::ScreenOf(home, x, y));
    playerinput::Player& hands = freeplaytest::Hands();
    ASSERT_TRUE(hands.MoveTo(x, y));
    Vision::Timer.SetFixedTimeStep(1.0f);
    SetGameSpeed(3.0f);
    Game* game = Game::Current();
    const float start = game->GetGameTime();
    const VisVector_cl from = ambulance->mPosition;
    ASSERT_TRUE(hands.ButtonDown());
    EXPECT_NEAR(game->GetGameTime() - start, 3.0f, 0.1f) << "a frame is three game seconds";
    ASSERT_EQ(FindSquadVehicle(scene, 24), ambulance);
    EXPECT_GT((ambulance->mPosition - from).GetLength(), 600.0f) << "it drove off in the first frame";
    // At ten frames a second it leaves within seven game seconds: here within a frame more
    // (the button let go in the first of them).
    ASSERT_TRUE(hands.ButtonUp());
    for (int frame = 2; frame < 4 && FindSquadVehicle(scene, 24); ++frame) ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(FindSquadVehicle(scene, 24), nullptr)
        << "left the town within 12 game seconds; at " << ambulance->mPosition.x << " "
        << ambulance->mPosition.y << " after " << game->GetGameTime() - start;
}

} // namespace
