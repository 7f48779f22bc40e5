// The program's own loop over an idle main menu: it rests between frames instead of
// spinning, draws no picture while it rests, and a player's input wakes it at once. Without
// a window a moving world's frames keep a pace too.
#include "app/Entry.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vcallback.h"
#include "platform/os/files.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every finished frame with its time and the pictures drawn so far.
class FrameLog : public IVisCallbackHandler_cl {
public:
    struct Frame {
        Clock::time_point at;
        int pictures = 0;
    };
    void OnHandleCallback(IVisCallbackDataObject_cl*) override {
        const auto* app = dynamic_cast<VisionApp_cl*>(Vision::GetApplication());
        std::lock_guard<std::mutex> lock(mMutex);
        mFrames.push_back({Clock::now(), app ? app->GetPictureCount() : 0});
        mSeen = true;
    }
    bool Seen() const { return mSeen; }
    std::vector<Frame> Frames() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFrames;
    }

private:
    std::mutex mMutex;
    std::vector<Frame> mFrames;
    std::atomic<bool> mSeen{false};
};

// The frames that finished in [from, to).
std::vector<FrameLog::Frame> Between(const std::vector<FrameLog::Frame>& frames, Clock::time_point from,
                                     Clock::time_point to) {
    std::vector<FrameLog::Frame> out;
    for (const FrameLog::Frame& f : frames)
        if (f.at >= from && f.at < to) out.push_back(f);
    return out;
}

TEST(IdleLoop, AnIdleMainMenuRestsAndInputWakesItAtOnce) {
    const fs::path folder = fs::temp_directory_path() / ("q4_idle_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    os::InvalidatePathCache();
    ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
    EngineAppOptions options;
    options.savedDataFolder = folder.string();
    options.moduleName = "q4idletest";
    options.changeDirectory = false;
    options.headless = true;

    // The menu's own animations (its glowing button) hold still one second after the last
    // input instead of the player's twenty.
    BLVariable* rest = GetVariableManager()->Find("r_idle_rest");
    ASSERT_NE(rest, nullptr);
    rest->SetInt(1);

    FrameLog log;
    Vision::Callbacks.OnFinishFrame.RegisterCallback(&log);
    // The menu has a second and a half to come in and come to rest; the next second it only
    // waits. Then a pointer move arrives as the window system would put it into the queue.
    Clock::time_point settled, pushed;
    std::thread player([&] {
        while (!log.Seen()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const Clock::time_point start = Clock::now();
        settled = start + std::chrono::milliseconds(1500);
        std::this_thread::sleep_until(settled + std::chrono::seconds(1));
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = 300;
        ev.motion.y = 200;
        pushed = Clock::now();
        SDL_PushEvent(&ev);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RequestQuit();
    });
    const char* argv[] = {"q4"};
    const int result = RunProgram(1, argv, options);
    player.join();
    Vision::Callbacks.OnFinishFrame.DeregisterCallback(&log);
    fs::remove_all(folder);
    rest->SetInt(20);
    ASSERT_EQ(result, 0);

    const std::vector<FrameLog::Frame> frames = log.Frames();
    const std::vector<FrameLog::Frame> idle = Between(frames, settled, settled + std::chrono::seconds(1));
    // Spinning, a headless menu runs hundreds of frames a second; resting, about ten.
    EXPECT_GE(idle.size(), 5u) << "the clocks, sounds and messages still get their frames";
    EXPECT_LE(idle.size(), 20u) << "an idle menu does not spin";
    ASSERT_FALSE(idle.empty());
    EXPECT_LE(idle.back().pictures - idle.front().pictures, 1) << "a resting menu draws no picture";

    const std::vector<FrameLog::Frame> after = Between(frames, pushed, Clock::time_point::max());
    ASSERT_FALSE(after.empty());
    EXPECT_LT(after.front().at - pushed, std::chrono::milliseconds(60))
        << "input wakes the resting loop at once, not at its next tick";
    EXPECT_GT(after.back().pictures, idle.back().pictures) << "input ends the rest: the menu is drawn again";
}

// The editor's world counts as moving: with a window it draws as fast as the display
// allows, without one (a server, a test) its frames keep thirty a second, not hundreds.
TEST(IdleLoop, AHeadlessMovingWorldKeepsItsFramesPace) {
    const fs::path folder = fs::temp_directory_path() / ("q4_pace_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    os::InvalidatePathCache();
    ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
    EngineAppOptions options;
    options.savedDataFolder = folder.string();
    options.moduleName = "q4pacetest";
    options.changeDirectory = false;
    options.headless = true;

    FrameLog log;
    Vision::Callbacks.OnFinishFrame.RegisterCallback(&log);
    Clock::time_point from;
    std::thread player([&] {
        while (!log.Seen()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        from = Clock::now() + std::chrono::milliseconds(500);
        std::this_thread::sleep_until(from + std::chrono::seconds(1));
        RequestQuit();
    });
    const char* argv[] = {"q4", "-editor"};
    const int result = RunProgram(2, argv, options);
    player.join();
    Vision::Callbacks.OnFinishFrame.DeregisterCallback(&log);
    fs::remove_all(folder);
    ASSERT_EQ(result, 0);

    const size_t frames = Between(log.Frames(), from, from + std::chrono::seconds(1)).size();
    EXPECT_LE(frames, 36u) << "a headless moving world does not spin";
    EXPECT_GE(frames, 10u) << "its frames still come, for the network and the terminal";
}

} // namespace
