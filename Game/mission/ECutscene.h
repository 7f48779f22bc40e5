#pragma once
// The cutscene controller of a mission. While a cutscene runs the game is in cutscene
// mode (clicks into the world are ignored), runs at normal speed, the mission's timers
// stand still, supervisor messages and the message ticker wait and the camera may leave
// its usual height limits. Independently of a cutscene it draws the two black cinema
// bars and the fade through black, and shakes the camera.
//
// Every duration here is seconds of the application clock (Game::GetAppTime): bars,
// fades and shakes run on while the game is paused and ignore the game speed. Nothing of
// the controller is saved.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <memory>
#include <vector>

class EArchive;
class EGameObjectBase;
class EMission;
class EScreenMask;
class VisScreenMask_cl;

class ECutscene {
public:
    // The mission whose timers, hooks and result the controller uses (may be null).
    explicit ECutscene(EMission* mission = nullptr);
    ~ECutscene();
    ECutscene(const ECutscene&) = delete;
    ECutscene& operator=(const ECutscene&) = delete;

    // Ignored while a cutscene runs. keepLimits leaves the camera's height limits alone;
    // delayedRelease lets the supervisor wait 3 s after the end.
    void Start(bool keepLimits, bool delayedRelease);
    // Ignored when none runs; completed only when a bars-out phase running now ends.
    // flightSeconds > 0 moves the camera back to its saved place instead of jumping.
    void End(bool restoreCamera, float flightSeconds);
    // Slides the bars in (duration <= 0: q4_blackbar_fadetime); ignored while sliding in.
    void BeginLetterbox(float duration);
    // Slides the bars out, or (closing) closes them over the screen, holds black for
    // blackSeconds and fades back over 1.5 s; ignored while a bars-out phase runs.
    void EndLetterbox(float duration, bool closing, float blackSeconds);
    // Both bars hidden at once; the phases stay as they are.
    void HideBars();
    // A host passes the shake on to its clients unless localOnly.
    void StartCameraShake(float duration, float strength, bool localOnly);
    void StopCameraShake() { mShaking = false; }
    // Null: no target. Without an offset the camera keeps its present place relative to
    // the object.
    void SetCameraTarget(EGameObjectBase* object, const VisVector_cl* offset);
    // Once per frame, in every game type.
    void Update();

    bool IsRunning() const { return mRunning; }
    bool AreBarsShown() const;
    bool IsShaking() const { return mShaking; }
    float GetShakeDuration() const { return mShakeDuration; }
    float GetShakeStrength() const { return mShakeStrength; }
    bool IsBlackMaskShown() const;
    int GetBlackMaskAlpha() const;
    // Height of the top bar in pixels (0 while hidden).
    float GetBarHeight() const;
    const EScreenMask* GetTopBar() const { return mTopBar.get(); }
    const EScreenMask* GetBottomBar() const { return mBottomBar.get(); }

private:
    void PlaceBars(float height);
    void BarsInStep(float now);
    void BarsOutStep(float now);
    void FollowStep();
    void ShakeStep(float now);
    // What the end of a bars-out phase does in both forms.
    void FinishBarsOut();
    void ResetPhases();

    EMission* mMission = nullptr;
    bool mRunning = false;
    int32_t mTargetId = -1;
    VisVector_cl mTargetOffset{0, 0, 0, 1};
    bool mKeepLimits = false;
    float mSavedMinHeight = 0.0f;
    float mSavedMaxHeight = 0.0f;
    VisVector_cl mSavedPosition{0, 0, 0, 1};
    VisVector_cl mSavedOrientation{0, 0, 0, 1};
    // Names of the timers cutscenes paused; emptied only with the controller.
    std::vector<BLString> mPausedTimers;
    float mSavedGameSpeed = 1.0f;
    std::unique_ptr<EScreenMask> mTopBar;
    std::unique_ptr<EScreenMask> mBottomBar;
    double mBarsStart = 0.0;
    bool mBarsIn = false;
    bool mBarsOut = false;
    bool mClosing = false;
    float mBarDuration = 0.0f;
    float mBlackLimit = 0.0f;
    double mBlackStart = 0.0;
    bool mEndPending = false;
    bool mPendingRestoreCamera = false;
    float mPendingFlightSeconds = 0.0f;
    bool mCameraRestored = false;
    bool mDelayedRelease = false;
    VisScreenMask_cl* mBlackMask = nullptr; // held by reference
    float mShakeDuration = 0.0f;
    float mShakeStart = 0.0f;
    float mShakeStrength = 0.0f;
    bool mShaking = false;
};

// One named camera flight of a mission script, optionally behind the cinema bars (the
// scene's own flight state is ECameraFlight).
class EMissionCameraFlight {
public:
    virtual ~EMissionCameraFlight() = default;
    // Name (wide), speed, skip, second flag, start speed.
    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);
    // Nothing when skip is set; otherwise bars (optional), the cursor frozen and hidden,
    // and the flight through the scene's camera locations of that base name. The number
    // of locations flown through: 0 when skipped or when the scene has none of the name
    // (such a flight never ends).
    int Play(bool withLetterbox);
    // The course and its speeds (metres per second); both flags cleared.
    void Set(const char* name, float speed, float startSpeed);

    BLWString mName;
    bool mSkip = false;
    bool mSecondFlag = false; // kept for the mission script
    float mSpeed = 1.0f;      // metres per second
    float mStartSpeed = 0.0f; // metres per second
};
