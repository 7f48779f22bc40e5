#include "app/EngineApp.h"

#include "Game/particles/ParticleManager.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "audio/soundsystem.h"
#include "render/ViewHelper.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vthreads.h"
#include "platform/engine/vtimer.h"
#include "platform/engine/vvideo.h"
#include "platform/os/text.h"
#include "platform/os/time.h"
#include "platform/sound/dsound.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "render/postprocess/glow.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"

#include <cstdlib>
#include <cstring>

namespace {

// Start settings, read once before the window and the renderer exist; the options
// screen writes them for the next start.
BLVariable start_resolution_x("start_resolution_x", 0, BLVariable::kPersistent);
BLVariable start_resolution_y("start_resolution_y", 0, BLVariable::kPersistent);
BLVariable start_lightingdetail("start_lightingdetail", 0, BLVariable::kPersistent);
BLVariable start_upscale("start_upscale", 0, BLVariable::kPersistent);
BLVariable start_shadowdetail("start_shadowdetail", 0, BLVariable::kPersistent);
BLVariable start_postdetail("start_postdetail", 0, BLVariable::kPersistent);
BLVariable start_effectdetail("start_effectdetail", 0, BLVariable::kPersistent);
BLVariable start_antialias("start_antialias", 0, BLVariable::kPersistent);
// The most frames a second the window draws (0: as many as the display shows): spares a
// machine that draws in software, or one on battery. Set on the console while the program
// runs, it holds from the next frame on.
bool MaxFrameRateChanged(BLVariable* variable, bool before, const BLWString&) {
    if (!before)
        if (EngineApp* app = EngineApp::Current()) app->SetMaxFramesPerSecond(variable->GetInt());
    return true;
}
BLVariable start_maxframerate("start_maxframerate", 0, BLVariable::kPersistent, MaxFrameRateChanged);
// A resolution of 0 is the desktop's; the five levels run from 1 to 5, 0 being unset.
[[maybe_unused]] const bool kStartSettingChecks =
    (SetVariableRange(start_resolution_x, 0, 16384), SetVariableRange(start_resolution_y, 0, 16384),
     SetVariableRange(start_lightingdetail, 0, 5), SetVariableRange(start_upscale, 0, 5),
     SetVariableRange(start_shadowdetail, 0, 5), SetVariableRange(start_postdetail, 0, 5),
     SetVariableRange(start_effectdetail, 0, 5), SetVariableTyped(start_antialias),
     SetVariableRange(start_maxframerate, 0, 1000), true);

// The engine's profiling report over the picture (its timers of the last frame), for
// finding what a slow frame spends its time on.
bool ShowProfilingChanged(BLVariable* variable, bool before, const BLWString&) {
    if (!before) VisProfiling_cl::SetShowProfiling(variable->GetBool());
    return true;
}
BLVariable q4_showprofiling("q4_showprofiling", false, 0, ShowProfilingChanged);

// The window's and the 3-D view's size in pixels, set once the window is open. The
// interface lays itself out in 1024 x 768 points and scales by the view's size, so until
// then they hold that virtual size rather than 0 (which would fold every element onto
// the corner).
BLVariable r_xres("r_xres", 1024);
BLVariable r_yres("r_yres", 768);
BLVariable r_xres_view("r_xres_view", 1024);
BLVariable r_yres_view("r_yres_view", 768);
// Seconds without input after which a still picture (a menu, a paused game) rests: what
// animates on its own holds still, so that a machine left at the menu does next to no
// work, above all one that draws in software. 0: never.
BLVariable r_idle_rest("r_idle_rest", 20, BLVariable::kPersistent);
[[maybe_unused]] const bool kIdleRestChecks = (SetVariableRange(r_idle_rest, 0, 3600), true);
// A still picture keeps the unchanged layers over what changes in it (a menu's panels over
// its film) in a picture of their own; off, every layer is drawn in every frame (to
// compare the two).
BLVariable r_stilllayers("r_stilllayers", true);

EngineApp::TraceHook& TraceHookRef() {
    static EngineApp::TraceHook hook;
    return hook;
}

} // namespace

EngineApp::EngineApp() : mMultiProcessor(VThreadManager::GetNumberOfProcessors() > 1) {
    if (!s_current) {
        s_current = this;
        EAppView::SetCurrent(this);
    }
}

EngineApp::~EngineApp() {
    EngineApp::DeInit();
    if (s_current == this) {
        s_current = nullptr;
        EAppView::SetCurrent(nullptr);
    }
}

void EngineApp::SetTraceHook(TraceHook hook) {
    TraceHookRef() = std::move(hook);
}

void EngineApp::Trace(const char* stage) {
    if (TraceHookRef()) TraceHookRef()(stage);
}

bool EngineApp::SetGamma(float gamma) {
    if (!VVideo::SetGamma(gamma, gamma, gamma)) {
        ConPrintAndLog("!failed to set gamma %.4f", gamma);
        return false;
    }
    return true;
}

void EngineApp::SetGameSpeed(float speed) {
    Vision::Timer.SetTimeScale(speed);
}

void EngineApp::ReadStartSettings(VisAppConfig& config) {
    Trace("start settings");
    config.video.width = start_resolution_x.GetInt();
    config.video.height = start_resolution_y.GetInt();
    if (config.video.width < 0 || config.video.height < 0) config.video.width = config.video.height = 0;
    config.video.title = "q4";
    config.maxFramesPerSecond = start_maxframerate.GetInt();
}

int EngineApp::Init(const EngineAppOptions& options) {
    Trace("base library");
    BLBaseInitOptions base;
    base.savedDataFolder = options.savedDataFolder.c_str();
    base.moduleName = options.moduleName.c_str();
    base.singleInstance = options.singleInstance;
    base.changeDirectory = options.changeDirectory;
    if (BLBaseInit(base) == BL_INIT_ALREADY_RUNNING) return kAlreadyRunning;
    mBaseStarted = true;
    // Until the application hands the engine its own file streams, the engine finds the
    // stock media on disk: the start-up's shader libraries are read before that.
    VisDiskFileStreamManager_cl& disk = Vision::File.GetDiskManager();
    if (const BLDevice* device = BLFileSystem::FindDevice(u"base");
        device && disk.GetDataDirectoryCount() == 0) {
        disk.AddDataDirectory(os::WideToUtf8(device->GetFolder().GetText()));
        mAddedDataDirectory = true;
    }
    mMaxFrames = options.maxFrames;
    mFramesRun = 0;

    VisAppConfig config;
    config.sleepMs = options.frameSleepMs;
    config.video.headless = options.headless;
    if (options.headlessWidth > 0 && options.headlessHeight > 0) {
        config.video.virtualWidth = options.headlessWidth;
        config.video.virtualHeight = options.headlessHeight;
    }
    ReadStartSettings(config);
    Trace("engine and window");
    if (!InitEngine(config)) return kInitFailed;
    // The interface lays out on a canvas the 1024 x 768 screen fits into with the window's
    // shape (the window itself at 1024 x 768) and is drawn scaled onto the whole window,
    // so menus look alike on every window and keep to its edges; the 3-D view covers the
    // whole window.
    const ui::Canvas canvas = ui::CanvasForWindow(VVideo::GetXRes(), VVideo::GetYRes());
    ui::SetWindowScale(canvas.scale);
    r_xres.SetInt(canvas.width);
    r_yres.SetInt(canvas.height);
    r_xres_view.SetInt(canvas.width);
    r_yres_view.SetInt(canvas.height);
    // Headless there is no display whose gamma could be set.
    if (!VVideo::IsHeadless()) SetGamma(r_gamma.GetFloat());
    InitPhysics();
    InitRenderPipeline();
    InitGraphicsManagers();
    StartAudio();
    InitInput();

    mStartCounter = os::QueryPerformanceCounter();
    mStartTicks = os::GetTickCount();
    mEngineStart = Vision::Timer.GetTime();
    mTimer.Reset();
    mPictureShown = false;
    mInputEvents = VVideo::GetInputEventCount();
    mLastInput = 0.0;
    mPacedBefore = false;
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
        DestroyRenderPipeline();
        Trace("destroy engine");
        mOverlay2D.ReleaseGL();
        DeInitEngine();
        ui::SetWindowScale(1.0f);
    }
    if (mBaseStarted) {
        mBaseStarted = false;
        Trace("base library shut-down");
        // The base device's folder goes with the base library: an engine started after
        // this one in the process finds only what it adds itself.
        if (mAddedDataDirectory) Vision::File.GetDiskManager().ClearDataDirectories();
        mAddedDataDirectory = false;
        BLBaseShutdown();
    }
}

double EngineApp::TimerGetTime(int mode) const {
    switch (mode) {
        case 0: return Vision::Timer.GetTime() - mEngineStart;
        case 1: return double(os::TicksElapsed(mStartTicks, os::GetTickCount())) / 1000.0;
        case 2: {
            int64_t freq = os::QueryPerformanceFrequency();
            return freq > 0 ? double(os::QueryPerformanceCounter() - mStartCounter) / double(freq) : 0.0;
        }
        default: return 0.0;
    }
}

bool EngineApp::WantsToQuit() {
    return VisionApp_cl::WantsToQuit() || !IsRunning();
}

bool EngineApp::RunFrame() {
    if (!mInitialised) return false;
    if (!VisionApp_cl::RunFrame()) {
        // Window closed or quit asked for: the loop ends after this frame.
        RequestQuit();
        return false;
    }
    if (mMaxFrames > 0 && ++mFramesRun >= mMaxFrames) RequestQuit();
    return IsRunning();
}

bool EngineApp::Tick(float) {
    return true;
}

void EngineApp::StartAudio() {
    Trace("audio");
    // Without a window there is nobody to listen: OpenAL's silent output, unless a
    // device is named.
    if (VVideo::IsHeadless() && !std::getenv("Q4_SOUND_DEVICE")) ::setenv("Q4_SOUND_DEVICE", "null", 0);
    if (::StartAudio() && AHelper::GetInstance()) AHelper::GetInstance()->Soundsample();
}

void EngineApp::StopAudio() {
    Trace("stop audio");
    ::StopAudio();
}

void EngineApp::InitInput() {
    Trace("input");
    ::InitInput(false);
}

void EngineApp::DestroyInput() {
    Trace("destroy input");
    ::DestroyInput();
}

bool EngineApp::OnUpdatePhase(VisAppPhase_e phase) {
    switch (phase) {
        case VIS_PHASE_INPUT:
            // The UI reads the devices as this frame's input left them.
            ::UpdateInput();
            ::UpdateUI();
            return true;
        case VIS_PHASE_AUDIO:
            // Modal frames run this phase too, so sounds and streams go on under dialogs.
            if (Game* game = Game::Current()) game->UpdateAudioListener();
            // A game stepped at a fixed frame time runs on its own clock: the silent
            // output keeps to it, so that a voice lasts its seconds of game time.
            if (Vision::Timer.GetFixedTimeStep() > 0.0f) AdvanceSilentOutput(GetFrameTime());
            ::UpdateAudio();
            return true;
        case VIS_PHASE_TICK:
            if (!Tick(GetFrameTime())) {
                RequestQuit();
                return false;
            }
            return true;
        case VIS_PHASE_SUN_AND_LIGHTS: UpdateSunLight(); return true;
        case VIS_PHASE_PARTICLES:
            // Particles move by frame time and game speed; the engine runs this phase
            // only while the 3-D scene renders.
            if (ParticleManager::Exists()) {
                ParticleManager& particles = ParticleManager::Instance();
                particles.SetFrameTime(GetFrameTime(), GetGameSpeed());
                particles.Update();
            }
            return true;
        default: return true;
    }
}

void EngineApp::OnPreRender() {
    if (Game::Current()) Game::DrawSelectionBox();
    if (ParticleManager::Exists()) ParticleManager::Instance().CollectRenderObjects();
}

namespace {

// The frame's texts go to their pictures with the engine's own screen lines among them.
void EndEngineTextFrame() {
    TextManager* text = TextManager::GetInstance();
    if (!text) return;
    text->DrawEngineScreenTexts(Vision::Game.GetQueuedScreenTexts());
    text->EndFrame();
}

} // namespace

bool EngineApp::WorldMoves() const {
    return IsEditorMode() || (GetRenderScene() && GetGameSpeed() >= kStillSpeed);
}

bool EngineApp::OnNeedsPicture() {
    mOverlayRecorded = false;
    // Frames stepped by their caller (tests, tools) draw every picture.
    if (!IsLoopPacing()) return true;
    if (BitmapManager* bitmaps = BitmapManager::GetInstance()) {
        // Drawing the interface only records it: its digest tells whether it changed.
        EndEngineTextFrame();
        DrawOverlay2D(mOverlay2D);
        bitmaps->DrawAll(mOverlay2D);
        mOverlayRecorded = true;
    }
    if (WorldMoves()) {
        // Every picture differs while the world moves: no digest to take. A moving world
        // counts as use: a pause that follows rests only after its own quiet time.
        VVideo::TakePictureLost();
        mLastInput = TimerGetTime(2);
        mPacedBefore = true;
        mPictureChanged = true;
        mPictureShown = false;
        return true;
    }
    uint64_t digest = mOverlay2D.GetPendingDigest();
    auto fold = [&digest](float f) {
        uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        digest = (digest ^ w) * 1099511628211ull;
    };
    if (GetRenderScene()) {
        fold(1.0f);
        if (const VisContextCamera_cl* camera = Vision::GetMainCamera()) {
            const VisVector_cl& p = camera->GetPosition();
            for (float f : {p.x, p.y, p.z}) fold(f);
            const VisMatrix3x3_cl& r = camera->GetRotationMatrix();
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) fold(r(i, j));
        }
    }
    fold(float(VVideo::GetXRes()));
    fold(float(VVideo::GetYRes()));
    const bool lost = VVideo::TakePictureLost();
    const double now = TimerGetTime(2);
    // The rest counts from the loop's first paced frame (after the start and its films) or
    // the last input, whichever came later.
    if (!mPacedBefore) {
        mPacedBefore = true;
        mLastInput = now;
    }
    if (VVideo::GetInputEventCount() != mInputEvents) {
        mInputEvents = VVideo::GetInputEventCount();
        mLastInput = now;
    }
    const bool resting = r_idle_rest.GetInt() > 0 && now - mLastInput >= r_idle_rest.GetInt();
    mPictureChanged = lost || !mPictureShown || (digest != mShownDigest && !resting);
    if (!mPictureChanged) {
        mOverlay2D.DiscardPending();
        return false;
    }
    mShownDigest = digest;
    mPictureShown = true;
    return true;
}

double EngineApp::GetIdleWait() {
    if (!mInitialised) return 0.0;
    double interval = mPictureChanged ? kChangingInterval : kStillInterval;
    if (WorldMoves()) {
        // A window's moving world draws as fast as its display allows. Without a window
        // (a host on a server, a test) no frame is seen: the frames keep the steps' pace,
        // where a loop that never waits would spin a core.
        if (!VVideo::IsHeadless()) return 0.0;
        interval = kHeadlessWorldInterval;
    }
    const double spent = TimerGetTime(2) - mFrameStart;
    return interval > spent ? interval - spent : 0.0;
}

void EngineApp::OnRenderOverlay() {
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (!bitmaps) return;
    if (mOverlayRecorded) {
        mOverlayRecorded = false;
        if (VVideo::IsHeadless())
            mOverlay2D.DiscardPending();
        else
            FlushOverlay();
        return;
    }
    EndEngineTextFrame();
    if (VVideo::IsHeadless()) {
        DrawOverlay2D(mNull2D);
        bitmaps->DrawAll(mNull2D);
        return;
    }
    DrawOverlay2D(mOverlay2D);
    bitmaps->DrawAll(mOverlay2D);
    FlushOverlay();
}

void EngineApp::FlushOverlay() {
    // A still picture changes only where its digest says (a menu's film under its
    // panels): what lies unchanged over the last change is kept in a picture of its own.
    // A moving world may draw into textures that keep their version (render targets).
    mOverlay2D.SetStillLayersKept(r_stilllayers.GetBool() && !WorldMoves());
    mOverlay2D.Flush(VVideo::GetXRes(), VVideo::GetYRes(), r_xres.GetInt(), r_yres.GetInt());
}

void EngineApp::ClearParticles() {
    Trace("clear particles");
    if (ParticleManager::Exists()) ParticleManager::Instance().Clear();
}

void EngineApp::OnAfterPhase(VisAppPhase_e phase) {
    if (phase == VIS_PHASE_MESSAGES) {
        mFrameStart = TimerGetTime(2);
        mTimer.AddFrame(GetFrameTime());
        if (TimeManager::Exists()) TimeManager::GetInstance()->Update();
    }
    OnUploadHook();
}

void EngineApp::InitGraphicsManagers() {
    Trace("graphics managers");
    // The UI's clocks read the application's: its time, the last and the smoothed frame,
    // and the running sums of both.
    AppClockSources clocks;
    clocks.appTime = [] { return double(Game::GetAppTime()); };
    clocks.frameTime = [] { return s_current ? s_current->mTimer.GetFrameTime() : 0.0f; };
    clocks.smoothedFrameTime = [] { return s_current ? s_current->mTimer.GetSmoothedFrameTime() : 0.0f; };
    clocks.runningTime = [] { return s_current ? s_current->mTimer.GetRunningTime() : 0.0; };
    clocks.rawRunningTime = [] { return s_current ? s_current->mTimer.GetRawRunningTime() : 0.0; };
    SetAppClockSources(clocks);
    TimeManager::CreateInstance();
    BitmapManager::CreateInstance();
    ParticleManager::Instance().Init();
    ViewHelper::Create();
    TextManager::CreateInstance();
}

void EngineApp::DestroyGraphicsManagers() {
    Trace("destroy graphics managers");
    TextManager::DestroyInstance();
    ViewHelper::Destroy();
    ParticleManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    TimeManager::DestroyInstance();
}

void EngineApp::InitPhysics() {
    Trace("physics");
    InitPhysX();
    mPhysicsWorld = EPhysicsWorld::GetInstance();
    // The world's debug geometry is drawn through the engine's game object.
    if (mPhysicsWorld) mPhysicsWorld->SetDebugGame(&Vision::Game);
    // With a worker task the world simulates after the engine's update loop and its
    // results are fetched once the frame is rendered.
    SetPhysicsWorkerMode(mPhysicsWorld && mPhysicsWorld->HasWorkerTask());
}

void EngineApp::DestroyPhysics() {
    Trace("destroy physics");
    mPhysicsWorld = nullptr;
    EPhysicsWorld::DestroyInstance();
}

void EngineApp::OnPhysicsSimulate() {
    // The physics world simulates what the steps owe it, once per frame.
    if (mPhysicsWorld) mPhysicsWorld->Simulate(mPhysicsTimeOwed);
    mPhysicsTimeOwed = 0.0f;
}

void EngineApp::OnPhysicsFetch() {
    if (mPhysicsWorld) mPhysicsWorld->FetchResults();
}

void EngineApp::OnPhysicsFinishPending() {
    if (mPhysicsWorld) mPhysicsWorld->FinishPending();
}

void EngineApp::SetGlow(bool active, float bias, float exponent, float scale, float blurOffset) {
    mRenderSettings.glowActive = active;
    mRenderSettings.glowBias = bias;
    mRenderSettings.glowExponent = exponent;
    mRenderSettings.glowScale = scale;
    mRenderSettings.glowBlurOffset = blurOffset;
    if (!mGlow) return;
    mGlow->SetActive(active);
    if (!active) return;
    mGlow->SetGlowParameters(bias, exponent, scale);
    mGlow->SetBlurWidth(blurOffset);
}

void EngineApp::SetToneMapping(float saturation, float contrast, float brightness) {
    mRenderSettings.saturation = saturation;
    mRenderSettings.contrast = contrast;
    mRenderSettings.brightness = brightness;
    ApplyToneMapping();
}
