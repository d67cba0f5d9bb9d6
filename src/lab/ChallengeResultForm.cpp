#include "lab/ChallengeResultForm.h"

#include "game/DesignFont.h"
#include "platform/Grids.h"
#include "platform/StdCtrls.h"

namespace {
const std::vector<String> Heading{"表示時間", "あなた", "最初の答え", "大学生", "チンパンジー"};
constexpr int Columns = 5;

String Percent(int Part, int Whole)
{
    // Whole per cent, a half rounded up, from integers.
    return IntToStr((Part * 200 + Whole) / (2 * Whole)) + "%";
}
}

std::vector<String> ChallengeResultRow(const TChallengeSummary& Line)
{
    TPublishedRate published{Line.DisplayMs, "—", "—"};
    for (const TPublishedRate& p : PublishedRates)
        if (p.DisplayMs == Line.DisplayMs)
            published = p;
    return {IntToStr(Line.DisplayMs) + " ms",
            Line.Trials == 0 ? String("—") : Percent(Line.Right, Line.Trials) + " (" + IntToStr(Line.Right) + "/" +
                                                   IntToStr(Line.Trials) + ")",
            Line.MedianFirstAnswerMs < 0 ? String("—") : IntToStr(Line.MedianFirstAnswerMs) + " ms",
            published.Students, published.Chimpanzee};
}

TClass TChallengeResultForm::StaticClass()
{
    static const TClassInfo info{"TChallengeResultForm", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TChallengeResultForm::TChallengeResultForm(TComponent* AOwner) : TForm(AOwner) {}

void TChallengeResultForm::ReadDescription()
{
    SetName("ChallengeResultForm");
    SetCaption("チャレンジの結果");
    SetBorderStyle(TBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetClientSize(396, 190);
    UseDesignFont(Font(), 12);

    Grid = Make<TStringGrid>("Grid", this);
    Grid->SetBounds(8, 8, 380, 94);
    Grid->SetColCount(Columns);
    Grid->SetRowCount(1 + static_cast<int>(ChallengeDurations.size()));
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(22);
    for (int c = 0; c < Columns; ++c) {
        Grid->SetColWidths(c, c == 1 ? 90 : 70);
        Grid->SetCells(c, 0, Heading[static_cast<size_t>(c)]);
    }

    Note = Make<TLabel>("Note", this);
    Note->SetBounds(8, 110, 380, 40);
    Note->SetCaption("大学生とチンパンジーは Inoue & Matsuzawa (2007) の結果。\n"
                     "練習を重ねた人はチンパンジーと同じくらいできた (Silberberg & Kearns, 2009)。");

    CloseButton = Make<TButton>("CloseButton", this);
    CloseButton->SetBounds(160, 156, 75, 25);
    CloseButton->SetCaption("閉じる(&C)");
    CloseButton->OnClick = [this](TObject*) { Hide(); };
}

void TChallengeResultForm::ShowResults(const std::vector<TChallengeSummary>& Lines)
{
    for (size_t r = 0; r < Lines.size(); ++r) {
        const std::vector<String> row = ChallengeResultRow(Lines[r]);
        for (int c = 0; c < Columns; ++c)
            Grid->SetCells(c, static_cast<int>(r) + 1, row[static_cast<size_t>(c)]);
    }
    PlaceNearMainForm(20, 60);
    Show();
    CloseButton->SetFocus();
}
