#include "ChartFit.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLegend>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ChartFit {

namespace {

// What the charts keep around a label: half a pixel of text margin on each side, and the
// axis's padding of 4 pixels on each side; one pixel more for rounding.
constexpr double TextMargin = 0.5, LabelPadding = 4, Rounding = 1;
// The chart's margins inside its view, each side.
constexpr int Margin = 4;

// The chart's title within the chart's width, each axis title within the plot's extent
// along its axis (a vertical axis's title stands turned along the plot's height).
void FitTitles(QChart* Chart, const QFont& Title, const QFont& AxisTitle)
{
    const QFont title = Fitting(Title, Chart->title(), Chart->size().width() - Chart->margins().left() - Chart->margins().right());
    if (title != Chart->titleFont())
        Chart->setTitleFont(title);
    for (QAbstractAxis* axis : Chart->axes()) {
        const QFont font = Fitting(AxisTitle, axis->titleText(), PlotPixels(Chart, axis->orientation()));
        if (font != axis->titleFont())
            axis->setTitleFont(font);
    }
}

} // namespace

double LeastShare() { return std::max(0.6, 0.75 / qGuiApp->devicePixelRatio()); }

void Compact(QChart* Chart, const QFont& Base)
{
    Chart->setMargins(QMargins(Margin, Margin, Margin, Margin));
    Chart->layout()->setContentsMargins(0, 0, 0, 0);
    Chart->setBackgroundRoundness(0);
    QFont title = Base;
    title.setBold(true);
    Chart->setTitleFont(title);
    Chart->legend()->setFont(Base);
    for (QAbstractAxis* axis : Chart->axes()) {
        axis->setLabelsFont(Base);
        axis->setTitleFont(Base);
    }
    OnPlotArea(Chart, [Chart, title, Base] { FitTitles(Chart, title, Base); });
}

double LabelHeight(const QFont& Font)
{
    return QFontMetricsF(Font).height() + 2 * TextMargin + 2 * LabelPadding + Rounding;
}

double LabelWidth(const QFont& Font, const QString& Text)
{
    const QFontMetricsF metrics(Font);
    double widest = 0;
    // A label of several lines (broken by <br>) is as wide as its widest line.
    for (const QString& line : Text.split("<br>"))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + 2 * TextMargin + 2 * LabelPadding + Rounding;
}

QFont Fitting(QFont Font, const QString& Text, double Room)
{
    // The game's windows give their fonts in pixels, Qt's own in points: shrunk in the unit
    // given, down in quarter points (fine enough that the text uses the room it has) or pixels.
    const bool pixels = Font.pointSizeF() <= 0;
    const double full = pixels ? Font.pixelSize() : Font.pointSizeF(), least = full * LeastShare();
    const auto resize = [&Font, pixels](double Size) {
        if (pixels)
            Font.setPixelSize(std::max(1, static_cast<int>(std::lround(Size))));
        else
            Font.setPointSizeF(Size);
    };
    for (double size = full; size >= least; size -= pixels ? 1 : 0.25) {
        resize(size);
        if (QFontMetricsF(Font).horizontalAdvance(Text) + 2 * TextMargin + Rounding <= Room)
            return Font;
    }
    resize(pixels ? std::ceil(least) : least);
    return Font;
}

std::vector<double> NiceSteps(double Least, double Span, int Most)
{
    std::vector<double> steps;
    for (double power = Least;; power *= 10)
        for (const double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * power;
            if (Span / step <= Most + 1e-9)
                steps.push_back(step);
            if (step >= Span && !steps.empty())
                return steps;
        }
}

double FittingStep(const TTicks& Ticks, double Pixels, const std::function<double(double Step)>& Room)
{
    for (const double step : Ticks.Steps) {
        const TRange range = Ticks.Range(step);
        const double ticks = std::floor(range.High / step + 1e-9) - std::ceil(range.Low / step - 1e-9) + 1;
        const double apart = Pixels * step / (range.High - range.Low);
        if (apart >= Room(step) && ticks * Room(step) <= Pixels)
            return step;
    }
    return Ticks.Steps.back();
}

double PlotPixels(const QChart* Chart, Qt::Orientation Orientation)
{
    const QRectF area = Chart->plotArea();
    if (area.isEmpty())
        return std::numeric_limits<double>::infinity();
    return Orientation == Qt::Vertical ? area.height() : area.width();
}

void KeepTicksFitting(QChart* Chart, QValueAxis* Axis, TTicks Ticks)
{
    const auto fit = [Chart, Axis, Ticks = std::move(Ticks)] {
        const auto room = [&](double Step) {
            if (Axis->orientation() == Qt::Vertical)
                return LabelHeight(Axis->labelsFont());
            // Across, the widest of the labels at either end.
            const TRange range = Ticks.Range(Step);
            const QByteArray format = Ticks.Format(Step).toLatin1();
            const auto text = [&](double Value) {
                return format.contains('d') ? QString::asprintf(format, static_cast<int>(std::lround(Value)))
                                            : QString::asprintf(format, Value);
            };
            return std::max(LabelWidth(Axis->labelsFont(), text(range.Low)),
                            LabelWidth(Axis->labelsFont(), text(range.High)));
        };
        const double step = FittingStep(Ticks, PlotPixels(Chart, Axis->orientation()), room);
        const TRange range = Ticks.Range(step);
        // Each change lays the chart out again: only what differs.
        if (Axis->tickType() != QValueAxis::TicksDynamic) {
            Axis->setTickType(QValueAxis::TicksDynamic);
            Axis->setTickAnchor(0);
            Axis->setMinorTickCount(0);
        }
        if (Axis->min() != range.Low || Axis->max() != range.High)
            Axis->setRange(range.Low, range.High);
        if (Axis->tickInterval() != step)
            Axis->setTickInterval(step);
        if (Axis->labelFormat() != Ticks.Format(step))
            Axis->setLabelFormat(Ticks.Format(step));
    };
    fit();
    OnPlotArea(Chart, fit);
}

void OnPlotArea(QChart* Chart, std::function<void()> Fit)
{
    // Queued: the chart announces its plot area from within its layout, which a change of an
    // axis runs again at once; fitted there, one change would lay out over another.
    QObject::connect(
        Chart, &QChart::plotAreaChanged, Chart,
        [Chart, Fit = std::move(Fit)](const QRectF&) {
            if (!Chart->plotArea().isEmpty())
                Fit();
        },
        Qt::QueuedConnection);
}

} // namespace ChartFit
