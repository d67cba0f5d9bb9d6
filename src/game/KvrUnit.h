#pragma once
// The course of a round: the deal, hiding the numbers, the status line, the start command
// with its fixed-time display, and the text checks of the dialogs.
#include "platform/SysUtils.h"

#include <cstdint>
#include <functional>

// Chooses the cards of a new round into the board state (no captions); gives false, and
// changes nothing, when the settings allow no deal (see DealProblem).
bool ChooseCards();
// Why the current settings allow no deal: an empty text when they do.
String DealProblem();
// Tells the round's listeners that the round on the board, if still open, is dropped and a
// new one is about to be dealt. Callers run it before the deal and before reading any clock
// of the round, so that the listeners' work is no part of a measured time or a display.
void AnnounceDeal();
// A new round's board: the state and the captions of all 16 buttons.
void DealCards();
// Every card still on the board shows "○".
void HideCards();
// A lost round's board: each card still hidden shows its number after "×".
void ShowMissedCards();
// The status and mode texts above the board.
void ShowStatus();
// Called at the end of every ShowStatus (nullptr for none): a mode beside the game's writes
// its own texts over the game's while it is on.
void SetStatusFollower(std::function<void()> Follower);
// Waits for the display time of the fixed-time mode without handling input.
void WaitShowTime();
// Test-only: Wait takes the place of the platform's wait (nullptr gives it back), so that
// a display time of nearly an hour, the most a settings file holds, is checked at once.
void SetShowTimeWaitForTesting(void (*Wait)(int Milliseconds));
// The start button, the menu's start item and the outcome dialog's "もう一度".
void StartCommand();

// A label is the number's decimal text cut to two characters.
String CardText(int32_t Number);

struct TIntegerParse {
    bool Ok = false;
    int32_t Value = 0;
    // 1-based position of the first character that cannot continue the number, or the
    // text's length + 1 when it ends too early; 0 when Ok.
    size_t FailPosition = 0;
};
// Leading spaces, then a sign and decimal digits or "$" and hexadecimal digits, nothing
// after; the value must fit 32 bits.
TIntegerParse ParseInteger(const String& Text);

// The time field's check: an integer under ParseInteger's rules, or one whose reading
// stops at a "." that ends the text or is followed by an integer without any space.
// Only a check: the value comes from the decimal conversion.
bool CheckDecimal(const String& Text);
