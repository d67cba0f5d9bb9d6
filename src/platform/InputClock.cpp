#include "platform/InputClock.h"

#include <QApplication>
#include <QInputEvent>
#include <QKeyEvent>

TSteadyTime TInputClock::Note(uint32_t Stamp, TSteadyTime Received)
{
    using namespace std::chrono;
    if (Stamp == 0)
        return Received;
    if (FHasReference) {
        // Signed, so that the 32-bit stamps stay right across their wrap.
        const auto sinceReference = milliseconds(static_cast<int32_t>(Stamp - FStamp));
        const TSteadyTime made = FReceived + sinceReference;
        // A stamp far behind its arrival means the window system's clock was set back (a
        // new server): what was learnt no longer holds.
        if (Received - made < seconds(10)) {
            if (made <= Received)
                return made;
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
        const TSteadyTime received = std::chrono::steady_clock::now();
        const auto stamp = static_cast<uint32_t>(static_cast<QInputEvent*>(Event)->timestamp());
        const TSteadyTime made = Clock.Note(stamp, received);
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
}
