#pragma once
// The game's windows with the history wired in as the program wires it, and rounds played
// on the board.
#include "GameFixture.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "records/RecordFiles.h"

#include <QTest>

class HistoryGame : public GameWindows {
protected:
    void SetUp() override
    {
        GameWindows::SetUp();
        InstallHistory();
    }

    void TearDown() override
    {
        RemoveHistory();
        GameWindows::TearDown();
    }

    THistoryStore& Store() { return InstalledHistory()->Store(); }
    std::vector<THistoryRow> Rows() { return Store().Rows(); }

    // Clicks the card of each order in turn (First to Last), a moment apart.
    void ClickOrders(int First, int Last)
    {
        for (int order = First; order <= Last; ++order) {
            const int button = ButtonOfOrder(order);
            ASSERT_GE(button, 0) << "no card of order " << order;
            QTest::qWait(30);
            ClickCard(button);
        }
    }

    // A whole round won with clicks on the board (fixed-time mode).
    void PlayWin()
    {
        if (MsgForm->Visible())
            Press(MsgForm->Button1);
        Press(mainform->Button1);
        ClickOrders(1, Settings.CardCount);
    }

    int16_t TotalWins() { return ReadResultData().TotalWins; }
};
