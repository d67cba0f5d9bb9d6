/*
 * Wraps Qt widgets as the program's buttons, labels, edit fields and check boxes. Each constructor
 * makes its widget, hands it over with SetWidget and sets a starting size; the setters then cast
 * Widget() back to that same Qt type, so the two must stay in step. Qt's signals come back through
 * CallGuarded into Click or OnChange. Each StaticClass describes its class once: name, parent, a
 * factory and the published events. Input-method modes are stored on the widget itself, where
 * ImeModeOf reads them back.
 */
#include "platform/StdCtrls.h"

#include "QtBridge.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The events that a control class publishes, by its own slots.
template <class C>
std::vector<TEventPropInfo> WinControlEvents(bool withDblClick)
{
    std::vector<TEventPropInfo> events{
        PublishedEvent<C>("OnClick", &C::OnClick),
    };
    // A plain if, not a compile-time one: C must have an OnDblClick slot even when the caller
    // passes false.
    if (withDblClick)
        events.push_back(PublishedEvent<C>("OnDblClick", &C::OnDblClick));
    for (auto&& e : {
             PublishedEvent<C>("OnDragDrop", &C::OnDragDrop),
             PublishedEvent<C>("OnDragOver", &C::OnDragOver),
             PublishedEvent<C>("OnEndDrag", &C::OnEndDrag),
             PublishedEvent<C>("OnStartDrag", &C::OnStartDrag),
             PublishedEvent<C>("OnEnter", &C::OnEnter),
             PublishedEvent<C>("OnExit", &C::OnExit),
             PublishedEvent<C>("OnKeyDown", &C::OnKeyDown),
             PublishedEvent<C>("OnKeyPress", &C::OnKeyPress),
             PublishedEvent<C>("OnKeyUp", &C::OnKeyUp),
             PublishedEvent<C>("OnMouseDown", &C::OnMouseDown),
             PublishedEvent<C>("OnMouseMove", &C::OnMouseMove),
             PublishedEvent<C>("OnMouseUp", &C::OnMouseUp),
         })
        events.push_back(e);
    return events;
}

// A push button that Return presses too while it has the focus, as Space does: on the
// desktop the windows were designed for, the focused button is the one Return presses.
class TPushButton : public QPushButton {
protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        // Auto-repeat is left out, so holding Return down clicks once. The keypad's Enter carries
        // KeypadModifier, which is masked off and so still counts; Shift+Return or Ctrl+Return
        // goes on to Qt.
        if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !Event->isAutoRepeat() &&
            (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(Event);
    }
};
}

// ---------------------------------------------------------------------------------------

TClass TButtonControl::StaticClass()
{
    // Built on the first call and kept for the whole run, so every call returns the same pointer.
    // Asking for the parent's StaticClass here makes sure that the parent's description exists
    // first.
    static const TClassInfo info{"TButtonControl", TWinControl::StaticClass(),
                                 [](TComponent* o) { return new TButtonControl(o); }, {}, {}};
    return &info;
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

TClass TButton::StaticClass()
{
    static const TClassInfo info{"TButton", TButtonControl::StaticClass(),
                                 [](TComponent* o) { return new TButton(o); },
                                 WinControlEvents<TButton>(false), {}};
    return &info;
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    auto* button = new TPushButton;
    // Qt would otherwise let a button in a dialog become the default one just by getting the
    // focus; here only SetDefault decides that.
    button->setAutoDefault(false);
    SetWidget(button);
    SetBounds(0, 0, 75, 25);
    // With the button as context object, the connection ends when the button does. The lambda
    // holds a bare this, so the control must live as long as its widget can still emit.
    QObject::connect(button, &QPushButton::clicked, button, [this] { CallGuarded([this] { Click(); }); });
}

void TButton::SetText(const TPhrase& Value)
{
    TControl::SetText(Value);
    static_cast<QPushButton*>(Widget())->setText(QStr(Value.Shown()));
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    static_cast<QPushButton*>(Widget())->setDefault(Value);
}

// A click made by the program obeys the same limits as one by the player: a disabled or hidden
// button does nothing.
void TButton::PerformClick()
{
    if (Enabled() && Visible())
        Click();
}

// ---------------------------------------------------------------------------------------

TClass TLabel::StaticClass()
{
    // TLabel comes from TControl, not TWinControl, so its events are listed here by hand, without
    // the focus and key ones.
    static const TClassInfo info{"TLabel", TControl::StaticClass(), [](TComponent* o) { return new TLabel(o); },
                                 {PublishedEvent<TLabel>("OnClick", &TLabel::OnClick),
                                  PublishedEvent<TLabel>("OnDblClick", &TLabel::OnDblClick),
                                  PublishedEvent<TLabel>("OnDragDrop", &TLabel::OnDragDrop),
                                  PublishedEvent<TLabel>("OnDragOver", &TLabel::OnDragOver),
                                  PublishedEvent<TLabel>("OnEndDrag", &TLabel::OnEndDrag),
                                  PublishedEvent<TLabel>("OnMouseDown", &TLabel::OnMouseDown),
                                  PublishedEvent<TLabel>("OnMouseMove", &TLabel::OnMouseMove),
                                  PublishedEvent<TLabel>("OnMouseUp", &TLabel::OnMouseUp),
                                  PublishedEvent<TLabel>("OnStartDrag", &TLabel::OnStartDrag)},
                                 {}};
    return &info;
}

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner)
{
    auto* label = new QLabel;
    // Plain text keeps Qt from reading a caption with tags in it as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetWidget(label);
    SetBounds(0, 0, 65, 13);
}

void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustSize();
}

void TLabel::SetFocusControl(TWinControl* Value)
{
    // The old target must stop notifying this label before the pointer is overwritten; afterwards
    // nothing would lead back to it.
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    // Asks to be told when the target is freed, so that Notification can clear the pointer. Null
    // leaves the label with no buddy.
    if (Value)
        Value->FreeNotification(this);
    static_cast<QLabel*>(Widget())->setBuddy(Value ? Value->Widget() : nullptr);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TControl::Notification(AComponent, Operation);
    // Without this, the next SetFocusControl would call RemoveFreeNotification on a freed control.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TLabel::SetText(const TPhrase& Value)
{
    TControl::SetText(Value);
    static_cast<QLabel*>(Widget())->setText(QStr(Value.Shown()));
    // Comes after the widget has its new text, since the size is measured from the widget.
    AdjustSize();
}

void TLabel::ApplyFont()
{
    TControl::ApplyFont();
    AdjustSize();
}

void TLabel::AdjustSize()
{
    // With automatic sizing off, the bounds stay as they were set. Otherwise the top left corner
    // stays put and only width and height follow the text and font.
    if (!FAutoSize || !Widget())
        return;
    const QSize hint = Widget()->sizeHint();
    SetBounds(Left(), Top(), hint.width(), hint.height());
}

// ---------------------------------------------------------------------------------------

TClass TEdit::StaticClass()
{
    static std::vector<TEventPropInfo> events = [] {
        auto list = WinControlEvents<TEdit>(true);
        // Inserted at the front, so OnChange comes before OnClick in the list.
        list.insert(list.begin(), PublishedEvent<TEdit>("OnChange", &TEdit::OnChange));
        return list;
    }();
    static const TClassInfo info{"TEdit", TWinControl::StaticClass(), [](TComponent* o) { return new TEdit(o); },
                                 events, {}};
    return &info;
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    auto* edit = new QLineEdit;
    SetWidget(edit);
    SetBounds(0, 0, 121, 21);
    // textChanged, unlike textEdited, is also emitted when the program sets a different text, so
    // SetText can raise OnChange too.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
        CallGuarded([this] { if (OnChange) OnChange(this); });
    });
}

String TEdit::GetText() const { return StdStr(static_cast<QLineEdit*>(Widget())->text()); }

// What the player typed, as it is.
void TEdit::SetText(const TPhrase& Value) { static_cast<QLineEdit*>(Widget())->setText(QStr(Value.Japanese())); }

// Calls TComponent's version directly, passing over any in the classes between; the typed text is
// not touched.
void TEdit::LanguageChanged() { TComponent::LanguageChanged(); }

void TEdit::SetMaxLength(int Value)
{
    FMaxLength = Value;
    // Zero or less means no limit of the program's own: 0 gives 32767, Qt's default, while 10
    // gives 10. FMaxLength keeps the value as passed.
    static_cast<QLineEdit*>(Widget())->setMaxLength(Value > 0 ? Value : 32767);
}

void TEdit::SetImeMode(TImeMode Value)
{
    // The leading :: is needed below: the member of the same name hides the free function.
    FImeMode = Value;
    ::SetImeMode(this, Value);
}

void TEdit::SelectAll() { static_cast<QLineEdit*>(Widget())->selectAll(); }

// ---------------------------------------------------------------------------------------

TClass TCheckBox::StaticClass()
{
    static const TClassInfo info{"TCheckBox", TButtonControl::StaticClass(),
                                 [](TComponent* o) { return new TCheckBox(o); },
                                 WinControlEvents<TCheckBox>(false), {}};
    return &info;
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    auto* box = new QCheckBox;
    SetWidget(box);
    SetBounds(0, 0, 97, 17);
    // clicked comes from the user's click, not from setChecked, so SetChecked does not raise Click
    // this way.
    QObject::connect(box, &QCheckBox::clicked, box, [this] { CallGuarded([this] { Click(); }); });
}

bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(Widget())->isChecked(); }

void TCheckBox::SetChecked(bool Value) { static_cast<QCheckBox*>(Widget())->setChecked(Value); }

void TCheckBox::SetText(const TPhrase& Value)
{
    TControl::SetText(Value);
    static_cast<QCheckBox*>(Widget())->setText(QStr(Value.Shown()));
}

// ---------------------------------------------------------------------------------------
// Input method

void SetImeMode(TWinControl* Window, TImeMode Mode)
{
    QWidget* w = Window ? Window->Widget() : nullptr;
    if (!w)
        return;
    // Qt knows no input-method modes; the nearest are its hints.
    Qt::InputMethodHints hints = Qt::ImhNone;
    // Four modes share the Latin hint, which is only a preference; any other mode clears the hints
    // left by an earlier call.
    switch (Mode) {
    case TImeMode::imDisable:
    case TImeMode::imClose:
    case TImeMode::imSAlpha:
    case TImeMode::imAlpha:
        hints = Qt::ImhPreferLatin;
        break;
    default:
        break;
    }
    w->setInputMethodHints(hints);
    // Only imDisable turns the input method off altogether; imClose leaves it available.
    w->setAttribute(Qt::WA_InputMethodEnabled, Mode != TImeMode::imDisable);
    // The exact mode is kept because the hints cannot give it back: imClose and imAlpha look the
    // same there.
    w->setProperty("kvrImeMode", static_cast<int>(Mode));
}

TImeMode ImeModeOf(const TWinControl* Window)
{
    const QWidget* w = Window ? Window->Widget() : nullptr;
    const QVariant mode = w ? w->property("kvrImeMode") : QVariant();
    // A null control, one without a widget, or one whose mode was never set gives imDontCare.
    return mode.isValid() ? static_cast<TImeMode>(mode.toInt()) : TImeMode::imDontCare;
}
