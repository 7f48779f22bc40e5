#pragma once
// The application base and its frame loop.
//
// One frame (RunFrame):
//   sleep 1 ms; timer update (measured and smoothed frame time);
//   OS message pump (a quit ends the loop)                        -> upload hook
//   then, each only if the one before succeeded: input, UI, audio, tick
//                                                                  -> upload hook after each
//   particles (only while the 3D scene renders)                   -> upload hook
//   sun and lights                                                 -> upload hook
//   quit check                                                     -> upload hook
//   entity animation                                               -> upload hook
//   physics (main-thread mode: simulate and fetch here), engine update loop
//   (pre-think, think), lights; physics simulate here in worker mode -> upload hook
//   end-of-update hook (only while the 3D scene renders)
//   pre-render status update and callbacks; contexts render by priority; overlay;
//   finish-scene hook (worker-mode physics fetch); present. When the application says the
//   picture would be the same as the one shown (OnNeedsPicture), the contexts, the overlay
//   and the present are left out and the window keeps showing the last picture.
// A skipped frame (SkipNextFrame) only updates the timer, pumps messages and finishes
// pending physics. A modal frame (RunModalFrame) runs timer, pump, input, UI and audio
// and renders only the GUI contexts and the overlay.

#include "platform/engine/vvideo.h"

class IVisShaderProvider_cl;

enum VisAppPhase_e {
    VIS_PHASE_MESSAGES = 0,
    VIS_PHASE_INPUT,
    VIS_PHASE_UI,
    VIS_PHASE_AUDIO,
    VIS_PHASE_TICK,
    VIS_PHASE_PARTICLES,
    VIS_PHASE_SUN_AND_LIGHTS,
    VIS_PHASE_QUIT_CHECK,
    VIS_PHASE_ANIMATION,
    VIS_PHASE_ENGINE_UPDATE,
    VIS_PHASE_COUNT
};

struct VisAppConfig {
    VVideoConfig video;
    int workerThreads = -1; // -1: processors - 1
    unsigned int sleepMs = 1;
    // The most frames a second a paced window draws, below its display's rate (0: the
    // display's rate alone).
    int maxFramesPerSecond = 0;
};

// The interface the program's application implements.
class IVisApp_cl {
public:
    virtual ~IVisApp_cl() = default;
    virtual bool InitEngine(const VisAppConfig& cfg) = 0;
    virtual void DeInitEngine() = 0;
    // One frame; false once the application ends.
    virtual bool RunFrame() = 0;
    virtual bool WantsToQuit() { return m_bWantsToQuit; }
    void SetWantsToQuit(bool q) { m_bWantsToQuit = q; }
    IVisShaderProvider_cl* GetShaderProvider() const { return m_pShaderProvider; }
    // Releases what only the application's shared resource cache still holds (nothing
    // without such a cache).
    virtual void PurgeResourceCache() {}
    void SetShaderProvider(IVisShaderProvider_cl* p) { m_pShaderProvider = p; }

protected:
    bool m_bWantsToQuit = false;
    IVisShaderProvider_cl* m_pShaderProvider = nullptr;
};

// Keeps frames at least an interval apart: asked before a frame how long to wait, told
// when the frame starts. No interval (0) never waits.
class VFramePacer {
public:
    void SetInterval(double seconds) { mInterval = seconds > 0.0 ? seconds : 0.0; }
    double GetInterval() const { return mInterval; }
    // Seconds to wait at time `now` before the next frame may start.
    double Delay(double now) const;
    // The frame starts at `now`. A frame that starts late does not let the next ones
    // catch up: the next is due one interval after this one.
    void Started(double now) {
        mLast = now;
        mStarted = true;
    }

private:
    double mInterval = 0.0;
    double mLast = 0.0;
    bool mStarted = false;
};

class VisionApp_cl : public IVisApp_cl {
public:
    VisionApp_cl();
    ~VisionApp_cl() override;

    // Opens the window (or goes headless), starts input, worker threads and the engine.
    bool InitEngine(const VisAppConfig& cfg) override;
    void DeInitEngine() override;
    bool IsEngineInitialized() const { return m_bInit; }

    bool RunFrame() override;
    // The reduced frame of loading screens and modal films.
    void RunModalFrame();
    // The next frame renders nothing and only finishes the physics.
    void SkipNextFrame() { m_bSkipNextFrame = true; }
    bool IsFrameSkipPending() const { return m_bSkipNextFrame; }

    // Whether the 3D scene renders (particles, end-of-update hook, non-GUI contexts).
    void SetRenderScene(bool on) { m_bRenderScene = on; }
    bool GetRenderScene() const { return m_bRenderScene; }
    // Physics in worker mode: simulate after the update loop, fetch in the finish-scene step.
    void SetPhysicsWorkerMode(bool on) { m_bPhysicsWorker = on; }
    bool GetPhysicsWorkerMode() const { return m_bPhysicsWorker; }

    // The last measured frame time and the mean of the last 30, in seconds.
    float GetFrameTime() const { return m_fFrameTime; }
    float GetSmoothedFrameTime() const { return m_fSmoothedFrameTime; }
    int GetFrameCount() const { return m_iFrameCount; }
    // Frames whose picture was drawn and presented (the others showed an unchanged one).
    int GetPictureCount() const { return m_iPictureCount; }
    // Between two frames of the program's loop: waits as long as the application says no
    // frame is needed (GetIdleWait), and at once goes on when input or a window event
    // arrives. Loops that step frames themselves (tests, loading) never wait.
    void WaitForNextFrame();
    // Whether the frames are stepped by a loop that waits between them (set by its first
    // WaitForNextFrame): only then are unchanged pictures left out.
    bool IsLoopPacing() const { return m_bLoopPaces; }
    void SetSleepMs(unsigned int ms) { m_iSleepMs = ms; }
    // The fewest seconds between two frames' starts while a window made to follow its
    // display (vsync asked for) shows them, 0 otherwise: one
    // refresh of its display (60 Hz when the display does not say), so that no more
    // frames are drawn than the display shows, also where the swap does not wait for it;
    // while only the interface is drawn (no 3-D scene), one 25th of a second at least.
    // A frame limit from the settings lengthens the interval further.
    static constexpr int kInterfaceFramesPerSecond = 25;
    double GetFrameInterval() const { return m_pacer.GetInterval(); }
    // The frame limit (0: none) from the next frame on; below 0 counts as none.
    void SetMaxFramesPerSecond(int fps) { m_iMaxFramesPerSecond = fps > 0 ? fps : 0; }
    int GetMaxFramesPerSecond() const { return m_iMaxFramesPerSecond; }

protected:
    // The program's parts of the frame. Return false when a phase fails (the input, UI,
    // audio and tick chain then stops for this frame).
    virtual bool OnUpdatePhase(VisAppPhase_e phase) {
        (void)phase;
        return true;
    }
    // The upload hook, after each phase of the update.
    virtual void OnAfterPhase(VisAppPhase_e phase) { (void)phase; }
    // Right before rendering, only while the 3D scene renders.
    virtual void OnEndOfUpdate() {}
    // After the pre-render callbacks, before the contexts render.
    virtual void OnPreRender() {}
    // After the contexts: 2-D overlay drawing.
    virtual void OnRenderOverlay() {}
    // After rendering, before presenting.
    virtual void OnFinishScene() {}
    // Physics steps.
    virtual void OnPhysicsSimulate() {}
    virtual void OnPhysicsFetch() {}
    virtual void OnPhysicsFinishPending() {}
    // Asked before the contexts render: false when the picture would be the one already
    // shown, so that drawing and presenting it again can be left out.
    virtual bool OnNeedsPicture() { return true; }
    // Seconds from now until the application next needs a frame when nothing arrives
    // (0: at once, the running game's case).
    virtual double GetIdleWait() { return 0.0; }
    // The seconds a paced window waits before its next frame may start, spent as the
    // application chooses (the engine sleeps them). True when it came back early because
    // the frame limit may have changed: the wait left is then measured anew.
    virtual bool OnPaceWait(double seconds);
    // After the engine started (window, input, threads) and before it stops.
    virtual void OnEngineInitialized() {}
    virtual void OnEngineDeInitializing() {}

private:
    void PaceFrame();
    // The fewest seconds between two frames' starts by the display and the frame limit.
    double PacedInterval() const;
    void UpdateTimer();
    bool PumpAndChain(bool includeTick);
    void RenderContexts(bool guiOnly);

    bool m_bInit = false;
    bool m_bEnded = false;
    bool m_bSkipNextFrame = false;
    bool m_bRenderScene = true;
    bool m_bPhysicsWorker = false;
    unsigned int m_iSleepMs = 1;
    bool m_bPaceFrames = true;
    int m_iMaxFramesPerSecond = 0;
    float m_fFrameTime = 0.0f;
    float m_fSmoothedFrameTime = 0.0f;
    float m_frameTimes[30] = {};
    int m_iFrameTimeCount = 0;
    int m_iFrameTimeNext = 0;
    int m_iFrameCount = 0;
    int m_iPictureCount = 0;
    bool m_bLoopPaces = false;
    VFramePacer m_pacer;
};

namespace Vision {
// The running application (the first VisionApp_cl made, until it goes; null without one).
IVisApp_cl* GetApplication();
void SetApplication(IVisApp_cl* app);
} // namespace Vision

// Runs the application: InitEngine, frames until RunFrame returns false, DeInitEngine.
// Returns the process exit code (0; 1 when the engine could not start).
//   VisionApp_cl app; VisAppConfig cfg; return VisRunApplication(app, cfg);
int VisRunApplication(VisionApp_cl& app, const VisAppConfig& cfg);
