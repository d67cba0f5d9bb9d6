/*
 * Builds the settings dialog, fills it from the global Settings record on showing, and writes the
 * entries back once they have passed their checks. ReadDescription makes the controls and ties
 * them to the handlers, and FormShow copies the record into the fields. OK checks the count first
 * and then, in the fixed-time mode, the time; a refusal goes through ShowInputError and leaves the
 * record as it was. Accepted entries go to disk before the main form is refreshed. CANCEL just
 * hides the dialog, since the next showing loads the fields afresh.
 */
#include "game/Setf.h"

#include "game/DesignFont.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "game/GameState.h"
#include "game/KvrUnit.h"
#include "game/Main.h"
#include "game/RoundTexts.h"
#include "controls/RetEdit.h"
#include "game/Settings.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

#include <array>
#include <cfloat>
#include <cmath>

TSetForm* SetForm = nullptr;

namespace {
constexpr float TenthsLimit = 32768.0f;   // ShowTime holds up to 32767 tenths

// TimeField picks the field that gets the focus: true for the time, false for the card count.
struct TInputErrorText {
    bool TimeField;
    const char* Message;
};

// The message of each refusal: its field's name, what the field takes, and a fixed ending
// ("…で入力して下さい！"), each written whole so that it can be said whole in another language.
const std::array<TInputErrorText, 5> InputErrorTexts{{
    {false, Texts::Ja("枚数は整数で入力して下さい！")},            // ieCountNotInteger
    {false, Texts::Ja("枚数は2から16までで入力して下さい！")},     // ieCountOutOfRange
    {true, Texts::Ja("時間は数字で入力して下さい！")},             // ieTimeNotNumber
    {true, Texts::Ja("時間は0以上で入力して下さい！")},            // ieTimeNegative
    {true, Texts::Ja("時間は3276.7以下で入力して下さい！")},       // ieTimeTooLong
}};
}

// 2.39 seconds become about 23.9 tenths and are cut to 23. 3276.7 lies slightly below its decimal
// value as a float, but the single-precision product rounds to exactly 32767, so the largest time
// the message allows is accepted in full.
TDisplayTime DisplayTimeTenths(double Seconds)
{
    // Out of the float range the narrowing below would be undefined: refuse first.
    if (std::isnan(Seconds) || Seconds < -FLT_MAX)
        return {ieTimeNegative, 0};
    if (Seconds > FLT_MAX)
        return {ieTimeTooLong, 0};
    const auto seconds = static_cast<float>(Seconds);
    // A negative value too small for a float narrows to minus zero, passes this test and counts as
    // 0.
    if (!(seconds >= 0.0f))
        return {ieTimeNegative, 0};
    // The cast keeps the product in single precision, rounded to nearest.
    const auto tenths = static_cast<float>(seconds * 10.0f);
    // A huge value can overflow to infinity in the product; it fails this comparison too, so the
    // cast to int16_t below gets only values that fit.
    if (!(tenths < TenthsLimit))
        return {ieTimeTooLong, 0};
    return {0, static_cast<int16_t>(tenths)};
}

TClass TSetForm::StaticClass()
{
    static const TClassInfo info{"TSetForm", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TSetForm::TSetForm(TComponent* AOwner) : TForm(AOwner) {}

void TSetForm::ReadDescription()
{
    SetName("SetForm");
    SetCaption(Texts::Ja("設定"));
    SetBorderStyle(TBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetPosition(202, 106);
    SetClientSize(209, 185);
    UseDesignFont(Font(), 12);

    // The two fields differ only in row and tab order; both are children of this form.
    const auto edit = [this](const char* Name, int Top, int TabOrder) {
        auto* e = Make<TRetEdit>(Name, this);
        e->SetBounds(72, Top, 41, 20);
        e->SetTabOrder(TabOrder);
        return e;
    };

    Label1 = MakeLabel("Label1", this, 8, 16, Texts::Ja("枚数："));
    RetEdit1 = edit("RetEdit1", 8, 2);
    Label3 = MakeLabel("Label3", this, 128, 16, Texts::Ja("枚"));
    Label2 = MakeLabel("Label2", this, 8, 40, Texts::Ja("表示時間："));
    RetEdit2 = edit("RetEdit2", 32, 3);
    Label4 = MakeLabel("Label4", this, 128, 40, Texts::Ja("秒"));
    // The labels name their fields for assistive tools.
    Label1->SetFocusControl(RetEdit1);
    Label2->SetFocusControl(RetEdit2);

    RadioGroup1 = Make<TRadioGroup>("RadioGroup1", this);
    RadioGroup1->SetBounds(8, 64, 185, 41);
    RadioGroup1->SetCaption(Texts::Ja("表示モード"));
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetItems({Texts::Ja("時間一定"), Texts::Ja("時間計測")});
    RadioGroup1->SetTabOrder(4);
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };

    CheckBox1 = Make<TCheckBox>("CheckBox1", this);
    CheckBox1->SetBounds(8, 120, 185, 17);
    CheckBox1->SetCaption(Texts::Ja("表示する数字は1から順番にする"));
    CheckBox1->SetTabOrder(5);

    Button1 = Make<TButton>("Button1", this);
    Button1->SetBounds(24, 152, 73, 25);
    Button1->SetCaption("&OK");
    Button1->SetTabOrder(0);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Button2 = Make<TButton>("Button2", this);
    Button2->SetBounds(112, 152, 73, 25);
    Button2->SetCaption("&CANCEL");
    Button2->SetTabOrder(1);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    OnShow = [this](TObject* s) { FormShow(s); };
}

void TSetForm::FormShow(TObject*)
{
    PlaceNearMainForm(20, 60);
    RetEdit1->SetTextValue(IntToStr(Settings.CardCount));
    RetEdit2->SetTextValue(FormatOneDecimal(Settings.ShowTime, 10));
    RadioGroup1->SetItemIndex(Settings.DisplayMode);
    CheckBox1->SetChecked(Settings.Sequential());
    // Set directly, so that the field's state does not depend on whether SetItemIndex runs the
    // click handler.
    SetTimeFieldState(Settings.DisplayMode);
    RetEdit1->SetFocus();
}

void TSetForm::RadioGroup1Click(TObject*) { SetTimeFieldState(RadioGroup1->ItemIndex()); }

// In the timed mode the time field is neither read nor checked, and Settings.ShowTime keeps its
// earlier value for a later return to the fixed mode.
void TSetForm::Button1Click(TObject*)
{
    const TIntegerParse count = ParseInteger(RetEdit1->Text());
    if (!count.Ok)
        return ShowInputError(ieCountNotInteger);
    if (count.Value < 2 || count.Value > BoardSize)
        return ShowInputError(ieCountOutOfRange);

    const int mode = RadioGroup1->ItemIndex();
    const bool fixedTime = mode == 0;
    TDisplayTime time;
    if (fixedTime) {
        const String text = RetEdit2->Text();
        if (!CheckDecimal(text))
            return ShowInputError(ieTimeNotNumber);
        // A text that passes the check but is no decimal number raises here, and the
        // error report shows it; nothing has changed yet.
        time = DisplayTimeTenths(StrToFloat(text));
        if (time.Refusal != 0)
            return ShowInputError(time.Refusal);
    }

    Settings.CardCount = static_cast<int16_t>(count.Value);
    Settings.DisplayMode = static_cast<int16_t>(mode);
    if (fixedTime)
        Settings.ShowTime = time.Tenths;
    Settings.SequentialNumbers = CheckBox1->Checked() ? 1 : 0;
    StoreSettings();
    Hide();
    ShowStatus();
    // The start button's caption holds the round's state, so it has to go back to dealing;
    // otherwise it could still offer to hide the numbers under the new settings.
    mainform->Button1->SetCaption(StartCaption);
}

void TSetForm::Button2Click(TObject*) { Hide(); }

void TSetForm::SetTimeFieldState(int Mode)
{
    const bool timed = Mode == 1;
    RetEdit2->SetColor(timed ? clBtnFace : clWindow);
    RetEdit2->SetEnabled(!timed);
}

void TSetForm::ShowInputError(int Kind)
{
    // Kinds count from 1 and the array from 0: ieTimeNegative (4) reads entry 3. The array must
    // therefore keep the order of TInputError, and a Kind outside 1 to 5 makes at() throw.
    const TInputErrorText& text = InputErrorTexts.at(static_cast<size_t>(Kind - 1));
    (text.TimeField ? RetEdit2 : RetEdit1)->SetFocus();
    MessageBox(text.Message, Texts::Ja("警告"), MB_OK | MB_ICONEXCLAMATION);
}
