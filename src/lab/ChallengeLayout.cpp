#include "lab/ChallengeLayout.h"

#include <algorithm>

namespace {
// The grid's height in cells, with a band above it for the text and one below it for the
// start circle.
constexpr double TextBand = 0.9, StartBand = 1.8;
}

TChallengeLayout LayOutChallenge(int Width, int Height)
{
    const int margin = std::max(8, std::min(Width, Height) / 40);
    const double across = (Width - 2.0 * margin) / ChallengeColumns;
    const double down = (Height - 2.0 * margin) / (ChallengeRows + TextBand + StartBand);
    TChallengeLayout l;
    l.CellSize = std::max(1, static_cast<int>(std::min(across, down)));
    const int c = l.CellSize;
    const int usedHeight = static_cast<int>(c * (ChallengeRows + TextBand + StartBand));
    const int top = std::max(margin, (Height - usedHeight) / 2);
    const int textHeight = static_cast<int>(c * TextBand);
    l.TextLine = {margin, top, Width - margin, top + textHeight};
    const int gridLeft = (Width - c * ChallengeColumns) / 2;
    l.Grid = {gridLeft, l.TextLine.Bottom, gridLeft + c * ChallengeColumns, l.TextLine.Bottom + c * ChallengeRows};
    // The circle as large as a cell, in the middle of the band below the grid.
    const int bandMiddle = l.Grid.Bottom + static_cast<int>(c * StartBand / 2);
    l.StartCircle = {Width / 2 - c / 2, bandMiddle - c / 2, Width / 2 - c / 2 + c, bandMiddle - c / 2 + c};
    return l;
}

TRect TChallengeLayout::Cell(int Index) const
{
    const int left = Grid.Left + (Index % ChallengeColumns) * CellSize;
    const int top = Grid.Top + (Index / ChallengeColumns) * CellSize;
    return {left, top, left + CellSize, top + CellSize};
}

TRect TChallengeLayout::Square(int Index) const
{
    // Apart enough that neighbouring squares never touch.
    const TRect cell = Cell(Index);
    const int inset = std::max(2, CellSize / 8);
    return {cell.Left + inset, cell.Top + inset, cell.Right - inset, cell.Bottom - inset};
}

int TChallengeLayout::CellAt(int X, int Y) const
{
    if (X < Grid.Left || X >= Grid.Right || Y < Grid.Top || Y >= Grid.Bottom)
        return -1;
    return (Y - Grid.Top) / CellSize * ChallengeColumns + (X - Grid.Left) / CellSize;
}

bool TChallengeLayout::InStartCircle(int X, int Y) const
{
    const double r = StartCircle.Width() / 2.0;
    const double dx = X + 0.5 - (StartCircle.Left + r), dy = Y + 0.5 - (StartCircle.Top + r);
    return dx * dx + dy * dy <= r * r;
}
