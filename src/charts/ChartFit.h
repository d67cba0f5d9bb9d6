#pragma once
// Charts that keep every text whole in the room they are given. On a small screen at a
// large display scale a window has little room in its own pixels while the fonts keep their
// size in them, so the charts lay out tightly, their titles shrink to fit, and each axis
// carries only as many ticks as leave its labels room.
#include <QFont>
#include <QString>

#include <functional>
#include <vector>

class QAbstractAxis;
class QChart;
class QValueAxis;

namespace ChartFit {

// The least share of its size a font shrinks to: three quarters on a screen at scale 1, and
// as many of the screen's own pixels at a larger scale, whose pixels are finer (but never
// less than 0.6).
double LeastShare();

// Tight margins, a plain background and the texts in Base, the title in bold. Called once the chart has its axes; from then on the chart's
// title keeps to its width and each axis title to the plot's extent along its axis.
void Compact(QChart* Chart, const QFont& Base);

// The room a label of Font takes as the charts measure it (their text has a margin of half a
// pixel around it), with the padding the axes keep on each side of a label.
double LabelHeight(const QFont& Font);
double LabelWidth(const QFont& Font, const QString& Text);

// Font, or a smaller one down to LeastShare() of its size, in which Text is no wider than Room.
QFont Fitting(QFont Font, const QString& Text, double Room);

// How a value axis may be ticked: on whole multiples of one of Steps (ascending, the
// finest first), over the range each step gives, its labels in the format each gives.
struct TRange {
    double Low, High;
};
struct TTicks {
    std::vector<double> Steps;
    std::function<TRange(double Step)> Range;
    std::function<QString(double Step)> Format;
};

// 1, 2 and 5 times the powers of ten from Least up: from the first that cuts Span into at
// most Most steps to the first that covers it.
std::vector<double> NiceSteps(double Least, double Span, int Most);

// Of Ticks' steps, the first whose ticks stand at least the room of a label apart on an
// axis of Pixels and leave each tick that room in all; the last when none does. Room gives
// a label's room at a step.
double FittingStep(const TTicks& Ticks, double Pixels, const std::function<double(double Step)>& Room);

// Keeps Axis (of Chart) ticked at the finest step its labels leave room for: now, with room
// for the finest before the chart is laid out, and whenever its plot area changes.
void KeepTicksFitting(QChart* Chart, QValueAxis* Axis, TTicks Ticks);

// The plot area's extent along Orientation; before the chart is laid out, room for anything.
double PlotPixels(const QChart* Chart, Qt::Orientation Orientation);

// Calls Fit whenever the chart has been laid out anew with a plot area of another size (not
// before its first layout): for tick counts, fonts and offsets that depend on the room.
void OnPlotArea(QChart* Chart, std::function<void()> Fit);

} // namespace ChartFit
