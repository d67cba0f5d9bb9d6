// Preloaded (LD_PRELOAD) into a Qt program on a Wayland compositor: asks the compositor
// when the frame of the program's first paint reached the screen (wp_presentation), prints
// the time from KVR_BENCH_START (CLOCK_MONOTONIC nanoseconds, read by whoever started the
// program just before it did) to that moment in milliseconds, and ends the program. The
// same library measures the game and the floor, so both pay the same for it.
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include "presentation-time-client-protocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

wp_presentation* Presentation = nullptr;
clockid_t Clock = CLOCK_MONOTONIC;

int64_t Nanoseconds(clockid_t Id)
{
    timespec t{};
    clock_gettime(Id, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void Global(void*, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t)
{
    if (!Presentation && std::strcmp(Interface, wp_presentation_interface.name) == 0)
        Presentation = static_cast<wp_presentation*>(wl_registry_bind(Registry, Name, &wp_presentation_interface, 1));
}
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener{Global, GlobalRemoved};

void ClockId(void*, wp_presentation*, uint32_t Id) { Clock = static_cast<clockid_t>(Id); }
const wp_presentation_listener PresentationListener{ClockId};

void SyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}
void Presented(void*, struct wp_presentation_feedback*, uint32_t High, uint32_t Low, uint32_t Nsec, uint32_t, uint32_t,
               uint32_t, uint32_t)
{
    const int64_t presented = (int64_t(uint64_t(High) << 32 | Low)) * 1000000000 + Nsec;
    // On the monotonic clock: the compositor's clock may be another (weston headless: the raw one).
    const int64_t monotonic = Nanoseconds(CLOCK_MONOTONIC) - (Nanoseconds(Clock) - presented);
    const char* start = std::getenv("KVR_BENCH_START");
    std::printf("%.3f\n", start ? (monotonic - std::atoll(start)) / 1e6 : -1.0);
    std::fflush(stdout);
    std::_Exit(0);
}
void Discarded(void*, struct wp_presentation_feedback*)
{
    std::printf("discarded\n");
    std::fflush(stdout);
    std::_Exit(1);
}
const wp_presentation_feedback_listener FeedbackListener{SyncOutput, Presented, Discarded};

class TFirstFrame : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (FAsked || Event->type() != QEvent::Paint || !Watched->isWidgetType())
            return false;
        QWindow* window = static_cast<QWidget*>(Watched)->window()->windowHandle();
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        if (!window || !native)
            return false;
        FAsked = true;
        auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
        auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
        if (!display || !surface) {
            std::printf("no wayland\n");
            std::_Exit(1);
        }
        wl_event_queue* queue = wl_display_create_queue(display);
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry, &RegistryListener, nullptr);
        wl_display_roundtrip_queue(display, queue);
        if (!Presentation) {
            std::printf("no presentation feedback\n");
            std::_Exit(1);
        }
        wp_presentation_add_listener(Presentation, &PresentationListener, nullptr);
        // The request goes before the paint's commit, and the answers on this queue are
        // read by a thread of our own, whatever the program's loop does.
        wp_presentation_feedback_add_listener(wp_presentation_feedback(Presentation, surface), &FeedbackListener, nullptr);
        wl_display_flush(display);
        std::thread([display, queue] {
            for (;;)
                wl_display_dispatch_queue(display, queue);
        }).detach();
        return false;
    }

private:
    bool FAsked = false;
};

void Start() { qApp->installEventFilter(new TFirstFrame); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
