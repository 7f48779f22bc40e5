/*
 * Drives the application object through headless frames and compares the order of its hook calls
 * with fixed lists. The fixture starts the engine before each of its tests and points g_log at the
 * app's own log, so entities and render hooks write into the same sequence as the app's overrides.
 * A frame test then changes one switch, runs a full or a modal frame and reads the log. The
 * engine's globals outlive one app, so the fixture puts the timer and the hooks back afterwards.
 * The tests outside the fixture use the mouse device, allocator, thread manager, profiler and
 * frame pacer directly, or start a plain app of their own.
 */
#include "platform/engine/vapp.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vmemory.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vthreads.h"
#include "platform/engine/vtimer.h"
#include "platform/engine/vvideo.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

namespace {

// Indexes the table with the enum's value, so the words must stay in the order of VisAppPhase_e.
// There is no range check: a value beyond the ten entries reads past the table.
const char* PhaseName(VisAppPhase_e p) {
    static const char* names[] = {"messages",  "input", "ui",   "audio",     "tick",
                                  "particles", "sun",   "quit", "animation", "engine"};
    return names[p];
}

// Points to the log of the fixture's app while a test runs. Lambdas without captures and entities
// made by class name have no other way to reach the app. They use it without a null check, so they
// may run only between SetUp and the end of TearDown.
std::vector<std::string>* g_log = nullptr;

// Logs the entity calls into the app's sequence, which shows where animation and thinking fall
// between the phases. The engine creates it by name, so its type has to be registered first.
class AnimatedEntity : public VisBaseEntity_cl {
public:
    VIS_DECLARE_TYPE(AnimatedEntity)
    void HandleAnimations(float) override { g_log->push_back("entity animation"); }
    void PreThinkFunction() override { g_log->push_back("entity prethink"); }
    void ThinkFunction() override { g_log->push_back("entity think"); }
};
VIS_IMPLEMENT_CREATABLE(AnimatedEntity, VisBaseEntity_cl, &Vision::GetEngineModule(), nullptr);

// Each override writes its entry into log, and the order of the entries is what the tests check.
class RecordingApp : public VisionApp_cl {
public:
    std::vector<std::string> log;
    // The phase whose update reports failure. The default matches none of the phases that run, so
    // updates succeed until a test sets it.
    VisAppPhase_e failAt = VIS_PHASE_COUNT;
    // The answer of WantsToQuit below. That override hides the base class's own check, so tests of
    // the real one use a plain VisionApp_cl.
    bool quitAtCheck = false;

    // The entry is written before the result is formed, so a failing phase still shows its
    // "update" line and lacks only the "upload after" line.
    bool OnUpdatePhase(VisAppPhase_e p) override {
        log.push_back(std::string("update ") + PhaseName(p));
        return p != failAt;
    }
    void OnAfterPhase(VisAppPhase_e p) override {
        log.push_back(std::string("upload after ") + PhaseName(p));
    }
    void OnEndOfUpdate() override { log.push_back("end of update"); }
    void OnPreRender() override { log.push_back("pre-render"); }
    void OnRenderOverlay() override { log.push_back("overlay"); }
    void OnFinishScene() override { log.push_back("finish scene"); }
    void OnPhysicsSimulate() override { log.push_back("physics simulate"); }
    void OnPhysicsFetch() override { log.push_back("physics fetch"); }
    void OnPhysicsFinishPending() override { log.push_back("physics finish pending"); }
    bool WantsToQuit() override { return quitAtCheck; }
};

class AppTest : public testing::Test {
protected:
    // A failed start ends SetUp at the assertion; googletest then skips the test body but still
    // calls TearDown.
    void SetUp() override {
        g_log = &app.log;
        // A lambda without captures cannot reach the fixture object, so the reports go to a static
        // member. Being static, it also keeps the texts of the previous test until it is cleared.
        Vision::Error.SetReportHook([](int, const char* text) { s_reports.push_back(text); });
        s_reports.clear();
        VisAppConfig cfg;
        cfg.video.headless = true;
        // With no worker threads tasks run inline, which keeps the order of log entries
        // repeatable.
        cfg.workerThreads = 0;
        cfg.sleepMs = 0;
        ASSERT_TRUE(app.InitEngine(cfg));
        Vision::GetTypeManager().RegisterType(&AnimatedEntity::classAnimatedEntity);
        // A fixed step replaces the measured time, so results do not depend on how fast the
        // machine runs.
        Vision::Timer.SetFixedTimeStep(0.02f);
        // The main context renders through a hook so that the test sees it.
        Vision::Contexts.GetMainRenderContext()->SetRenderHook(
            [](VisRenderContext_cl&) { g_log->push_back("render main context"); });
        // Drops what was logged during the start; the expected lists begin with the first frame's
        // entries.
        app.log.clear();
    }
    // The render hook goes while the engine still has its main context. g_log is cleared last, so
    // a call that logs during shut-down still finds a valid pointer.
    void TearDown() override {
        Vision::Contexts.GetMainRenderContext()->SetRenderHook(nullptr);
        Vision::Timer.SetFixedTimeStep(0.0f);
        Vision::Timer.SetTimeScale(1.0f);
        app.DeInitEngine();
        Vision::Error.SetReportHook(nullptr);
        g_log = nullptr;
    }
    static std::vector<std::string> s_reports;
    RecordingApp app;
};
std::vector<std::string> AppTest::s_reports;

// The first half asks the video layer for things only a window could give and expects refusals or
// empty answers, with the default size of 1024 across. The second half restarts with a virtual
// size of 640 by 480 and expects the view to follow it.
TEST_F(AppTest, HeadlessStartIsLogged) {
    EXPECT_TRUE(VVideo::IsHeadless());
    EXPECT_EQ(VVideo::GetWindowHandle(), nullptr);
    EXPECT_EQ(VVideo::GetAdapterModeCount(), 0);
    EXPECT_FALSE(VVideo::SetGamma(1.2f, 1.2f, 1.2f)) << "no display: the failure path";
    EXPECT_FALSE(VVideo::HasFocus());
    EXPECT_EQ(VVideo::GetXRes(), 1024);
    EXPECT_EQ(Vision::Contexts.GetMainRenderContext()->GetWidth(), 1024);
    // The start-up report was made before SetUp's hook: start again to see it.
    app.DeInitEngine();
    // Cleared between stop and start, so s_reports[0] is the first report of the new start and not
    // one from shut-down.
    s_reports.clear();
    VisAppConfig cfg;
    cfg.video.headless = true;
    cfg.video.virtualWidth = 640;
    cfg.video.virtualHeight = 480;
    cfg.workerThreads = 0;
    ASSERT_TRUE(app.InitEngine(cfg));
    ASSERT_FALSE(s_reports.empty());
    EXPECT_NE(s_reports[0].find("headless"), std::string::npos) << s_reports[0];
    EXPECT_EQ(Vision::Contexts.GetMainRenderContext()->GetHeight(), 480);
}

// A second start draws with a fresh light, not with the night and fog the first one ended in.
TEST_F(AppTest, AStartForgetsTheLightOfTheRunBefore) {
    // These values differ from zero, so the zeros read after the restart show a reset and not
    // merely untouched defaults.
    Vision::Renderer.SetGlobalAmbientColor(0.3f, 0.2f, 0.1f);
    Vision::Renderer.SetFog(true, 100.0f, 900.0f, VColorRef(10, 20, 30, 255));
    app.DeInitEngine();
    VisAppConfig cfg;
    cfg.video.headless = true;
    cfg.workerThreads = 0;
    ASSERT_TRUE(app.InitEngine(cfg));
    float ambient[4], fog[4], fogColour[4];
    Vision::Renderer.GetGlobalAmbientColor(ambient);
    Vision::Renderer.GetFog(fog, fogColour);
    EXPECT_EQ(ambient[0], 0.0f);
    EXPECT_EQ(ambient[2], 0.0f);
    EXPECT_EQ(fog[2], 0.0f) << "fog off";
}

// A headless frame reads SDL's event queue, which a headless start keeps without a window:
// a script's or a test's pushed events reach the devices as a window system's would.
TEST_F(AppTest, HeadlessFrameReadsTheEventQueue) {
    ASSERT_TRUE(VVideo::IsHeadless());
    // Remembers whether the event subsystem was already running, so that the end of the test stops
    // it only if the test started it.
    const bool wasUp = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    if (!wasUp) ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = 40;
    ev.motion.y = 20;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure, so a plain truth test would let errors pass.
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    // SDL_Event is a union: without the reset, bytes of the motion event would remain in the
    // fields of the button event.
    ev = SDL_Event{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_RIGHT;
    // The press carries its own position, one pixel past the motion's 40, 20. Reading 41, 21 after
    // the frame shows that a button event moves the pointer too.
    ev.button.x = 41;
    ev.button.y = 21;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    ev = SDL_Event{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ev.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(VInputDeviceManagerPC::GetMouse().GetControlValue(CT_MOUSE_ABS_X), 41);
    EXPECT_EQ(VInputDeviceManagerPC::GetMouse().GetControlValue(CT_MOUSE_ABS_Y), 21);
    EXPECT_NE(VInputDeviceManagerPC::GetMouse().GetControlValue(CT_MOUSE_RIGHT_BUTTON), 0);
    // 89 is the engine's key number for Escape, as VisInput_MapSdlKey returns it.
    EXPECT_NE(VInputDeviceManagerPC::GetKeyboard().GetControlValue(89), 0) << "Escape down";
    // With a null buffer SDL_PEEKEVENT only counts the waiting events and removes none, so 0 means
    // that the frame drained the queue.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0) << "all read";
    // A quit request in the queue ends the loop as closing the window does.
    ev = SDL_Event{};
    ev.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    EXPECT_FALSE(app.RunFrame());
    // The devices are reached through static getters and live longer than the app. The right
    // button and Escape were pressed but never released, and would stay down for later tests.
    VInputDeviceManagerPC::GetMouse().ReleaseAll();
    VInputDeviceManagerPC::GetKeyboard().ReleaseAll();
    if (!wasUp) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A game started again in the same process begins with the pointer nowhere in particular:
// the last one's pointer, left over a button, lit that button in the next one's menu.
TEST(MouseDevice, ATakenDownDeviceForgetsThePointerAndItsButtons) {
    // Position, button and wheel all get a value other than zero first, so each check after the
    // second Init shows that something was forgotten.
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    mouse.Init(2, true, false);
    mouse.HandleMotion(335, 640);
    mouse.HandleButton(0, true);
    mouse.HandleWheel(2);
    mouse.DeInit();
    mouse.Init(2, true, false);
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_ABS_X), 0);
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_ABS_Y), 0);
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_LEFT_BUTTON), 0);
    EXPECT_EQ(mouse.GetControlValue(CT_MOUSE_WHEEL), 0);
    mouse.DeInit();
}

// Headless, the scene's contexts render only for a recorder (a test looking at the frame's
// work); the interface draws either way.
TEST_F(AppTest, FrameRunsThePhasesInOrder) {
    // One entity puts its own lines into the list: animation before "update animation", and
    // prethink and think between the physics fetch and "update engine".
    Vision::Game.CreateEntity("AnimatedEntity", VisVector_cl(0, 0, 0));
    Vision::Recorder.SetEnabled(true);
    ASSERT_TRUE(app.RunFrame());
    Vision::Recorder.SetEnabled(false);
    Vision::Recorder.Clear();
    // Messages and quit have an "upload after" line but no "update" line, because the frame
    // handles them without calling OnUpdatePhase. Physics is simulated and fetched back to back
    // here, so entities think with this frame's results.
    std::vector<std::string> expect = {
        "upload after messages",
        "update input",
        "upload after input",
        "update ui",
        "upload after ui",
        "update audio",
        "upload after audio",
        "update tick",
        "upload after tick",
        "update particles",
        "upload after particles",
        "update sun",
        "upload after sun",
        "upload after quit",
        "entity animation",
        "update animation",
        "upload after animation",
        "physics simulate",
        "physics fetch",
        "entity prethink",
        "entity think",
        "update engine",
        "upload after engine",
        "end of update",
        "pre-render",
        "render main context",
        "overlay",
        "finish scene",
    };
    EXPECT_EQ(app.log, expect);
    EXPECT_EQ(app.GetFrameCount(), 1);

    app.log.clear();
    ASSERT_TRUE(app.RunFrame());
    // The entity is still alive, so the second frame must give the same list less this one entry.
    // Switching the recorder off may change nothing else.
    expect.erase(std::find(expect.begin(), expect.end(), "render main context"));
    EXPECT_EQ(app.log, expect) << "nobody sees or records the scene";
}

// In worker mode the simulation starts after "update engine" and is fetched after "finish scene",
// so it can run while the frame is drawn. With the scene off, the particle phase and the main
// context drop out. No entity was created, so its lines are missing as well.
TEST_F(AppTest, WorkerPhysicsAndSceneOffChangeTheFrame) {
    app.SetPhysicsWorkerMode(true);
    app.SetRenderScene(false);
    ASSERT_TRUE(app.RunFrame());
    const std::vector<std::string> expect = {
        "upload after messages",
        "update input",
        "upload after input",
        "update ui",
        "upload after ui",
        "update audio",
        "upload after audio",
        "update tick",
        "upload after tick",
        "update sun",
        "upload after sun",
        "upload after quit",
        "update animation",
        "upload after animation",
        "update engine",
        "physics simulate",
        "upload after engine",
        "pre-render",
        "overlay",
        "finish scene",
        "physics fetch",
    };
    EXPECT_EQ(app.log, expect);
}

TEST_F(AppTest, AFailingPhaseStopsTheChainButNotTheFrame) {
    app.failAt = VIS_PHASE_UI;
    Vision::Recorder.SetEnabled(true);
    ASSERT_TRUE(app.RunFrame());
    Vision::Recorder.SetEnabled(false);
    Vision::Recorder.Clear();
    // The failing phase logs "update ui" without its "upload after" line. The chain then breaks
    // off: audio and tick are passed over and the next entry is already the particle phase. Only
    // the first five entries are compared, and the search below shows that the scene is still
    // drawn.
    const std::vector<std::string> head(app.log.begin(), app.log.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"upload after messages", "update input", "upload after input",
                                              "update ui", "update particles"}));
    EXPECT_NE(std::find(app.log.begin(), app.log.end(), "render main context"), app.log.end());
}

TEST_F(AppTest, QuitCheckEndsTheLoop) {
    app.quitAtCheck = true;
    EXPECT_FALSE(app.RunFrame());
    // The quit phase still gets its after-phase call; nothing of the frame runs behind it.
    EXPECT_EQ(app.log.back(), "upload after quit");
    EXPECT_FALSE(app.RunFrame()) << "stays ended";
    app.quitAtCheck = false;
    VVideo::RequestQuit();
}

TEST_F(AppTest, PumpQuitEndsTheLoop) {
    // A request that is pending before the frame is noticed while messages are pumped. The frame
    // ends there, before the first hook, so not even "upload after messages" is logged.
    VVideo::RequestQuit();
    EXPECT_FALSE(app.RunFrame());
    EXPECT_TRUE(app.log.empty());
}

TEST(AppQuit, InterruptEndsAHeadlessRun) {
    VisionApp_cl app;
    VisAppConfig cfg;
    cfg.video.headless = true;
    cfg.workerThreads = 0;
    cfg.sleepMs = 0;
    ASSERT_TRUE(app.InitEngine(cfg));
    EXPECT_TRUE(app.RunFrame());
    // raise runs the handler in this thread before it returns, so the request is in place for the
    // next RunFrame. This relies on the engine's own handler, since the default action of SIGINT
    // ends the process.
    std::raise(SIGINT);
    EXPECT_FALSE(app.RunFrame());
    // RunFrame has reported the end but has not used up the request, so code that asks later still
    // sees it.
    EXPECT_TRUE(app.WantsToQuit());
    app.DeInitEngine();
}

TEST(AppQuit, ClosingDuringAModalLoopIsSeenByWantsToQuit) {
    VisionApp_cl app;
    VisAppConfig cfg;
    cfg.video.headless = true;
    cfg.workerThreads = 0;
    cfg.sleepMs = 0;
    ASSERT_TRUE(app.InitEngine(cfg));
    int frames = 0;
    // The request comes just before the third modal frame, so the next check of the condition ends
    // the loop with frames at 3. The limit of 100 keeps a lost request from hanging the test.
    while (!app.WantsToQuit() && frames < 100) {
        if (++frames == 3) VVideo::RequestQuit(); // the window closes during a modal film
        app.RunModalFrame();
    }
    EXPECT_EQ(frames, 3);
    // The modal loop saw the request without consuming it, so the outer loop ends as well.
    EXPECT_FALSE(app.RunFrame()) << "the main loop ends too";
    app.DeInitEngine();
}

TEST_F(AppTest, SkippedFrameOnlyFinishesPhysics) {
    app.SetPhysicsWorkerMode(true);
    // The skip holds for one frame. Even that frame has to finish a physics step that may still be
    // pending in worker mode, which is its single log entry.
    app.SkipNextFrame();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.log, std::vector<std::string>{"physics finish pending"});
    app.log.clear();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_GT(app.log.size(), 10u) << "the frame after is a full one";
}

// A modal frame handles messages, input, interface and audio, then draws. There is no tick,
// physics or entity work, and the main context stays out because it is not a GUI context.
TEST_F(AppTest, ModalFrameRendersOnlyGuiContexts) {
    VisRenderContext_cl gui;
    gui.SetIsGuiContext(true);
    gui.SetPriority(100.0f);
    gui.SetRenderHook([](VisRenderContext_cl&) { g_log->push_back("render gui"); });
    Vision::Contexts.AddContext(&gui);
    app.RunModalFrame();
    // The context is a local object and the list was given its address, so it must come off the
    // list before the test returns.
    Vision::Contexts.RemoveContext(&gui);
    const std::vector<std::string> expect = {
        "upload after messages", "update input",       "upload after input", "update ui", "upload after ui",
        "update audio",          "upload after audio", "render gui",         "overlay",
    };
    EXPECT_EQ(app.log, expect);
}

TEST_F(AppTest, FrameTimesAreMeasuredSmoothedAndScaled) {
    // The smoothed time is a plain mean: (0.01 + 0.03 + 0.05) / 3 = 0.03, while GetFrameTime gives
    // the last step alone.
    const float steps[] = {0.01f, 0.03f, 0.05f};
    for (float s : steps) {
        Vision::Timer.SetFixedTimeStep(s);
        ASSERT_TRUE(app.RunFrame());
    }
    EXPECT_FLOAT_EQ(app.GetFrameTime(), 0.05f);
    EXPECT_NEAR(app.GetSmoothedFrameTime(), 0.03f, 1e-6f);
    // Forty more frames of 0.05 push the two shorter steps out of the window of 30. A mean over
    // all 43 frames would be 2.09 / 43, about 0.0486, and would miss the tolerance.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(app.RunFrame());
    EXPECT_NEAR(app.GetSmoothedFrameTime(), 0.05f, 1e-6f) << "only the last 30 count";
    // No frame runs after this call, so the scale takes effect when the time is read. A scale of
    // zero stops game time, while the unscaled time goes on.
    Vision::Timer.SetTimeScale(0.0f);
    EXPECT_EQ(Vision::Timer.GetTimeDifference(), 0.0f);
    EXPECT_FLOAT_EQ(Vision::Timer.GetUnscaledTimeDifference(), 0.05f);
}

TEST_F(AppTest, DebugLinesLastOneFrame) {
    Vision::Game.DrawSingleLine(VisVector_cl(0, 0, 0), VisVector_cl(1, 0, 0), V_RGBA::RED, 1.0f);
    Vision::Game.DrawBoundingBox(VisBoundingBox_cl({0, 0, 0}, {1, 1, 1}), V_RGBA::GREEN, 1.0f);
    EXPECT_EQ(Vision::Game.GetQueuedLines().size(), 13u) << "one line and the box's twelve edges";
    // The lines are queued until a frame has run and are then dropped, so code that wants a
    // lasting line has to draw it again every frame.
    ASSERT_TRUE(app.RunFrame());
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
}

// Keeps the last size and counts the notices. The cast is unchecked, so it may only be registered
// on OnVideoChanged, whose data has that type.
class SizeListener : public IVisCallbackHandler_cl {
public:
    int w = 0, h = 0, calls = 0;
    void OnHandleCallback(IVisCallbackDataObject_cl* data) override {
        auto* v = static_cast<VisVideoChangedDataObject_cl*>(data);
        w = v->m_iWidth, h = v->m_iHeight, ++calls;
    }
};

TEST_F(AppTest, ResolutionChangeResizesTheViewAndTellsListeners) {
    SizeListener l;
    Vision::Callbacks.OnVideoChanged.RegisterCallback(&l);
    VVideo::SetResolution(1280, 720);
    VVideo::SetResolution(1280, 720); // no change: no notice
    Vision::Callbacks.OnVideoChanged.DeregisterCallback(&l);
    EXPECT_EQ(l.calls, 1);
    EXPECT_EQ(l.w, 1280);
    EXPECT_EQ(l.h, 720);
    EXPECT_EQ(VVideo::GetXRes(), 1280);
    EXPECT_EQ(Vision::Contexts.GetMainRenderContext()->GetHeight(), 720);
}

// The callbacks count in two ways: sizes and frees in globals, calls through the user pointer. The
// second shows that the pointer given in VisAllocator_t reaches the function.
size_t g_allocated = 0;
int g_frees = 0;
void* CountingAlloc(size_t n, void* user) {
    g_allocated += n;
    ++*static_cast<int*>(user);
    return ::operator new(n);
}
void CountingFree(void* p, void*) {
    ++g_frees;
    ::operator delete(p);
}

TEST(Memory, ReplaceableAllocator) {
    int calls = 0;
    const VisAllocator_t counting{&CountingAlloc, &CountingFree, &calls};
    VSetAllocator(&counting);
    void* a = VBaseAlloc(100);
    void* b = VBaseAlloc_rel(28);
    // Both blocks are freed while the allocator that made them is still set, so new and delete
    // stay paired.
    VBaseDealloc(a);
    VBaseDealloc_rel(b);
    VBaseDealloc(nullptr);
    // Detaches the local allocator before it and its counter go out of scope. From here on nothing
    // is counted, so the sums stay at 100 + 28 = 128 bytes and two calls.
    VSetAllocator(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(g_allocated, 128u);
    EXPECT_EQ(g_frees, 2) << "null is not passed on";
    // A request for zero bytes still gives a pointer that is not null and has to be freed.
    void* c = VBaseAlloc(0);
    EXPECT_NE(c, nullptr);
    VBaseDealloc(c);
}

class CountingTask : public VThreadedTask {
public:
    void Run() override { ++runs; }
    // Atomic, because a worker thread may raise it while the test's thread reads it.
    std::atomic<int> runs{0};
};

TEST(ThreadManager, RunsTasksOnWorkersAndInline) {
    EXPECT_GE(VThreadManager::GetNumberOfProcessors(), 1);
    // The same checks run without workers, where tasks run inline, and with two, where eight tasks
    // outnumber the threads and some have to queue.
    for (int workers : {0, 2}) {
        VThreadManager tm;
        tm.Init(workers);
        EXPECT_EQ(tm.GetThreadCount(), workers);
        CountingTask tasks[8];
        for (CountingTask& t : tasks) EXPECT_TRUE(tm.ScheduleTask(&t, 2));
        // The tasks are declared after tm and so die before it. Waiting for each one keeps a
        // worker from touching a task that is already gone.
        for (CountingTask& t : tasks) tm.WaitForTask(&t);
        for (CountingTask& t : tasks) {
            EXPECT_EQ(t.runs.load(), 1);
            EXPECT_EQ(t.GetState(), TASKSTATE_UNASSIGNED);
        }
        CountingTask never;
        tm.WaitForTask(&never); // never scheduled: returns at once
        EXPECT_EQ(never.runs.load(), 0);
    }
}

TEST(Profiling, ElementsFormATreeAndSumPerFrame) {
    // The profiler's elements are static state, so the test empties them at both ends.
    VisProfiling_cl::RemoveAllElements();
    // The current group is stamped on elements added afterwards, which is why element 101 reports
    // group 3.
    VisProfiling_cl::SetCurrentGroup(3);
    EXPECT_TRUE(VisProfiling_cl::AddElement(100, "ERouteFinder::Update", 1, -1));
    EXPECT_TRUE(VisProfiling_cl::AddElement(101, "ERouterLocalSearch::Compute", 1, 100));
    // An id can be used once; the duplicate is refused and the report below still shows the first
    // name.
    EXPECT_FALSE(VisProfiling_cl::AddElement(100, "again", 1, -1));
    EXPECT_EQ(VisProfiling_cl::GetElement(101)->group, 3);
    VisProfiling_cl::StartElement(101);
    VisProfiling_cl::StopElement(101);
    VisProfiling_cl::StopElement(101); // unmatched stop: ignored
    VisProfiling_cl::EndFrame();
    // One matched start and stop count as one call, published by EndFrame. The extra stop added
    // nothing.
    EXPECT_EQ(VisProfiling_cl::GetElement(101)->lastFrameCalls, 1);
    const std::string text = VisProfiling_cl::GetReportText();
    // The parent opens the report at position 0, and its child follows on a new line, indented by
    // two spaces.
    EXPECT_EQ(text.find("ERouteFinder::Update"), 0u);
    EXPECT_NE(text.find("\n  ERouterLocalSearch::Compute"), std::string::npos) << text;
    VisProfiling_cl::RemoveAllElements();
}

TEST(Profiling, GroupsAreNumberedByNameOnce) {
    // The numbers are compared with each other and not with fixed values, since the static table
    // may already hold other groups. They start at 1; 0, negative and unassigned numbers give an
    // empty name.
    const int game = VisProfiling_cl::AddGroup("Game group");
    const int other = VisProfiling_cl::AddGroup("Other group");
    EXPECT_GE(game, 1);
    EXPECT_NE(game, other);
    EXPECT_EQ(VisProfiling_cl::AddGroup("Game group"), game) << "a name is one group";
    EXPECT_EQ(VisProfiling_cl::GetGroupName(game), "Game group");
    EXPECT_EQ(VisProfiling_cl::GetGroupName(other), "Other group");
    EXPECT_EQ(VisProfiling_cl::GetGroupName(0), "");
    EXPECT_EQ(VisProfiling_cl::GetGroupName(-1), "");
    EXPECT_EQ(VisProfiling_cl::GetGroupName(other + 100), "");
}

} // namespace

namespace {

// Delay tells how long to wait at a given time and Started records when the frame really began.
// Both take the time as an argument, so no clock is needed.
TEST(FramePacer, FramesAreKeptOneIntervalApartAndNeverCaughtUp) {
    VFramePacer pacer;
    EXPECT_EQ(pacer.Delay(5.0), 0.0) << "no interval: never waits";
    pacer.Started(5.0);
    EXPECT_EQ(pacer.Delay(5.0), 0.0);
    pacer.SetInterval(1.0 / 60.0);
    // With an interval of 16.67 ms and a start at 10.0, a frame ready at 10.004 waits 12.67 ms and
    // starts at 10.01667. One ready at 10.02 is 3.33 ms past that start and waits 13.33 ms. The
    // late one at 10.2 does not wait, and the next is measured from 10.2: ready at 10.201, it
    // waits 15.67 ms.
    struct Step {
        double now;     // when the next frame would start
        double delay;   // how long it must wait
        double started; // when it then starts
    } steps[] = {
        {10.0, 0.0, 10.0}, // the first after a long pause
        {10.004, 1.0 / 60.0 - 0.004, 10.0 + 1.0 / 60.0},
        {10.02, 1.0 / 60.0 - (10.02 - 10.0 - 1.0 / 60.0), 10.0 + 2.0 / 60.0},
        {10.2, 0.0, 10.2},                               // late: starts at once
        {10.201, 1.0 / 60.0 - 0.001, 10.2 + 1.0 / 60.0}, // and the next is not early
    };
    for (const Step& s : steps) {
        EXPECT_NEAR(pacer.Delay(s.now), s.delay, 1e-9) << s.now;
        pacer.Started(s.started);
    }
    // A negative interval is stored as zero. The last recorded start, 10.21667, lies after 10.21,
    // so an active interval would have asked for a wait here.
    pacer.SetInterval(-1.0);
    EXPECT_EQ(pacer.GetInterval(), 0.0);
    EXPECT_EQ(pacer.Delay(10.21), 0.0);
}

} // namespace
