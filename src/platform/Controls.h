#pragma once
// Controls: the visible components. Each stands for one Qt widget that the layer owns.
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Texts.h"

#include <cstdint>

class QWidget;
class TWinControl;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

class TDragObject : public TObject {
    KVR_CLASS_INFO
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;

// Virtual key codes.
enum : uint16_t {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
    VK_F1 = 112, VK_F2 = 113, VK_F11 = 122
};

// Where a key sits on a PC keyboard, whatever character the layout prints on it: rows of
// the main block from the digits' row (0) to the row that starts with Z on a US layout
// (3), columns from each row's first character key. Both -1 for every other key.
struct TKeyPosition {
    int Row = -1;
    int Column = -1;
    bool operator==(const TKeyPosition&) const = default;
};

enum class TDragMode { dmManual, dmAutomatic };

class TControl : public TComponent {
    KVR_CLASS_INFO
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    QWidget* Widget() const;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    virtual int ClientWidth() const { return FWidth; }
    virtual int ClientHeight() const { return FHeight; }

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    // The text as the program wrote it (in Japanese); the control shows it in the language
    // in use.
    String Caption() const { return GetText(); }
    void SetCaption(const TPhrase& Value) { ChangeText(Value); }
    String Text() const { return GetText(); }
    void SetTextValue(const TPhrase& Value) { ChangeText(Value); }
    // The text in the language in use, as the control shows it.
    String ShownCaption() const { return FText.Shown(); }
    void LanguageChanged() override;

    // What assistive tools (screen readers, magnifiers, automation) are told the control is
    // called and what it is for, in the language in use; an empty name leaves the toolkit's
    // own (a button's or a label's text). A change is announced to them.
    void SetAccessibleName(const TPhrase& Value);
    void SetAccessibleDescription(const TPhrase& Value);
    // A name made from the caption as the program wrote it, again at each change of the
    // caption or of the language: a control whose caption alone says too little.
    void SetAccessibleNaming(std::function<TPhrase(const String& Caption)> Naming);
    // The name and description as assistive tools read them now.
    String AccessibleName() const;
    String AccessibleDescription() const;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    void BeginDrag();
    bool Dragging() const;

    void Repaint();
    void Invalidate();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;

    // The events as the control raises them; the layer calls these from Qt's input.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    virtual void DoStartDrag(TDragObject*& DragObject);

protected:
    // Gives the control its widget; the control owns and deletes it.
    void SetWidget(QWidget* Widget);
    virtual String GetText() const { return FText.Japanese(); }
    virtual void SetText(const TPhrase& Value);
    virtual void ApplyColor();
    virtual void ApplyFont();
    // The widget's own parent for this control's place; a form's client area, for example.
    QWidget* HostFor(TWinControl* AParent) const;

private:
    friend class TWinControl;
    void ChangeText(const TPhrase& Value);
    void ApplyAccessibleTexts();
    QWidget* FWidget = nullptr;
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TPhrase FText;
    TPhrase FAccessibleName, FAccessibleDescription;
    std::function<TPhrase(const String& Caption)> FAccessibleNaming;
    TColor FColor = clBtnFace;
    bool FColorSet = false;
    TFont FFont;
    bool FParentFont = true;
    TDragMode FDragMode = TDragMode::dmManual;
};

class TWinControl : public TControl {
    KVR_CLASS_INFO
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
    // Where child widgets go.
    virtual QWidget* ClientWidget() const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // The window's active control: it has the focus, or its window gives it the focus
    // when the window is next active.
    bool Focused() const;
    // The keyboard's input goes to it now: it is the active control of the active window.
    bool HasInputFocus() const;
    bool CanFocus() const;
    virtual void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void DoEnter();
    virtual void DoExit();

    // Lays the children's widgets out in the order of their TabOrder.
    void ApplyTabOrder();
    // Fonts of children that take their parent's font.
    void PropagateFont();

protected:
    void ApplyFont() override;

private:
    friend class TControl;
    std::vector<TControl*> FControls;
    int FTabOrder = -1;
    bool FTabStop = true;
};
