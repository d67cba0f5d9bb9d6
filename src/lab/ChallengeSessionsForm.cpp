#include "lab/ChallengeSessionsForm.h"

#include "game/DesignFont.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeResultForm.h"
#include "platform/Canvas.h"
#include "platform/Grids.h"
#include "platform/StdCtrls.h"
#include "platform/Texts.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {
const std::vector<String> Heading{Texts::Ja("回"), Texts::Ja("日時"), Texts::Ja("状態"), "650 ms", "430 ms", "210 ms", FirstAnswerHeading};
const std::vector<int> ColumnWidths{32, 112, 40, 84, 84, 84, 78};
constexpr int ScrollWidth = 16, GridTop = 8, RowHeight = 22;
// The design's list and chart, and the least they shrink to on a screen too small for it.
constexpr int DesignRows = 6, LeastRows = 3;
constexpr int DesignChartHeight = 200, LeastChartHeight = 100;
// The list's font, and the least it shrinks to on a screen too narrow for its texts.
constexpr int DesignFontHeight = 12, LeastFontHeight = 9;

// The list's width for columns of these widths: their lines and its frame.
int GridWidthFor(const std::vector<int>& Columns)
{
    int width = 10;
    for (int column : Columns)
        width += column;
    return width;
}

int FormWidthFor(const std::vector<int>& Columns) { return 8 + GridWidthFor(Columns) + ScrollWidth + 8; }

void WrapWords(TLabel* Label)
{
    if (auto* label = qobject_cast<QLabel*>(Label->Widget()))
        label->setWordWrap(true);
}

// Turns the mouse wheel over the list into the scroll bar's steps.
class TWheelToScrollBar : public QObject {
public:
    TWheelToScrollBar(QScrollBar* Bar) : QObject(Bar), FBar(Bar) {}
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() != QEvent::Wheel || !FBar->isVisible())
            return false;
        FSteps += static_cast<QWheelEvent*>(Event)->angleDelta().y();
        const int lines = FSteps / 120 * 3;   // three lines a notch, as lists scroll
        FSteps %= 120;
        FBar->setValue(FBar->value() - lines);
        return true;
    }

private:
    QScrollBar* FBar;
    int FSteps = 0;
};
}

TClass TChallengeSessionsForm::StaticClass()
{
    static const TClassInfo info{"TChallengeSessionsForm", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TChallengeSessionsForm::TChallengeSessionsForm(TComponent* AOwner, TChallengeResultForm* Results)
    : TForm(AOwner), FResults(Results)
{
}

void TChallengeSessionsForm::ReadDescription()
{
    SetName("ChallengeSessionsForm");
    SetCaption(Texts::Ja("これまでの結果"));
    SetBorderStyle(TBorderStyle::bsDialog);
    UseDesignFont(Font(), 12);

    Grid = Make<TStringGrid>("Grid", this);
    Grid->SetColCount(static_cast<int>(Heading.size()));
    Grid->SetRowCount(2);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(RowHeight);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
    Grid->SetAccessibleName(Texts::Ja("チャレンジのセッション"));
    for (size_t c = 0; c < Heading.size(); ++c) {
        Grid->SetColWidths(static_cast<int>(c), ColumnWidths[c]);
        Grid->SetCells(static_cast<int>(c), 0, Heading[c]);
    }
    // Enter or a double click on a session opens it, as the button does.
    Grid->OnDblClick = [this](TObject*) { OpenSelected(); };
    Grid->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        if (Key == VK_RETURN) {
            Key = 0;
            OpenSelected();
        }
    };
    Grid->OnKeyUp = [this](TObject*, uint16_t&, TShiftState) { FollowList(); };
    Grid->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { FollowList(); };

    ScrollBar = new QScrollBar(Qt::Vertical, ClientWidget());
    ScrollBar->setObjectName("ScrollBar");
    ScrollBar->setFocusPolicy(Qt::NoFocus);   // the list takes the keys
    ScrollBar->hide();
    QObject::connect(ScrollBar, &QScrollBar::valueChanged, ScrollBar, [this](int Value) {
        if (Grid->TopRow() != Value + 1)
            Grid->SetTopRow(Value + 1);
    });
    Grid->Widget()->installEventFilter(new TWheelToScrollBar(ScrollBar));

    Note = Make<TLabel>("Note", this);
    Note->SetAutoSize(false);
    WrapWords(Note);
    Note->SetVisible(false);

    Legend = Make<TLabel>("Legend", this);
    Legend->SetCaption(Texts::Ja("各表示時間の正解率（正解/回数）と、最初の答えまでの時間の中央値。"));

    ReadNote = Make<TLabel>("ReadNote", this);
    ReadNote->SetAutoSize(false);
    WrapWords(ReadNote);
    ReadNote->SetVisible(false);

    // The chart comes from the charts module; this line stands in its place when the
    // module cannot be loaded.
    ChartNote = Make<TLabel>("ChartNote", this);
    ChartNote->SetVisible(false);

    OpenButton = Make<TButton>("OpenButton", this);
    OpenButton->SetCaption(Texts::Ja("結果を見る(&O)"));
    OpenButton->OnClick = [this](TObject*) { OpenSelected(); };

    CloseButton = Make<TButton>("CloseButton", this);
    CloseButton->SetCaption(Texts::Ja("閉じる(&C)"));
    CloseButton->OnClick = [this](TObject*) { Hide(); };
    Grid->SetRowHeights(0, TwoLineHeadingHeight(Grid));
    LayOut(ColumnWidths, DesignRows, DesignChartHeight);

    OnKeyPreview = [this](TObject*, uint16_t Key, TShiftState, TKeyPosition, bool& Handled) {
        if (Key == VK_ESCAPE) {
            Hide();
            Handled = true;
        }
    };
}

void TChallengeSessionsForm::ShowSessions(std::vector<TStoredChallengeSession> Sessions, const TPhrase& Problem,
                                          const TPhrase& Reading)
{
    ReadNote->SetCaption(Reading);
    ReadNote->SetVisible(!Reading.empty());
    FNoteHeight = 0;
    // The chart runs from the oldest; the list shows the newest first, where the session
    // just played is in sight without scrolling.
    ShowChart(Problem.empty() ? Sessions : std::vector<TStoredChallengeSession>{});
    FListed = std::move(Sessions);
    std::reverse(FListed.begin(), FListed.end());
    if (!Problem.empty())
        FListed.clear();

    Grid->SetRowCount(1 + std::max(static_cast<int>(FListed.size()), 1));
    for (int c = 0; c < Grid->ColCount(); ++c)
        Grid->SetCells(c, 1, String());
    for (size_t r = 0; r < FListed.size(); ++r) {
        const std::vector<String> row = ChallengeSessionRow(FListed[r]);
        for (size_t c = 0; c < row.size(); ++c)
            Grid->SetCells(static_cast<int>(c), static_cast<int>(r) + 1, c == 2 ? ChallengeSessionState(FListed[r]) : TPhrase(row[c]));
    }
    Grid->SetRow(1);
    Grid->SetTopRow(1);
    FitScreen();
    const int hidden = std::max(static_cast<int>(FListed.size()) - FRowsInSight, 0);
    ScrollBar->setRange(0, hidden);
    ScrollBar->setPageStep(FRowsInSight);
    ScrollBar->setValue(0);
    ScrollBar->setVisible(hidden > 0);

    const bool listed = !FListed.empty();
    Note->SetCaption(!Problem.empty() ? TPhrase(Texts::Ja("履歴を読み込めませんでした。\n%1"), {Problem})
                                      : TPhrase(Texts::Ja("まだチャレンジの記録がありません。\n"
                                                          "挑戦 → チャレンジ開始 で遊ぶと、ここに結果が並びます。")));
    Note->SetVisible(!listed);
    Grid->SetVisible(listed);
    Legend->SetVisible(listed);
    OpenButton->SetEnabled(listed);

    PlaceNearMainForm(40, 80);
    Show();
    if (listed)
        Grid->SetFocus();
    else
        CloseButton->SetFocus();
}

int TChallengeSessionsForm::GridHeightFor(int RowsInSight) const
{
    return 4 + Grid->RowHeights(0) + 1 + RowsInSight * (RowHeight + 1);   // the frame, the heading and the lines
}

int TChallengeSessionsForm::HeightFor(int RowsInSight, int ChartHeight) const
{
    return GridTop + GridHeightFor(RowsInSight) + 4 + 22 + FNoteHeight + ChartHeight + 8 + 33;
}

void TChallengeSessionsForm::LayOut(const std::vector<int>& Columns, int RowsInSight, int ChartHeight)
{
    FRowsInSight = RowsInSight;
    const int width = FormWidthFor(Columns), gridWidth = GridWidthFor(Columns);
    const int gridHeight = GridHeightFor(RowsInSight);
    for (size_t c = 0; c < Columns.size(); ++c)
        Grid->SetColWidths(static_cast<int>(c), Columns[c]);
    Grid->SetBounds(8, GridTop, gridWidth, gridHeight);
    ScrollBar->setGeometry(8 + gridWidth, GridTop, ScrollWidth, gridHeight);
    Note->SetBounds(16, GridTop + 30, width - 32, gridHeight - 40);
    const int legendTop = GridTop + gridHeight + 4, noteTop = legendTop + 22, chartTop = noteTop + FNoteHeight,
              buttonTop = chartTop + ChartHeight + 8;
    Legend->SetBounds(8, legendTop, width - 16, 18);
    ReadNote->SetBounds(8, noteTop, width - 16, std::max(FNoteHeight - 4, 0));
    ChartNote->SetBounds(8, chartTop + 2, width - 16, 20);
    FChartPlace = QRect(8, chartTop, width - 16, ChartHeight);
    if (Chart)
        Chart->setGeometry(FChartPlace);
    OpenButton->SetBounds(width / 2 - 120, buttonTop, 120, 25);
    CloseButton->SetBounds(width / 2 + 8, buttonTop, 100, 25);
    SetClientSize(width, buttonTop + 33);
}

std::vector<int> TChallengeSessionsForm::ColumnsNeeded(int FontHeight)
{
    // The widest line of each column's texts in the language in use, and a margin.
    std::vector<int> needed(ColumnWidths.size());
    TCanvas& canvas = *Grid->Canvas();
    UseDesignFont(canvas.Font(), FontHeight);
    for (int c = 0; c < Grid->ColCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < Grid->RowCount(); ++r) {
            const String text = Grid->ShownCells(c, r);
            for (size_t from = 0; from <= text.size();) {
                const size_t end = std::min(text.find('\n', from), text.size());
                widest = std::max(widest, canvas.TextWidth(text.substr(from, end - from)));
                from = end + 1;
            }
        }
        needed[static_cast<size_t>(c)] = widest + 8;
    }
    return needed;
}

void TChallengeSessionsForm::FitScreen()
{
    const TSize room = ScreenRoom();
    // Each column as wide as the design has it, or as its texts need in the language in use
    // where that is more. When the window would be too wide, the columns only as wide as
    // their texts, in a smaller font if need be.
    int font = DesignFontHeight;
    std::vector<int> columns = ColumnsNeeded(font);
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c] = std::max(columns[c], ColumnWidths[c]);
    while (FormWidthFor(columns) > room.Width && font > LeastFontHeight)
        columns = ColumnsNeeded(--font);
    UseDesignFont(Grid->Font(), font);
    // The note's lines at the window's width, before the heights are shared out.
    FNoteHeight = 0;
    if (ReadNote->Visible())
        if (auto* label = qobject_cast<QLabel*>(ReadNote->Widget()))
            FNoteHeight = label->heightForWidth(FormWidthFor(columns) - 16) + 4;
    // Too low: the chart gives up height first, then the list its lines, then the chart again.
    const int excess = HeightFor(DesignRows, DesignChartHeight) - room.Height;
    int chart = std::clamp(DesignChartHeight - excess, 140, DesignChartHeight);
    const int left = HeightFor(DesignRows, chart) - room.Height;
    const int rows = std::clamp(DesignRows - (std::max(left, 0) + RowHeight) / (RowHeight + 1), LeastRows, DesignRows);
    chart = std::clamp(chart - std::max(HeightFor(rows, chart) - room.Height, 0), LeastChartHeight, chart);
    LayOut(columns, rows, chart);
}

void TChallengeSessionsForm::LanguageChanged()
{
    TForm::LanguageChanged();
    // Texts of another width: the columns follow them.
    if (Widget()->isVisible()) {
        FitScreen();
        StayInsideScreen();
    }
}

void TChallengeSessionsForm::FollowList() { ScrollBar->setValue(Grid->TopRow() - 1); }

void TChallengeSessionsForm::OpenSelected()
{
    const int row = Grid->Row() - 1;
    if (row < 0 || row >= static_cast<int>(FListed.size()))
        return;
    const TStoredChallengeSession& session = FListed[static_cast<size_t>(row)];
    // Its date and time, and whether it was stopped (or is still being played).
    const std::vector<String> line = ChallengeSessionRow(session);
    const TPhrase state = ChallengeSessionState(session);
    FResults->ShowResults(SummariseChallenge(session.Trials), state.empty() ? TPhrase(line[1]) : TPhrase("%1　%2", {line[1], state}));
}

void TChallengeSessionsForm::ShowChart(const std::vector<TStoredChallengeSession>& Sessions)
{
    delete Chart;
    Chart = nullptr;
    ChartNote->SetVisible(false);
    if (Sessions.empty())
        return;
    String error;
    const auto make = reinterpret_cast<TMakeSessionsChart>(ChartsModuleEntry(MakeSessionsChartSymbol, error));
    if (!make) {
        ChartNote->SetCaption(TPhrase(Texts::Ja("グラフを表示できません（%1）"), {error}));
        ChartNote->SetVisible(true);
        return;
    }
    const std::vector<TSessionsChartPoint> points = SessionsChartPoints(Sessions);
    const std::vector<TChallengeChartPoint> study = StudyChartPoints();
    Chart = make(points.data(), static_cast<int>(points.size()), static_cast<int>(Sessions.size()), study.data(),
                 static_cast<int>(study.size()), ClientWidget());
    Chart->setGeometry(FChartPlace);
    Chart->show();
}
