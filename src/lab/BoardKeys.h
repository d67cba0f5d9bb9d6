#pragma once
// The board from the keyboard: the four rows of keys that start with 1, Q, A and Z on a US
// layout press the board's buttons row by row, by where the keys sit (so every layout
// reaches the same square); F2 presses the start button.
#include "platform/Controls.h"

class Tmainform;
class TForm;

// The board button (0 to 15) of a key's place on the keyboard; -1 for none.
int BoardIndexOfKey(TKeyPosition Position);

// Gives the main window its board keys, and the outcome dialog when it exists.
void InstallBoardKeys(Tmainform* Form);
// The same keys in another dialog that follows a round (the level run's end): F2 deals.
void PlayBoardFromKeysIn(Tmainform* Form, TForm* Dialog);
