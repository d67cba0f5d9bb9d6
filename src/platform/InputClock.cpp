#include "platform/InputClock.h"

#include "X11ServerTime.h"
#include "WaylandInputTimes.h"

#include <QApplication>
#include <QInputEvent>
#include <QKeyEvent>

#include <cmath>

using namespace std::chrono;

namespace {
double MsOf(TSteadyTime T) { return duration<double, std::milli>(T.time_since_epoch()).count(); }
TSteadyTime TimeOfMs(double Ms) { return TSteadyTime(duration_cast<steady_clock::duration>(duration<double, std::milli>(Ms))); }
}

void TServerClock::NoteReading(uint32_t ServerMs, TSteadyTime Sent, TSteadyTime Answered)
{
    const double mid = (MsOf(Sent) + MsOf(Answered)) / 2;
    const std::lock_guard lock(FMutex);
    if (const auto predicted = PredictLocked(ServerMs, mid);
        predicted && std::abs(*predicted - mid) > duration<double, std::milli>(JumpLimit).count())
        FReadings.clear();
    FReadings.push_back({ServerMs, mid});
    if (FReadings.size() > Window)
        FReadings.pop_front();
}

std::optional<double> TServerClock::PredictLocked(uint32_t Stamp, double AtMs) const
{
    if (FReadings.empty())
        return std::nullopt;
    // Each reading's stamp as milliseconds from the last one's (signed, so that the 32-bit
    // stamps stay right across their wrap), and what the steady clock read behind it.
    const TReading& last = FReadings.back();
    const auto fromLast = [&](uint32_t S) { return static_cast<double>(static_cast<int32_t>(S - last.ServerMs)); };
    const double n = static_cast<double>(FReadings.size());
    double meanX = 0, meanR = 0;
    for (const TReading& r : FReadings) {
        meanX += (r.MidMs - last.MidMs) / n;
        meanR += (r.MidMs - fromLast(r.ServerMs)) / n;
    }
    // A drift is fitted as a line once the readings span long enough, and taken only when
    // it stands out of their scatter: otherwise the line's own noise would move every
    // moment more than the drift does.
    double slope = 0;
    if (FReadings.size() > 2 && last.MidMs - FReadings.front().MidMs >= duration<double, std::milli>(DriftSpan).count()) {
        double sxx = 0, sxr = 0;
        for (const TReading& r : FReadings) {
            const double x = r.MidMs - last.MidMs - meanX;
            sxx += x * x;
            sxr += x * (r.MidMs - fromLast(r.ServerMs) - meanR);
        }
        const double fitted = sxx > 0 ? sxr / sxx : 0;
        double scatter = 0;
        for (const TReading& r : FReadings) {
            const double off = r.MidMs - fromLast(r.ServerMs) - meanR - fitted * (r.MidMs - last.MidMs - meanX);
            scatter += off * off / (n - 2);
        }
        if (sxx > 0 && std::abs(fitted) > 3 * std::sqrt(scatter / sxx))
            slope = fitted;
    }
    return fromLast(Stamp) + meanR + slope * (AtMs - last.MidMs - meanX);
}

std::optional<TSteadyTime> TServerClock::MomentOf(uint32_t Stamp) const
{
    const std::lock_guard lock(FMutex);
    if (FReadings.empty())
        return std::nullopt;
    // Where the drift's line is taken: about when the stamp was read.
    const TReading& last = FReadings.back();
    const double at = last.MidMs + static_cast<int32_t>(Stamp - last.ServerMs);
    return TimeOfMs(*PredictLocked(Stamp, at));
}

int TServerClock::Readings() const
{
    const std::lock_guard lock(FMutex);
    return static_cast<int>(FReadings.size());
}

void TServerClock::Reset()
{
    const std::lock_guard lock(FMutex);
    FReadings.clear();
}

TSteadyTime TInputClock::Note(uint32_t Stamp, TSteadyTime Received, const TServerClock* Server)
{
    if (Stamp == 0)
        return Received;
    // The server's clock, where it is known and agrees with the event's arrival (made
    // before it, and not long before: a clock set back since the last reading does not).
    if (Server)
        if (const auto moment = Server->MomentOf(Stamp); moment && Received - *moment < seconds(10)) {
            if (*moment <= Received)
                return *moment;
            if (*moment - Received < milliseconds(2))
                return Received;   // the estimate's own spread: at most when it came
        }
    // Otherwise the event that arrived soonest after its stamp ties the stamps to the
    // steady clock; a stamp stands for the middle of its millisecond.
    const auto middle = microseconds(500);
    if (FHasReference) {
        // Signed, so that the 32-bit stamps stay right across their wrap.
        const auto sinceReference = milliseconds(static_cast<int32_t>(Stamp - FStamp));
        const TSteadyTime made = FReceived + sinceReference;
        // A stamp far behind its arrival means the window system's clock was set back (a
        // new server): what was learnt no longer holds.
        if (Received - made < seconds(10)) {
            if (made <= Received)
                return std::min(made + middle, Received);
            // Arrived sooner than the reference did: the better reference from now on.
        }
    }
    FStamp = Stamp;
    FReceived = Received;
    FHasReference = true;
    return Received;
}

namespace {
TInputClock Clock;
std::optional<TSteadyTime> LastPress;

bool IsPress(const QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    case QEvent::KeyPress:
        return !static_cast<const QKeyEvent*>(Event)->isAutoRepeat();
    default:
        return false;
    }
}

// Sees every input event as it is delivered (the same event may be offered to a widget and
// its parents; a later offer only teaches less).
class TInputTimes : public QObject {
public:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (!Event->isInputEvent())
            return false;
        const TSteadyTime received = steady_clock::now();
        const auto stamp = static_cast<uint32_t>(static_cast<QInputEvent*>(Event)->timestamp());
        TSteadyTime made = Clock.Note(stamp, received, &X11ServerClock());
        // The compositor's nanoseconds of the same event, where it gives them.
        if (const auto fine = WaylandInputMoment(stamp); fine && *fine <= received)
            made = *fine;
        if (IsPress(Event) && Event->spontaneous())
            LastPress = made;
        return false;
    }
};
}

std::optional<TSteadyTime> LastPressTime() { return LastPress; }

void FollowInputTimes()
{
    static TInputTimes* follower = nullptr;
    if (follower)
        return;
    follower = new TInputTimes;
    follower->setParent(qApp);
    qApp->installEventFilter(follower);
    StartLearningX11ServerClock();
    FollowWaylandInputTimes();
}

void StopFollowingInputTimes()
{
    StopLearningX11ServerClock();
    StopFollowingWaylandInputTimes();
}
