#pragma once
// The rate-right axis of the challenge's charts.
#include <QValueAxis>

inline QValueAxis* MakeRateAxis()
{
    auto* rate = new QValueAxis;
    // A little room beyond 0 and 100 %, so that a series there is not half hidden on the
    // chart's edge; the ticks stay at every 20 %.
    rate->setRange(-5, 105);
    rate->setTickType(QValueAxis::TicksDynamic);
    rate->setTickAnchor(0);
    rate->setTickInterval(20);
    rate->setLabelFormat("%d");
    rate->setTitleText("正解率（%）");
    return rate;
}
