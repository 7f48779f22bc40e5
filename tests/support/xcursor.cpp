// Tells what the pointer of the X display looks like: a window dump (xwd) leaves the
// pointer out, so the X11 walks ask the display itself whether a person sees one and which.
// Prints "pointer <x> <y> size <w>x<h> hot <hx> <hy> opaque <n>" (n: pixels more than half
// covering) and exits 0; exits 2 when the display or its cursor extension cannot be asked.
// The X libraries are opened when it runs, so that building it needs none of their headers.

#include <dlfcn.h>

#include <cstdio>

namespace {

// The parts of the extension's cursor image this reads, in its layout.
struct XCursorPicture {
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
    unsigned long serial;
    unsigned long* pixels;
};

using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using FreeFn = int (*)(void*);
using GetCursorImageFn = XCursorPicture* (*)(void*);

} // namespace

int main() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    void* fixes = dlopen("libXfixes.so.3", RTLD_NOW);
    if (!x11 || !fixes) {
        std::printf("no X libraries\n");
        return 2;
    }
    auto open = reinterpret_cast<OpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplayFn>(dlsym(x11, "XCloseDisplay"));
    auto release = reinterpret_cast<FreeFn>(dlsym(x11, "XFree"));
    auto picture = reinterpret_cast<GetCursorImageFn>(dlsym(fixes, "XFixesGetCursorImage"));
    if (!open || !close || !release || !picture) {
        std::printf("no cursor functions\n");
        return 2;
    }
    void* display = open(nullptr);
    if (!display) {
        std::printf("no display\n");
        return 2;
    }
    XCursorPicture* image = picture(display);
    if (!image) {
        close(display);
        std::printf("no cursor image\n");
        return 2;
    }
    int opaque = 0;
    for (int i = 0; i < int(image->width) * int(image->height); ++i)
        if (((image->pixels[i] >> 24) & 0xff) > 0x80) ++opaque;
    std::printf("pointer %d %d size %dx%d hot %d %d opaque %d\n", image->x, image->y, image->width,
                image->height, image->xhot, image->yhot, opaque);
    release(image);
    close(display);
    return 0;
}
