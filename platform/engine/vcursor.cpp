/*
 * Decodes cursor images into RGBA pixels and keeps the program's cursors, with one shared state
 * behind the static calls. A loaded file passes through the directory reader, then the PNG or
 * bitmap decoder, and the result is stored as a handle that the state owns. Window calls turn
 * those pixels into SDL cursors. Without a window the same calls change only the state, the log
 * and the mouse device. Handles stay valid until they are destroyed or the state is reset.
 */
#include "platform/engine/vcursor.h"

#include "platform/engine/vinput.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"
#include "platform/os/files.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Built byte by byte, so the value may sit at an unaligned offset and the host's byte order does
// not matter: 28 00 00 00 gives 40.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// PNG stores its numbers with the highest byte first, unlike the cursor file around it.
uint32_t ReadBig32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Returns false so that a check can record its reason and leave in one statement.
bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool DecodePngImage(const uint8_t* d, size_t size, VisCursorImage_t& out, std::string& error) {
    // The header chunk comes first; its size is checked before anything is decoded.
    if (size < 33 || std::memcmp(d + 12, "IHDR", 4) != 0) return Fail(error, "PNG image without its header");
    // The signature takes 8 bytes, the chunk's length and type 4 each, so the width starts at 16
    // and the height at 20.
    const uint32_t w = ReadBig32(d + 16), h = ReadBig32(d + 20);
    if (w == 0 || h == 0 || w > VCursor::kMaxSize || h > VCursor::kMaxSize)
        return Fail(error, "cursor image larger than 256 x 256");
    VisImage_t img;
    if (!VisDecodePNG(d, size, img, error)) return false;
    // The size limit was tested on the header's numbers, so the decoded image must agree with
    // them.
    if (img.width != int(w) || img.height != int(h)) return Fail(error, "PNG image of another size");
    out.width = img.width, out.height = img.height;
    out.rgba = std::move(img.rgba);
    return true;
}

// A bitmap of twice the image's height: the colours, then the AND mask (set bits are
// transparent), both with rows from the bottom padded to 4 bytes.
bool DecodeBitmapImage(const uint8_t* d, size_t size, VisCursorImage_t& out, std::string& error) {
    if (size < 40) return Fail(error, "cursor bitmap header cut short");
    const uint32_t headerSize = Read32(d);
    // Read as signed, so a negative height, which marks rows stored from the top, fails the range
    // test below.
    const int32_t width = int32_t(Read32(d + 4)), doubleHeight = int32_t(Read32(d + 8));
    const int bits = Read16(d + 14);
    const uint32_t compression = Read32(d + 16), coloursUsed = Read32(d + 32);
    if (headerSize < 40 || headerSize > size) return Fail(error, "bad cursor bitmap header size");
    if (width < 1 || width > VCursor::kMaxSize || doubleHeight < 2 || doubleHeight % 2 != 0 ||
        doubleHeight / 2 > VCursor::kMaxSize)
        return Fail(error, "bad cursor bitmap size");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Fail(error, "unsupported cursor bitmap depth");
    if (compression != 0) return Fail(error, "compressed cursor bitmap");
    const int height = doubleHeight / 2;
    // Stays 0 for 24 and 32 bits. With a palette, a colour count of 0 means the full one: 4 bits
    // give 16 entries, or 64 bytes.
    uint64_t paletteSize = 0;
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        if (coloursUsed > most) return Fail(error, "cursor palette larger than its depth allows");
        paletteSize = coloursUsed ? coloursUsed : most;
    }
    // Rows round up to whole 32-bit words: a 1-bit row of 33 pixels needs 8 bytes.
    const uint64_t colourPitch = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
    const uint64_t maskPitch = (uint64_t(width) + 31) / 32 * 4;
    // The header size comes from the file and can be near the 32-bit limit, so the offsets are
    // summed in 64 bits to keep them from wrapping before the bounds test.
    const uint64_t paletteAt = headerSize, colourAt = paletteAt + paletteSize * 4;
    const uint64_t maskAt = colourAt + colourPitch * uint64_t(height);
    // A mask that is only partly there counts as missing.
    const bool hasMask = maskAt + maskPitch * uint64_t(height) <= size;
    // A 32-bit image carries its own alpha; the others need the mask.
    if (maskAt > size || (!hasMask && bits != 32)) return Fail(error, "cursor bitmap cut short");

    out.width = width, out.height = height;
    // Starts as transparent black. Alpha for depths below 32 bits is filled in by the second pass.
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = d + colourAt + colourPitch * uint64_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            if (bits == 32) {
                const uint8_t* s = row + x * 4;
                // The file stores blue, green, red, alpha.
                p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = s[3];
                anyAlpha = anyAlpha || s[3] != 0;
            } else if (bits == 24) {
                const uint8_t* s = row + x * 3;
                p[0] = s[2], p[1] = s[1], p[2] = s[0];
            } else {
                const int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int shift = 8 - bits * (x % perByte + 1);
                const uint32_t index = uint32_t(row[x / perByte] >> shift) & ((1u << bits) - 1u);
                // An index beyond a shortened palette leaves the pixel black instead of reading
                // colour data as a palette entry.
                if (index < paletteSize) {
                    const uint8_t* s = d + paletteAt + index * 4;
                    p[0] = s[2], p[1] = s[1], p[2] = s[0];
                }
            }
        }
    }
    // If every alpha byte is 0 the channel is taken as unused, and the mask decides. With no mask
    // either, the whole image becomes opaque.
    if (bits == 32 && anyAlpha) return true;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = hasMask ? d + maskAt + maskPitch * uint64_t(height - 1 - y) : nullptr;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const bool masked = row && (row[x / 8] & (0x80 >> (x % 8)));
            // A masked pixel with a colour inverts the screen there; a cursor of ours cannot
            // invert, so it shows as black to stay visible.
            if (!masked)
                p[3] = 255;
            else if (p[0] | p[1] | p[2])
                p[0] = p[1] = p[2] = 0, p[3] = 255;
            else
                p[3] = 0;
        }
    }
    return true;
}

} // namespace

// Clears the output first and again on each later failure, so a caller never sees half an image.
bool VisDecodeCursor(const uint8_t* d, size_t size, VisCursorImage_t& out, std::string& error) {
    out = VisCursorImage_t();
    if (!d || size < 6) return Fail(error, "not a cursor file");
    if (Read16(d) != 0 || Read16(d + 2) != 2) return Fail(error, "not a cursor file");
    const uint32_t count = Read16(d + 4);
    if (count == 0) return Fail(error, "cursor file without images");
    if (uint64_t(count) * 16 > size - 6) return Fail(error, "cursor directory cut short");
    // Of several sizes, the one nearest the 32 x 32 pixels a standard cursor has.
    const uint8_t* best = nullptr;
    int bestDistance = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = d + 6 + i * 16;
        // A size byte holds at most 255, so 0 stands for 256. Sizes 16 x 16 and 48 x 48 both have
        // distance 32, and the earlier entry wins such a tie.
        const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        const int distance = std::abs(w - 32) + std::abs(h - 32);
        if (!best || distance < bestDistance) best = e, bestDistance = distance;
    }
    const uint32_t bytes = Read32(best + 8), offset = Read32(best + 12);
    // Added in 64 bits, since two large 32-bit values could wrap and pass.
    if (uint64_t(offset) + bytes > size || bytes == 0) return Fail(error, "cursor image outside the file");
    const uint8_t* image = d + offset;
    const bool ok = bytes >= 8 && std::memcmp(image, kPngSignature, 8) == 0
                        ? DecodePngImage(image, bytes, out, error)
                        : DecodeBitmapImage(image, bytes, out, error);
    if (!ok) {
        out = VisCursorImage_t();
        return false;
    }
    // The decoders leave the hotspot alone; it comes from the directory entry. It is tested
    // against the decoded size, as the entry's own size only served the choice.
    out.hotspotX = Read16(best + 4), out.hotspotY = Read16(best + 6);
    if (out.hotspotX >= out.width || out.hotspotY >= out.height) {
        out = VisCursorImage_t();
        return Fail(error, "cursor hotspot outside the image");
    }
    return true;
}

struct VisCursor_t {
    std::string file;
    VisCursorImage_t image;
    SDL_Cursor* sdl = nullptr;
};

namespace {

// Owns the cursors. The current one is either null or an element of the list, which setting,
// destroying and resetting all preserve.
struct CursorState {
    std::vector<std::unique_ptr<VisCursor_t>> cursors;
    VisCursor_t* current = nullptr;
    int displayCount = 0;
    bool supportedHeadless = true;
    std::vector<std::string> log;
};

CursorState& State() {
    static CursorState state;
    return state;
}

// Null means headless. Callers ask each time, so a window created later is picked up.
SDL_Window* Window() {
    return static_cast<SDL_Window*>(VVideo::GetWindowHandle());
}

void Log(std::string line) {
    std::vector<std::string>& log = State().log;
    // A program that runs for hours sets its cursor often; only recent calls are kept.
    if (log.size() >= 4096) log.erase(log.begin(), log.begin() + 2048);
    log.push_back(std::move(line));
}

// Compares addresses without reading through the pointer, so a handle that has already been
// destroyed can be passed.
bool Known(const VisCursor_t* cursor) {
    for (const auto& c : State().cursors)
        if (c.get() == cursor) return true;
    return false;
}

// The window's own cursor of the image, made when first needed (the window may come later).
SDL_Cursor* MakeSdlCursor(VisCursor_t& c) {
    if (c.sdl || !Window()) return c.sdl;
    VisCursorImage_t& img = c.image;
    // The surface borrows the pixels rather than copying them. SDL copies them into the cursor, so
    // the surface can go right after.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32,
                                                              img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    c.sdl = SDL_CreateColorCursor(surface, img.hotspotX, img.hotspotY);
    SDL_FreeSurface(surface);
    return c.sdl;
}

std::string Name(const VisCursor_t* cursor) {
    return cursor ? cursor->file : std::string("none");
}

} // namespace

VisCursor_t* VCursor::LoadFromFile(const std::string& path) {
    // Cursors are small: anything beyond this is not one.
    constexpr uint64_t kMaxFile = 4u << 20;
    uint64_t size = 0;
    std::vector<uint8_t> data;
    if (os::GetFileSize(path, size) && size <= kMaxFile)
        if (std::FILE* f = os::OpenFile(path, "rb")) {
            data.resize(size_t(size));
            // A short read ends in the same failure branch as a file that cannot be opened.
            if (std::fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
            std::fclose(f);
        }
    auto cursor = std::make_unique<VisCursor_t>();
    cursor->file = path;
    std::string error;
    if (data.empty() || !VisDecodeCursor(data.data(), data.size(), cursor->image, error) ||
        (Window() && !MakeSdlCursor(*cursor))) {
        Log("load " + path + " failed");
        return nullptr;
    }
    Log("load " + path);
    // Each cursor has its own heap block, so handles survive the list growing.
    State().cursors.push_back(std::move(cursor));
    return State().cursors.back().get();
}

// A handle that is not in the list is treated as null and selects the default arrow.
VisCursor_t* VCursor::SetCursor(VisCursor_t* cursor) {
    CursorState& s = State();
    if (cursor && !Known(cursor)) cursor = nullptr;
    VisCursor_t* previous = s.current;
    s.current = cursor;
    Log("set " + Name(cursor));
    if (Window()) {
        SDL_Cursor* sdl = cursor ? MakeSdlCursor(*cursor) : nullptr;
        // The default is passed explicitly because SDL takes a null cursor as a request to redraw
        // the present one.
        SDL_SetCursor(sdl ? sdl : SDL_GetDefaultCursor());
    }
    return previous;
}

VisCursor_t* VCursor::GetCursor() {
    return State().current;
}

// Calls must balance: two hides from 0 give -2, one show gives -1 and still hides, the second show
// brings the cursor back.
int VCursor::ShowCursor(bool show) {
    CursorState& s = State();
    s.displayCount += show ? 1 : -1;
    Log(std::string(show ? "show " : "hide ") + std::to_string(s.displayCount));
    if (Window()) SDL_ShowCursor(s.displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return s.displayCount;
}

int VCursor::GetDisplayCount() {
    return State().displayCount;
}

bool VCursor::DestroyCursor(VisCursor_t* cursor) {
    CursorState& s = State();
    auto it =
        std::find_if(s.cursors.begin(), s.cursors.end(), [&](const auto& c) { return c.get() == cursor; });
    if (it == s.cursors.end()) return false;
    Log("destroy " + cursor->file);
    // The window switches to the default arrow before the SDL cursor it was using is freed.
    if (s.current == cursor) {
        s.current = nullptr;
        if (Window()) SDL_SetCursor(SDL_GetDefaultCursor());
    }
    if (cursor->sdl) SDL_FreeCursor(cursor->sdl);
    s.cursors.erase(it);
    return true;
}

bool VCursor::GetPosition(int& x, int& y) {
    if (SDL_Window* window = Window()) {
        // Where the window's own events last put the pointer: the window system's global
        // reading is not refreshed on every system while a button is held, which froze a
        // dragged slider knob.
        if (SDL_GetMouseFocus() == window) {
            SDL_GetMouseState(&x, &y);
            return true;
        }
        // Outside the window the position is a difference of desktop coordinates: pointer at 150,
        // window at 200 gives -50.
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window, &wx, &wy);
        x = gx - wx, y = gy - wy;
        return true;
    }
    const VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
    x = mouse.GetControlValue(CT_MOUSE_ABS_X);
    y = mouse.GetControlValue(CT_MOUSE_ABS_Y);
    return true;
}

bool VCursor::SetPosition(int x, int y) {
    Log("warp " + std::to_string(x) + " " + std::to_string(y));
    if (SDL_Window* window = Window()) {
        // The motion this makes reaches the mouse device through the event pump.
        SDL_WarpMouseInWindow(window, x, y);
        return true;
    }
    // Headless, the mouse device holds the position, and GetPosition reads it back from there.
    VInputDeviceManagerPC::GetMouse().HandleMotion(x, y);
    return true;
}

bool VCursor::IsSupported() {
    if (!Window()) return State().supportedHeadless;
    // These two SDL drivers run without a real display, so a window under them has no cursor to
    // show.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

const VisCursorImage_t* VCursor::GetImage(const VisCursor_t* cursor) {
    return cursor && Known(cursor) ? &cursor->image : nullptr;
}

// The reference points into the cursor and ends with it; unknown handles get a lasting empty
// string.
const std::string& VCursor::GetFile(const VisCursor_t* cursor) {
    static const std::string none;
    return cursor && Known(cursor) ? cursor->file : none;
}

const std::vector<std::string>& VCursor::GetCallLog() {
    return State().log;
}

void VCursor::ClearCallLog() {
    State().log.clear();
}

// Has an effect only while there is no window.
void VCursor::SetSupportedWhenHeadless(bool supported) {
    State().supportedHeadless = supported;
}

void VCursor::Reset() {
    CursorState& s = State();
    if (Window()) SDL_SetCursor(SDL_GetDefaultCursor());
    // Destroying a VisCursor_t does not free its SDL cursor, so this must run before the list is
    // cleared.
    for (auto& c : s.cursors)
        if (c->sdl) SDL_FreeCursor(c->sdl);
    s.cursors.clear();
    s.current = nullptr;
    s.displayCount = 0;
    s.supportedHeadless = true;
    s.log.clear();
    // Setting the counter to 0 does not reach SDL by itself, so a hidden cursor is shown again
    // here.
    if (Window()) SDL_ShowCursor(SDL_ENABLE);
}
