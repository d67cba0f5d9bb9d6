// The challenge result's chart: rate right against display time, the player's line beside
// the study's students and chimpanzee as marks at the times the paper gives a figure for
// (a line between them would show figures it does not give).
#include "lab/ChallengeChart.h"
#include "RateAxis.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace {

template <class TSeries>
TSeries* Series(const QString& Name, const QString& ObjectName, const TChallengeChartPoint* Points, int Count,
                double TChallengeChartPoint::*Rate)
{
    auto* series = new TSeries;
    series->setName(Name);
    series->setObjectName(ObjectName);
    series->setPointsVisible(true);
    // Shortest display time first; times without a figure are left out.
    for (int i = Count - 1; i >= 0; --i)
        if (Points[i].*Rate >= 0)
            series->append(Points[i].DisplayMs, Points[i].*Rate);
    return series;
}

// The study's figures as marks; the students' larger square stays visible around the
// chimpanzee's dot where both are the same figure (80 % at 650 ms).
QScatterSeries* Marks(const QString& Name, const QString& ObjectName, const TChallengeChartPoint* Points, int Count,
                      double TChallengeChartPoint::*Rate, QScatterSeries::MarkerShape Shape, double Size)
{
    auto* series = Series<QScatterSeries>(Name, ObjectName, Points, Count, Rate);
    series->setMarkerShape(Shape);
    series->setMarkerSize(Size);
    return series;
}

} // namespace

extern "C" QWidget* KvrMakeChallengeChart(const TChallengeChartPoint* Points, int Count, QWidget* Parent)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(2, 2, 2, 2));

    auto* time = new QValueAxis;
    // Room on both sides of the shortest and longest display times, ticks every 100 ms.
    time->setRange(150, 700);
    time->setTickType(QValueAxis::TicksDynamic);
    time->setTickAnchor(200);
    time->setTickInterval(100);
    time->setLabelFormat("%d");
    time->setTitleText("表示時間（ms）");
    QValueAxis* rate = MakeRateAxis();
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(rate, Qt::AlignLeft);

    for (QXYSeries* series :
         {static_cast<QXYSeries*>(Series<QLineSeries>("あなた", "Player", Points, Count, &TChallengeChartPoint::Player)),
          static_cast<QXYSeries*>(Marks("大学生", "Students", Points, Count, &TChallengeChartPoint::Students,
                                        QScatterSeries::MarkerShapeRectangle, 15)),
          static_cast<QXYSeries*>(Marks("チンパンジー", "Chimpanzee", Points, Count, &TChallengeChartPoint::Chimpanzee,
                                        QScatterSeries::MarkerShapeCircle, 8))}) {
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(rate);
    }

    auto* view = new QChartView(chart, Parent);
    view->setObjectName("ChallengeChart");
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}
