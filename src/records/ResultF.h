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

    TLabel* Label1 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;

    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    // Reads Result.dat and writes the ten texts of the sheet.
    void FillResultSheet();

protected:
    void ReadDescription() override;
};

extern TResultform* Resultform;
