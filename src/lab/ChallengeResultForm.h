#pragma once
// What a challenge session came to: rate right and median time to the first answer per
// display time, beside the study's students and chimpanzee.
#include "lab/Challenge.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <vector>

class TButton;
class TLabel;
class TStringGrid;

class TChallengeResultForm : public TForm {
    KVR_CLASS_INFO
public:
    explicit TChallengeResultForm(TComponent* AOwner);

    TStringGrid* Grid = nullptr;
    TLabel* Note = nullptr;
    TButton* CloseButton = nullptr;

    // Fills the table and shows the window beside the main window.
    void ShowResults(const std::vector<TChallengeSummary>& Lines);

protected:
    void ReadDescription() override;
};

// The texts of one line of the table: display time, the player's rate right, the median
// time to the first answer, the students' and the chimpanzee's rate right.
std::vector<String> ChallengeResultRow(const TChallengeSummary& Line);
