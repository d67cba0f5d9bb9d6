#pragma once
// The range and ticks of a date axis over moments (milliseconds since 1970, shown in local
// time): ticks on whole days labelled with dates only, or on whole hours with the time when
// every moment lies within two days; room before the first moment and after the last, so
// that no point sits on the axis's ends. The dates are written as the language in use
// writes them.
#include <QDateTime>
#include <QFont>
#include <QString>

struct TDateTicks {
    QDateTime From, To;   // both on a tick
    int Ticks = 2;        // evenly spaced from From to To, a whole number of steps apart
    bool Hours = false;   // the ticks tell the time of day as well
    QString Format;       // of QDateTime::toString
};

// The ticks from First to Last with no more than Most ticks (at least 2); a longer step
// when the room asks for it.
TDateTicks DateTicks(qint64 First, qint64 Last, int Most);

// The same with no more ticks than labels in Font leave room for on Pixels of axis.
TDateTicks FittingDateTicks(qint64 First, qint64 Last, const QFont& Font, double Pixels);
