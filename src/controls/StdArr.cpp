/*
 * Specialises the window-control array for push buttons. The class record names the handlers a
 * form description can set, the constructor picks the member class, and the typed accessor narrows
 * what the base array returns. Storage, binding and dispatch stay in the base classes.
 */
#include "controls/StdArr.h"

#include "platform/StdCtrls.h"

TClass TArButton::StaticClass()
{
    // The events that a TButton publishes; a button has no double click.
    static const TClassInfo info{"TArButton", TArWinCtrl::StaticClass(),
                                 [](TComponent* o) { return new TArButton(o); },
                                 {PublishedEvent<TArButton>("OnClick", &TArButton::OnClick),
                                  PublishedEvent<TArButton>("OnDragDrop", &TArButton::OnDragDrop),
                                  PublishedEvent<TArButton>("OnDragOver", &TArButton::OnDragOver),
                                  PublishedEvent<TArButton>("OnEndDrag", &TArButton::OnEndDrag),
                                  PublishedEvent<TArButton>("OnStartDrag", &TArButton::OnStartDrag),
                                  PublishedEvent<TArButton>("OnEnter", &TArButton::OnEnter),
                                  PublishedEvent<TArButton>("OnExit", &TArButton::OnExit),
                                  PublishedEvent<TArButton>("OnKeyDown", &TArButton::OnKeyDown),
                                  PublishedEvent<TArButton>("OnKeyPress", &TArButton::OnKeyPress),
                                  PublishedEvent<TArButton>("OnKeyUp", &TArButton::OnKeyUp),
                                  PublishedEvent<TArButton>("OnMouseDown", &TArButton::OnMouseDown),
                                  PublishedEvent<TArButton>("OnMouseMove", &TArButton::OnMouseMove),
                                  PublishedEvent<TArButton>("OnMouseUp", &TArButton::OnMouseUp)},
                                 {}};
    return &info;
}

// Runs after the base constructor, so this assignment replaces whatever member class the base
// chose.
TArButton::TArButton(TComponent* AOwner) : TArWinCtrl(AOwner) { FCntrlClass = TButton::StaticClass(); }

// The qualified call is needed: a bare GetCntrl would call this function again without end. The
// result is nullptr for an index outside the array, and also for a member that is not a TButton.
TButton* TArButton::GetCntrl(int Index) const { return dynamic_cast<TButton*>(TArCntrl::GetCntrl(Index)); }
