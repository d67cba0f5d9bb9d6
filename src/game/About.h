#pragma once
// The About box: the program's icon, name, version and author.
#include "platform/Forms.h"

class TBitBtn;
class TImage;
class TLabel;
class TPanel;

class TAboutBox : public TForm {
    KVR_CLASS_INFO
public:
    explicit TAboutBox(TComponent* AOwner);

    TPanel* Panel1 = nullptr;          // the raised frame around the four below
    TImage* ProgramIcon = nullptr;
    TLabel* ProductName = nullptr;
    TLabel* Version = nullptr;         // "Version 1.1a"
    TLabel* Copyright = nullptr;       // the author
    TBitBtn* OKButton = nullptr;       // closes the box

    void FormShow(TObject* Sender);
    void OKButtonClick(TObject* Sender);

protected:
    void ReadDescription() override;
};

extern TAboutBox* AboutBox;

// The program's icon, as a resource path the layer can load (a folder of its sizes).
extern const char* const ProgramIconPath;
