#include "lab/ChallengeSessionsForm.h"

#include "game/DesignFont.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeResultForm.h"
#include "platform/Grids.h"
#include "platform/StdCtrls.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {
const std::vector<String> Heading{"回", "日時", "状態", "650 ms", "430 ms", "210 ms", "最初の答え"};
const std::vector<int> ColumnWidths{32, 112, 40, 84, 84, 84, 78};
constexpr int GridWidth = 524, ScrollWidth = 16;
constexpr int FormWidth = 8 + GridWidth + ScrollWidth + 8;
constexpr int RowsInSight = 6;
constexpr int GridTop = 8, GridHeight = 4 + (1 + RowsInSight) * 23;   // the frame, a heading and the sessions
constexpr int LegendTop = GridTop + GridHeight + 4;
constexpr int ChartTop = LegendTop + 22, ChartHeight = 200;
constexpr int ButtonTop = ChartTop + ChartHeight + 8;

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
    SetCaption("これまでの結果");
    SetBorderStyle(TBorderStyle::bsDialog);
    SetClientSize(FormWidth, ButtonTop + 33);
    UseDesignFont(Font(), 12);

    Grid = Make<TStringGrid>("Grid", this);
    Grid->SetBounds(8, GridTop, GridWidth, GridHeight);
    Grid->SetColCount(static_cast<int>(Heading.size()));
    Grid->SetRowCount(2);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetDefaultRowHeight(22);
    Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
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
    ScrollBar->setGeometry(8 + GridWidth, GridTop, ScrollWidth, GridHeight);
    ScrollBar->setFocusPolicy(Qt::NoFocus);   // the list takes the keys
    ScrollBar->hide();
    QObject::connect(ScrollBar, &QScrollBar::valueChanged, ScrollBar, [this](int Value) {
        if (Grid->TopRow() != Value + 1)
            Grid->SetTopRow(Value + 1);
    });
    Grid->Widget()->installEventFilter(new TWheelToScrollBar(ScrollBar));

    Note = Make<TLabel>("Note", this);
    Note->SetAutoSize(false);
    Note->SetBounds(16, GridTop + 30, FormWidth - 32, GridHeight - 40);
    WrapWords(Note);
    Note->SetVisible(false);

    Legend = Make<TLabel>("Legend", this);
    Legend->SetBounds(8, LegendTop, FormWidth - 16, 18);
    Legend->SetCaption("各表示時間の正解率（正解/回数）と、最初の答えまでの時間の中央値。");

    // The chart comes from the charts module; this line stands in its place when the
    // module cannot be loaded.
    ChartNote = Make<TLabel>("ChartNote", this);
    ChartNote->SetBounds(8, ChartTop + 2, FormWidth - 16, 20);
    ChartNote->SetVisible(false);

    OpenButton = Make<TButton>("OpenButton", this);
    OpenButton->SetBounds(FormWidth / 2 - 120, ButtonTop, 120, 25);
    OpenButton->SetCaption("結果を見る(&O)");
    OpenButton->OnClick = [this](TObject*) { OpenSelected(); };

    CloseButton = Make<TButton>("CloseButton", this);
    CloseButton->SetBounds(FormWidth / 2 + 8, ButtonTop, 100, 25);
    CloseButton->SetCaption("閉じる(&C)");
    CloseButton->OnClick = [this](TObject*) { Hide(); };

    OnKeyPreview = [this](TObject*, uint16_t Key, TShiftState, TKeyPosition, bool& Handled) {
        if (Key == VK_ESCAPE) {
            Hide();
            Handled = true;
        }
    };
}

void TChallengeSessionsForm::ShowSessions(std::vector<TStoredChallengeSession> Sessions, const String& Problem)
{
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
            Grid->SetCells(static_cast<int>(c), static_cast<int>(r) + 1, row[c]);
    }
    Grid->SetRow(1);
    Grid->SetTopRow(1);
    const int hidden = std::max(static_cast<int>(FListed.size()) - RowsInSight, 0);
    ScrollBar->setRange(0, hidden);
    ScrollBar->setPageStep(RowsInSight);
    ScrollBar->setValue(0);
    ScrollBar->setVisible(hidden > 0);

    const bool listed = !FListed.empty();
    Note->SetCaption(!Problem.empty() ? "履歴を読み込めませんでした。\n" + Problem
                                      : String("まだチャレンジの記録がありません。\n"
                                               "挑戦 → チャレンジ開始 で遊ぶと、ここに結果が並びます。"));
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

void TChallengeSessionsForm::FollowList() { ScrollBar->setValue(Grid->TopRow() - 1); }

void TChallengeSessionsForm::OpenSelected()
{
    const int row = Grid->Row() - 1;
    if (row < 0 || row >= static_cast<int>(FListed.size()))
        return;
    const TStoredChallengeSession& session = FListed[static_cast<size_t>(row)];
    FResults->ShowResults(SummariseChallenge(session.Trials), ChallengeSessionRow(session)[1]);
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
        ChartNote->SetCaption("グラフを表示できません（" + error + "）");
        ChartNote->SetVisible(true);
        return;
    }
    const std::vector<TSessionsChartPoint> points = SessionsChartPoints(Sessions);
    const std::vector<TChallengeChartPoint> study = StudyChartPoints();
    Chart = make(points.data(), static_cast<int>(points.size()), static_cast<int>(Sessions.size()), study.data(),
                 static_cast<int>(study.size()), ClientWidget());
    Chart->setGeometry(8, ChartTop, FormWidth - 16, ChartHeight);
    Chart->show();
}
