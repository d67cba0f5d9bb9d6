#pragma once
// The compositor's own nanoseconds for the player's presses, through Wayland's
// input-timestamps protocol (zwp_input_timestamps_manager_v1) where the compositor offers
// it: a seat, pointer, keyboard and touch of the program's own, on a queue of its own, each
// button, key and touch-down event preceded by its stamp in nanoseconds. Bound at the first
// input event the program sees on Qt's Wayland platform; nothing elsewhere. Used only
// inside the layer.
#include "platform/InputClock.h"

void FollowWaylandInputTimes();
void StopFollowingWaylandInputTimes();
// On the steady clock, the moment of the event Qt stamped StampMs, where the compositor
// gave its nanoseconds (the compositor's input clock is the system's monotonic clock, as
// the steady clock is).
std::optional<TSteadyTime> WaylandInputMoment(uint32_t StampMs);
