/*
 * Shows the win and loss statistics in a small stay-on-top dialog. ReadDescription builds the
 * labels and buttons and ties the events; a showing then runs FormShow, which makes sure
 * Result.dat exists and has FillResultSheet write the figures. Those come from two places: the
 * record read from the file, and the SessionWins and SessionLosses counters of the running game.
 * Clearing resets both and fills the sheet again.
 */
#include "records/ResultF.h"

#include "game/DesignFont.h"
#include "platform/Dialogs.h"
#include "game/GameState.h"
#include "records/RecordFiles.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

TResultform* Resultform = nullptr;

namespace {
const String TwoSpaces = "　　";   // full-width

// " (66.7 %)" style rate of Wins among all rounds, after Indent; nothing without rounds.
String RateText(const String& Indent, int64_t Wins, int64_t Losses)
{
    // Without rounds there is nothing to divide by, so even the indent is left out. Two wins and
    // one loss pass on 200 and 3, which gives 66.7.
    const int64_t rounds = Wins + Losses;
    if (rounds <= 0)
        return {};
    return Indent + "(" + FormatOneDecimal(Wins * 100, rounds) + " %)";
}

String Repeat(const String& Text, int Count)
{
    String result;
    for (int i = 0; i < Count; ++i)
        result += Text;
    return result;
}
}

TClass TResultform::StaticClass()
{
    static const TClassInfo info{"TResultform", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TResultform::TResultform(TComponent* AOwner) : TForm(AOwner) {}

void TResultform::ReadDescription()
{
    SetName("Resultform");
    SetCaption(Texts::Ja("成績表"));
    SetBorderStyle(TBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetClientSize(263, 220);
    UseDesignFont(Font(), 12);

    Label1 = MakeLabel("Label1", this, 8, 5, Texts::Ja("今回"));
    // Captions such as "Label4" are placeholders that FillResultSheet overwrites; the heading in
    // Label3 is the one text it leaves alone.
    Label4 = MakeLabel("Label4", this, 30, 20, "Label4");
    Label5 = MakeLabel("Label5", this, 30, 35, "Label5");
    Label2 = MakeLabel("Label2", this, 8, 55, Texts::Ja("トータル"));
    Label6 = MakeLabel("Label6", this, 30, 70, "Label6");
    Label7 = MakeLabel("Label7", this, 30, 85, "Label7");
    Label3 = MakeLabel("Label3", this, 8, 105, Texts::Ja("その他の記録"));
    Label8 = MakeLabel("Label8", this, 30, 120, "Label8");
    Label9 = MakeLabel("Label9", this, 30, 135, "Label9");
    Label10 = MakeLabel("Label10", this, 30, 150, "Label10");
    Label11 = MakeLabel("Label11", this, 30, 165, "Label11");

    Button1 = Make<TButton>("Button1", this);
    Button1->SetBounds(56, 184, 65, 25);
    Button1->SetCaption("&OK");
    Button1->SetTabOrder(0);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Button2 = Make<TButton>("Button2", this);
    Button2->SetBounds(152, 184, 65, 25);
    Button2->SetCaption("&CLEAR");
    Button2->SetTabOrder(1);
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };

    OnShow = [this](TObject* s) { FormShow(s); };
}

void TResultform::FormShow(TObject*)
{
    PlaceNearMainForm(20, 60);
    // FillResultSheet reads the file without looking whether it is there, so a missing one is made
    // as an empty record first.
    if (!FileExists(ResultFilePath()))
        CreateResultFile();
    FillResultSheet();
}

void TResultform::FillResultSheet()
{
    // The record is read before a caption is set, so a failed read leaves the old texts standing.
    const TResultData data = ReadResultData();
    const int64_t wins = SessionWins;
    const int64_t losses = SessionLosses;
    // Both rates begin eleven characters from the left.
    // Each line a pattern of its own ("勝ち：" and two full-width spaces before the number),
    // so that another language can say it in its own order.
    Label1->SetCaption(TPhrase(Texts::Ja("今回：%1"), {RateText(Repeat(TwoSpaces, 4), wins, losses)}));
    Label4->SetCaption(TPhrase(Texts::Ja("勝ち：　　%1"), {IntToStr(wins)}));
    Label5->SetCaption(TPhrase(Texts::Ja("負け：　　%1"), {IntToStr(losses)}));
    // This heading has five characters and gets six full-width spaces, the one for this run has
    // three and gets eight: both make eleven.
    Label2->SetCaption(TPhrase(Texts::Ja("トータル：%1"), {RateText(Repeat(TwoSpaces, 3), data.TotalWins, data.TotalLosses)}));
    Label6->SetCaption(TPhrase(Texts::Ja("勝ち：　　%1"), {IntToStr(data.TotalWins)}));
    Label7->SetCaption(TPhrase(Texts::Ja("負け：　　%1"), {IntToStr(data.TotalLosses)}));
    Label8->SetCaption(TPhrase(Texts::Ja("連勝：　　%1"), {IntToStr(data.BestWinStreak)}));
    Label9->SetCaption(TPhrase(Texts::Ja("連敗：　　%1"), {IntToStr(data.BestLossStreak)}));
    // A run of losses is stored as a negative number, so -3 is shown as 3 on the losing line; 0
    // takes the winning one.
    const int32_t streak = data.CurrentStreak;
    Label10->SetCaption(streak < 0 ? TPhrase(Texts::Ja("現在：　　%n 連敗", nullptr, 0), {}, -streak)
                                   : TPhrase(Texts::Ja("現在：　　%n 連勝", nullptr, 0), {}, streak));
    Label11->SetCaption(TPhrase(Texts::Ja("最高クリア枚数：　　%1"), {IntToStr(data.BestCount)}));
}

void TResultform::Button1Click(TObject*) { Hide(); }

void TResultform::Button2Click(TObject*)
{
    if (MessageBox(Texts::Ja("成績表をクリアしてもよろしいですか？"), Texts::Ja("クリア"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The file goes first: if replacing it raises an error, the session counters keep their
    // values.
    CreateResultFile();
    SessionWins = 0;
    SessionLosses = 0;
    FillResultSheet();
}
