// A player outside the game, inside weston (a plug-in module of the compositor):
//
//   weston --backend=headless-backend.so --modules=/abs/path/weston_presser.so
//
// weston's headless output has no seat, so nothing could press into a client there. This
// module gives the compositor a seat with a pointer and plays the challenge's trials on
// it, watching what the compositor presents: after each repaint it reads a few pixels of
// the output, as a screenshot would, and takes that frame's presentation time (the time
// clients are told in their presentation feedback, which the headless output stamps when
// it finishes the frame). The challenge is expected to fill the output (its full screen).
// Each trial: a click on the start circle; the frame that first shows the mask (a square
// white all along its middle row); then, at a delay after that frame's presentation (the
// delays taken in turn, trial by trial), a click on each square in the grid's order, the
// following ones 40 ms apart, each press stamped with the compositor's input clock as it is
// sent (the stamp the client gets, in nanoseconds through the input-timestamps protocol).
// While the numerals stand it presses the last of them, which must not count.
//
// Told by the environment of the compositor:
//   KVR_PRESSER_OUT     the file it writes to (required)
//   KVR_PRESSER_TRIALS  how many trials to play (10)
//   KVR_PRESSER_DELAYS  the delays after the mask, in milliseconds ("150 300 75 500 250 400")
// It writes, per press after the mask, in milliseconds:
//   answer <trial> <k> <cell> <from the mask's presentation to the press> <the mask
//   presented> <the press sent>
// the last two on CLOCK_MONOTONIC (the presentation brought over from the compositor's
// presentation clock); "early <trial> <cell>" for the press during the display; and "done"
// a second after the last trial's last press.
#include "lab/ChallengeLayout.h"

#include <libweston/libweston.h>
#include <linux/input-event-codes.h>
#include <wayland-server-core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// What libweston 10 exports for its backends but no longer declares in its installed
// headers (10.0.1's signatures).
extern "C" {
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* seat_name);
void weston_seat_release(struct weston_seat* seat);
int weston_seat_init_pointer(struct weston_seat* seat);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x, double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);
}

namespace {

double Ms(const timespec& T) { return T.tv_sec * 1e3 + T.tv_nsec / 1e6; }

timespec Now(clockid_t Clock)
{
    timespec t{};
    clock_gettime(Clock, &t);
    return t;
}

bool Same(const timespec& A, const timespec& B) { return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec; }

class TPresser {
public:
    explicit TPresser(weston_compositor* Compositor) : FCompositor(Compositor)
    {
        if (const char* trials = std::getenv("KVR_PRESSER_TRIALS"))
            FTrials = std::atoi(trials);
        std::istringstream delays(std::getenv("KVR_PRESSER_DELAYS") ? std::getenv("KVR_PRESSER_DELAYS")
                                                                     : "150 300 75 500 250 400");
        for (int d; delays >> d;)
            FDelays.push_back(d);
        if (FDelays.empty())
            FDelays.push_back(150);
        weston_seat_init(&FSeat, Compositor, "kvr-presser");
        weston_seat_init_pointer(&FSeat);
        wl_event_loop* loop = wl_display_get_event_loop(Compositor->wl_display);
        FTimer = wl_event_loop_add_timer(loop, &TPresser::Fire, this);
        FPresentedPoll = wl_event_loop_add_timer(loop, &TPresser::PollPresented, this);
        Listen(FDestroyed, &Compositor->destroy_signal, [](wl_listener* L, void*) { delete OwnerOf(L); });
        Listen(FOutputCreated, &Compositor->output_created_signal,
               [](wl_listener* L, void* Data) { OwnerOf(L)->Watch(static_cast<weston_output*>(Data)); });
        weston_output* output;
        wl_list_for_each(output, &Compositor->output_list, link) Watch(output);
    }

    ~TPresser()
    {
        wl_list_remove(&FDestroyed.Base.link);
        wl_list_remove(&FOutputCreated.Base.link);
        if (FOutput)
            wl_list_remove(&FFrame.Base.link);
        wl_event_source_remove(FTimer);
        wl_event_source_remove(FPresentedPoll);
        weston_seat_release(&FSeat);
        if (FOut)
            std::fclose(FOut);
    }

    bool Open(const char* Path)
    {
        FOut = Path ? std::fopen(Path, "w") : nullptr;
        return FOut != nullptr;
    }

private:
    enum class TState { Ready, Showing, Masked, Answering, Finishing, Done };

    // A listener that knows its presser.
    struct TListener {
        wl_listener Base{};
        TPresser* Owner = nullptr;
    };
    void Listen(TListener& Listener, wl_signal* Signal, wl_notify_func_t Notify)
    {
        Listener.Owner = this;
        Listener.Base.notify = Notify;
        wl_signal_add(Signal, &Listener.Base);
    }
    static TPresser* OwnerOf(wl_listener* Listener) { return reinterpret_cast<TListener*>(Listener)->Owner; }

    // The first output is the one played on.
    void Watch(weston_output* Output)
    {
        if (FOutput)
            return;
        FOutput = Output;
        FLayout = LayOutChallenge(Output->width, Output->height);
        Listen(FFrame, &Output->frame_signal, [](wl_listener* L, void*) { OwnerOf(L)->Repainted(); });
    }

    // Row Y of the output from X, Width pixels long, as the last repaint left it (red,
    // green, blue; nothing when it cannot be read).
    std::vector<uint32_t> Row(int X, int Y, int Width)
    {
        std::vector<uint32_t> row(static_cast<size_t>(Width));
        if (FCompositor->renderer->read_pixels(FOutput, PIXMAN_a8r8g8b8, row.data(), static_cast<uint32_t>(X),
                                               static_cast<uint32_t>(Y), static_cast<uint32_t>(Width), 1) < 0)
            return {};
        for (uint32_t& p : row)
            p &= 0xffffff;
        return row;
    }
    uint32_t ColourAt(int X, int Y)
    {
        const std::vector<uint32_t> pixel = Row(X, Y, 1);
        return pixel.empty() ? 0x808080 : pixel[0];
    }

    // The start circle, on the challenge's black filling the output (where the desktop's
    // panel and background would show otherwise: the window before it fills the screen).
    bool CircleShown()
    {
        const TRect c = FLayout.StartCircle;
        const int right = FOutput->width - 1, bottom = FOutput->height - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, bottom}, std::pair{right, bottom}})
            if (ColourAt(x, y) != 0)
                return false;
        return ColourAt((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2) == 0xffffff;
    }

    // The squares white all along their middle row, in the grid's order: the mask (every
    // numeral crosses its middle row with black on either side).
    std::vector<int> MaskedCells()
    {
        std::vector<int> cells;
        for (int cell = 0; cell < ChallengeCellCount; ++cell) {
            const TRect q = FLayout.Square(cell);
            const std::vector<uint32_t> row = Row(q.Left, (q.Top + q.Bottom) / 2, q.Width());
            if (!row.empty() && std::all_of(row.begin(), row.end(), [](uint32_t p) { return p == 0xffffff; }))
                cells.push_back(cell);
        }
        return cells;
    }

    // Once the numerals stand (the circle gone), a press on the last of them in the grid's
    // order: one that must not count, and were it taken, it would come before the answers
    // and on another cell than the first.
    void PressEarly()
    {
        const TRect c = FLayout.StartCircle;
        if (ColourAt((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2) == 0xffffff)
            return;
        for (int cell = ChallengeCellCount - 1; cell >= 0; --cell) {
            const TRect q = FLayout.Square(cell);
            const std::vector<uint32_t> row = Row(q.Left, (q.Top + q.Bottom) / 2, q.Width());
            if (std::count(row.begin(), row.end(), 0xffffff) > 0) {
                const TRect area = FLayout.Cell(cell);
                Click((area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2);
                std::fprintf(FOut, "early %d %d\n", FTrial, cell);
                FEarly = true;
                return;
            }
        }
    }

    // After each repaint, with the frame's picture in the output's buffer.
    void Repainted()
    {
        // A frame waiting for its presentation time was finished before this one began.
        if (FState == TState::Masked && !Same(FOutput->frame_time, FFrameTimeBefore))
            Presented();
        switch (FState) {
        case TState::Ready:
            StartWhenReady();
            break;
        case TState::Showing:
            if (!FEarly)
                PressEarly();
            if (FCells = MaskedCells(); !FCells.empty()) {
                FState = TState::Masked;
                FFrameTimeBefore = FOutput->frame_time;
                wl_event_source_timer_update(FPresentedPoll, 1);
            }
            break;
        default:
            break;
        }
    }

    // The mask's frame has its presentation time once the output finished it.
    static int PollPresented(void* Data)
    {
        auto* p = static_cast<TPresser*>(Data);
        if (p->FState != TState::Masked)
            return 0;
        if (Same(p->FOutput->frame_time, p->FFrameTimeBefore))
            wl_event_source_timer_update(p->FPresentedPoll, 1);
        else
            p->Presented();
        return 0;
    }

    void Presented()
    {
        // On the input clock: the presentation clock's reading brought over at once, read
        // between two readings of the input clock (it may take a system call).
        const double before = Ms(Now(CLOCK_MONOTONIC));
        const double now = Ms(Now(FCompositor->presentation_clock));
        const double after = Ms(Now(CLOCK_MONOTONIC));
        FMaskedMs = (before + after) / 2 - (now - Ms(FOutput->frame_time));
        FState = TState::Answering;
        FAnswer = 0;
        FDueMs = FMaskedMs + FDelays[static_cast<size_t>(FTrial) % FDelays.size()];
        After(std::max(0.0, FDueMs - Ms(Now(CLOCK_MONOTONIC))));
    }

    // Once the start circle has stood still a while (no repaint since), the trial starts.
    void StartWhenReady()
    {
        if (CircleShown())
            After(400 + std::rand() % 100);
    }

    void After(double Milliseconds) { wl_event_source_timer_update(FTimer, std::max(1, static_cast<int>(Milliseconds))); }

    static int Fire(void* Data)
    {
        static_cast<TPresser*>(Data)->Step();
        return 0;
    }

    void Step()
    {
        if (FState == TState::Ready) {
            const TRect c = FLayout.StartCircle;
            Click((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
            FState = TState::Showing;
            FEarly = false;
            After(5000);   // no mask by then: the click went astray, and another is tried
        } else if (FState == TState::Showing) {
            FState = TState::Ready;
            StartWhenReady();
        } else if (FState == TState::Answering) {
            const int cell = FCells[FAnswer];
            const TRect q = FLayout.Cell(cell);
            const timespec pressed = Click((q.Left + q.Right) / 2, (q.Top + q.Bottom) / 2);
            std::fprintf(FOut, "answer %d %zu %d %.6f %.6f %.6f\n", FTrial, FAnswer, cell, Ms(pressed) - FMaskedMs,
                         FMaskedMs, Ms(pressed));
            std::fflush(FOut);
            if (++FAnswer < FCells.size()) {
                FDueMs += 40;
                After(FDueMs - Ms(Now(CLOCK_MONOTONIC)));
            } else if (++FTrial < FTrials) {
                // The trial's end may have been painted already, while the answers went.
                FState = TState::Ready;
                StartWhenReady();
            } else {
                // "done" once the game has had a moment to take the last presses.
                FState = TState::Finishing;
                After(1000);
            }
        } else if (FState == TState::Finishing) {
            std::fprintf(FOut, "done\n");
            std::fflush(FOut);
            FState = TState::Done;
        }
    }

    // A left click at X, Y of the output; gives the press's stamp. The input clock is the
    // monotonic one, as a real seat's (libinput's) is.
    timespec Click(int X, int Y)
    {
        timespec t = Now(CLOCK_MONOTONIC);
        notify_motion_absolute(&FSeat, &t, FOutput->x + X + 0.5, FOutput->y + Y + 0.5);
        notify_pointer_frame(&FSeat);
        const timespec pressed = Now(CLOCK_MONOTONIC);
        notify_button(&FSeat, &pressed, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        notify_pointer_frame(&FSeat);
        t = Now(CLOCK_MONOTONIC);
        notify_button(&FSeat, &t, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&FSeat);
        // The pointer's picture goes where no pixel is read: below the grid, left of the circle.
        t = Now(CLOCK_MONOTONIC);
        notify_motion_absolute(&FSeat, &t, FOutput->x + FLayout.Grid.Left + 0.5,
                               FOutput->y + (FLayout.StartCircle.Top + FLayout.StartCircle.Bottom) / 2 + 0.5);
        notify_pointer_frame(&FSeat);
        return pressed;
    }

    weston_compositor* FCompositor;
    weston_seat FSeat{};
    weston_output* FOutput = nullptr;
    TChallengeLayout FLayout;
    TListener FDestroyed, FOutputCreated, FFrame;
    wl_event_source* FTimer = nullptr;
    wl_event_source* FPresentedPoll = nullptr;
    FILE* FOut = nullptr;
    int FTrials = 10;
    std::vector<int> FDelays;

    TState FState = TState::Ready;
    int FTrial = 0;
    std::vector<int> FCells;
    bool FEarly = false;   // the press while the numerals stand was made
    size_t FAnswer = 0;
    timespec FFrameTimeBefore{};
    double FMaskedMs = 0, FDueMs = 0;
};

} // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* Compositor, int*, char**)
{
    auto* presser = new TPresser(Compositor);
    if (!presser->Open(std::getenv("KVR_PRESSER_OUT"))) {
        weston_log("weston_presser: KVR_PRESSER_OUT names no file it can write\n");
        delete presser;
        return -1;
    }
    return 0;
}
