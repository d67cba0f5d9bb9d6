#pragma once
// The texts of a round that the game reads back or writes in more than one place: the
// board's and the start button's captions, which hold the round's state, and the
// outcome dialog's messages. Each is defined here only.
#include "platform/SysUtils.h"
#include "platform/Texts.h"

#include <cstdint>

// A card still hidden: the judge takes only clicks on a button that shows it.
inline const String HiddenCaption = "○";
// Put before the label of each card still hidden when a round is lost ("×12").
inline const String MissedMark = "×";
// The start button deals; in the timed mode, while the numbers show, it hides them.
inline const String StartCaption = Texts::Ja("スタート");
inline const String HideCaption = Texts::Ja("かくす");

// What assistive tools call the board's card at Index (0 to 15, row by row) while it shows
// Caption: its number, or what it is and where, for a caption that is no number.
inline TPhrase CardAccessibleName(const String& Caption, int Index)
{
    const String row = IntToStr(Index / 4 + 1), column = IntToStr(Index % 4 + 1);
    if (Caption == HiddenCaption)
        return TPhrase(Texts::Ja("伏せたカード、%1行%2列"), {row, column});
    if (Caption.empty())
        return TPhrase(Texts::Ja("カードなし、%1行%2列"), {row, column});
    if (Caption.rfind(MissedMark, 0) == 0)
        return TPhrase(Texts::Ja("残っていたカード %1"), {Caption.substr(MissedMark.size())});
    return Caption;
}

inline const String WinText = Texts::Ja("成功");
inline const String LoseText = Texts::Ja("失敗");
// A won round that set a new shortest memorising time: "成功　新記録(2.3 秒)".
inline TPhrase NewRecordText(int32_t Milliseconds)
{
    return TPhrase(Texts::Ja("成功　新記録(%1 秒)"), {FormatOneDecimal(Milliseconds, 1000)});
}
