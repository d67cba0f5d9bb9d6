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
// durations, and without ANSWER_KEYS "drop_deal_to_screen_ms <ms>" for each display after
// the first, from the key sent to the numbers on the screen: a deal that drops the round
// the display before it left open. After the mask it types ANSWER_KEYS (key names, such as the board's keys) so
// that a trial that waits for answers ends before the next key starts another.
//
//   display_watch WINDOW TRIALS challenge DURATION_MS... [-- DELAY_MS...]
//
// The challenge's screen instead: the whole window is watched, F2 starts a trial; while the
// numerals stand it clicks the last of them in the grid's order (a press that must not count); after the mask it
// clicks the squares in the grid's order, the first DELAY_MS after the mask was seen (the
// delays taken in turn, trial by trial), the others 40 ms apart. Prints also
// "answer <trial> <k> <cell> <ms> <taken>" per click after the mask (ms: from the mask seen
// to the click sent; taken: how long the server then took to answer a round trip, which
// is how late it may have stamped the click) and "early <trial> <cell>" for the click
// during the display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "lab/ChallengeLayout.h"

#include <algorithm>
#include <functional>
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
    bool EveryReportIsAChange = false;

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
    double NextChange(double TimeoutMs, const std::function<bool()>& Counts = {})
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
                // The challenge's window changes only with its pictures: a report is a change,
                // and reading the whole window back would hold the server up meanwhile.
                if (EveryReportIsAChange) {
                    if (Counts && !Counts())
                        continue;
                    return at;
                }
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

    // Whether the pixel at (X, Y) of the window is white.
    bool WhiteAt(int X, int Y)
    {
        XImage* pixel = XGetImage(display, window, X, Y, 1, 1, AllPlanes, ZPixmap);
        if (!pixel)
            return false;
        const bool white = (XGetPixel(pixel, 0, 0) & 0xffffff) == 0xffffff;
        XDestroyImage(pixel);
        return white;
    }

    // A click at (X, Y) of the window.
    void Click(int X, int Y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), X, Y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    }

    // The cells of the challenge's grid that show anything white now, in the grid's order;
    // Whole: only those whose middle row is white all through (a mask, not a numeral). Every
    // numeral from 1 to 9 crosses its middle row; one row a cell keeps the server's work small.
    std::vector<int> WhiteCells(const TChallengeLayout& Layout, bool Whole)
    {
        std::vector<int> cells;
        for (int cell = 0; cell < ChallengeCellCount; ++cell) {
            const TRect q = Layout.Square(cell);
            XImage* row = XGetImage(display, window, q.Left, (q.Top + q.Bottom) / 2, static_cast<unsigned>(q.Width()), 1,
                                    AllPlanes, ZPixmap);
            if (!row)
                continue;
            int white = 0;
            for (int x = 0; x < q.Width(); ++x)
                white += (XGetPixel(row, x, 0) & 0xffffff) == 0xffffff ? 1 : 0;
            XDestroyImage(row);
            if (Whole ? white == q.Width() : white > 0)
                cells.push_back(cell);
        }
        return cells;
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
    const bool challenge = start == "challenge";
    // The board: 4 × 4 buttons of 50 pixels at 10, 68 in the client area, which is the
    // lowest 279 pixels of the window (the menu line is above it). The challenge's screen:
    // the whole window, its client area.
    w.x = challenge ? 0 : 10;
    w.y = challenge ? 0 : attributes.height - 279 + 68;
    w.width = challenge ? attributes.width : 200;
    w.height = challenge ? attributes.height : 200;
    const TChallengeLayout layout = LayOutChallenge(attributes.width, attributes.height);
    w.EveryReportIsAChange = challenge;
    std::vector<int> delays;
    for (const std::string& a : answers)
        delays.push_back(std::atoi(a.c_str()));
    w.damage = XDamageCreate(w.display, w.window, XDamageReportNonEmpty);
    XSync(w.display, False);
    w.lastHash = w.BoardHash();
    const int longest = *std::max_element(durations.begin(), durations.end());

    for (int r = 0; r < rounds; ++r) {
        w.Settle(150);
        const double pressed = NowMs();
        if (start == "button")
            w.ClickStartButton(attributes.height);
        else
            w.Key(challenge ? "F2" : start.c_str());
        // The challenge's numerals come with the start circle gone: a repaint before them
        // that leaves the picture as it was (the program may measure one) is not the display.
        const TRect circle = layout.StartCircle;
        const double shown = challenge ? w.NextChange(2000, [&] {
            return !w.WhiteAt((circle.Left + circle.Right) / 2, (circle.Top + circle.Bottom) / 2);
        })
                                       : w.NextChange(2000);
        if (challenge && shown >= 0) {
            // A press while the numerals stand, on the last of them in the grid's order, so
            // that, were it taken, it would come before the answers and on another cell.
            const std::vector<int> numerals = w.WhiteCells(layout, false);
            if (!numerals.empty()) {
                const TRect c = layout.Cell(numerals.back());
                w.Click((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
                std::printf("early %d %d\n", r, numerals.back());
            }
        }
        const double masked = shown < 0 ? -1 : w.NextChange(longest + 2000);
        if (shown < 0 || masked < 0) {
            std::fprintf(stderr, "round %d: no display seen\n", r);
            continue;
        }
        // On the board, every display after the first is a deal that drops the round the one
        // before it left open (no answers were given).
        if (!challenge && r > 0 && answers.empty())
            std::printf("drop_deal_to_screen_ms %.3f\n", shown - pressed);
        const double stood = masked - shown;
        const int nearest = *std::min_element(durations.begin(), durations.end(), [&](int a, int b) {
            return std::fabs(stood - a) < std::fabs(stood - b);
        });
        std::printf("display_error_ms_%d %.3f\n", nearest, stood - nearest);
        std::fflush(stdout);
        if (challenge) {
            const std::vector<int> squares = w.WhiteCells(layout, true);
            double at = masked + (delays.empty() ? 100 : delays[static_cast<size_t>(r) % delays.size()]);
            for (size_t k = 0; k < squares.size(); ++k, at += 40) {
                timespec until{static_cast<time_t>(at / 1000), static_cast<long>(std::fmod(at, 1000.0) * 1e6)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
                const TRect c = layout.Cell(squares[k]);
                w.Click((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
                const double clicked = NowMs();
                // How long the server took to have the click: a busy server stamps it late.
                XSync(w.display, False);
                std::printf("answer %d %zu %d %.3f %.3f\n", r, k, squares[k], clicked - masked, NowMs() - clicked);
            }
            std::fflush(stdout);
        }
        if (!challenge)
            for (const std::string& key : answers)
                w.Key(key.c_str());
        // Rounds start at no fixed phase of anything in the program.
        w.Settle(100 + std::rand() % 100);
    }
    XDamageDestroy(w.display, w.damage);
    XCloseDisplay(w.display);
    return 0;
}
