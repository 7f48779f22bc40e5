// A paused town in the program's own loop rests as an idle menu does: while nothing changes
// it takes about ten frames a second and draws no picture, where a loop that took the
// paused world for a moving one would step and draw it at the world's pace; a player's
// input wakes it at once.
#include "tests/app/freeplay_session.h"

#include "platform/engine/vapp.h"

#include <SDL.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class FreeplayPauseRest : public freeplaytest::FreeplayGame {
protected:
    FreeplayPauseRest() : FreeplayGame("pauserest_", 0.1f, 7) {}
    void TearDown() override {
        if (BLVariable* rest = GetVariableManager()->Find("r_idle_rest")) rest->SetInt(20);
        FreeplayGame::TearDown();
    }
};

struct LoopFrame {
    Clock::time_point at;
    int pictures = 0;
};

// The program's loop (a frame, then the wait it asks for) until `until`; false when the
// game ended.
bool PacedLoop(GameApp& app, Clock::time_point until, std::vector<LoopFrame>* frames = nullptr) {
    while (Clock::now() < until) {
        if (!app.RunFrame()) return false;
        if (frames) frames->push_back({Clock::now(), app.GetPictureCount()});
        app.WaitForNextFrame();
    }
    return true;
}

TEST_F(FreeplayPauseRest, APausedTownRestsAndInputWakesItAtOnce) {
    GameApp app;
    StartTown(app);
    playerinput::Player& hands = freeplaytest::Hands();
    ASSERT_TRUE(hands.Settle());
    // The player pauses with the navigator's pause button (opening the navigator first when
    // it is closed).
    playerinput::Rect button;
    if (!playerinput::ElementRect("Navigator/btnSpeed0", button))
        ASSERT_TRUE(hands.ClickElement("Navigator/btnOpen"));
    ASSERT_TRUE(hands.Settle());
    ASSERT_TRUE(hands.ClickElement("Navigator/btnSpeed0")) << playerinput::WhyNotShown("Navigator/btnSpeed0");
    ASSERT_TRUE(hands.Settle());
    ASSERT_TRUE(Game::Current()->IsPaused()) << "the pause button pauses";
    playerinput::Rect page;
    ASSERT_TRUE(playerinput::ElementRect("PausePage", page)) << "the pause page covers the town";

    // What moves on its own holds still one second after the last input.
    BLVariable* rest = GetVariableManager()->Find("r_idle_rest");
    ASSERT_NE(rest, nullptr);
    rest->SetInt(1);
    const Clock::time_point settled = Clock::now() + std::chrono::milliseconds(1500);
    ASSERT_TRUE(PacedLoop(app, settled));
    std::vector<LoopFrame> idle;
    ASSERT_TRUE(PacedLoop(app, settled + std::chrono::seconds(1), &idle));
    // Stepped at the world's pace the paused town takes thirty frames a second and draws
    // each.
    EXPECT_GE(idle.size(), 5u) << "the clocks, sounds and messages still get their frames";
    EXPECT_LE(idle.size(), 20u) << "a paused town does not spin";
    ASSERT_FALSE(idle.empty());
    EXPECT_LE(idle.back().pictures - idle.front().pictures, 1) << "a resting paused town draws no picture";
    EXPECT_TRUE(Game::Current()->IsPaused());

    // The pointer moved, as the window system puts it into the queue: the next frame comes
    // at once, not at the resting loop's next tick.
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = int(page.CentreX()) + 40;
    ev.motion.y = int(page.CentreY()) + 30;
    const Clock::time_point pushed = Clock::now();
    SDL_PushEvent(&ev);
    app.WaitForNextFrame();
    EXPECT_LT(Clock::now() - pushed, std::chrono::milliseconds(60)) << "input wakes the resting loop at once";
}

} // namespace
