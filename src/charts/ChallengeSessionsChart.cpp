// The challenge's sessions one after another: the rate right at each display time per
// session, and beside the last session the study's figures as marks, one for each display
// time the paper gives a figure for, in that time's colour (no line: the study has no
// sessions of ours, and a line through 430 ms would show a figure it does not give).
#include "lab/ChallengeChart.h"
#include "RateAxis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

// One colour per display time, in the order of the study's figures; the study's marks take
// the colour of their time.
const QColor TimeColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28)};

QColor TimeColour(int Index) { return TimeColours[static_cast<size_t>(Index) % std::size(TimeColours)]; }

// Beside the sessions, a column of the study's marks: a fixed share of the chart's width
// however many sessions there are, the students on its left, the chimpanzee on its right.
struct TStudyColumn {
    double Left, Width;
    double Centre() const { return Left + Width / 2; }
    // The mark of the display time Index (of Count) in a group at Share of the column.
    double At(double Share, int Index, int Count) const { return Left + Width * (Share + 0.16 * (Index - (Count - 1) / 2.0)); }
};

// The session numbers along the bottom, a label on every Step-th and on the last, and the
// study's column after them.
QCategoryAxis* SessionAxis(int Sessions, const TStudyColumn& Study)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int step = Sessions <= 12 ? 1 : Sessions <= 30 ? 5 : Sessions <= 120 ? 10 : (Sessions + 11) / 12;
    // A label close before the last one's would run into it.
    for (int s = 1; s <= Sessions; ++s)
        if (s == Sessions || ((s == 1 || s % step == 0) && Sessions - s >= std::max(step / 2, 1)))
            axis->append(QString::number(s), s);
    axis->append("研究", Study.Centre());
    axis->setRange(0.5, Study.Left + Study.Width);
    axis->setTitleText("回（古い順）");
    return axis;
}

QScatterSeries* StudyMarks(const QString& Name, const QString& ObjectName, const TChallengeChartPoint* Study,
                           int StudyCount, double TChallengeChartPoint::*Rate, const TStudyColumn& Column,
                           double Share, QScatterSeries::MarkerShape Shape, double Size)
{
    auto* series = new QScatterSeries;
    series->setName(Name);
    series->setObjectName(ObjectName);
    series->setMarkerShape(Shape);
    series->setMarkerSize(Size);
    series->setColor(Qt::gray);   // in the legend; each mark has its time's colour
    series->setBorderColor(Qt::black);
    // The times side by side, the longest first as in the legend.
    for (int i = 0; i < StudyCount; ++i)
        if (Study[i].*Rate >= 0) {
            series->append(Column.At(Share, i, StudyCount), Study[i].*Rate);
            series->setPointConfiguration(series->count() - 1, {{QXYSeries::PointConfiguration::Color, TimeColour(i)}});
        }
    return series;
}

} // namespace

extern "C" QWidget* KvrMakeSessionsChart(const TSessionsChartPoint* Points, int Count, int Sessions,
                                         const TChallengeChartPoint* Study, int StudyCount, QWidget* Parent)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->setMargins(QMargins(2, 2, 2, 2));

    Sessions = std::max(Sessions, 1);
    const TStudyColumn column{Sessions + 0.5, std::max(1.5, Sessions * 0.2)};
    QCategoryAxis* sessions = SessionAxis(Sessions, column);
    QValueAxis* rate = MakeRateAxis();
    chart->addAxis(sessions, Qt::AlignBottom);
    chart->addAxis(rate, Qt::AlignLeft);

    std::vector<QXYSeries*> all;
    for (int i = 0; i < StudyCount; ++i) {
        auto* line = new QLineSeries;
        line->setName(QString::number(Study[i].DisplayMs) + " ms");
        line->setObjectName("Rate" + QString::number(Study[i].DisplayMs));
        line->setColor(TimeColour(i));
        line->setPointsVisible(true);
        for (int p = 0; p < Count; ++p)
            if (Points[p].DisplayMs == Study[i].DisplayMs)
                line->append(Points[p].Session, Points[p].Rate);
        all.push_back(line);
    }
    all.push_back(StudyMarks("大学生", "Students", Study, StudyCount, &TChallengeChartPoint::Students, column, 0.25,
                             QScatterSeries::MarkerShapeRectangle, 10));
    all.push_back(StudyMarks("チンパンジー", "Chimpanzee", Study, StudyCount, &TChallengeChartPoint::Chimpanzee, column,
                             0.7, QScatterSeries::MarkerShapeCircle, 10));
    for (QXYSeries* series : all) {
        chart->addSeries(series);
        series->attachAxis(sessions);
        series->attachAxis(rate);
    }

    auto* view = new QChartView(chart, Parent);
    view->setObjectName("SessionsChart");
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}
