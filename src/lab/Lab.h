#pragma once
// What the laboratory adds beside the game: the board keys, the masking variant and the
// challenge, put onto the main window once it has been created.
class Tmainform;
class TLabPlay;
class TMenuItem;

// The menu "挑戦(&C)", after the game's menu.
struct TLabMenu {
    TMenuItem* C1 = nullptr;          // the menu
    TMenuItem* Begin = nullptr;       // "チャレンジ開始(&S)"
    TMenuItem* Stop = nullptr;        // "チャレンジ中止(&Q)", while a session runs
    TMenuItem* Masking = nullptr;     // "マスク方式で遊ぶ(&M)", checked when on
    TMenuItem* Level = nullptr;       // "レベルモード(&L)", checked when on
    TMenuItem* Sessions = nullptr;    // "これまでの結果(&R)": the sessions kept in the history
    TMenuItem* Sounds = nullptr;      // "効果音(&E)", checked when on
};

// Gives the main window its board keys, its challenge menu and the two new ways to play;
// the play object is owned by the window.
TLabPlay* InstallLab(Tmainform* Form, TLabMenu* Menu = nullptr);
