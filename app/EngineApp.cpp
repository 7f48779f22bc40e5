#include "app/EngineApp.h"

#include "platform/os/threads.h"
#include "platform/os/time.h"
#include "re_dodeziz/baselib.h"

namespace {

EngineApp::TraceHook& TraceHookRef() {
    static EngineApp::TraceHook hook;
    return hook;
}

} // namespace

EngineApp::EngineApp() {
    if (!s_current) s_current = this;
}

EngineApp::~EngineApp() {
    if (mInitialised || mBaseStarted) EngineApp::DeInit();
    if (s_current == this) s_current = nullptr;
}

void EngineApp::SetTraceHook(TraceHook hook) {
    TraceHookRef() = std::move(hook);
}

void EngineApp::Trace(const char* stage) {
    if (TraceHookRef()) TraceHookRef()(stage);
}

int EngineApp::Init(const EngineAppOptions& options) {
    mFrameSleepMs = options.frameSleepMs;
    Trace("base library");
    BLBaseInitOptions base;
    base.savedDataFolder = options.savedDataFolder.c_str();
    base.moduleName = options.moduleName.c_str();
    base.singleInstance = options.singleInstance;
    base.changeDirectory = options.changeDirectory;
    if (BLBaseInit(base) == BL_INIT_ALREADY_RUNNING) return kAlreadyRunning;
    mBaseStarted = true;

    InitEngineAndWindow();
    InitPhysics();
    InitRenderPipeline();
    InitGraphicsManagers();
    StartAudio();
    InitInput();

    mStartCounter = mLastCounter = os::QueryPerformanceCounter();
    mStartTicks = os::GetTickCount();
    mTimer.Reset();
    mInitialised = true;
    return kInitOk;
}

void EngineApp::DeInit() {
    if (mInitialised) {
        mInitialised = false;
        ClearParticles();
        DestroyGraphicsManagers();
        StopAudio();
        DestroyInput();
        DestroyPhysics();
        DestroyEngine();
    }
    if (mBaseStarted) {
        mBaseStarted = false;
        Trace("base library shut-down");
        BLBaseShutdown();
    }
}

void EngineApp::MeasureFrame() {
    int64_t now = os::QueryPerformanceCounter();
    int64_t freq = os::QueryPerformanceFrequency();
    float measured = freq > 0 ? float(double(now - mLastCounter) / double(freq)) : 0.0f;
    mLastCounter = now;
    mTimer.AddFrame(measured);
}

double EngineApp::TimerGetTime(int mode) const {
    switch (mode) {
        case 1: return double(os::TicksElapsed(mStartTicks, os::GetTickCount())) / 1000.0;
        case 2: {
            int64_t freq = os::QueryPerformanceFrequency();
            return freq > 0 ? double(os::QueryPerformanceCounter() - mStartCounter) / double(freq) : 0.0;
        }
        default: return 0.0;
    }
}

bool EngineApp::Tick(float) {
    return true;
}

void EngineApp::StepPhysics() {
    // The physics world simulates what the steps owe it once per frame.
    mPhysicsTimeOwed = 0.0f;
}

bool EngineApp::RunFrame() {
    if (!mInitialised) return false;
    if (mFrameSleepMs > 0) os::Sleep(uint32_t(mFrameSleepMs));
    MeasureFrame();
    if (!PumpMessages()) {
        RequestQuit();
        return false;
    }
    OnUploadHook();
    // Each stage only if the one before succeeded.
    bool ok = UpdateInput();
    if (ok) {
        OnUploadHook();
        ok = UpdateUI();
    }
    if (ok) {
        OnUploadHook();
        ok = UpdateAudio();
    }
    if (ok) {
        OnUploadHook();
        ok = Tick(mTimer.GetFrameTime());
        if (!ok) RequestQuit();
    }
    OnUploadHook();
    UpdateParticles();
    OnUploadHook();
    UpdateSunAndLights();
    OnUploadHook();
    AnimateEntities();
    StepPhysics();
    OnUploadHook();
    if (mSkipNextFrame) {
        mSkipNextFrame = false;
    } else {
        OnEndOfUpdateHook();
        RenderFrame();
    }
    return IsRunning();
}

void EngineApp::RunModalFrame() {
    if (!mInitialised) return;
    MeasureFrame();
    if (!PumpMessages()) RequestQuit();
    UpdateInput();
    UpdateUI();
    UpdateAudio();
}
