/*
 * Builds a fixed-size dialog in code and wires its two events to methods of the form.
 * ReadDescription creates the controls and installs the handlers; FormShow then runs on each
 * showing, and the button hides the form instead of destroying it.
 */
#include "game/About.h"

#include "platform/ExtCtrls.h"
#include "platform/Texts.h"

TAboutBox* AboutBox = nullptr;
const char* const ProgramIconPath = ":/kivora/icon";

TClass TAboutBox::StaticClass()
{
    // The third entry, where TArButton gives a function that makes an object, is empty here.
    static const TClassInfo info{"TAboutBox", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner) {}

void TAboutBox::ReadDescription()
{
    SetName("AboutBox");
    SetCaption(Texts::Ja("バージョン情報"));
    SetBorderStyle(TBorderStyle::bsDialog);
    SetPosition(146, 74);
    SetClientSize(234, 159);
    Font().SetName("System");
    Font().SetHeight(13);

    Panel1 = Make<TPanel>("Panel1", this);
    Panel1->SetBounds(8, 8, 209, 89);
    Panel1->SetBevelInner(TPanelBevel::bvRaised);
    Panel1->SetBevelOuter(TPanelBevel::bvLowered);

    ProgramIcon = Make<TImage>("ProgramIcon", Panel1);
    ProgramIcon->SetBounds(8, 16, 32, 32);
    ProgramIcon->LoadPicture(ProgramIconPath);
    ProgramIcon->SetAccessibleName(Texts::Ja("Kivora のアイコン"));

    ProductName = Make<TLabel>("ProductName", Panel1);
    ProductName->SetBounds(56, 16, 40, 13);
    ProductName->SetCaption("Kivora");

    Version = Make<TLabel>("Version", Panel1);
    Version->SetBounds(104, 40, 70, 13);
    Version->SetCaption("Version 1.1a");

    Copyright = Make<TLabel>("Copyright", Panel1);
    Copyright->SetBounds(64, 64, 120, 13);
    Copyright->SetCaption(Texts::Ja("開発者　Kivora チーム"));

    OKButton = Make<TBitBtn>("OKButton", this);
    OKButton->SetBounds(71, 114, 90, 31);
    OKButton->SetKind(TBitBtnKind::bkOK);
    OKButton->OnClick = [this](TObject* s) { OKButtonClick(s); };
    SetActiveControl(OKButton);

    OnShow = [this](TObject* s) { FormShow(s); };
}

// Focus returns to OK on each showing, because the hidden box keeps its controls between uses.
void TAboutBox::FormShow(TObject*)
{
    PlaceNearMainForm(20, 60);
    OKButton->SetFocus();
}

void TAboutBox::OKButtonClick(TObject*) { Hide(); }
