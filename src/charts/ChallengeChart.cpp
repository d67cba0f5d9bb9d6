// The challenge result's chart: rate right against display time, the player's line beside
// the study's students and chimpanzee as marks at the times the paper gives a figure for
// (a line between them would show figures it does not give). The player's points are
// markers in each time's colour and shape, larger than the study's marks and drawn over
// them; the study's marks stand just beside the time, the students left, the chimpanzee
// right, so that a figure equal to the player's stays in sight.
#include "lab/ChallengeChart.h"
#include "ChallengeMarks.h"
#include "ChallengeView.h"
#include "ChartFit.h"
#include "RateAxis.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <vector>

namespace {

// The study's marks clear of the player's marker at the same time and value.
constexpr double StudyAside = (ChallengeMarks::PlayerSize + ChallengeMarks::StudySize) / 2 + 1;

// Shortest display time first; times without a figure are left out.
template <class TAdd>
void EachFigure(const TChallengeChartPoint* Points, int Count, double TChallengeChartPoint::*Rate, TAdd Add)
{
    for (int i = Count - 1; i >= 0; --i)
        if (Points[i].*Rate >= 0)
            Add(i, Points[i].DisplayMs, Points[i].*Rate);
}

QScatterSeries* StudyMarks(const QString& Name, const QString& ObjectName, const TChallengeChartPoint* Points, int Count,
                           double TChallengeChartPoint::*Rate, QScatterSeries::MarkerShape Shape)
{
    QScatterSeries* series = ChallengeMarks::StudyMarks(Name, ObjectName, Shape);
    EachFigure(Points, Count, Rate, [series](int Index, int Ms, double Value) {
        series->append(Ms, Value);
        series->setPointConfiguration(series->count() - 1,
                                      {{QXYSeries::PointConfiguration::Color, ChallengeMarks::TimeColour(Index)}});
    });
    return series;
}

QChart* DrawChart(const TChallengeChartPoint* Points, int Count, const QFont& Font)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    auto* time = new QValueAxis;
    time->setTitleText(ChallengeCharts::tr("表示時間（ms）"));
    chart->addAxis(time, Qt::AlignBottom);
    // Room on both sides of the shortest and longest display times, ticks every 100 ms.
    ChartFit::KeepTicksFitting(chart, time,
                               {{100, 200}, [](double) { return ChartFit::TRange{150, 700}; }, [](double) { return "%d"; }});
    QValueAxis* rate = MakeRateAxis(chart);

    // The study's marks first, then the player's line, then the player's markers: each drawn
    // over the ones before.
    auto* line = new QLineSeries;
    //: The player's line, named in no legend; the study's students and chimpanzee stand beside it.
    line->setName(ChallengeCharts::tr("あなた"));
    line->setObjectName("Player");
    line->setColor(Qt::darkGray);
    EachFigure(Points, Count, &TChallengeChartPoint::Player, [line](int, int Ms, double Value) { line->append(Ms, Value); });
    std::vector<std::pair<QXYSeries*, QValueAxis*>> series{
        {StudyMarks(ChallengeCharts::tr("大学生"), "Students", Points, Count, &TChallengeChartPoint::Students,
                    QScatterSeries::MarkerShapeRectangle),
         ChallengeMarks::Beside(chart, time, -StudyAside)},
        {StudyMarks(ChallengeCharts::tr("チンパンジー"), "Chimpanzee", Points, Count, &TChallengeChartPoint::Chimpanzee,
                    QScatterSeries::MarkerShapeCircle),
         ChallengeMarks::Beside(chart, time, StudyAside)},
        {line, time}};
    // In the legend in the study's order, as in the sessions' chart.
    for (int i = 0; i < Count; ++i)
        if (Points[i].Player >= 0) {
            QScatterSeries* marks = ChallengeMarks::PlayerMarks(Points[i].DisplayMs, i);
            marks->append(Points[i].DisplayMs, Points[i].Player);
            series.emplace_back(marks, time);
        }
    for (const auto& [one, x] : series) {
        chart->addSeries(one);
        one->attachAxis(x);
        one->attachAxis(rate);
    }
    // The markers say which time is which; the line's own entry would only repeat "あなた".
    for (QLegendMarker* marker : chart->legend()->markers(line))
        marker->setVisible(false);
    ChartFit::Compact(chart, Font);
    return chart;
}

} // namespace

extern "C" QWidget* KvrMakeChallengeChart(const TChallengeChartPoint* Points, int Count, QWidget* Parent)
{
    // Kept by the view, which draws the chart again in another language.
    const std::vector<TChallengeChartPoint> points(Points, Points + Count);
    const QFont font = Parent ? Parent->font() : QApplication::font();
    auto* view = new TChallengeView([points, font] { return DrawChart(points.data(), static_cast<int>(points.size()), font); },
                                    [] { return ChallengeCharts::tr("表示時間ごとの正解率"); }, Parent);
    view->setObjectName("ChallengeChart");
    return view;
}
