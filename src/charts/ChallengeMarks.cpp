/*
 * Builds the scatter series and the shifted axes that set marks of equal value side by side.
 * Colour and shape are both picked by the display time's index, so a time looks the same wherever
 * it is drawn. The series come back without points and attached to no chart, which is left to the
 * caller, while a shifted axis is added to its chart at once.
 */
#include "ChallengeMarks.h"

#include "ChallengeView.h"
#include "ChartFit.h"

#include <QChart>
#include <QValueAxis>

#include <cmath>
#include <iterator>

namespace ChallengeMarks {

namespace {

const QColor TimeColours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28)};
const QScatterSeries::MarkerShape TimeShapes[] = {QScatterSeries::MarkerShapeRotatedRectangle,
                                                  QScatterSeries::MarkerShapeTriangle, QScatterSeries::MarkerShapeStar};

} // namespace

// The remainder keeps the index inside the table: 3 gives the first colour again.
QColor TimeColour(int Index) { return TimeColours[static_cast<size_t>(Index) % std::size(TimeColours)]; }

QScatterSeries::MarkerShape TimeShape(int Index) { return TimeShapes[static_cast<size_t>(Index) % std::size(TimeShapes)]; }

QScatterSeries* PlayerMarks(int DisplayMs, int Index)
{
    auto* series = new QScatterSeries;
    //: In the legend: the player's markers at one display time.
    series->setName(ChallengeCharts::tr("あなた %1 ms").arg(DisplayMs));
    series->setObjectName(QString("Player%1").arg(DisplayMs));
    series->setMarkerShape(TimeShape(Index));
    series->setMarkerSize(PlayerSize);
    series->setColor(TimeColour(Index));
    series->setBorderColor(TimeColour(Index).darker(150));
    return series;
}

QScatterSeries* StudyMarks(const QString& Name, const QString& ObjectName, QScatterSeries::MarkerShape Shape)
{
    auto* series = new QScatterSeries;
    series->setName(Name);
    series->setObjectName(ObjectName);
    series->setMarkerShape(Shape);
    series->setMarkerSize(StudySize);
    series->setColor(Qt::gray);   // in the legend; each mark has its time's colour
    series->setBorderColor(Qt::black);
    return series;
}

QValueAxis* Beside(QChart* Chart, QValueAxis* X, double Pixels)
{
    auto* axis = new QValueAxis;
    Chart->addAxis(axis, Qt::AlignBottom);
    axis->setVisible(false);
    // Moving the range left moves the marks right. With X from 150 to 700 on 550 pixels and Pixels
    // 12, the range becomes 138 to 688, and 210 is drawn at pixel 72 instead of 60.
    const auto follow = [Chart, X, axis, Pixels] {
        const double width = ChartFit::PlotPixels(Chart, Qt::Horizontal);
        // Before the first layout the width is not known: no shift yet.
        const double shift = std::isfinite(width) && width > 0 ? Pixels * (X->max() - X->min()) / width : 0;
        axis->setRange(X->min() - shift, X->max() - shift);
    };
    follow();
    QObject::connect(X, &QValueAxis::rangeChanged, axis, follow);
    // A resize changes what a pixel is worth even when X keeps its range.
    ChartFit::OnPlotArea(Chart, follow);
    return axis;
}

} // namespace ChallengeMarks
