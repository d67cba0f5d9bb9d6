#pragma once
// The outcome dialog: the result of a round, another round, or a new card count.
#include "platform/Forms.h"

#include <cstdint>
#include <vector>

class TButton;
class TLabel;

class TMsgForm : public TForm {
    KVR_CLASS_INFO
public:
    explicit TMsgForm(TComponent* AOwner);

    TLabel* Label1 = nullptr;    // the outcome: success (with a new record) or failure
    TButton* Button1 = nullptr;  // OK: closes the dialog
    TButton* Button2 = nullptr;  // "もう一度": another round
    TButton* Button3 = nullptr;  // "枚数変更": asks for a new card count

    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);

protected:
    void ReadDescription() override;
};

extern TMsgForm* MsgForm;

// The count change's check of one text typed into the input box: the warnings it brings,
// in the order they are shown, and the count it gives when there is none.
struct TCountCheck {
    std::vector<String> Warnings;
    int16_t Count = 0;
};
TCountCheck CheckCountText(const String& Text);
