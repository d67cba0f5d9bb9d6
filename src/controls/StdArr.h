#pragma once
// The control array of push buttons: many buttons clicked as one, by index (the main
// window's board is one).
#include "controls/ArrCtrl.h"

class TButton;

// Members are TButtons; it publishes the handlers of the events a button raises.
class TArButton : public TArWinCtrl {
    KVR_CLASS_INFO
public:
    explicit TArButton(TComponent* AOwner);
    TButton* GetCntrl(int Index) const;
};
