/*
 * Shows a round's outcome and offers what to do next. The main window shows the form and then
 * writes the result into Label1; the buttons close it, close it and start another round, or change
 * the card count. A new count passes through CheckCountText before it reaches the shared Settings,
 * is then stored, and appears in the status line.
 */
#include "game/MsgF.h"

#include "game/DesignFont.h"
#include "platform/Dialogs.h"
#include "game/GameState.h"
#include "game/KvrUnit.h"
#include "game/Settings.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

TMsgForm* MsgForm = nullptr;

TClass TMsgForm::StaticClass()
{
    static const TClassInfo info{"TMsgForm", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TMsgForm::TMsgForm(TComponent* AOwner) : TForm(AOwner) {}

void TMsgForm::ReadDescription()
{
    SetName("MsgForm");
    SetCaption("Kivora");
    SetBorderStyle(TBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetPosition(200, 107);
    SetClientSize(294, 73);
    UseDesignFont(Font(), 12);

    Label1 = Make<TLabel>("Label1", this);
    Label1->SetBounds(8, 8, 42, 21);
    Label1->Font().SetHeight(21);
    Label1->SetCaption(Texts::Ja("結果"));

    // One row for each button: the member to fill, its name, left edge, caption and click handler.
    struct { TButton** Field; const char* Name; int Left; const char* Caption; void (TMsgForm::*Click)(TObject*); } buttons[] = {
        {&Button1, "Button1", 24, "&OK", &TMsgForm::Button1Click},
        {&Button2, "Button2", 112, Texts::Ja("もう一度"), &TMsgForm::Button2Click},
        {&Button3, "Button3", 200, Texts::Ja("枚数変更"), &TMsgForm::Button3Click},
    };
    int tabOrder = 0;
    // The click handler copies the member pointer, because the table is gone once this method
    // returns.
    for (const auto& b : buttons) {
        *b.Field = Make<TButton>(b.Name, this);
        (*b.Field)->SetBounds(b.Left, 40, 73, 25);
        (*b.Field)->SetCaption(b.Caption);
        (*b.Field)->SetTabOrder(tabOrder++);
        (*b.Field)->OnClick = [this, click = b.Click](TObject* s) { (this->*click)(s); };
    }
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TMsgForm::FormShow(TObject*) { PlaceNearMainForm(-90, 10); }

void TMsgForm::Button1Click(TObject*) { Hide(); }

void TMsgForm::Button2Click(TObject*)
{
    Hide();
    StartCommand();
}

// "abc" brings both warnings, "17" only the range warning, and "5" none with Count 5. Count stays
// 0 whenever there is a warning.
TCountCheck CheckCountText(const String& Text)
{
    TCountCheck check;
    const TIntegerParse count = ParseInteger(Text);
    if (!count.Ok)
        check.Warnings.push_back(Texts::Ja("枚数は整数で入力して下さい！"));
    // A text that is no integer gives 0 and so brings this warning too.
    if (count.Value < 2 || count.Value > 16)
        check.Warnings.push_back(Texts::Ja("枚数は2から16まで入力して下さい！"));
    if (check.Warnings.empty())
        check.Count = static_cast<int16_t>(count.Value);
    return check;
}

void TMsgForm::Button3Click(TObject*)
{
    // Asks again until a text passes, so Settings never takes a refused count from here. The
    // dialog itself stays open.
    for (;;) {
        const String text = InputBox(Texts::Ja("枚数の変更"), Texts::Ja("枚数を入力して下さい。"), IntToStr(Settings.CardCount));
        const TCountCheck check = CheckCountText(text);
        for (const String& warning : check.Warnings)
            MessageBox(warning, Texts::Ja("警告"), MB_OK | MB_ICONEXCLAMATION);
        if (check.Warnings.empty()) {
            Settings.CardCount = check.Count;
            break;
        }
    }
    StoreSettings();
    ShowStatus();
}
