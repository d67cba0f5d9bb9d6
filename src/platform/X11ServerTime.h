#pragma once
// The X server's clock, learnt by round trips: on a thread of its own and a connection of
// its own to the display Qt uses, the program appends nothing to a property of a window of
// its own, which the server answers with an event carrying its time, and reads the steady
// clock before the request and after the answer. A burst of readings a moment after the
// start, then one every half second or so, so that drift and jumps are followed. Used
// only inside the layer.
#include "platform/InputClock.h"

// Starts the learning where the application runs on X11; nothing elsewhere.
void StartLearningX11ServerClock();
void StopLearningX11ServerClock();
// What has been learnt so far (nothing off X11).
const TServerClock& X11ServerClock();
