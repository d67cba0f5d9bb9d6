#pragma once
// What a challenge session came to: rate right and median time to the first answer per
// display time, beside the study's students and chimpanzee, in a table and a chart.
#include "lab/Challenge.h"
#include "lab/ChallengeChart.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"

#include <functional>
#include <vector>

class TButton;
class TLabel;
class TStringGrid;

class TChallengeResultForm : public TForm {
    KVR_CLASS_INFO
public:
    explicit TChallengeResultForm(TComponent* AOwner);

    TStringGrid* Grid = nullptr;
    TLabel* ChartNote = nullptr;
    TLabel* Note = nullptr;
    TButton* CloseButton = nullptr;
    QWidget* Chart = nullptr;   // from the charts module, made anew for each result

    // Fills the table and shows the window beside the main window; a session of the past
    // names its date and time (When) in the window's title.
    void ShowResults(const std::vector<TChallengeSummary>& Lines, const TPhrase& When = TPhrase());
    // The trials of the session just played that the history lacks, for the title of its
    // result (欠落 and how many; none: nothing added).
    std::function<int()> LiveMissing;
    // Asks LiveMissing again while the session just played is shown.
    void MarkLiveMissing();

protected:
    void ReadDescription() override;

private:
    void ShowChart(const std::vector<TChallengeSummary>& Lines);
    int ChartTop() const;
    // Places the chart at ChartHeight and what stands below it, and sizes the window.
    void LayOut(int ChartHeight);

    int FChartHeight = 0;
    bool FLive = false;   // showing the session just played
};

// The heading of the median time to the first answer, in two lines.
inline const char* const FirstAnswerHeading = Texts::Ja("最初の答え\n（中央値）");
// A grid's heading row tall enough for two lines of its font.
int TwoLineHeadingHeight(TStringGrid* Grid);

// A line's rate right as the table shows it: "67% (2/3)", a dash without trials.
String ChallengeRateText(const TChallengeSummary& Line);

// The texts of one line of the table: display time, the player's rate right, the median
// time to the first answer, the students' and the chimpanzee's rate right.
std::vector<String> ChallengeResultRow(const TChallengeSummary& Line);

// The chart's points: the player's rate where the time had trials, the study's figures.
std::vector<TChallengeChartPoint> ChallengeChartPoints(const std::vector<TChallengeSummary>& Lines);
