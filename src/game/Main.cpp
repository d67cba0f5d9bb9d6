#include "game/Main.h"

#include "game/About.h"
#include "game/DesignFont.h"
#include "game/GameState.h"
#include "game/Judge.h"
#include "game/KvrUnit.h"
#include "game/RoundTexts.h"
#include "platform/Dialogs.h"
#include "platform/Menus.h"
#include "game/MsgF.h"
#include "records/Outcome.h"
#include "platform/Processes.h"
#include "game/RoundEvents.h"
#include "platform/RecordFile.h"
#include "platform/Resources.h"
#include "records/RecordFiles.h"
#include "records/ResultF.h"
#include "game/Setf.h"
#include "records/Shtimef.h"
#include "game/Settings.h"
#include "controls/StdArr.h"
#include "platform/StdCtrls.h"
#include "controls/SysCtrls.h"
#include "platform/Texts.h"

#include <optional>

Tmainform* mainform = nullptr;

TClass Tmainform::StaticClass()
{
    static const TClassInfo info{"Tmainform", TForm::StaticClass(), {}, {}, {}};
    return &info;
}

Tmainform::Tmainform(TComponent* AOwner) : TForm(AOwner) {}

namespace {
TMenuItem* MenuItem(TMenuItem* Parent, TMenuItem* Item, const String& Caption)
{
    Item->SetCaption(Caption);
    Parent->Add(Item);
    return Item;
}

// The round's outcome into the record files. When they cannot take it, the failure is
// reported as any handler's error and the click's handling ends there, as ever; the round
// is still told to whoever keeps an account of it (with no new shortest time), so that a
// round played is never missing from that account. nullopt then.
std::optional<int32_t> RecordRound(TRoundEnd End)
{
    try {
        return RecordOutcome(End == TRoundEnd::Won ? +1 : -1);
    } catch (...) {
        Application->HandleException(std::current_exception());
        NotifyRoundEnded(End, 0);
        return std::nullopt;
    }
}
}

void Tmainform::ReadDescription()
{
    SetName("mainform");
    SetCaption("Kivora");
    SetBorderStyle(TBorderStyle::bsSizeable);
    // No maximise box: the window keeps its design size.
    SetBorderIcons(biSystemMenu | biMinimize);
    UseDesignFont(Font(), 12);

    MainMenu1 = Make<TMainMenu>("MainMenu1");
    G1 = MenuItem(MainMenu1->Items(), Make<TMenuItem>("G1"), Texts::Ja("ゲーム(&G)"));
    S1 = MenuItem(G1, Make<TMenuItem>("S1"), Texts::Ja("スタート(&S)"));
    T1 = MenuItem(G1, Make<TMenuItem>("T1"), Texts::Ja("成績表(&T)..."));
    B1 = MenuItem(G1, Make<TMenuItem>("B1"), Texts::Ja("最短時間(&B)..."));
    O1 = MenuItem(G1, Make<TMenuItem>("O1"), Texts::Ja("オプション(&O)..."));
    Exit1 = MenuItem(G1, Make<TMenuItem>("Exit1"), Texts::Ja("終了(&X)"));
    Help1 = MenuItem(MainMenu1->Items(), Make<TMenuItem>("Help1"), Texts::Ja("ヘルプ(&H)"));
    H1 = MenuItem(Help1, Make<TMenuItem>("H1"), Texts::Ja("ヘルプ(&H)"));
    About1 = MenuItem(Help1, Make<TMenuItem>("About1"), Texts::Ja("バージョン情報(&A)..."));
    SetMenu(MainMenu1);
    // The window cannot be resized: its least and largest size are both the design size.
    SetBounds(MainDesignLeft, MainDesignTop, MainWidth, MainHeight);
    // The design's place is a spot on the screen, in its own pixels, as the stored one is.
    PlaceOnScreen(MainDesignLeft, MainDesignTop);

    Label2 = Make<TLabel>("Label2", this);
    Label2->SetBounds(8, 8, 36, 12);
    Label2->SetCaption("Label2");

    Button1 = Make<TButton>("Button1", this);
    Button1->SetBounds(8, 32, 65, 25);
    Button1->SetCaption(StartCaption);
    UseDesignFont(Button1->Font(), 16, fsBold);
    Button1->SetTabOrder(16);
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    Label1 = Make<TLabel>("Label1", this);
    Label1->SetBounds(80, 40, 36, 12);
    Label1->SetCaption("Label1");

    for (int k = 1; k <= 16; ++k) {
        auto* button = Make<TButton>("ArButton1_" + IntToStr(k), this);
        button->SetBounds(10 + 50 * ((k - 1) % 4), 68 + 50 * ((k - 1) / 4), 50, 50);
        button->SetCaption(IntToStr(k));
        UseDesignFont(button->Font(), 21, fsBold);
        button->SetTabOrder(k - 1);
        button->SetAccessibleNaming([k](const String& Caption) { return CardAccessibleName(Caption, k - 1); });
    }

    ArButton1 = Make<TArButton>("ArButton1");
    ArButton1->SetLeft(192);   // its place in the designer, where new members would start
    ArButton1->SetTop(32);
    for (int k = 1; k <= 16; ++k) {
        auto* item = ArButton1->Collection()->Add();
        Reference("ArButton1_" + IntToStr(k), [item](TComponent* c) { item->SetCntrl(dynamic_cast<TControl*>(c)); });
    }
    ArButton1->SetNumOfArry(16);
    Reference("Owner", [this](TComponent* c) { ArButton1->SetArryParent(dynamic_cast<TWinControl*>(c)); });
    ArButton1->OnClick = [this](TObject* s, int i) { ArButton1Click(s, i); };

    SingleInstance1 = Make<TSingleInstance>("SingleInstance1");
    SingleInstance1->SetDupInstAction(diActivateFirst);
    SingleInstance1->SetErrorMessage(Texts::Ja("すでに起動されています"));
    SingleInstance1->SetUniqueName("Ident5796");

    S1->OnClick = [this](TObject* s) { S1Click(s); };
    T1->OnClick = [this](TObject* s) { T1Click(s); };
    B1->OnClick = [this](TObject* s) { B1Click(s); };
    O1->OnClick = [this](TObject* s) { O1Click(s); };
    H1->OnClick = [this](TObject* s) { H1Click(s); };
    About1->OnClick = [this](TObject* s) { About1Click(s); };
    Exit1->OnClick = [this](TObject* s) { Exit1Click(s); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

void Tmainform::FormCreate(TObject*)
{
    Randomize();
    SessionWins = 0;
    SessionLosses = 0;
    RoundActive = false;
    for (int i = 0; i < 16; ++i)
        ArButton1->GetCntrl(i)->SetCaption("");
    // What a write killed half-way left behind; the files themselves are always whole. A
    // second copy, about to end, leaves the folder to the first, which may be writing.
    if (!Application->Terminated())
        RemoveStaleTempFiles(DataFolder(), DataFileNames());
}

void Tmainform::FormShow(TObject*)
{
    FShown = true;
    LoadSettings(ScreenLeft(), ScreenTop());
    CheckRecordFiles();
    if (WindowSystemPlacesWindows())
        PlaceOnScreen(Settings.WindowLeft, Settings.WindowTop);
    ShowStatus();
}

void Tmainform::FormDestroy(TObject*)
{
    // Where the compositor places the windows, the place read here would be only a guess.
    if (FShown && WindowSystemPlacesWindows())
        SaveSettingsOnExit(ScreenLeft(), ScreenTop());
    else if (FShown)
        SaveSettingsOnExitKeepingPlace();
}

void Tmainform::Button1Click(TObject*) { StartCommand(); }

void Tmainform::S1Click(TObject*) { StartCommand(); }

void Tmainform::ArButton1Click(TObject*, int Index)
{
    TButton* card = ArButton1->GetCntrl(Index);
    if (!card)
        return;
    const TVerdict verdict = JudgeClick(RoundActive, card->Caption(), CardOrder[static_cast<size_t>(Index)],
                                        NextOrder, Settings.CardCount);
    if (verdict == TVerdict::Ignore)
        return;
    card->SetCaption(CardLabel[static_cast<size_t>(Index)]);
    NotifyCardClicked(Index, verdict != TVerdict::Lose);

    // Whatever keeps an account of the round hears of its end after the outcome dialog is
    // up, so that the player sees the outcome first even when that account fails and says so.
    if (verdict == TVerdict::Win) {
        const std::optional<int32_t> record = RecordRound(TRoundEnd::Won);
        if (!record)
            return;
        MsgForm->Show();
        MsgForm->Label1->SetCaption(*record <= 0 ? TPhrase(WinText) : NewRecordText(*record));
        NotifyRoundEnded(TRoundEnd::Won, *record);
    } else if (verdict == TVerdict::Advance) {
        ++NextOrder;
    } else {
        for (int i = 0; i < 16; ++i)
            if (TButton* other = ArButton1->GetCntrl(i); other && other->Caption() == HiddenCaption)
                other->SetCaption(MissedMark + CardLabel[static_cast<size_t>(i)]);
        if (!RecordRound(TRoundEnd::Lost))
            return;
        MsgForm->Show();
        MsgForm->Label1->SetCaption(LoseText);
        NotifyRoundEnded(TRoundEnd::Lost, 0);
    }
}

void Tmainform::T1Click(TObject*) { Resultform->Show(); }

void Tmainform::B1Click(TObject*) { ShTimeForm->Show(); }

void Tmainform::O1Click(TObject*) { SetForm->Show(); }

namespace {
// The help page in the language in use, installed with the program; an installation
// without the English page still has help, in Japanese.
String HelpPage()
{
    const String folder = InstalledFilesFolder();
    if (Language() == TLanguage::English && FileExists(folder + EnglishHelpFileName))
        return folder + EnglishHelpFileName;
    return folder + HelpFileName;
}
} // namespace

// The help page, in the desktop's viewer. The path is one argument of its own: no shell
// reads it. When no viewer can be found (no xdg-open, or xdg-open finds no program for the
// page), a box says so and names the page, so that the player can open it by hand.
void Tmainform::H1Click(TObject*)
{
    const String page = HelpPage();
    const auto tell = [page] {
        MessageBox(TPhrase(Texts::Ja("ヘルプを表示するプログラムが見つかりませんでした。\nヘルプのページ：%1"), {page}), "Kivora",
                   MB_OK | MB_ICONWARNING);
    };
    // xdg-open's exit code when it found no program to open the page with.
    constexpr int NoProgramFound = 3;
    if (!StartWatched("xdg-open", {page}, [tell](int code) {
            if (code == NoProgramFound)
                tell();
        }))
        tell();
}

void Tmainform::About1Click(TObject*) { AboutBox->Show(); }

void Tmainform::Exit1Click(TObject*) { Close(); }
