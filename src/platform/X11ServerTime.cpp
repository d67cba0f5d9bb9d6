#include "X11ServerTime.h"
#include "X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <random>
#include <string>
#include <thread>

using namespace std::chrono;

namespace {
// Never destroyed: a run that ends without the application object's end (exit() at start)
// may leave the thread running while the program's statics go.
TServerClock& Learnt = *new TServerClock;

// A reading whose round trip took longer than this says too little: the server read its
// clock somewhere in the bracket, and its middle may be that far off.
constexpr auto WidestBracket = microseconds(1000);

struct TLearner {
    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;

    // Sleeps for Time unless asked to stop; false when asked.
    bool Sleep(steady_clock::duration Time)
    {
        std::unique_lock lock(Mutex);
        return !Wake.wait_for(lock, Time, [this] { return Stopping; });
    }
    bool StopAsked()
    {
        const std::lock_guard lock(Mutex);
        return Stopping;
    }
};
TLearner* Learner = nullptr;

// One round trip: the server's time against the steady clock's before and after. None when
// the answer did not come within a while, or the connection failed.
bool ReadServerTime(xcb_connection_t* C, xcb_window_t Window, xcb_atom_t Atom, uint32_t& ServerMs, TSteadyTime& Sent,
                    TSteadyTime& Answered)
{
    Sent = steady_clock::now();
    xcb_change_property(C, XCB_PROP_MODE_APPEND, Window, Atom, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(C);
    const TSteadyTime giveUp = Sent + milliseconds(500);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(C)) {
            const bool mine = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            if (mine) {
                Answered = steady_clock::now();
                ServerMs = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            }
            std::free(event);
            if (mine)
                return true;
        }
        if (xcb_connection_has_error(C) || steady_clock::now() > giveUp)
            return false;
        pollfd fd{xcb_get_file_descriptor(C), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
}

void Learn(TLearner* L, std::string DisplayName)
{
    // A moment after the start, so that the start-up's own work with the server goes first.
    if (!L->Sleep(seconds(1)))
        return;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(DisplayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_screen_t* screen = ScreenOf(c, screenNumber);
    if (!screen) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t window = MakeTimeWindow(c, screen->root);
    const xcb_atom_t atom = InternAtom(c, "_KIVORA_SERVER_TIME");
    if (atom != XCB_ATOM_NONE) {
        // Readings at no fixed phase of the server's milliseconds.
        std::minstd_rand random(static_cast<unsigned>(steady_clock::now().time_since_epoch().count()));
        for (int k = 0; !L->StopAsked(); ++k) {
            uint32_t serverMs = 0;
            TSteadyTime sent, answered;
            if (!ReadServerTime(c, window, atom, serverMs, sent, answered))
                break;
            if (answered - sent <= WidestBracket)
                Learnt.NoteReading(serverMs, sent, answered);
            // A quick burst to begin with, then a reading now and then.
            const auto pause = Learnt.Readings() < 16 ? microseconds(2000 + random() % 8000)
                                                      : microseconds(300000 + random() % 400000);
            if (!L->Sleep(pause))
                break;
        }
    }
    xcb_destroy_window(c, window);
    xcb_disconnect(c);
}
} // namespace

void StartLearningX11ServerClock()
{
    if (Learner || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    Learner = new TLearner;
    Learner->Thread = std::thread(Learn, Learner, std::string(DisplayString(x11->display())));
}

void StopLearningX11ServerClock()
{
    if (!Learner)
        return;
    {
        const std::lock_guard lock(Learner->Mutex);
        Learner->Stopping = true;
    }
    Learner->Wake.notify_all();
    Learner->Thread.join();
    delete Learner;
    Learner = nullptr;
    Learnt.Reset();
}

const TServerClock& X11ServerClock() { return Learnt; }
