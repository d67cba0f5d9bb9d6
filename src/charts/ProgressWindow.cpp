// The progress window: charts of the history, in a module of its own that the program
// loads when the player first opens the window (the charts library costs nothing before).
#include "history/ProgressSource.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;
constexpr int RecentDays = 7;
constexpr int DailyDays = 28;   // the last four weeks

bool Finished(const TChartRound& R) { return R.Outcome == 0 || R.Outcome == 1; }

struct TTally {
    int Won = 0, Played = 0;
    void Add(const TChartRound& R)
    {
        ++Played;
        Won += R.Outcome == 0;
    }
    double Rate() const { return Played ? 100.0 * Won / Played : 0.0; }
};

// The local day of a moment, as a day number since 1970, in the offset it was played in.
int64_t LocalDay(int64_t UtcMs, int32_t OffsetMinutes)
{
    const int64_t local = UtcMs + int64_t{OffsetMinutes} * 60000;
    return local >= 0 ? local / DayMs : (local - DayMs + 1) / DayMs;
}

QChart* NewChart(QChartView* View, const QString& Title)
{
    auto* chart = new QChart;
    chart->setTitle(Title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* old = View->chart();
    View->setChart(chart);
    delete old;
    return chart;
}

QValueAxis* RateAxis(QChart* Chart)
{
    auto* axis = new QValueAxis;
    axis->setRange(0, 100);
    axis->setLabelFormat("%d");
    axis->setTitleText("成功率（%）");
    Chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

// A chart, or a short text where it would have nothing to show.
class TChartPage : public QStackedWidget {
public:
    TChartPage(const QString& Name, QWidget* Parent) : QStackedWidget(Parent)
    {
        View = new QChartView(this);
        View->setObjectName(Name);
        View->setRenderHint(QPainter::Antialiasing);
        Note = new QLabel(this);
        Note->setAlignment(Qt::AlignCenter);
        Note->setWordWrap(true);
        addWidget(View);
        addWidget(Note);
    }
    void ShowChart() { setCurrentWidget(View); }
    void ShowNote(const QString& Text)
    {
        Note->setText(Text);
        setCurrentWidget(Note);
    }
    QChartView* View;
    QLabel* Note;
};

class TProgressWindow : public QWidget {
    Q_OBJECT
public:
    TProgressWindow(TProgressSource* Source, QWidget* Parent) : QWidget(Parent, Qt::Dialog), FSource(Source)
    {
        setObjectName("ProgressWindow");
        setWindowTitle("記録のグラフ");
        resize(640, 460);

        FPages = new QStackedWidget(this);
        FEmpty = new QLabel("まだ履歴がありません。\nラウンドを遊ぶと、ここに成績のグラフが表示されます。", FPages);
        FEmpty->setObjectName("EmptyHistory");
        FEmpty->setAlignment(Qt::AlignCenter);
        FEmpty->setWordWrap(true);
        FTabs = new QTabWidget(FPages);
        FTabs->setObjectName("ChartTabs");
        FPages->addWidget(FEmpty);
        FPages->addWidget(FTabs);

        FRate = new TChartPage("RateChart", FTabs);
        FTabs->addTab(FRate, "枚数別の成功率(&1)");
        FTabs->addTab(WithCountChoice(FShowCount, "ShowTimeCount", FShow = new TChartPage("ShowTimeChart", nullptr)),
                      "表示時間と成功率(&2)");
        FTabs->addTab(WithCountChoice(FMemoCount, "MemorizeCount", FMemo = new TChartPage("MemorizeChart", nullptr)),
                      "記憶時間の推移(&3)");
        FDaily = new TChartPage("DailyChart", FTabs);
        FTabs->addTab(FDaily, "日ごとのラウンド数(&4)");

        auto* close = new QPushButton("閉じる(&C)", this);
        close->setObjectName("CloseButton");
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(FPages);
        layout->addLayout(buttons);

        connect(FShowCount, &QComboBox::currentIndexChanged, this, [this] { FillShowTimes(); });
        connect(FMemoCount, &QComboBox::currentIndexChanged, this, [this] { FillMemorizing(); });
        connect(FTabs, &QTabWidget::currentChanged, this, [this] { FillCurrent(); });
        Refresh();
    }

public slots:
    // Reads the history again and redraws every chart.
    void Refresh()
    {
        FRounds = FSource->Rounds();
        FNow = FSource->NowUtcMs();
        const bool any = std::any_of(FRounds.begin(), FRounds.end(), Finished);
        FPages->setCurrentWidget(any ? static_cast<QWidget*>(FTabs) : FEmpty);
        FillCounts(FShowCount, 0, false);
        FillCounts(FMemoCount, 1, true);
        FFilled.fill(false);
        FillCurrent();
    }

private:
    // Only the chart in sight is drawn; the others when their tab is chosen, so that
    // opening the window with a long history stays quick.
    void FillCurrent()
    {
        const int tab = FTabs->currentIndex();
        if (tab < 0 || FFilled[static_cast<size_t>(tab)])
            return;
        FFilled[static_cast<size_t>(tab)] = true;
        switch (tab) {
        case 0:
            return FillRates();
        case 1:
            return FillShowTimes();
        case 2:
            return FillMemorizing();
        default:
            return FillDaily();
        }
    }

    QWidget* WithCountChoice(QComboBox*& Choice, const QString& Name, TChartPage* Page)
    {
        auto* page = new QWidget;
        Choice = new QComboBox(page);
        Choice->setObjectName(Name);
        auto* label = new QLabel("枚数(&N)：", page);
        label->setBuddy(Choice);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(Choice);
        row->addStretch();
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(row);
        Page->setParent(page);
        layout->addWidget(Page);
        return page;
    }

    // The card counts that have rounds of this mode (won ones only, when WonOnly); the
    // choice stays where it was, or goes to the count of the latest such round.
    void FillCounts(QComboBox* Choice, int Mode, bool WonOnly)
    {
        const QVariant kept = Choice->currentData();
        std::set<int> counts;
        int latest = -1;
        for (const TChartRound& r : FRounds)
            if (Finished(r) && r.DisplayMode == Mode && (!WonOnly || r.Outcome == 0)) {
                counts.insert(r.CardCount);
                latest = r.CardCount;
            }
        const QSignalBlocker block(Choice);
        Choice->clear();
        for (const int count : counts)
            Choice->addItem(QString("%1 枚").arg(count), count);
        int at = Choice->findData(kept.isValid() ? kept : QVariant(latest));
        if (at < 0)
            at = Choice->findData(latest);
        Choice->setCurrentIndex(at);
    }

    void FillRates()
    {
        std::map<int, std::pair<TTally, TTally>> byCount;   // all time, last 7 days
        for (const TChartRound& r : FRounds) {
            if (!Finished(r))
                continue;
            auto& [all, recent] = byCount[r.CardCount];
            all.Add(r);
            if (r.StartedUtcMs >= FNow - RecentDays * DayMs)
                recent.Add(r);
        }
        QChart* chart = NewChart(FRate->View, "枚数別の成功率（棒の下は回数：全期間 / 最近7日）");
        if (byCount.empty())
            return FRate->ShowNote("まだ成功・失敗で終わったラウンドがありません。");
        auto* all = new QBarSet("全期間");
        auto* recent = new QBarSet("最近7日");
        QStringList categories;
        for (const auto& [count, tallies] : byCount) {
            all->append(tallies.first.Rate());
            recent->append(tallies.second.Rate());
            categories << QString("%1枚\n%2 / %3").arg(count).arg(tallies.first.Played).arg(tallies.second.Played);
        }
        auto* series = new QBarSeries;
        series->append(all);
        series->append(recent);
        chart->addSeries(series);
        auto* axisX = new QBarCategoryAxis;
        axisX->append(categories);
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        series->attachAxis(RateAxis(chart));
        FRate->ShowChart();
    }

    void FillShowTimes()
    {
        const int count = FShowCount->currentData().toInt();
        QChart* chart = NewChart(FShow->View, QString("時間一定モード %1 枚：表示時間ごとの成功率").arg(count));
        std::map<int32_t, TTally> byTime;
        for (const TChartRound& r : FRounds)
            if (Finished(r) && r.DisplayMode == 0 && r.CardCount == count && r.ShownMs >= 0)
                byTime[r.ShownMs].Add(r);
        if (byTime.empty())
            return FShow->ShowNote("時間一定モードで終わったラウンドがまだありません。");
        auto* series = new QLineSeries;
        series->setName("成功率");
        series->setPointsVisible(true);
        for (const auto& [ms, tally] : byTime)
            series->append(ms / 1000.0, tally.Rate());
        chart->addSeries(series);
        auto* axisX = new QValueAxis;
        const double low = byTime.begin()->first / 1000.0, high = byTime.rbegin()->first / 1000.0;
        axisX->setRange(std::max(0.0, low - 0.5), high + 0.5);
        axisX->setLabelFormat("%.1f");
        axisX->setTitleText("表示時間（秒）");
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        series->attachAxis(RateAxis(chart));
        FShow->ShowChart();
    }

    void FillMemorizing()
    {
        const int count = FMemoCount->currentData().toInt();
        QChart* chart = NewChart(FMemo->View, QString("時間計測モード %1 枚：成功したラウンドの記憶時間").arg(count));
        QList<QPointF> points;
        double longest = 0;
        for (const TChartRound& r : FRounds)
            if (r.Outcome == 0 && r.DisplayMode == 1 && r.CardCount == count && r.ShownMs >= 0) {
                points.append({static_cast<qreal>(r.StartedUtcMs), r.ShownMs / 1000.0});
                longest = std::max(longest, r.ShownMs / 1000.0);
            }
        if (points.isEmpty())
            return FMemo->ShowNote("時間計測モードで成功したラウンドがまだありません。");
        auto* times = new QScatterSeries;
        times->setName("記憶時間");
        times->setMarkerSize(7);
        times->replace(points);   // all at once: one signal, not one per point
        chart->addSeries(times);
        qreal first = points.front().x(), last = points.back().x();
        if (last - first < 60 * 60 * 1000) {
            first -= 30 * 60 * 1000;
            last += 30 * 60 * 1000;
        }
        if (const int32_t record = FSource->ShortestTime(count); record > 0) {
            auto* line = new QLineSeries;
            line->setName(QString("最短記録 %1 秒").arg(record / 1000.0, 0, 'f', 1));
            line->append(first, record / 1000.0);
            line->append(last, record / 1000.0);
            chart->addSeries(line);
            longest = std::max(longest, record / 1000.0);
        }
        auto* axisX = new QDateTimeAxis;
        axisX->setFormat("M/d");
        axisX->setTitleText("日付");
        axisX->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
        chart->addAxis(axisX, Qt::AlignBottom);
        auto* axisY = new QValueAxis;
        axisY->setRange(0, longest * 1.1 + 0.1);
        axisY->setLabelFormat("%.1f");
        axisY->setTitleText("記憶時間（秒）");
        chart->addAxis(axisY, Qt::AlignLeft);
        for (QAbstractSeries* series : chart->series()) {
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        }
        FMemo->ShowChart();
    }

    void FillDaily()
    {
        QChart* chart = NewChart(FDaily->View, "日ごとのラウンド数（最近4週間、成功と失敗）");
        const int32_t offsetNow = QDateTime::currentDateTime().offsetFromUtc() / 60;
        const int64_t today = LocalDay(FNow, offsetNow);
        std::vector<int> perDay(DailyDays, 0);
        for (const TChartRound& r : FRounds) {
            const int64_t back = today - LocalDay(r.StartedUtcMs, r.UtcOffsetMinutes);
            if (Finished(r) && back >= 0 && back < DailyDays)
                ++perDay[static_cast<size_t>(DailyDays - 1 - back)];
        }
        auto* set = new QBarSet("ラウンド数");
        QStringList days;
        int most = 0;
        for (int i = 0; i < DailyDays; ++i) {
            set->append(perDay[static_cast<size_t>(i)]);
            most = std::max(most, perDay[static_cast<size_t>(i)]);
            const QDate date = QDate(1970, 1, 1).addDays(today - (DailyDays - 1 - i));
            days << date.toString("M/d");
        }
        auto* series = new QBarSeries;
        series->append(set);
        chart->addSeries(series);
        auto* axisX = new QBarCategoryAxis;
        axisX->append(days);
        axisX->setLabelsAngle(-90);
        chart->addAxis(axisX, Qt::AlignBottom);
        auto* axisY = new QValueAxis;
        axisY->setRange(0, std::max(most, 1));
        axisY->setLabelFormat("%d");
        axisY->setTitleText("ラウンド数");
        chart->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        chart->legend()->hide();
        FDaily->ShowChart();
    }

    TProgressSource* FSource;
    std::vector<TChartRound> FRounds;
    std::array<bool, 4> FFilled{};
    int64_t FNow = 0;
    QStackedWidget* FPages;
    QLabel* FEmpty;
    QTabWidget* FTabs;
    TChartPage *FRate, *FShow, *FMemo, *FDaily;
    QComboBox *FShowCount = nullptr, *FMemoCount = nullptr;
};

} // namespace

extern "C" QWidget* KvrMakeProgressWindow(TProgressSource* Source, QWidget* Parent)
{
    return new TProgressWindow(Source, Parent);
}

#include "ProgressWindow.moc"
