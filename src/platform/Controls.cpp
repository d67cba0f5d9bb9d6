/*
 * Keeps a control's place, visibility, texts, color and font on the layer's side and passes them
 * on to its Qt widget when there is one. SetWidget ties control and widget together and leaves the
 * widget hidden; SetParent then moves it into the parent's client widget, gives it its geometry
 * and shows it. ControlOfWidget leads back from a widget to its control. Fonts run down the tree
 * of child controls and stop at a control that has a font of its own. Events pass through virtual
 * methods that call the handler if one is set.
 */
#include "platform/Controls.h"

#include "QtBridge.h"
#include "QtInput.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

#include <algorithm>

TClass TDragObject::StaticClass()
{
    // Built at the first call, so the parent's class info is ready whatever the order of static
    // initialization. The empty Create marks a class that cannot be made by reference.
    static const TClassInfo info{"TDragObject", TObject::StaticClass(), {}, {}, {}};
    return &info;
}

TControl* ControlOfWidget(const QWidget* Widget)
{
    // Starts at the widget itself and climbs, so a widget inside a compound Qt widget gives the
    // nearest enclosing control. The void pointer was stored from a TControl pointer in SetWidget
    // and must be read back as that same type.
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("kvrControl");
        if (v.isValid())
            return static_cast<TControl*>(v.value<void*>());
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// TControl

TClass TControl::StaticClass()
{
    static const TClassInfo info{"TControl", TComponent::StaticClass(), {}, {}, {}};
    return &info;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // A change made to the font directly cuts the tie to the parent's font. Code that copies the
    // parent's font in has to take this handler off first.
    FFont.OnChange = [this] {
        FParentFont = false;
        ApplyFont();
    };
}

TControl::~TControl()
{
    Destroying();
    NotifyDestruction();   // while this is still a control for those who are told
    LeaveDrag(this);
    // The parent's list holds plain pointers, so the control must leave it before its memory goes.
    if (FParent) {
        auto& siblings = FParent->FControls;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        FParent = nullptr;
    }
    delete FWidget;
}

QWidget* TControl::Widget() const { return FWidget; }

void TControl::SetWidget(QWidget* Widget)
{
    FWidget = Widget;
    FWidget->setProperty("kvrControl", QVariant::fromValue<void*>(this));
    BridgeInput(this, FWidget);
    FWidget->hide();
    ApplyFont();
}

QWidget* TControl::HostFor(TWinControl* AParent) const { return AParent ? AParent->ClientWidget() : nullptr; }

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    // A control that changes parents goes to the end of the new parent's list, which also decides
    // its place among equal tab orders.
    if (FParent) {
        auto& siblings = FParent->FControls;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    FParent = AParent;
    if (FParent)
        FParent->FControls.push_back(this);
    if (FWidget) {
        FWidget->setParent(HostFor(FParent));
        FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
        if (FParent && FParentFont) {
            // The handler is off during the copy, so a change notice from Assign cannot clear
            // FParentFont; ApplyFont is then called by hand.
            FFont.OnChange = nullptr;
            FFont.Assign(FParent->Font());
            FFont.OnChange = [this] { FParentFont = false; ApplyFont(); };
            ApplyFont();
        }
        // Qt hides a widget when its parent changes, so visibility is set again here. Without a
        // parent it stays hidden, since it would otherwise open as a window of its own.
        FWidget->setVisible(FVisible && FParent);
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Without a parent the bounds are only stored; SetParent applies them later.
    if (FWidget && FParent)
        FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetVisible(bool Value)
{
    FVisible = Value;
    if (FWidget && FParent)
        FWidget->setVisible(Value);
}

void TControl::SetEnabled(bool Value)
{
    FEnabled = Value;
    if (FWidget)
        FWidget->setEnabled(Value);
}

void TControl::SetText(const TPhrase& Value) { FText = Value; }

void TControl::ChangeText(const TPhrase& Value)
{
    // SetText is virtual and comes first, because the naming function reads the caption it sets.
    SetText(Value);
    if (FAccessibleNaming)
        ApplyAccessibleTexts();
}

void TControl::LanguageChanged()
{
    // The phrase holds the text for each language, so setting the same one again shows it in the
    // new language.
    SetText(FText);
    ApplyAccessibleTexts();
    TComponent::LanguageChanged();
}

void TControl::SetAccessibleName(const TPhrase& Value)
{
    FAccessibleName = Value;
    ApplyAccessibleTexts();
}

void TControl::SetAccessibleDescription(const TPhrase& Value)
{
    FAccessibleDescription = Value;
    ApplyAccessibleTexts();
}

void TControl::SetAccessibleNaming(std::function<TPhrase(const String& Caption)> Naming)
{
    FAccessibleNaming = std::move(Naming);
    ApplyAccessibleTexts();
}

void TControl::ApplyAccessibleTexts()
{
    if (!FWidget)
        return;
    // A naming function takes precedence over a fixed name.
    const TPhrase name = FAccessibleNaming ? FAccessibleNaming(Caption()) : FAccessibleName;
    const QString shown = QStr(name.Shown()), description = QStr(FAccessibleDescription.Shown());
    // Compared before the setters run, as afterwards old and new would be equal and no change
    // would be announced.
    const bool renamed = shown != FWidget->accessibleName(), redescribed = description != FWidget->accessibleDescription();
    FWidget->setAccessibleName(shown);
    FWidget->setAccessibleDescription(description);
    // Told once the new texts are in place (not every Qt tells of these itself).
    for (const auto& [changed, kind] : {std::pair{renamed, QAccessible::NameChanged}, std::pair{redescribed, QAccessible::DescriptionChanged}})
        if (changed && QAccessible::isActive()) {
            QAccessibleEvent event(FWidget, kind);
            QAccessible::updateAccessibility(&event);
        }
}

String TControl::AccessibleName() const
{
    const QAccessibleInterface* access = FWidget ? QAccessible::queryAccessibleInterface(FWidget) : nullptr;
    return access ? StdStr(access->text(QAccessible::Name)) : String();
}

String TControl::AccessibleDescription() const
{
    const QAccessibleInterface* access = FWidget ? QAccessible::queryAccessibleInterface(FWidget) : nullptr;
    return access ? StdStr(access->text(QAccessible::Description)) : String();
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    FColorSet = true;
    ApplyColor();
}

void TControl::ApplyColor()
{
    // Until SetColor is called the widget keeps its own palette, and the initial FColor is not
    // applied.
    if (!FWidget || !FColorSet)
        return;
    QPalette palette = FWidget->palette();
    palette.setColor(FWidget->backgroundRole(), ToQColor(FColor));
    FWidget->setPalette(palette);
    FWidget->setAutoFillBackground(true);
}

void TControl::ApplyFont()
{
    if (FWidget)
        FWidget->setFont(ToQFont(FFont));
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value && FParent) {
        FFont.OnChange = nullptr;
        FFont.Assign(FParent->Font());
        FFont.OnChange = [this] { FParentFont = false; ApplyFont(); };
        ApplyFont();
    }
}

void TControl::Repaint()
{
    // Paints at once, whereas Invalidate leaves the painting to the event loop, where several
    // requests can merge into one.
    if (FWidget)
        FWidget->repaint();
}

void TControl::Invalidate()
{
    if (FWidget)
        FWidget->update();
}

void TControl::BeginDrag() { StartDrag(this); }

bool TControl::Dragging() const { return IsDragSource(this); }

void TControl::Click() { if (OnClick) OnClick(this); }
void TControl::DblClick() { if (OnDblClick) OnDblClick(this); }
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y); }
void TControl::MouseMove(TShiftState Shift, int X, int Y) { if (OnMouseMove) OnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y); }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // Without a handler a control accepts nothing.
    Accept = false;
    if (OnDragOver) {
        // With a handler the answer starts as yes, so a handler that leaves Accept alone accepts
        // the drag.
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    }
}

void TControl::DragDrop(TObject* Source, int X, int Y) { if (OnDragDrop) OnDragDrop(this, Source, X, Y); }
void TControl::DoEndDrag(TObject* Target, int X, int Y) { if (OnEndDrag) OnEndDrag(this, Target, X, Y); }
void TControl::DoStartDrag(TDragObject*& DragObject) { if (OnStartDrag) OnStartDrag(this, DragObject); }

// ---------------------------------------------------------------------------------------
// TWinControl

TClass TWinControl::StaticClass()
{
    static const TClassInfo info{"TWinControl", TControl::StaticClass(), {}, {}, {}};
    return &info;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Runs before the base destructor deletes this widget, which would take the child widgets with
    // it while their controls still pointed to them. The loop ends because each freed child
    // removes itself from FControls in ~TControl.
    Destroying();
    NotifyDestruction();
    // Child controls go with their parent, as their widgets would.
    while (!FControls.empty())
        FControls.back()->Free();
}

QWidget* TWinControl::ClientWidget() const { return Widget(); }

void TWinControl::SetTabOrder(int Value)
{
    FTabOrder = Value;
    if (Parent())
        Parent()->ApplyTabOrder();
}

void TWinControl::SetTabStop(bool Value)
{
    FTabStop = Value;
    // Without a tab stop the control can still take the focus by a click.
    if (Widget())
        Widget()->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::Focused() const
{
    // The window's focus child counts too: an inactive window keeps it for its next activation.
    return Widget() && (Widget()->hasFocus() || Widget()->window()->focusWidget() == Widget());
}

bool TWinControl::HasInputFocus() const { return Widget() && Widget()->hasFocus(); }

bool TWinControl::CanFocus() const
{
    return Widget() && Widget()->isVisibleTo(Widget()->window()) && Widget()->isEnabled();
}

void TWinControl::SetFocus()
{
    if (Widget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::ApplyTabOrder()
{
    std::vector<TWinControl*> order;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Widget())
            order.push_back(w);
    // Stable, so equal values keep the order in which the children were added. With A at 2 and B
    // and C both at the initial -1, the order is B, C, A, linked as B to C and C to A.
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
}

void TWinControl::PropagateFont()
{
    // SetParentFont copies this font and calls the child's ApplyFont, which for a TWinControl
    // comes back here for its own children. A child with its own font is passed over, and so its
    // children keep theirs.
    for (TControl* c : FControls)
        if (c->ParentFont())
            c->SetParentFont(true);
}

void TWinControl::ApplyFont()
{
    TControl::ApplyFont();
    PropagateFont();
}

// Key is passed by reference through to the handler, so a handler's change to it reaches the
// caller.
void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) { if (OnKeyDown) OnKeyDown(this, Key, Shift); }
void TWinControl::KeyPress(char16_t& Key) { if (OnKeyPress) OnKeyPress(this, Key); }
void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) { if (OnKeyUp) OnKeyUp(this, Key, Shift); }
void TWinControl::DoEnter() { if (OnEnter) OnEnter(this); }
void TWinControl::DoExit() { if (OnExit) OnExit(this); }
