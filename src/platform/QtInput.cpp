/*
 * Turns the Qt events of a widget into calls on the control it stands for. BridgeInput hangs an
 * event filter on the widget, which calls the control's handlers and decides whether the widget
 * gets the event too. While a drag runs, the source's mouse moves and releases steer the shared
 * Drag record instead of reaching its own handlers; StartDrag fills that record, and DragEndAt or
 * LeaveDrag empties it. KeyPositionOf separately maps a key to its row and column on the keyboard.
 */
#include "QtInput.h"

#include "platform/Controls.h"
#include "QtBridge.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <cstring>
#include <string>

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TMouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
    }
}

uint16_t VirtualKeyOf(int key)
{
    // Qt's codes for letters and digits are their ASCII codes, as are the virtual-key codes, so
    // Qt::Key_A (0x41) passes unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return static_cast<uint16_t>(key & 0xFFFF);
    }
}

// The character a key event types, as the key-press event sees it; 0 for none.
char16_t CharOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return u'\r';
    case Qt::Key_Tab: return u'\t';
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: break;
    }
    const QString text = e->text();
    // Empty text, as from a lone modifier key, or text of several UTF-16 units gives 0, so
    // KeyPressed sends no KeyPress for it.
    return text.size() == 1 ? static_cast<char16_t>(text.at(0).unicode()) : 0;
}

// The one drag in progress, started by a control in the automatic drag mode or BeginDrag.
struct TDragState_ {
    QPointer<QWidget> SourceWidget;
    TControl* Source = nullptr;
    TControl* Target = nullptr;
    bool Accepted = false;
    TDragObject* Object = nullptr;
} Drag;

TControl* ControlAt(const QPoint& global)
{
    QWidget* w = QApplication::widgetAt(global);
    return w ? ControlOfWidget(w) : nullptr;
}

QPoint LocalTo(const TControl* c, const QPoint& global)
{
    return c->Widget() ? c->Widget()->mapFromGlobal(global) : global;
}

void DragMoveTo(const QPoint& global)
{
    TControl* target = ControlAt(global);
    if (target != Drag.Target) {
        // The old target hears of the leave while it is still Drag.Target; its answer goes into a
        // throwaway variable, since a control being left has no say in Accepted.
        if (Drag.Target) {
            bool ignored = false;
            const QPoint p = LocalTo(Drag.Target, global);
            Drag.Target->DragOver(Drag.Source, p.x(), p.y(), TDragState::dsDragLeave, ignored);
        }
        Drag.Target = target;
        Drag.Accepted = false;
        if (target) {
            const QPoint p = LocalTo(target, global);
            target->DragOver(Drag.Source, p.x(), p.y(), TDragState::dsDragEnter, Drag.Accepted);
        }
    } else if (target) {
        const QPoint p = LocalTo(target, global);
        target->DragOver(Drag.Source, p.x(), p.y(), TDragState::dsDragMove, Drag.Accepted);
    }
}

void DragEndAt(const QPoint& global)
{
    TControl* source = Drag.Source;
    TControl* target = Drag.Accepted ? Drag.Target : nullptr;
    // The record is emptied before the handlers run, so IsDragSource is already false in them and
    // they may start a new drag. Source and target are copied out first for this reason.
    Drag = {};
    if (target) {
        const QPoint p = LocalTo(target, global);
        target->DragDrop(source, p.x(), p.y());
    }
    const QPoint p = target ? LocalTo(target, global) : QPoint();
    source->DoEndDrag(target, p.x(), p.y());
}

// Translates the widget's input into the control's events.
class TControlBridge : public QObject {
public:
    explicit TControlBridge(TControl* Control) : QObject(nullptr), FControl(Control) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool consumed = false;
        CallGuarded([&] { consumed = Handle(static_cast<QWidget*>(watched), event); });
        return consumed;
    }

private:
    bool Handle(QWidget* widget, QEvent* event)
    {
        auto* win = dynamic_cast<TWinControl*>(FControl);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint p = e->position().toPoint();
            TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
            // Qt sends a double click in place of the second press, so MouseDown has to be called
            // here too, marked with ssDouble and after DblClick.
            if (event->type() == QEvent::MouseButtonDblClick) {
                shift |= ssDouble;
                FControl->DblClick();
            }
            FControl->MouseDown(ButtonOf(e->button()), shift, p.x(), p.y());
            // Qt's own button is tested because ButtonOf gives mbLeft for side buttons as well.
            // Returning true keeps the press from the widget once the drag has begun.
            if (e->button() == Qt::LeftButton && FControl->DragMode() == TDragMode::dmAutomatic) {
                FControl->BeginDrag();
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Qt keeps sending moves to the widget where the button went down, so the source
            // receives them even over other controls; the global position finds the control
            // underneath.
            if (Drag.Source == FControl) {
                DragMoveTo(e->globalPosition().toPoint());
                return true;
            }
            const QPoint p = e->position().toPoint();
            FControl->MouseMove(ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (Drag.Source == FControl) {
                DragEndAt(e->globalPosition().toPoint());
                return true;
            }
            const QPoint p = e->position().toPoint();
            FControl->MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), p.x(), p.y());
            return false;
        }
        case QEvent::KeyPress:
            return win && KeyPressed(widget, win, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease: {
            if (!win)
                return false;
            auto* e = static_cast<QKeyEvent*>(event);
            uint16_t key = VirtualKeyOf(e->key());
            win->KeyUp(key, ShiftOf(e->modifiers()));
            return key == 0;
        }
        case QEvent::FocusIn:
            if (win)
                win->DoEnter();
            return false;
        case QEvent::FocusOut:
            if (win)
                win->DoExit();
            return false;
        default:
            return false;
        }
    }

    bool KeyPressed(QWidget* widget, TWinControl* win, QKeyEvent* e)
    {
        // The event sent below passes through this same filter; without the flag the handlers
        // would run again for one key press.
        if (FResending)
            return false;
        uint16_t key = VirtualKeyOf(e->key());
        win->KeyDown(key, ShiftOf(e->modifiers()));
        if (key == 0)
            return true;
        const char16_t typed = CharOf(e);
        if (typed == 0)
            return false;
        char16_t ch = typed;
        win->KeyPress(ch);
        if (ch == 0)
            return true;
        if (ch == typed)
            return false;
        // The handler changed the character: the widget goes on with the new one.
        const QString text(QChar(static_cast<char16_t>(ch)));
        // toUpper turns a character into Qt's key code: 'a' gives 0x41, Qt::Key_A. Carriage return
        // needs its own case, as Qt::Key_Return is not 13.
        const int qtKey = ch == u'\r' ? int(Qt::Key_Return) : int(QChar(ch).toUpper().unicode());
        QKeyEvent changed(QEvent::KeyPress, qtKey, e->modifiers(), text);
        FResending = true;
        QApplication::sendEvent(widget, &changed);
        FResending = false;
        return true;
    }

    TControl* FControl;
    bool FResending = false;
};

// Rows of the main block on a US layout, by the keys' characters without Shift.
constexpr const char* UsRows[] = {"1234567890-=", "QWERTYUIOP[]", "ASDFGHJKL;'", "ZXCVBNM,./"};
// The same rows by evdev key code (X11 and Wayland key codes are these plus 8): each row's
// keys have consecutive codes.
constexpr int EvdevRowStart[] = {2, 16, 30, 44};

// Finds the row whose run of codes holds Code. Code 30 is 28 past the start of row 0 and 14 past
// that of row 1, both beyond their 12 keys, and 0 past that of row 2, giving {2, 0}, the A key.
TKeyPosition PositionOfEvdevCode(int Code)
{
    for (int row = 0; row < 4; ++row) {
        const int column = Code - EvdevRowStart[row];
        if (column >= 0 && column < static_cast<int>(std::char_traits<char>::length(UsRows[row])))
            return {row, column};
    }
    return {};
}

TKeyPosition PositionOfUsKey(int Key)
{
    // Zero has to be kept out because strchr would find the closing null of a row, and larger
    // codes because the cast to char cuts them: Qt::Key_F1 (0x01000030) would pass for '0'.
    if (Key <= 0 || Key > 0x7E)
        return {};
    for (int row = 0; row < 4; ++row)
        if (const char* at = std::strchr(UsRows[row], static_cast<char>(Key)))
            return {row, static_cast<int>(at - UsRows[row])};
    return {};
}

} // namespace

void BridgeInput(TControl* Control, QWidget* Widget)
{
    auto* bridge = new TControlBridge(Control);
    // The widget owns the bridge, which goes when it goes. Control is only pointed to and has to
    // outlive the widget's input.
    bridge->setParent(Widget);
    Widget->installEventFilter(bridge);
}

void StartDrag(TControl* Source)
{
    if (Drag.Source)
        return;
    // Set before DoStartDrag, so the handler finds the drag running and a nested StartDrag returns
    // at once.
    Drag.Source = Source;
    Drag.SourceWidget = Source->Widget();
    TDragObject* object = nullptr;
    Source->DoStartDrag(object);
    Drag.Object = object;
}

bool IsDragSource(const TControl* Control) { return Drag.Source == Control; }

void LeaveDrag(const TControl* Control)
{
    if (Drag.Source == Control)
        Drag = {};
    // A drag whose target is gone goes on, and a release before the next move drops on nothing.
    if (Drag.Target == Control)
        Drag.Target = nullptr;
}

uint16_t VirtualKeyOf(const QKeyEvent* Event) { return VirtualKeyOf(Event->key()); }

TShiftState ShiftOf(const QKeyEvent* Event) { return ShiftOf(Event->modifiers()); }

TKeyPosition KeyPositionOf(const QKeyEvent* Event)
{
    // X11 and Wayland give the key's hardware code, the same for every layout; other
    // window systems (and synthetic events) do not.
    static const bool evdevCodes = QGuiApplication::platformName() == QLatin1String("xcb") ||
                                   QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Scan code 38 becomes evdev code 30, {2, 0}, whatever letter the layout puts there. A code
    // outside the four rows gives the default position, without a try by character.
    if (evdevCodes && Event->nativeScanCode() > 8)
        return PositionOfEvdevCode(static_cast<int>(Event->nativeScanCode()) - 8);
    return PositionOfUsKey(Event->key());
}
