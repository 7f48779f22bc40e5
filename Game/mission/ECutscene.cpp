/*
 * Runs a mission's cutscenes: black bars that slide in, out or shut, a black screen that fades
 * back to the picture, a camera that follows an object or shakes, and named camera flights. Start
 * stores the camera and the game speed and pauses the mission's timers, and End gives them back.
 * Update moves the phases on by comparing the application time with the moment each began, so
 * nothing advances without it. An End during the bars-out phase is put off, and that phase calls
 * End again when it finishes. The mission is told when the screen is covered and when the cutscene
 * is over.
 */
#include "Game/mission/ECutscene.h"

#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/world/screenmask.h"
#include "net/mpmissionevents.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vvideo.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>

BLVariable q4_blackbar_height("q4_blackbar_height", 128.0f);
BLVariable q4_blackbar_fadetime("q4_blackbar_fadetime", 1.0f);

namespace {

// The bars are drawn before everything else of the interface.
constexpr int kBarOrder = -10;
// Seconds of the fade from black back to the picture.
constexpr float kFadeSeconds = 1.5f;

float Now() {
    return GameState::GetAppTime();
}

float ScreenWidth() {
    return float(VVideo::GetXRes());
}

float ScreenHeight() {
    return float(VVideo::GetYRes());
}

// Height of one bar fully slid in.
float FullBarHeight() {
    // The variable's height is meant for a screen 768 high and grows with it: the default 128
    // gives 180 on a screen 1080 high.
    return q4_blackbar_height.GetFloat() * ScreenHeight() / 768.0f;
}

float DurationOrDefault(float duration) {
    // A duration of zero or less selects the variable's time. The steps divide by the result.
    return duration > 0.0f ? duration : q4_blackbar_fadetime.GetFloat();
}

ESceneCamera* Camera() {
    EScene* scene = GetScene();
    return scene ? scene->GetCamera() : nullptr;
}

bool IsGamePaused() {
    const GameState* game = GameState::Current();
    return game && game->IsPaused();
}

} // namespace

ECutscene::ECutscene(EMission* mission)
    : mMission(mission), mTopBar(std::make_unique<EScreenMask>(kBarOrder)),
      mBottomBar(std::make_unique<EScreenMask>(kBarOrder)),
      mBlackMask(new VisScreenMask_cl("base:/Textures/black.dds")) {
    // This reference is the one the destructor releases.
    mBlackMask->AddRef();
    mBlackMask->SetTransparency(2);
    mBlackMask->SetColor(VColorRef(0, 0, 0, 255));
    // Visibility goes through the bitmask: 0 hides the mask, all bits show it. It stays hidden
    // until the fade.
    mBlackMask->SetVisibleBitmask(0);
    ResetPhases();
}

ECutscene::~ECutscene() {
    if (mBlackMask) mBlackMask->Release();
}

// Only the phases and the camera target go back to idle, with -1 for no target. Bars on screen, a
// running shake and the stored camera are left alone.
void ECutscene::ResetPhases() {
    mTargetId = -1;
    mBarsIn = mBarsOut = mClosing = mEndPending = mPendingRestoreCamera = false;
    mBarsStart = 0.0;
    mBlackStart = 0.0;
    mBlackLimit = 0.0f;
    mPendingFlightSeconds = 0.0f;
}

// --- Start and end ----------------------------------------------------------------------

void ECutscene::Start(bool keepLimits, bool delayedRelease) {
    // A second start is ignored; it would store the cutscene's own camera and speed over the
    // player's.
    if (mRunning) return;
    GetMissionDisplay()->CancelSelectionDrag();
    ResetPhases();
    if (mMission) mMission->mCutsceneRunning = true;
    mKeepLimits = keepLimits;
    if (ESceneCamera* camera = Camera()) {
        mSavedMinHeight = camera->mMinHeight;
        mSavedMaxHeight = camera->mMaxHeight;
        // The wide limits let the cutscene camera go nearly to the ground or far up. At 50 world
        // units to the metre they are 2 and 2000 metres.
        if (!keepLimits) {
            camera->mMinHeight = 100.0f;
            camera->mMaxHeight = 100000.0f;
        }
        mSavedPosition = camera->GetPosition();
        camera->GetOrientation(mSavedOrientation);
    }
    mRunning = true;
    mCameraRestored = false;
    // In a paused game the speed is not read; the cutscene then returns to 1.
    mSavedGameSpeed = IsGamePaused() ? 1.0f : GetGameSpeed();
    SetGameSpeed(1.0f);
    if (mMission) {
        const EMissionTimers::TimerMap& timers = mMission->GetTimers().GetActiveTimers();
        for (auto* n = timers.First(); n; n = timers.Next(n)) {
            EMissionTimer* timer = n->value.get();
            // Timers that do not run are left out, and End will not touch them either. Names are
            // kept instead of pointers, so a timer removed during the cutscene does no harm.
            if (!timer || !timer->mRunning) continue;
            mPausedTimers.push_back(timer->mName);
            timer->mPaused = true;
        }
    }
    GetMissionDisplay()->SetTickerPaused(true);
    // The sound stays held until End releases it.
    Supervisor::Hold();
    mDelayedRelease = delayedRelease;
}

// May run twice for one cutscene. The first call brings the camera back, and if the bars are still
// going out it only notes the rest; the second, made by the bars-out phase, finishes the job.
void ECutscene::End(bool restoreCamera, float flightSeconds) {
    if (!mRunning) return;
    mTargetId = -1;
    GetMissionDisplay()->HideTutorialInstruction();
    // The mark keeps the second call from moving the camera again, which would restart the flight
    // back.
    if (restoreCamera && !mCameraRestored) {
        if (ESceneCamera* camera = Camera()) {
            // With a time the camera flies back to its stored place; with zero or less it jumps
            // there at once.
            if (flightSeconds > 0.0f) {
                if (EScene* scene = GetScene())
                    scene->AddCameraMove(mSavedPosition, mSavedOrientation, flightSeconds, /*easeOut*/ false,
                                         /*easeIn*/ true);
            } else {
                camera->SetPosition(mSavedPosition);
                camera->SetOrientation(mSavedOrientation);
                camera->MarkChanged();
            }
        }
        mCameraRestored = true;
    }
    if (mBarsOut) {
        // The bars-out phase completes the end when it is over.
        mEndPending = true;
        mPendingRestoreCamera = restoreCamera;
        mPendingFlightSeconds = flightSeconds;
        return;
    }
    if (mMission) mMission->mCutsceneRunning = false;
    SetGameSpeed(mSavedGameSpeed);
    mEndPending = false;
    // With keepLimits Start changed no limits, so there is nothing to put back.
    if (!mKeepLimits)
        if (ESceneCamera* camera = Camera()) {
            camera->mMinHeight = mSavedMinHeight;
            camera->mMaxHeight = mSavedMaxHeight;
        }
    mRunning = false;
    mCameraRestored = false;
    if (mMission) {
        // Only the timers a cutscene paused; one the script suspended itself stays.
        const EMissionTimers::TimerMap& timers = mMission->GetTimers().GetActiveTimers();
        for (auto* n = timers.First(); n; n = timers.Next(n)) {
            EMissionTimer* timer = n->value.get();
            if (timer && timer->mPaused &&
                std::find(mPausedTimers.begin(), mPausedTimers.end(), timer->mName) != mPausedTimers.end())
                timer->mPaused = false;
        }
    }
    // When the mission's result is already forced, the ticker stays paused and the sound held.
    // Otherwise a delayed release passes 3 seconds, a plain one 0.
    if (!mMission || mMission->GetForcedResult() == 0) {
        GetMissionDisplay()->SetTickerPaused(false);
        Supervisor::Release(mDelayedRelease ? 3.0f : 0.0f);
    }
    // Comes last, when mRunning is already false, so a Start called from there is accepted.
    if (mMission) mMission->OnCutsceneEnded();
}

// --- Bars -------------------------------------------------------------------------------

void ECutscene::BeginLetterbox(float duration) {
    if (mBarsIn) return;
    GetMissionDisplay()->HideIngameGui(true);
    mBarsStart = Now();
    mBarsIn = true;
    // Sliding in takes over from a bars-out phase still under way, and also opens bars that were
    // closed for good.
    mBarsOut = false;
    mBarDuration = DurationOrDefault(duration);
}

void ECutscene::EndLetterbox(float duration, bool closing, float blackSeconds) {
    if (mBarsOut) return;
    mBarsStart = Now();
    mBarsOut = true;
    mBarsIn = false;
    mClosing = closing;
    mBarDuration = DurationOrDefault(duration);
    // The limit covers the black time and the fade: 2 seconds of black give 3.5, with the fade
    // from 2 to 3.5. A value below -1.5 makes the limit negative, which keeps the bars closed.
    mBlackLimit = blackSeconds + kFadeSeconds;
    // Zero means that the black time has not begun; BarsOutStep sets it once the bars have met.
    mBlackStart = 0.0;
}

void ECutscene::HideBars() {
    mTopBar->Hide();
    mBottomBar->Hide();
}

bool ECutscene::AreBarsShown() const {
    return mTopBar->IsShown() || mBottomBar->IsShown();
}

float ECutscene::GetBarHeight() const {
    return mTopBar->IsShown() ? mTopBar->GetHeight() : 0.0f;
}

bool ECutscene::IsBlackMaskShown() const {
    return mBlackMask && mBlackMask->GetVisibleBitmask() != 0;
}

int ECutscene::GetBlackMaskAlpha() const {
    return mBlackMask ? mBlackMask->GetColor().a : 0;
}

void ECutscene::PlaceBars(float height) {
    const float w = ScreenWidth(), h = ScreenHeight();
    mTopBar->SetRect(0.0f, 0.0f, w, height, 0, 0, 0, 255);
    // The lower bar is measured upwards from the bottom edge, so both grow towards the middle.
    mBottomBar->SetRect(0.0f, h, w, h - height, 0, 0, 0, 255);
    mTopBar->Show();
    mBottomBar->Show();
}

void ECutscene::BarsInStep(float now) {
    const double e = double(now) - mBarsStart;
    if (e == 0.0) return;
    // The share is capped at 1, so a late frame still ends at the exact height. On a screen 1080
    // high with a duration of 1, the bars are 45 high after 0.25 seconds. When the phase is over
    // they stay where they are.
    const float f = float(std::min(e, double(mBarDuration))) / mBarDuration;
    PlaceBars(FullBarHeight() * f);
    if (e >= mBarDuration) mBarsIn = false;
}

void ECutscene::FinishBarsOut() {
    GetMissionDisplay()->ShowIngameGui(true, mDelayedRelease);
    // Must be cleared before the pending End, which would otherwise see the phase still running
    // and put itself off again. mDelayedRelease is cleared only afterwards, because End reads it
    // for the sound.
    mBarsOut = false;
    HideBars();
    if (mEndPending) End(mPendingRestoreCamera, mPendingFlightSeconds);
    mDelayedRelease = false;
}

void ECutscene::BarsOutStep(float now) {
    // A closing phase comes here once the bars have met. Until the fade begins nothing is drawn
    // anew and the bars go on covering the screen.
    if (mBlackStart > 0.0 && mBlackLimit > 0.0f) {
        const double t = double(now) - mBlackStart;
        if (t > mBlackLimit) {
            if (mBlackMask) mBlackMask->SetVisibleBitmask(0);
            mBlackStart = 0.0;
            mClosing = false;
            FinishBarsOut();
        } else if (t > mBlackLimit - kFadeSeconds) {
            // The mask takes over from the bars in the same step, nearly opaque, so the picture
            // does not flash up between them.
            HideBars();
            if (mBlackMask) {
                // Runs from 1 down to 0 over the fade. With a limit of 3.5 and 2.75 seconds gone
                // it is 0.5, which gives an alpha of 127.
                const double f = 1.0 - (t - double(mBlackLimit - kFadeSeconds)) / kFadeSeconds;
                mBlackMask->SetTargetSize(ScreenWidth(), ScreenHeight());
                mBlackMask->SetPos(0.0f, 0.0f);
                mBlackMask->SetColor(VColorRef(0, 0, 0, uint8_t(std::clamp(int(f * 255.0), 0, 255))));
                mBlackMask->SetVisibleBitmask(0xFFFFFFFFu);
            }
            mClosing = false;
        }
        return;
    }
    const double e = double(now) - mBarsStart;
    if (e == 0.0) return;
    const float f = float(std::min(e, double(mBarDuration))) / mBarDuration;
    const float full = FullBarHeight();
    if (!mClosing) {
        PlaceBars(full * (1.0f - f));
        if (e >= mBarDuration) {
            // The panels come back before the pending end runs and the bars go.
            GetMissionDisplay()->ShowIngameGui(true, mDelayedRelease);
            mBarsOut = false;
            if (mEndPending) End(mPendingRestoreCamera, mPendingFlightSeconds);
            HideBars();
            mDelayedRelease = false;
        }
        return;
    }
    // The bars grow from their normal height to half the screen, where they meet. On a screen 1080
    // high that is from 180 to 540, and 360 at half time.
    PlaceBars(full + (384.0f * ScreenHeight() / 768.0f - full) * f);
    if (e >= mBarDuration) {
        // In this case mBarsOut and mClosing both stay set: each Update places the closed bars
        // again, and an End meanwhile remains pending.
        if (mBlackLimit < 0.0f) {
            // Closed until the next BeginLetterbox.
            mBlackStart = 0.0;
        } else {
            // From the next step on the branch at the top takes over, so the mission hears of the
            // covered screen once per closing.
            mBlackStart = now;
            mClosing = false;
            if (mMission) mMission->OnCutsceneScreenCovered();
        }
    }
}

// --- Camera -----------------------------------------------------------------------------

void ECutscene::SetCameraTarget(EGameObjectBase* object, const VisVector_cl* offset) {
    if (!object) {
        mTargetId = -1;
        return;
    }
    // The id is kept instead of the pointer; if the object is gone later, FollowStep finds nothing
    // and leaves the camera where it is.
    mTargetId = object->mID;
    if (offset) {
        mTargetOffset = VisVector_cl(offset->x, offset->y, offset->z, offset->w);
    } else if (ESceneCamera* camera = Camera()) {
        // Without an offset the camera keeps its present distance and direction from the object.
        const VisVector_cl& c = camera->GetPosition();
        mTargetOffset = VisVector_cl(c.x - object->mPosition.x, c.y - object->mPosition.y,
                                     c.z - object->mPosition.z, 1.0f);
    }
}

void ECutscene::FollowStep() {
    if (mTargetId < 0) return;
    EScene* scene = GetScene();
    ESceneCamera* camera = Camera();
    EGameObjectBase* target = scene ? scene->FindGameObject(mTargetId) : nullptr;
    if (!camera || !target) return;
    const VisVector_cl& p = target->mPosition;
    camera->SetPosition(p.x + mTargetOffset.x, p.y + mTargetOffset.y, p.z + mTargetOffset.z);
    // The camera's distance is the length of the offset, for example 50 for an offset of 30, 40,
    // 0.
    camera->mDistance = std::sqrt(mTargetOffset.x * mTargetOffset.x + mTargetOffset.y * mTargetOffset.y +
                                  mTargetOffset.z * mTargetOffset.z);
    camera->MarkChanged();
}

void ECutscene::StartCameraShake(float duration, float strength, bool localOnly) {
    // Unless the shake is meant for this machine alone, a host passes it on to its clients.
    if (!localOnly)
        if (GameState* game = GameState::Current(); game && game->IsHosting())
            game->QueueEventToClients(new MPStartCamShakeEvent(duration, strength));
    const float now = Now();
    if (mShaking) {
        mShakeDuration = std::max(duration, now - mShakeStart);
        // A weaker shake does not soften one that is still running.
        mShakeStrength = std::max(mShakeStrength, strength);
    } else {
        mShakeDuration = duration;
        mShakeStrength = strength;
    }
    mShakeStart = now;
    mShaking = true;
}

void ECutscene::ShakeStep(float now) {
    const float t = now - mShakeStart;
    // A duration of zero ends here too, before the division by it.
    if (!(t < mShakeDuration)) {
        mShaking = false;
        return;
    }
    // The strength falls evenly to zero: strength 10 over 2 seconds is 7.5 after half a second.
    const float a = (mShakeDuration - t) * mShakeStrength / mShakeDuration;
    float d[3];
    // Maps 0 to 32767 onto -1 to 1, with a separate draw for each axis.
    for (float& v : d) v = a * (float(os::rand()) * 2.0f / 32767.0f - 1.0f);
    ESceneCamera* camera = Camera();
    if (!camera) return;
    VisMatrix3x3_cl r;
    camera->GetRotationMatrix(r);
    // The draws move the camera along its own axes; nothing moves it back.
    const VisVector_cl move = r.GetColumn(0) * d[0] + r.GetColumn(1) * d[1] + r.GetColumn(2) * d[2];
    const VisVector_cl& c = camera->GetPosition();
    camera->SetPosition(c.x + move.x, c.y + move.y, c.z + move.z);
    camera->MarkChanged();
}

void ECutscene::Update() {
    const float now = Now();
    if (mBarsIn) BarsInStep(now);
    if (mBarsOut) BarsOutStep(now);
    // Stands after the bars because they may just have ended the cutscene. The shake comes after
    // the following, which sets the camera's position outright and would wipe out the jolt.
    if (mRunning) FollowStep();
    if (mShaking && !IsGamePaused()) ShakeStep(now);
}

// --- Camera flights ---------------------------------------------------------------------

bool EMissionCameraFlight::SerializeTo(EArchive& archive) {
    // SerializeFrom reads the fields in this same order; a change here needs the same change
    // there.
    archive.Write(mName);
    archive.Write(mSpeed);
    archive.Write(mSkip);
    archive.Write(mSecondFlag);
    archive.Write(mStartSpeed);
    return true;
}

bool EMissionCameraFlight::SerializeFrom(EArchive& archive) {
    archive.Read(mName);
    archive.Read(mSpeed);
    archive.Read(mSkip);
    archive.Read(mSecondFlag);
    archive.Read(mStartSpeed);
    // A save that ends early must not count as read.
    return !archive.IsDamaged();
}

void EMissionCameraFlight::Set(const char* name, float speed, float startSpeed) {
    mName = BLWString(name ? name : "");
    mSpeed = speed;
    mStartSpeed = startSpeed;
    // Setting a flight clears an earlier skip, so Play will run it again.
    mSkip = false;
    mSecondFlag = false;
}

int EMissionCameraFlight::Play(bool withLetterbox) {
    // A skipped flight touches neither bars nor cursor and answers 0, as does one without a scene.
    if (mSkip) return 0;
    if (withLetterbox)
        if (EMission* mission = GetRunningMission()) mission->BeginLetterbox(0.0f);
    GetMissionDisplay()->FreezeCursor();
    GetMissionDisplay()->HideCursor();
    // Metres per second to world units per second.
    EScene* scene = GetScene();
    // Both speeds are converted, so 2 metres per second become 100 units.
    return scene ? scene->StartCameraPath(mName.ToNarrow().GetText(), mSpeed * 50.0f, mStartSpeed * 50.0f)
                 : 0;
}
