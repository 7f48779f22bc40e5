#include "platform/engine/vapp.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vthreads.h"
#include "platform/engine/vtimer.h"
#include "platform/engine/vvideo.h"
#include "platform/engine/vvisibility.h"
#include "platform/os/threads.h"
#include "platform/os/time.h"

#include <algorithm>
#include <vector>

namespace {
IVisApp_cl* g_app = nullptr;
} // namespace

IVisApp_cl* Vision::GetApplication() {
    return g_app;
}

void Vision::SetApplication(IVisApp_cl* app) {
    g_app = app;
}

VisionApp_cl::VisionApp_cl() {
    if (!g_app) g_app = this;
}

VisionApp_cl::~VisionApp_cl() {
    if (m_bInit) DeInitEngine();
    if (g_app == this) g_app = nullptr;
}

bool VisionApp_cl::InitEngine(const VisAppConfig& cfg) {
    if (m_bInit) return false;
    VVideo::Init(cfg.video);
    m_iSleepMs = cfg.sleepMs;
    m_bPaceFrames = cfg.video.vsync;
    m_iMaxFramesPerSecond = std::max(cfg.maxFramesPerSecond, 0);
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VInputDeviceManagerPC::Init();
    VInputDeviceManagerPC::GetKeyboard().Init(2, true);
    VInputDeviceManagerPC::GetMouse().Init(2, true, true);
    Vision::GetThreadManager().Init(cfg.workerThreads);
    Vision::Timer.Reset();
    Vision::Renderer.ResetLighting();
    m_bInit = true;
    m_bEnded = false;
    m_bWantsToQuit = false;
    m_bLoopPaces = false;
    Vision::Callbacks.OnEngineInit.TriggerCallbacks();
    OnEngineInitialized();
    return true;
}

void VisionApp_cl::DeInitEngine() {
    if (!m_bInit) return;
    OnEngineDeInitializing();
    Vision::Callbacks.OnEngineDeInit.TriggerCallbacks();
    Vision::Game.RemoveAllEntities();
    Vision::Game.ClearDebugQueue();
    Vision::GetThreadManager().DeInit();
    VInputDeviceManagerPC::DeInit();
    VVideo::DeInit();
    m_bInit = false;
}

void VisionApp_cl::UpdateTimer() {
    Vision::Timer.Update();
    m_fFrameTime = Vision::Timer.GetUnscaledTimeDifference();
    m_frameTimes[m_iFrameTimeNext] = m_fFrameTime;
    m_iFrameTimeNext = (m_iFrameTimeNext + 1) % 30;
    if (m_iFrameTimeCount < 30) ++m_iFrameTimeCount;
    float sum = 0.0f;
    for (int i = 0; i < m_iFrameTimeCount; ++i) sum += m_frameTimes[i];
    m_fSmoothedFrameTime = sum / float(m_iFrameTimeCount);
    VManagedResource::g_fGlobalTime += m_fFrameTime;
}

// The message pump, then input, UI, audio (and the tick), each only if the one before
// succeeded. False when the pump reported a quit.
bool VisionApp_cl::PumpAndChain(bool includeTick) {
    if (!VVideo::PumpMessages()) return false;
    OnAfterPhase(VIS_PHASE_MESSAGES);
    const VisAppPhase_e chain[] = {VIS_PHASE_INPUT, VIS_PHASE_UI, VIS_PHASE_AUDIO, VIS_PHASE_TICK};
    for (VisAppPhase_e p : chain) {
        if (p == VIS_PHASE_TICK && !includeTick) break;
        if (!OnUpdatePhase(p)) break;
        OnAfterPhase(p);
    }
    return true;
}

void VisionApp_cl::RenderContexts(bool guiOnly) {
    Vision::Renderer.BeginFrameCounters();
    Vision::Renderer.SetTime(float(VManagedResource::g_fGlobalTime));
    Vision::Renderer.BeginGPUTimer("Frame");
    VisRenderer_BeginFrame(VVideo::GetXRes(), VVideo::GetYRes());
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    // The engine's contexts and the renderer nodes' by priority. A context may remove
    // itself or another one while rendering: each is looked up again before it renders.
    // Without a window nobody sees the scene: a host on a server and a test that records
    // nothing skip its contexts, which cost as much as the steps of the world they show.
    // The interface still draws (into nothing) for what it keeps of a frame.
    const bool sceneSeen = !VVideo::IsHeadless() || Vision::Recorder.IsEnabled();
    const bool scene = !guiOnly && m_bRenderScene && sceneSeen;
    const std::vector<VisRenderContext_cl*> contexts = VisRenderer_GetFrameContexts();
    for (VisRenderContext_cl* c : contexts) {
        const std::vector<VisRenderContext_cl*> now = VisRenderer_GetFrameContexts();
        if (std::find(now.begin(), now.end(), c) == now.end()) continue;
        if (!c->GetRenderingEnabled()) continue;
        if (!c->IsGuiContext() && !scene) continue;
        if (VisVisibilityCollector_cl* v = c->GetVisibilityCollector()) v->PerformVisibilityDetermination();
        Vision::Recorder.RecordContext(c->GetName(), c->GetPriority());
        VisRenderContext_cl::SetCurrentContext(c);
        VisRenderer_BeginContext(*c);
        c->Render();
        if (c == main) {
            VisRenderHookDataObject_cl data(&Vision::Callbacks.OnRenderHook, 0);
            if (Vision::Callbacks.OnRenderHook.GetCallbackCount() > 0) Vision::Recorder.RecordHook(0);
            Vision::Callbacks.OnRenderHook.TriggerCallbacks(&data);
            Vision::Game.RenderLines();
        }
    }
    VisRenderContext_cl::SetCurrentContext(nullptr); // back to the window
    // Each enabled renderer node hears once per frame that its contexts have rendered.
    if (scene)
        for (int i = 0; i < 4; ++i)
            if (IVRendererNode* node = VisRenderer_GetRendererNode(i); node && node->GetRenderingEnabled()) {
                VisObjectDataObject_cl data(&Vision::Callbacks.OnRendererNodeRendered, node);
                Vision::Callbacks.OnRendererNodeRendered.TriggerCallbacks(&data);
            }
    OnRenderOverlay();
    VisRenderer_DrawDebugQueue2D(Vision::Game, VVideo::GetXRes(), VVideo::GetYRes());
    if (VisProfiling_cl::GetShowProfiling()) VisProfiling_cl::RenderProfilingInfo();
    Vision::Renderer.EndGPUTimer();
}

double VFramePacer::Delay(double now) const {
    if (!mStarted || mInterval <= 0.0) return 0.0;
    const double due = mLast + mInterval;
    return due > now ? due - now : 0.0;
}

double VisionApp_cl::PacedInterval() const {
    const int hz = VVideo::GetRefreshRate();
    double interval = 1.0 / double(hz > 0 ? hz : 60);
    // Without the 3-D scene only the interface is drawn (menus over a film of 25 frames
    // a second): its films' own rate looks the same and spares the machine, above all
    // one that draws in software.
    if (!m_bRenderScene) interval = std::max(interval, 1.0 / double(kInterfaceFramesPerSecond));
    if (m_iMaxFramesPerSecond > 0) interval = std::max(interval, 1.0 / double(m_iMaxFramesPerSecond));
    return interval;
}

bool VisionApp_cl::OnPaceWait(double seconds) {
    os::Sleep(unsigned(seconds * 1000.0));
    return false;
}

void VisionApp_cl::PaceFrame() {
    // Headless nothing is shown, and a window made without waiting for the display
    // (tests, measurements) asks for every frame it can get: no pacing.
    if (VVideo::IsHeadless() || !m_bPaceFrames) {
        m_pacer.SetInterval(0.0);
        return;
    }
    m_pacer.SetInterval(PacedInterval());
    const int64_t frequency = os::QueryPerformanceFrequency();
    if (frequency <= 0) return;
    auto now = [&] { return double(os::QueryPerformanceCounter()) / double(frequency); };
    for (;;) {
        const double wait = m_pacer.Delay(now());
        if (wait < 0.001 || !OnPaceWait(wait)) break;
        m_pacer.SetInterval(PacedInterval());
    }
    m_pacer.Started(now());
}

bool VisionApp_cl::RunFrame() {
    if (!m_bInit || m_bEnded) return false;
    if (m_iSleepMs) os::Sleep(m_iSleepMs);
    PaceFrame();
    UpdateTimer();

    if (m_bSkipNextFrame) {
        m_bSkipNextFrame = false;
        if (!VVideo::PumpMessages()) {
            m_bEnded = true;
            return false;
        }
        if (m_bPhysicsWorker) OnPhysicsFinishPending();
        return true;
    }

    if (!PumpAndChain(true)) {
        m_bWantsToQuit = true;
        m_bEnded = true;
        return false;
    }
    if (m_bRenderScene) {
        OnUpdatePhase(VIS_PHASE_PARTICLES);
        OnAfterPhase(VIS_PHASE_PARTICLES);
    }
    // Flickering and pulsing lights play their colour curves at the game's speed.
    VisLightSource_cl::AdvanceColorAnimations(Vision::Timer.GetTimeDifference());
    OnUpdatePhase(VIS_PHASE_SUN_AND_LIGHTS);
    OnAfterPhase(VIS_PHASE_SUN_AND_LIGHTS);

    const bool quit = WantsToQuit();
    OnAfterPhase(VIS_PHASE_QUIT_CHECK);
    if (quit) {
        m_bEnded = true;
        return false;
    }

    const float dt = Vision::Timer.GetTimeDifference();
    Vision::Game.RunEntityAnimation(dt);
    OnUpdatePhase(VIS_PHASE_ANIMATION);
    OnAfterPhase(VIS_PHASE_ANIMATION);

    if (!m_bPhysicsWorker) {
        OnPhysicsSimulate();
        OnPhysicsFetch();
    }
    Vision::Callbacks.OnUpdateSceneBegin.TriggerCallbacks();
    Vision::Game.RunEntityPreThink();
    Vision::Game.RunEntityThink();
    OnUpdatePhase(VIS_PHASE_ENGINE_UPDATE);
    if (m_bPhysicsWorker) OnPhysicsSimulate();
    OnAfterPhase(VIS_PHASE_ENGINE_UPDATE);

    if (m_bRenderScene) OnEndOfUpdate();
    Vision::Callbacks.OnUpdateSceneFinished.TriggerCallbacks();
    OnPreRender();
    Vision::Callbacks.OnFrameUpdatePreRender.TriggerCallbacks();
    const bool picture = OnNeedsPicture();
    if (picture) RenderContexts(false);
    OnFinishScene();
    if (m_bPhysicsWorker) OnPhysicsFetch();
    if (picture) {
        VVideo::Present();
        ++m_iPictureCount;
    }
    Vision::Game.ClearDebugQueue();
    VisProfiling_cl::EndFrame();
    Vision::Callbacks.OnFinishFrame.TriggerCallbacks();
    ++m_iFrameCount;
    return true;
}

void VisionApp_cl::WaitForNextFrame() {
    if (!m_bInit || m_bEnded) return;
    m_bLoopPaces = true;
    const double wait = GetIdleWait();
    if (wait > 0.0) VVideo::WaitForEvent(wait);
}

void VisionApp_cl::RunModalFrame() {
    if (!m_bInit) return;
    UpdateTimer();
    if (!PumpAndChain(false)) {
        // Modal loops end on WantsToQuit; the quit also stays pending for the main loop.
        m_bWantsToQuit = true;
        VVideo::RequestQuit();
        return;
    }
    RenderContexts(true);
    VVideo::Present();
    Vision::Game.ClearDebugQueue();
}

int VisRunApplication(VisionApp_cl& app, const VisAppConfig& cfg) {
    if (!app.InitEngine(cfg)) {
        Vision::Error.SystemMessage("The engine could not start");
        return 1;
    }
    while (app.RunFrame()) app.WaitForNextFrame();
    app.DeInitEngine();
    return 0;
}
