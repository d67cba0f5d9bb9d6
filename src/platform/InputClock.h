#pragma once
// When the player pressed, on the program's steady clock (CLOCK_MONOTONIC).
//
// The window system stamps each input event with its own clock. X11 and Wayland's core
// events give whole milliseconds, truncated, wrapping at 32 bits: a stamp stands for a
// moment somewhere in its millisecond, or (an X server reading the kernel's coarse clock)
// somewhat later. Where the server's clock has been learnt (TServerClock: round trips whose
// reply carries the server's time, each bracketed by two readings of the steady clock), a
// stamp becomes the moment that, on average over the learnt readings, stood behind it, so
// that the errors average out to zero whatever clock the server stamps from. Until then,
// the event that reached the program soonest after its stamp ties the stamps to the steady
// clock, and a stamp counts from the middle of its millisecond. Wayland compositors that
// offer the input-timestamps protocol give nanoseconds of the steady clock itself.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

using TSteadyTime = std::chrono::steady_clock::time_point;

// What round trips to the window system taught about its clock: each reading of it, in
// whole milliseconds, against the steady clock's readings before the request went and
// after the answer came. From the last readings (a window of them, so that a slow drift of
// the two clocks is followed) it gives the moment a stamp stands for: the mean of what the
// steady clock read behind each learnt reading, as a line over time where the readings
// span long enough to show a drift. A reading far from what the others predict (the
// server's clock set or restarted, the program's suspended) starts the learning anew.
// Safe to use from two threads: one learns, the other asks.
class TServerClock {
public:
    void NoteReading(uint32_t ServerMs, TSteadyTime Sent, TSteadyTime Answered);
    // The moment Stamp stands for; none before any reading.
    std::optional<TSteadyTime> MomentOf(uint32_t Stamp) const;
    int Readings() const;
    void Reset();

    // How many readings are kept; how far a reading may be from the others' prediction;
    // how long the readings must span before a drift is fitted.
    static constexpr size_t Window = 32;
    static constexpr std::chrono::milliseconds JumpLimit{4};
    static constexpr std::chrono::seconds DriftSpan{4};

private:
    struct TReading {
        uint32_t ServerMs;
        double MidMs;     // the bracket's middle on the steady clock, milliseconds since its epoch
    };
    // What the steady clock read, in milliseconds, when the server's read Stamp (the last
    // reading's stamp as the origin); FMutex held.
    std::optional<double> PredictLocked(uint32_t Stamp, double AtMs) const;

    mutable std::mutex FMutex;
    std::deque<TReading> FReadings;
};

class TInputClock {
public:
    // An input event stamped Stamp in milliseconds (0: the event has no stamp) that reached
    // the program at Received; gives when it was made on the steady clock: never after
    // Received. Server: what is known of the window system's clock, when anything is.
    TSteadyTime Note(uint32_t Stamp, TSteadyTime Received, const TServerClock* Server = nullptr);
    // Forgets what the earlier events taught.
    void Reset() { FHasReference = false; }

private:
    // The event that arrived soonest after its stamp: its stamp and its arrival.
    uint32_t FStamp = 0;
    TSteadyTime FReceived{};
    bool FHasReference = false;
};

// The last presses' fine stamps, by the whole milliseconds that Qt's events carry.
class TFineStamps {
public:
    // A press stamped StampMs in whole milliseconds, Fine in nanoseconds of the same clock.
    void Note(uint32_t StampMs, std::chrono::nanoseconds Fine);
    // The fine stamp of the latest press stamped StampMs whose nanoseconds truncate to it.
    std::optional<std::chrono::nanoseconds> Find(uint32_t StampMs) const;

private:
    struct TEntry {
        uint32_t StampMs = 0;
        std::chrono::nanoseconds Fine{-1};
    };
    std::array<TEntry, 16> FEntries{};
    size_t FNext = 0;
};

// The last press (a mouse button, a key or a touch) that the program's windows received,
// on the steady clock; none before the first. A click's handler runs on the release, so
// this is the press that began it.
std::optional<TSteadyTime> LastPressTime();
// Starts following the application's input, and on X11 learning the server's clock (on a
// thread of its own, over a connection of its own, beginning a moment after the start);
// done once by the application object.
void FollowInputTimes();
// Stops the learning thread; done by the application object as it goes.
void StopFollowingInputTimes();
