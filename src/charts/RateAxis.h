#pragma once
// The rate-right axis of the challenge's charts.
#include "ChartFit.h"

#include <QChart>
#include <QValueAxis>

inline QValueAxis* MakeRateAxis(QChart* Chart)
{
    auto* rate = new QValueAxis;
    rate->setTitleText("正解率（%）");
    Chart->addAxis(rate, Qt::AlignLeft);
    // A little room beyond 0 and 100 %, so that a series there is not half hidden on the
    // chart's edge; the ticks at every 20 % where there is room (else every 25 or 50 %).
    ChartFit::KeepTicksFitting(Chart, rate,
                               {{20, 25, 50, 100}, [](double) { return ChartFit::TRange{-5, 105}; },
                                [](double) { return "%d"; }});
    return rate;
}
