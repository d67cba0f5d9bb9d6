/*
 * Recovers the nanosecond time of a press from its millisecond stamp on Wayland. The program binds
 * its own seat and input devices on a private event queue beside Qt's; the compositor sends a fine
 * stamp before the event it belongs to, Stamp keeps it in Pending, and Stamped moves it to the
 * ring of recent presses when the event is a press. WaylandInputMoment dispatches that queue and
 * then searches the ring. FollowWaylandInputTimes must come first, and
 * StopFollowingWaylandInputTimes releases what was bound.
 */
#include "WaylandInputTimes.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>
#include "input-timestamps-unstable-v1-client-protocol.h"

#include <cstring>
#include <unistd.h>

using namespace std::chrono;

void TFineStamps::Note(uint32_t StampMs, nanoseconds Fine)
{
    FEntries[FNext++ % FEntries.size()] = {StampMs, Fine};
}

std::optional<nanoseconds> TFineStamps::Find(uint32_t StampMs) const
{
    // Searches from the newest entry back, so the latest press wins when two share a millisecond.
    // With 8 entries and FNext at 10, k = 0 would look at (10 + 8 - 1) % 8 = 1, the slot written
    // last.
    for (size_t k = 0; k < FEntries.size(); ++k) {
        // A stamp of 5123 matches a fine time of 5123456789 ns; the cast to 32 bits lets the match
        // hold after the millisecond stamp wraps.
        const TEntry& e = FEntries[(FNext + FEntries.size() - 1 - k) % FEntries.size()];
        // The same clock: the nanoseconds, truncated to milliseconds, are the stamp.
        if (e.Fine >= nanoseconds(0) && e.StampMs == StampMs &&
            static_cast<uint32_t>(duration_cast<milliseconds>(e.Fine).count()) == StampMs)
            return e.Fine;
    }
    return std::nullopt;
}

namespace {
// The program's own objects of the compositor's seat, and the stamp that came before the
// event it belongs to.
struct TBound {
    wl_display* Display = nullptr;
    wl_event_queue* Queue = nullptr;
    wl_seat* Seat = nullptr;
    zwp_input_timestamps_manager_v1* Manager = nullptr;
    wl_pointer* Pointer = nullptr;
    wl_keyboard* Keyboard = nullptr;
    wl_touch* Touch = nullptr;
    zwp_input_timestamps_v1 *PointerStamps = nullptr, *KeyboardStamps = nullptr, *TouchStamps = nullptr;
    std::optional<nanoseconds> Pending;
    TFineStamps Stamps;
};
bool Wanted = false;
bool Tried = false;
TBound* Bound = nullptr;

void Global(void* Data, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t)
{
    auto* b = static_cast<TBound*>(Data);
    // Version 1 of each: the events these listeners answer.
    if (!b->Seat && std::strcmp(Interface, wl_seat_interface.name) == 0)
        b->Seat = static_cast<wl_seat*>(wl_registry_bind(Registry, Name, &wl_seat_interface, 1));
    else if (!b->Manager && std::strcmp(Interface, zwp_input_timestamps_manager_v1_interface.name) == 0)
        b->Manager = static_cast<zwp_input_timestamps_manager_v1*>(
            wl_registry_bind(Registry, Name, &zwp_input_timestamps_manager_v1_interface, 1));
}
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener{Global, GlobalRemoved};

void Stamp(void* Data, zwp_input_timestamps_v1*, uint32_t High, uint32_t Low, uint32_t Nanoseconds)
{
    // The seconds arrive as two 32-bit halves: High 0, Low 5 and Nanoseconds 123456789 make
    // 5.123456789 s.
    const auto s = static_cast<int64_t>(uint64_t(High) << 32 | Low);
    static_cast<TBound*>(Data)->Pending = seconds(s) + nanoseconds(Nanoseconds);
}
const zwp_input_timestamps_v1_listener StampListener{Stamp};

// An event with a stamp: the fine stamp before it is its own.
void Stamped(void* Data, uint32_t Time, bool Press)
{
    auto* b = static_cast<TBound*>(Data);
    if (Press && b->Pending)
        b->Stamps.Note(Time, *b->Pending);
    // Cleared after motions and releases too, or their stamp could be taken for that of a later
    // press.
    b->Pending.reset();
}

// Enter and leave carry no time and leave Pending alone, but they need a function: libwayland
// aborts the program on an event whose listener entry is null.
void PointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void PointerMotion(void* D, wl_pointer*, uint32_t Time, wl_fixed_t, wl_fixed_t) { Stamped(D, Time, false); }
void PointerButton(void* D, wl_pointer*, uint32_t, uint32_t Time, uint32_t, uint32_t State)
{
    Stamped(D, Time, State == WL_POINTER_BUTTON_STATE_PRESSED);
}
void PointerAxis(void* D, wl_pointer*, uint32_t Time, uint32_t, wl_fixed_t) { Stamped(D, Time, false); }
// The events of version 1, which is what is bound.
const wl_pointer_listener PointerListener{
    .enter = PointerEnter, .leave = PointerLeave, .motion = PointerMotion, .button = PointerButton, .axis = PointerAxis,
    .frame = nullptr, .axis_source = nullptr, .axis_stop = nullptr, .axis_discrete = nullptr, .axis_value120 = nullptr};

// The descriptor belongs to the receiver, so without the close each keymap would leak one.
void Keymap(void*, wl_keyboard*, uint32_t, int32_t Fd, uint32_t) { ::close(Fd); }
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void Key(void* D, wl_keyboard*, uint32_t, uint32_t Time, uint32_t, uint32_t State)
{
    Stamped(D, Time, State == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
const wl_keyboard_listener KeyboardListener{
    .keymap = Keymap, .enter = KeyboardEnter, .leave = KeyboardLeave, .key = Key, .modifiers = Modifiers, .repeat_info = nullptr};

void TouchDown(void* D, wl_touch*, uint32_t, uint32_t Time, wl_surface*, int32_t, wl_fixed_t, wl_fixed_t)
{
    Stamped(D, Time, true);
}
void TouchUp(void* D, wl_touch*, uint32_t, uint32_t Time, int32_t) { Stamped(D, Time, false); }
void TouchMotion(void* D, wl_touch*, uint32_t Time, int32_t, wl_fixed_t, wl_fixed_t) { Stamped(D, Time, false); }
void TouchFrame(void*, wl_touch*) {}
void TouchCancel(void*, wl_touch*) {}
const wl_touch_listener TouchListener{
    .down = TouchDown, .up = TouchUp, .motion = TouchMotion, .frame = TouchFrame, .cancel = TouchCancel,
    .shape = nullptr, .orientation = nullptr};

void Capabilities(void* Data, wl_seat* Seat, uint32_t Caps)
{
    auto* b = static_cast<TBound*>(Data);
    // The seat may announce its capabilities again, as when a device is plugged in; the null
    // checks keep each device from being bound twice. Manager is set by now, because Bind adds
    // this listener only after checking it.
    if ((Caps & WL_SEAT_CAPABILITY_POINTER) && !b->Pointer) {
        b->Pointer = wl_seat_get_pointer(Seat);
        wl_pointer_add_listener(b->Pointer, &PointerListener, b);
        b->PointerStamps = zwp_input_timestamps_manager_v1_get_pointer_timestamps(b->Manager, b->Pointer);
        zwp_input_timestamps_v1_add_listener(b->PointerStamps, &StampListener, b);
    }
    if ((Caps & WL_SEAT_CAPABILITY_KEYBOARD) && !b->Keyboard) {
        b->Keyboard = wl_seat_get_keyboard(Seat);
        wl_keyboard_add_listener(b->Keyboard, &KeyboardListener, b);
        b->KeyboardStamps = zwp_input_timestamps_manager_v1_get_keyboard_timestamps(b->Manager, b->Keyboard);
        zwp_input_timestamps_v1_add_listener(b->KeyboardStamps, &StampListener, b);
    }
    if ((Caps & WL_SEAT_CAPABILITY_TOUCH) && !b->Touch) {
        b->Touch = wl_seat_get_touch(Seat);
        wl_touch_add_listener(b->Touch, &TouchListener, b);
        b->TouchStamps = zwp_input_timestamps_manager_v1_get_touch_timestamps(b->Manager, b->Touch);
        zwp_input_timestamps_v1_add_listener(b->TouchStamps, &StampListener, b);
    }
}
const wl_seat_listener SeatListener{.capabilities = Capabilities, .name = nullptr};

void Release(TBound* b)
{
    // Members may be null, as Bind also calls this after a partial bind. The queue goes last
    // because the proxies attached to it must be destroyed first; the display is Qt's and stays
    // open.
    for (zwp_input_timestamps_v1* s : {b->PointerStamps, b->KeyboardStamps, b->TouchStamps})
        if (s)
            zwp_input_timestamps_v1_destroy(s);
    if (b->Pointer)
        wl_pointer_destroy(b->Pointer);
    if (b->Keyboard)
        wl_keyboard_destroy(b->Keyboard);
    if (b->Touch)
        wl_touch_destroy(b->Touch);
    if (b->Manager)
        zwp_input_timestamps_manager_v1_destroy(b->Manager);
    if (b->Seat)
        wl_seat_destroy(b->Seat);
    if (b->Queue)
        wl_event_queue_destroy(b->Queue);
    delete b;
}

// Binds what the compositor offers, on a queue of the program's own, so that nothing of
// Qt's is dispatched meanwhile; null where it offers no input timestamps.
TBound* Bind()
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display)
        return nullptr;
    auto* b = new TBound;
    b->Display = display;
    b->Queue = wl_display_create_queue(display);
    // Objects made through the wrapper start on the private queue. Moving the registry there only
    // after creating it would leave a gap in which another thread could dispatch its first events
    // from the default queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), b->Queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &RegistryListener, b);
    // Returns once the compositor has announced its globals, so Seat and Manager are set here if
    // it offers them.
    wl_display_roundtrip_queue(display, b->Queue);
    wl_registry_destroy(registry);
    if (!b->Seat || !b->Manager) {
        Release(b);
        return nullptr;
    }
    wl_seat_add_listener(b->Seat, &SeatListener, b);
    wl_display_roundtrip_queue(display, b->Queue);   // the seat's capabilities
    return b;
}
} // namespace

// Only notes that the stamps are wanted; Bind waits for the first lookup. The prefix also accepts
// names such as wayland-egl.
void FollowWaylandInputTimes() { Wanted = QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void StopFollowingWaylandInputTimes()
{
    // Release uses Qt's connection, so this has to run while that connection is still open.
    if (Bound)
        Release(Bound);
    Bound = nullptr;
    Wanted = Tried = false;
}

std::optional<TSteadyTime> WaylandInputMoment(uint32_t StampMs)
{
    if (!Wanted)
        return std::nullopt;
    if (!Tried) {
        // Set before the attempt, so a compositor without input timestamps costs the round trip
        // once and not at each lookup.
        Tried = true;
        Bound = Bind();
    }
    if (!Bound)
        return std::nullopt;
    // The events of the program's own seat came with Qt's, read by the same connection.
    wl_display_dispatch_queue_pending(Bound->Display, Bound->Queue);
    const auto fine = Bound->Stamps.Find(StampMs);
    if (!fine)
        return std::nullopt;
    // The fine time is used as a count from steady_clock's epoch, with no offset added.
    return TSteadyTime(duration_cast<steady_clock::duration>(*fine));
}
