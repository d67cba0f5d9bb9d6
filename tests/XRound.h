#pragma once
// Plays one round of the game's main window through X11, as a player would: the start
// button, then every card in turn until the round has an outcome.
#include "XSession.h"

#include <functional>

// The main window's place and the top of its board, from the window's own geometry (the
// client area is 279 pixels high; the board starts 68 pixels into it).
struct TBoardPlace {
    int X = 0, Y = 0, BoardTop = 0;
};

inline TBoardPlace BoardPlaceOf(const TXSession& Session, const QString& Window)
{
    const QStringList geometry = Session.Xdotool({"getwindowgeometry", "--shell", Window}).split('\n');
    auto value = [&](const QString& key) {
        for (const QString& line : geometry)
            if (line.startsWith(key + "="))
                return line.section('=', 1).toInt();
        return 0;
    };
    TBoardPlace place;
    place.X = value("X");
    place.Y = value("Y");
    place.BoardTop = place.Y + (value("HEIGHT") - 279) + 68;
    return place;
}

// Clicks the start button (at 8,32 in the client area), waits HideMs for the numbers to
// hide, then clicks every card until Outcomes() counts a finished round. A busy machine
// may take the first clicks before the deal: then it starts again, up to four times.
inline void PlayRoundThroughX(const TXSession& Session, const QString& Window, int HideMs,
                              const std::function<int()>& Outcomes)
{
    Session.Xdotool({"windowfocus", "--sync", Window});
    const TBoardPlace place = BoardPlaceOf(Session, Window);
    auto click = [&](int x, int y) {
        Session.Xdotool({"mousemove", "--sync", QString::number(x), QString::number(y), "click", "1"});
    };
    for (int attempt = 0; attempt < 4 && Outcomes() == 0; ++attempt) {
        click(place.X + 40, place.BoardTop - 68 + 44);
        QTest::qWait(HideMs);
        for (int k = 0; k < 16 && Outcomes() == 0; ++k) {
            click(place.X + 10 + 50 * (k % 4) + 25, place.BoardTop + 50 * (k / 4) + 25);
            QTest::qWait(150);
        }
    }
}
