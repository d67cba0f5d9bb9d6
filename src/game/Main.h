#pragma once
// The main window: the board, the start button, the status and mode texts, the menu.
#include "platform/Forms.h"

class TArButton;
class TButton;
class TLabel;
class TMainMenu;
class TMenuItem;
class TSingleInstance;

class Tmainform : public TForm {
    KVR_CLASS_INFO
public:
    explicit Tmainform(TComponent* AOwner);

    TLabel* Label2 = nullptr;          // the mode text: fixed-time or timed mode
    TButton* Button1 = nullptr;        // the start button; "かくす" while timed numbers show
    TLabel* Label1 = nullptr;          // the status line: card count and display or memorising time
    TArButton* ArButton1 = nullptr;    // the board: its 16 buttons as one array, index 0 to 15
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* G1 = nullptr;           // the game menu
    TMenuItem* S1 = nullptr;           //   start, as the start button
    TMenuItem* T1 = nullptr;           //   the statistics sheet
    TMenuItem* B1 = nullptr;           //   the shortest-time table
    TMenuItem* O1 = nullptr;           //   the settings dialog
    TMenuItem* Exit1 = nullptr;        //   end the game
    TMenuItem* Help1 = nullptr;        // the help menu
    TMenuItem* H1 = nullptr;           //   the help page
    TMenuItem* About1 = nullptr;       //   the About box
    TSingleInstance* SingleInstance1 = nullptr;   // the one-copy guard

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void Button1Click(TObject* Sender);
    void S1Click(TObject* Sender);
    void ArButton1Click(TObject* Sender, int Index);
    void T1Click(TObject* Sender);
    void B1Click(TObject* Sender);
    void O1Click(TObject* Sender);
    void H1Click(TObject* Sender);
    void About1Click(TObject* Sender);
    void Exit1Click(TObject* Sender);

protected:
    void ReadDescription() override;

private:
    // A window never shown (a second copy ends at start) has no place or settings to save.
    bool FShown = false;
};

extern Tmainform* mainform;

// Design position and outer size of the main window.
constexpr int MainDesignLeft = 200;
constexpr int MainDesignTop = 107;
constexpr int MainWidth = 230;
constexpr int MainHeight = 325;

// The help pages, beside the executable: Japanese, and English for a game that speaks it.
inline const char* const HelpFileName = "kvrgame.html";
inline const char* const EnglishHelpFileName = "kvrgame-en.html";
