#include "XPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {
// A window gone meanwhile is an answer (0), not the end of the test program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}

uint64_t WindowPictureDigest(const QString& DisplayName, const QString& WindowId)
{
    Display* display = XOpenDisplay(DisplayName.toLocal8Bit().constData());
    if (!display)
        return 0;
    const auto previous = XSetErrorHandler(IgnoreError);
    const Window window = static_cast<Window>(std::strtoul(WindowId.toLatin1().constData(), nullptr, 0));
    uint64_t digest = 0;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        if (XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
            digest = 1469598103934665603ull;
            const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height);
            for (size_t i = 0; i < bytes; ++i)
                digest = (digest ^ static_cast<uint8_t>(image->data[i])) * 1099511628211ull;
            XDestroyImage(image);
        }
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return digest;
}
