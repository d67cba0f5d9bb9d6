#pragma once
// Where the challenge's screen puts things in a window of a given size: the invisible
// grid of cells that the numerals stand in, the square each numeral (and its mask) fills,
// the start circle at the bottom centre and the line of text at the top.
#include "lab/Challenge.h"
#include "platform/Graphics.h"

struct TChallengeLayout {
    int CellSize = 0;      // a cell's side, in logical pixels
    TRect Grid;            // the cells, ChallengeColumns × ChallengeRows, centred
    TRect StartCircle;     // the circle's box
    TRect TextLine;        // the status and the explanation above the grid

    // The cell's whole area, which a press anywhere in counts for that cell.
    TRect Cell(int Index) const;
    // The square a numeral and its mask fill, centred in its cell.
    TRect Square(int Index) const;
    // The cell at (X, Y), or -1 outside the grid.
    int CellAt(int X, int Y) const;
    bool InStartCircle(int X, int Y) const;
};

// The layout of a window whose client area is Width × Height.
TChallengeLayout LayOutChallenge(int Width, int Height);

// Cells large enough to hit at once with a finger, and the least client size that keeps
// them so (the grid, its bands of text and circle, and the margins).
constexpr int ChallengeLeastCell = 56;
constexpr int ChallengeLeastWidth = 480, ChallengeLeastHeight = 464;
