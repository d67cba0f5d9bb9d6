#include "DateAxis.h"

#include "ChartFit.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace {

constexpr qint64 HourMs = 60LL * 60 * 1000, DayMs = 24 * HourMs;

// The room before the first moment and after the last: a share of the span, and enough
// for a single moment to stand clear of both ends.
qint64 Room(qint64 Span, qint64 Unit) { return std::max(Span / 25, Unit / 6); }

// The steps to the first tick at or beyond End, After(n) being the n-th tick.
int StepsTo(qint64 End, const std::function<QDateTime(int)>& After)
{
    int steps = 1;
    while (After(steps).toMSecsSinceEpoch() < End)
        ++steps;
    return steps;
}

TDateTicks Hourly(qint64 First, qint64 Last, int Hours)
{
    const qint64 room = Room(Last - First, HourMs);
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(First - room);
    // On a multiple of the step from midnight, so that ticks read 0:00, 6:00, 12:00, ...
    const QDateTime from(start.date(), QTime(start.time().hour() / Hours * Hours, 0));
    const auto after = [&](int Steps) { return from.addSecs(Steps * Hours * 3600LL); };
    const int steps = StepsTo(Last + room, after);
    //: A tick's date and time of day on a chart's axis (QDateTime::toString), kept short.
    return {from, after(steps), steps + 1, true, QCoreApplication::translate("DateAxis", "M/d H:mm")};
}

TDateTicks Daily(qint64 First, qint64 Last, int Days)
{
    const qint64 room = Room(Last - First, DayMs);
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(First - room).date().startOfDay();
    const auto after = [&](int Steps) { return from.addDays(qint64{Steps} * Days); };
    const int steps = StepsTo(Last + room, after);
    const QDateTime to = after(steps);
    //: A tick's date on a chart's axis (QDateTime::toString), kept short.
    const QString date = QCoreApplication::translate("DateAxis", "M/d");
    //: A tick's date with its year, on an axis across a new year (QDateTime::toString).
    const QString dateAndYear = QCoreApplication::translate("DateAxis", "yyyy/M/d");
    // Across a new year the dates say which year.
    return {from, to, steps + 1, false, from.date().year() == to.date().year() ? date : dateAndYear};
}

} // namespace

TDateTicks DateTicks(qint64 First, qint64 Last, int Most)
{
    Most = std::max(Most, 2);
    // Within two days the hours are told, even when the room leaves a tick a day only.
    if (Last - First < 2 * DayMs)
        for (const int hours : {1, 2, 3, 4, 6, 12, 24})
            if (TDateTicks ticks = Hourly(First, Last, hours); ticks.Ticks <= Most)
                return ticks;
    for (const int days : {1, 2, 3, 7, 14})
        if (TDateTicks ticks = Daily(First, Last, days); ticks.Ticks <= Most)
            return ticks;
    // Beyond two weeks, whole four weeks at a time.
    for (int days = 28;; days += 28)
        if (TDateTicks ticks = Daily(First, Last, days); ticks.Ticks <= Most)
            return ticks;
}

TDateTicks FittingDateTicks(qint64 First, qint64 Last, const QFont& Font, double Pixels)
{
    // The widest label a format gives: two-digit months, days and hours.
    const auto widest = [&Font](const QString& Format) {
        return ChartFit::LabelWidth(Font, QDateTime(QDate(2000, 12, 28), QTime(23, 0)).toString(Format));
    };
    int most = 60;
    for (;;) {
        const TDateTicks ticks = DateTicks(First, Last, most);
        const double room = Pixels / widest(ticks.Format);   // infinite before the first layout
        if (ticks.Ticks <= room || most == 2)
            return ticks;
        most = std::max(2, std::min(most - 1, static_cast<int>(room)));
    }
}
