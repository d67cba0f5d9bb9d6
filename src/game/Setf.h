#pragma once
// The settings dialog: card count, display time, display mode and the numbers' kind.
#include "platform/Forms.h"

#include <cstdint>

class TButton;
class TCheckBox;
class TLabel;
class TRadioGroup;
class TRetEdit;

class TSetForm : public TForm {
    KVR_CLASS_INFO
public:
    explicit TSetForm(TComponent* AOwner);

    TLabel* Label1 = nullptr;          // the card count's caption
    TRetEdit* RetEdit1 = nullptr;      // the card count field
    TLabel* Label3 = nullptr;          // its unit, cards
    TLabel* Label2 = nullptr;          // the display time's caption
    TRetEdit* RetEdit2 = nullptr;      // the display time field, seconds with one decimal
    TLabel* Label4 = nullptr;          // its unit, seconds
    TRadioGroup* RadioGroup1 = nullptr;   // the display mode: 0 fixed time, 1 timed
    TCheckBox* CheckBox1 = nullptr;    // numbers 1 to N instead of drawn from a range
    TButton* Button1 = nullptr;        // OK: check and store the entries
    TButton* Button2 = nullptr;        // CANCEL: drop them

    void FormShow(TObject* Sender);
    void RadioGroup1Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

    // Mode 1 (timed) greys and disables the time field; any other mode enables it.
    void SetTimeFieldState(int Mode);
    // Puts the focus into the faulty field, then shows the warning of Kind (TInputError).
    void ShowInputError(int Kind);

protected:
    void ReadDescription() override;
};

extern TSetForm* SetForm;

// Why OK refuses the entries, in the order it checks them.
enum TInputError : int {
    ieCountNotInteger = 1,
    ieCountOutOfRange = 2,
    ieTimeNotNumber = 3,
    ieTimeNegative = 4,
    ieTimeTooLong = 5,   // more tenths than the settings record holds
};

// The display time of Seconds in tenths as the settings hold them: Seconds as a single-
// precision float, times 10 in single precision, truncated. 0 when it is accepted, or the
// refusal: a value that is not >= 0 (NaN included), or one whose tenths exceed 32767.
struct TDisplayTime {
    int Refusal = 0;
    int16_t Tenths = 0;
};
TDisplayTime DisplayTimeTenths(double Seconds);
