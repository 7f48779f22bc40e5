#pragma once
// The game interface's tests: a temporary "base:" device, the input layer and the UI
// started, and one clock the tests step (smoothed frame time and the running time that
// adds it up).

#include "platform/engine/vinput.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"
#include "ui/uitestutil.h"

namespace guitest {

inline float g_smoothed = 0.0f;
inline double g_running = 0.0;

class GuiTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        g_smoothed = 0.0f;
        g_running = 0.0;
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return g_smoothed; };
        clocks.frameTime = [] { return g_smoothed; };
        clocks.runningTime = [] { return g_running; };
        SetAppClockSources(clocks);
        Write("gui/Icons/cursor/cursor_default01.dds", uitest::MakeDds(8, 8));
        VInputDeviceManagerPC::Init();
        InitInput(false);
        if (startUI) {
            ASSERT_TRUE(StartUI());
            manager = UIManager::GetInstance();
            manager->Initialize();
        }
    }
    void TearDown() override {
        if (UIManager* m = UIManager::GetInstance()) m->Shutdown();
        StopUI();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        SetAppClockSources(saved);
        UITempMedia::TearDown();
    }
    // One frame of dt seconds of smoothed frame time.
    static void Step(float dt) {
        g_smoothed = dt;
        g_running += dt;
    }

    bool startUI = true;
    AppClockSources saved;
    UIManager* manager = nullptr;
};

} // namespace guitest
