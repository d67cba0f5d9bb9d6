#pragma once
// When the player pressed, on the program's steady clock. The window system stamps each
// input event with its own clock (milliseconds, wrapping at 32 bits); these stamps are
// brought to the steady clock by the event that reached the program soonest after its
// stamp, so that a press held back in a queue still counts from when it was made.
#include <chrono>
#include <cstdint>
#include <optional>

using TSteadyTime = std::chrono::steady_clock::time_point;

class TInputClock {
public:
    // An input event stamped Stamp (0: the event has no stamp) that reached the program
    // at Received; gives when it was made on the steady clock: never after Received.
    TSteadyTime Note(uint32_t Stamp, TSteadyTime Received);
    // Forgets what the earlier events taught.
    void Reset() { FHasReference = false; }

private:
    // The event that arrived soonest after its stamp: its stamp and its arrival.
    uint32_t FStamp = 0;
    TSteadyTime FReceived{};
    bool FHasReference = false;
};

// The last press (a mouse button, a key or a touch) that the program's windows received,
// on the steady clock; none before the first. A click's handler runs on the release, so
// this is the press that began it.
std::optional<TSteadyTime> LastPressTime();
// Starts following the application's input; done once by the application object.
void FollowInputTimes();
