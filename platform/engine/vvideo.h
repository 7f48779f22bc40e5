#pragma once
// The window, its OpenGL context, display modes and gamma; or headless mode, in which
// the same frame loop runs with no window and no GL against a virtual view size.
//
// Headless mode is chosen when Q4_HEADLESS=1, when SDL_VIDEODRIVER=dummy, when there
// is no display (neither DISPLAY nor WAYLAND_DISPLAY and no explicit SDL video driver),
// when the configuration asks for it, or when the window or GL context cannot be made.

#include <cstdint>
#include <string>
#include <vector>

struct VVideoMode {
    int m_iXRes = 0;
    int m_iYRes = 0;
    int m_iBpp = 32;
    int m_iRefreshRate = 0;
};

struct VVideoConfig {
    int width = 0;  // 0: the desktop size (a window of 1024 x 768 when it is unknown)
    int height = 0; //
    bool fullscreen = false;
    bool headless = false; // ask for headless mode
    bool vsync = true;
    std::string title = "q4";
    int virtualWidth = 1024; // view size in headless mode
    int virtualHeight = 768;
};

class VVideo {
public:
    // Opens the window and GL 3.3 core context, or goes headless (logged with the reason).
    // Returns false only when already initialised.
    static bool Init(const VVideoConfig& cfg);
    static void DeInit();
    static bool IsInitialized();
    static bool IsHeadless();
    // Why the last Init went headless (empty when it did not).
    static const std::string& GetHeadlessReason();
    // True when the environment asks for headless mode or offers no display.
    static bool EnvironmentWantsHeadless(std::string* reason = nullptr);

    // Size of the window's drawable area (the virtual size when headless).
    static int GetXRes();
    static int GetYRes();
    // Resizes the window (or the virtual view) and sends the video-size change callback.
    static void SetResolution(int w, int h);

    // 32-bit display modes of the adapter, in the adapter's order (none when headless).
    static int GetAdapterModeCount(int adapter = 0);
    static bool EnumAdapterModes(int adapter, int index, VVideoMode& out);
    // Display gamma; false when it cannot be set (always when headless).
    static bool SetGamma(float r, float g, float b);
    // The main window (an SDL_Window*), null when headless.
    static void* GetWindowHandle();
    // Whether the main window has the input focus (false when headless).
    static bool HasFocus();
    // The refresh rate of the display the window is on (Hz); 0 headless or unknown.
    static int GetRefreshRate();

    // Presents the frame (swaps buffers); nothing when headless.
    static void Present();
    // Reads back the current draw buffer's pixels as RGBA rows from the top; false when
    // headless or out of range.
    static bool ReadPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba);
    // The whole window as recently shown, RGBA rows from the top, read between frames: what
    // the player saw when a menu was asked for, before the menu is drawn over it.
    static bool ReadShownFrame(int& w, int& h, std::vector<uint8_t>& rgba);
    // Processes the OS messages; false when a quit was requested (window closed).
    static bool PumpMessages();
    // Waits until an event is queued (input, a window event, an event a test or another
    // thread put there) or the seconds have passed, without taking the event; true when
    // one is waiting. A quit request or signal ends the wait too.
    static bool WaitForEvent(double seconds);
    // Key, text, mouse and wheel events the pump has handled since the start.
    static uint32_t GetInputEventCount();
    // Whether the window lost its picture since the last call (shown again, uncovered,
    // resized: the next frame must be drawn even if nothing in it changed); clears it.
    static bool TakePictureLost();
    // Asks the pump to report a quit at its next call.
    static void RequestQuit();
};
