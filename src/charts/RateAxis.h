#pragma once
// The rate-right axis of the challenge's charts.
#include "ChallengeMarks.h"
#include "ChallengeView.h"
#include "ChartFit.h"

#include <QChart>
#include <QValueAxis>

#include <algorithm>

inline QValueAxis* MakeRateAxis(QChart* Chart)
{
    auto* rate = new QValueAxis;
    //: The rate of trials answered right.
    rate->setTitleText(ChallengeCharts::tr("正解率（%）"));
    Chart->addAxis(rate, Qt::AlignLeft);
    // Room beyond 0 and 100 % for half a player's marker at least, so that a point there is
    // whole however low the chart; the ticks at every 20 % where there is room (else every 25
    // or 50 %).
    const auto range = [Chart](double) {
        const double pixels = std::max(ChartFit::PlotPixels(Chart, Qt::Vertical), 1.0);
        const double room = std::clamp(100.0 * (ChallengeMarks::PlayerSize / 2 + 2) / pixels, 5.0, 25.0);
        return ChartFit::TRange{-room, 100 + room};
    };
    ChartFit::KeepTicksFitting(Chart, rate, {{20, 25, 50, 100}, range, [](double) { return "%d"; }});
    return rate;
}
