/*
 * Builds the small dialog at the end of a run and fills it from the run's own figures.
 * ReadDescription makes the labels and buttons; ShowRun writes to those labels, which are null
 * until then, so the description must have been read before a run is shown.
 */
#include "lab/LevelEndForm.h"

#include "game/DesignFont.h"
#include "lab/LevelRun.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

TClass TLevelEndForm::StaticClass()
{
    // Static, so that the address returned stays valid after the call.
    static const TClassInfo info{"TLevelEndForm", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TLevelEndForm::TLevelEndForm(TComponent* AOwner) : TForm(AOwner) {}

void TLevelEndForm::ReadDescription()
{
    SetName("LevelEndForm");
    SetCaption(Texts::Ja("レベルモードの結果"));
    SetBorderStyle(TBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetClientSize(250, 112);
    UseDesignFont(Font(), 12);

    Reached = MakeLabel("Reached", this, 12, 8, Texts::Ja("到達レベル"));
    Reached->Font().SetHeight(21);
    Best = MakeLabel("Best", this, 12, 38, Texts::Ja("これまでの最高"));
    NewBest = MakeLabel("NewBest", this, 12, 56, Texts::Ja("新記録！"));
    NewBest->Font().SetStyle(fsBold);

    Ok = Make<TButton>("Ok", this);
    Ok->SetBounds(40, 80, 73, 25);
    Ok->SetCaption("&OK");
    Ok->SetTabOrder(0);
    Ok->OnClick = [this](TObject*) { Hide(); };
    Again = Make<TButton>("Again", this);
    Again->SetBounds(136, 80, 73, 25);
    Again->SetCaption(Texts::Ja("もう一度"));
    Again->SetTabOrder(1);
    Again->OnClick = [this](TObject* Sender) {
        // Hidden before the callback, so that the dialog is gone when the next round is dealt;
        // with no handler set the button just closes.
        Hide();
        if (OnAgain)
            OnAgain(Sender);
    };
    // Over the lower board: the status line with the run's last level and strikes stays in sight.
    OnShow = [this](TObject*) { PlaceNearMainForm(0, 170); };
}

void TLevelEndForm::ShowRun(const TLevelRun& Run)
{
    Reached->SetCaption(TPhrase(Texts::Ja("到達レベル：%1"), {IntToStr(Run.Reached())}));
    Best->SetCaption(TPhrase(Texts::Ja("これまでの最高：レベル %1"), {IntToStr(Run.Best())}));
    // A run that reached 9 after a best of 11 shows 9 and 11, without this line.
    NewBest->SetVisible(Run.NewBest());
    Show();
}
