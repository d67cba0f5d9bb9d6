#include "lab/ChallengeResultForm.h"

#include "game/DesignFont.h"
#include "history/HistoryMenu.h"
#include "platform/Grids.h"
#include "platform/StdCtrls.h"

#include <QWidget>

namespace {
const std::vector<String> Heading{"表示時間", "あなた", "最初の答え", "大学生", "チンパンジー"};
constexpr int Columns = 5;
const char* const Title = "チャレンジの結果";
constexpr int ChartTop = 108, ChartHeight = 210;

String Percent(int Part, int Whole)
{
    // Whole per cent, a half rounded up, from integers.
    return IntToStr((Part * 200 + Whole) / (2 * Whole)) + "%";
}
}

String ChallengeRateText(const TChallengeSummary& Line)
{
    return Line.Trials == 0 ? String("—")
                            : Percent(Line.Right, Line.Trials) + " (" + IntToStr(Line.Right) + "/" + IntToStr(Line.Trials) + ")";
}

std::vector<String> ChallengeResultRow(const TChallengeSummary& Line)
{
    TPublishedRate published{Line.DisplayMs, "—", "—", -1, -1};
    for (const TPublishedRate& p : PublishedRates)
        if (p.DisplayMs == Line.DisplayMs)
            published = p;
    return {IntToStr(Line.DisplayMs) + " ms", ChallengeRateText(Line),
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
    SetCaption(Title);
    SetBorderStyle(TBorderStyle::bsDialog);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetClientSize(396, ChartTop + ChartHeight + 96);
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

    // The chart comes from the charts module when the first result is shown; this line
    // stands in its place when the module cannot be loaded.
    ChartNote = Make<TLabel>("ChartNote", this);
    ChartNote->SetBounds(8, 110, 380, 20);
    ChartNote->SetVisible(false);

    Note = Make<TLabel>("Note", this);
    Note->SetBounds(8, ChartTop + ChartHeight + 6, 380, 54);
    Note->SetCaption("大学生とチンパンジーは Inoue & Matsuzawa (2007) の結果。\n"
                     "練習を重ねた人はチンパンジーと同じくらいできた\n(Silberberg & Kearns, 2009)。");

    CloseButton = Make<TButton>("CloseButton", this);
    CloseButton->SetBounds(160, ChartTop + ChartHeight + 64, 75, 25);
    CloseButton->SetCaption("閉じる(&C)");
    CloseButton->OnClick = [this](TObject*) { Hide(); };
}

void TChallengeResultForm::ShowResults(const std::vector<TChallengeSummary>& Lines, const String& When)
{
    SetCaption(When.empty() ? String(Title) : String(Title) + "（" + When + "）");
    for (size_t r = 0; r < Lines.size(); ++r) {
        const std::vector<String> row = ChallengeResultRow(Lines[r]);
        for (int c = 0; c < Columns; ++c)
            Grid->SetCells(c, static_cast<int>(r) + 1, row[static_cast<size_t>(c)]);
    }
    ShowChart(Lines);
    PlaceNearMainForm(20, 60);
    Show();
    CloseButton->SetFocus();
}

std::vector<TChallengeChartPoint> ChallengeChartPoints(const std::vector<TChallengeSummary>& Lines)
{
    std::vector<TChallengeChartPoint> points;
    for (const TChallengeSummary& line : Lines) {
        TChallengeChartPoint point{line.DisplayMs};
        if (line.Trials > 0)
            point.Player = 100.0 * line.Right / line.Trials;
        for (const TPublishedRate& p : PublishedRates)
            if (p.DisplayMs == line.DisplayMs) {
                point.Students = p.StudentsPercent;
                point.Chimpanzee = p.ChimpanzeePercent;
            }
        points.push_back(point);
    }
    return points;
}

void TChallengeResultForm::ShowChart(const std::vector<TChallengeSummary>& Lines)
{
    delete Chart;
    Chart = nullptr;
    String error;
    const auto make = reinterpret_cast<TMakeChallengeChart>(ChartsModuleEntry(MakeChallengeChartSymbol, error));
    if (!make) {
        ChartNote->SetCaption("グラフを表示できません（" + error + "）");
        ChartNote->SetVisible(true);
        return;
    }
    ChartNote->SetVisible(false);
    const std::vector<TChallengeChartPoint> points = ChallengeChartPoints(Lines);
    Chart = make(points.data(), static_cast<int>(points.size()), ClientWidget());
    Chart->setGeometry(8, ChartTop, 380, ChartHeight);
    Chart->show();
}
