/*
 * Shows a session's summaries as a table, a chart and a window title. ReadDescription builds the
 * controls once. ShowResults then sets the title, fills the rows, fits the window to the screen
 * and has the chart made anew. The table's rows and the chart's points both take the study's
 * figures from PublishedRates, matched by display time. The vertical layout hangs from the grid's
 * bottom edge, and the height LayOut stores is the one the chart is later given.
 */
#include "lab/ChallengeResultForm.h"

#include "game/DesignFont.h"
#include "history/HistoryMenu.h"
#include "platform/Grids.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

#include <QWidget>

#include <algorithm>
#include <array>

namespace {
const std::vector<String> Heading{Texts::Ja("表示時間"), Texts::Ja("あなた"), FirstAnswerHeading, Texts::Ja("大学生"), Texts::Ja("チンパンジー")};
constexpr int Columns = 5;
// Room for the widest texts of either language: a rate "100% (10/10)", "Chimpanzee".
constexpr std::array<int, Columns> ColumnWidths{64, 90, 76, 64, 76};
const char* const Title = Texts::Ja("チャレンジの結果");
constexpr int GridTop = 8, RowHeight = 22;
// The chart as designed, and the least it shrinks to on a screen too small for the design.
constexpr int DesignChartHeight = 210, LeastChartHeight = 120;
// Below the chart: the note on the study and the button.
constexpr int BelowChart = 96;

// Adding half of Whole before dividing does the rounding: 2 of 3 gives (400 + 3) / 6 = 67. Whole
// must not be 0; ChallengeRateText answers with a dash before it gets here.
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
    // These dashes remain for a display time the study did not use, such as the 0 of a summary
    // over all trials.
    TPublishedRate published{Line.DisplayMs, "—", "—", -1, -1};
    for (const TPublishedRate& p : PublishedRates)
        if (p.DisplayMs == Line.DisplayMs)
            published = p;
    return {IntToStr(Line.DisplayMs) + " ms", ChallengeRateText(Line),
            MedianAnswerText(Line),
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
    UseDesignFont(Font(), 12);

    Grid = Make<TStringGrid>("Grid", this);
    Grid->SetColCount(Columns);
    // The heading and one row per display time; ShowResults writes line r to row r + 1, so it must
    // not be given more lines than there are durations.
    Grid->SetRowCount(1 + static_cast<int>(ChallengeDurations.size()));
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(RowHeight);
    for (int c = 0; c < Columns; ++c) {
        Grid->SetColWidths(c, ColumnWidths[static_cast<size_t>(c)]);
        Grid->SetCells(c, 0, Heading[static_cast<size_t>(c)]);
    }
    const int headingHeight = TwoLineHeadingHeight(Grid);
    Grid->SetRowHeights(0, headingHeight);
    // 94 allows for a heading of ordinary row height; the extra height of the two-line heading is
    // added to it.
    Grid->SetBounds(8, GridTop, 380, 94 + headingHeight - RowHeight);
    Grid->SetAccessibleName(Texts::Ja("表示時間ごとの結果"));

    // The chart comes from the charts module when the first result is shown; this line
    // stands in its place when the module cannot be loaded.
    ChartNote = Make<TLabel>("ChartNote", this);
    ChartNote->SetVisible(false);

    Note = Make<TLabel>("Note", this);
    Note->SetCaption(Texts::Ja("大学生とチンパンジーは Inoue & Matsuzawa (2007) の結果。\n"
                     "練習を重ねた人はチンパンジーと同じくらいできた\n(Silberberg & Kearns, 2009)。"));

    CloseButton = Make<TButton>("CloseButton", this);
    CloseButton->SetCaption(Texts::Ja("閉じる(&C)"));
    CloseButton->OnClick = [this](TObject*) { Hide(); };
    LayOut(DesignChartHeight);

    OnKeyPreview = [this](TObject*, uint16_t Key, TShiftState, TKeyPosition, bool& Handled) {
        if (Key == VK_ESCAPE) {
            Hide();
            Handled = true;
        }
    };
}

// Rebuilds the whole title from the current count, so a count that falls back to 0 removes the
// remark. A past session's title is left alone.
void TChallengeResultForm::MarkLiveMissing()
{
    if (!FLive || !LiveMissing)
        return;
    const int missing = LiveMissing();
    SetCaption(missing > 0 ? TPhrase(Texts::Ja("%1（%2）"), {Title, TPhrase(Texts::Ja("欠落%1"), {IntToStr(missing)})})
                           : TPhrase(Title));
}

int TChallengeResultForm::ChartTop() const { return Grid->Top() + Grid->Height() + 6; }

// BelowChart must cover what is placed here: the button ends 89 pixels below the chart, which
// leaves 7 of the 96 as margin.
void TChallengeResultForm::LayOut(int ChartHeight)
{
    FChartHeight = ChartHeight;
    const int below = ChartTop() + ChartHeight;
    ChartNote->SetBounds(8, ChartTop() + 2, 380, 20);
    Note->SetBounds(8, below + 6, 380, 54);
    CloseButton->SetBounds(160, below + 64, 75, 25);
    if (Chart)
        Chart->setGeometry(8, ChartTop(), 380, ChartHeight);
    SetClientSize(396, below + BelowChart);
}

void TChallengeResultForm::ShowResults(const std::vector<TChallengeSummary>& Lines, const TPhrase& When)
{
    // Set before MarkLiveMissing is called, which does nothing unless the session shown is the one
    // just played.
    FLive = When.empty();
    SetCaption(When.empty() ? TPhrase(Title) : TPhrase(Texts::Ja("%1（%2）"), {Title, When}));
    MarkLiveMissing();
    for (size_t r = 0; r < Lines.size(); ++r) {
        const std::vector<String> row = ChallengeResultRow(Lines[r]);
        for (int c = 0; c < Columns; ++c)
            Grid->SetCells(c, static_cast<int>(r) + 1, row[static_cast<size_t>(c)]);
    }
    // A screen too small for the design takes the difference from the chart.
    const int excess = ChartTop() + DesignChartHeight + BelowChart - ScreenRoom().Height;
    // With 50 pixels too few the chart gets 160; with 150 too few it stops at 120, and the window
    // stays taller than the room. A negative excess leaves the design height.
    LayOut(std::clamp(DesignChartHeight - excess, LeastChartHeight, DesignChartHeight));
    // Comes after LayOut, since the new chart takes its height from FChartHeight.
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
        // Without trials Player keeps its -1, meaning no figure, which differs from a rate of 0.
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
    // Cleared because the return below, when the module gives no entry, would otherwise leave
    // LayOut a deleted widget to move.
    Chart = nullptr;
    String error;
    // The cast is unchecked: the module's function must have exactly the signature of
    // TMakeChallengeChart.
    const auto make = reinterpret_cast<TMakeChallengeChart>(ChartsModuleEntry(MakeChallengeChartSymbol, error));
    if (!make) {
        ChartNote->SetCaption(TPhrase(Texts::Ja("グラフを表示できません（%1）"), {error}));
        ChartNote->SetVisible(true);
        return;
    }
    ChartNote->SetVisible(false);
    const std::vector<TChallengeChartPoint> points = ChallengeChartPoints(Lines);
    Chart = make(points.data(), static_cast<int>(points.size()), ClientWidget());
    Chart->setGeometry(8, ChartTop(), 380, FChartHeight);
    // Qt keeps a child hidden when it is added to a parent already visible, as when a second
    // result replaces the first.
    Chart->show();
}

// The grid's font goes to the canvas first so that the measured height is that of the heading's
// text; a text height of 15 gives 34.
int TwoLineHeadingHeight(TStringGrid* Grid)
{
    TCanvas& canvas = *Grid->Canvas();
    canvas.Font().Assign(Grid->Font());
    return 2 * canvas.TextHeight("あ") + 4;
}
