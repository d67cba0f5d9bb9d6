// The menu "記録(&R)" and what it opens: the progress window's charts read as series
// values (not pixels) from a known history, rounds that end while it is open, the friendly
// text of an empty history, the keyboard, its texts in English and back; the CSV export read by a CSV reader that is not
// ours; the clearing, and the record files' own CLEARs that leave the history alone.
#include "ChartTexts.h"
#include "CsvReader.h"
#include "HistoryFixture.h"
#include "platform/Menus.h"
#include "platform/Texts.h"
#include "records/ResultF.h"
#include "records/Shtimef.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QPushButton>
#include <QJsonArray>
#include <QDate>
#include <QLabel>
#include <QScreen>
#include <QLineSeries>
#include <QMenuBar>
#include <QDateTimeAxis>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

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

    static QStringList TickTexts(const QValueAxis* Axis) { return ChartTexts::TickTexts(Axis); }

    template <class T>
    T* Axis(const char* ChartName, Qt::Orientation Orientation)
    {
        const auto axes = Chart(ChartName)->axes(Orientation);
        EXPECT_EQ(axes.size(), 1) << ChartName;
        return axes.isEmpty() ? nullptr : qobject_cast<T*>(axes[0]);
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

    // The window at a size of its own, laid out and its chart in sight fitted to it.
    void ResizeWindow(QSize Size)
    {
        QWidget* window = ProgressWindowForTesting();
        window->resize(Size);
        ChartTexts::Settle();
        ASSERT_EQ(window->size(), Size);
    }

    // The chart of the tab in sight, fitted to the room it has.
    QChartView* ShownChart(int Tab)
    {
        Find<QTabWidget>("ChartTabs")->setCurrentIndex(Tab);
        ChartTexts::Settle();
        for (QChartView* view : ProgressWindowForTesting()->findChildren<QChartView*>())
            if (view->isVisible())
                return view;
        ADD_FAILURE() << "no chart in sight on tab " << Tab;
        return nullptr;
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
    EXPECT_EQ(categories->categories(), (QStringList{"3枚<br>8 / 4", "5枚<br>3 / 3"}));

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

    // Rounds per day over the last four weeks, in local days, won and lost ones stacked.
    auto* daily = Series<QStackedBarSeries>("DailyChart", 0);
    ASSERT_NE(daily, nullptr);
    ASSERT_EQ(daily->count(), 2);
    std::vector<double> won(28, 0.0), lost(28, 0.0);
    const QDate today = QDate::currentDate();
    for (const THistoryRow& row : KnownHistory())
        if (row.Outcome != THistoryOutcome::Abandoned)
            (row.Outcome == THistoryOutcome::Won ? won : lost)[static_cast<size_t>(
                27 - QDateTime::fromMSecsSinceEpoch(row.StartedUtcMs).date().daysTo(today))] += 1;
    EXPECT_EQ(daily->barSets()[0]->label(), "成功");
    EXPECT_EQ(Values(daily->barSets()[0]), won);
    EXPECT_EQ(daily->barSets()[1]->label(), "失敗");
    EXPECT_EQ(Values(daily->barSets()[1]), lost);
    EXPECT_NE(daily->barSets()[0]->color(), daily->barSets()[1]->color());
    EXPECT_TRUE(Chart("DailyChart")->legend()->isVisible());
}

// What the axes say: the rate from 0 to 100 % every 20 (lines keep a margin so that a
// point at 0 or 100 % is whole), display times on whole tenths of a second, whole-number
// counts each once, dates that differ from tick to tick; an empty "last 7 days" bar is
// told apart from 0 %; hovering a bar or a point tells its value.
TEST_F(HistoryWindow, TheAxesReadAtAGlance)
{
    using O = THistoryOutcome;
    // One display time of 1.0 s won and lost; three cards long ago only; one round today;
    // timed rounds a few hours apart today.
    std::vector<THistoryRow> rows{Round(10 * DayMs, 0, 3, O::Won, 1000), Round(2 * HourMs, 0, 4, O::Won, 1000),
                                  Round(HourMs, 0, 4, O::Won, 1000)};
    for (int i = 0; i < 4; ++i)
        rows.push_back(Round((4 - i) * HourMs / 2, 1, 5, O::Won, 2500 + 300 * i));
    Store().AppendAll(rows);
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);

    auto* rate = Axis<QValueAxis>("RateChart", Qt::Vertical);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(TickTexts(rate), (QStringList{"0", "20", "40", "60", "80", "100"}));
    auto* categories = Axis<QBarCategoryAxis>("RateChart", Qt::Horizontal);
    EXPECT_EQ(categories->categories(), (QStringList{"3枚<br>1 / なし", "4枚<br>2 / 2", "5枚<br>4 / 4"}));
    auto* rates = Series<QBarSeries>("RateChart", 0);
    emit rates->hovered(true, 0, rates->barSets()[1]);
    EXPECT_EQ(Find<QLabel>("HoverValue")->text(), "最近7日 3枚：ラウンドなし");
    emit rates->hovered(true, 1, rates->barSets()[0]);
    EXPECT_EQ(Find<QLabel>("HoverValue")->text(), "全期間 4枚：100.0 %（2回中2回成功）");

    // Fixed time, four cards (the latest): 1.0 s alone.
    Find<QComboBox>("ShowTimeCount")->setCurrentIndex(Find<QComboBox>("ShowTimeCount")->findData(4));
    auto* seconds = Axis<QValueAxis>("ShowTimeChart", Qt::Horizontal);
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(TickTexts(seconds), (QStringList{"0.9", "1.0", "1.1"}));
    auto* rateOfTimes = Axis<QValueAxis>("ShowTimeChart", Qt::Vertical);
    EXPECT_LT(rateOfTimes->min(), 0);
    EXPECT_GT(rateOfTimes->max(), 100);
    EXPECT_EQ(TickTexts(rateOfTimes), (QStringList{"0", "20", "40", "60", "80", "100"}));
    auto* byTime = Series<QLineSeries>("ShowTimeChart", 0);
    emit byTime->hovered(QPointF(1.0, 100.0), true);
    EXPECT_EQ(Find<QLabel>("HoverValue")->text(), "表示 1.0 秒：100.0 %（2回中2回成功）");

    // Timed, five cards within a day: dates with times, each tick its own label.
    auto* when = Axis<QDateTimeAxis>("MemorizeChart", Qt::Horizontal);
    ASSERT_NE(when, nullptr);
    EXPECT_TRUE(when->format().contains("H:mm")) << when->format().toStdString();
    QStringList labels;
    const qint64 span = when->max().toMSecsSinceEpoch() - when->min().toMSecsSinceEpoch();
    for (int i = 0; i < when->tickCount(); ++i)
        labels << QDateTime::fromMSecsSinceEpoch(when->min().toMSecsSinceEpoch() + span * i / (when->tickCount() - 1))
                      .toString(when->format());
    EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(' ').toStdString();
    EXPECT_GE(labels.size(), 2);
    EXPECT_LE(when->min().toMSecsSinceEpoch(), FNow - 2 * HourMs);
    EXPECT_GE(when->max().toMSecsSinceEpoch(), FNow - HourMs / 2);
    auto* memorising = Axis<QValueAxis>("MemorizeChart", Qt::Vertical);
    EXPECT_GT(memorising->max(), 3.4);   // the longest time, 3.4 s, drawn whole
    for (const QString& text : TickTexts(memorising))
        EXPECT_EQ(text.toDouble(), std::round(text.toDouble() * 10) / 10) << text.toStdString();

    // Rounds per day: whole numbers each once, the days' labels all there and different.
    auto* count = Axis<QValueAxis>("DailyChart", Qt::Vertical);
    ASSERT_NE(count, nullptr);
    const QStringList counts = TickTexts(count);
    EXPECT_EQ(counts.front(), "0");
    EXPECT_GE(count->max(), 6);
    QStringList unique = counts;
    EXPECT_EQ(unique.removeDuplicates(), 0) << counts.join(' ').toStdString();
    for (const QString& text : counts)
        EXPECT_EQ(text.toInt(), text.toDouble()) << text.toStdString();
    // A date under every seventh bar, today's last, each at its bar (bar 27 is today).
    auto* days = Axis<QCategoryAxis>("DailyChart", Qt::Horizontal);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
    EXPECT_EQ(days->min(), -0.5);
    EXPECT_EQ(days->max(), 27.5);
    QStringList expected;
    for (const int back : {21, 14, 7, 0})
        expected << QDate::currentDate().addDays(-back).toString("M/d");
    EXPECT_EQ(days->categoriesLabels(), expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(days->endValue(expected[i]), 6 + 7 * i) << expected[i].toStdString();
}

// One round today: the count axis reads 0 and 1, not 1, 0, 0, 0, 0.
TEST_F(HistoryWindow, OneRoundGivesCountTicksZeroAndOne)
{
    Store().AppendAll({Round(HourMs, 0, 3, THistoryOutcome::Lost, 1000)});
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    EXPECT_EQ(TickTexts(Axis<QValueAxis>("DailyChart", Qt::Vertical)), (QStringList{"0", "1"}));
}

// The window at its own size, and at the size openbox gives it when it is shrunk to a
// 1024 × 768 screen at display scale 2 (in the window's own pixels, which that scale makes
// twice as large while the fonts keep their size in them; here at scale 1, where the fonts
// may shrink the least). Every chart shows every text whole: its title, each axis's title and each label of
// its ticks, the legend's names; the tabs' captions stand side by side whole, with no scroll
// arrows; the rate axes end on their 100.
struct TWindowSize {
    const char* Name;
    QSize Size;
    std::vector<int> Counts;   // the card counts played in the fixed-time mode
};

void PrintTo(const TWindowSize& s, std::ostream* out) { *out << s.Name; }

class HistoryWindowAtSize : public HistoryWindow, public ::testing::WithParamInterface<TWindowSize> {};

TEST_P(HistoryWindowAtSize, EveryTextOfEveryChartIsWholeAndInSight)
{
    Store().AppendAll(WideHistory(FNow, GetParam().Counts));
    TShortestData shortest;
    shortest.TimeAt(0, 5) = 2400;
    WriteShortestData(shortest);
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    ResizeWindow(GetParam().Size);

    auto* tabs = Find<QTabWidget>("ChartTabs");
    ASSERT_EQ(tabs->count(), 4);
    ChartTexts::ExpectCaptionsWhole(tabs);

    for (int tab = 0; tab < tabs->count(); ++tab) {
        QChartView* view = ShownChart(tab);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ChartTexts::MissingTexts(view), "") << "tab " << tab;
        for (QAbstractAxis* axis : view->chart()->axes()) {
            EXPECT_FALSE(axis->labelsTruncated()) << "tab " << tab << " " << axis->titleText().toStdString();
            const QStringList labels = ChartTexts::AxisLabels(axis);
            EXPECT_GE(labels.size(), 2) << "tab " << tab << " " << axis->titleText().toStdString();
            if (axis->titleText().startsWith("成功率")) {
                EXPECT_EQ(labels.back(), "100") << "tab " << tab << ": " << labels.join(' ').toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, HistoryWindowAtSize,
                         ::testing::Values(TWindowSize{"OwnSize", QSize(640, 460), {3, 4, 5, 6, 8, 10, 12}},
                                           TWindowSize{"Screen1024x768AtScale2", QSize(496, 349), {3, 4, 5, 6, 8, 10, 12}},
                                           // Every count from 2 to 16: the bars too narrow for their labels across.
                                           TWindowSize{"EveryCountOnScreen1024x768AtScale2", QSize(496, 349),
                                                       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}),
                         [](const ::testing::TestParamInfo<TWindowSize>& info) { return std::string(info.param.Name); });

// The window switched to English while it is open, and back, at its own size and at the
// size it has on a 1024 × 768 screen at scale 2: its title, tabs, button and count choices
// and every chart's title, axes and legend read in English, whole and in sight, with no
// Japanese left in any text of the window or its charts; the tab, the count chosen and the
// window's place and size stay; in Japanese again every text reads exactly as before.
class HistoryWindowLanguage : public HistoryWindow {
protected:
    void TearDown() override
    {
        // The application object outlives the test: the next one starts in Japanese.
        Application->SetLanguage(TLanguage::Japanese);
        ChartTexts::Settle();
        HistoryWindow::TearDown();
    }
};

class HistoryWindowInEnglish : public HistoryWindowLanguage, public ::testing::WithParamInterface<TWindowSize> {};

// The window's own texts, besides its charts': its title, labels, buttons, the count
// choices and the tabs' captions.
QStringList WindowTexts(QWidget* Window)
{
    QStringList texts{Window->windowTitle()};
    for (const QLabel* label : Window->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : Window->findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QComboBox* choice : Window->findChildren<QComboBox*>())
        for (int i = 0; i < choice->count(); ++i)
            texts << choice->itemText(i);
    for (const QTabWidget* tabs : Window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    return texts;
}

TEST_P(HistoryWindowInEnglish, EveryTextFollowsTheLanguageWhileTheWindowIsOpen)
{
    Store().AppendAll(WideHistory(FNow, GetParam().Counts));
    TShortestData shortest;
    shortest.TimeAt(0, 5) = 2400;
    WriteShortestData(shortest);
    ShowMain();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    ResizeWindow(GetParam().Size);
    auto* tabs = Find<QTabWidget>("ChartTabs");
    auto* count = Find<QComboBox>("ShowTimeCount");
    count->setCurrentIndex(count->findData(4));   // not the latest count
    std::vector<QStringList> japanese;
    for (int tab = 0; tab < tabs->count(); ++tab)
        japanese.push_back(ChartTexts::WantedTexts(ShownChart(tab)));
    const QStringList ownJapanese = WindowTexts(window);
    ShownChart(1);
    const QRect frame = window->frameGeometry();

    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    ChartTexts::Settle();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(count->currentData().toInt(), 4);
    EXPECT_EQ(window->frameGeometry(), frame);
    EXPECT_EQ(window->size(), GetParam().Size);
    EXPECT_EQ(window->windowTitle(), "Progress Charts");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions.join(" | ").toStdString(),
              "By card count (&1) | By display time (&2) | Memorising time (&3) | Rounds per day (&4)");
    ChartTexts::ExpectCaptionsWhole(tabs);
    EXPECT_EQ(Find<QPushButton>("CloseButton")->text(), "&Close");
    EXPECT_EQ(count->currentText(), "4 cards");
    EXPECT_EQ(ChartTexts::JapaneseIn(WindowTexts(window)), "");

    const char* const english[] = {
        "Success rate by cards (rounds: all time / last 7 days) | Success rate (%) | All time | Last 7 days",
        "Fixed time, 4 cards: success by display time | Display time (s) | Success rate (%)",
        "Timed, 5 cards: memorising time of won rounds | Date | Memorising time (s) | Memorising time | Best 2.4 s",
        "Rounds per day (last 4 weeks, won and lost) | Date | Rounds | Won | Lost",
    };
    for (int tab = 0; tab < tabs->count(); ++tab) {
        QChartView* view = ShownChart(tab);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ChartTexts::Parts(view), english[tab]) << "tab " << tab;
        EXPECT_EQ(ChartTexts::MissingTexts(view), "") << "tab " << tab;
        EXPECT_EQ(ChartTexts::JapaneseIn(ChartTexts::EveryText(view)), "") << "tab " << tab;
        for (QAbstractAxis* axis : view->chart()->axes())
            EXPECT_FALSE(axis->labelsTruncated()) << "tab " << tab << " " << axis->titleText().toStdString();
    }
    EXPECT_EQ(window->size(), GetParam().Size);

    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
    ChartTexts::Settle();
    EXPECT_EQ(WindowTexts(window), ownJapanese);
    for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_EQ(ChartTexts::WantedTexts(ShownChart(tab)).join(" | ").toStdString(),
                  japanese[static_cast<size_t>(tab)].join(" | ").toStdString());
    EXPECT_EQ(window->size(), GetParam().Size);
}

INSTANTIATE_TEST_SUITE_P(, HistoryWindowInEnglish,
                         ::testing::Values(TWindowSize{"OwnSize", QSize(640, 460), {3, 4, 5, 6, 8, 10, 12}},
                                           TWindowSize{"EveryCountOnScreen1024x768AtScale2", QSize(496, 349),
                                                       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}),
                         [](const ::testing::TestParamInfo<TWindowSize>& info) { return std::string(info.param.Name); });

// In English, what the charts write from the player's rounds: the card counts under the bars,
// "–" for a period without a round, the count choices, the value under the mouse (one
// round and several, in their forms), the dates with the year where they have one; the tabs'
// keys stay. Back in Japanese, as before.
TEST_F(HistoryWindowLanguage, TheRoundsFiguresReadInEnglish)
{
    using O = THistoryOutcome;
    std::vector<THistoryRow> rows{Round(10 * DayMs, 0, 3, O::Won, 1000), Round(2 * HourMs, 0, 4, O::Won, 1000),
                                  Round(HourMs, 0, 4, O::Won, 1000)};
    for (int i = 0; i < 4; ++i)
        rows.push_back(Round((4 - i) * HourMs / 2, 1, 5, O::Won, 2500 + 300 * i));
    Store().AppendAll(rows);
    ShowMain();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    ChartTexts::Settle();
    auto* hover = Find<QLabel>("HoverValue");

    EXPECT_EQ(Axis<QBarCategoryAxis>("RateChart", Qt::Horizontal)->categories(),
              (QStringList{"3 cards<br>1 / –", "4 cards<br>2 / 2", "5 cards<br>4 / 4"}));
    auto* rates = Series<QBarSeries>("RateChart", 0);
    ASSERT_NE(rates, nullptr);
    emit rates->hovered(true, 0, rates->barSets()[1]);
    EXPECT_EQ(hover->text(), "Last 7 days, 3 cards: no rounds");
    emit rates->hovered(true, 1, rates->barSets()[0]);
    EXPECT_EQ(hover->text(), "All time, 4 cards: 100.0 % (2 of 2 won)");

    auto* counts = Find<QComboBox>("ShowTimeCount");
    QStringList choices;
    for (int i = 0; i < counts->count(); ++i)
        choices << counts->itemText(i);
    EXPECT_EQ(choices, (QStringList{"3 cards", "4 cards"}));
    EXPECT_EQ(counts->currentText(), "4 cards");
    auto* byTime = Series<QLineSeries>("ShowTimeChart", 0);
    ASSERT_NE(byTime, nullptr);
    emit byTime->hovered(QPointF(1.0, 100.0), true);
    EXPECT_EQ(hover->text(), "Shown 1.0 s: 100.0 % (2 of 2 won)");

    // Within a day: dates with the time of day.
    EXPECT_EQ(Axis<QDateTimeAxis>("MemorizeChart", Qt::Horizontal)->titleText(), "Date and time");
    auto* times = Series<QScatterSeries>("MemorizeChart", 0);
    ASSERT_NE(times, nullptr);
    const QPointF first = times->points().front();
    emit times->hovered(first, true);
    EXPECT_EQ(hover->text(), QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first.x())).toString("M/d/yyyy H:mm") + ": 2.5 s");

    // One round on a day, and several.
    auto* daily = Series<QStackedBarSeries>("DailyChart", 0);
    ASSERT_NE(daily, nullptr);
    bool one = false, several = false;
    for (int i = 0; i < 28; ++i) {
        const int won = static_cast<int>(daily->barSets()[0]->at(i)), lost = static_cast<int>(daily->barSets()[1]->at(i));
        if (won + lost == 0)
            continue;
        emit daily->hovered(true, i, daily->barSets()[0]);
        const QString date = QDate::currentDate().addDays(i - 27).toString("M/d/yyyy");
        EXPECT_EQ(hover->text(), won + lost == 1 ? QString("%1: 1 round (won %2, lost %3)").arg(date).arg(won).arg(lost)
                                                 : QString("%1: %2 rounds (won %3, lost %4)").arg(date).arg(won + lost).arg(won).arg(lost));
        (won + lost == 1 ? one : several) = true;
    }
    EXPECT_TRUE(one);
    EXPECT_TRUE(several);

    // The tabs' keys are the same in English.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(Find<QTabWidget>("ChartTabs")->currentIndex(), 0);

    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
    ChartTexts::Settle();
    EXPECT_EQ(hover->text(), "");   // the value of a bar of the chart drawn before
    EXPECT_EQ(Axis<QBarCategoryAxis>("RateChart", Qt::Horizontal)->categories(),
              (QStringList{"3枚<br>1 / なし", "4枚<br>2 / 2", "5枚<br>4 / 4"}));
    rates = Series<QBarSeries>("RateChart", 0);
    ASSERT_NE(rates, nullptr);
    emit rates->hovered(true, 0, rates->barSets()[1]);
    EXPECT_EQ(hover->text(), "最近7日 3枚：ラウンドなし");
    EXPECT_EQ(Find<QComboBox>("ShowTimeCount")->currentText(), "4 枚");
}

// The texts the window shows in a chart's place, in English and back: an empty history, one
// that cannot be read (the reason as the history told it), and a mode without rounds.
struct TNoteCase {
    const char* Name;
    bool Unreadable;                                  // a folder in the history's place
    std::vector<std::pair<int, THistoryOutcome>> Rounds;   // their modes and outcomes
    int Tab;                                          // the tab whose note it is; -1 for the window's own
    const char* Label;                                // the window's own note
    QString Japanese, English;                        // each followed by what the history told, if anything
};

void PrintTo(const TNoteCase& c, std::ostream* out) { *out << c.Name; }

class HistoryWindowNotes : public HistoryWindowLanguage, public ::testing::WithParamInterface<TNoteCase> {};

TEST_P(HistoryWindowNotes, ReadInTheLanguageInUse)
{
    const TNoteCase& c = GetParam();
    for (const auto& [mode, outcome] : c.Rounds)
        Store().Append(Round(HourMs, mode, 4, outcome, 1500));
    if (c.Unreadable)
        std::filesystem::create_directory(Folder.Path("History.db"));
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    const auto note = [&]() -> QLabel* {
        if (c.Tab < 0)
            return Find<QLabel>(c.Label);
        Find<QTabWidget>("ChartTabs")->setCurrentIndex(c.Tab);
        const char* const views[] = {"RateChart", "ShowTimeChart", "MemorizeChart", "DailyChart"};
        auto* page = qobject_cast<QStackedWidget*>(Find<QChartView>(views[c.Tab])->parentWidget());
        return page ? qobject_cast<QLabel*>(page->currentWidget()) : nullptr;
    };
    QLabel* shown = note();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    const QString japanese = shown->text();
    ASSERT_TRUE(japanese.startsWith(c.Japanese)) << japanese.toStdString();
    const QString told = japanese.mid(c.Japanese.size());

    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    ChartTexts::Settle();
    shown = note();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), c.English + told);

    ASSERT_TRUE(Application->SetLanguage(TLanguage::Japanese));
    ChartTexts::Settle();
    shown = note();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), japanese);
}

INSTANTIATE_TEST_SUITE_P(
    , HistoryWindowNotes,
    ::testing::Values(TNoteCase{"EmptyHistory", false, {}, -1, "EmptyHistory",
                                "まだ履歴がありません。\nラウンドを遊ぶと、ここに成績のグラフが表示されます。",
                                "No history yet.\nPlay a round, and charts of your results will appear here."},
                      TNoteCase{"UnreadableHistory", true, {}, -1, "ReadFailed", "履歴を読み込めませんでした。\n",
                                "The history could not be read.\n"},
                      TNoteCase{"NoFixedTimeRound", false, {{1, THistoryOutcome::Won}}, 1, nullptr,
                                "時間一定モードで終わったラウンドがまだありません。",
                                "No round in the fixed-time mode has ended yet."},
                      TNoteCase{"NoTimedWin", false, {{0, THistoryOutcome::Won}, {1, THistoryOutcome::Lost}}, 2, nullptr,
                                "時間計測モードで成功したラウンドがまだありません。", "No round won in the timed mode yet."}),
    [](const ::testing::TestParamInfo<TNoteCase>& info) { return std::string(info.param.Name); });

// The memorising time's date axis, for rounds over spans from an hour to five weeks: with
// the hour when they all lie within two days, its ticks then on whole hours; else dates
// alone, on whole days; each tick's label its own; room before the first point and after
// the last, so that neither sits on the axis's ends, at the window's own size and shrunk.
struct TSpanCase {
    const char* Name;
    std::vector<int64_t> AgoMs;   // the rounds, the earliest first
    bool Hours;
};

void PrintTo(const TSpanCase& c, std::ostream* out) { *out << c.Name; }

class MemorisingDates : public HistoryWindow, public ::testing::WithParamInterface<TSpanCase> {};

TEST_P(MemorisingDates, TicksOnWholeDaysOrHoursWithRoomAtBothEnds)
{
    std::vector<THistoryRow> rows;
    for (const int64_t ago : GetParam().AgoMs)
        rows.push_back(Round(ago, 1, 5, THistoryOutcome::Won, 3000));
    Store().AppendAll(rows);
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    for (const QSize size : {QSize(640, 460), QSize(496, 349)}) {
        ResizeWindow(size);
        QChartView* view = ShownChart(2);
        ASSERT_NE(view, nullptr);
        auto* when = qobject_cast<QDateTimeAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(when, nullptr);
        const std::vector<QDateTime> ticks = ChartTexts::DateTicks(when);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(when->format().contains('H'), GetParam().Hours) << when->format().toStdString();
        for (const QDateTime& tick : ticks) {
            const QTime time = tick.time();
            EXPECT_TRUE(GetParam().Hours ? time.minute() == 0 && time.second() == 0 && time.msec() == 0
                                         : time == QTime(0, 0))
                << tick.toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
        }
        QStringList labels = ChartTexts::AxisLabels(when);
        EXPECT_EQ(labels.removeDuplicates(), 0) << labels.join(' ').toStdString();
        EXPECT_EQ(ChartTexts::MissingTexts(view), "") << size.width();

        auto* times = qobject_cast<QScatterSeries*>(view->chart()->series().value(0));
        ASSERT_NE(times, nullptr);
        const QRectF plot = view->chart()->plotArea();
        const double clear = times->markerSize() / 2 + 1;   // a marker whole inside the plot, apart from its ends
        EXPECT_GE(ChartTexts::Place(times, times->points().front()).x() - plot.left(), clear);
        EXPECT_GE(plot.right() - ChartTexts::Place(times, times->points().back()).x(), clear);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , MemorisingDates,
    ::testing::Values(TSpanCase{"OneRound", {2 * HourMs}, true},
                      TSpanCase{"WithinAnHour", {50 * 60000, 20 * 60000}, true},
                      TSpanCase{"WithinADay", {20 * HourMs, 5 * HourMs, HourMs}, true},
                      TSpanCase{"WithinTwoDays", {47 * HourMs, 30 * HourMs, HourMs}, true},
                      TSpanCase{"ThreeDays", {3 * DayMs, 2 * DayMs, HourMs}, false},
                      TSpanCase{"FiveWeeks", {35 * DayMs, 26 * DayMs, 14 * DayMs, 3 * DayMs, HourMs}, false}),
    [](const ::testing::TestParamInfo<TSpanCase>& info) { return std::string(info.param.Name); });

// A round played just after midnight at +9 h counts on that day of the player's clock,
// not on the UTC day before; one just before midnight on the day before.
TEST_F(HistoryWindow, ARoundJustAfterLocalMidnightAtPlusNineCountsOnItsDay)
{
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    const int64_t dayMs = DayMs;
    const int64_t plusNine = 9 * HourMs;
    // The latest midnight at +9 h at least a minute ago.
    const int64_t midnight = ((FNow - 60000 + plusNine) / dayMs) * dayMs - plusNine;
    THistoryRow after = Round(FNow - (midnight + 60000), 0, 3, THistoryOutcome::Won, 1000);
    THistoryRow before = Round(FNow - (midnight - 60000), 0, 3, THistoryOutcome::Lost, 1000);
    after.UtcOffsetMinutes = before.UtcOffsetMinutes = 540;
    Store().AppendAll({before, after});
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    auto* daily = Series<QStackedBarSeries>("DailyChart", 0);
    ASSERT_NE(daily, nullptr);
    std::vector<double> won(28, 0.0), lost(28, 0.0);
    const bool today = (FNow + plusNine) / dayMs == (midnight + 60000 + plusNine) / dayMs;
    won[today ? 27 : 26] = 1;
    lost[today ? 26 : 25] = 1;
    EXPECT_EQ(Values(daily->barSets()[0]), won);
    EXPECT_EQ(Values(daily->barSets()[1]), lost);
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    ::tzset();
}

// A history that cannot be read says so in the window, with the reason, rather than
// passing for an empty one.
TEST_F(HistoryWindow, AFailedReadSaysSoInTheWindow)
{
    std::filesystem::create_directory(Folder.Path("History.db"));   // a folder in its place
    ShowMain();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    const auto* failed = Find<QLabel>("ReadFailed");
    EXPECT_TRUE(failed->isVisible());
    EXPECT_TRUE(failed->text().startsWith("履歴を読み込めませんでした。\n")) << failed->text().toStdString();
    EXPECT_TRUE(failed->text().contains("同じ名前のフォルダーがあります")) << failed->text().toStdString();
    EXPECT_FALSE(Find<QLabel>("EmptyHistory")->isVisible());
    EXPECT_FALSE(Dialogs->Boxes.empty());   // told in a box as well, as every failure of a command
}

// The window keeps its place, size and chart for the next opening (in HistoryView.dat),
// and opens inside the screen's available area even when kept or placed outside it.
TEST_F(HistoryWindow, KeepsItsPlaceSizeAndChartAndStaysInsideTheScreen)
{
    Store().AppendAll(KnownHistory());
    ShowMain();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    const QRect area = window->screen()->availableGeometry();
    window->setGeometry(area.left() + 30, area.top() + 40, 500, 380);
    const QPoint place = window->pos();   // the frame's corner
    Find<QTabWidget>("ChartTabs")->setCurrentIndex(3);
    window->close();
    const QByteArray kept = QByteArray::fromStdString([&] {
        const Bytes b = ReadFileBytes(Folder.Path("HistoryView.dat"));
        return String(b.begin(), b.end());
    }());
    EXPECT_TRUE(kept.contains("width=500\nheight=380\n")) << kept.toStdString();
    EXPECT_TRUE(kept.contains("tab=3\n")) << kept.toStdString();

    // The window made anew (as in the next run) where it was left.
    delete window;
    window = OpenCharts();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(500, 380));
    EXPECT_EQ(window->pos(), place);
    EXPECT_EQ(Find<QTabWidget>("ChartTabs")->currentIndex(), 3);

    // Kept far outside the screen and larger than it: brought inside, no larger than it.
    delete window;
    WriteFileBytes(Folder.Path("HistoryView.dat"),
                   [] { const String t = "left=5000\ntop=4000\nwidth=3000\nheight=2500\ntab=1\n"; return Bytes(t.begin(), t.end()); }());
    window = OpenCharts();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().x() << "," << window->frameGeometry().y()
                                                         << " " << window->frameGeometry().width() << "x"
                                                         << window->frameGeometry().height();
    EXPECT_EQ(Find<QTabWidget>("ChartTabs")->currentIndex(), 1);
}

TEST_F(HistoryWindow, ARoundThatEndsWhileItIsOpenAppears)
{
    Store().AppendAll(KnownHistory());
    WriteSettingsFile(11, 0, 3, 0);
    ShowMain();
    ASSERT_NE(OpenCharts(), nullptr);
    PlayWin();
    Settle();
    auto* categories = qobject_cast<QBarCategoryAxis*>(Chart("RateChart")->axes(Qt::Horizontal)[0]);
    EXPECT_EQ(categories->categories(), (QStringList{"3枚<br>9 / 5", "5枚<br>3 / 3"}));
    auto* byTime = Series<QLineSeries>("ShowTimeChart", 0);
    ASSERT_NE(byTime, nullptr);
    EXPECT_EQ(byTime->points().front(), QPointF(0.0, 100.0));
}

// A round that ends while the window is open is added as it is: the history is not read
// again (rows put into the file behind the game's back stay out of sight until the next
// opening), and a challenge trial leaves the game's charts as they are.
TEST_F(HistoryWindow, RoundsThatEndWhileItIsOpenAreAddedWithoutReadingTheHistoryAgain)
{
    Store().AppendAll(KnownHistory());
    WriteSettingsFile(11, 0, 3, 0);
    ShowMain();
    QWidget* window = OpenCharts();
    ASSERT_NE(window, nullptr);
    const auto rateCategories = [this] {
        return qobject_cast<QBarCategoryAxis*>(Chart("RateChart")->axes(Qt::Horizontal)[0])->categories();
    };
    ASSERT_EQ(rateCategories(), (QStringList{"3枚<br>8 / 4", "5枚<br>3 / 3"}));
    Store().Append(Round(HourMs, 0, 7, THistoryOutcome::Won, 1000));   // behind the game's back
    THistoryRow trial = Round(0, 0, 5, THistoryOutcome::Won, 650);
    trial.Kind = THistoryKind::Challenge;
    InstalledHistory()->Append(trial);
    Settle();
    EXPECT_EQ(rateCategories(), (QStringList{"3枚<br>8 / 4", "5枚<br>3 / 3"})) << "a challenge trial reached the charts";

    PlayWin();
    Settle();
    EXPECT_EQ(rateCategories(), (QStringList{"3枚<br>9 / 5", "5枚<br>3 / 3"}));
    // The daily chart, drawn when its tab is chosen, counts the round added too.
    auto* won = Series<QStackedBarSeries>("DailyChart", 0);
    ASSERT_NE(won, nullptr);
    double today = 0;
    for (QBarSet* set : won->barSets())
        today += set->at(set->count() - 1);
    double known = 0;
    for (const THistoryRow& row : KnownHistory())
        if (row.Outcome != THistoryOutcome::Abandoned &&
            QDateTime::fromMSecsSinceEpoch(row.StartedUtcMs).date() == QDate::currentDate())
            ++known;
    EXPECT_EQ(today, known + 1);

    window->close();
    Choose(0);   // opened again: the whole history, the rows behind the game's back with it
    EXPECT_EQ(rateCategories(), (QStringList{"3枚<br>9 / 5", "5枚<br>3 / 3", "7枚<br>1 / 1"}));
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
    EXPECT_TRUE(suggested.ends_with("/Kivora履歴-" + QDate::currentDate().toString("yyyyMMdd").toStdString() + ".csv"))
        << suggested;
    const Bytes bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0xEF, 0xBB, 0xBF}));
    const QJsonArray lines = ReadCsvWithPython(path);
    ASSERT_EQ(lines.size(), 3);
    const auto rows = Rows();
    for (int i = 0; i < 2; ++i) {
        const QJsonArray line = lines[i + 1].toArray();
        ASSERT_EQ(line.size(), 24);   // six a challenge trial's own, the time on the screen, the microseconds, the values not used
        EXPECT_EQ(line[0].toString().toStdString(), IntToStr(rows[static_cast<size_t>(i)].Id));
        // The local time beside the UTC one, to the second, as a spreadsheet reads it.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(rows[static_cast<size_t>(i)].StartedUtcMs);
        EXPECT_EQ(line[2].toString(), local.toString("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(line[6].toString(), "2");
        EXPECT_EQ(line[11].toString(), i == 0 ? "成功" : "失敗");
        EXPECT_EQ(line[12].toString(), i == 0 ? "2" : "0");
        // Nothing reports frames offscreen: not measured, rather than a guess.
        EXPECT_EQ(line[21].toString(), "");
        // Each click in microseconds too, to within half a millisecond of its milliseconds.
        const QStringList ms = line[13].toString().split(' ', Qt::SkipEmptyParts);
        const QStringList us = line[22].toString().split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(us.size(), ms.size()) << line[22].toString().toStdString();
        ASSERT_FALSE(us.isEmpty());
        for (qsizetype k = 0; k < us.size(); ++k)
            EXPECT_LE(std::abs(us[k].toLongLong() - ms[k].toLongLong() * 1000), 500) << us[k].toStdString();
    }
    // Where it went.
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "履歴をCSVファイルに書き出しました：\n" + path);
    Dialogs->Boxes.clear();

    // The next export offers the same folder, and a name given without ".csv" gets it.
    const String bare = Folder.Path("sub/二回目");
    std::filesystem::create_directory(Folder.Path("sub"));
    SetSaveFileAskForTesting([&](const String& s) {
        suggested = s;
        return bare;
    });
    Choose(1);
    EXPECT_EQ(suggested.substr(0, suggested.rfind('/') + 1), Folder.Folder()) << suggested;
    EXPECT_EQ(ReadCsvWithPython(bare + ".csv").size(), 3);
    EXPECT_FALSE(std::filesystem::exists(bare));
    Choose(1);
    EXPECT_EQ(suggested.substr(0, suggested.rfind('/') + 1), Folder.Path("sub/")) << suggested;
    Dialogs->Boxes.clear();

    // Cancelled: nothing written.
    std::filesystem::remove(path);
    SetSaveFileAskForTesting([](const String&) { return String(); });
    Choose(1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// An export that cannot be written says why and leaves no file; one whose history turns
// out damaged partway leaves no file either (the history is set aside, as always).
TEST_F(HistoryWindow, AnExportThatFailsLeavesNoFileAndSaysWhy)
{
    WriteSettingsFile(11, 0, 2, 0);
    ShowMain();
    PlayWin();
    const String folder = Folder.Path("書き出し.csv");
    std::filesystem::create_directory(folder);   // a folder where the file would go
    SetSaveFileAskForTesting([&](const String&) { return folder; });
    Choose(1);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "ファイル " + folder + " を書き込めません（同じ名前のフォルダーがあります）");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(HistoryWindow, AnExportThatMeetsDamagePartwayLeavesNoFile)
{
    // Enough rows for many pages; the file's second half then damaged on the disk.
    std::vector<THistoryRow> rows;
    for (int i = 0; i < 4000; ++i)
        rows.push_back(Round(DayMs - i * 1000, 0, 3 + i % 5, THistoryOutcome::Won, 1000));
    Store().AppendAll(rows);
    Store().Close();   // its log folded into the file
    const String db = Folder.Path("History.db");
    Bytes bytes = ReadFileBytes(db);
    ASSERT_GT(bytes.size(), 64u * 1024);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), 0xFF);
    WriteFileBytes(db, bytes);
    ShowMain();
    const String path = Folder.Path("export.csv");
    SetSaveFileAskForTesting([&](const String&) { return path; });
    Choose(1);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_FALSE(Dialogs->Boxes.empty());
    EXPECT_EQ(Dialogs->Boxes.back().Text, "履歴を最後まで読めなかったため、CSVファイル " + path + " は作りませんでした。");
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Folder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("export.csv")) << entry.path();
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
    EXPECT_EQ(Dialogs->Boxes[0].Text, "履歴を消去してもよろしいですか？\n"
                                      "ゲームの履歴とチャレンジの結果が消えます。\n"
                                      "（成績表と最短時間はそのままです。）");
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
