#pragma once
// The translation of Qt's input into the controls' events: Qt's keys, buttons and
// modifiers as the layer's, the one drag in progress, and the bridge that turns a
// widget's mouse, key and focus events into its control's. Used only inside the layer.
#include "platform/Controls.h"

class QKeyEvent;
class QWidget;
class TControl;

// From now on Widget's input arrives as Control's events, as long as the widget lives.
void BridgeInput(TControl* Control, QWidget* Widget);

// Starts a drag from Source (a control in the automatic drag mode, or BeginDrag); does
// nothing while another drag runs.
void StartDrag(TControl* Source);
bool IsDragSource(const TControl* Control);
// A control that is being destroyed leaves the drag in progress.
void LeaveDrag(const TControl* Control);

// A key event as the layer's key events give it.
uint16_t VirtualKeyOf(const QKeyEvent* Event);
TShiftState ShiftOf(const QKeyEvent* Event);
// The key's place on the keyboard: from the hardware code where the window system gives
// one, otherwise from the key's character as a US layout places it.
TKeyPosition KeyPositionOf(const QKeyEvent* Event);
