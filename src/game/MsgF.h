#pragma once
// The outcome dialog: the result of a round, another round, or a new card count.
#include "Forms.h"

class TButton;
class TLabel;

class TMsgForm : public TForm {
    KVR_CLASS_INFO
public:
    explicit TMsgForm(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;

    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);

protected:
    void ReadDescription() override;
};

extern TMsgForm* MsgForm;
