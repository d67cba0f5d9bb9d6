/*
 * Helpers over a raw xcb connection: finding a screen reads the setup data the client already
 * holds, making the window only queues a request, and the atom lookup waits for the server's
 * reply.
 */
#include "X11Connection.h"

#include <cstdlib>
#include <memory>

const xcb_screen_t* ScreenOf(xcb_connection_t* Connection, int Number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    // Ends early when the screens run out, so a Number too large leaves rem at 0 and gives
    // nullptr.
    for (int i = 0; i < Number && screens.rem; ++i)
        xcb_screen_next(&screens);
    return screens.rem ? screens.data : nullptr;
}

xcb_window_t MakeTimeWindow(xcb_connection_t* Connection, xcb_window_t Root)
{
    const xcb_window_t window = xcb_generate_id(Connection);
    const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, window, Root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, events);
    return window;
}

xcb_atom_t InternAtom(xcb_connection_t* Connection, std::string_view Name)
{
    // The 0 has the server create an atom that does not exist yet; the reply is malloc'd, hence
    // free as deleter.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(Connection,
                              xcb_intern_atom(Connection, 0, static_cast<uint16_t>(Name.size()), Name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
