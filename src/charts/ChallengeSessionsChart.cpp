// The challenge's sessions one after another: the rate right at each display time per
// session, and beside the last session the study's figures as marks, one for each display
// time the paper gives a figure for, in that time's colour (no line: the study has no
// sessions of ours, and a line through 430 ms would show a figure it does not give).
#include "lab/ChallengeChart.h"
#include "ChallengeMarks.h"
#include "ChallengeView.h"
#include "ChartFit.h"
#include "RateAxis.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include <vector>

namespace {

// Beside the sessions, a column of the study's marks: a fixed share of the chart's width
// however many sessions there are, the students on its left, the chimpanzee on its right.
struct TStudyColumn {
    double Left, Width;
    double Centre() const { return Left + Width / 2; }
    // The mark of the display time Index (of Count) in a group at Share of the column.
    double At(double Share, int Index, int Count) const { return Left + Width * (Share + 0.16 * (Index - (Count - 1) / 2.0)); }
};

// The sessions labelled along the bottom: the first, every Step-th and the last.
std::vector<int> LabelledSessions(int Sessions, int Step)
{
    std::vector<int> labelled;
    // A label close before the last one's would run into it.
    for (int s = 1; s <= Sessions; ++s)
        if (s == Sessions || ((s == 1 || s % Step == 0) && Sessions - s >= std::max(Step / 2, 1)))
            labelled.push_back(s);
    return labelled;
}

// The finest step, from the one the count of sessions asks for, whose labels each stand whole
// in their share of the axis (the chart gives every label of the axis an equal share of its
// width, the study's too); the coarsest when none does.
int SessionStep(int Sessions, double Pixels, const QFont& Font, const QString& Study)
{
    const double widest = std::max(ChartFit::LabelWidth(Font, QString::number(Sessions)), ChartFit::LabelWidth(Font, Study));
    const int first = Sessions <= 12 ? 1 : Sessions <= 30 ? 5 : Sessions <= 120 ? 10 : (Sessions + 11) / 12;
    std::vector<int> steps{first};
    for (int power = 1; power < Sessions; power *= 10)
        for (const int factor : {1, 2, 5})
            if (factor * power > first)
                steps.push_back(factor * power);
    steps.push_back(Sessions);
    for (const int step : steps)
        // One share more than the labels: the axis's end has one too.
        if (Pixels / (static_cast<double>(LabelledSessions(Sessions, step).size()) + 2) >= widest)
            return step;
    return Sessions;
}

// The session numbers along the bottom and the study's column after them, the numbers as
// many as leave their labels room: now, and whenever the plot's width changes.
QCategoryAxis* SessionAxis(QChart* Chart, int Sessions, const TStudyColumn& Study)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(0.5, Study.Left + Study.Width);
    //: The axis of the player's sessions, numbered from the oldest.
    axis->setTitleText(ChallengeCharts::tr("回（古い順）"));
    Chart->addAxis(axis, Qt::AlignBottom);
    //: Under the study's figures, beside the player's sessions. Kept short.
    const QString study = ChallengeCharts::tr("研究");
    const auto label = [Chart, axis, Sessions, Study, study] {
        const double pixels = ChartFit::PlotPixels(Chart, Qt::Horizontal);
        const int step = SessionStep(Sessions, pixels, axis->labelsFont(), study);
        QStringList labels;
        for (const int s : LabelledSessions(Sessions, step))
            labels << QString::number(s);
        labels << study;
        // The study's label in the middle of its column, or as far right in it as keeps it
        // clear of the last session's label, whose number grows long with many sessions.
        double studyAt = Study.Centre();
        if (std::isfinite(pixels) && pixels > 0) {
            const double clear = (ChartFit::LabelWidth(axis->labelsFont(), QString::number(Sessions)) +
                                  ChartFit::LabelWidth(axis->labelsFont(), study)) / 2;
            const double perPixel = (axis->max() - axis->min()) / pixels;
            studyAt = std::clamp(Sessions + clear * perPixel, Study.Centre(), Study.Left + Study.Width);
        }
        // Each change lays the chart out again: only what differs.
        if (axis->categoriesLabels() == labels && axis->endValue(study) == studyAt)
            return;
        for (const QString& old : axis->categoriesLabels())
            axis->remove(old);
        for (const int s : LabelledSessions(Sessions, step))
            axis->append(QString::number(s), s);
        axis->append(study, studyAt);
    };
    label();
    ChartFit::OnPlotArea(Chart, label);
    return axis;
}

QScatterSeries* StudyMarks(const QString& Name, const QString& ObjectName, const TChallengeChartPoint* Study,
                           int StudyCount, double TChallengeChartPoint::*Rate, const TStudyColumn& Column,
                           double Share, QScatterSeries::MarkerShape Shape)
{
    QScatterSeries* series = ChallengeMarks::StudyMarks(Name, ObjectName, Shape);
    // The times side by side, the longest first as in the legend.
    for (int i = 0; i < StudyCount; ++i)
        if (Study[i].*Rate >= 0) {
            series->append(Column.At(Share, i, StudyCount), Study[i].*Rate);
            series->setPointConfiguration(series->count() - 1,
                                          {{QXYSeries::PointConfiguration::Color, ChallengeMarks::TimeColour(i)}});
        }
    return series;
}

// The sideways distance between the markers of neighbouring display times of one session:
// enough that a marker's middle stays clear of its neighbour's however equal their values.
constexpr double Apart = 0.7 * ChallengeMarks::PlayerSize;

QChart* DrawChart(const TSessionsChartPoint* Points, int Count, int Sessions, const TChallengeChartPoint* Study,
                  int StudyCount, const QFont& Font)
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

    Sessions = std::max(Sessions, 1);
    const TStudyColumn column{Sessions + 0.5, std::max(1.5, Sessions * 0.2)};
    QCategoryAxis* sessions = SessionAxis(chart, Sessions, column);
    QValueAxis* rate = MakeRateAxis(chart);

    std::vector<QXYSeries*> series{
        StudyMarks(ChallengeCharts::tr("大学生"), "Students", Study, StudyCount, &TChallengeChartPoint::Students, column, 0.25,
                   QScatterSeries::MarkerShapeRectangle),
        StudyMarks(ChallengeCharts::tr("チンパンジー"), "Chimpanzee", Study, StudyCount, &TChallengeChartPoint::Chimpanzee, column, 0.7,
                   QScatterSeries::MarkerShapeCircle)};
    for (QXYSeries* study : series) {
        chart->addSeries(study);
        study->attachAxis(sessions);
        study->attachAxis(rate);
    }
    // Each display time's line and markers, side by side within a session, the longest time
    // on the left; all lines before all markers, and the study's marks before both, so that
    // the player's markers are drawn over everything else.
    std::vector<QLineSeries*> lines;
    std::vector<QScatterSeries*> marks;
    std::vector<QValueAxis*> beside;
    for (int i = 0; i < StudyCount; ++i) {
        auto* line = new QLineSeries;
        line->setName(QString::number(Study[i].DisplayMs) + " ms");
        line->setObjectName("Rate" + QString::number(Study[i].DisplayMs));
        line->setColor(ChallengeMarks::TimeColour(i));
        lines.push_back(line);
        marks.push_back(ChallengeMarks::PlayerMarks(Study[i].DisplayMs, i));
        for (int p = 0; p < Count; ++p)
            if (Points[p].DisplayMs == Study[i].DisplayMs) {
                line->append(Points[p].Session, Points[p].Rate);
                marks.back()->append(Points[p].Session, Points[p].Rate);
            }
        beside.push_back(ChallengeMarks::Beside(chart, sessions, Apart * (i - (StudyCount - 1) / 2.0)));
    }
    for (const auto& group : {std::vector<QXYSeries*>(lines.begin(), lines.end()), std::vector<QXYSeries*>(marks.begin(), marks.end())})
        for (size_t i = 0; i < group.size(); ++i) {
            chart->addSeries(group[i]);
            group[i]->attachAxis(beside[i]);
            group[i]->attachAxis(rate);
        }
    // The markers say which time is which; the lines' own entries would say it twice.
    for (QLineSeries* line : lines)
        for (QLegendMarker* marker : chart->legend()->markers(line))
            marker->setVisible(false);
    ChartFit::Compact(chart, Font);
    return chart;
}

} // namespace

extern "C" QWidget* KvrMakeSessionsChart(const TSessionsChartPoint* Points, int Count, int Sessions,
                                         const TChallengeChartPoint* Study, int StudyCount, QWidget* Parent)
{
    // Kept by the view, which draws the chart again in another language.
    const std::vector<TSessionsChartPoint> points(Points, Points + Count);
    const std::vector<TChallengeChartPoint> study(Study, Study + StudyCount);
    const QFont font = Parent ? Parent->font() : QApplication::font();
    auto* view = new TChallengeView(
        [points, Sessions, study, font] {
            return DrawChart(points.data(), static_cast<int>(points.size()), Sessions, study.data(),
                             static_cast<int>(study.size()), font);
        },
        [] { return ChallengeCharts::tr("セッションごとの正解率"); }, Parent);
    view->setObjectName("SessionsChart");
    return view;
}
