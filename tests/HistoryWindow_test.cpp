// The menu "記録(&R)" and what it opens: the progress window's charts read as series
// values (not pixels) from a known history, rounds that end while it is open, the friendly
// text of an empty history, the keyboard; the CSV export read by a CSV reader that is not
// ours; the clearing, and the record files' own CLEARs that leave the history alone.
#include "CsvReader.h"
#include "HistoryFixture.h"
#include "platform/Menus.h"
#include "records/ResultF.h"
#include "records/Shtimef.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QTabWidget>

#include <chrono>

namespace {

constexpr int64_t HourMs = 60LL * 60 * 1000, DayMs = 24 * HourMs;

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class HistoryWindow : public HistoryGame {
protected:
    void SetUp() override
    {
        HistoryGame::SetUp();
        SetChartsModuleForTesting(KVR_CHARTS_MODULE);
        FNow = NowMs();
    }

    void TearDown() override
    {
        SetSaveFileAskForTesting(nullptr);
        HistoryGame::TearDown();
    }

    TMenuItem* RecordsMenu() { return mainform->MainMenu1->Items()->Items(1); }
    void Choose(int Item) { RecordsMenu()->Items(Item)->Click(); }

    QWidget* OpenCharts()
    {
        Choose(0);
        QWidget* window = ProgressWindowForTesting();
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(window->isVisible());
        }
        return window;
    }

    template <class T>
    T* Find(const char* Name)
    {
        T* found = ProgressWindowForTesting()->findChild<T*>(Name);
        EXPECT_NE(found, nullptr) << Name;
        return found;
    }

    // The chart of a tab, drawn when its tab is chosen.
    QChart* Chart(const char* Name)
    {
        auto* view = Find<QChartView>(Name);
        auto* tabs = Find<QTabWidget>("ChartTabs");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(view))
                tabs->setCurrentIndex(i);
        return view->chart();
    }

    template <class T>
    T* Series(const char* Chart, int Index)
    {
        const auto series = this->Chart(Chart)->series();
        EXPECT_GT(series.size(), Index) << Chart;
        return series.size() > Index ? qobject_cast<T*>(series[Index]) : nullptr;
    }

    static std::vector<double> Values(const QBarSet* Set)
    {
        std::vector<double> values;
        for (int i = 0; i < Set->count(); ++i)
            values.push_back(Set->at(i));
        return values;
    }

    THistoryRow Round(int64_t AgoMs, int Mode, int Cards, THistoryOutcome Outcome, int32_t ShownMs)
    {
        THistoryRow row;
        row.StartedUtcMs = FNow - AgoMs;
        row.UtcOffsetMinutes = QDateTime::fromMSecsSinceEpoch(row.StartedUtcMs).offsetFromUtc() / 60;
        row.DisplayMode = Mode;
        row.CardCount = Cards;
        row.NumberHigh = Cards;
        row.ShownMs = ShownMs;
        row.Outcome = Outcome;
        row.RightClicks = Outcome == THistoryOutcome::Won ? Cards : 0;
        return row;
    }

    // Three cards in the fixed-time mode ten days ago and an hour ago; five cards timed.
    std::vector<THistoryRow> KnownHistory()
    {
        using O = THistoryOutcome;
        std::vector<THistoryRow> rows;
        for (int i = 0; i < 2; ++i) {
            rows.push_back(Round(10 * DayMs, 0, 3, O::Won, 1000));
            rows.push_back(Round(10 * DayMs, 0, 3, O::Lost, 1000));
        }
        rows.push_back(Round(2 * DayMs, 1, 5, O::Won, 4000));
        for (int i = 0; i < 3; ++i)
            rows.push_back(Round(HourMs, 0, 3, O::Won, 2000));
        rows.push_back(Round(HourMs, 0, 3, O::Lost, 500));
        rows.push_back(Round(HourMs, 1, 5, O::Won, 3000));
        rows.push_back(Round(HourMs, 1, 5, O::Lost, 2500));
        rows.push_back(Round(HourMs, 1, 5, O::Abandoned, 1200));
        return rows;
    }

    int64_t FNow = 0;
};

TEST_F(HistoryWindow, TheMenuSitsBetweenTheGameAndHelpMenus)
{
    const TMenuItem* root = mainform->MainMenu1->Items();
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Items(0)->Caption(), "ゲーム(&G)");
    EXPECT_EQ(root->Items(1)->Caption(), "記録(&R)");
    EXPECT_EQ(root->Items(2)->Caption(), "ヘルプ(&H)");
    std::vector<String> items;
    for (int i = 0; i < RecordsMenu()->Count(); ++i)
        items.push_back(RecordsMenu()->Items(i)->Caption());
    EXPECT_EQ(items, (std::vector<String>{"グラフ(&G)...", "CSVに書き出す(&E)...", "履歴を消去(&D)..."}));
    EXPECT_EQ(root->Items(0)->Count(), 5);
    EXPECT_EQ(root->Items(2)->Count(), 2);
    // The menu bar shows the three menus in one line above the whole board.
    ShowMain();
    QStringList titles;
    for (QAction* action : mainform->MenuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"ゲーム(&G)", "記録(&R)", "ヘルプ(&H)"}));
    EXPECT_GE(mainform->ClientHeight(), 268);
}

TEST_F(HistoryWindow, AnEmptyHistoryShowsAFriendlyText)
{
    ShowMain();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "記録のグラフ");
    EXPECT_FALSE(window->isModal());
    const auto* empty = Find<QLabel>("EmptyHistory");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(empty->text().startsWith("まだ履歴がありません。"));
    EXPECT_FALSE(Find<QTabWidget>("ChartTabs")->isVisible());
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(HistoryWindow, ChartsShowTheHistory)
{
    Store().AppendAll(KnownHistory());
    TShortestData shortest;
    shortest.TimeAt(0, 5) = 2800;
    shortest.TimeAt(1, 5) = 3100;
    WriteShortestData(shortest);
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    EXPECT_TRUE(Find<QTabWidget>("ChartTabs")->isVisible());

    // Success rate per card count: all time and the last 7 days, the rounds behind each bar.
    auto* rates = Series<QBarSeries>("RateChart", 0);
    ASSERT_NE(rates, nullptr);
    ASSERT_EQ(rates->count(), 2);
    EXPECT_EQ(rates->barSets()[0]->label(), "全期間");
    EXPECT_EQ(Values(rates->barSets()[0]), (std::vector<double>{62.5, 200.0 / 3}));
    EXPECT_EQ(rates->barSets()[1]->label(), "最近7日");
    EXPECT_EQ(Values(rates->barSets()[1]), (std::vector<double>{75.0, 200.0 / 3}));
    auto* categories = qobject_cast<QBarCategoryAxis*>(Chart("RateChart")->axes(Qt::Horizontal)[0]);
    EXPECT_EQ(categories->categories(), (QStringList{"3枚\n8 / 4", "5枚\n3 / 3"}));

    // Fixed time, three cards: the rate per display time.
    EXPECT_EQ(Find<QComboBox>("ShowTimeCount")->currentData().toInt(), 3);
    auto* byTime = Series<QLineSeries>("ShowTimeChart", 0);
    ASSERT_NE(byTime, nullptr);
    EXPECT_EQ(byTime->points(), (QList<QPointF>{{0.5, 0.0}, {1.0, 50.0}, {2.0, 100.0}}));

    // Timed, five cards: the won rounds' memorising times and the record as a line.
    EXPECT_EQ(Find<QComboBox>("MemorizeCount")->currentData().toInt(), 5);
    auto* times = Series<QScatterSeries>("MemorizeChart", 0);
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->points(), (QList<QPointF>{{double(FNow - 2 * DayMs), 4.0}, {double(FNow - HourMs), 3.0}}));
    auto* record = Series<QLineSeries>("MemorizeChart", 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name(), "最短記録 2.8 秒");
    ASSERT_EQ(record->count(), 2);
    EXPECT_EQ(record->at(0).y(), 2.8);
    EXPECT_EQ(record->at(1).y(), 2.8);

    // Rounds per day over the last four weeks, in local days, won and lost ones.
    auto* daily = Series<QBarSeries>("DailyChart", 0);
    ASSERT_NE(daily, nullptr);
    std::vector<double> expected(28, 0.0);
    const QDate today = QDate::currentDate();
    for (const THistoryRow& row : KnownHistory())
        if (row.Outcome != THistoryOutcome::Abandoned)
            expected[static_cast<size_t>(27 - QDateTime::fromMSecsSinceEpoch(row.StartedUtcMs).date().daysTo(today))] += 1;
    EXPECT_EQ(Values(daily->barSets()[0]), expected);
}

TEST_F(HistoryWindow, ARoundThatEndsWhileItIsOpenAppears)
{
    Store().AppendAll(KnownHistory());
    WriteSettingsFile(11, 0, 3, 0);
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    PlayWin();
    auto* categories = qobject_cast<QBarCategoryAxis*>(Chart("RateChart")->axes(Qt::Horizontal)[0]);
    EXPECT_EQ(categories->categories(), (QStringList{"3枚\n9 / 5", "5枚\n3 / 3"}));
    auto* byTime = Series<QLineSeries>("ShowTimeChart", 0);
    ASSERT_NE(byTime, nullptr);
    EXPECT_EQ(byTime->points().front(), QPointF(0.0, 100.0));
}

TEST_F(HistoryWindow, TheKeyboardMovesBetweenChartsAndClosesTheWindow)
{
    Store().AppendAll(KnownHistory());
    ShowMain();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    auto* tabs = Find<QTabWidget>("ChartTabs");
    QTest::keyClick(window, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(tabs->currentIndex(), 2);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Opened again, it is the same window, brought forward.
    EXPECT_EQ(OpenCharts(), window);
}

TEST_F(HistoryWindow, ExportWritesEveryRoundAsCsvThroughTheFileDialog)
{
    WriteSettingsFile(11, 0, 2, 0);
    ShowMain();
    PlayWin();
    Press(MsgForm->Button2);   // もう一度
    ClickOrders(2, 2);         // lost
    const String path = Folder.Path("書き出し.csv");
    String suggested;
    SetSaveFileAskForTesting([&](const String& s) {
        suggested = s;
        return path;
    });
    Choose(1);
    EXPECT_TRUE(suggested.ends_with("/Kivora履歴.csv")) << suggested;
    const Bytes bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0xEF, 0xBB, 0xBF}));
    const QJsonArray lines = ReadCsvWithPython(path);
    ASSERT_EQ(lines.size(), 3);
    const auto rows = Rows();
    for (int i = 0; i < 2; ++i) {
        const QJsonArray line = lines[i + 1].toArray();
        ASSERT_EQ(line.size(), 20);   // the last six a challenge trial's own
        EXPECT_EQ(line[0].toString().toStdString(), IntToStr(rows[static_cast<size_t>(i)].Id));
        EXPECT_EQ(line[5].toString(), "2");
        EXPECT_EQ(line[10].toString(), i == 0 ? "成功" : "失敗");
        EXPECT_EQ(line[11].toString(), i == 0 ? "2" : "0");
    }
    EXPECT_TRUE(Dialogs->Boxes.empty());

    // Cancelled: nothing written.
    std::filesystem::remove(path);
    SetSaveFileAskForTesting([](const String&) { return String(); });
    Choose(1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HistoryWindow, ClearingAsksAndEmptiesTheHistoryOnly)
{
    WriteSettingsFile(11, 0, 2, 0);
    ShowMain();
    PlayWin();
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));

    Dialogs->Answers = {IDNO};
    Choose(2);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "履歴を消去してもよろしいですか？");
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "履歴を消去");
    EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(Rows().size(), 1u);

    Dialogs->Answers = {IDYES};
    Choose(2);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortest);
}

TEST_F(HistoryWindow, TheRecordFilesClearsLeaveTheHistoryAlone)
{
    WriteSettingsFile(11, 0, 2, 0);
    ShowMain();
    PlayWin();
    Resultform->Show();
    ShTimeForm->Show();
    Dialogs->Answers = {IDYES, IDYES};
    Press(Resultform->Button2);
    Press(ShTimeForm->Button1);   // its CLEAR
    EXPECT_EQ(Dialogs->Boxes.size(), 2u);
    EXPECT_EQ(ReadResultData().TotalWins, 0);
    EXPECT_EQ(Rows().size(), 1u);
}

} // namespace
