#pragma once
// What the desktop's assistive tools (screen readers, magnifiers, automation) are told of
// the controls that paint themselves: a string grid is a table of cells with their texts,
// a paint box is the parts its owner names (a button it draws, a text), each with its
// role, name and place. Names are read in the language in use; changes are announced.
#include "platform/Graphics.h"
#include "platform/Texts.h"

#include <functional>

class TPaintBox;
class TStringGrid;

enum class TAccessibleRole { Button, Text };

// One part of a painted picture, in the paint box's own coordinates. Press, when set, is
// what the tools' action "press" does; it runs from the event loop, after the tool's call.
struct TAccessiblePart {
    TAccessibleRole Role = TAccessibleRole::Text;
    TPhrase Name;
    TRect Bounds;
    std::function<void()> Press;
};

// Inside the layer: makes the grids and paint boxes known to Qt's accessibility (once).
void InstallAccessibility();
// The grid's cell changed its text, or became the current cell (Focus).
void AnnounceGridCell(TStringGrid* Grid, int ACol, int ARow, bool Focus);
// The box's parts were replaced, or their names changed with the language.
void AnnounceParts(TPaintBox* Box);
