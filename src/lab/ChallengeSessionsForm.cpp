#include "lab/ChallengeSessionsForm.h"

#include "game/DesignFont.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeResultForm.h"
#include "platform/Grids.h"
#include "platform/StdCtrls.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace {
const std::vector<String> Heading{"回", "日時", "状態", "650 ms", "430 ms", "210 ms", "最初の答え"};
const std::vector<int> ColumnWidths{32, 112, 40, 84, 84, 84, 78};
constexpr int FormWidth = 540;
constexpr int GridTop = 8, GridHeight = 1 + 7 * 23;   // a heading and six sessions in sight
constexpr int LegendTop = GridTop + GridHeight + 4;
constexpr int ChartTop = LegendTop + 22, ChartHeight = 200;
constexpr int ButtonTop = ChartTop + ChartHeight + 8;

void WrapWords(TLabel* Label)
{
    if (auto* label = qobject_cast<QLabel*>(Label->Widget()))
        label->setWordWrap(true);
}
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
    Grid->SetBounds(8, GridTop, FormWidth - 16, GridHeight);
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
