// The challenge's past sessions: read back from the history with their figures, listed in a
// window of their own beside a chart, and opened again in the result window.
#include "LabFixture.h"
#include "PlayerMarks.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "lab/ChallengeResultForm.h"
#include "lab/ChallengeSessions.h"
#include "lab/ChallengeSessionsForm.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "platform/Grids.h"
#include "platform/Menus.h"
#include "platform/Texts.h"

#include <QCategoryAxis>
#include <QScrollBar>
#include <QWheelEvent>
#include <QChartView>
#include <QValueAxis>
#include <QXYSeries>

#include <filesystem>
#include <map>

namespace {

// A stored trial of a session (its row id), shown at a local time of UTC+9: the numerals
// 2 4 5 7 9 in the cells 3 11 12 20 38, answered in order, the last answer wrong when the
// trial was lost.
THistoryRow TrialRow(int64_t Session, int Place, int DisplayMs, bool Right, std::vector<int32_t> Answers, int64_t At)
{
    THistoryRow row;
    row.StartedUtcMs = At;
    row.UtcOffsetMinutes = 540;
    row.Kind = THistoryKind::Challenge;
    row.DisplayMode = 0;
    row.CardCount = 5;
    row.Sequential = false;
    row.NumberLow = 1;
    row.NumberHigh = 9;
    row.ShownMs = DisplayMs;
    row.Outcome = Right ? THistoryOutcome::Won : THistoryOutcome::Lost;
    row.RightClicks = static_cast<int>(Answers.size()) - (Right ? 0 : 1);
    row.ClickMs = Answers;
    THistoryTrial trial{Session, Place, DisplayMs * 1000 + 150, {2, 4, 5, 7, 9}, {3, 11, 12, 20, 38}, {}};
    const std::vector<int> cells = trial.Cells;
    trial.AnswerCells.assign(cells.begin(), cells.begin() + static_cast<long>(Answers.size()));
    if (!Right)
        trial.AnswerCells.back() = 39;
    row.Trial = trial;
    return row;
}

constexpr int64_t Jan5 = 1767607200000;   // 2026-01-05 10:00 UTC, 19:00 at UTC+9
constexpr int64_t Jan6 = 1767709800000;   // 2026-01-06 14:30 UTC, 23:30 at UTC+9
constexpr int64_t Jan7 = 1767829800000;   // 2026-01-07 23:50 UTC, the next day at UTC+9

// Three sessions: a whole one of six trials, one stopped after two (its trials stored
// between the first one's), and a whole one of three; a game round between them.
void WriteKnownSessions(THistoryStore& Store)
{
    const int64_t first = Store.BeginSession({0, Jan5, 540, 6, false});
    const int64_t second = Store.BeginSession({0, Jan6, 540, 6, false});
    const int64_t third = Store.BeginSession({0, Jan7, 540, 3, false});
    THistoryRow round;
    round.StartedUtcMs = Jan5 + 1000;
    round.CardCount = 4;
    round.ShownMs = 1000;
    round.Outcome = THistoryOutcome::Won;
    round.ClickMs = {100, 200, 300, 400};
    Store.AppendAll({
        TrialRow(first, 1, 650, true, {900, 1100, 1300, 1500, 1700}, Jan5 + 10000),
        TrialRow(first, 2, 430, true, {800, 900, 1000, 1100, 1200}, Jan5 + 20000),
        round,
        TrialRow(second, 1, 650, false, {500}, Jan6 + 10000),
        TrialRow(first, 3, 210, false, {1200, 1500}, Jan5 + 30000),
        TrialRow(first, 4, 650, true, {700, 800, 900, 1000, 1100}, Jan5 + 40000),
        TrialRow(second, 2, 210, true, {400, 500, 600, 700, 800}, Jan6 + 20000),
        TrialRow(first, 5, 430, false, {1000, 1300, 1400}, Jan5 + 50000),
        TrialRow(first, 6, 210, false, {600}, Jan5 + 60000),
        TrialRow(third, 1, 430, true, {350, 400, 450, 500, 550}, Jan7 + 10000),
        TrialRow(third, 2, 210, true, {1000, 1100, 1200, 1300, 1400}, Jan7 + 20000),
        TrialRow(third, 3, 650, true, {300, 400, 500, 600, 700}, Jan7 + 30000),
    });
    Store.FinishSession(first);
    Store.FinishSession(third);
}

// Each session's line, oldest first: number, local date and time, 中断, the rate right at
// 650, 430 and 210 ms, the median first answer over all its trials.
const std::vector<std::vector<String>> KnownLines{
    {"1", "2026-01-05 19:00", "", "100% (2/2)", "50% (1/2)", "0% (0/2)", "850 ms"},   // 600 700 800 900 1000 1200
    {"2", "2026-01-06 23:30", "中断", "0% (0/1)", "—", "100% (1/1)", "450 ms"},
    {"3", "2026-01-08 08:50", "", "100% (1/1)", "100% (1/1)", "100% (1/1)", "350 ms"},
};

class ChallengeSessions : public LabWindows {
protected:
    static std::vector<String> GridLine(TStringGrid* Grid, int Row)
    {
        std::vector<String> line;
        for (int c = 0; c < Grid->ColCount(); ++c)
            line.push_back(Grid->Cells(c, Row));
        return line;
    }
};

} // namespace

TEST_F(ChallengeSessions, EachSessionsFiguresAreComputedFromItsStoredTrials)
{
    WriteKnownSessions(Store());
    const std::vector<TStoredChallengeSession> sessions = ReadChallengeSessions(Store());
    ASSERT_EQ(sessions.size(), KnownLines.size());
    for (size_t s = 0; s < sessions.size(); ++s)
        EXPECT_EQ(ChallengeSessionRow(sessions[s]), KnownLines[s]) << s;
    // Each trial whole and in its place, whatever the order it was stored in.
    ASSERT_EQ(sessions[0].Trials.size(), 6u);
    const TChallengeTrial& third = sessions[0].Trials[2];
    EXPECT_EQ(third.Place, 3);
    EXPECT_EQ(third.DisplayMs, 210);
    EXPECT_FALSE(third.Right);
    EXPECT_EQ(third.AnswerMs, (std::vector<int32_t>{1200, 1500}));
    EXPECT_EQ(third.AnswerCells, (std::vector<int>{3, 39}));
    EXPECT_EQ(third.ShownUs, 210150);
    EXPECT_EQ(third.StartedUtcMs, Jan5 + 30000);
    EXPECT_FALSE(sessions[1].Session.Finished);
    EXPECT_EQ(sessions[1].Session.Planned, 6);
    // The one being played now is not called stopped; a finished one of the same start is finished.
    std::vector<TStoredChallengeSession> marked = sessions;
    MarkRunningSession(marked, Jan6);
    EXPECT_EQ(ChallengeSessionRow(marked[1])[2], "実施中");
    MarkRunningSession(marked, Jan5);
    EXPECT_EQ(ChallengeSessionRow(marked[1])[2], "中断");
    EXPECT_EQ(ChallengeSessionRow(marked[0])[2], "");

    const std::vector<TSessionsChartPoint> points = SessionsChartPoints(sessions);
    std::vector<std::tuple<int, int, double>> seen;
    for (const TSessionsChartPoint& p : points)
        seen.emplace_back(p.Session, p.DisplayMs, p.Rate);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, double>>{
                        {1, 650, 100}, {1, 430, 50}, {1, 210, 0}, {2, 650, 0}, {2, 210, 100},
                        {3, 650, 100}, {3, 430, 100}, {3, 210, 100}}));
}

// The player's rates in the chart are markers, one shape and colour per display time, over
// the study's marks and larger: the third session's 100 % at all three times stands as three
// markers side by side, each in sight; the legend says which is which.
TEST_F(ChallengeSessions, ThePlayersRatesAreMarkersOfEachTimeInSightOverTheStudys)
{
    WriteKnownSessions(Store());
    TChallengeSessionsForm* form = OpenSessions();
    ASSERT_NE(form, nullptr);
    auto* view = qobject_cast<QChartView*>(form->Chart);
    ASSERT_NE(view, nullptr);
    ChartTexts::Settle();
    PlayerMarks::ExpectReadable(view, {650, 430, 210});
    // A marker on each point of its time's line, and the line's own legend entry left out.
    for (const int ms : {650, 430, 210}) {
        QXYSeries* line = PlayerMarks::Named(view->chart(), QString("Rate%1").arg(ms));
        QXYSeries* marks = PlayerMarks::Named(view->chart(), QString("Player%1").arg(ms));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(marks->points(), line->points()) << ms;
        EXPECT_FALSE(view->chart()->legend()->markers(line).value(0)->isVisible()) << ms;
    }
    // Equal values of one session apart by more than half a marker.
    std::vector<double> across;
    for (const int ms : {650, 430, 210}) {
        auto* marks = qobject_cast<QScatterSeries*>(PlayerMarks::Named(view->chart(), QString("Player%1").arg(ms)));
        across.push_back(ChartTexts::Place(marks, QPointF(3, 100)).x());
        EXPECT_GT(across.size() > 1 ? across.back() - across[across.size() - 2] : marks->markerSize(), marks->markerSize() / 2);
    }
}

TEST_F(ChallengeSessions, TheWindowListsTheSessionsNewestFirstAndOpensOneInTheResultWindow)
{
    WriteKnownSessions(Store());
    TChallengeSessionsForm* form = OpenSessions();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Widget()->isVisible());
    EXPECT_FALSE(form->Note->Visible());
    ASSERT_EQ(form->Grid->RowCount(), 4);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(GridLine(form->Grid, row), KnownLines[static_cast<size_t>(3 - row)]) << row;
    EXPECT_EQ(form->Grid->Row(), 1);
    EXPECT_TRUE(form->Grid->Focused());

    // The chart: a line per display time over the sessions, the study's marks beside them.
    auto* view = qobject_cast<QChartView*>(form->Chart);
    ASSERT_NE(view, nullptr);
    std::map<QString, QList<QPointF>> series;
    for (QAbstractSeries* s : view->chart()->series())
        series[s->objectName()] = qobject_cast<QXYSeries*>(s)->points();
    EXPECT_EQ(series["Rate650"], (QList<QPointF>{{1, 100}, {2, 0}, {3, 100}}));
    EXPECT_EQ(series["Rate430"], (QList<QPointF>{{1, 50}, {3, 100}}));
    EXPECT_EQ(series["Rate210"], (QList<QPointF>{{1, 0}, {2, 100}, {3, 100}}));
    // Only where the paper gives a figure: the students at 650 and 210 ms, none at 430 ms.
    ASSERT_EQ(series["Students"].size(), 2);
    EXPECT_EQ(series["Students"][0].y(), 80);
    EXPECT_EQ(series["Students"][1].y(), 40);
    ASSERT_EQ(series["Chimpanzee"].size(), 3);
    EXPECT_EQ(series["Chimpanzee"][0].y(), 80);
    EXPECT_EQ(series["Chimpanzee"][1].y(), 80);
    EXPECT_EQ(series["Chimpanzee"][2].y(), 79);
    // Beside the last session, each time at a place of its own, in the time's order, the
    // students on the left and the chimpanzee on the right.
    EXPECT_GT(series["Students"][0].x(), 3.5);
    EXPECT_LT(series["Students"][0].x(), series["Students"][1].x());
    EXPECT_LT(series["Students"][1].x(), series["Chimpanzee"][0].x());
    EXPECT_LT(series["Chimpanzee"][0].x(), series["Chimpanzee"][1].x());
    EXPECT_LT(series["Chimpanzee"][1].x(), series["Chimpanzee"][2].x());
    // Nothing on the chart's edge: 0 and 100 % and the last marks stand inside it.
    auto* rate = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(rate, nullptr);
    EXPECT_LT(rate->min(), 0);
    EXPECT_GT(rate->max(), 100);
    auto* sessions = qobject_cast<QCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(sessions, nullptr);
    EXPECT_LT(sessions->min(), 1);
    EXPECT_GT(sessions->max(), series["Chimpanzee"][2].x());

    // Enter on the oldest session (the last line) opens it in the result window, with the
    // figures of its line.
    TChallengeResultForm* results = Play->ResultForm();
    QTest::keyClick(form->Grid->Widget(), Qt::Key_Down);
    QTest::keyClick(form->Grid->Widget(), Qt::Key_Down);
    ASSERT_EQ(form->Grid->Row(), 3);
    QTest::keyClick(form->Grid->Widget(), Qt::Key_Return);
    ASSERT_TRUE(results->Widget()->isVisible());
    EXPECT_EQ(results->Caption(), "チャレンジの結果（2026-01-05 19:00）");
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(results->Grid->Cells(1, t + 1), KnownLines[0][static_cast<size_t>(3 + t)]) << t;
    EXPECT_EQ(results->Grid->Cells(2, 1), "800 ms");   // 650 ms: 900 and 700
    EXPECT_EQ(results->Grid->Cells(2, 3), "900 ms");   // 210 ms: 1200 and 600
    EXPECT_NE(results->Chart, nullptr);

    // A double click on the session stopped midway, and the button on the newest.
    const TRect cell = form->Grid->CellRect(1, 2);
    // As the window system gives it: a click, then the second press as a double click.
    const QPoint at(cell.Left + 4, cell.Top + 4);
    QTest::mouseClick(form->Grid->Widget(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->Grid->Widget(), Qt::LeftButton, {}, at);
    EXPECT_EQ(results->Caption(), "チャレンジの結果（2026-01-06 23:30　中断）");   // it was stopped
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(results->Grid->Cells(1, t + 1), KnownLines[1][static_cast<size_t>(3 + t)]) << t;
    form->Grid->SetRow(1);
    form->OpenButton->PerformClick();
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(results->Grid->Cells(1, t + 1), KnownLines[2][static_cast<size_t>(3 + t)]) << t;
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_EQ(results->Caption(), "チャレンジの結果（2026-01-08 08:50）");   // a whole one

    // Esc closes the result window, then the list.
    QTest::keyClick(results->CloseButton->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(results->Widget()->isVisible());
    QTest::keyClick(form->Grid->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(form->Widget()->isVisible());

    // A session under way (its first trial kept) is listed as such, not as stopped.
    Menu.Begin->Click();
    ASSERT_TRUE(Play->ChallengeRunning());
    Store().BeginSession({0, Play->Session()->StartedUtcMs(), 540, 30, false});
    form = OpenSessions();
    EXPECT_EQ(form->Grid->Cells(0, 1), "4");
    EXPECT_EQ(form->Grid->Cells(2, 1), "実施中");
    EXPECT_EQ(form->Grid->Cells(2, 3), "中断");
}

// Both challenge charts in the windows that hold them (the sessions list and a session's
// result), switched to English while they are open and back: their axes, the study's column
// and the legend in English, whole and in sight, the player's markers still over the study's
// marks, no Japanese left in any text of either chart, each view where it was (a little wider
// where the list's window widens for its English columns); in Japanese
// again every text reads exactly as before.
TEST_F(ChallengeSessions, BothChartsFollowTheLanguageWhileTheirWindowsAreOpen)
{
    WriteKnownSessions(Store());
    TChallengeSessionsForm* form = OpenSessions();
    ASSERT_NE(form, nullptr);
    form->Grid->SetRow(1);
    form->OpenButton->PerformClick();   // the newest session: a figure at every time
    TChallengeResultForm* results = Play->ResultForm();
    ASSERT_TRUE(results->Widget()->isVisible());
    struct TChart {
        const char* Name;
        QWidget* const* View;
        std::string English;
    };
    const TChart charts[] = {
        {"Sessions", &form->Chart,
         "Session (oldest first) | Correct (%) | Students | Chimpanzee | You 650 ms | You 430 ms | You 210 ms"},
        {"Result", &results->Chart,
         "Display time (ms) | Correct (%) | Students | Chimpanzee | You 650 ms | You 430 ms | You 210 ms"},
    };
    const auto view = [](const TChart& c) { return qobject_cast<QChartView*>(*c.View); };
    ChartTexts::Settle();
    std::vector<QStringList> japanese;
    std::vector<QRect> places;
    for (const TChart& c : charts) {
        ASSERT_NE(view(c), nullptr) << c.Name;
        japanese.push_back(ChartTexts::WantedTexts(view(c)));
        places.push_back(view(c)->geometry());
    }

    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    ChartTexts::Settle();
    for (size_t i = 0; i < std::size(charts); ++i) {
        QChartView* shown = view(charts[i]);
        ASSERT_NE(shown, nullptr) << charts[i].Name;
        // Where it was; the list's window may widen for its English columns, and the chart with it.
        EXPECT_EQ(shown->pos(), places[i].topLeft()) << charts[i].Name;
        EXPECT_EQ(shown->height(), places[i].height()) << charts[i].Name;
        EXPECT_GE(shown->width(), places[i].width()) << charts[i].Name;
        EXPECT_EQ(ChartTexts::Parts(shown), charts[i].English) << charts[i].Name;
        EXPECT_EQ(ChartTexts::MissingTexts(shown), "") << charts[i].Name;
        EXPECT_EQ(ChartTexts::JapaneseIn(ChartTexts::EveryText(shown)), "") << charts[i].Name;
        PlayerMarks::ExpectReadable(shown, {650, 430, 210}, "You %1 ms");
    }
    EXPECT_EQ(ChartTexts::AxisLabels(view(charts[0])->chart()->axes(Qt::Horizontal).value(0)),
              (QStringList{"1", "2", "3", "Study"}));

    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
    ChartTexts::Settle();
    for (size_t i = 0; i < std::size(charts); ++i) {
        QChartView* shown = view(charts[i]);
        ASSERT_NE(shown, nullptr) << charts[i].Name;
        EXPECT_EQ(ChartTexts::WantedTexts(shown).join(" | ").toStdString(), japanese[i].join(" | ").toStdString());
        PlayerMarks::ExpectReadable(shown, {650, 430, 210});
    }
}

// No sessions yet, and a history that cannot be read: each says so in the list's place,
// and nothing can be opened.
TEST_F(ChallengeSessions, AnEmptyAndAnUnreadableHistorySaySoInTheWindow)
{
    struct Case {
        const char* name;
        bool unreadable;
        std::vector<String> says;
    };
    for (const Case& c : {Case{"unreadable", true, {"履歴を読み込めませんでした。\n", "同じ名前のフォルダーがあります"}},
                          Case{"empty", false, {"まだチャレンジの記録がありません。\n"}}}) {
        if (c.unreadable) {
            // A folder in its place, once the game has let the file go.
            InstalledHistory()->Store().Close();
            std::filesystem::remove(Folder.Path("History.db"));
            std::filesystem::create_directory(Folder.Path("History.db"));
        } else {
            // Game rounds only are no sessions either.
            std::filesystem::remove(Folder.Path("History.db"));
            THistoryRow round;
            round.CardCount = 4;
            round.ShownMs = 1000;
            ASSERT_TRUE(InstalledHistory()->Use([&](THistoryStore& store) { store.Append(round); }));
        }
        const size_t boxes = Dialogs->Boxes.size();
        TChallengeSessionsForm* form = OpenSessions();
        ASSERT_NE(form, nullptr) << c.name;
        ASSERT_TRUE(form->Widget()->isVisible()) << c.name;
        EXPECT_TRUE(form->Note->Visible()) << c.name;
        for (const String& text : c.says)
            EXPECT_NE(form->Note->Caption().find(text), String::npos) << c.name << ": " << form->Note->Caption();
        EXPECT_FALSE(form->Grid->Visible()) << c.name;
        EXPECT_FALSE(form->OpenButton->Enabled()) << c.name;
        EXPECT_EQ(form->Chart, nullptr) << c.name;
        // Told in a box as well, as every failure of a command the player gave.
        EXPECT_EQ(Dialogs->Boxes.size(), boxes + (c.unreadable ? 1 : 0)) << c.name;
        form->Hide();
    }
}

// More sessions than the list shows: a scroll bar beside it follows the keys, and moves the
// list when it is dragged or the mouse wheel is turned over the list.
TEST_F(ChallengeSessions, ALongListScrollsWithTheKeysTheWheelAndItsScrollBar)
{
    for (int s = 0; s < 8; ++s) {
        const int64_t at = Jan5 + s * 86400000LL;
        const int64_t id = Store().BeginSession({0, at, 540, 1, false});
        Store().Append(TrialRow(id, 1, 650, true, {500, 600, 700, 800, 900}, at + 1000));
        Store().FinishSession(id);
    }
    TChallengeSessionsForm* form = OpenSessions();
    ASSERT_NE(form, nullptr);
    QScrollBar* bar = form->ScrollBar;
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 2);   // eight sessions, six in sight
    EXPECT_EQ(form->Grid->TopRow(), 1);

    QWheelEvent down(QPointF(20, 40), form->Grid->Widget()->mapToGlobal(QPointF(20, 40)), {}, {0, -120}, Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Grid->Widget(), &down);
    EXPECT_EQ(bar->value(), 2);   // three lines a notch, as far as the list goes
    EXPECT_EQ(form->Grid->TopRow(), 3);
    bar->setValue(0);
    EXPECT_EQ(form->Grid->TopRow(), 1);
    for (int k = 0; k < 7; ++k)
        QTest::keyClick(form->Grid->Widget(), Qt::Key_Down);
    EXPECT_EQ(form->Grid->Row(), 8);
    EXPECT_EQ(bar->value(), form->Grid->TopRow() - 1);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(form->Grid->Cells(0, 8), "1");   // the oldest, last
}
