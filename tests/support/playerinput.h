#pragma once
// A player's hands for tests of the real game: mouse and key events pushed into SDL's
// event queue, the one the window system fills, which the game's frame reads as it reads
// a person's input; and the places to aim at, found as a player finds them on the screen:
// a layout element's rectangle and the picture of a world point through the game's
// camera. Nothing here calls the interface or the game to act; it only reads where
// things are.
//
// Positions are window pixels (what the window system's events carry). Without a window
// (headless) they are the pixels of the engine's virtual view.

#include <chrono>
#include <functional>
#include <string>

class IVisApp_cl;
class UIElement;
class VisVector_cl;

namespace playerinput {

struct Rect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float CentreX() const { return x + w * 0.5f; }
    float CentreY() const { return y + h * 0.5f; }
};

enum Button { kLeft = 1, kMiddle = 2, kRight = 3 }; // SDL's button numbers

// Where a world point appears in the window through the running game's camera (the main
// render context the world is drawn with); false behind the camera or outside the window.
// x and y are set for any point in front of the camera, inside the window or not.
bool ScreenOf(const VisVector_cl& world, float& x, float& y);
// The window point in the middle of an element that is on the screen now; false when it is
// not (see ElementRect).
bool ScreenOf(const UIElement* element, float& x, float& y);
// Whether the interface takes the pointer at the window point (a click there goes to an
// element, not to the world).
bool OverInterface(float x, float y);

// The element found by its path of layout ids from the interface's root, "Dialog/child/
// grandchild" (each step searched below the one before, letter case ignored), or null.
UIElement* FindElement(const std::string& path);
// The window rectangle of an element that is on the screen now (attached, shown, not
// faded out, of some size); false otherwise.
bool ElementRect(const UIElement* element, Rect& rect);
bool ElementRect(const std::string& path, Rect& rect);
// Why an element is not on the screen (for a test's failure message): the first element
// on its way up that is hidden, faded out or detached, or its empty size.
std::string WhyNotShown(const UIElement* element);
std::string WhyNotShown(const std::string& path);

// The game's frames, stepped as its main loop steps them.
class Player {
public:
    // Starts SDL's event queue should nothing have started it (a window or a headless start
    // does) and stops it again at the end.
    explicit Player(IVisApp_cl& app);
    // The same hands over any way of stepping a frame (false: the game ended).
    explicit Player(std::function<bool()> step);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // n frames of the main loop; false once the game ended.
    bool Frames(int n = 1);
    // Frames until the test holds, at most `frames` of them; false when it never held.
    bool Until(int frames, const std::function<bool()>& done);
    // Frames until nothing on the interface slides, rolls or fades two frames running (a
    // player waits for a screen to come in before aiming at it); false when it never did.
    bool Settle(int frames = 400);

    // The pointer moved there (a frame follows, so the interface sees it hover).
    bool MoveTo(float x, float y);
    // A click there: the move, the press and the release, each seen in a frame of its
    // own, with Shift held around it when asked.
    bool Click(float x, float y, Button button = kLeft, bool shift = false);
    bool Click(const Rect& r, Button button = kLeft, bool shift = false) {
        return Click(r.CentreX(), r.CentreY(), button, shift);
    }
    // The button pressed (Down) or let go (Up) alone where the pointer stands, a frame
    // following each: for a test that times what the press does.
    bool ButtonDown(Button button = kLeft);
    bool ButtonUp(Button button = kLeft);
    // The element at that path clicked in its middle; false (nothing sent) when it is not
    // on the screen.
    bool ClickElement(const std::string& path, Button button = kLeft);
    // The left button pressed at the first point, moved in steps and released at the
    // second, with Shift held around it when asked.
    bool Drag(float x0, float y0, float x1, float y1, bool shift = false);
    // Wheel notches over the point (positive away from the player).
    bool Wheel(float x, float y, int notches);
    // A key pressed and released by its SDL name ("Escape", "Return", "Down", "F1", "A"),
    // with Shift or Ctrl held when asked; `hold` frames pass between down and up.
    bool Key(const std::string& name, bool shift = false, bool ctrl = false, int hold = 1);
    // The key held down (Down) or let go (Up) alone.
    bool KeyDown(const std::string& name);
    bool KeyUp(const std::string& name);
    // Text typed key by key (letters, digits, space): each character's key down and up,
    // and the character as the window system's text input hands it over.
    bool Type(const std::string& text);

private:
    bool PushKey(const std::string& name, bool down);
    // A person's presses on two things are more than a double click's time apart.
    void WaitPastDoubleClick();
    std::function<bool()> mStep;
    bool mOwnsQueue = false;
    float mX = 0.0f, mY = 0.0f;
    std::chrono::steady_clock::time_point mLastPress{};
};

// The same hands without a Player object of the test's own: one Player the free functions
// below share, over the frame step set here (null ends it). Each returns false when no
// step is set or the game ended.
void SetFrameStep(std::function<bool()> step);
bool MoveTo(float x, float y);
bool Click(float x, float y, int button = kLeft, bool shift = false);
bool Drag(float x0, float y0, float x1, float y1, bool shift = false);
bool Wheel(float x, float y, int notches);
bool Key(const char* name);

} // namespace playerinput
