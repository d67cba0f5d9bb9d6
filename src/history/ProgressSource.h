#pragma once
// What the progress window asks of the history. The window lives in a module of its own
// (kvrcharts.so, with the charts library), loaded only when the player first opens it;
// only plain data and virtual calls cross into it, so it needs no symbol of the program.
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

struct TChartRound {
    int64_t StartedUtcMs = 0;
    int32_t UtcOffsetMinutes = 0;
    int DisplayMode = 0;      // 0 fixed time, 1 timed
    int CardCount = 0;
    int32_t ShownMs = -1;     // display or memorising time; -1 when never hidden
    int Outcome = 0;          // 0 won, 1 lost, 2 abandoned
};

class TProgressSource {
public:
    virtual ~TProgressSource() = default;
    // Every round of the game kept (not the challenge's trials), oldest first.
    virtual std::vector<TChartRound> Rounds() = 0;
    // The rounds of the game kept since the last call of Rounds() or NewRounds(), oldest
    // first: what an open window adds to its charts without reading the history again.
    virtual std::vector<TChartRound> NewRounds() = 0;
    // Why the last call of Rounds() could not read the history (the player has been told
    // in a box too); "" when it could.
    virtual std::string ReadProblem() = 0;
    // What the window says beside its charts after the last call of Rounds(): how many of
    // the rows that may have been its rounds could not be used and why, and that a history
    // open read-only keeps no new rounds; "" when there is nothing to say.
    virtual std::string ReadNote() = 0;
    // The shortest memorising time of the record for CardCount, over both number kinds;
    // 0 when there is none.
    virtual int32_t ShortestTime(int CardCount) = 0;
    // Now, for "the last 7 days" and "the last weeks".
    virtual int64_t NowUtcMs() = 0;
};

// The module's entry: makes the window, hidden, as a window of its own over Parent. The
// window reads Source again when its slot Refresh() is invoked, and adds Source's new
// rounds when its slot AddNewRounds() is; Source outlives it.
using TMakeProgressWindow = QWidget* (*)(TProgressSource* Source, QWidget* Parent);
inline const char* const MakeProgressWindowSymbol = "KvrMakeProgressWindow";
inline const char* const ChartsModuleName = "kvrcharts.so";
