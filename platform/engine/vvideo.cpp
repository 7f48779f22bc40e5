/*
 * Runs the program's one window and GL context on SDL, or stands in for them with a virtual view
 * size when there is no display, and feeds input events to the mouse and keyboard. Init picks one
 * of the two ways, PumpMessages drains the event queue, and DeInit tears down the window and
 * context. The shared state sits in g_video. Size changes reach the main render context and the
 * OnVideoChanged callbacks through SizeChanged, while closing the window, signals and RequestQuit
 * meet in one quit flag that PumpMessages reports.
 */
#include "platform/engine/vvideo.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/verror.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vrender.h"
#include "platform/os/keys.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// Init and DeInit reset this by assigning a fresh value, so what must outlive a restart, such as
// the SDL start flags, stays outside. pictureLost starts true, so the first TakePictureLost after
// a start asks for a draw.
struct VideoState {
    bool init = false;
    bool headless = true;
    bool sdlVideo = false;
    bool quitRequested = false;
    bool pictureLost = true;
    uint32_t inputEvents = 0;
    std::string headlessReason;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    int width = 1024, height = 768;
};
VideoState g_video;
// The SDL video subsystem and the GL library stay up once started: unloading the GL driver
// would make its remaining allocations look like leaks, and a restart of the engine in the
// same process can use them again.
bool g_sdlVideoUp = false;
// A headless run keeps SDL's event queue without a window: what is put into it (a test
// playing the player's way puts its mouse and key events there) reaches the input devices
// as the window system's events would.
bool g_sdlEventsUp = false;

// Ctrl+C or a termination request ends a headless run like closing the window would.
volatile std::sig_atomic_t g_signalQuit = 0;
// Does nothing but set the flag, since little else is allowed inside a signal handler;
// PumpMessages and WaitForEvent look at it later.
void OnQuitSignal(int) {
    g_signalQuit = 1;
}
using SignalHandler = void (*)(int);
SignalHandler g_oldInt = SIG_DFL, g_oldTerm = SIG_DFL;
bool g_signalsInstalled = false;

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Empty sizes and the present size are ignored, so a repeated report triggers no callbacks. The
// new size is stored before the callbacks run, so a listener that asks GetXRes already gets it.
void SizeChanged(int w, int h) {
    if (w <= 0 || h <= 0 || (w == g_video.width && h == g_video.height)) return;
    g_video.width = w;
    g_video.height = h;
    Vision::Contexts.GetMainRenderContext()->SetSize(w, h);
    VisVideoChangedDataObject_cl data(&Vision::Callbacks.OnVideoChanged, w, h);
    Vision::Callbacks.OnVideoChanged.TriggerCallbacks(&data);
}

// Mouse positions come in window points; the view works in drawable pixels (they differ
// on high-density displays).
int ToPixelsX(int x) {
    int w = 0, h = 0;
    SDL_GetWindowSize(g_video.window, &w, &h);
    // In a window 800 points wide with 1600 pixels, x 100 gives 100 * 1600 / 800 = 200. Without a
    // window w stays 0 and x passes unchanged, so mouse events queued in a headless run are taken
    // as view pixels. The product is formed in 64 bits so that it cannot overflow.
    return w > 0 ? int(int64_t(x) * g_video.width / w) : x;
}
int ToPixelsY(int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(g_video.window, &w, &h);
    return h > 0 ? int(int64_t(y) * g_video.height / h) : y;
}

void GoHeadless(const VVideoConfig& cfg, const std::string& reason) {
    // Guarded so that a second call does not save our own handler as the old one, which DeInit
    // would then put back.
    if (!g_signalsInstalled) {
        g_signalQuit = 0;
        g_oldInt = std::signal(SIGINT, OnQuitSignal);
        g_oldTerm = std::signal(SIGTERM, OnQuitSignal);
        g_signalsInstalled = true;
    }
    if (!g_sdlEventsUp) {
        // Our own handlers above end the run on Ctrl+C; SDL is not to take them over.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        g_sdlEventsUp = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    }
    g_video.headless = true;
    g_video.headlessReason = reason;
    g_video.width = cfg.virtualWidth > 0 ? cfg.virtualWidth : 1024;
    g_video.height = cfg.virtualHeight > 0 ? cfg.virtualHeight : 768;
    Vision::Error.SystemMessage("Running headless (%s): no window, no GL; virtual view %dx%d", reason.c_str(),
                                g_video.width, g_video.height);
}

} // namespace

// Q4_HEADLESS counts unless it is empty or exactly "0". A driver named in SDL_VIDEODRIVER, other
// than dummy, skips the display test, so such a run goes on to try a window even without DISPLAY.
// The reason is written on a true result only.
bool VVideo::EnvironmentWantsHeadless(std::string* reason) {
    auto say = [&](const char* r) {
        if (reason) *reason = r;
        return true;
    };
    const char* h = std::getenv("Q4_HEADLESS");
    if (h && *h && std::strcmp(h, "0") != 0) return say("Q4_HEADLESS is set");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) return say("SDL_VIDEODRIVER=dummy");
    if (!(driver && *driver) && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return say("no display");
    return false;
}

// Returns false only when already initialised. A failure to get SDL video, a window or a context
// ends in GoHeadless and still returns true, so callers ask IsHeadless to learn which way it went.
bool VVideo::Init(const VVideoConfig& cfg) {
    if (g_video.init) return false;
    g_video = VideoState();
    g_video.init = true;
    std::string reason;
    if (cfg.headless) {
        GoHeadless(cfg, "asked for");
    } else if (EnvironmentWantsHeadless(&reason)) {
        GoHeadless(cfg, reason);
    } else if (!g_sdlVideoUp && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        GoHeadless(cfg, std::string("video start failed: ") + SDL_GetError());
    } else {
        if (!g_sdlVideoUp) SDL_GL_LoadLibrary(nullptr); // one extra hold on the GL library, never dropped
        g_sdlVideoUp = true;
        g_video.sdlVideo = true;
        // Waits outside the frame loop still see the keys go up and down.
        os::SetInputPump([] { VVideo::PumpMessages(); });
        int w = cfg.width, h = cfg.height;
        SDL_DisplayMode desktop;
        if ((w <= 0 || h <= 0) && SDL_GetDesktopDisplayMode(0, &desktop) == 0) w = desktop.w, h = desktop.h;
        if (w <= 0 || h <= 0) w = 1024, h = 768;
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
        flags |= cfg.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
        g_video.window =
            SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (g_video.window) g_video.gl = SDL_GL_CreateContext(g_video.window);
        if (!g_video.window || !g_video.gl) {
            // The text is copied first because the clean-up calls below could replace SDL's last
            // error.
            const std::string err = SDL_GetError();
            VInputDeviceManagerPC::GetKeyboard().SetTextInput(false);
            if (g_video.window) SDL_DestroyWindow(g_video.window);
            g_video.window = nullptr;
            g_video.sdlVideo = false;
            GoHeadless(cfg, "no window or GL 3.3 context: " + err);
        } else {
            SDL_GL_MakeCurrent(g_video.window, g_video.gl);
            // The window system composes the typed characters (layouts, dead keys).
            SDL_StartTextInput();
            VInputDeviceManagerPC::GetKeyboard().SetTextInput(true);
            SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);
            SDL_GL_GetDrawableSize(g_video.window, &g_video.width, &g_video.height);
            g_video.headless = false;
            if (!VisRenderer_InitGL()) Vision::Error.Warning("GL drawing unavailable");
            Vision::Error.SystemMessage("Window %dx%d, OpenGL %s (%s)", g_video.width, g_video.height,
                                        reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        }
    }
    Vision::Contexts.GetMainRenderContext()->SetSize(g_video.width, g_video.height);
    return true;
}

// The order matters: the renderer's GL side shuts down while the context still exists, then the
// context goes, then the window it draws to. The SDL subsystems stay up for the next Init.
void VVideo::DeInit() {
    if (!g_video.init) return;
    os::SetInputPump(nullptr);
    if (g_signalsInstalled) {
        // SIG_ERR means the earlier install failed and left no old handler to put back, so the
        // default is set.
        std::signal(SIGINT, g_oldInt == SIG_ERR ? SIG_DFL : g_oldInt);
        std::signal(SIGTERM, g_oldTerm == SIG_ERR ? SIG_DFL : g_oldTerm);
        g_signalsInstalled = false;
    }
    VisRenderer_DeInitGL();
    if (g_video.gl) SDL_GL_DeleteContext(g_video.gl);
    VInputDeviceManagerPC::GetKeyboard().SetTextInput(false);
    if (g_video.window) SDL_DestroyWindow(g_video.window);
    g_video = VideoState();
}

bool VVideo::IsInitialized() {
    return g_video.init;
}

int VVideo::GetRefreshRate() {
    if (g_video.headless || !g_video.window) return 0;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(g_video.window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool VVideo::IsHeadless() {
    return g_video.headless;
}

const std::string& VVideo::GetHeadlessReason() {
    return g_video.headlessReason;
}

int VVideo::GetXRes() {
    return g_video.width;
}

int VVideo::GetYRes() {
    return g_video.height;
}

// With a window, the drawable size SDL reports is used, not the one asked for; a size event that
// follows with the same size is dropped by SizeChanged. Without a window the view takes w and h
// directly.
void VVideo::SetResolution(int w, int h) {
    if (g_video.window) {
        SDL_SetWindowSize(g_video.window, w, h);
        SDL_GL_GetDrawableSize(g_video.window, &w, &h);
    }
    SizeChanged(w, h);
}

// Counts the modes with four bytes per pixel. EnumAdapterModes must keep the same filter, or its
// indices would no longer run from 0 to this count less one. A negative result from SDL on an
// error skips the loop and gives 0.
int VVideo::GetAdapterModeCount(int adapter) {
    if (!g_video.sdlVideo) return 0;
    int n = 0;
    const int all = SDL_GetNumDisplayModes(adapter);
    for (int i = 0; i < all; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(adapter, i, &m) == 0 && SDL_BYTESPERPIXEL(m.format) == 4) ++n;
    }
    return n;
}

bool VVideo::EnumAdapterModes(int adapter, int index, VVideoMode& out) {
    if (!g_video.sdlVideo || index < 0) return false;
    int n = 0;
    const int all = SDL_GetNumDisplayModes(adapter);
    for (int i = 0; i < all; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(adapter, i, &m) != 0 || SDL_BYTESPERPIXEL(m.format) != 4) continue;
        // n counts accepted modes only: if the modes have 2, 4 and 4 bytes per pixel, index 1
        // picks the third.
        if (n++ == index) {
            out.m_iXRes = m.w;
            out.m_iYRes = m.h;
            out.m_iBpp = 32;
            out.m_iRefreshRate = m.refresh_rate;
            return true;
        }
    }
    return false;
}

bool VVideo::SetGamma(float r, float g, float b) {
    if (!g_video.window) return false;
    Uint16 rr[256], gg[256], bb[256];
    SDL_CalculateGammaRamp(r, rr);
    SDL_CalculateGammaRamp(g, gg);
    SDL_CalculateGammaRamp(b, bb);
    return SDL_SetWindowGammaRamp(g_video.window, rr, gg, bb) == 0;
}

void* VVideo::GetWindowHandle() {
    return g_video.window;
}

bool VVideo::HasFocus() {
    return g_video.window && (SDL_GetWindowFlags(g_video.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void VVideo::Present() {
    if (g_video.window && g_video.gl) SDL_GL_SwapWindow(g_video.window);
}

// x and y count from the top left, while GL counts rows from the bottom: in a view 768 high, y 0
// with h 100 reads from GL row 668. The pixels come from whatever framebuffer is bound for
// reading. A rectangle that leaves the view is refused and rgba stays untouched.
bool VVideo::ReadPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
    if (!g_video.gl || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > g_video.width || y + h > g_video.height)
        return false;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, g_video.height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom-up.
    rgba.resize(raw.size());
    const size_t row = size_t(w) * 4;
    for (int r = 0; r < h; ++r) std::memcpy(&rgba[size_t(r) * row], &raw[size_t(h - 1 - r) * row], row);
    return glGetError() == GL_NO_ERROR;
}

bool VVideo::ReadShownFrame(int& w, int& h, std::vector<uint8_t>& rgba) {
    if (!g_video.gl || !g_video.window) return false;
    GLint readFramebuffer = 0, readBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    // The read buffer setting belongs to the bound framebuffer, so the window's framebuffer is
    // bound before its setting is saved, and the setting is put back before the old framebuffer
    // returns. Both are restored even if the read fails.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // After a swap the back buffer still holds a recent frame wherever the swap copies or
    // flips (the front buffer reads black on some drivers).
    glReadBuffer(GL_BACK);
    const bool ok = ReadPixels(0, 0, g_video.width, g_video.height, rgba);
    glReadBuffer(GLenum(readBuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
    if (!ok) return false;
    w = g_video.width;
    h = g_video.height;
    return true;
}

uint32_t VVideo::GetInputEventCount() {
    return g_video.inputEvents;
}

bool VVideo::TakePictureLost() {
    const bool lost = g_video.pictureLost;
    g_video.pictureLost = false;
    return lost;
}

// True when an event is queued, false when the time ran out or a quit was asked for. Events stay
// in the queue for PumpMessages to handle. With zero or negative seconds it just looks at the
// queue, without sleeping or collecting new events from the window system.
bool VVideo::WaitForEvent(double seconds) {
    const bool queue = g_video.sdlVideo || g_sdlEventsUp;
    if (seconds <= 0.0) return queue && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 end = SDL_GetPerformanceCounter() + Uint64(seconds * double(frequency));
    for (;;) {
        if (g_signalQuit || g_video.quitRequested) return false;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= end) return queue && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // One millisecond is added because the division rounds down: 2.5 ms left gives 3, and a
        // remainder under 1 ms still sleeps instead of spinning.
        const int left = int((end - now) * 1000 / frequency) + 1;
        if (g_video.window) {
            // The window system's own wait: the process sleeps until an event arrives.
            // Slices keep a signal's quit noticed.
            if (SDL_WaitEventTimeout(nullptr, std::min(left, 50)) == 1) return true;
            continue;
        }
        // Without a window SDL's wait would poll every millisecond: short sleeps, each
        // followed by a look at the queue, wake nearly as soon for a fraction of the cost.
        if (queue) {
            SDL_PumpEvents();
            if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
        }
        SDL_Delay(Uint32(std::min(left, 5)));
    }
}

// The flag stays set until Init or DeInit resets the state, so PumpMessages returns false from its
// next call on.
void VVideo::RequestQuit() {
    g_video.quitRequested = true;
}

bool VVideo::PumpMessages() {
    VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    VKeyboardPC& keyboard = VInputDeviceManagerPC::GetKeyboard();
    mouse.BeginFrame();
    if (g_video.sdlVideo || g_sdlEventsUp) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if ((ev.type >= SDL_KEYDOWN && ev.type <= SDL_TEXTINPUT) ||
                (ev.type >= SDL_MOUSEMOTION && ev.type <= SDL_MOUSEWHEEL))
                ++g_video.inputEvents;
            switch (ev.type) {
                case SDL_QUIT: g_video.quitRequested = true; break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_CLOSE) g_video.quitRequested = true;
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        int w, h;
                        // Asked from SDL rather than taken from the event, whose size is in window
                        // points, not pixels.
                        SDL_GL_GetDrawableSize(g_video.window, &w, &h);
                        SizeChanged(w, h);
                    }
                    // After these the window may show stale or empty content, so the next
                    // TakePictureLost reports that it needs drawing again.
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                        ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                        ev.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                        g_video.pictureLost = true;
                    if (ev.window.event == SDL_WINDOWEVENT_LEAVE) mouse.HandleLeave();
                    if (ev.window.event == SDL_WINDOWEVENT_ENTER) mouse.HandleEnter();
                    // Keys and buttons let go while another window has the focus may send no event
                    // here, so without this they could stay down.
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        keyboard.ReleaseAll();
                        mouse.ReleaseAll();
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    keyboard.HandleKey(VisInput_MapSdlKey(ev.key.keysym.scancode, ev.key.keysym.sym),
                                       ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
                    break;
                case SDL_TEXTINPUT: keyboard.HandleText(ev.text.text); break;
                case SDL_MOUSEMOTION:
                    mouse.HandleMotion(ToPixelsX(ev.motion.x), ToPixelsY(ev.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    // SDL: 1 left, 2 middle, 3 right; ours: 0 left, 1 right, 2 middle.
                    const int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                                  : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                                  : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
                    // The position goes first, so the press counts at the point where it happened
                    // even if no motion event came before. Buttons other than these three are
                    // passed on as -1.
                    mouse.HandleMotion(ToPixelsX(ev.button.x), ToPixelsY(ev.button.y));
                    mouse.HandleButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                case SDL_MOUSEWHEEL:
                    // A flipped wheel reports the opposite sign; negating it makes positive mean
                    // away from the user in both cases.
                    mouse.HandleWheel(ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y
                                                                                   : ev.wheel.y);
                    break;
                default: break;
            }
        }
    }
    // The signal flag is turned into the lasting quit flag and then cleared, so later calls keep
    // returning false without it.
    if (g_signalQuit) {
        g_signalQuit = 0;
        g_video.quitRequested = true;
    }
    return !g_video.quitRequested;
}
