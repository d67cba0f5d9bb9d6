// Rounds played in the main window become rows of the history with the values of the
// round: won, lost and abandoned, in both display modes, after the record files.
#include "HistoryFixture.h"

#include "SqliteFaults.h"

#include <QProcess>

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

// ---- The history is the game's from the start, and no press waits on its disk

// The sqlite3 shell, another program looking at the history, with a transaction of its own
// held until it is told to end it.
class TShellTransaction {
public:
    explicit TShellTransaction(const String& Db)
    {
        FShell.setProcessChannelMode(QProcess::MergedChannels);
        FShell.start("sqlite3", {QString::fromStdString(Db)});
        FShell.waitForStarted(10000);
        FShell.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
        while (!FOutput.contains("held") && !FOutput.contains("locked") && FShell.waitForReadyRead(10000))
            FOutput += QString::fromUtf8(FShell.readAll());
    }
    ~TShellTransaction() { End(); }
    bool Held() const { return FOutput.contains("held") && !FOutput.contains("locked"); }
    const QString& Output() const { return FOutput; }
    void End()
    {
        if (FShell.state() == QProcess::NotRunning)
            return;
        FShell.write("COMMIT;\n.quit\n");
        FShell.closeWriteChannel();
        FShell.waitForFinished(10000);
        FOutput += QString::fromUtf8(FShell.readAll());
    }

private:
    QProcess FShell;
    QString FOutput;
};

TEST_F(HistoryRounds, TheHistoryIsTheGamesOnceItsWindowIsShownBeforeAnyRound)
{
    // A history an earlier run made.
    {
        THistoryStore earlier(Folder.Path("History.db"));
        THistoryRow row;
        row.CardCount = 2;
        earlier.Append(row);
    }
    WriteSettingsFile(11, 0, 2, 0);
    ShowMain();
    Settle();
    // Before the first round another program can no longer begin a transaction.
    {
        TShellTransaction shell(Folder.Path("History.db"));
        EXPECT_FALSE(shell.Held()) << shell.Output().toStdString();
        EXPECT_TRUE(shell.Output().contains("database is locked")) << shell.Output().toStdString();
    }
    PlayWin();
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Another program holding a transaction when the game starts: the game says so once, keeps
// the rounds played meanwhile, and stores them all once the other program lets go; from then
// on the file is the game's.
TEST_F(HistoryRounds, AnotherProgramsTransactionAtTheStartLosesNoRound)
{
    {
        THistoryStore earlier(Folder.Path("History.db"));
        earlier.Count();
    }
    WriteSettingsFile(11, 0, 2, 0);
    TShellTransaction shell(Folder.Path("History.db"));
    ASSERT_TRUE(shell.Held()) << shell.Output().toStdString();
    ShowMain();
    Settle();
    PlayWin();
    Settle();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("ほかのプログラムが使っています"), String::npos) << Dialogs->Boxes[0].Text;
    Dialogs->Boxes.clear();
    PlayWin();
    Settle();
    EXPECT_TRUE(Dialogs->Boxes.empty()) << "told again";
    EXPECT_EQ(InstalledHistory()->Unwritten(), 2u);

    shell.End();
    PlayWin();
    const std::vector<THistoryRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_LT(rows[0].StartedUtcMs, rows[1].StartedUtcMs);
    EXPECT_LT(rows[1].StartedUtcMs, rows[2].StartedUtcMs);
    EXPECT_EQ(InstalledHistory()->Unwritten(), 0u);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    TShellTransaction later(Folder.Path("History.db"));
    EXPECT_FALSE(later.Held()) << later.Output().toStdString();
}

// On a disk whose every sync takes long, a deal that drops an open round puts its numbers
// on the board without waiting for the dropped round to reach the disk; the round is kept
// all the same, and the game's end waits for it.
TEST_F(HistoryRounds, ADealThatDropsARoundDoesNotWaitOnASlowDisk)
{
    constexpr int SyncMs = 400;
    TSqliteFaults& faults = InstallSqliteFaults();
    WriteSettingsFile(11, 30, 3, 1);   // the timed mode
    ShowMain();
    Settle();
    faults.SyncDelayMs = SyncMs;
    Press(mainform->Button1);   // shown
    Press(mainform->Button1);   // hidden
    ClickOrders(1, 1);          // an open round
    const auto pressed = std::chrono::steady_clock::now();
    Press(mainform->Button1);   // a new deal drops it
    const auto dealt = std::chrono::steady_clock::now();
    int shown = 0;
    for (int i = 0; i < 16; ++i)
        shown += Card(i)->Caption() != "" && Card(i)->Caption() != "○" ? 1 : 0;
    EXPECT_EQ(shown, 3) << "the new numbers are on the board";
    EXPECT_EQ(mainform->Button1->Caption(), "かくす");
    // Far less than one sync: the row's commit was not on the game's thread.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(dealt - pressed).count(), SyncMs / 4);
    // The end of the run writes it before the file is closed.
    InstalledHistory()->Close();
    faults.SyncDelayMs = 0;
    THistoryStore reader(Folder.Path("History.db"));
    const std::vector<THistoryRow> rows = reader.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Outcome, THistoryOutcome::Abandoned);
    EXPECT_EQ(rows[0].RightClicks, 1);
}

} // namespace

