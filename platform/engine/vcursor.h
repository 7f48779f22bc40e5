#pragma once
// The operating system's mouse cursor over the main window: cursors loaded from Windows
// cursor files (".cur"), the one that is set, the display counter that shows it while it is
// 0 or more, and the pointer position in window pixels, read and warped.
//
// With a window the cursors are SDL colour cursors. Headless, nothing is shown: the state
// is only kept (display counter, current cursor, position through the mouse device) and
// every call is written to a log that tests read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One cursor image: RGBA8 rows from the top, straight alpha, with its hotspot.
struct VisCursorImage_t {
    int width = 0, height = 0;
    int hotspotX = 0, hotspotY = 0;
    std::vector<uint8_t> rgba;
};

// Reads a Windows cursor file: a cursor directory (type 2) whose image nearest the usual
// 32 x 32 pixels is a bitmap (1, 4, 8, 24 or 32 bits with its transparency mask) or a PNG.
// Images are at most 256 x 256 and the hotspot lies inside. False with a reason otherwise.
bool VisDecodeCursor(const uint8_t* data, size_t size, VisCursorImage_t& out, std::string& error);

struct VisCursor_t;

class VCursor {
public:
    static constexpr int kMaxSize = 256;

    // Loads a ".cur" file (UTF-8 path, found regardless of case); null when it cannot be
    // read or decoded, or the window cannot make a cursor of it.
    static VisCursor_t* LoadFromFile(const std::string& path);
    // Makes the cursor current (null: the system's default arrow); returns the previous one.
    static VisCursor_t* SetCursor(VisCursor_t* cursor);
    static VisCursor_t* GetCursor();
    // Raises (true) or lowers (false) the display counter and returns its new value; the
    // cursor shows over the window while the counter is 0 or more. It starts at 0.
    static int ShowCursor(bool show);
    static int GetDisplayCount();
    // Frees a cursor from LoadFromFile; the current one leaves the default arrow in its place.
    static bool DestroyCursor(VisCursor_t* cursor);
    // The pointer relative to the window's top-left corner in pixels (may lie outside it).
    static bool GetPosition(int& x, int& y);
    // Moves the pointer to that window point; the window system may refuse it.
    static bool SetPosition(int x, int y);
    // Whether the program can show cursors of its own: a window whose system has cursors,
    // or headless mode (recording only; tests may switch that off).
    static bool IsSupported();

    // For tests.
    static const VisCursorImage_t* GetImage(const VisCursor_t* cursor);
    static const std::string& GetFile(const VisCursor_t* cursor);
    static const std::vector<std::string>& GetCallLog();
    static void ClearCallLog();
    static void SetSupportedWhenHeadless(bool supported);
    // Frees every cursor, counter 0, no current cursor, empty log, supported again.
    static void Reset();
};
