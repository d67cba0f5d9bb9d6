#pragma once
// The masking rule on the main window's board: the numbers stay until the first click on
// a card, which hides all the others; the round then goes on as any round.

// A click on the board while the numbers stand (Pending): a card hides the others and the
// round's listeners hear of the hide (click times run from here), Pending goes false and
// the click goes on to be judged (true); an empty button does nothing (false).
bool TakeMaskingClick(bool& Pending, int Index);
