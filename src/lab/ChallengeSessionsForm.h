#pragma once
// The challenge's past sessions: a list of them with their figures, newest first, and a chart
// of the rate right at each display time over the sessions beside the study's figures. A
// session chosen in the list opens again in the result window.
#include "lab/ChallengeSessions.h"
#include "platform/Forms.h"

#include <QRect>

#include <vector>

class QScrollBar;
class TButton;
class TChallengeResultForm;
class TLabel;
class TStringGrid;

class TChallengeSessionsForm : public TForm {
    KVR_CLASS_INFO
public:
    // Results: the window that shows a chosen session again.
    TChallengeSessionsForm(TComponent* AOwner, TChallengeResultForm* Results);

    TStringGrid* Grid = nullptr;
    TLabel* Legend = nullptr;      // what the figures are
    TLabel* Note = nullptr;        // in the list's place: no sessions yet, or why they could not be read
    TLabel* ChartNote = nullptr;   // in the chart's place when the charts module cannot be loaded
    TLabel* ReadNote = nullptr;    // under the legend: rows that could not be used, a history open read-only
    TButton* OpenButton = nullptr;
    TButton* CloseButton = nullptr;
    QWidget* Chart = nullptr;      // from the charts module, made anew at each showing
    // Beside the list when it holds more sessions than it shows: the grid has none of its
    // own, and the mouse wheel turns it too.
    QScrollBar* ScrollBar = nullptr;

    // Shows Sessions (oldest first, as read) beside the main window; Problem, when not
    // empty, is why the history could not be read, said in the list's place; Reading, when not
    // empty, what the history's reading has to say beside the list (HistoryReadNote).
    void ShowSessions(std::vector<TStoredChallengeSession> Sessions, const TPhrase& Problem = TPhrase(),
                      const TPhrase& Reading = TPhrase());
    // The sessions as listed, newest first.
    const std::vector<TStoredChallengeSession>& Listed() const { return FListed; }
    // Shows the session of the list's current line in the result window.
    void OpenSelected();
    void LanguageChanged() override;

protected:
    void ReadDescription() override;

private:
    void ShowChart(const std::vector<TStoredChallengeSession>& Sessions);
    // The scroll bar follows the list's first line in sight.
    void FollowList();
    // The window for columns of these widths, so many lines of the list in sight and a chart
    // of that height; and its height for them.
    void LayOut(const std::vector<int>& Columns, int RowsInSight, int ChartHeight);
    int HeightFor(int RowsInSight, int ChartHeight) const;
    int GridHeightFor(int RowsInSight) const;
    // Lays the window out as designed, or smaller where its screen has less room.
    void FitScreen();
    // Each column's width for its texts in the language in use, at a font of FontHeight.
    std::vector<int> ColumnsNeeded(int FontHeight);

    TChallengeResultForm* FResults;
    std::vector<TStoredChallengeSession> FListed;
    int FRowsInSight = 0;
    int FNoteHeight = 0;   // ReadNote's, 0 when it is hidden
    QRect FChartPlace;
};
