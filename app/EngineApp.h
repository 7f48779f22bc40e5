// The application object below the game: starts the base library and the engine, runs
// the frame loop with its timing and hook points, and shuts everything down again.
#pragma once

#include "app/FrameTimer.h"

#include <cstdint>
#include <functional>
#include <string>

struct EngineAppOptions {
    // Saved-data folder and executable name for the configuration, log and lock
    // (empty: the user's folder and the executable's own name).
    std::string savedDataFolder;
    std::string moduleName;
    bool singleInstance = true;
    bool changeDirectory = true;
    // The frame sleeps this long first (1 ms; tests set 0).
    int frameSleepMs = 1;
};

class EngineApp {
public:
    enum InitResult { kInitOk = 0, kAlreadyRunning = -1, kInitFailed = -2 };

    EngineApp();
    virtual ~EngineApp();
    EngineApp(const EngineApp&) = delete;
    EngineApp& operator=(const EngineApp&) = delete;

    static EngineApp* Current() { return s_current; }

    // The base library, then the engine, window, renderer, graphics managers, audio
    // and input.
    int Init(const EngineAppOptions& options);
    // The engine side's shut-down, ending with the base library (configuration file
    // written).
    virtual void DeInit();
    bool IsInitialised() const { return mInitialised; }

    // One frame; false once the program is to end.
    bool RunFrame();
    // A reduced frame for modal pages and films: timer, messages, input, UI, audio and
    // the GUI's rendering only.
    void RunModalFrame();
    // The next frame renders nothing and only collects the physics results.
    void SkipNextFrame() { mSkipNextFrame = true; }

    // Timing.
    float GetFrameTime() const { return mTimer.GetFrameTime(); }
    float GetSmoothedFrameTime() const { return mTimer.GetSmoothedFrameTime(); }
    double GetRunningTime() const { return mTimer.GetRunningTime(); }
    double GetRawRunningTime() const { return mTimer.GetRawRunningTime(); }
    // Mode 1: milliseconds since start / 1000; mode 2: performance-counter ticks since
    // start / counts per second; mode 0 (the engine's timer) and others: 0 until the
    // engine's timer joins.
    double TimerGetTime(int mode) const;

    // Simulation time the physics world still has to simulate, in seconds; the game's
    // steps add to it, the frame hands it on once and sets it to 0.
    float& PhysicsTimeOwed() { return mPhysicsTimeOwed; }
    // Brightness added by lightning flashes (0 at construction).
    float GetFlashBrightness() const { return mFlashBrightness; }
    void SetFlashBrightness(float value) { mFlashBrightness = value; }

    // Records the name of every start-up, frame and shut-down stage as it runs.
    using TraceHook = std::function<void(const char*)>;
    static void SetTraceHook(TraceHook hook);

protected:
    static void Trace(const char* stage);

    // The game side's part of a frame; false ends the program.
    virtual bool Tick(float frameTime);
    // After each of the frame's update stages: the terrain's ready tiles go up.
    virtual void OnUploadHook() {}
    // Right before rendering.
    virtual void OnEndOfUpdateHook() {}

private:
    void MeasureFrame();

    // Stages of the engine that join later, each at its final place.
    void InitEngineAndWindow() { Trace("engine and window"); }
    void InitPhysics() { Trace("physics"); }
    void InitRenderPipeline() { Trace("render pipeline"); }
    void InitGraphicsManagers() { Trace("graphics managers"); }
    void StartAudio() { Trace("audio"); }
    void InitInput() { Trace("input"); }
    void ClearParticles() { Trace("clear particles"); }
    void DestroyGraphicsManagers() { Trace("destroy graphics managers"); }
    void StopAudio() { Trace("stop audio"); }
    void DestroyInput() { Trace("destroy input"); }
    void DestroyPhysics() { Trace("destroy physics"); }
    void DestroyEngine() { Trace("destroy engine"); }
    // Frame stages of the engine: message pump (false: quit), input, UI, audio,
    // particles, lights, animation, physics, engine update, render.
    bool PumpMessages() { return true; }
    bool UpdateInput() { return true; }
    bool UpdateUI() { return true; }
    bool UpdateAudio() { return true; }
    void UpdateParticles() {}
    void UpdateSunAndLights() {}
    void AnimateEntities() {}
    void StepPhysics();
    void RenderFrame() {}

    inline static EngineApp* s_current = nullptr;

    bool mInitialised = false;
    bool mBaseStarted = false;
    int mFrameSleepMs = 1;
    FrameTimer mTimer;
    int64_t mStartCounter = 0;
    int64_t mLastCounter = 0;
    uint32_t mStartTicks = 0;
    bool mSkipNextFrame = false;
    float mPhysicsTimeOwed = 0.0f;
    float mFlashBrightness = 0.0f;
};
