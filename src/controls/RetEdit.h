#pragma once
// The return-advancing edit: a single-line edit in which Return moves the focus on to the
// next control, as Tab does, instead of reaching the edit.
#include "platform/StdCtrls.h"

class TRetEdit : public TEdit {
    KVR_CLASS_INFO
public:
    explicit TRetEdit(TComponent* AOwner);

    // Published, default true; a form description sets it only to switch it off.
    bool ReturnNext() const { return FReturnNext; }
    void SetReturnNext(bool Value) { FReturnNext = Value; }

    void KeyPress(char16_t& Key) override;

private:
    bool FReturnNext = false;
};
