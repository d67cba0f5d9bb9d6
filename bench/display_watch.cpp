// Watches the game's board from outside the process, as the X server holds it: presses a
// key through XTest to start a display, then timestamps (CLOCK_MONOTONIC) each change of
// the board's pixels, learnt from the server's damage reports and checked with
// XGetImage. The first change after the key is the numbers reaching the screen, the
// second the mask; their distance is how long the numbers stood there.
//
//   display_watch WINDOW ROUNDS START DURATION_MS... [-- ANSWER_KEYS]
//
// START is the name of the key that starts a display (F2), or "button" for a click on the
// start button.
// Prints "display_error_ms_<D> <error>" per display, D being the nearest of the given
// durations. After the mask it types ANSWER_KEYS (key names, such as the board's keys) so
// that a trial that waits for answers ends before the next key starts another.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Watch {
    Display* display = nullptr;
    Window window = 0;
    int damageEvent = 0;
    Damage damage = 0;
    int x = 0, y = 0, width = 0, height = 0;   // the board, inside the window
    uint64_t lastHash = 0;

    uint64_t BoardHash()
    {
        XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return 0;
        uint64_t hash = 1469598103934665603ull;
        const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height);
        for (size_t i = 0; i < bytes; ++i)
            hash = (hash ^ static_cast<uint8_t>(image->data[i])) * 1099511628211ull;
        XDestroyImage(image);
        return hash;
    }

    // Waits up to TimeoutMs for the board to change; gives the time of the change's
    // report, or a negative number when it did not change.
    double NextChange(double TimeoutMs)
    {
        const double end = NowMs() + TimeoutMs;
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != damageEvent + XDamageNotify)
                    continue;
                const double at = NowMs();
                XDamageSubtract(display, damage, None, None);
                const uint64_t hash = BoardHash();
                if (hash != lastHash) {
                    lastHash = hash;
                    return at;
                }
            }
            const double left = end - NowMs();
            if (left <= 0)
                return -1;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::ceil(left)));
        }
    }

    void Key(const char* Name)
    {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(Name));
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    }

    void ClickStartButton(int WindowHeight)
    {
        // The start button: 65 × 25 at 8, 32 in the client area.
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 40, WindowHeight - 279 + 44, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }

    // Lets the board settle: reads changes until none comes for QuietMs.
    void Settle(double QuietMs)
    {
        while (NextChange(QuietMs) >= 0) {
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s WINDOW ROUNDS START DURATION_MS... [-- ANSWER_KEYS]\n", argv[0]);
        return 2;
    }
    Watch w;
    w.display = XOpenDisplay(nullptr);
    if (!w.display)
        return 1;
    w.window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const int rounds = std::atoi(argv[2]);
    std::vector<int> durations;
    std::vector<std::string> answers;
    const std::string start = argv[3];
    int i = 4;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        durations.push_back(std::atoi(argv[i]));
    for (++i; i < argc; ++i)
        answers.emplace_back(argv[i]);

    int damageError = 0;
    if (!XDamageQueryExtension(w.display, &w.damageEvent, &damageError))
        return 1;
    XWindowAttributes attributes{};
    XGetWindowAttributes(w.display, w.window, &attributes);
    // The board: 4 × 4 buttons of 50 pixels at 10, 68 in the client area, which is the
    // lowest 279 pixels of the window (the menu line is above it).
    w.x = 10;
    w.y = attributes.height - 279 + 68;
    w.width = w.height = 200;
    w.damage = XDamageCreate(w.display, w.window, XDamageReportNonEmpty);
    XSync(w.display, False);
    w.lastHash = w.BoardHash();
    const int longest = *std::max_element(durations.begin(), durations.end());

    for (int r = 0; r < rounds; ++r) {
        w.Settle(150);
        if (start == "button")
            w.ClickStartButton(attributes.height);
        else
            w.Key(start.c_str());
        const double shown = w.NextChange(2000);
        const double masked = shown < 0 ? -1 : w.NextChange(longest + 2000);
        if (shown < 0 || masked < 0) {
            std::fprintf(stderr, "round %d: no display seen\n", r);
            continue;
        }
        const double stood = masked - shown;
        const int nearest = *std::min_element(durations.begin(), durations.end(), [&](int a, int b) {
            return std::fabs(stood - a) < std::fabs(stood - b);
        });
        std::printf("display_error_ms_%d %.3f\n", nearest, stood - nearest);
        std::fflush(stdout);
        for (const std::string& key : answers)
            w.Key(key.c_str());
        // Rounds start at no fixed phase of anything in the program.
        w.Settle(100 + std::rand() % 100);
    }
    XDamageDestroy(w.display, w.damage);
    XCloseDisplay(w.display);
    return 0;
}
