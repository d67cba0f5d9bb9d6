#pragma once
// What the challenge's charts (a session's result, the sessions one after another) are drawn
// from. The charts live in the charts module (kvrcharts.so, loaded when the first of them is
// shown); only this plain data crosses into it.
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

// The sessions' chart: one session's rate right at one display time, in per cent.
struct TSessionsChartPoint {
    int Session = 0;     // its number, the oldest 1
    int DisplayMs = 0;
    double Rate = 0;
};

// The module's entry: the rate right at each display time over Sessions sessions, one line
// per display time of Study (in its order), with the study's figures of Study (-1 where
// the paper gives none) as marks beside the last session; a child of Parent.
using TMakeSessionsChart = QWidget* (*)(const TSessionsChartPoint* Points, int Count, int Sessions,
                                        const TChallengeChartPoint* Study, int StudyCount, QWidget* Parent);
inline const char* const MakeSessionsChartSymbol = "KvrMakeSessionsChart";
