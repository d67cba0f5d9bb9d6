#pragma once
// When a frame turned into light, by the compositor's own account: Wayland's
// presentation-time protocol (wp_presentation), bound through Qt's native interface where
// Qt runs on its Wayland platform and the compositor offers the protocol. Elsewhere (X11,
// offscreen, a compositor without it) nothing is bound and no frame can be followed.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

// A time as whole refresh periods, never shorter than the time asked: the fewest periods
// that last as long, never fewer than one. A time that whole periods match to within a few
// microseconds counts as matched (a period is reported to the nanosecond, so 60 of them
// may come out a few nanoseconds short of a second). Unchanged where the period is not
// known (zero).
// How far short of the time asked whole periods may be and still count as matching it.
constexpr std::chrono::nanoseconds RefreshMatchTolerance{5000};
std::chrono::nanoseconds WholeRefreshPeriods(std::chrono::nanoseconds Asked, std::chrono::nanoseconds Period);

// What the compositor reported of one frame.
struct TFrameReport {
    enum class TState { Awaited, Presented, Discarded };
    TState State = TState::Awaited;
    // When it was presented, on the compositor's presentation clock (the same for every
    // frame, so two of them give a duration).
    std::chrono::nanoseconds PresentedAt{0};
    // The same on the program's steady clock, brought over as the report came in (the two
    // clocks may run at slightly different rates: the sooner, the closer); none where the
    // compositor had not named its clock.
    std::optional<std::chrono::steady_clock::time_point> PresentedOnSteadyClock;
    // The refresh period of the output it was shown on; zero when the compositor did not know.
    std::chrono::nanoseconds Refresh{0};
};

class TPresentation {
public:
    // Binds wp_presentation when the application runs on Qt's Wayland platform and the
    // compositor offers it (one round trip to the compositor).
    TPresentation();
    ~TPresentation();
    TPresentation(const TPresentation&) = delete;
    TPresentation& operator=(const TPresentation&) = delete;

    bool Available() const;
    // Asks for the report of the next frame that Window commits; the report is filled in
    // when the compositor answers (while the event loop runs). Null where nothing is bound.
    std::shared_ptr<const TFrameReport> Follow(QWindow* Window);
    // Sends what waits in the connection to the compositor (a frame just committed) now
    // rather than when the event loop next gets to it.
    void Flush();
    // The refresh period of the last frame reported presented; zero before any.
    std::chrono::nanoseconds LastRefresh() const;
    // Called after each report that comes in.
    std::function<void()> OnReport;

    struct TBinding;   // what is bound, and the frames awaited (Presentation.cpp)

private:
    std::unique_ptr<TBinding> F;
};
