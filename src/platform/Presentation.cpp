#include "platform/Presentation.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include "presentation-time-client-protocol.h"

#include <algorithm>
#include <optional>
#include <cstring>
#include <ctime>
#include <vector>

using namespace std::chrono;

nanoseconds WholeRefreshPeriods(nanoseconds Asked, nanoseconds Period)
{
    if (Period <= nanoseconds(0))
        return Asked;
    const nanoseconds least = Asked - RefreshMatchTolerance;
    const int64_t periods = std::max<int64_t>(1, (least + Period - nanoseconds(1)) / Period);
    return periods * Period;
}

struct TPresentation::TBinding {
    wl_display* Display = nullptr;
    wp_presentation* Presentation = nullptr;
    std::optional<clockid_t> Clock;
    nanoseconds LastRefresh{0};
    // A frame asked about and not yet answered: the compositor's object and the report.
    struct TAwaited {
        TBinding* Owner;
        struct wp_presentation_feedback* Feedback;  // "struct": a request of the same name hides the type
        std::shared_ptr<TFrameReport> Report;
    };
    std::vector<TAwaited*> Awaited;
    std::function<void()>* OnReport = nullptr;

    // A time of the reports on the steady clock; none before the compositor has named its
    // clock. The compositor's clock is read between two readings of the steady clock, and
    // taken for their middle: reading a clock other than the steady one may take a system
    // call of a microsecond or two.
    std::optional<steady_clock::time_point> OnSteadyClock(nanoseconds At) const
    {
        timespec now{};
        const steady_clock::time_point before = steady_clock::now();
        if (!Clock || ::clock_gettime(*Clock, &now) != 0)
            return std::nullopt;
        const steady_clock::time_point steadyNow = before + (steady_clock::now() - before) / 2;
        return steadyNow - (std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec) - At);
    }

    void Answered(TAwaited* A)
    {
        wp_presentation_feedback_destroy(A->Feedback);
        Awaited.erase(std::remove(Awaited.begin(), Awaited.end(), A), Awaited.end());
        delete A;
        if (OnReport && *OnReport)
            (*OnReport)();
    }
};

namespace {

void Global(void* Data, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t)
{
    auto* presentation = static_cast<wp_presentation**>(Data);
    if (!*presentation && std::strcmp(Interface, wp_presentation_interface.name) == 0)
        *presentation = static_cast<wp_presentation*>(wl_registry_bind(Registry, Name, &wp_presentation_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener{Global, GlobalRemoved};

// The clock of the reports' times (weston's headless output: CLOCK_MONOTONIC_RAW).
void ClockId(void* Data, wp_presentation*, uint32_t Clock)
{
    static_cast<TPresentation::TBinding*>(Data)->Clock = static_cast<clockid_t>(Clock);
}

const wp_presentation_listener PresentationListener{ClockId};

void SyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}

void Presented(void* Data, struct wp_presentation_feedback*, uint32_t SecondsHigh, uint32_t SecondsLow, uint32_t Nanoseconds,
               uint32_t Refresh, uint32_t, uint32_t, uint32_t)
{
    auto* awaited = static_cast<TPresentation::TBinding::TAwaited*>(Data);
    TFrameReport& report = *awaited->Report;
    const int64_t seconds = int64_t(uint64_t(SecondsHigh) << 32 | SecondsLow);
    report.PresentedAt = duration_cast<nanoseconds>(std::chrono::seconds(seconds)) + nanoseconds(Nanoseconds);
    report.Refresh = nanoseconds(Refresh);
    report.PresentedOnSteadyClock = awaited->Owner->OnSteadyClock(report.PresentedAt);
    report.State = TFrameReport::TState::Presented;
    if (Refresh > 0)
        awaited->Owner->LastRefresh = report.Refresh;
    awaited->Owner->Answered(awaited);
}

void Discarded(void* Data, struct wp_presentation_feedback*)
{
    auto* awaited = static_cast<TPresentation::TBinding::TAwaited*>(Data);
    awaited->Report->State = TFrameReport::TState::Discarded;
    awaited->Owner->Answered(awaited);
}

const wp_presentation_feedback_listener FeedbackListener{SyncOutput, Presented, Discarded};

} // namespace

TPresentation::TPresentation() : F(std::make_unique<TBinding>())
{
    F->OnReport = &OnReport;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    F->Display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!F->Display)
        return;
    // The compositor's globals are listed on a queue of our own, so that the round trip
    // dispatches nothing of Qt's.
    wl_event_queue* queue = wl_display_create_queue(F->Display);
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(F->Display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry, &RegistryListener, &F->Presentation);
    wl_display_roundtrip_queue(F->Display, queue);
    if (F->Presentation) {
        wp_presentation_add_listener(F->Presentation, &PresentationListener, F.get());
        // Its answers (and those of the frames it is asked about) come with Qt's own
        // events, on this thread.
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(F->Presentation), nullptr);
    }
    wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
}

TPresentation::~TPresentation()
{
    for (TBinding::TAwaited* awaited : F->Awaited) {
        wp_presentation_feedback_destroy(awaited->Feedback);
        delete awaited;
    }
    if (F->Presentation)
        wp_presentation_destroy(F->Presentation);
}

bool TPresentation::Available() const { return F->Presentation != nullptr; }

std::shared_ptr<const TFrameReport> TPresentation::Follow(QWindow* Window)
{
    if (!F->Presentation || !Window || !Window->handle())
        return nullptr;
    auto* surface = static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", Window));
    if (!surface)
        return nullptr;
    auto* awaited = new TBinding::TAwaited{F.get(), wp_presentation_feedback(F->Presentation, surface),
                                           std::make_shared<TFrameReport>()};
    wp_presentation_feedback_add_listener(awaited->Feedback, &FeedbackListener, awaited);
    F->Awaited.push_back(awaited);
    return awaited->Report;
}

void TPresentation::Flush()
{
    if (F->Display)
        wl_display_flush(F->Display);
}

nanoseconds TPresentation::LastRefresh() const { return F->LastRefresh; }

