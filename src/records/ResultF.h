#pragma once
// The statistics sheet: this run's and all runs' wins and losses, the longest runs, the
// run in progress and the best card count; CLEAR empties the statistics.
#include "platform/Forms.h"

class TButton;
class TLabel;

class TResultform : public TForm {
    KVR_CLASS_INFO
public:
    explicit TResultform(TComponent* AOwner);

    TLabel* Label1 = nullptr;    // this run's heading, with its win rate
    TLabel* Label4 = nullptr;    //   this run's wins
    TLabel* Label5 = nullptr;    //   this run's losses
    TLabel* Label2 = nullptr;    // all runs' heading, with their win rate
    TLabel* Label6 = nullptr;    //   all wins
    TLabel* Label7 = nullptr;    //   all losses
    TLabel* Label3 = nullptr;    // the other records' heading
    TLabel* Label8 = nullptr;    //   the longest run of wins
    TLabel* Label9 = nullptr;    //   the longest run of losses
    TLabel* Label10 = nullptr;   //   the run in progress
    TLabel* Label11 = nullptr;   //   the most cards cleared
    TButton* Button1 = nullptr;  // OK: closes the sheet
    TButton* Button2 = nullptr;  // CLEAR: empties the statistics after asking

    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    // Reads Result.dat and writes the ten texts of the sheet.
    void FillResultSheet();

protected:
    void ReadDescription() override;
};

extern TResultform* Resultform;
