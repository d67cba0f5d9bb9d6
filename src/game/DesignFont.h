#pragma once
// The font the game's windows are laid out for.
#include "platform/Graphics.h"

inline void UseDesignFont(TFont& Font, int Height, TFontStyles Style = 0)
{
    Font.SetName("ＭＳ Ｐゴシック");
    Font.SetHeight(Height);
    Font.SetStyle(Style);
    Font.SetCharset(SHIFTJIS_CHARSET);
}
