#pragma once
// Modal message and input boxes. Tests put a scripted provider in place of the real boxes.
#include "platform/SysUtils.h"
#include "platform/Texts.h"

#include <chrono>
#include <memory>

enum : int { MB_OK = 0x0, MB_YESNO = 0x4, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
             MB_ICONWARNING = MB_ICONEXCLAMATION };
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class TDialogProvider {
public:
    virtual ~TDialogProvider() = default;
    // Shows Text with Caption; Flags combine one MB_ button set and one icon. Gives IDOK, IDYES or IDNO.
    // Text and Caption are shown in the language in use.
    virtual int MessageBox(const TPhrase& Text, const TPhrase& Caption, int Flags) = 0;
    // Asks for a text; true with Value set when confirmed, false when cancelled.
    virtual bool InputQuery(const TPhrase& Caption, const TPhrase& Prompt, String& Value) = 0;
};

// While the session ends (TApplication::SessionEnding) neither box is shown: each counts
// as cancelled at once (IDOK, IDNO, Default), its text written to the error output.
int MessageBox(const TPhrase& Text, const TPhrase& Caption, int Flags);
// The edited text when confirmed; Default when cancelled.
String InputBox(const TPhrase& Caption, const TPhrase& Prompt, const String& Default);

// How long the boxes have stood in all so far (message and input boxes, and dialogs counted
// by a TBoxTime): the program waits on the player's answer meanwhile, so a time that a box
// fell within can leave it out.
std::chrono::steady_clock::duration TimeInBoxes();

// Counts the time of a dialog run as a box (a file dialog) while it lives.
class TBoxTime {
public:
    TBoxTime();
    ~TBoxTime();
    TBoxTime(const TBoxTime&) = delete;
    TBoxTime& operator=(const TBoxTime&) = delete;

private:
    std::chrono::steady_clock::time_point FStarted;
};

// Replaces the provider; gives back the previous one. Passing nullptr restores the real boxes.
std::unique_ptr<TDialogProvider> SetDialogProvider(std::unique_ptr<TDialogProvider> Provider);
