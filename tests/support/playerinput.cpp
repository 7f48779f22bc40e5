#include "tests/support/playerinput.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vvideo.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UITransform.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace playerinput {

namespace {

std::function<bool()> g_step;
float g_x = 0.0f, g_y = 0.0f;

bool PlayerInputFrame() {
    return g_step && g_step();
}

void PlayerInputPush(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void PlayerInputMotion(float x, float y) {
    // In a real window the pointer is the window system's: it is moved there, and its
    // own motion event follows.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        SDL_WarpMouseInWindow(window, int(std::lround(x)), int(std::lround(y)));
        g_x = x, g_y = y;
        return;
    }
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = int(std::lround(x));
    event.motion.y = int(std::lround(y));
    event.motion.xrel = int(std::lround(x - g_x));
    event.motion.yrel = int(std::lround(y - g_y));
    PlayerInputPush(event);
    g_x = x, g_y = y;
}

void PlayerInputButton(int button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = Uint8(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = int(std::lround(g_x));
    event.button.y = int(std::lround(g_y));
    PlayerInputPush(event);
}

bool PlayerInputKeyEvent(SDL_Scancode code, bool down) {
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    // Without a window SDL has no key map: the symbol follows from the key's place on a
    // US keyboard, as a window would report it there.
    SDL_Keycode key = SDL_GetKeyFromScancode(code);
    if (key == SDLK_UNKNOWN) {
        if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
            key = SDLK_a + (code - SDL_SCANCODE_A);
        else if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
            key = SDLK_1 + (code - SDL_SCANCODE_1);
        else if (code == SDL_SCANCODE_0)
            key = SDLK_0;
        else
            key = SDL_SCANCODE_TO_KEYCODE(code);
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = code;
    PlayerInputPush(event);
    return true;
}

} // namespace

void SetFrameStep(std::function<bool()> step) {
    g_step = std::move(step);
}

bool ScreenOf(const VisVector_cl& world, float& x, float& y) {
    if (!Vision::Contexts.GetMainRenderContext()->Project2D(world, x, y)) return false;
    return x >= 0.0f && y >= 0.0f && x < float(VVideo::GetXRes()) && y < float(VVideo::GetYRes());
}

bool ScreenOf(const UIElement* element, float& x, float& y) {
    if (!element) return false;
    for (const UIElement* e = element; e; e = e->GetParent())
        if (e->IsHidden()) return false;
    UITransform t;
    element->GetScreenTransform(t);
    if (t.IsEmpty()) return false;
    // As the pointer's hit test places the rectangle (UITransform::Contains), in pixels of
    // the interface's canvas, which is drawn scaled onto the window.
    const float cx =
        t.x * ui::GetViewWidth() / ui::kVirtualWidth + t.left + std::trunc(t.offsetX) + t.width * 0.5f;
    const float cy =
        t.y * ui::GetViewHeight() / ui::kVirtualHeight + t.top + std::trunc(t.offsetY) + t.height * 0.5f;
    x = cx * ui::GetWindowScale();
    y = cy * ui::GetWindowScale();
    return true;
}

bool MoveTo(float x, float y) {
    PlayerInputMotion(x, y);
    return PlayerInputFrame();
}

bool Click(float x, float y, int button, bool shift) {
    if (shift) PlayerInputKeyEvent(SDL_SCANCODE_LSHIFT, true);
    PlayerInputMotion(x, y);
    if (!PlayerInputFrame()) return false;
    PlayerInputButton(button, true);
    if (!PlayerInputFrame()) return false;
    PlayerInputButton(button, false);
    if (shift) PlayerInputKeyEvent(SDL_SCANCODE_LSHIFT, false);
    return PlayerInputFrame();
}

bool Drag(float x0, float y0, float x1, float y1, bool shift) {
    if (shift) PlayerInputKeyEvent(SDL_SCANCODE_LSHIFT, true);
    PlayerInputMotion(x0, y0);
    if (!PlayerInputFrame()) return false;
    PlayerInputButton(1, true);
    if (!PlayerInputFrame()) return false;
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = float(i) / kSteps;
        PlayerInputMotion(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        if (!PlayerInputFrame()) return false;
    }
    PlayerInputButton(1, false);
    if (shift) PlayerInputKeyEvent(SDL_SCANCODE_LSHIFT, false);
    return PlayerInputFrame();
}

bool Wheel(float x, float y, int notches) {
    PlayerInputMotion(x, y);
    if (!PlayerInputFrame()) return false;
    // One notch a frame: the wheel reports what arrived since the last one.
    for (int i = 0; i < std::abs(notches); ++i) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches > 0 ? 1 : -1;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        PlayerInputPush(event);
        if (!PlayerInputFrame()) return false;
    }
    return true;
}

bool Key(const char* name) {
    const SDL_Scancode key = SDL_GetScancodeFromName(name);
    if (!PlayerInputKeyEvent(key, true) || !PlayerInputFrame()) return false;
    PlayerInputKeyEvent(key, false);
    return PlayerInputFrame();
}

} // namespace playerinput
