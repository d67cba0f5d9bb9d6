#pragma once
// The standard controls: buttons, labels, edits, check boxes.
#include "platform/Controls.h"

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class TButtonControl : public TWinControl {
    KVR_CLASS_INFO
public:
    explicit TButtonControl(TComponent* AOwner);
};

class TButton : public TButtonControl {
    KVR_CLASS_INFO
public:
    explicit TButton(TComponent* AOwner);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // Presses the button as a click or its keyboard shortcut would.
    void PerformClick();

protected:
    void SetText(const TPhrase& Value) override;

private:
    bool FDefault = false;
    TModalResult FModalResult = mrNone;
};

class TLabel : public TControl {
    KVR_CLASS_INFO
public:
    explicit TLabel(TComponent* AOwner);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // The control the label names: assistive tools read the label's text as its name.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);

protected:
    void SetText(const TPhrase& Value) override;
    void ApplyFont() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void AdjustSize();
    bool FAutoSize = true;
    TWinControl* FFocusControl = nullptr;
};

enum class TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel };

// Switches the input method of a window (Qt's nearest: input-method hints, and none at all
// for imDisable). ImeModeOf gives the mode last applied, imDontCare when none was.
void SetImeMode(TWinControl* Window, TImeMode Mode);
TImeMode ImeModeOf(const TWinControl* Window);

class TEdit : public TWinControl {
    KVR_CLASS_INFO
public:
    explicit TEdit(TComponent* AOwner);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value);
    void SelectAll();
    TNotifyEvent OnChange;

protected:
    String GetText() const override;
    void SetText(const TPhrase& Value) override;
    // What the player typed stays as it is.
    void LanguageChanged() override;

private:
    int FMaxLength = 0;
    TImeMode FImeMode = TImeMode::imDontCare;
};

class TCheckBox : public TButtonControl {
    KVR_CLASS_INFO
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const;
    void SetChecked(bool Value);

protected:
    void SetText(const TPhrase& Value) override;
};
