#pragma once
// The game's windows with the history wired in as the program wires it, and rounds played
// on the board.
#include "GameFixture.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "records/RecordFiles.h"

#include <QDateTime>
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
    // The rows given to the history's writer written, and what it had to tell told here.
    void Settle() { InstalledHistory()->Store(); }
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

// A history for the charts to fill themselves with, up to NowMs: the card counts Counts in
// the fixed-time mode at six display times, four rounds a day over the last four weeks, and
// the timed mode's five cards won every third day over five weeks.
inline std::vector<THistoryRow> WideHistory(int64_t NowMs, const std::vector<int>& Counts = {3, 4, 5, 6, 8, 10, 12})
{
    constexpr int64_t HourMs = 60LL * 60 * 1000, DayMs = 24 * HourMs;
    const auto round = [NowMs](int64_t AgoMs, int Mode, int Cards, bool Won, int32_t ShownMs) {
        THistoryRow row;
        row.StartedUtcMs = NowMs - AgoMs;
        row.UtcOffsetMinutes = QDateTime::fromMSecsSinceEpoch(row.StartedUtcMs).offsetFromUtc() / 60;
        row.DisplayMode = Mode;
        row.CardCount = Cards;
        row.NumberHigh = Cards;
        row.ShownMs = ShownMs;
        row.Outcome = Won ? THistoryOutcome::Won : THistoryOutcome::Lost;
        row.RightClicks = Won ? Cards : 0;
        return row;
    };
    std::vector<THistoryRow> rows;
    const int shown[] = {500, 800, 1000, 1200, 1500, 2000};
    for (int day = 27; day >= 0; --day)
        for (int i = 0; i < 4; ++i)
            rows.push_back(round(day * DayMs + i * HourMs + HourMs / 2, 0, Counts[(day * 4 + i) % Counts.size()],
                                 i % 3 != 0, shown[(day * 4 + i) % 6]));
    for (int day = 35; day > 0; day -= 3)
        rows.push_back(round(day * DayMs - 3723000, 1, 5, true, 2000 + 150 * day));
    return rows;
}
