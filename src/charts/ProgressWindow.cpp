// The progress window: charts of the history, in a module of its own that the program
// loads when the player first opens the window (the charts library costs nothing before).
// Its texts are written in Japanese and shown in the language in use (the module sees no
// layer of the game: Qt's own tr() and the translators the game installs); when the
// language changes, the window shows them again and draws its chart anew.
#include "history/ProgressSource.h"

#include "ChartData.h"
#include "ChartFit.h"
#include "DateAxis.h"
#include "FittingTabs.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBrush>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QShortcut>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

using namespace ChartData;

QChart* NewChart(QChartView* View, const QString& Title)
{
    auto* chart = new QChart;
    chart->setTitle(Title);
    View->setAccessibleName(Title);   // what assistive tools call the chart
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* old = View->chart();
    View->setChart(chart);
    delete old;
    return chart;
}

// The success rate from 0 to 100 %, a tick every 20 % where there is room (else every 25 or
// 50 %: 100 always has its tick). Lines and points keep a margin above 100 and below 0, so
// that a point at either end is drawn whole.
QValueAxis* RateAxis(QChart* Chart, bool Margin, const QString& Title)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(Title);
    Chart->addAxis(axis, Qt::AlignLeft);
    const ChartFit::TRange range = Margin ? ChartFit::TRange{-6, 106} : ChartFit::TRange{0, 100};
    ChartFit::KeepTicksFitting(Chart, axis, {{20, 25, 50, 100}, [range](double) { return range; }, [](double) { return "%d"; }});
    return axis;
}

// A count from 0: whole numbers only, each once, up to at least Most, in at most five steps.
QValueAxis* CountAxis(QChart* Chart, int Most, const QString& Title)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(Title);
    Chart->addAxis(axis, Qt::AlignLeft);
    const int most = std::max(Most, 1);
    ChartFit::KeepTicksFitting(Chart, axis,
                               {ChartFit::NiceSteps(1, most, 5),
                                [most](double Step) { return ChartFit::TRange{0, std::ceil(most / Step) * Step}; },
                                [](double) { return "%d"; }});
    return axis;
}

// The labels under the rate bars: the count and, below it (or after it, in one line), the
// rounds behind its bars, all time / last 7 days. Labels are HTML: <br> breaks the line.
QStringList RateCategories(const QStringList& Names, const std::vector<std::pair<QString, QString>>& Played, bool TwoLines)
{
    QStringList labels;
    for (qsizetype i = 0; i < Names.size(); ++i)
        labels << Names[i] + (TwoLines ? "<br>" : " ") + Played[static_cast<size_t>(i)].first + " / " +
                      Played[static_cast<size_t>(i)].second;
    return labels;
}

// The labels under the rate bars in a font that leaves each its bar's width; when even the
// least font does not, turned upright in one line, each as wide as a line is high, in the
// largest font whose line that width holds and whose labels the chart leaves whole: it gives
// the axes below the plot at most 0.4 of the height between the title and the legend, and
// cuts a longer label (a longer language's words need that).
void FitRateCategories(QChart* Chart, QBarCategoryAxis* Axis, const QStringList& Names,
                       const std::vector<std::pair<QString, QString>>& Played, const QFont& Font)
{
    // The chart cuts a label at its share of the axis's length, one more than the bars.
    const double room = ChartFit::PlotPixels(Chart, Qt::Horizontal) / (Names.size() + 1);
    const QStringList labels = RateCategories(Names, Played, true);
    const double least = Font.pointSizeF() * ChartFit::LeastShare();
    const auto largest = [&](const std::function<bool(const QFont&)>& Fits) {
        QFont font = Font;
        for (double size = Font.pointSizeF(); size >= least; size -= 0.25) {
            font.setPointSizeF(size);
            if (Fits(font))
                return std::optional<QFont>(font);
        }
        return std::optional<QFont>();
    };
    std::optional<QFont> font = largest([&](const QFont& f) {
        return std::all_of(labels.begin(), labels.end(), [&](const QString& l) { return ChartFit::LabelWidth(f, l) <= room; });
    });
    const bool across = font.has_value();
    if (!across) {
        QFont smallest = Font;
        smallest.setPointSizeF(least);
        const QLegend* legend = Chart->legend();
        const double below = legend->isVisible() && legend->alignment() == Qt::AlignBottom
                                 ? legend->geometry().top()
                                 : Chart->size().height() - Chart->margins().bottom();
        const double length = 0.4 * (below - Chart->plotArea().top());
        const QStringList upright = RateCategories(Names, Played, false);
        font = largest([&](const QFont& f) {
                   return ChartFit::LabelHeight(f) <= room && std::all_of(upright.begin(), upright.end(), [&](const QString& l) {
                              return ChartFit::LabelWidth(f, l) <= length;
                          });
               }).value_or(smallest);
    }
    if (Axis->labelsFont() != *font)
        Axis->setLabelsFont(*font);
    if (Axis->labelsAngle() != (across ? 0 : -90))
        Axis->setLabelsAngle(across ? 0 : -90);
    if (const QStringList shown = across ? labels : RateCategories(Names, Played, false); Axis->categories() != shown)
        Axis->setCategories(shown);
}

QString Percent(double Rate) { return QString::number(Rate, 'f', 1) + " %"; }

// A chart, or a short text where it would have nothing to show.
class TChartPage : public QStackedWidget {
public:
    TChartPage(const QString& Name, QWidget* Parent) : QStackedWidget(Parent)
    {
        View = new QChartView(this);
        View->setObjectName(Name);
        View->setRenderHint(QPainter::Antialiasing);
        View->setFrameShape(QFrame::NoFrame);   // the chart's own background is frame enough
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
    TProgressWindow(TProgressSource* Source, QWidget* Parent) : QWidget(Parent, Qt::Window), FSource(Source)
    {
        setObjectName("ProgressWindow");
        resize(640, 460);

        FPages = new QStackedWidget(this);
        FEmpty = new QLabel(FPages);
        FEmpty->setObjectName("EmptyHistory");
        FEmpty->setAlignment(Qt::AlignCenter);
        FEmpty->setWordWrap(true);
        FTabs = new TFittingTabs(FPages);
        FTabs->setObjectName("ChartTabs");
        FFailed = new QLabel(FPages);
        FFailed->setObjectName("ReadFailed");
        FFailed->setAlignment(Qt::AlignCenter);
        FFailed->setWordWrap(true);
        // Beside the charts: rows of the history that could not be used, a history open
        // read-only.
        FNote = new QLabel(this);
        FNote->setObjectName("ReadNote");
        FNote->setWordWrap(true);
        FNote->hide();
        FPages->addWidget(FEmpty);
        FPages->addWidget(FTabs);
        FPages->addWidget(FFailed);

        FRate = new TChartPage("RateChart", FTabs);
        FTabs->addTab(FRate, QString());
        FTabs->addTab(WithCountChoice(FShowCount, FShowCountLabel, "ShowTimeCount", FShow = new TChartPage("ShowTimeChart", nullptr)),
                      QString());
        FTabs->addTab(WithCountChoice(FMemoCount, FMemoCountLabel, "MemorizeCount", FMemo = new TChartPage("MemorizeChart", nullptr)),
                      QString());
        FDaily = new TChartPage("DailyChart", FTabs);
        FTabs->addTab(FDaily, QString());

        FClose = new QPushButton(this);
        FClose->setObjectName("CloseButton");
        connect(FClose, &QPushButton::clicked, this, &QWidget::close);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        // The value under the mouse pointer, for a bar or a point.
        FHover = new QLabel(this);
        FHover->setObjectName("HoverValue");
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(FHover, 1);
        buttons->addWidget(FClose);
        auto* layout = new QVBoxLayout(this);
        // Tight, so that a window shrunk to a small screen leaves its charts the room.
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(4);
        layout->addWidget(FNote);
        layout->addWidget(FPages);
        layout->addLayout(buttons);

        connect(FShowCount, &QComboBox::currentIndexChanged, this, [this] { FillShowTimes(); });
        connect(FMemoCount, &QComboBox::currentIndexChanged, this, [this] { FillMemorizing(); });
        connect(FTabs, &QTabWidget::currentChanged, this, [this] { FillCurrent(); });
        ShowTexts();
        Refresh();
    }

public slots:
    // Reads the history again and redraws every chart.
    void Refresh()
    {
        FRounds = FSource->Rounds();
        FProblem = QString::fromStdString(FSource->ReadProblem());
        // A history that could not be read is not an empty one.
        ShowProblem();
        ShowNote();
        FReadFailed = !FProblem.isEmpty();
        Redraw();
    }

    // Adds the rounds kept since the last reading, without reading the history again, and
    // redraws the chart in sight (the others when their tab is chosen).
    void AddNewRounds()
    {
        const std::vector<TChartRound> added = FSource->NewRounds();
        if (added.empty() || FReadFailed)
            return;   // after a failed reading, the next opening reads the whole history
        FRounds.insert(FRounds.end(), added.begin(), added.end());
        // The choices of card count change only with a count they do not offer yet.
        const bool newCount = std::any_of(added.begin(), added.end(), [this](const TChartRound& r) {
            return Finished(r) && (r.DisplayMode == 0 ? FShowCount : FMemoCount)->findData(r.CardCount) < 0;
        });
        Redraw(newCount);
    }

protected:
    // Qt sends this when the game puts another language in use: every text again in it, the
    // chart in sight drawn anew (its texts take other room), the others when their tab is
    // chosen; the tab, the card counts chosen and the window's place and size stay.
    void changeEvent(QEvent* Event) override
    {
        if (Event->type() == QEvent::LanguageChange) {
            ShowTexts();
            ShowProblem();
            Redraw();
        }
        QWidget::changeEvent(Event);
    }

private:
    // The window's own texts, besides its charts'.
    void ShowTexts()
    {
        setWindowTitle(tr("記録のグラフ"));
        FEmpty->setText(tr("まだ履歴がありません。\nラウンドを遊ぶと、ここに成績のグラフが表示されます。"));
        FTabs->SetCaptions({tr("枚数別の成功率(&1)"), tr("表示時間と成功率(&2)"), tr("記憶時間の推移(&3)"),
                            tr("日ごとのラウンド数(&4)")});
        for (QLabel* label : {FShowCountLabel, FMemoCountLabel})
            label->setText(tr("枚数(&N)："));
        FClose->setText(tr("閉じる(&C)"));
        ShowNote();
    }

    // The reason comes from the history as it was told; only the window's words change.
    void ShowProblem() { FFailed->setText(tr("履歴を読み込めませんでした。\n") + FProblem); }
    // The history's note, in the language in use.
    void ShowNote()
    {
        const QString note = QString::fromStdString(FSource->ReadNote());
        FNote->setText(note);
        FNote->setVisible(!note.isEmpty());
    }

    void Redraw(bool Counts = true)
    {
        FNow = FSource->NowUtcMs();
        const bool any = std::any_of(FRounds.begin(), FRounds.end(), Finished);
        FPages->setCurrentWidget(FReadFailed ? static_cast<QWidget*>(FFailed)
                                 : any       ? static_cast<QWidget*>(FTabs)
                                             : FEmpty);
        FHover->clear();
        if (Counts) {
            FillCounts(FShowCount, 0, false);
            FillCounts(FMemoCount, 1, true);
        }
        FFilled.fill(false);
        FillCurrent();
    }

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

    QWidget* WithCountChoice(QComboBox*& Choice, QLabel*& Label, const QString& Name, TChartPage* Page)
    {
        auto* page = new QWidget;
        Choice = new QComboBox(page);
        Choice->setObjectName(Name);
        auto* label = Label = new QLabel(page);
        label->setBuddy(Choice);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(4, 0, 0, 0);
        row->addWidget(label);
        row->addWidget(Choice);
        row->addStretch();
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(2);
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
            Choice->addItem(tr("%n 枚", nullptr, count), count);
        int at = Choice->findData(kept.isValid() ? kept : QVariant(latest));
        if (at < 0)
            at = Choice->findData(latest);
        Choice->setCurrentIndex(at);
    }

    void ShowHover(const QString& Text) { FHover->setText(Text); }

    void FillRates()
    {
        const auto byCount = RatesByCount(FRounds, FNow);   // all time, last 7 days
        QChart* chart = NewChart(FRate->View, tr("枚数別の成功率（棒の下は回数：全期間 / 最近7日）"));
        if (byCount.empty())
            return FRate->ShowNote(tr("まだ成功・失敗で終わったラウンドがありません。"));
        auto* all = new QBarSet(tr("全期間"));
        auto* recent = new QBarSet(tr("最近7日"));
        QStringList names;   // "3枚"
        std::vector<std::pair<QString, QString>> played;   // the rounds behind each bar: all time, last 7 days
        std::vector<std::pair<TTally, TTally>> tallies;
        for (const auto& [count, tally] : byCount) {
            all->append(tally.first.Rate());
            recent->append(tally.second.Rate());
            //: Under a bar: the card count. Kept short, the bars are narrow.
            names << tr("%n枚", nullptr, count);
            // No round in the last 7 days is no bar, said under it: not a rate of 0 %.
            //: Under a bar: no round in the last 7 days. Kept short.
            const QString none = tr("なし");
            played.emplace_back(QString::number(tally.first.Played),
                                tally.second.Played ? QString::number(tally.second.Played) : none);
            tallies.push_back(tally);
        }
        auto* series = new QBarSeries;
        series->append(all);
        series->append(recent);
        chart->addSeries(series);
        auto* axisX = new QBarCategoryAxis;
        axisX->append(RateCategories(names, played, true));
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        series->attachAxis(RateAxis(chart, false, tr("成功率（%）")));
        ChartFit::Compact(chart, FRate->View->font());
        ChartFit::OnPlotArea(chart, [chart, axisX, names, played, font = axisX->labelsFont()] {
            FitRateCategories(chart, axisX, names, played, font);
        });
        connect(series, &QBarSeries::hovered, this, [this, all, names, tallies](bool on, int index, QBarSet* set) {
            if (!on || index < 0 || index >= static_cast<int>(tallies.size()))
                return ShowHover(QString());
            const TTally& t = set == all ? tallies[static_cast<size_t>(index)].first : tallies[static_cast<size_t>(index)].second;
            const QString& count = names[index];
            if (!t.Played) {
                //: The bar under the mouse, of a period with no round: its period and card count.
                return ShowHover(tr("%1 %2：ラウンドなし").arg(set->label(), count));
            }
            //: The bar under the mouse: its period, card count, rate, rounds played (%4) and won (%5).
            ShowHover(tr("%1 %2：%3（%4回中%5回成功）").arg(set->label(), count, Percent(t.Rate())).arg(t.Played).arg(t.Won));
        });
        FRate->ShowChart();
    }

    void FillShowTimes()
    {
        const int count = FShowCount->currentData().toInt();
        QChart* chart = NewChart(FShow->View, tr("時間一定モード %n 枚：表示時間ごとの成功率", nullptr, count));
        const std::map<int32_t, TTally> byTime = RatesByShownTime(FRounds, count);
        if (byTime.empty())
            return FShow->ShowNote(tr("時間一定モードで終わったラウンドがまだありません。"));
        auto* series = new QLineSeries;
        series->setName(tr("成功率"));
        series->setPointsVisible(true);
        for (const auto& [ms, tally] : byTime)
            series->append(ms / 1000.0, tally.Rate());
        chart->addSeries(series);
        // Whole tenths of a second: each tick's label is the time at that tick.
        auto* axisX = new QValueAxis;
        axisX->setTitleText(tr("表示時間（秒）"));
        chart->addAxis(axisX, Qt::AlignBottom);
        const auto [lowTenths, highTenths] = ShownTimeTenths(byTime);
        ChartFit::KeepTicksFitting(chart, axisX,
                                   {ChartFit::NiceSteps(0.1, (highTenths - lowTenths) / 10.0, 8),
                                    [lowTenths, highTenths](double Step) {
                                        const int64_t tenths = std::max<int64_t>(std::llround(Step * 10), 1);
                                        return ChartFit::TRange{lowTenths / tenths * tenths / 10.0,
                                                                (highTenths + tenths - 1) / tenths * tenths / 10.0};
                                    },
                                    [](double) { return "%.1f"; }});
        series->attachAxis(axisX);
        series->attachAxis(RateAxis(chart, true, tr("成功率（%）")));
        // One line, named by the rate axis's title: its legend would say nothing more.
        chart->legend()->hide();
        ChartFit::Compact(chart, FShow->View->font());
        connect(series, &QLineSeries::hovered, this, [this, byTime](const QPointF& point, bool on) {
            const auto found = byTime.find(static_cast<int32_t>(std::lround(point.x() * 1000)));
            if (!on || found == byTime.end())
                return ShowHover(QString());
            //: The point under the mouse: its display time, rate, rounds played (%3) and won (%4).
            ShowHover(tr("表示 %1 秒：%2（%3回中%4回成功）")
                          .arg(found->first / 1000.0, 0, 'f', 1)
                          .arg(Percent(found->second.Rate()))
                          .arg(found->second.Played)
                          .arg(found->second.Won));
        });
        FShow->ShowChart();
    }

    void FillMemorizing()
    {
        const int count = FMemoCount->currentData().toInt();
        QChart* chart = NewChart(FMemo->View, tr("時間計測モード %n 枚：成功したラウンドの記憶時間", nullptr, count));
        QList<QPointF> points;
        double longest = 0;
        for (const auto& [started, ms] : MemorisingTimes(FRounds, count)) {
            points.append({static_cast<qreal>(started), ms / 1000.0});
            longest = std::max(longest, ms / 1000.0);
        }
        if (points.isEmpty())
            return FMemo->ShowNote(tr("時間計測モードで成功したラウンドがまだありません。"));
        auto* times = new QScatterSeries;
        times->setName(tr("記憶時間"));
        times->setMarkerSize(7);
        times->replace(points);   // all at once: one signal, not one per point
        chart->addSeries(times);
        const auto [earliest, latest] =
            std::minmax_element(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        const qint64 first = static_cast<qint64>(earliest->x()), last = static_cast<qint64>(latest->x());
        auto* axisX = new QDateTimeAxis;
        chart->addAxis(axisX, Qt::AlignBottom);
        QLineSeries* line = nullptr;
        const int32_t record = FSource->ShortestTime(count);
        if (record > 0) {
            line = new QLineSeries;
            //: In the legend: the line of the shortest memorising time, in seconds.
            line->setName(tr("最短記録 %1 秒").arg(record / 1000.0, 0, 'f', 1));
            chart->addSeries(line);
            longest = std::max(longest, record / 1000.0);
        }
        auto* axisY = new QValueAxis;
        axisY->setTitleText(tr("記憶時間（秒）"));
        chart->addAxis(axisY, Qt::AlignLeft);
        for (QAbstractSeries* series : chart->series()) {
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        }
        // A margin above the longest time, so that its point is drawn whole.
        const double top = longest * 1.05;
        ChartFit::KeepTicksFitting(
            chart, axisY,
            {ChartFit::NiceSteps(0.1, top, 6), [top](double Step) { return ChartFit::TRange{0, (std::floor(top / Step) + 1) * Step}; },
             [](double Step) { return Step < 1 ? "%.1f" : "%.0f"; }});
        ChartFit::Compact(chart, FMemo->View->font());
        const QString dated = tr("日付"), timed = tr("日時");
        const auto fitDates = [chart, axisX, line, record, first, last, dated, timed] {
            const TDateTicks ticks =
                FittingDateTicks(first, last, axisX->labelsFont(), ChartFit::PlotPixels(chart, Qt::Horizontal));
            // Each change lays the chart out again: only what differs.
            if (axisX->format() != ticks.Format)
                axisX->setFormat(ticks.Format);
            if (axisX->tickCount() != ticks.Ticks)
                axisX->setTickCount(ticks.Ticks);
            if (const QString& title = ticks.Hours ? timed : dated; axisX->titleText() != title)
                axisX->setTitleText(title);
            if (axisX->min() != ticks.From || axisX->max() != ticks.To)
                axisX->setRange(ticks.From, ticks.To);
            // The record's line runs across the whole axis.
            const QList<QPointF> across{{static_cast<qreal>(ticks.From.toMSecsSinceEpoch()), record / 1000.0},
                                        {static_cast<qreal>(ticks.To.toMSecsSinceEpoch()), record / 1000.0}};
            if (line && line->points() != across)
                line->replace(across);
        };
        fitDates();
        ChartFit::OnPlotArea(chart, fitDates);
        connect(times, &QScatterSeries::hovered, this, [this](const QPointF& point, bool on) {
            if (!on)
                return ShowHover(QString());
            //: The date and time of a round under the mouse (QDateTime::toString).
            const QString format = tr("yyyy/M/d H:mm");
            //: The point under the mouse: when the round was played, its memorising time in seconds.
            ShowHover(tr("%1：%2 秒")
                          .arg(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x())).toString(format))
                          .arg(point.y(), 0, 'f', 1));
        });
        FMemo->ShowChart();
    }

    void FillDaily()
    {
        QChart* chart = NewChart(FDaily->View, tr("日ごとのラウンド数（最近4週間、成功と失敗）"));
        const int32_t offsetNow = QDateTime::currentDateTime().offsetFromUtc() / 60;
        const int64_t today = LocalDay(FNow, offsetNow);
        // Each round on the day of the clock it was played by (its own offset).
        const auto [won, lost] = DailyCounts(FRounds, today);
        auto* wonSet = new QBarSet(tr("成功"));
        auto* lostSet = new QBarSet(tr("失敗"));
        wonSet->setColor(QColor(0x3C, 0x9A, 0x4F));
        lostSet->setColor(QColor(0xD0, 0x55, 0x3F));
        std::vector<QDate> dates;
        int most = 0;
        for (int i = 0; i < DailyDays; ++i) {
            wonSet->append(won[static_cast<size_t>(i)]);
            lostSet->append(lost[static_cast<size_t>(i)]);
            most = std::max(most, won[static_cast<size_t>(i)] + lost[static_cast<size_t>(i)]);
            dates.push_back(QDate(1970, 1, 1).addDays(today - (DailyDays - 1 - i)));
        }
        auto* series = new QStackedBarSeries;
        series->append(wonSet);
        series->append(lostSet);
        chart->addSeries(series);
        // A date under every seventh bar, from today back: 28 dates side by side do not
        // fit under bars this narrow. Each bar's own date is told on hover.
        auto* axisX = new QCategoryAxis;
        axisX->setRange(-0.5, DailyDays - 0.5);
        axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        //: A day's date under its bar (QDateTime::toString), kept short.
        const QString format = tr("M/d");
        for (int i = (DailyDays - 1) % 7; i < DailyDays; i += 7)
            axisX->append(dates[static_cast<size_t>(i)].toString(format), i);
        axisX->setGridLineVisible(false);
        axisX->setTitleText(tr("日付"));
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        series->attachAxis(CountAxis(chart, most, tr("ラウンド数")));
        ChartFit::Compact(chart, FDaily->View->font());
        // Today's date stands under the last bar, half a bar from the axis's end: the chart's
        // margin holds the rest of it.
        const int half = static_cast<int>(std::ceil(ChartFit::LabelWidth(axisX->labelsFont(), axisX->categoriesLabels().last()) / 2));
        QMargins margins = chart->margins();
        margins.setRight(std::max(margins.right(), half));
        chart->setMargins(margins);
        connect(series, &QStackedBarSeries::hovered, this, [this, dates, won, lost](bool on, int index) {
            if (!on || index < 0 || index >= DailyDays)
                return ShowHover(QString());
            const size_t i = static_cast<size_t>(index);
            //: A day's date under the mouse (QDateTime::toString).
            const QString format = tr("yyyy/M/d");
            //: The day under the mouse: its date, its rounds (%n), won (%2) and lost (%3).
            ShowHover(tr("%1：%n回（成功 %2、失敗 %3）", nullptr, won[i] + lost[i])
                          .arg(dates[i].toString(format))
                          .arg(won[i])
                          .arg(lost[i]));
        });
        FDaily->ShowChart();
    }

    TProgressSource* FSource;
    std::vector<TChartRound> FRounds;
    std::array<bool, 4> FFilled{};
    int64_t FNow = 0;
    bool FReadFailed = false;   // the last reading failed: the rounds are not the history
    QString FProblem;           // why, as the history told it
    QStackedWidget* FPages;
    QLabel* FEmpty;
    QLabel* FFailed;
    QLabel* FHover;
    QLabel* FNote;
    QLabel *FShowCountLabel = nullptr, *FMemoCountLabel = nullptr;
    QPushButton* FClose;
    TFittingTabs* FTabs;
    TChartPage *FRate, *FShow, *FMemo, *FDaily;
    QComboBox *FShowCount = nullptr, *FMemoCount = nullptr;
};

} // namespace

extern "C" QWidget* KvrMakeProgressWindow(TProgressSource* Source, QWidget* Parent)
{
    return new TProgressWindow(Source, Parent);
}

#include "ProgressWindow.moc"
