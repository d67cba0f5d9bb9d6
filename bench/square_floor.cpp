// The floor of the challenge's displays: a minimal X client that does what the challenge's
// screen does and nothing else. A black window of the screen's first size; each F2 shows a
// white square for the next of the durations given (210, 430 and 650 ms by default), in
// turn, with the program's kind of
// wait (a sleep to a little before the end, then the clock read up to it), and hides it.
// Each picture is followed by a round trip, so that the wait counts from when the server
// had the square. Watched from outside by display_watch as the program is.
//
//   square_floor [DURATION_MS...]        (ends when killed)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "lab/ChallengeLayout.h"

#include <chrono>
#include <cstdlib>
#include <vector>
#include <poll.h>

namespace {
using Clock = std::chrono::steady_clock;

// Sleeps to a little before Deadline (a sleep ends late by up to a thousandth of its length
// and the poll rounds up to whole milliseconds), then reads the clock up to it.
void WaitUntil(Clock::time_point Deadline)
{
    using namespace std::chrono;
    for (;;) {
        const auto left = duration_cast<microseconds>(Deadline - Clock::now());
        const auto early = milliseconds(2) + left / 500;
        if (left <= early)
            break;
        poll(nullptr, 0, static_cast<int>(duration_cast<milliseconds>(left - early).count()));
    }
    while (Clock::now() < Deadline) {
    }
}
}

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    constexpr int Width = 960, Height = 720;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, Width, Height, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "floor-square");
    XSelectInput(display, window, KeyPressMask | ExposureMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    const TRect square = LayOutChallenge(Width, Height).Square(ChallengeCellCount / 2);
    const KeyCode f2 = XKeysymToKeycode(display, XStringToKeysym("F2"));
    std::vector<int> durations;
    for (int i = 1; i < argc; ++i)
        durations.push_back(std::atoi(argv[i]));
    if (durations.empty())
        durations = {210, 430, 650};
    size_t next = 0;
    const auto fill = [&](unsigned long Pixel) {
        XSetForeground(display, gc, Pixel);
        XFillRectangle(display, window, gc, square.Left, square.Top, static_cast<unsigned>(square.Width()),
                       static_cast<unsigned>(square.Height()));
        XSync(display, False);
    };
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress || event.xkey.keycode != f2)
            continue;
        fill(WhitePixel(display, screen));
        WaitUntil(Clock::now() + std::chrono::milliseconds(durations[next++ % durations.size()]));
        fill(BlackPixel(display, screen));
    }
}
