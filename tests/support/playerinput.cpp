/*
 * Drives the game from tests as a person at the mouse and keyboard would: SDL input events go into
 * the queue, and frames are stepped so that the game can take them up. One half finds targets,
 * turning a world point or a path of element ids into window pixels. The other half, Player, moves
 * the pointer there, presses, drags, scrolls and types, stepping frames between the events through
 * the step function it was given. A step that returns false ends the action, and the false goes
 * back to the caller. The free functions at the end forward to one shared player, which
 * SetFrameStep has to create first.
 */
#include "tests/support/playerinput.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vvideo.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UITransform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace playerinput {

namespace {

// Empty parts are dropped, so "a//b/" gives "a" and "b", and an empty path gives no parts at all.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets a path that ends in a slash take one more turn with start equal to the size;
    // that turn yields an empty part and ends the loop.
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Depth first below the container, front-most first: the first match on the screen wins,
// else the first match at all (the caller then finds it is not shown).
UIElement* PlayerInputFind(UIContainer* container, const char* id, UIElement*& hidden) {
    UIManager* manager = UIManager::GetInstance();
    for (UIElement* child : container->GetChildren()) {
        if (!child) continue;
        if (child->HasId(id)) {
            if (manager && manager->IsShownOnScreen(child)) return child;
            // Only the first match that isn't shown is kept, and the search goes on, since a later
            // match may be on the screen.
            if (!hidden) hidden = child;
        }
        if (UIContainer* sub = child->AsContainer())
            if (UIElement* found = PlayerInputFind(sub, id, hidden)) return found;
    }
    return nullptr;
}

// The window's pixels per pixel of the interface's canvas.
float WindowScale() {
    return ui::GetWindowScale();
}

// Coordinates are window pixels, rounded to the nearest whole one, as in PushButton, so that a
// press lands on the pixel the pointer was moved to.
void PushMotion(float x, float y) {
    // In a real window the pointer is the window system's: it is moved there, and its own
    // motion event follows.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        SDL_WarpMouseInWindow(window, int(std::lround(x)), int(std::lround(y)));
        return;
    }
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = int(std::lround(x));
    ev.motion.y = int(std::lround(y));
    SDL_PushEvent(&ev);
}

void PushButton(float x, float y, Button button, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = Uint8(button);
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = int(std::lround(x));
    ev.button.y = int(std::lround(y));
    SDL_PushEvent(&ev);
}

// The keycode a US layout gives the key: its character for the keys that type one, the
// scancode's own code for the others (as SDL's default key map does).
SDL_Keycode PlayerInputKeycode(SDL_Scancode sc) {
    // The letters, and the digits 1 to 9, have consecutive scancodes and consecutive characters,
    // so an offset is enough: the third letter gives 'a' + 2, which is 'c'. The digit 0 follows 9
    // in the scancodes and needs its own case below.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SDL_Keycode('a' + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return SDL_Keycode('1' + (sc - SDL_SCANCODE_1));
    switch (sc) {
        case SDL_SCANCODE_0: return SDLK_0;
        case SDL_SCANCODE_RETURN: return SDLK_RETURN;
        case SDL_SCANCODE_ESCAPE: return SDLK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return SDLK_BACKSPACE;
        case SDL_SCANCODE_TAB: return SDLK_TAB;
        case SDL_SCANCODE_SPACE: return SDLK_SPACE;
        case SDL_SCANCODE_MINUS: return SDLK_MINUS;
        case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
        case SDL_SCANCODE_COMMA: return SDLK_COMMA;
        case SDL_SCANCODE_DELETE: return SDLK_DELETE;
        default: return SDL_SCANCODE_TO_KEYCODE(sc);
    }
}

// The reverse way, for Type: the key that carries the character. Upper and lower case share a key,
// as do '-' and '_'; Type adds the shift. A character without a key here gives
// SDL_SCANCODE_UNKNOWN.
SDL_Scancode ScancodeOfChar(char c) {
    // std::isalpha is undefined for negative values, which a plain char above 127 can have.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return SDL_Scancode(SDL_SCANCODE_A + (std::tolower(u) - 'a'));
    if (c == '0') return SDL_SCANCODE_0;
    if (c >= '1' && c <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
    if (c == ' ') return SDL_SCANCODE_SPACE;
    if (c == '-' || c == '_') return SDL_SCANCODE_MINUS;
    if (c == '.') return SDL_SCANCODE_PERIOD;
    if (c == ',') return SDL_SCANCODE_COMMA;
    return SDL_SCANCODE_UNKNOWN;
}

// Only queues the event; nothing sees it until a frame is stepped.
void PushScancode(SDL_Scancode sc, bool down, Uint16 mod) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = PlayerInputKeycode(sc);
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
}

} // namespace

// Projects into the render context's pixels, then scales to the window's: with a context 960 wide
// in a window 1920 wide, 100 becomes 200. False means there is no usable context, the projection
// failed or the point lies outside the window; in the last case x and y are written all the same.
bool ScreenOf(const VisVector_cl& world, float& x, float& y) {
    VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    if (!context || context->GetWidth() <= 0 || context->GetHeight() <= 0) return false;
    float cx = 0.0f, cy = 0.0f;
    if (!context->Project2D(world, cx, cy)) return false;
    // The world is drawn over the whole window through this context.
    const float sx = float(VVideo::GetXRes()) / float(context->GetWidth());
    const float sy = float(VVideo::GetYRes()) / float(context->GetHeight());
    x = cx * sx;
    y = cy * sy;
    return x >= 0.0f && y >= 0.0f && x < float(VVideo::GetXRes()) && y < float(VVideo::GetYRes());
}

// The root and the in-game page don't count as interface, so a point where the hit test gives one
// of these is reported as free.
bool OverInterface(float x, float y) {
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !manager->GetRoot()) return false;
    const float s = WindowScale();
    // The hit test works in the interface's own coordinates, so the window scale is divided out
    // before the conversion.
    const float ux = UIManager::ScreenToUIX(x / s), uy = UIManager::ScreenToUIY(y / s);
    UIElement* hit = nullptr;
    manager->GetRoot()->HitTest(ux, uy, manager->GetRootTransform(), &hit);
    return hit && hit != manager->GetRoot() && hit != SW3Interface::IngamePage;
}

// Each part is searched at any depth below the element found for the part before, so a path may
// leave out levels in between. There is no going back: once a part has matched, the next is looked
// for below that match alone. An empty path gives null.
UIElement* FindElement(const std::string& path) {
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !manager->GetRoot()) return nullptr;
    UIContainer* at = manager->GetRoot();
    UIElement* found = nullptr;
    for (const std::string& part : SplitPath(path)) {
        if (!at) return nullptr;
        UIElement* hidden = nullptr;
        found = PlayerInputFind(at, part.c_str(), hidden);
        // An element that isn't shown is still returned, or walked through, so that WhyNotShown
        // can tell the reason; ElementRect refuses it.
        if (!found) found = hidden;
        if (!found) return nullptr;
        // Null when the element holds no children; a further part of the path then ends the search
        // with null.
        at = found->AsContainer();
    }
    return found;
}

bool ElementRect(const UIElement* element, Rect& rect) {
    UIManager* manager = UIManager::GetInstance();
    if (!element || !manager || !manager->IsShownOnScreen(element)) return false;
    UITransform t;
    element->GetScreenTransform(t);
    if (t.IsEmpty()) return false;
    // As the pointer's hit test places the rectangle (UITransform::Contains): the offsets in
    // whole pixels.
    const float x = t.GetPixelX() + t.left + std::trunc(t.offsetX);
    const float y = t.GetPixelY() + t.top + std::trunc(t.offsetY);
    const float s = WindowScale();
    // Back to window pixels, the opposite of the division in OverInterface: at scale 2, a left
    // edge of 50 and a width of 30 become 100 and 60.
    rect = Rect{x * s, y * s, t.width * s, t.height * s};
    return true;
}

bool ScreenOf(const UIElement* element, float& x, float& y) {
    Rect r;
    if (!ElementRect(element, r)) return false;
    x = r.CentreX(), y = r.CentreY();
    return true;
}

// Walks from the element up to the root and names the first one on the way that is hidden or faded
// out, so the culprit may be a parent. A chain that ends before the root means the element isn't
// attached.
std::string WhyNotShown(const UIElement* element) {
    if (!element) return "no such element";
    UIManager* manager = UIManager::GetInstance();
    if (!manager) return "no interface";
    for (const UIElement* e = element; e; e = e->GetParent()) {
        const std::string name = std::string(e->GetId().GetText()) + " (" + e->GetClassName() + ")";
        if (e->IsHidden()) return name + " hidden";
        if (e->IsFadedOut()) return name + " faded out";
        if (e == manager->GetRoot()) {
            UITransform t;
            element->GetScreenTransform(t);
            float x = 0, y = 0, w = 0, h = 0;
            t.GetScreenRect(x, y, w, h);
            // These numbers are not multiplied by the window scale, unlike those of ElementRect,
            // and their fractions are cut off.
            return "shown at " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " size " +
                   std::to_string(int(w)) + "x" + std::to_string(int(h));
        }
    }
    return "not attached";
}

std::string WhyNotShown(const std::string& path) {
    return WhyNotShown(FindElement(path));
}

bool ElementRect(const std::string& path, Rect& rect) {
    return ElementRect(FindElement(path), rect);
}

// The step holds a reference to the app, so the app has to outlive the player.
Player::Player(IVisApp_cl& app) : Player(std::function<bool()>([&app] { return app.RunFrame(); })) {}

Player::Player(std::function<bool()> step) : mStep(std::move(step)) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        // Our own signal handlers stay (a headless game ends on Ctrl+C by them).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Remembered so that the destructor shuts down the event system only when this player
        // started it; one that was already running is left alone.
        mOwnsQueue = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    }
}

Player::~Player() {
    if (mOwnsQueue) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool Player::Frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!mStep || !mStep()) return false;
    return true;
}

// The condition is checked before each step and once more after the last, so an already true one
// costs no frame, and with 0 frames it is simply checked once.
bool Player::Until(int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        if (!mStep || !mStep()) return false;
    }
    return done();
}

namespace {

// A hidden element ends the check for its whole branch: what moves below it can't be seen and must
// not hold up Settle.
bool PlayerInputMoving(const UIElement& element) {
    if (element.IsHidden()) return false;
    if (element.IsAnimating() || element.IsWidthRolling()) return true;
    // A dialog is asked again through its own type, apart from the element's check above.
    if (const auto* dialog = dynamic_cast<const CSw3Dialog*>(&element); dialog && dialog->IsAnimating())
        return true;
    if (const auto* container = dynamic_cast<const UIContainer*>(&element))
        for (const UIElement* child : container->GetChildren())
            if (child && PlayerInputMoving(*child)) return true;
    return false;
}

bool PlayerInputInterfaceMoving() {
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !manager->GetRoot()) return false;
    for (const UIElement* child : manager->GetRoot()->GetChildren())
        if (child && !child->IsHidden() && !child->IsFadedOut() && PlayerInputMoving(*child)) return true;
    return false;
}

} // namespace

// Steps until the interface has been still for two frames in a row; any movement sets the count
// back to 0. It therefore takes at least two frames, and false means that frames ran out or a step
// failed.
bool Player::Settle(int frames) {
    int calm = 0;
    for (int i = 0; i < frames; ++i) {
        if (!mStep || !mStep()) return false;
        calm = PlayerInputInterfaceMoving() ? 0 : calm + 1;
        if (calm >= 2) return true;
    }
    return false;
}

bool Player::MoveTo(float x, float y) {
    // Kept for ButtonDown and ButtonUp, which take no position and press where the pointer was
    // last put.
    mX = x, mY = y;
    PushMotion(x, y);
    return Frames(2);
}

void Player::WaitPastDoubleClick() {
    // The interface tells a double click by the clock, not by the frames.
    const auto now = std::chrono::steady_clock::now();
    const auto gap = now - mLastPress;
    // Waits only for what is left of the 450 ms: after a press 100 ms ago it sleeps 350 ms, after
    // one 600 ms ago not at all.
    if (gap < std::chrono::milliseconds(450))
        std::this_thread::sleep_for(std::chrono::milliseconds(450) - gap);
    // Read again after the sleep, since the press follows now and the next gap counts from here.
    mLastPress = std::chrono::steady_clock::now();
}

bool Player::Click(float x, float y, Button button, bool shift) {
    if (shift && !KeyDown("Left Shift")) return false;
    if (!MoveTo(x, y)) return false;
    // Comes after the move, so the time its frames took already counts towards the gap.
    WaitPastDoubleClick();
    PushButton(x, y, button, true);
    // A frame between press and release lets the game see the button held; without it both events
    // would be waiting for the same frame.
    if (!Frames(1)) return false;
    PushButton(x, y, button, false);
    if (!Frames(2)) return false;
    return !shift || KeyUp("Left Shift");
}

bool Player::ButtonDown(Button button) {
    WaitPastDoubleClick();
    PushButton(mX, mY, button, true);
    return Frames(1);
}

bool Player::ButtonUp(Button button) {
    PushButton(mX, mY, button, false);
    return Frames(1);
}

bool Player::ClickElement(const std::string& path, Button button) {
    Rect r;
    // An element that is missing or not shown fails here, before any event is queued.
    if (!ElementRect(path, r)) return false;
    return Click(r, button);
}

bool Player::Drag(float x0, float y0, float x1, float y1, bool shift) {
    if (shift && !KeyDown("Left Shift")) return false;
    if (!MoveTo(x0, y0)) return false;
    PushButton(x0, y0, kLeft, true);
    if (!Frames(1)) return false;
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        // Six equal steps, each with its own frame: from 0 to 60 the pointer passes 10, 20 and so
        // on to 60. The last step is the end point itself, so the release happens where the
        // pointer already is.
        PushMotion(x0 + (x1 - x0) * float(i) / kSteps, y0 + (y1 - y0) * float(i) / kSteps);
        if (!Frames(1)) return false;
    }
    PushButton(x1, y1, kLeft, false);
    mX = x1, mY = y1;
    if (!Frames(2)) return false;
    return !shift || KeyUp("Left Shift");
}

bool Player::Wheel(float x, float y, int notches) {
    if (!MoveTo(x, y)) return false;
    const int step = notches > 0 ? 1 : -1;
    // Counts towards notches from either side, one event and one frame per notch: -2 sends two
    // events of -1, and 0 sends none.
    for (int i = 0; i != notches; i += step) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.y = step;
        ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&ev);
        if (!Frames(1)) return false;
    }
    return Frames(1);
}

// Takes SDL's name of the key, such as "Left Shift"; an unknown name queues nothing and gives
// false. The event's modifier field stays 0, so a held shift or ctrl shows only through its own
// key event.
bool Player::PushKey(const std::string& name, bool down) {
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return false;
    PushScancode(sc, down, 0);
    return true;
}

bool Player::KeyDown(const std::string& name) {
    return PushKey(name, true) && Frames(1);
}

bool Player::KeyUp(const std::string& name) {
    return PushKey(name, false) && Frames(1);
}

bool Player::Key(const std::string& name, bool shift, bool ctrl, int hold) {
    if (shift && !KeyDown("Left Shift")) return false;
    if (ctrl && !KeyDown("Left Ctrl")) return false;
    // The key stays down for at least one frame, even when hold is 0 or negative.
    if (!PushKey(name, true) || !Frames(std::max(1, hold))) return false;
    if (!PushKey(name, false) || !Frames(1)) return false;
    if (ctrl && !KeyUp("Left Ctrl")) return false;
    return !shift || KeyUp("Left Shift");
}

// Types one character after another, with a frame after each press and each release. A character
// without a key stops it with false, and what came before has been typed already.
bool Player::Type(const std::string& text) {
    const bool composes = VInputDeviceManagerPC::GetKeyboard().HasTextInput();
    for (char c : text) {
        const SDL_Scancode sc = ScancodeOfChar(c);
        if (sc == SDL_SCANCODE_UNKNOWN) return false;
        // 'A' and '_' need shift: it goes down before the key and up after it, and the key's own
        // events carry the modifier as well.
        const bool upper = std::isupper(static_cast<unsigned char>(c)) || c == '_';
        if (upper) PushScancode(SDL_SCANCODE_LSHIFT, true, 0);
        PushScancode(sc, true, upper ? KMOD_LSHIFT : 0);
        // A window system with text input on hands the character over as well.
        if (composes) {
            SDL_Event ev{};
            ev.type = SDL_TEXTINPUT;
            // The event was zeroed, so the byte after the character ends the string.
            ev.text.text[0] = c;
            SDL_PushEvent(&ev);
        }
        if (!Frames(1)) return false;
        PushScancode(sc, false, upper ? KMOD_LSHIFT : 0);
        if (upper) PushScancode(SDL_SCANCODE_LSHIFT, false, 0);
        if (!Frames(1)) return false;
    }
    return true;
}

namespace {
std::unique_ptr<Player> g_player;
} // namespace

void SetFrameStep(std::function<bool()> step) {
    // The old player has to go before the new one is made. Otherwise the new one would find the
    // event system running and not claim it, and the old one's destructor would then shut it down.
    g_player.reset();
    // An empty step leaves no player, and the functions below then return false without doing
    // anything.
    if (step) g_player = std::make_unique<Player>(std::move(step));
}

bool MoveTo(float x, float y) {
    return g_player && g_player->MoveTo(x, y);
}

bool Click(float x, float y, int button, bool shift) {
    return g_player && g_player->Click(x, y, Button(button), shift);
}

bool Drag(float x0, float y0, float x1, float y1, bool shift) {
    return g_player && g_player->Drag(x0, y0, x1, y1, shift);
}

bool Wheel(float x, float y, int notches) {
    return g_player && g_player->Wheel(x, y, notches);
}

bool Key(const char* name) {
    // The name is checked for null because a std::string can't be built from a null pointer.
    return g_player && name && g_player->Key(name);
}

} // namespace playerinput
