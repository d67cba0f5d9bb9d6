// Start-up as a player sees it, watched on the X server: starts a program and times, from
// just before it is started to the first report of the X server's damage after which its
// first mapped top-level window shows a painted menu bar (a strip along the window's top in
// one background colour with dark text on it). Then it lets the program run for SETTLE_MS
// more, reads the peak of its resident memory from the kernel and kills it (so that it
// writes nothing at its end).
//
//   start_watch SETTLE_MS PROGRAM [ARGUMENT...]
//
// Prints "start_ms <ms>" and "peak_rss_mib <MiB>"; exits non-zero when no painted menu bar
// was seen within ten seconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }   // a window gone meanwhile

// Whether the window's menu bar is painted: the rows from 3 to 14 (inside any menu bar's
// height, above its lower edge) are mostly one light colour, with dark pixels of text.
bool MenuBarPainted(Display* Dpy, Window W, int Width)
{
    const int top = 3, rows = 12;
    XImage* strip = XGetImage(Dpy, W, 0, top, static_cast<unsigned>(Width), rows, AllPlanes, ZPixmap);
    if (!strip)
        return false;
    std::map<unsigned long, int> counts;
    int dark = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < Width; ++x) {
            const unsigned long p = XGetPixel(strip, x, y) & 0xffffff;
            ++counts[p];
            const int luminance = static_cast<int>(((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 6 + (p & 0xff)) / 10;
            dark += luminance < 0x70 ? 1 : 0;
        }
    XDestroyImage(strip);
    int most = 0;
    unsigned long background = 0;
    for (const auto& [pixel, count] : counts)
        if (count > most) {
            most = count;
            background = pixel;
        }
    const int light = static_cast<int>(((background >> 16) & 0xff) + ((background >> 8) & 0xff) + (background & 0xff)) / 3;
    return most * 10 >= Width * rows * 6 && light >= 0xc0 && dark >= 20;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const int settleMs = std::atoi(argv[1]);
    Display* dpy = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (!dpy || !XDamageQueryExtension(dpy, &damageEvent, &damageError))
        return 1;
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double started = NowMs();
    pid_t child = 0;
    if (posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0)
        return 1;

    Window window = 0;
    Damage damage = 0;
    int width = 0;
    double painted = -1;
    const double giveUp = started + 10000;
    while (painted < 0 && NowMs() < giveUp) {
        while (painted < 0 && XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MapNotify && !window && event.xmap.event == root) {
                window = event.xmap.window;
                damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
                XWindowAttributes a{};
                XGetWindowAttributes(dpy, window, &a);
                width = a.width;
                // What was painted before the damage was watched counts from now.
                if (MenuBarPainted(dpy, window, width))
                    painted = NowMs();
            } else if (window && event.type == damageEvent + XDamageNotify) {
                const double at = NowMs();
                XDamageSubtract(dpy, damage, None, None);
                if (MenuBarPainted(dpy, window, width))
                    painted = at;
            }
        }
        if (painted >= 0)
            break;
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    if (painted >= 0 && settleMs > 0)
        usleep(static_cast<useconds_t>(settleMs) * 1000);
    // The peak so far, as the kernel keeps it, before the program is stopped.
    double peakMib = -1;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(child));
    if (FILE* status = std::fopen(path, "r")) {
        char line[256];
        long kib = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
                peakMib = kib / 1024.0;
        std::fclose(status);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (damage)
        XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);
    if (painted < 0) {
        std::fprintf(stderr, "no painted menu bar seen\n");
        return 1;
    }
    std::printf("start_ms %.3f\npeak_rss_mib %.3f\n", painted - started, peakMib);
    return 0;
}
