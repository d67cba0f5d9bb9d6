#pragma once
// What the layer's own X11 connections (beside Qt's) share: the screen they work on, a
// window of their own whose property changes the server reports with its time, and the
// atoms they name. Used only inside the layer.
#include <xcb/xcb.h>

#include <string_view>

// Screen Number of the connection; nullptr when it has none such.
const xcb_screen_t* ScreenOf(xcb_connection_t* Connection, int Number);
// An input-only window on Root that reports its property changes: appending nothing to a
// property of it is a round trip whose answer carries the server's time.
xcb_window_t MakeTimeWindow(xcb_connection_t* Connection, xcb_window_t Root);
// The atom of Name; XCB_ATOM_NONE when the server did not answer.
xcb_atom_t InternAtom(xcb_connection_t* Connection, std::string_view Name);
