#pragma once
// What both challenge charts share: each display time's colour and marker shape, the
// player's markers larger than the study's marks, and series set beside their values' places
// by a few pixels, so that marks of equal value stay in sight side by side.
#include <QColor>
#include <QScatterSeries>

class QChart;
class QValueAxis;

namespace ChallengeMarks {

// One colour and one shape per display time, in the order of the study's figures (650, 430,
// 210 ms). The shapes are none of the study's: its students are squares, its chimpanzee
// circles.
QColor TimeColour(int Index);
QScatterSeries::MarkerShape TimeShape(int Index);

// The player's markers are larger than the study's marks, and added after them so that
// they are drawn over them.
constexpr double PlayerSize = 13, StudySize = 9;

// The player's markers for the display time of Index (of the study's order), in its colour
// and shape, named for the legend.
QScatterSeries* PlayerMarks(int DisplayMs, int Index);

// The study's marks of one group (students or chimpanzee): each mark in its time's colour,
// the group grey in the legend.
QScatterSeries* StudyMarks(const QString& Name, const QString& ObjectName, QScatterSeries::MarkerShape Shape);

// A hidden horizontal axis of Chart that follows X with its values drawn Pixels to the right
// (to the left when negative) of their places on X, at any size of the chart; series
// attached to it in X's stead stand beside the others.
QValueAxis* Beside(QChart* Chart, QValueAxis* X, double Pixels);

} // namespace ChallengeMarks
