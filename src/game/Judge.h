#pragma once
// The judge: what a click on a board button does to the round, decided from the board
// state alone, without a window. The main window's click handler acts on the verdict.
#include "platform/SysUtils.h"

#include <cstdint>

enum class TVerdict {
    Ignore,    // no open round, or the button shows no hidden card
    Advance,   // the right card: the round goes on with the next order
    Win,       // the last card: the round is won
    Lose,      // a card out of order: the round is lost
};

// Caption is the clicked button's, ClickedOrder its card's click order (0 for no card).
// The last card is recognised by NextOrder reaching CardCount, before the clicked card's
// order is looked at: by then the only card still hidden is the one of the highest order.
TVerdict JudgeClick(bool RoundActive, const String& Caption, int32_t ClickedOrder, int32_t NextOrder,
                    int32_t CardCount);
