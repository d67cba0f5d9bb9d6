#include "lab/BoardKeys.h"

#include "controls/StdArr.h"
#include "game/Main.h"
#include "game/MsgF.h"
#include "platform/StdCtrls.h"

int BoardIndexOfKey(TKeyPosition Position)
{
    constexpr int side = 4;
    if (Position.Row < 0 || Position.Row >= side || Position.Column < 0 || Position.Column >= side)
        return -1;
    return Position.Row * side + Position.Column;
}

namespace {
TKeyPreviewEvent BoardKeysOf(Tmainform* Form)
{
    return [Form](TObject*, uint16_t Key, TShiftState Shift, TKeyPosition Position, bool& Handled) {
        // Alt and Ctrl keep their menu mnemonics and shortcuts.
        if (Shift & (ssAlt | ssCtrl))
            return;
        // A key presses the button as a click does: through its own click, so that
        // whatever answers the click (the round, the challenge) answers the key too.
        if (Key == VK_F2) {
            Form->Button1->PerformClick();
            Handled = true;
        } else if (const int index = BoardIndexOfKey(Position); index >= 0) {
            if (TButton* button = Form->ArButton1->GetCntrl(index))
                button->PerformClick();
            Handled = true;
        }
    };
}
}

void PlayBoardFromKeysIn(Tmainform* Form, TForm* Dialog) { Dialog->OnKeyPreview = BoardKeysOf(Form); }

void InstallBoardKeys(Tmainform* Form)
{
    const TKeyPreviewEvent keys = BoardKeysOf(Form);
    Form->OnKeyPreview = keys;
    // The outcome dialog takes the focus at the end of a round: the keys go on playing the
    // board from there, so that the keyboard alone plays round after round.
    if (MsgForm)
        MsgForm->OnKeyPreview = keys;
}
