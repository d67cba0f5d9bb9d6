#include "controls/RetEdit.h"

#include "platform/Forms.h"

namespace {
constexpr char16_t ReturnKey = u'\r';

// The form that shows the control, through its parents.
TForm* ParentFormOf(TControl* Control)
{
    for (TWinControl* p = Control->Parent(); p; p = p->Parent())
        if (auto* form = dynamic_cast<TForm*>(p))
            return form;
    return nullptr;
}
}

TClass TRetEdit::StaticClass()
{
    // Its events are those of the edit it extends.
    static const TClassInfo info{"TRetEdit", TEdit::StaticClass(), [](TComponent* o) { return new TRetEdit(o); },
                                 {}, {}};
    return &info;
}

TRetEdit::TRetEdit(TComponent* AOwner) : TEdit(AOwner) { FReturnNext = true; }

void TRetEdit::KeyPress(char16_t& Key)
{
    // Outside a form there is nowhere to move to: Return then stays a plain edit's key.
    TForm* form = Key == ReturnKey && FReturnNext ? ParentFormOf(this) : nullptr;
    if (!form) {
        TEdit::KeyPress(Key);
        return;
    }
    form->SelectNext(this, true, true);
    Key = 0;
}
