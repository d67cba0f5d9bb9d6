#pragma once
// The end of a level run: the level reached, the best of all runs and, when the run beat
// them all, a line that says so. もう一度 begins the next run.
#include "platform/Forms.h"

class TButton;
class TLabel;
class TLevelRun;

class TLevelEndForm : public TForm {
    KVR_CLASS_INFO
public:
    explicit TLevelEndForm(TComponent* AOwner);

    TLabel* Reached = nullptr;    // "到達レベル：9"
    TLabel* Best = nullptr;       // "これまでの最高：レベル 11"
    TLabel* NewBest = nullptr;    // "新記録！", only when the run beat every run before
    TButton* Ok = nullptr;        // closes the dialog
    TButton* Again = nullptr;     // "もう一度": the next run's first round

    // Shows the dialog for Run, which is over.
    void ShowRun(const TLevelRun& Run);

    // The next run: the start button's own click, so that it deals as the button does.
    TNotifyEvent OnAgain;

protected:
    void ReadDescription() override;
};
