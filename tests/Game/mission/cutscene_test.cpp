// The cutscene controller on a 1280 x 1024 screen with a settable application clock:
// bars sliding in and out, closing to black and fading, starting and ending a cutscene
// (camera, limits, game speed, timers, supervisor), camera shakes and targets, camera
// flights.

#include "Game/common/archive.h"
#include "Game/mission/ECutscene.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scenecamera.h"
#include "Game/world/screenmask.h"
#include "net/mpmissionevents.h"
#include "platform/engine/vvideo.h"
#include "platform/os/random.h"
#include "tests/Game/mission/missionfixture.h"

#include <cmath>

namespace {

using missiontest::MissionTest;

// The application time in seconds as the controller sees it. It moves only when a test writes it,
// so slides and fades can be checked at exact moments.
float gNow = 0.0f;
float TestClock() {
    return gNow;
}

// Counts the cutscene hooks.
class CutsceneMission : public EMission {
public:
    void OnCutsceneScreenCovered() override { ++covered; }
    void OnCutsceneEnded() override { ++ended; }
    int covered = 0;
    int ended = 0;
};

class CutsceneTest : public MissionTest {
protected:
    // Each test starts at time 100 with normal speed, a camera at (1000, 2000, 3000) and height
    // limits 500 to 9000. The expected values below rest on these numbers. The screen size is
    // saved first, because it is global and the destructor puts it back.
    CutsceneTest() {
        mOldWidth = VVideo::GetXRes();
        mOldHeight = VVideo::GetYRes();
        VVideo::SetResolution(1280, 1024);
        gNow = 100.0f;
        Game::SetTimeSource(TestClock);
        SetGameSpeed(1.0f);
        mission = std::make_unique<CutsceneMission>();
        cutscene = mission->GetCutscene();
        camera = scene->GetCamera();
        camera->SetPosition(1000.0f, 2000.0f, 3000.0f);
        camera->SetOrientation(0.0f, 0.0f, 0.0f);
        camera->mMinHeight = 500.0f;
        camera->mMaxHeight = 9000.0f;
    }
    ~CutsceneTest() override {
        // The mission goes first, while the test clock and the scene it worked with are still in
        // place.
        mission.reset();
        Game::SetTimeSource(nullptr);
        SetGameSpeed(1.0f);
        VVideo::SetResolution(mOldWidth, mOldHeight);
    }
    // Sets the clock and runs one frame of the controller.
    void FrameAt(float now) {
        gNow = now;
        cutscene->Update();
    }

    std::unique_ptr<CutsceneMission> mission;
    // Belongs to the mission and is gone after mission.reset().
    ECutscene* cutscene = nullptr;
    ESceneCamera* camera = nullptr;
    int mOldWidth = 0, mOldHeight = 0;
};

TEST_F(CutsceneTest, BarsSlideInToTheirScaledHeight) {
    // The bar is 128 units on a screen 768 high, scaled to the 1024 lines used here.
    const float full = 128.0f * 1024.0f / 768.0f; // about 170.7
    // A duration of 0 does not mean at once: the bars are halfway after 0.5 s, so the default of 1
    // s applies.
    mission->BeginLetterbox(0.0f);
    EXPECT_EQ(display.Count("hide gui close"), 1);
    EXPECT_EQ(display.Count("centre cursor"), 1);
    FrameAt(100.0f); // no time has passed: nothing yet
    EXPECT_FALSE(cutscene->AreBarsShown());
    FrameAt(100.5f);
    EXPECT_NEAR(cutscene->GetBarHeight(), full * 0.5f, 0.01f);
    // Past the end of the slide the height stays at its full value instead of growing on.
    FrameAt(101.25f);
    EXPECT_NEAR(cutscene->GetBarHeight(), full, 0.01f);
    const EScreenMask* bottom = cutscene->GetBottomBar();
    // The bottom bar hangs from the lower edge: its top is at 1024 - 170.7 = 853.3.
    EXPECT_NEAR(bottom->GetY(), 1024.0f - full, 0.01f);
    EXPECT_NEAR(bottom->GetHeight(), full, 0.01f);
    EXPECT_EQ(bottom->GetWidth(), 1280.0f);
    EXPECT_EQ(bottom->GetColor(), 0xFF000000u);
    // Slid in: a second call while sliding is ignored, after it a new slide starts.
    FrameAt(102.0f);
    EXPECT_NEAR(cutscene->GetBarHeight(), full, 0.01f);

    // Not closing: the bars slide out and the panels come back.
    mission->EndLetterbox(2.0f);
    // The slide out was ordered at 102 and lasts 2 s, so 103 is the middle and 104 the end.
    FrameAt(103.0f);
    EXPECT_NEAR(cutscene->GetBarHeight(), full * 0.5f, 0.01f);
    FrameAt(104.0f);
    EXPECT_FALSE(cutscene->AreBarsShown());
    EXPECT_EQ(display.Count("show gui reopen"), 1);

    // The hardware cursor is never moved.
    display.hardwareCursor = true;
    mission->BeginLetterbox(1.0f);
    // Still 1 from the first letterbox, so the second one left the cursor alone.
    EXPECT_EQ(display.Count("centre cursor"), 1);
}

TEST_F(CutsceneTest, ClosingCoversTheScreenHoldsBlackAndFades) {
    // The second argument asks for closing to black, the third for how long the black holds. From
    // 100 this gives: closed at 101, black until 105, then a fade of 1.5 s.
    cutscene->EndLetterbox(0.0f, true, 4.0f);
    FrameAt(100.5f);
    const float full = 128.0f * 1024.0f / 768.0f;
    // Starts from the letterbox height and grows to half the screen. Halfway that is 170.7 + (512
    // - 170.7) / 2 = 341.3.
    EXPECT_NEAR(cutscene->GetBarHeight(), full + (512.0f - full) * 0.5f, 0.01f);
    EXPECT_EQ(mission->covered, 0);
    FrameAt(101.0f); // q4_blackbar_fadetime: 1 s
    // Two bars of 512 meet in the middle of the 1024 lines; only now is the mission told that the
    // screen is covered.
    EXPECT_NEAR(cutscene->GetBarHeight(), 512.0f, 0.01f);
    EXPECT_EQ(mission->covered, 1);
    FrameAt(104.9f);
    FrameAt(105.0f); // black for 4 s: still the closed bars
    EXPECT_EQ(mission->covered, 1);
    EXPECT_TRUE(cutscene->AreBarsShown());
    EXPECT_FALSE(cutscene->IsBlackMaskShown());
    struct Case {
        float now;
        int alpha;
    };
    // Alpha falls from 255 over the 1.5 s after 105, with the fraction cut off: 0.25 s gives 255 x
    // (1 - 0.25 / 1.5) = 212.5, so 212; 0.75 s gives 127; 1.375 s gives 21. The bars are gone by
    // then, and a single mask takes their place.
    for (const Case& c : {Case{105.25f, 212}, Case{105.75f, 127}, Case{106.375f, 21}}) {
        FrameAt(c.now);
        EXPECT_FALSE(cutscene->AreBarsShown());
        EXPECT_TRUE(cutscene->IsBlackMaskShown());
        EXPECT_EQ(cutscene->GetBlackMaskAlpha(), c.alpha) << c.now;
    }
    EXPECT_EQ(display.Count("show gui reopen"), 0);
    // The fade ended at 106.5. The panels return only now, not when the bars opened.
    FrameAt(106.6f);
    EXPECT_FALSE(cutscene->IsBlackMaskShown());
    EXPECT_EQ(display.Count("show gui reopen"), 1);
    EXPECT_EQ(mission->covered, 1);
}

TEST_F(CutsceneTest, StartSavesAndEndRestoresTheGameState) {
    // The four timers cover the combinations of started or not and suspended or not, because
    // ending a cutscene treats them differently.
    EMissionTimers& timers = mission->GetTimers();
    timers.AddTimer("running", 0, 10.0f);
    timers.StartTimer("running");
    timers.AddTimer("suspended", 0, 10.0f);
    timers.StartTimer("suspended");
    timers.SuspendTimer("suspended");
    timers.AddTimer("stopped", 0, 10.0f);
    timers.AddTimer("stopped and suspended", 0, 10.0f);
    timers.SuspendTimer("stopped and suspended");
    timers.Update(mission.get(), 50); // the added timers become active
    // A speed other than 1 shows that the start saves it and the end brings it back.
    SetGameSpeed(2.0f);

    cutscene->Start(false, true);
    EXPECT_TRUE(mission->mCutsceneRunning);
    EXPECT_EQ(display.Count("cancel drag"), 1);
    EXPECT_EQ(display.Count("ticker paused"), 1);
    EXPECT_TRUE(Supervisor::IsHeld());
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    // With false as the first argument the height limits are widened for the cutscene; the next
    // test passes true and keeps them.
    EXPECT_EQ(camera->mMinHeight, 100.0f);
    EXPECT_EQ(camera->mMaxHeight, 100000.0f);
    EXPECT_TRUE(timers.Find("running")->mPaused);
    EXPECT_FALSE(timers.Find("stopped")->mPaused);
    // A second start changes nothing, not even the saved speed.
    SetGameSpeed(3.0f);
    cutscene->Start(true, false);
    EXPECT_EQ(display.Count("cancel drag"), 1);
    // Messages wait for the end.
    Supervisor::Release(0.0f);
    // The hold from the start was released just before, so the hold seen next comes from the
    // message.
    mission->PlaySupervisorMessage(u"SUPERV_X");
    EXPECT_TRUE(Supervisor::IsHeld());

    // Moves the camera away, so that its return to x 1000 can only come from End.
    camera->SetPosition(0.0f, 0.0f, 0.0f);
    cutscene->End(true, 0.0f);
    EXPECT_FALSE(cutscene->IsRunning());
    EXPECT_FALSE(mission->mCutsceneRunning);
    // 2, not the 3 set before the ignored second start.
    EXPECT_EQ(GetGameSpeed(), 2.0f);
    EXPECT_EQ(camera->GetPosition().x, 1000.0f);
    EXPECT_EQ(camera->mMinHeight, 500.0f);
    EXPECT_EQ(camera->mMaxHeight, 9000.0f);
    // Every timer the cutscene recorded goes on, also one the script had suspended; a
    // stopped timer the script suspended was not recorded and stays suspended.
    EXPECT_FALSE(timers.Find("running")->mPaused);
    EXPECT_FALSE(timers.Find("suspended")->mPaused);
    EXPECT_TRUE(timers.Find("stopped and suspended")->mPaused);
    EXPECT_EQ(display.Count("ticker running"), 1);
    EXPECT_EQ(display.Count("hide instruction"), 1);
    // The messages are let go with a delay of 3, although the test released them with 0 above.
    EXPECT_EQ(Supervisor::GetReleaseDelay(), 3.0f);
    EXPECT_EQ(mission->ended, 1);
    cutscene->End(true, 0.0f); // none runs: ignored
    EXPECT_EQ(mission->ended, 1);
}

TEST_F(CutsceneTest, PausedGameSavesNormalSpeedAndAForcedResultKeepsTheHold) {
    // Starting during a pause must not save 0.001, or the game would crawl after the cutscene; the
    // end below gives 1.
    game->Pause(); // the game speed becomes 0.001
    cutscene->Start(true, false);
    EXPECT_EQ(camera->mMinHeight, 500.0f); // keep limits
    // Once a result is forced, ending the cutscene neither releases the supervisor nor starts the
    // ticker again, but the mission's hook still runs.
    mission->ForceFailure();
    cutscene->End(false, 0.0f);
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_TRUE(Supervisor::IsHeld());
    EXPECT_EQ(display.Count("ticker running"), 0);
    EXPECT_EQ(mission->ended, 1);
}

TEST_F(CutsceneTest, EndDuringTheFadeCompletesWhenTheFadeEnds) {
    mission->GetTimers().AddTimer("t", 0, 10.0f);
    mission->GetTimers().StartTimer("t");
    mission->GetTimers().Update(mission.get(), 50);
    SetGameSpeed(2.0f);
    cutscene->Start(false, true);
    camera->SetPosition(0.0f, 0.0f, 0.0f);
    // Closed at 101, black until 105, faded at 106.5: the same timeline as in the closing test.
    cutscene->EndLetterbox(0.0f, true, 4.0f);
    FrameAt(101.0f);
    ASSERT_EQ(mission->covered, 1);
    // Called while the screen is black, so the end is split: the camera part happens now, the
    // speed, the timers and the hook wait for the fade.
    cutscene->End(true, 0.0f);
    // The camera is back at once; the rest waits.
    EXPECT_EQ(camera->GetPosition().x, 1000.0f);
    EXPECT_TRUE(cutscene->IsRunning());
    EXPECT_TRUE(mission->mCutsceneRunning);
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_TRUE(mission->GetTimers().Find("t")->mPaused);
    // A second restore at the end of the fade would put x back to 1000; this position shows that
    // it does not happen.
    camera->SetPosition(5.0f, 5.0f, 5.0f);
    FrameAt(105.5f);
    EXPECT_TRUE(cutscene->IsRunning());
    FrameAt(106.6f);
    EXPECT_FALSE(cutscene->IsRunning());
    EXPECT_FALSE(mission->mCutsceneRunning);
    EXPECT_EQ(GetGameSpeed(), 2.0f);
    EXPECT_FALSE(mission->GetTimers().Find("t")->mPaused);
    EXPECT_EQ(camera->GetPosition().x, 5.0f); // restored once only
    EXPECT_EQ(mission->ended, 1);
    EXPECT_EQ(display.Count("show gui reopen delayed"), 1);
}

TEST_F(CutsceneTest, EndWithAFlightQueuesAnEaseInMove) {
    cutscene->Start(false, false);
    camera->SetPosition(0.0f, 0.0f, 0.0f);
    // With a flight time the camera does not jump: it stays where it is, and a move of that
    // duration is queued in the scene.
    cutscene->End(true, 2.0f);
    EXPECT_EQ(camera->GetPosition().x, 0.0f);
    ASSERT_EQ(scene->mCameraMoves.GetCount(), 1);
    const ECameraMove* move = scene->mCameraMoves.GetHead()->value;
    EXPECT_EQ(move->mDuration, 2.0f);
    // The move speeds up gently at its start and has no slowing at its end.
    EXPECT_GT(move->mEaseIn, 0.0f);
    EXPECT_EQ(move->mEaseOut, 0.0f);
}

TEST_F(CutsceneTest, ShakesTakeTheLongerTimeAndTheLargerStrength) {
    // As host, a shake that is not local is also queued for the clients; the queue then holds one
    // event.
    game->SetSessionType(session::Host);
    cutscene->StartCameraShake(5.0f, 10.0f, false);
    ASSERT_EQ(game->GetClientQueue().size(), 1u);
    const auto* event = static_cast<const MPStartCamShakeEvent*>(game->GetClientQueue()[0].get());
    EXPECT_EQ(event->GetType(), 23);
    EXPECT_EQ(event->mDuration, 5.0f);
    EXPECT_EQ(event->mStrength, 10.0f);
    gNow = 103.0f;
    cutscene->StartCameraShake(1.0f, 30.0f, true); // local only: not passed on
    EXPECT_EQ(game->GetClientQueue().size(), 1u);
    // The second shake comes at 103 and leaves a duration of 3, counted from that moment: it still
    // shakes at 105.9 and stops at 106. Of the strengths 10 and 30 the larger one holds.
    EXPECT_EQ(cutscene->GetShakeDuration(), 3.0f);
    EXPECT_EQ(cutscene->GetShakeStrength(), 30.0f);
    FrameAt(105.9f);
    EXPECT_TRUE(cutscene->IsShaking());
    FrameAt(106.0f);
    EXPECT_FALSE(cutscene->IsShaking());
    // A shake of no duration ends at its first frame.
    cutscene->StartCameraShake(0.0f, 10.0f, true);
    // The clock has not moved since the shake began, yet one frame is enough to end it.
    FrameAt(106.0f);
    EXPECT_FALSE(cutscene->IsShaking());
}

TEST_F(CutsceneTest, AShakeMovesTheCameraAlongItsOwnAxesUnlessPaused) {
    camera->SetOrientation(90.0f, 0.0f, 0.0f); // facing +y
    cutscene->StartCameraShake(2.0f, 100.0f, true);
    // The frame during the pause must leave the camera in place; the same time is then run again
    // after resuming.
    game->Pause();
    FrameAt(100.5f);
    EXPECT_EQ(camera->GetPosition().x, 1000.0f);
    EXPECT_EQ(camera->GetPosition().y, 2000.0f);
    game->Resume();
    // The seed is set directly before the frame, so that the shake gets these three draws in this
    // order.
    os::srand(1); // draws 41, 18467, 6334
    FrameAt(100.5f);
    // The swing shrinks with the time left: 1.5 s of 2 s at strength 100 gives 75 units.
    const float a = 1.5f * 100.0f / 2.0f;
    // Maps a draw of 0 to 32767 onto -1 to 1. 41 gives about -0.9975, so d0 is about -74.8; d1 is
    // about 9.5 and d2 about -46.0.
    const float d0 = a * (41.0f * 2.0f / 32767.0f - 1.0f);
    const float d1 = a * (18467.0f * 2.0f / 32767.0f - 1.0f);
    const float d2 = a * (6334.0f * 2.0f / 32767.0f - 1.0f);
    // Facing +y: forward is +y, the second axis -x, the third +z.
    EXPECT_NEAR(camera->GetPosition().x, 1000.0f - d1, 0.01f);
    EXPECT_NEAR(camera->GetPosition().y, 2000.0f + d0, 0.01f);
    EXPECT_NEAR(camera->GetPosition().z, 3000.0f + d2, 0.01f);
}

TEST_F(CutsceneTest, TheCameraFollowsItsTargetAtTheOffset) {
    auto* object = new EGenericObject(kActorObject);
    scene->AddActor(object, false);
    object->mPosition = VisVector_cl(100.0f, 200.0f, 0.0f);
    cutscene->Start(true, false);
    // Without an offset the distance between camera and object at this moment is kept: 1000 - 100,
    // 2000 - 200 and 3000 - 0.
    cutscene->SetCameraTarget(object, nullptr); // keeps the present offset (900, 1800, 3000)
    object->mPosition = VisVector_cl(0.0f, 0.0f, 0.0f);
    FrameAt(100.1f);
    EXPECT_EQ(camera->GetPosition().x, 900.0f);
    EXPECT_EQ(camera->GetPosition().y, 1800.0f);
    EXPECT_EQ(camera->GetPosition().z, 3000.0f);
    const VisVector_cl offset(0.0f, 300.0f, 400.0f);
    cutscene->SetCameraTarget(object, &offset);
    FrameAt(100.2f);
    EXPECT_EQ(camera->GetPosition().y, 300.0f);
    // The distance is the length of the offset: 300 and 400 make 500.
    EXPECT_FLOAT_EQ(camera->mDistance, 500.0f);
    // Without a target the camera stays at its last place, though the object moves to x 50.
    cutscene->SetCameraTarget(nullptr, nullptr);
    object->mPosition = VisVector_cl(50.0f, 0.0f, 0.0f);
    FrameAt(100.3f);
    EXPECT_EQ(camera->GetPosition().x, 0.0f);
}

TEST_F(CutsceneTest, CameraFlightsPlayAndKeepTheirSavedForm) {
    EMissionCameraFlight flight;
    flight.mName = u"Intro";
    flight.mSpeed = 7.0f;
    flight.mStartSpeed = 2.0f;
    // A flight marked as skipped does nothing when played, so the cursor is not frozen; the same
    // flight then plays once the mark is off.
    flight.mSkip = true;
    flight.Play(true);
    EXPECT_EQ(display.Count("freeze cursor"), 0);
    flight.mSkip = false;
    flight.Play(true);
    EXPECT_EQ(display.Count("hide gui close"), 1);
    EXPECT_EQ(display.Count("freeze cursor"), 1);
    EXPECT_EQ(display.Count("hide cursor"), 1);
    // Both speeds are multiplied by 50 on the way to the scene: 7 gives 350 and the start speed 2
    // gives 100.
    EXPECT_EQ(scene->mCameraFlight.mTargetSpeed, 350.0f);
    EXPECT_EQ(scene->mCameraFlight.mSpeed, 100.0f);

    flight.mSecondFlag = true;
    scenetest::TempDir dir;
    const std::string path = dir.File("f.sav");
    {
        // The inner block ends the archive's life, so that the file is finished before it is read
        // back.
        EArchive archive;
        ASSERT_TRUE(archive.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(flight.SerializeTo(archive));
    }
    std::vector<uint8_t> body = scenetest::ReadFileBytes(path);
    // The file's first five bytes stand before the record; Load gets the record alone.
    body.erase(body.begin(), body.begin() + 5);
    EMissionCameraFlight read;
    ASSERT_TRUE(Load(body, [&](EArchive& a) { return read.SerializeFrom(a); }));
    EXPECT_EQ(read.mName.ToNarrow(), BLString("Intro"));
    EXPECT_EQ(read.mSpeed, 7.0f);
    EXPECT_FALSE(read.mSkip);
    EXPECT_TRUE(read.mSecondFlag);
    EXPECT_EQ(read.mStartSpeed, 2.0f);
    // Cut short, the record does not count as read.
    body.pop_back();
    EMissionCameraFlight cut;
    EXPECT_FALSE(Load(body, [&](EArchive& a) { return cut.SerializeFrom(a); }));
}

TEST(ScreenMask, CornersInAnyOrderGiveOneRectangle) {
    EScreenMask mask(-10);
    EXPECT_FALSE(mask.IsShown());
    // The corners come as right-bottom and then left-top. The smaller values become the origin
    // (20, 10), the differences the size 80 x 40. The colour bytes 1, 2, 3 and 4 are packed with
    // the last one, alpha, on top.
    mask.SetRect(100.0f, 50.0f, 20.0f, 10.0f, 1, 2, 3, 4);
    EXPECT_EQ(mask.GetX(), 20.0f);
    EXPECT_EQ(mask.GetY(), 10.0f);
    EXPECT_EQ(mask.GetWidth(), 80.0f);
    EXPECT_EQ(mask.GetHeight(), 40.0f);
    EXPECT_EQ(mask.GetColor(), 0x04010203u);
    mask.Show();
    EXPECT_TRUE(mask.IsShown());
    mask.Hide();
    EXPECT_FALSE(mask.IsShown());
}

} // namespace
