#pragma once
// What the challenge result's chart is drawn from. The chart lives in the charts module
// (kvrcharts.so, loaded when the first result is shown); only this plain data crosses into
// it.
class QWidget;

// One display time: the rates right in per cent, or -1 where there is no figure.
struct TChallengeChartPoint {
    int DisplayMs = 0;
    double Player = -1;
    double Students = -1;
    double Chimpanzee = -1;
};

// The module's entry: a chart of rate right against display time for the player, the
// students and the chimpanzee, as a child of Parent.
using TMakeChallengeChart = QWidget* (*)(const TChallengeChartPoint* Points, int Count, QWidget* Parent);
inline const char* const MakeChallengeChartSymbol = "KvrMakeChallengeChart";
