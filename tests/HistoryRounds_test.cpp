// Rounds played in the main window become rows of the history with the values of the
// round: won, lost and abandoned, in both display modes, after the record files.
#include "HistoryFixture.h"

#include <chrono>

namespace {

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t LocalOffset()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>(local.tm_gmtoff / 60);
}

void ExpectClicksGrow(const THistoryRow& Row)
{
    for (size_t i = 1; i < Row.ClickMs.size(); ++i)
        EXPECT_GE(Row.ClickMs[i], Row.ClickMs[i - 1] + 20) << i;   // the clicks were 30 ms apart
}

using HistoryRounds = HistoryGame;

TEST_F(HistoryRounds, FixedTimeRoundsWonLostAndAbandonedBecomeRows)
{
    WriteSettingsFile(11, 3, 3, 0);   // shown for 0.3 s
    ShowMain();
    const int64_t before = NowMs();

    PlayWin();
    Press(MsgForm->Button2);   // もう一度: a new round, which is lost at once
    ClickOrders(2, 2);
    Press(mainform->Button1);  // a round with one right click, dropped by the next deal
    ClickOrders(1, 1);
    Press(mainform->Button1);
    const int64_t after = NowMs();

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const THistoryRow& row : rows) {
        EXPECT_GE(row.StartedUtcMs, before);
        EXPECT_LE(row.StartedUtcMs, after);
        EXPECT_EQ(row.UtcOffsetMinutes, LocalOffset());
        EXPECT_EQ(row.Kind, THistoryKind::Normal);
        EXPECT_EQ(row.DisplayMode, 0);
        EXPECT_EQ(row.CardCount, 3);
        EXPECT_TRUE(row.Sequential);
        EXPECT_EQ(row.NumberLow, 1);
        EXPECT_EQ(row.NumberHigh, 3);
        EXPECT_EQ(row.ShownMs, 300);
        // Nothing reports frames offscreen (nor on X11): not measured, rather than a guess.
        EXPECT_EQ(row.PresentedUs, std::nullopt);
        EXPECT_FALSE(row.NewShortest);
        ExpectClicksGrow(row);
    }
    EXPECT_EQ(rows[0].Outcome, THistoryOutcome::Won);
    EXPECT_EQ(rows[0].RightClicks, 3);
    EXPECT_EQ(rows[0].ClickMs.size(), 3u);
    EXPECT_EQ(rows[1].Outcome, THistoryOutcome::Lost);
    EXPECT_EQ(rows[1].RightClicks, 0);
    EXPECT_EQ(rows[1].ClickMs.size(), 1u);
    EXPECT_EQ(rows[2].Outcome, THistoryOutcome::Abandoned);
    EXPECT_EQ(rows[2].RightClicks, 1);
    EXPECT_EQ(rows[2].ClickMs.size(), 1u);
    EXPECT_LT(rows[0].StartedUtcMs, rows[1].StartedUtcMs);
    // The record files counted the won and the lost round, not the abandoned one.
    const TResultData result = ReadResultData();
    EXPECT_EQ(result.TotalWins, 1);
    EXPECT_EQ(result.TotalLosses, 1);
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(HistoryRounds, TimedRoundsKeepTheMemorisingTimeAndTheNewRecord)
{
    WriteSettingsFile(11, 30, 2, 1, 200, 107, 0, 10, 20);
    ShowMain();
    for (int wait : {60, 200}) {
        if (MsgForm->Visible())
            Press(MsgForm->Button1);
        Press(mainform->Button1);   // shown
        QTest::qWait(wait);
        Press(mainform->Button1);   // hidden
        ClickOrders(1, 2);
    }
    // Shown, then the settings' OK turns the button back: the next start drops the round.
    Press(MsgForm->Button1);
    Press(mainform->Button1);
    mainform->Button1->SetCaption("スタート");
    Press(mainform->Button1);

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    const TShortestData shortest = ReadShortestData();
    EXPECT_EQ(rows[0].Outcome, THistoryOutcome::Won);
    EXPECT_TRUE(rows[0].NewShortest);
    EXPECT_EQ(rows[0].ShownMs, shortest.TimeAt(1, 2));   // range numbers: table 1
    EXPECT_GE(*rows[0].ShownMs, 60);
    EXPECT_EQ(rows[1].Outcome, THistoryOutcome::Won);
    EXPECT_FALSE(rows[1].NewShortest);
    EXPECT_GE(*rows[1].ShownMs, 200);
    for (const THistoryRow& row : {rows[0], rows[1]}) {
        EXPECT_EQ(row.DisplayMode, 1);
        EXPECT_FALSE(row.Sequential);
        EXPECT_EQ(row.NumberLow, 10);
        EXPECT_EQ(row.NumberHigh, 20);
        EXPECT_EQ(row.RightClicks, 2);
    }
    EXPECT_EQ(rows[2].Outcome, THistoryOutcome::Abandoned);
    EXPECT_EQ(rows[2].ShownMs, std::nullopt);
    EXPECT_TRUE(rows[2].ClickMs.empty());
}

// A round played is kept in the history even when a record file could not take it: the
// record file's failure is reported as ever, and the round is a row all the same.
TEST_F(HistoryRounds, ARoundWhoseRecordFilesFailedIsStillARow)
{
    WriteSettingsFile(11, 0, 2, 0);
    ShowMain();
    for (const char* file : {"Result.dat", "Shortest.dat"}) {
        const size_t before = Rows().size();
        {
            TWriteFault fault("write", ENOSPC, file);
            PlayWin();
            ASSERT_GE(fault.Hits(), 1) << file;
        }
        ASSERT_EQ(Dialogs->Boxes.size(), 1u) << file;   // the record file's own report, and no other
        EXPECT_NE(Dialogs->Boxes[0].Text.find(file), String::npos);
        EXPECT_FALSE(MsgForm->Visible()) << "the outcome was shown after the failure";
        Dialogs->Boxes.clear();
        const std::vector<THistoryRow> rows = Rows();
        ASSERT_EQ(rows.size(), before + 1) << file;
        EXPECT_EQ(rows.back().Outcome, THistoryOutcome::Won);
        EXPECT_EQ(rows.back().RightClicks, 2);
        EXPECT_FALSE(rows.back().NewShortest);
    }
    PlayWin();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

} // namespace
