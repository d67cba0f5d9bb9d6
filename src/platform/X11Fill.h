#pragma once
// Rectangles filled in a window by the X server itself, over a connection of the layer's
// own: nothing is painted, copied or handed between threads on the way, and the fill is on
// the screen when the call returns (one round trip on that connection, which nothing else
// uses). For a change that must reach the screen at a set moment, as a timed display's end.
#include "platform/InputClock.h"

#include <QColor>
#include <QRect>

#include <vector>

class QWidget;

// Fills Rects (in Widget's logical pixels) with Color in the window that shows Widget.
// False where it cannot be done (not X11, a window not yet shown, a window whose pixels
// have an alpha channel, no connection to be had): the caller paints as usual. OnScreenAt,
// when given, gets the moment the fill reached the screen on the steady clock: when the
// server's answer came, unless the program was held up before it read the answer, which
// the server's own time of the fill (its clock learnt, InputClock.h) then shows.
bool FillOnX11(QWidget* Widget, const std::vector<QRect>& Rects, QColor Color, TSteadyTime* OnScreenAt = nullptr);
