#include "X11Fill.h"

#include "X11Connection.h"
#include "X11ServerTime.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
struct TOwnConnection {
    xcb_connection_t* Connection = nullptr;
    const xcb_visualtype_t* Visual = nullptr;   // the screen's own, which Qt's opaque windows use
    // A window of its own whose property, appended nothing to after a fill, has the server
    // tell its time of the fill.
    xcb_window_t Clock = 0;
    xcb_atom_t Atom = 0;
};

// The connection is opened on first use, to the display Qt uses, and kept for the run.
const TOwnConnection* OwnConnection()
{
    static const TOwnConnection* const own = []() -> const TOwnConnection* {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->display())
            return nullptr;
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(DisplayString(x11->display()), &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        const xcb_screen_t* screen = ScreenOf(connection, screenNumber);
        if (!screen)
            return nullptr;
        auto* found = new TOwnConnection{connection, nullptr, MakeTimeWindow(connection, screen->root),
                                         InternAtom(connection, "_KIVORA_FILL_TIME")};
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == screen->root_visual)
                    found->Visual = visuals.data;
        return found;
    }();
    return own;
}

// Colour to pixel on a true-colour visual, by its masks.
uint32_t PixelOf(const xcb_visualtype_t& Visual, QColor Color)
{
    const auto part = [](uint32_t Mask, int Value) -> uint32_t {
        if (!Mask)
            return 0;
        const int shift = std::countr_zero(Mask), bits = std::popcount(Mask);
        return (static_cast<uint32_t>(Value) >> (8 - std::min(bits, 8))) << shift & Mask;
    };
    return part(Visual.red_mask, Color.red()) | part(Visual.green_mask, Color.green()) | part(Visual.blue_mask, Color.blue());
}
} // namespace

bool FillOnX11(QWidget* Widget, const std::vector<QRect>& Rects, QColor Color, TSteadyTime* OnScreenAt)
{
    using namespace std::chrono;
    if (!Widget || !Widget->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QWidget* top = Widget->window();
    QWindow* window = top->windowHandle();
    if (!window || window->format().hasAlpha())
        return false;
    const TOwnConnection* own = OwnConnection();
    if (!own || !own->Visual || own->Visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
        return false;
    // In the window's device pixels, each edge where the painted picture has it: the
    // widget's place, then its own device pixel for each logical one.
    const double ratio = window->devicePixelRatio();
    const QPoint at = Widget->mapTo(top, QPoint(0, 0));
    const auto device = [ratio](int V) { return static_cast<int>(std::lround(V * ratio)); };
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& r : Rects) {
        if (r.isEmpty())
            continue;
        const int left = device(at.x()) + device(r.left()), top_ = device(at.y()) + device(r.top());
        const int right = device(at.x()) + device(r.left() + r.width()), bottom = device(at.y()) + device(r.top() + r.height());
        rectangles.push_back({static_cast<int16_t>(left), static_cast<int16_t>(top_), static_cast<uint16_t>(right - left),
                              static_cast<uint16_t>(bottom - top_)});
    }
    xcb_connection_t* c = own->Connection;
    const auto drawable = static_cast<xcb_window_t>(top->winId());
    const TSteadyTime sent = steady_clock::now();
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t values[] = {PixelOf(*own->Visual, Color), 0};   // foreground, no exposures
    xcb_create_gc(c, gc, drawable, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    xcb_poly_fill_rectangle(c, drawable, gc, static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_free_gc(c, gc);
    if (own->Atom)
        xcb_change_property(c, XCB_PROP_MODE_APPEND, own->Clock, own->Atom, XCB_ATOM_STRING, 8, 0, nullptr);
    // The reply comes once the server has done everything asked before it on this
    // connection: the fill is on the screen.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const TSteadyTime answered = steady_clock::now();
    // A window gone meanwhile, or one of another depth, answers with errors, which come as
    // events; they are dropped, and the fill counts as not done.
    bool failed = false;
    std::optional<uint32_t> serverMs;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        failed = failed || event->response_type == 0;
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
            serverMs = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
    }
    if (OnScreenAt) {
        *OnScreenAt = answered;
        // The server did the fill within its millisecond serverMs; an answer read later than
        // that millisecond (and the fill's own work) allows means the program was held up.
        if (const auto moment = serverMs ? X11ServerClock().MomentOf(*serverMs) : std::nullopt;
            moment && answered > *moment + microseconds(600))
            *OnScreenAt = std::clamp(*moment, sent, answered);
    }
    return !failed && !xcb_connection_has_error(c);
}
