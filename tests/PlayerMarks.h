#pragma once
// The player's points in the challenge's charts, read from the chart as drawn: one series of
// markers per display time ("Player650", ...), each time in a colour and a shape of its own,
// larger than the study's marks and stacked over them, each marker on top at its own point
// (so that equal values at different times stay in sight side by side), named in the legend.
#include "ChartTexts.h"

#include <QScatterSeries>

#include <limits>
#include <set>

namespace PlayerMarks {

inline QXYSeries* Named(QChart* Chart, const QString& Name)
{
    for (QAbstractSeries* series : Chart->series())
        if (series->objectName() == Name)
            return qobject_cast<QXYSeries*>(series);
    return nullptr;
}

// Name: the legend's name of the markers at a display time ("%1" the time), in the language in use.
inline void ExpectReadable(QChartView* View, const std::vector<int>& Times, const QString& Name = "あなた %1 ms")
{
    QChart* chart = View->chart();
    auto* students = qobject_cast<QScatterSeries*>(Named(chart, "Students"));
    auto* chimpanzee = qobject_cast<QScatterSeries*>(Named(chart, "Chimpanzee"));
    ASSERT_NE(students, nullptr);
    ASSERT_NE(chimpanzee, nullptr);
    // Where the study's marks stand in the stacking: the player's markers are above all of them.
    int study = std::numeric_limits<int>::max();
    for (QScatterSeries* marks : {students, chimpanzee})
        for (const QPointF& p : marks->points()) {
            const int place = ChartTexts::StackPlace(View, marks, p, marks->markerSize());
            EXPECT_GE(place, 0) << marks->name().toStdString() << " mark at " << p.x() << " not drawn";
            study = std::min(study, place);
            // In sight too: no marker of the player's over it.
            QAbstractGraphicsShapeItem* top = ChartTexts::TopMarker(View, ChartTexts::Place(marks, p));
            ASSERT_NE(top, nullptr);
            EXPECT_NEAR(ChartTexts::MarkerSize(top), marks->markerSize(), 1.5) << marks->name().toStdString() << " at " << p.x();
        }
    std::set<QRgb> colours;
    std::set<int> shapes;
    for (const int ms : Times) {
        auto* marks = qobject_cast<QScatterSeries*>(Named(chart, QString("Player%1").arg(ms)));
        ASSERT_NE(marks, nullptr) << ms;
        EXPECT_GT(marks->markerSize(), students->markerSize()) << ms;
        EXPECT_GT(marks->markerSize(), chimpanzee->markerSize()) << ms;
        colours.insert(marks->color().rgb());
        shapes.insert(marks->markerShape());
        // The legend names it, with a marker of its shape in its colour.
        const QList<QLegendMarker*> legend = chart->legend()->markers(marks);
        ASSERT_EQ(legend.size(), 1) << ms;
        EXPECT_TRUE(legend[0]->isVisible()) << ms;
        EXPECT_EQ(legend[0]->label(), Name.arg(ms));
        EXPECT_EQ(legend[0]->brush().color(), marks->color()) << ms;
        ASSERT_FALSE(marks->points().isEmpty()) << ms;
        for (const QPointF& p : marks->points()) {
            // On top at its own point, at its own size and colour: in sight whatever else
            // stands there.
            QAbstractGraphicsShapeItem* top = ChartTexts::TopMarker(View, ChartTexts::Place(marks, p));
            ASSERT_NE(top, nullptr) << ms << " at " << p.x();
            EXPECT_EQ(top->brush().color(), marks->color()) << ms << " at " << p.x();
            EXPECT_NEAR(ChartTexts::MarkerSize(top), marks->markerSize(), 1.5) << ms << " at " << p.x();
            const int place = ChartTexts::StackPlace(View, marks, p, marks->markerSize());
            EXPECT_GE(place, 0) << ms << " at " << p.x();
            EXPECT_LT(place, study) << ms << " at " << p.x() << " is stacked under a mark of the study";
        }
    }
    EXPECT_EQ(colours.size(), Times.size());
    EXPECT_EQ(shapes.size(), Times.size());
    // Neither shape is the study's: its students are squares, its chimpanzee circles.
    EXPECT_FALSE(shapes.contains(students->markerShape()));
    EXPECT_FALSE(shapes.contains(chimpanzee->markerShape()));
    EXPECT_EQ(ChartTexts::MissingTexts(View), "");
}

} // namespace PlayerMarks
