#pragma once
// A player's mouse and keys for tests that drive the running game: events put into the
// window system's queue (SDL's, which the engine reads each frame, headless too), at
// screen positions found from the camera's projection of world points. The buttons and
// keys are read as states once a frame, so each press and release gets frames of its own.
#include <functional>

class UIElement;
class VisVector_cl;

namespace playerinput {

// One frame of the running program (false: it ended). Set before the first click.
void SetFrameStep(std::function<bool()> step);

// Window pixels of a world point through the main view's camera; false when the point
// lies behind the camera or off the screen.
bool ScreenOf(const VisVector_cl& world, float& x, float& y);

// Window pixels of the middle of an interface element as it is laid out now; false when
// it is hidden or has no area on the screen.
bool ScreenOf(const UIElement* element, float& x, float& y);

// The pointer moved to (x, y); the frames after it see the pointer there.
bool MoveTo(float x, float y);

// A click of the button (1 left, 3 right: SDL's numbers) at (x, y), with Shift held
// around it when asked: pointer there, press, a frame, release, a frame.
bool Click(float x, float y, int button = 1, bool shift = false);

// The left button pressed at the first point, the pointer moved over to the second in a
// few steps with frames between them, released there.
bool Drag(float x0, float y0, float x1, float y1, bool shift = false);

// Wheel notches at (x, y): positive away from the player (zooming in over the world).
bool Wheel(float x, float y, int notches);

// A press and release of the key named as SDL names it ("Escape", "Return", "F1", "W",
// "Left Shift").
bool Key(const char* name);

} // namespace playerinput
