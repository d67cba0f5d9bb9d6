// The challenge result's chart: rate right against display time, the player's line beside
// the study's students and chimpanzee, as in the study's own figure.
#include "lab/ChallengeChart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

namespace {

QLineSeries* Line(const QString& Name, const QString& ObjectName, const TChallengeChartPoint* Points, int Count,
                  double TChallengeChartPoint::*Rate)
{
    auto* series = new QLineSeries;
    series->setName(Name);
    series->setObjectName(ObjectName);
    series->setPointsVisible(true);
    // Shortest display time first; times without a figure are left out.
    for (int i = Count - 1; i >= 0; --i)
        if (Points[i].*Rate >= 0)
            series->append(Points[i].DisplayMs, Points[i].*Rate);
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
    time->setRange(200, 700);
    time->setTickCount(6);
    time->setLabelFormat("%d");
    time->setTitleText("表示時間（ms）");
    auto* rate = new QValueAxis;
    rate->setRange(0, 100);
    rate->setTickCount(6);
    rate->setLabelFormat("%d");
    rate->setTitleText("正解率（%）");
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(rate, Qt::AlignLeft);

    for (QLineSeries* series : {Line("あなた", "Player", Points, Count, &TChallengeChartPoint::Player),
                                Line("大学生", "Students", Points, Count, &TChallengeChartPoint::Students),
                                Line("チンパンジー", "Chimpanzee", Points, Count, &TChallengeChartPoint::Chimpanzee)}) {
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
