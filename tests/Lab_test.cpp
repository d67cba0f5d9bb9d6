// The laboratory's additions on the real main window: their settings file, the challenge
// menu, the masking variant and a challenge session; and the session's arithmetic.
#include "GameFixture.h"
#include "PlayerMarks.h"
#include "history/History.h"
#include "history/HistoryMenu.h"
#include "history/HistoryRecorder.h"
#include "lab/GameSounds.h"
#include "lab/Challenge.h"
#include "lab/ChallengeChart.h"
#include "lab/ChallengeLayout.h"
#include "lab/ChallengeResultForm.h"
#include "lab/ChallengeScreen.h"
#include "lab/ChallengeSessionsForm.h"
#include "lab/Lab.h"
#include "lab/LabPlay.h"
#include "lab/LabSettings.h"
#include "lab/LevelEndForm.h"
#include "lab/LevelPlay.h"
#include "game/RoundEvents.h"
#include "platform/ExtCtrls.h"
#include "platform/Grids.h"
#include "platform/InputClock.h"
#include "platform/Menus.h"
#include "platform/Texts.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QComboBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>
#include <QXYSeries>
#include <QMenuBar>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace {

Bytes LabFile(uint8_t Masking, int16_t Trials, int16_t Version = 1, uint8_t SoundsOff = 0)
{
    Bytes b(16, 0);
    PutI16(b, 0, Version);
    b[2] = Masking;
    PutI16(b, 4, Trials);
    b[8] = SoundsOff;
    return b;
}

class Lab : public GameWindows {
protected:
    void Install()
    {
        Play = InstallLab(mainform, &Menu);
        ShowMain();
    }

    TChallengeScreen* Screen() { return Play->Screen(); }
    QWidget* Board() { return Screen()->Board->Widget(); }
    static QPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

    // What the challenge's screen shows at the end of each display, before the mask.
    void NoteNumeralsAtTheEndOfEachWait()
    {
        Application->OnWaitEnded = [this] {
            ShownState = Screen()->State();
            Numerals = Screen()->Trial().Numerals;
            Cells = Screen()->Trial().Cells;
        };
    }

    void TearDown() override
    {
        RemoveHistory();
        SetChartsModuleForTesting("");
        Application->OnWaitEnded = nullptr;
        GameWindows::TearDown();
    }

    // A press on a cell of the challenge's grid that the window system stamped at Pressed,
    // however late it is delivered.
    void PressCell(int Cell, TSteadyTime Pressed = std::chrono::steady_clock::now())
    {
        ClickStamped(Board(), StampOf(Pressed), Middle(Screen()->Layout().Cell(Cell)));
    }
    void PressStart() { ClickStamped(Board(), NowStamp(), Middle(Screen()->Layout().StartCircle)); }
    // The colour the screen shows at a point of its board.
    TColor ShownAt(QPoint P)
    {
        QApplication::processEvents();
        return Screen()->Board->Canvas().Pixels(P.x(), P.y());
    }

    // The share of R's pixels that the screen shows white: all of a mask, some of a numeral.
    double WhiteShare(const TRect& R)
    {
        QApplication::processEvents();
        int white = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                white += Screen()->Board->Canvas().Pixels(x, y) == clWhite ? 1 : 0;
        return static_cast<double>(white) / (R.Width() * R.Height());
    }

    // Starts the next trial and answers it, in order or with the second and third answers
    // swapped.
    void AnswerTrial(bool Right)
    {
        const int done = Play->Session()->Done();
        PressStart();
        std::vector<int> cells = Cells;
        if (!Right)
            std::swap(cells[1], cells[2]);
        for (int cell : cells) {
            QTest::qWait(5);
            PressCell(cell);
            if (!Play->ChallengeRunning() || Play->Session()->Done() > done)
                break;
        }
    }

    TLabPlay* Play = nullptr;
    TLabMenu Menu;
    TChallengeScreen::TState ShownState{};
    std::vector<int> Numerals, Cells;   // shown at the last display: ascending, and where
};

} // namespace

TEST(LabSettingsRecord, ReadsOnlyWhatItsVersionAndRangesAllow)
{
    struct Case { const char* name; Bytes bytes; bool masking; int16_t trials; };
    Bytes longer = LabFile(1, 3);
    longer.push_back(0);
    for (const Case& c : {Case{"written", LabFile(1, 3), true, 3}, Case{"off", LabFile(0, 100), false, 100},
                          Case{"flag two", LabFile(2, 10), false, 10}, Case{"no trials", LabFile(1, 0), true, 10},
                          Case{"too many", LabFile(1, 101), true, 10}, Case{"negative", LabFile(1, -4), true, 10},
                          Case{"other version", LabFile(1, 3, 2), false, 10}, Case{"longer", longer, false, 10},
                          Case{"empty", Bytes{}, false, 10}}) {
        const TLabSettings s = TLabSettings::Decode(c.bytes);
        EXPECT_EQ(s.MaskingVariant, c.masking) << c.name;
        EXPECT_EQ(s.ChallengeTrials, c.trials) << c.name;
    }
}

TEST_F(Lab, TheMaskingChoiceIsKeptInAFileOfItsOwnAndTheGamesSettingsStayAsTheyWere)
{
    Install();
    const Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder.Path("kvrlab.dat"))));
    Menu.Masking->Click();
    EXPECT_TRUE(Play->MaskingVariant());
    EXPECT_TRUE(Menu.Masking->Checked());
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrlab.dat")), LabFile(1, 10));
    EXPECT_EQ(mainform->Label2->Caption(), "マスクモード");
    Menu.Masking->Click();
    EXPECT_FALSE(Menu.Masking->Checked());
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrlab.dat")), LabFile(0, 10));
    EXPECT_EQ(mainform->Label2->Caption(), "時間一定モード");
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), settings);
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(Lab, AnUnreadableLabFileLeavesTheDefaultsAndAFailedWriteIsReportedWithoutChange)
{
    // A folder where the file should be: nothing can be read from it or written over it.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(Folder.Path("kvrlab.dat"))));
    Install();
    EXPECT_FALSE(Play->MaskingVariant());
    // Chosen in the menu, as the player does: the error goes to the default report.
    Menu.Masking->Action()->trigger();
    EXPECT_FALSE(Play->MaskingVariant());
    EXPECT_FALSE(Menu.Masking->Checked());
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    // The game goes on.
    WriteSettingsFile(11, 0, 4, 0);
    mainform->Button1->PerformClick();
    EXPECT_TRUE(RoundActive);
}

// What a killed write of the lab's file left is swept where the file lives: the data
// folder, which a system-wide build keeps apart from the program's.
TEST_F(Lab, TheStartSweepsTheLabFilesLeftoversInTheDataFolder)
{
    const String data = Folder.Path("data") + "/";
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(data)));
    SetDataFolderForTesting(data);
    const String leftover = ".kvrlab.dat.kvrtmp-a1B2c3";
    WriteFileBytes(data + leftover, LabFile(1, 5));
    WriteFileBytes(Folder.Path(leftover), LabFile(1, 5));
    WriteFileBytes(data + "kvrlab.dat", LabFile(1, 5));
    Install();
    SetDataFolderForTesting("");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(data + leftover)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder.Path(leftover)))) << "not the data folder: left alone";
    EXPECT_TRUE(Play->MaskingVariant()) << "the lab's file was not read from the data folder";
}

TEST_F(Lab, TheChallengeMenuFollowsTheGameMenuWhoseItemsStay)
{
    Install();
    const TMenuItem* root = mainform->MainMenu1->Items();
    std::vector<String> menus;
    for (int i = 0; i < root->Count(); ++i)
        menus.push_back(root->Items(i)->Caption());
    EXPECT_EQ(menus, (std::vector<String>{"ゲーム(&G)", "挑戦(&C)", "ヘルプ(&H)"}));
    EXPECT_EQ(root->Items(0)->Count(), 5);
    std::vector<String> items;
    for (int i = 0; i < root->Items(1)->Count(); ++i)
        items.push_back(root->Items(1)->Items(i)->Caption());
    EXPECT_EQ(items, (std::vector<String>{"チャレンジ開始(&S)", "チャレンジ中止(&Q)", "マスク方式で遊ぶ(&M)", "レベルモード(&L)",
                                          "これまでの結果(&R)...", "効果音(&E)"}));
    EXPECT_FALSE(Menu.Stop->Enabled());
    // The window's menu bar shows them in this order too.
    QList<QAction*> bar = mainform->MenuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[1]->text().toStdString(), "挑戦(&C)");
}

TEST_F(Lab, WithTheHistoryTheMenusAreGameChallengeRecordsHelp)
{
    // Installed in the program's order: the challenge after the game, the records before help.
    Install();
    InstallHistory();
    const TMenuItem* root = mainform->MainMenu1->Items();
    std::vector<String> menus;
    for (int i = 0; i < root->Count(); ++i)
        menus.push_back(root->Items(i)->Caption());
    EXPECT_EQ(menus, (std::vector<String>{"ゲーム(&G)", "挑戦(&C)", "記録(&R)", "ヘルプ(&H)"}));
    QStringList titles;
    for (QAction* action : mainform->MenuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"ゲーム(&G)", "挑戦(&C)", "記録(&R)", "ヘルプ(&H)"}));
    RemoveHistory();
}

// A masking round: the numbers stay until the first click, which hides the others.
class MaskingRound : public Lab, public ::testing::WithParamInterface<bool> {};

TEST_P(MaskingRound, TheFirstClickMustBeTheSmallestAndHidesTheRest)
{
    const bool wins = GetParam();
    // The timed mode with a stale memorising time: a masking round must set no shortest time.
    WriteSettingsFile(11, 30, 5, 1);
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(1, 10));
    Install();
    InstallHistory();
    MemorizeTime = 1;
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
    mainform->Button1->PerformClick();
    ASSERT_TRUE(RoundActive);
    EXPECT_EQ(mainform->Button1->Caption(), "スタート");
    for (int order = 1; order <= 5; ++order)
        EXPECT_EQ(Caption(ButtonOfOrder(order)), CardLabel[static_cast<size_t>(ButtonOfOrder(order))]);
    // An empty button neither hides nor judges.
    for (int i = 0; i < BoardSize; ++i)
        if (CardOrder[static_cast<size_t>(i)] == 0) {
            ClickCard(i);
            break;
        }
    EXPECT_EQ(Caption(ButtonOfOrder(2)), CardLabel[static_cast<size_t>(ButtonOfOrder(2))]);

    const int first = ButtonOfOrder(wins ? 1 : 3);
    ClickCard(first);
    EXPECT_EQ(Caption(first), CardLabel[static_cast<size_t>(first)]);
    if (wins) {
        for (int order = 2; order <= 5; ++order)
            EXPECT_EQ(Caption(ButtonOfOrder(order)), "○") << order;
        for (int order = 2; order <= 5; ++order)
            ClickCard(ButtonOfOrder(order));
    } else {
        for (int order : {1, 2, 4, 5})
            EXPECT_EQ(Caption(ButtonOfOrder(order)), "×" + CardLabel[static_cast<size_t>(ButtonOfOrder(order))]);
    }
    EXPECT_FALSE(RoundActive);
    EXPECT_EQ(SessionWins, wins ? 1 : 0);
    EXPECT_EQ(SessionLosses, wins ? 0 : 1);
    EXPECT_EQ(MsgForm->Label1->Caption(), wins ? "成功" : "失敗");
    EXPECT_EQ(Settings.DisplayMode, 1);
    // In the history as a masking round: the cards clicked right, and each click's time
    // from the hide, which the first click made.
    const std::vector<THistoryRow> rows = InstalledHistory()->Store().Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, THistoryKind::Masking);
    EXPECT_EQ(rows[0].Outcome, wins ? THistoryOutcome::Won : THistoryOutcome::Lost);
    EXPECT_EQ(rows[0].RightClicks, wins ? 5 : 0);
    ASSERT_EQ(rows[0].ClickMs.size(), wins ? 5u : 1u);
    EXPECT_LT(rows[0].ClickMs[0], 1000);
    EXPECT_TRUE(std::is_sorted(rows[0].ClickMs.begin(), rows[0].ClickMs.end()));
    ASSERT_TRUE(rows[0].ShownMs.has_value());
    EXPECT_GE(*rows[0].ShownMs, 0);
    // The progress window's charts leave it out: to them the history is still empty.
    SetChartsModuleForTesting(KVR_CHARTS_MODULE);
    mainform->MainMenu1->Items()->Items(2)->Items(0)->Click();
    ASSERT_NE(ProgressWindowForTesting(), nullptr);
    EXPECT_TRUE(ProgressWindowForTesting()->findChild<QLabel*>("EmptyHistory")->isVisible());

    // もう一度 deals a masking round too, in the timed mode as well: the numbers stay and
    // the start button does not turn into かくす.
    Press(MsgForm->Button2);
    ASSERT_TRUE(RoundActive);
    EXPECT_EQ(mainform->Button1->Caption(), "スタート");
    EXPECT_EQ(mainform->Label2->Caption(), "マスクモード");
    for (int order = 1; order <= 5; ++order)
        EXPECT_EQ(Caption(ButtonOfOrder(order)), CardLabel[static_cast<size_t>(ButtonOfOrder(order))]);
    ClickCard(ButtonOfOrder(1));
    EXPECT_EQ(Caption(ButtonOfOrder(2)), "○");
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortest);
    EXPECT_EQ(I16At(ReadFileBytes(Folder.Path("Result.dat")), wins ? 2 : 4), 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MaskingRound, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Won" : "Lost"; });

// The level mode through the real windows: a run from four cards to its third strike,
// played with clicks, F2 and the end dialog's keys; the status line, the run's end, the best
// kept in the lab's file, the rounds in the history as level rounds, and nothing of it in
// the game's record files or this run's counters.
class LevelMode : public Lab {
protected:
    // The level round on the board: won in order, or lost by a first click that is not
    // the smallest (the masking rule judges it).
    void PlayLevelRound(bool Wins)
    {
        ASSERT_TRUE(RoundActive);
        const int level = Play->Level()->Run()->Level();
        for (int order = 1; order <= level; ++order)
            ASSERT_EQ(Caption(ButtonOfOrder(order)), IntToStr(order)) << "the numbers stand until the first click";
        if (!Wins) {
            ClickCard(ButtonOfOrder(2));
            return;
        }
        for (int order = 1; order <= level; ++order)
            ClickCard(ButtonOfOrder(order));
    }

    void KeyF2()
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mainform->Widget();
        QTest::keyClick(target, Qt::Key_F2);
    }

    String Status() { return mainform->Label1->Caption() + " / " + mainform->Label2->Caption(); }
};

TEST_F(LevelMode, ARunGrowsWithEachWinAndEndsAtTheThirdStrike)
{
    // The timed mode, seven cards from a range: the level mode deals its own counts from 1.
    WriteSettingsFile(11, 30, 7, 1, 200, 107, 0, 20, 40);
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(1, 10));
    Install();
    InstallHistory();
    std::vector<std::pair<int, bool>> levelsUp;
    std::vector<std::pair<int, bool>> runsEnded;
    const int ticket = AddRoundListener({.LevelUp = [&](int Level, bool Beyond) { levelsUp.emplace_back(Level, Beyond); },
                                         .LevelRunEnded = [&](int Reached, bool New) { runsEnded.emplace_back(Reached, New); }});
    PlayWin();   // a masking round first: the game's records, which the level mode leaves alone
    ASSERT_TRUE(MsgForm->Visible());
    const Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
    ASSERT_EQ(SessionWins, 1);

    // Into the mode: the masking variant goes off, the status line shows the level.
    Menu.Level->Click();
    EXPECT_TRUE(Menu.Level->Checked());
    EXPECT_FALSE(Menu.Masking->Checked());
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrlab.dat")), LabFile(0, 10));
    EXPECT_EQ(Status(), "レベル 4　ミス 0/3 / レベルモード");
    EXPECT_FALSE(MsgForm->Visible()) << "the game's outcome dialog has no part in a run";

    Press(mainform->Button1);
    EXPECT_EQ(mainform->Button1->Caption(), "スタート") << "no かくす: the first click hides";
    const std::array<int32_t, BoardSize> dealt = CardOrder;
    Press(mainform->Button1);   // a round open is not dealt again
    EXPECT_EQ(CardOrder, dealt);
    PlayLevelRound(true);
    EXPECT_FALSE(MsgForm->Visible()) << "the game's outcome dialog is not the level mode's";
    EXPECT_EQ(Status(), "レベル 5　ミス 0/3 / レベルモード：成功");

    KeyF2();
    EXPECT_EQ(Status(), "レベル 5　ミス 0/3 / レベルモード");
    PlayLevelRound(false);
    EXPECT_EQ(Status(), "レベル 5　ミス 1/3 / レベルモード：失敗");
    for (int order = 1; order <= 5; ++order)
        if (order != 2)
            EXPECT_EQ(Caption(ButtonOfOrder(order)), "×" + IntToStr(order));

    // The settings changed during the run: the run goes on, its status stays.
    SetForm->Show();
    Press(SetForm->Button1);   // OK
    EXPECT_EQ(Status(), "レベル 5　ミス 1/3 / レベルモード：失敗");

    Press(mainform->Button1);
    PlayLevelRound(true);
    KeyF2();
    PlayLevelRound(false);
    EXPECT_EQ(Status(), "レベル 6　ミス 2/3 / レベルモード：失敗");
    EXPECT_EQ(Play->Level()->EndForm(), nullptr) << "made at the first run's end";
    KeyF2();
    PlayLevelRound(false);
    EXPECT_EQ(Status(), "レベル 6　ミス 3/3 / レベルモード：失敗");
    TLevelEndForm* end = Play->Level()->EndForm();
    ASSERT_TRUE(end->Visible());
    EXPECT_EQ(end->Reached->Caption(), "到達レベル：6");
    EXPECT_EQ(end->Best->Caption(), "これまでの最高：レベル 6");
    EXPECT_TRUE(end->NewBest->Visible());
    EXPECT_EQ(levelsUp, (std::vector<std::pair<int, bool>>{{5, true}, {6, true}}));
    EXPECT_EQ(runsEnded, (std::vector<std::pair<int, bool>>{{6, true}}));
    // The best of all runs, in the lab's file at offset 6.
    const Bytes lab = ReadFileBytes(Folder.Path("kvrlab.dat"));
    EXPECT_EQ(I16At(lab, 6), 6);
    EXPECT_EQ(I16At(lab, 4), 10);

    // The game's records and counters as they were, byte for byte.
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortest);
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), settings);
    EXPECT_EQ(SessionWins, 1);
    EXPECT_EQ(SessionLosses, 0);
    EXPECT_EQ(Settings.CardCount, 7);
    EXPECT_EQ(Settings.DisplayMode, 1);

    // In the history: five level rounds of one run (the strikes count over the run's levels),
    // each at its level with 1 to N.
    const std::vector<THistoryRow> rows = InstalledHistory()->Store().Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Kind, THistoryKind::Masking);
    const std::vector<int> levels{4, 5, 5, 6, 6};
    const std::vector<THistoryOutcome> outcomes{THistoryOutcome::Won, THistoryOutcome::Lost, THistoryOutcome::Won,
                                                THistoryOutcome::Lost, THistoryOutcome::Lost};
    for (size_t i = 0; i < levels.size(); ++i) {
        const THistoryRow& row = rows[i + 1];
        EXPECT_EQ(row.Kind, THistoryKind::Level) << i;
        ASSERT_TRUE(row.Level.has_value()) << i;
        EXPECT_EQ(row.Level->Run, rows[1].Level->Run) << i;
        EXPECT_EQ(row.Level->Level, levels[i]) << i;
        EXPECT_EQ(row.CardCount, levels[i]) << i;
        EXPECT_TRUE(row.Sequential) << i;
        EXPECT_EQ(row.NumberHigh, levels[i]) << i;
        EXPECT_EQ(row.DisplayMode, 0) << i;
        EXPECT_EQ(row.Outcome, outcomes[i]) << i;
        EXPECT_EQ(row.RightClicks, outcomes[i] == THistoryOutcome::Won ? levels[i] : 0) << i;
        EXPECT_FALSE(row.NewShortest) << i;
        EXPECT_TRUE(row.ShownMs.has_value()) << i;
    }
    EXPECT_LE(rows[1].Level->Run, rows[1].StartedUtcMs);

    // F2 in the end dialog begins the next run at four cards, whose best to beat is 6.
    end->Widget()->activateWindow();
    QApplication::setActiveWindow(end->Widget());
    QTest::keyClick(end->Widget(), Qt::Key_F2);
    EXPECT_FALSE(end->Visible());
    EXPECT_EQ(Status(), "レベル 4　ミス 0/3 / レベルモード");
    ASSERT_TRUE(RoundActive);
    PlayLevelRound(true);
    EXPECT_EQ(levelsUp.back(), (std::pair<int, bool>{5, false})) << "the best of all runs is 6";

    // Leaving the mode with a run under way asks, then ends the run where it stands.
    Dialogs->Answers = {IDNO};
    Menu.Level->Click();
    EXPECT_TRUE(Menu.Level->Checked());
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "レベルモードを終えますか？\n実施中の回はレベル 4 で終わります。");
    Press(mainform->Button1);   // the run goes on: its next round, dealt and left open
    ASSERT_TRUE(RoundActive);
    Dialogs->Answers = {IDYES};
    Menu.Level->Click();
    EXPECT_FALSE(Menu.Level->Checked());
    EXPECT_FALSE(RoundActive) << "the open level round is dropped";
    ASSERT_TRUE(end->Visible());
    EXPECT_EQ(end->Reached->Caption(), "到達レベル：4");
    EXPECT_EQ(end->Best->Caption(), "これまでの最高：レベル 6");
    EXPECT_FALSE(end->NewBest->Visible());
    EXPECT_EQ(runsEnded.back(), (std::pair<int, bool>{4, false}));
    EXPECT_EQ(Status(), "枚数：7枚 / 時間計測モード");
    const std::vector<THistoryRow> after = InstalledHistory()->Store().Rows();
    ASSERT_EQ(after.size(), 8u);
    EXPECT_NE(after[6].Level->Run, rows[1].Level->Run);
    EXPECT_EQ(after[7].Outcome, THistoryOutcome::Abandoned);
    EXPECT_EQ(after[7].Level->Level, 5);
    EXPECT_EQ(I16At(ReadFileBytes(Folder.Path("kvrlab.dat")), 6), 6);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortest);
    // Back in the game's mode, the start button is the game's again.
    Press(mainform->Button1);
    EXPECT_EQ(mainform->Button1->Caption(), "かくす");
    RemoveRoundListener(ticket);

    // The CSV marks the level rounds with their run, numbered from the oldest, and level.
    const String path = Folder.Path("level.csv");
    SetSaveFileAskForTesting([&](const String&) { return path; });
    mainform->MainMenu1->Items()->Items(2)->Items(1)->Click();
    SetSaveFileAskForTesting(nullptr);
    const Bytes bytes = ReadFileBytes(path);
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
                                  .split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 8);   // the header and the rounds (the game's round under way is not one yet)
    EXPECT_TRUE(lines[0].endsWith(",画面上の表示時間(μs),クリック時刻(μs),レベルの回,レベル,使えない値")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",,")) << "a masking round has neither";
    const QStringList first = lines[2].split(',');
    EXPECT_EQ(first[4], "レベル");
    EXPECT_EQ(first.mid(23), (QStringList{"1", "4", ""}));
    EXPECT_EQ(lines[6].split(',').mid(23), (QStringList{"1", "6", ""}));
    EXPECT_EQ(lines[7].split(',').mid(23), (QStringList{"2", "4", ""}));
    EXPECT_EQ(lines[8].split(',').mid(23), (QStringList{"2", "5", ""}));

    // The progress window's level tab: the best level of today, the runs' rounds.
    SetChartsModuleForTesting(KVR_CHARTS_MODULE);
    mainform->MainMenu1->Items()->Items(2)->Items(0)->Click();
    QWidget* window = ProgressWindowForTesting();
    ASSERT_NE(window, nullptr);
    window->findChild<QTabWidget*>("ChartTabs")->setCurrentIndex(4);
    QApplication::processEvents();
    auto* chart = window->findChild<QChartView*>("LevelChart")->chart();
    ASSERT_EQ(chart->series().size(), 1);
    auto* days = qobject_cast<QBarSeries*>(chart->series()[0]);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->barSets()[0]->at(27), 6) << "today";
    EXPECT_EQ(days->barSets()[0]->at(26), 0);
    window->findChild<QComboBox*>("LevelView")->setCurrentIndex(1);
    chart = window->findChild<QChartView*>("LevelChart")->chart();
    auto* runs = qobject_cast<QStackedBarSeries*>(chart->series()[0]);
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->barSets()[0]->count(), 2);
    EXPECT_EQ(runs->barSets()[0]->at(0), 2);   // won
    EXPECT_EQ(runs->barSets()[1]->at(0), 3);   // lost
    EXPECT_EQ(runs->barSets()[0]->at(1), 1);
    EXPECT_EQ(runs->barSets()[1]->at(1), 0);
    // The game's charts leave the level rounds out (and the masking round): nothing to show.
    window->findChild<QTabWidget*>("ChartTabs")->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(window->findChild<QChartView*>("RateChart")->isHidden() ||
                !window->findChild<QChartView*>("RateChart")->isVisible());
}

// A run to sixteen cards and its end: the longest texts the status line and the end dialog
// hold, whole in either language.
// A level won sounds as a level up (a new best beyond the best of all runs), the third
// strike as the run's end, over the wrong card's sound of the same click.
TEST_F(LevelMode, AWonLevelAndTheRunsEndSoundOnceEach)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 10));
    TSoundLog sounds;
    Install();
    Menu.Level->Click();
    Press(mainform->Button1);
    PlayLevelRound(true);
    QApplication::processEvents();
    ASSERT_FALSE(sounds.Played.empty());
    EXPECT_EQ(sounds.Played.back(), SoundEventName(TSound::NewBestLevel));
    for (int strike = 1; strike <= 3; ++strike) {
        KeyF2();
        PlayLevelRound(false);
        QApplication::processEvents();
        EXPECT_EQ(sounds.Played.back(), SoundEventName(strike < 3 ? TSound::WrongCard : TSound::RunEnded)) << strike;
    }
}

TEST_F(LevelMode, TheStatusLineAndTheEndDialogHoldTheirLongestTextsInEitherLanguage)
{
    Install();
    Menu.Level->Click();
    for (int round = 0; round < 13; ++round) {
        Press(mainform->Button1);
        PlayLevelRound(true);
    }
    EXPECT_EQ(Status(), "レベル 16　ミス 0/3 / レベルモード：成功");
    for (int round = 0; round < 3; ++round) {
        Press(mainform->Button1);
        PlayLevelRound(false);
    }
    TLevelEndForm* end = Play->Level()->EndForm();
    ASSERT_TRUE(end->Visible());
    EXPECT_EQ(end->Reached->Caption(), "到達レベル：16");
    for (const TLanguage language : {TLanguage::English, TLanguage::Japanese}) {
        ASSERT_TRUE(Application->SetLanguage(language));
        QApplication::processEvents();
        const auto right = [](TControl* Control) { return Control->Left() + Control->Widget()->sizeHint().width(); };
        for (TControl* label : {static_cast<TControl*>(end->Reached), static_cast<TControl*>(end->Best),
                                static_cast<TControl*>(end->NewBest)})
            EXPECT_LE(right(label), end->ClientWidth()) << label->Name() << " " << static_cast<int>(language);
        for (TControl* label : {static_cast<TControl*>(mainform->Label1), static_cast<TControl*>(mainform->Label2)})
            EXPECT_LE(right(label), mainform->ClientWidth()) << label->Name() << " " << static_cast<int>(language);
    }
    EXPECT_EQ(end->Best->Caption(), "これまでの最高：レベル 16");
}

// A file that cannot take the best level is told once in the run; the run goes on.
TEST_F(LevelMode, ABestThatCannotBeKeptIsToldOnceAndTheRunGoesOn)
{
    // A folder where the file should be: nothing can be written over it.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(Folder.Path("kvrlab.dat"))));
    Install();
    Menu.Level->Click();
    for (int round = 0; round < 3; ++round) {
        Press(mainform->Button1);
        PlayLevelRound(true);
    }
    EXPECT_EQ(Status(), "レベル 7　ミス 0/3 / レベルモード：成功");
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("kvrlab.dat"), String::npos) << Dialogs->Boxes[0].Text;
}

// The program loads the outcome dialog only after its main window's first frame, after the
// lab is installed: its もう一度 still deals a masking round once the dialog is loaded.
TEST_F(Lab, TheOutcomeDialogLoadedAfterTheLabStillDealsAMaskingRound)
{
    WriteSettingsFile(11, 30, 5, 0);
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(1, 10));
    MsgForm->Free();
    Application->CreateForm(MsgForm, TApplication::TFormLoading::AfterFirstFrame);
    Install();
    ASSERT_TRUE(MsgForm->LoadPending());
    mainform->Button1->PerformClick();
    ASSERT_TRUE(RoundActive);
    for (int order = 1; order <= 5; ++order)
        ClickCard(ButtonOfOrder(order));
    ASSERT_FALSE(RoundActive);
    ASSERT_FALSE(MsgForm->LoadPending());
    EXPECT_EQ(MsgForm->Label1->Caption(), "成功");
    Press(MsgForm->Button2);
    ASSERT_TRUE(RoundActive);
    EXPECT_FALSE(MsgForm->Widget()->isVisible());
    EXPECT_EQ(mainform->Label2->Caption(), "マスクモード");
    ClickCard(ButtonOfOrder(1));
    EXPECT_EQ(Caption(ButtonOfOrder(2)), "○");
}

TEST(ChallengeSession, HoldsTenTrialsOfEachTimeInAShuffledOrder)
{
    RandSeed(12345);
    const TChallengeSession session(10);
    ASSERT_EQ(session.Count(), 30);
    TChallengeSession copy = session;
    std::map<int, int> count;
    std::vector<int> order;
    while (!copy.Finished()) {
        order.push_back(copy.NextDuration());
        ++count[copy.NextDuration()];
        copy.Record({0, true});
    }
    EXPECT_EQ(count, (std::map<int, int>{{210, 10}, {430, 10}, {650, 10}}));
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
    EXPECT_FALSE(std::is_sorted(order.rbegin(), order.rend()));
    copy.Record({0, false, {5}});   // past the end: nothing
    EXPECT_EQ(copy.Done(), 30);
}

TEST(ChallengeDeal, FiveDifferentNumeralsFromOneToNineAscendingAtCellsOfTheirOwn)
{
    std::set<int> cellsUsed;
    for (int seed = 1; seed <= 200; ++seed) {
        RandSeed(static_cast<uint32_t>(seed));
        const TChallengeDeal deal = DealChallenge();
        ASSERT_EQ(deal.Numerals.size(), 5u) << seed;
        ASSERT_EQ(deal.Cells.size(), 5u) << seed;
        EXPECT_GE(deal.Numerals.front(), 1);
        EXPECT_LE(deal.Numerals.back(), 9);
        EXPECT_TRUE(std::adjacent_find(deal.Numerals.begin(), deal.Numerals.end(), std::greater_equal<>()) ==
                    deal.Numerals.end()) << seed;
        EXPECT_EQ(std::set<int>(deal.Cells.begin(), deal.Cells.end()).size(), 5u) << seed;
        for (int cell : deal.Cells) {
            EXPECT_GE(cell, 0);
            EXPECT_LT(cell, 40);
            cellsUsed.insert(cell);
        }
    }
    // Every cell of the 8 × 5 grid comes up.
    EXPECT_EQ(cellsUsed.size(), 40u);
}

// Cells large enough to hit, inside the window, squares apart, the start circle below the
// grid in the middle: at the least size, the first size, a wide and a tall window.
TEST(ChallengeLayout, CellsSquaresAndTheStartCircleStandInsideTheWindow)
{
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{ChallengeLeastWidth, ChallengeLeastHeight}, {960, 720}, {1920, 1080}, {600, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const TChallengeLayout l = LayOutChallenge(w, h);
        EXPECT_GE(l.CellSize, ChallengeLeastCell);
        EXPECT_GE(l.Grid.Left, 0);
        EXPECT_LE(l.Grid.Right, w);
        EXPECT_LE(l.TextLine.Bottom, l.Grid.Top);
        EXPECT_GE(l.TextLine.Top, 0);
        EXPECT_NEAR((l.Grid.Left + l.Grid.Right) / 2, w / 2, 1);
        EXPECT_NEAR((l.StartCircle.Left + l.StartCircle.Right) / 2, w / 2, 1);
        EXPECT_GT(l.StartCircle.Top, l.Grid.Bottom);
        EXPECT_LE(l.StartCircle.Bottom, h);
        EXPECT_EQ(l.StartCircle.Width(), l.StartCircle.Height());
        for (int cell = 0; cell < ChallengeCellCount; ++cell) {
            const TRect c = l.Cell(cell), q = l.Square(cell);
            EXPECT_EQ(l.CellAt((c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2), cell);
            EXPECT_EQ(l.CellAt(c.Left, c.Top), cell);
            EXPECT_EQ(l.CellAt(c.Right - 1, c.Bottom - 1), cell);
            EXPECT_GT(q.Left, c.Left);
            EXPECT_LT(q.Right, c.Right);
            EXPECT_GT(q.Top, c.Top);
            EXPECT_LT(q.Bottom, c.Bottom);
            EXPECT_EQ(q.Width(), q.Height());
        }
        EXPECT_EQ(l.CellAt(l.Grid.Left - 1, l.Grid.Top), -1);
        EXPECT_EQ(l.CellAt(l.Grid.Left, l.Grid.Bottom), -1);
        EXPECT_TRUE(l.InStartCircle((l.StartCircle.Left + l.StartCircle.Right) / 2, (l.StartCircle.Top + l.StartCircle.Bottom) / 2));
        EXPECT_FALSE(l.InStartCircle(l.StartCircle.Left, l.StartCircle.Top));   // the box's corner
    }
}

TEST(ChallengeSummary, RateRightAndMedianFirstAnswerPerTime)
{
    const std::vector<TChallengeTrial> trials{
        {650, true, {900}}, {650, false, {700}}, {650, true, {800}},   // odd: 800
        {430, true, {1000}}, {430, true, {600}},                        // even: 800
        {210, false, {}},                                               // no answer
    };
    const std::vector<TChallengeSummary> lines = SummariseChallenge(trials);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].DisplayMs, 650);
    EXPECT_EQ(lines[0].Right, 2);
    EXPECT_EQ(lines[0].Trials, 3);
    EXPECT_EQ(lines[0].MedianFirstAnswerMs, 800);
    EXPECT_EQ(lines[1].MedianFirstAnswerMs, 800);
    EXPECT_EQ(lines[2].Trials, 1);
    EXPECT_EQ(lines[2].MedianFirstAnswerMs, -1);
    EXPECT_EQ(ChallengeResultRow(lines[0]), (std::vector<String>{"650 ms", "67% (2/3)", "800 ms", "約80%", "約80%"}));
    EXPECT_EQ(ChallengeResultRow(lines[2]), (std::vector<String>{"210 ms", "0% (0/1)", "—", "約40%", "79%"}));
    EXPECT_EQ(ChallengeResultRow({430, 0, 0, -1}), (std::vector<String>{"430 ms", "—", "—", "—", "約80%"}));
}

TEST_F(Lab, AChallengeSessionRunsInItsOwnWindowAndLeavesTheGameAlone)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 1));   // one trial of each time
    Install();
    NoteNumeralsAtTheEndOfEachWait();
    std::vector<TChallengeTrial> heard;
    Play->OnChallengeTrial = [&](const TChallengeTrial& t) { heard.push_back(t); };
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
    std::vector<String> board;
    for (int i = 0; i < BoardSize; ++i)
        board.push_back(Caption(i));

    Menu.Begin->Click();
    EXPECT_TRUE(Play->ChallengeRunning());
    EXPECT_TRUE(Menu.Stop->Enabled());
    ASSERT_TRUE(Board()->isVisible());
    EXPECT_EQ(Screen()->Caption(), "チャレンジ");
    // Black, with the white start circle; no cell holds anything yet.
    EXPECT_EQ(ShownAt(Middle(Screen()->Layout().StartCircle)), clWhite);
    EXPECT_EQ(ShownAt(Middle(Screen()->Layout().Cell(39))), clBlack);
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        const bool right = trial != 1;
        // A touch on the circle starts the trial as a click does.
        if (trial == 2) {
            static QPointingDevice* touch = QTest::createTouchDevice();
            const QPoint circle = Middle(Screen()->Layout().StartCircle);
            QTest::touchEvent(Board(), touch).press(0, circle, Board());
            QTest::touchEvent(Board(), touch).release(0, circle, Board());
        } else {
            PressStart();
        }
        ASSERT_EQ(Screen()->State(), TChallengeScreen::TState::Answering);
        EXPECT_EQ(ShownState, TChallengeScreen::TState::Showing);
        ASSERT_EQ(Cells.size(), 5u);
        // Masked: a white square in each numeral's place, the circle gone, nothing elsewhere.
        for (int cell = 0; cell < ChallengeCellCount; ++cell) {
            const bool numeral = std::find(Cells.begin(), Cells.end(), cell) != Cells.end();
            EXPECT_EQ(ShownAt(Middle(Screen()->Layout().Square(cell))), numeral ? clWhite : clBlack) << cell;
        }
        EXPECT_EQ(ShownAt(Middle(Screen()->Layout().StartCircle)), clBlack);
        const auto masked = std::chrono::steady_clock::now();
        // A start during the answers starts nothing; a press on an empty cell is no answer.
        PressStart();
        int empty = 0;
        while (std::find(Cells.begin(), Cells.end(), empty) != Cells.end())
            ++empty;
        PressCell(empty);
        std::vector<int> cells = Cells;
        if (!right)
            std::swap(cells[1], cells[2]);
        // The first answer some 30 ms after the mask: its time counts from the mask to the press.
        QTest::qWait(30);
        PressCell(cells[0]);
        // A square answered right goes.
        EXPECT_EQ(ShownAt(Middle(Screen()->Layout().Square(cells[0]))), clBlack);
        EXPECT_EQ(ShownAt(Middle(Screen()->Layout().Square(cells[1]))), clWhite);
        for (size_t k = 1; k < cells.size() && Play->Session()->Done() == trial; ++k)
            PressCell(cells[k]);
        const auto answered = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - masked);
        ASSERT_EQ(Play->Session()->Done(), trial + 1);
        const TChallengeTrial& done = Play->Session()->Trials().back();
        EXPECT_EQ(done.Right, right);
        EXPECT_EQ(done.Numerals, Numerals);
        EXPECT_EQ(done.Cells, Cells);
        EXPECT_GE(done.FirstAnswerMs(), 29);
        EXPECT_LE(done.FirstAnswerMs(), answered.count() + 5);
        if (!right) {
            // The numerals left are shown, the one pressed wrong marked with a red frame.
            EXPECT_EQ(Screen()->WrongCell(), Cells[2]);
            const TRect wrong = Screen()->Layout().Square(Cells[2]);
            EXPECT_EQ(ShownAt({wrong.Left + 1, wrong.Top + 1}), clRed);
            // Its numeral stands inside the frame: every pixel of the frame's ring is red.
            const int ring = std::max(2, Screen()->Layout().CellSize / 16);
            int touched = 0;
            for (int y = wrong.Top; y < wrong.Bottom; ++y)
                for (int x = wrong.Left; x < wrong.Right; ++x) {
                    const bool onRing = x < wrong.Left + ring || x >= wrong.Right - ring || y < wrong.Top + ring ||
                                        y >= wrong.Bottom - ring;
                    touched += onRing && Screen()->Board->Canvas().Pixels(x, y) != clRed ? 1 : 0;
                }
            EXPECT_EQ(touched, 0) << "the numeral " << Numerals[2] << " passes its frame";
            EXPECT_EQ(ShownAt(Middle(Screen()->Layout().Square(Cells[0]))), clBlack);
            for (size_t k = 1; k < 5; ++k) {
                const double white = WhiteShare(Screen()->Layout().Square(Cells[k]));
                EXPECT_GT(white, 0.02) << "numeral " << Numerals[k] << " not shown";
                EXPECT_LT(white, 0.6) << "numeral " << Numerals[k] << " still masked";
            }
        }
        // Ready again, the circle back, until the session's end.
        if (trial < 2)
            EXPECT_EQ(ShownAt(Middle(Screen()->Layout().StartCircle)), clWhite);
    }
    // The last trial's outcome stays in sight a moment, then the results come.
    EXPECT_TRUE(Screen()->Finishing());
    EXPECT_TRUE(Board()->isVisible());
    EXPECT_FALSE(Play->ResultForm()->Widget()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Play->ChallengeRunning(); }, 5000));
    EXPECT_FALSE(Board()->isVisible());
    EXPECT_FALSE(Menu.Stop->Enabled());
    ASSERT_EQ(heard.size(), 3u);
    std::vector<int> durations;
    for (const TChallengeTrial& t : heard)
        durations.push_back(t.DisplayMs);
    std::sort(durations.begin(), durations.end());
    EXPECT_EQ(durations, (std::vector<int>{210, 430, 650}));

    TChallengeResultForm* form = Play->ResultForm();
    ASSERT_TRUE(form->Widget()->isVisible());
    // No charts module where this program looks for it: the table goes on alone.
    EXPECT_EQ(form->Chart, nullptr);
    EXPECT_TRUE(form->ChartNote->Caption().starts_with("グラフを表示できません（")) << form->ChartNote->Caption();
    EXPECT_EQ(form->Grid->Cells(0, 1), "650 ms");
    EXPECT_EQ(form->Grid->Cells(3, 3), "約40%");
    EXPECT_EQ(form->Grid->Cells(4, 3), "79%");
    int rightShown = 0;
    for (int row = 1; row <= 3; ++row)
        rightShown += form->Grid->Cells(1, row).starts_with("100%") ? 1 : 0;
    EXPECT_EQ(rightShown, 2);

    // The game's board, records and status stayed as they were.
    for (int i = 0; i < BoardSize; ++i)
        EXPECT_EQ(Caption(i), board[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortest);
    EXPECT_EQ(SessionWins + SessionLosses, 0);
    EXPECT_EQ(mainform->Label2->Caption(), "時間一定モード");
}

TEST_F(Lab, ChallengeTrialsGoIntoTheHistoryApartFromTheRoundsAndTheResultHasAChart)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 1));   // one trial of each time
    Install();
    InstallHistory();   // after the lab, as the program does
    SetChartsModuleForTesting(KVR_CHARTS_MODULE);
    NoteNumeralsAtTheEndOfEachWait();
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    const Bytes shortest = ReadFileBytes(Folder.Path("Shortest.dat"));
    const int64_t before = UtcNowMs();

    Menu.Begin->Click();
    std::map<int, bool> rightAt;   // display time -> answered right
    for (int trial = 0; trial < 3; ++trial) {
        AnswerTrial(trial != 1);
        rightAt[Play->Session()->Trials().back().DisplayMs] = trial != 1;
    }
    // Space goes on to the results without waiting for them.
    QTest::keyClick(Board(), Qt::Key_Space);
    ASSERT_FALSE(Play->ChallengeRunning());

    const std::vector<THistoryRow> rows = InstalledHistory()->Store().Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const THistoryRow& row : rows) {
        ASSERT_TRUE(row.ShownMs.has_value());
        const bool right = rightAt.at(*row.ShownMs);
        EXPECT_EQ(row.Kind, THistoryKind::Challenge);
        EXPECT_EQ(row.DisplayMode, 0);
        EXPECT_EQ(row.CardCount, 5);
        EXPECT_FALSE(row.Sequential);
        EXPECT_EQ(row.NumberLow, 1);
        EXPECT_EQ(row.NumberHigh, 9);
        EXPECT_EQ(row.Outcome, right ? THistoryOutcome::Won : THistoryOutcome::Lost);
        // Lost at the second answer: one right before it.
        EXPECT_EQ(row.RightClicks, right ? 5 : 1);
        ASSERT_EQ(row.ClickMs.size(), right ? 5u : 2u);
        EXPECT_TRUE(std::is_sorted(row.ClickMs.begin(), row.ClickMs.end()));
        EXPECT_GE(row.ClickMs.front(), 4);   // the answers wait 5 ms after the mask (stamps in whole ms)
        EXPECT_LT(row.ClickMs.front(), 5000);
        EXPECT_FALSE(row.NewShortest);
        EXPECT_GE(row.StartedUtcMs, before);
        EXPECT_LE(row.StartedUtcMs, UtcNowMs());
        // The whole trial: its session, its place, what was shown where and what was pressed.
        ASSERT_TRUE(row.Trial.has_value());
        const THistoryTrial& trial = *row.Trial;
        EXPECT_EQ(trial.Place, static_cast<int>(&row - rows.data()) + 1);
        ASSERT_TRUE(trial.ShownUs.has_value());
        EXPECT_NEAR(*trial.ShownUs, *row.ShownMs * 1000, 50000);
        ASSERT_EQ(trial.Numerals.size(), 5u);
        EXPECT_TRUE(std::is_sorted(trial.Numerals.begin(), trial.Numerals.end()));
        ASSERT_EQ(trial.Cells.size(), 5u);
        ASSERT_EQ(trial.AnswerCells.size(), row.ClickMs.size());
        // Answered in order, with the second and third swapped when lost.
        EXPECT_EQ(trial.AnswerCells[0], trial.Cells[0]);
        EXPECT_EQ(trial.AnswerCells[1], trial.Cells[right ? 1 : 2]);
    }
    const std::vector<THistorySession> sessions = InstalledHistory()->Store().Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].Planned, 3);
    EXPECT_TRUE(sessions[0].Finished);
    EXPECT_GE(sessions[0].StartedUtcMs, before);
    EXPECT_LE(sessions[0].StartedUtcMs, rows[0].StartedUtcMs);
    for (const THistoryRow& row : rows)
        EXPECT_EQ(row.Trial->Session, sessions[0].Id);
    // The game's records are not touched, and the game's charts leave the trials out.
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), result);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), shortest);
    mainform->MainMenu1->Items()->Items(2)->Items(0)->Click();
    ASSERT_NE(ProgressWindowForTesting(), nullptr);
    EXPECT_TRUE(ProgressWindowForTesting()->findChild<QLabel*>("EmptyHistory")->isVisible());

    // The result's chart: the player's rate at each time beside the study's figures.
    TChallengeResultForm* form = Play->ResultForm();
    ASSERT_TRUE(form->Widget()->isVisible());
    EXPECT_FALSE(form->ChartNote->Visible());
    auto* view = qobject_cast<QChartView*>(form->Chart);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    std::map<QString, QList<QPointF>> lines;
    std::map<QString, QAbstractSeries::SeriesType> types;
    for (QAbstractSeries* series : view->chart()->series()) {
        auto* xy = qobject_cast<QXYSeries*>(series);
        ASSERT_NE(xy, nullptr);
        lines[series->objectName()] = xy->points();
        types[series->objectName()] = series->type();
    }
    // The study's figures are marks where the paper gives one: no line through 430 ms for
    // the students; the player's rates are a line.
    EXPECT_EQ(types["Player"], QAbstractSeries::SeriesTypeLine);
    EXPECT_EQ(types["Students"], QAbstractSeries::SeriesTypeScatter);
    EXPECT_EQ(types["Chimpanzee"], QAbstractSeries::SeriesTypeScatter);
    // 0 and 100 % stand inside the chart, not on its edge.
    auto* rate = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(rate, nullptr);
    EXPECT_LT(rate->min(), 0);
    EXPECT_GT(rate->max(), 100);
    QList<QPointF> player;
    for (int ms : {210, 430, 650})
        player.append(QPointF(ms, rightAt.at(ms) ? 100 : 0));
    EXPECT_EQ(lines["Player"], player);
    EXPECT_EQ(lines["Students"], (QList<QPointF>{{210, 40}, {650, 80}}));
    EXPECT_EQ(lines["Chimpanzee"], (QList<QPointF>{{210, 79}, {430, 80}, {650, 80}}));
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// The result's chart where the player's rates equal the study's figures (80 % at 650 ms, as
// the students and the chimpanzee; 80 % at 430 ms, as the chimpanzee; 40 % at 210 ms, as the
// students): the player's markers larger than the study's marks and stacked over them, and
// every marker in sight, the study's just beside the player's; the legend names each time.
TEST_F(Lab, TheResultChartShowsThePlayersPointsOverTheStudysMarksEachInSight)
{
    SetChartsModuleForTesting(KVR_CHARTS_MODULE);
    String error;
    const auto make = reinterpret_cast<TMakeChallengeChart>(ChartsModuleEntry(MakeChallengeChartSymbol, error));
    ASSERT_NE(make, nullptr) << error;
    const TChallengeChartPoint points[] = {{650, 80, 80, 80}, {430, 80, -1, 80}, {210, 40, 40, 79}};
    QWidget window;
    window.resize(396, 330);
    auto* view = qobject_cast<QChartView*>(make(points, 3, &window));
    ASSERT_NE(view, nullptr);
    view->setGeometry(8, 108, 380, 210);   // where and how large the result window shows it
    window.show();
    ChartTexts::Settle();
    PlayerMarks::ExpectReadable(view, {650, 430, 210});
    // The study's figures stay at their display times' values; only drawn beside them.
    EXPECT_EQ(PlayerMarks::Named(view->chart(), "Students")->points(), (QList<QPointF>{{210, 40}, {650, 80}}));
}

// Both challenge charts as the game's windows hold them, at their design sizes (the sessions'
// with twelve sessions, each labelled where there is room) and the result's at the least its
// window leaves it on a small screen, in Qt's font and in one given in pixels as the game's
// windows give theirs: every text whole and in sight in Japanese, and again in English when
// the language changes while they are shown, with no Japanese left and the player's markers
// still readable.
struct TChallengeChartCase {
    const char* Name;
    bool Sessions;    // the sessions' chart, else a session's result
    QSize Size;
    int PixelFont;    // the window's font in pixels, as the game's windows give it; 0: Qt's own
};

void PrintTo(const TChallengeChartCase& c, std::ostream* out) { *out << c.Name; }

class ChallengeChartLanguage : public Lab, public ::testing::WithParamInterface<TChallengeChartCase> {
protected:
    void TearDown() override
    {
        // The application object outlives the test: the next one starts in Japanese.
        Application->SetLanguage(TLanguage::Japanese);
        Lab::TearDown();
    }
};

TEST_P(ChallengeChartLanguage, EveryTextIsWholeInEitherLanguage)
{
    SetChartsModuleForTesting(KVR_CHARTS_MODULE);
    String error;
    const auto makeResult = reinterpret_cast<TMakeChallengeChart>(ChartsModuleEntry(MakeChallengeChartSymbol, error));
    const auto makeSessions = reinterpret_cast<TMakeSessionsChart>(ChartsModuleEntry(MakeSessionsChartSymbol, error));
    ASSERT_NE(makeResult, nullptr) << error;
    ASSERT_NE(makeSessions, nullptr) << error;
    const TChallengeChartPoint result[] = {{650, 80, 80, 80}, {430, 60, -1, 80}, {210, 40, 40, 79}};
    // Twelve sessions, every one labelled on the axis.
    std::vector<TSessionsChartPoint> sessions;
    for (int s = 1; s <= 12; ++s)
        for (const int ms : {650, 430, 210})
            sessions.push_back({s, ms, static_cast<double>((s * 10 + ms / 10) % 101)});
    QWidget window;
    if (GetParam().PixelFont) {
        QFont font = window.font();
        font.setPixelSize(GetParam().PixelFont);
        window.setFont(font);
    }
    window.resize(GetParam().Size + QSize(16, 16));
    QWidget* made = GetParam().Sessions ? makeSessions(sessions.data(), static_cast<int>(sessions.size()), 12, result, 3, &window)
                                        : makeResult(result, 3, &window);
    auto* view = qobject_cast<QChartView*>(made);
    ASSERT_NE(view, nullptr);
    view->setGeometry(QRect(QPoint(8, 8), GetParam().Size));
    window.show();
    ChartTexts::Settle();
    EXPECT_EQ(ChartTexts::MissingTexts(view), "");

    ASSERT_TRUE(Application->SetLanguage(TLanguage::English));
    ChartTexts::Settle();
    EXPECT_EQ(view->size(), GetParam().Size);
    EXPECT_EQ(ChartTexts::MissingTexts(view), "");
    EXPECT_EQ(ChartTexts::JapaneseIn(ChartTexts::EveryText(view)), "");
    for (QAbstractAxis* axis : view->chart()->axes())
        EXPECT_FALSE(axis->isVisible() && axis->labelsTruncated()) << axis->titleText().toStdString();
    PlayerMarks::ExpectReadable(view, {650, 430, 210}, "You %1 ms");
}

INSTANTIATE_TEST_SUITE_P(, ChallengeChartLanguage,
                         ::testing::Values(TChallengeChartCase{"ResultAtItsDesignSize", false, QSize(380, 210), 0},
                                           TChallengeChartCase{"ResultAtTheLeast", false, QSize(380, 120), 0},
                                           TChallengeChartCase{"ResultAtTheLeastInPixels", false, QSize(380, 120), 12},
                                           TChallengeChartCase{"SessionsAtTheirDesignSize", true, QSize(530, 200), 0},
                                           TChallengeChartCase{"SessionsAtTheirDesignSizeInPixels", true, QSize(530, 200), 12}),
                         [](const ::testing::TestParamInfo<TChallengeChartCase>& info) { return std::string(info.param.Name); });

// Presses made while the numerals stand are held back by the display; delivered after the
// mask they are thrown away by their own stamp. An answer counts from its press, not from
// when it was handled, and the trial keeps what was shown and what was pressed.
TEST_F(Lab, APressMadeDuringTheDisplayIsThrownAwayAndAnAnswerCountsFromItsPress)
{
    using namespace std::chrono;
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 1));
    Install();
    TSteadyTime waitEnded;
    NoteNumeralsAtTheEndOfEachWait();
    const auto note = Application->OnWaitEnded;
    Application->OnWaitEnded = [&] {
        waitEnded = steady_clock::now();
        note();
    };
    Menu.Begin->Click();
    PressStart();
    const TSteadyTime masked = steady_clock::now();   // the mask is on the screen by now
    ASSERT_EQ(Cells.size(), 5u);
    int empty = 0;
    while (std::find(Cells.begin(), Cells.end(), empty) != Cells.end())
        ++empty;
    PressCell(empty);   // no answer; it shows the clock how soon events arrive

    const QPoint first = Middle(Screen()->Layout().Square(Cells[0]));
    PressCell(Cells[0], waitEnded - milliseconds(20));
    EXPECT_EQ(ShownAt(first), clWhite) << "a press made during the display was taken";

    QTest::qWait(150);   // delivered long after it was made
    PressCell(Cells[0], waitEnded + milliseconds(60));
    EXPECT_EQ(ShownAt(first), clBlack);
    for (size_t k = 1; k < Cells.size(); ++k)
        PressCell(Cells[k]);
    ASSERT_EQ(Play->Session()->Done(), 1);
    const TChallengeTrial& trial = Play->Session()->Trials().back();
    EXPECT_TRUE(trial.Right);
    EXPECT_EQ(trial.Numerals, Numerals);
    EXPECT_EQ(trial.Cells, Cells);
    EXPECT_EQ(trial.AnswerCells, Cells);
    ASSERT_EQ(trial.AnswerMs.size(), 5u);
    // 60 ms after the wait, less the mask's painting, to the millisecond of the stamps.
    const auto maskAfterWait = duration_cast<milliseconds>(masked - waitEnded).count();
    EXPECT_GE(trial.AnswerMs[0], 60 - maskAfterWait - 2);
    EXPECT_LE(trial.AnswerMs[0], 62);
    EXPECT_TRUE(std::is_sorted(trial.AnswerMs.begin(), trial.AnswerMs.end()));
    EXPECT_GE(trial.AnswerMs[1], 150);
    // The time the numerals stood, as the program saw it: from their picture on the screen
    // to the mask's, which came after the wait's end and before the press returned.
    EXPECT_GE(trial.ShownUs, duration_cast<microseconds>(waitEnded - Application->LastWaitShown()).count());
    EXPECT_LE(trial.ShownUs, duration_cast<microseconds>(masked - Application->LastWaitShown()).count());
    EXPECT_NEAR(trial.ShownUs, trial.DisplayMs * 1000, 50000);
}

// A session played on the screen: the result window and the list of sessions show the
// figures that its trials, as stored in the file, come to (read here with SQLite itself).
TEST_F(Lab, TheResultAndTheSessionsListShowWhatTheStoredTrialsComeTo)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 2));   // two trials of each time
    Install();
    InstallHistory();
    NoteNumeralsAtTheEndOfEachWait();
    Menu.Begin->Click();
    for (int trial = 0; trial < 6; ++trial) {
        QTest::qWait(3 * trial);   // answers a few milliseconds apart from trial to trial
        AnswerTrial(trial % 3 != 1);
    }
    QTest::keyClick(Board(), Qt::Key_Space);   // on to the results
    ASSERT_FALSE(Play->ChallengeRunning());
    TChallengeResultForm* result = Play->ResultForm();
    ASSERT_TRUE(result->Widget()->isVisible());
    Menu.Sessions->Click();
    auto* sessions = static_cast<TChallengeSessionsForm*>(mainform->FindComponent("ChallengeSessionsForm"));
    ASSERT_NE(sessions, nullptr);
    ASSERT_TRUE(sessions->Widget()->isVisible());
    RemoveHistory();   // the file is the running game's alone until then

    // Right and first answers per display time, from the rows' bytes: the microseconds.
    std::map<int, std::pair<int, int>> rate;   // display time -> right, trials
    std::map<int, std::vector<int64_t>> firsts;
    std::vector<int64_t> allFirsts;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Folder.Path("History.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT shown_ms, outcome, clicks_us FROM rounds JOIN trials ON trials.round = rounds.id"
                                     " WHERE kind = 1", -1, &q, nullptr), SQLITE_OK);
    while (sqlite3_step(q) == SQLITE_ROW) {
        const int shown = sqlite3_column_int(q, 0);
        rate[shown].first += sqlite3_column_int(q, 1) == 0 ? 1 : 0;
        ++rate[shown].second;
        // The first click's time: the first unsigned LEB128 gap, from the mask.
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(q, 2));
        ASSERT_GT(sqlite3_column_bytes(q, 2), 0) << "no microseconds";
        int64_t first = 0;
        for (int k = 0, shift = 0; k < sqlite3_column_bytes(q, 2); ++k, shift += 7) {
            first |= int64_t(bytes[k] & 0x7F) << shift;
            if (!(bytes[k] & 0x80))
                break;
        }
        firsts[shown].push_back(first);
        allFirsts.push_back(first);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    ASSERT_EQ(allFirsts.size(), 6u);
    // The median to a tenth of a millisecond, half up.
    const auto median = [](std::vector<int64_t> v) {
        std::sort(v.begin(), v.end());
        const int64_t us = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        const int64_t tenths = (us + 50) / 100;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
    };
    int row = 1;
    for (int ms : {650, 430, 210}) {
        SCOPED_TRACE(ms);
        const auto [right, trials] = rate.at(ms);
        const String shown = IntToStr(100 * right / trials) + "% (" + IntToStr(right) + "/" + IntToStr(trials) + ")";
        EXPECT_EQ(result->Grid->Cells(1, row), shown);
        EXPECT_EQ(result->Grid->Cells(2, row), median(firsts.at(ms)));
        EXPECT_EQ(sessions->Grid->Cells(2 + row, 1), shown);
        ++row;
    }
    EXPECT_EQ(sessions->Grid->Cells(6, 1), median(allFirsts));
}

// A disk that fills up during a session: the player is told once; the sessions list, the
// result window opened from it and the result of the session just played mark the session
// whose trials the history lacks, the trials waiting in memory, and once there is room again
// they are all stored, the session finished.
TEST_F(Lab, AFullDiskDuringASessionIsToldAndItsTrialsAreKeptOnceThereIsRoom)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const String disk = Folder.Path("disk") + "/";
    std::filesystem::create_directory(disk);
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=96k"), 0) << std::strerror(errno);
    struct TUnmount {
        String Disk;
        ~TUnmount() { ::umount2(Disk.c_str(), MNT_DETACH); }
    } unmount{disk};
    SetProgramFolderForTesting(disk);
    WriteFileBytes(disk + "kvrlab.dat", LabFile(0, 2));   // six trials
    Install();
    InstallHistory();
    InstalledHistory()->Store().Count();   // opened at the start, before the disk fills
    NoteNumeralsAtTheEndOfEachWait();
    // What the game's own files need to be replaced, but no page of the history's log.
    const String filler = disk + "filler";
    ASSERT_TRUE(FillDiskLeaving(filler, 4096));

    Menu.Begin->Click();
    for (int trial = 0; trial < 3; ++trial)
        AnswerTrial(true);
    const std::vector<THistorySession> none = InstalledHistory()->Store().Sessions();
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("ディスクがいっぱいです"), String::npos) << Dialogs->Boxes[0].Text;
    Dialogs->Boxes.clear();
    EXPECT_EQ(InstalledHistory()->Unwritten(), 3u);
    // The list has the session, marked, though the history has none of its trials yet.
    Menu.Sessions->Click();
    auto* sessions = static_cast<TChallengeSessionsForm*>(mainform->FindComponent("ChallengeSessionsForm"));
    ASSERT_NE(sessions, nullptr);
    EXPECT_EQ(sessions->Grid->Cells(2, 1), "欠落3");
    EXPECT_EQ(sessions->Grid->ShownCells(2, 1), "欠落3");
    sessions->OpenButton->Click();
    EXPECT_NE(Play->ResultForm()->Caption().find("欠落3"), String::npos) << Play->ResultForm()->Caption();
    Play->ResultForm()->Hide();
    sessions->Hide();
    Dialogs->Boxes.clear();   // the list's own reading told nothing new
    Play->Screen()->Widget()->activateWindow();

    for (int trial = 3; trial < 6; ++trial)
        AnswerTrial(trial != 4);
    QTest::keyClick(Board(), Qt::Key_Space);   // on to the results of the session just played
    ASSERT_TRUE(Play->ResultForm()->Widget()->isVisible());
    EXPECT_EQ(Play->ResultForm()->Caption(), "チャレンジの結果（欠落6）");

    std::filesystem::remove(filler);
    InstalledHistory()->Store();   // a command that reads the history tries the writes again
    EXPECT_EQ(Play->ResultForm()->Caption(), "チャレンジの結果");
    EXPECT_TRUE(Dialogs->Boxes.empty());
    const std::vector<THistorySession> stored = InstalledHistory()->Store().Sessions();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].Finished);
    std::vector<int> places;
    for (const THistoryRow& row : InstalledHistory()->Store().Rows())
        places.push_back(row.Trial ? row.Trial->Place : 0);
    EXPECT_EQ(places, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(InstalledHistory()->Unwritten(), 0u);
    Menu.Sessions->Click();
    EXPECT_EQ(sessions->Grid->Cells(2, 1), "");
}

// A session stopped midway keeps the trials it had and stays unfinished; the next session
// is a session of its own.
TEST_F(Lab, AStoppedSessionKeepsItsTrialsAndIsMarkedUnfinished)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 1));
    Install();
    InstallHistory();
    NoteNumeralsAtTheEndOfEachWait();
    Menu.Begin->Click();
    AnswerTrial(true);
    AnswerTrial(false);
    Menu.Stop->Click();
    Menu.Begin->Click();
    for (int trial = 0; trial < 3; ++trial)
        AnswerTrial(true);

    const std::vector<THistorySession> sessions = InstalledHistory()->Store().Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_FALSE(sessions[0].Finished);
    EXPECT_TRUE(sessions[1].Finished);
    std::vector<std::pair<int64_t, int>> places;
    for (const THistoryRow& row : InstalledHistory()->Store().Rows())
        places.emplace_back(row.Trial->Session, row.Trial->Place);
    EXPECT_EQ(places, (std::vector<std::pair<int64_t, int>>{
                          {sessions[0].Id, 1}, {sessions[0].Id, 2}, {sessions[1].Id, 1}, {sessions[1].Id, 2}, {sessions[1].Id, 3}}));
}

// Esc and the window's close ask first: no plays on, yes stops the session where it stands.
// F11 fills the screen and gives the window back. The game's board plays beside the
// challenge's window all along.
TEST_F(Lab, EscAndCloseAskBeforeStoppingAndTheBoardStaysTheRounds)
{
    WriteSettingsFile(11, 0, 4, 0);
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 1));
    Install();
    InstallHistory();
    NoteNumeralsAtTheEndOfEachWait();
    Menu.Begin->Click();
    QTest::keyClick(Board()->window(), Qt::Key_F11);
    EXPECT_TRUE(Screen()->FullScreen());
    QTest::keyClick(Board()->window(), Qt::Key_F11);
    EXPECT_FALSE(Screen()->FullScreen());
    // Space starts a trial as the circle does.
    QTest::keyClick(Board()->window(), Qt::Key_Space);
    ASSERT_EQ(Screen()->State(), TChallengeScreen::TState::Answering);
    for (int cell : Cells)
        PressCell(cell);
    ASSERT_EQ(Play->Session()->Done(), 1);

    Dialogs->Answers = {IDNO, IDNO};
    QTest::keyClick(Board()->window(), Qt::Key_Escape);
    Screen()->Close();
    ASSERT_EQ(Dialogs->Boxes.size(), 2u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "チャレンジを中止しますか？\nここまでの結果は記録に残ります。");
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "チャレンジ");
    EXPECT_TRUE(Play->ChallengeRunning());
    EXPECT_TRUE(Board()->isVisible());

    // The round plays on the board meanwhile.
    mainform->Button1->PerformClick();
    EXPECT_TRUE(RoundActive);
    EXPECT_EQ(Caption(ButtonOfOrder(1)), "○");

    Dialogs->Answers = {IDYES};
    Screen()->Close();
    EXPECT_FALSE(Play->ChallengeRunning());
    EXPECT_FALSE(Board()->isVisible());
    EXPECT_FALSE(Menu.Stop->Enabled());
    EXPECT_EQ(Play->Session()->Done(), 1);
    const std::vector<THistorySession> sessions = InstalledHistory()->Store().Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(sessions[0].Finished);
    EXPECT_FALSE(Play->ResultForm()->Widget()->isVisible());

    // Esc's yes stops a session as well.
    Menu.Begin->Click();
    ASSERT_TRUE(Board()->isVisible());
    Dialogs->Answers = {IDYES};
    QTest::keyClick(Board()->window(), Qt::Key_Escape);
    EXPECT_FALSE(Play->ChallengeRunning());
    EXPECT_FALSE(Board()->isVisible());
    EXPECT_EQ(Dialogs->Boxes.size(), 4u);
}

// Every way out of a session under way asks first, as Esc does: a new session, 終了 and the
// main window's close box. No leaves the session as it stands; yes to a new one stops the
// old one, kept unfinished.
TEST_F(Lab, EveryWayOutOfASessionUnderWayAsksFirst)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 1));
    Install();
    InstallHistory();
    NoteNumeralsAtTheEndOfEachWait();
    const struct {
        const char* Name;
        std::function<void()> Ask;
        String Question;
    } ways[] = {
        {"チャレンジ開始", [this] { Menu.Begin->Click(); }, "実施中のチャレンジを中止して、はじめからやり直しますか？"},
        {"終了", [] { mainform->Exit1->Click(); }, "チャレンジを中止しますか？"},
        {"the close box", [] { mainform->Close(); }, "チャレンジを中止しますか？"},
    };
    Menu.Begin->Click();
    AnswerTrial(true);
    const int serial = Play->Session()->Serial();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        TDialogScript dialogs;
        dialogs->Answers = {IDNO};
        way.Ask();
        ASSERT_EQ(dialogs->Boxes.size(), 1u);
        EXPECT_EQ(dialogs->Boxes[0].Text, way.Question + "\nここまでの結果は記録に残ります。");
        EXPECT_EQ(dialogs->Boxes[0].Flags, MB_YESNO | MB_ICONQUESTION);
        EXPECT_TRUE(Play->ChallengeRunning());
        EXPECT_EQ(Play->Session()->Serial(), serial);
        EXPECT_EQ(Play->Session()->Done(), 1);
        EXPECT_TRUE(Board()->isVisible());
        EXPECT_TRUE(mainform->Widget()->isVisible());
    }
    TDialogScript dialogs;
    dialogs->Answers = {IDYES};
    Menu.Begin->Click();
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_TRUE(Play->ChallengeRunning());
    EXPECT_NE(Play->Session()->Serial(), serial);
    EXPECT_EQ(Play->Session()->Done(), 0);
    const std::vector<THistorySession> sessions = InstalledHistory()->Store().Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(sessions[0].Finished);
}

// Clearing the history while a session runs keeps that session: its row and the trials it
// had stay, and those played after the clear join them; the game's rounds go. The question
// says what goes and what stays.
TEST_F(Lab, ClearingTheHistoryKeepsTheSessionUnderWay)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 2));
    Install();
    InstallHistory();
    NoteNumeralsAtTheEndOfEachWait();
    Menu.Begin->Click();
    AnswerTrial(true);
    AnswerTrial(false);
    THistoryRow round;
    round.StartedUtcMs = UtcNowMs();
    round.CardCount = 4;
    round.Outcome = THistoryOutcome::Won;
    InstalledHistory()->Store().Append(round);

    Dialogs->Answers = {IDYES};
    static_cast<TMenuItem*>(mainform->FindComponent("Erase1"))->Click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "履歴を消去してもよろしいですか？\n"
                                      "ゲームの履歴とチャレンジの結果が消えます。\n"
                                      "（成績表と最短時間はそのままです。）\n"
                                      "実施中のチャレンジは残ります。");
    AnswerTrial(true);
    AnswerTrial(true);
    Dialogs->Answers = {IDYES};
    QTest::keyClick(Board()->window(), Qt::Key_Escape);
    ASSERT_FALSE(Play->ChallengeRunning());

    Menu.Sessions->Click();
    auto* list = static_cast<TChallengeSessionsForm*>(mainform->FindComponent("ChallengeSessionsForm"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Listed().size(), 1u);
    EXPECT_EQ(list->Listed()[0].Trials.size(), 4u);
    RemoveHistory();

    // The tables as SQLite itself reads them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Folder.Path("History.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto all = [db](const char* Sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* q = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, Sql, -1, &q, nullptr), SQLITE_OK) << Sql;
        while (sqlite3_step(q) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
        return rows;
    };
    const std::vector<std::string> sessions = all("SELECT id || ' ' || finished FROM sessions");
    ASSERT_EQ(sessions.size(), 1u);
    const std::string id = sessions[0].substr(0, sessions[0].find(' '));
    EXPECT_EQ(sessions[0], id + " 0");
    EXPECT_EQ(all("SELECT session || ' ' || place FROM trials ORDER BY place"),
              (std::vector<std::string>{id + " 1", id + " 2", id + " 3", id + " 4"}));
    EXPECT_EQ(all("SELECT count(*) || ' ' || sum(kind = 1) FROM rounds"), std::vector<std::string>{"4 4"});
    sqlite3_close(db);
}

// A question that stands while the squares wait for their answers stops the answer's
// clock: the time under it is not the player's.
TEST_F(Lab, TheTimeAQuestionStandsIsNotInTheAnswerTime)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 1));
    Install();
    NoteNumeralsAtTheEndOfEachWait();
    Menu.Begin->Click();
    PressStart();
    ASSERT_EQ(Screen()->State(), TChallengeScreen::TState::Answering);
    Dialogs->Answers = {IDNO};
    Dialogs->OnBox = [](const TScriptedDialogs::TBox&) { QTest::qSleep(400); };
    QTest::keyClick(Board()->window(), Qt::Key_Escape);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    for (int cell : Cells)
        PressCell(cell);
    ASSERT_EQ(Play->Session()->Done(), 1);
    EXPECT_LT(Play->Session()->Trials().back().FirstAnswerMs(), 200);
}

// ---------------------------------------------------------------------------------------
// Sounds, heard through a stand-in of the sound port

TEST(LabSettingsRecord, TheSoundsAreOnUnlessTheFileTurnedThemOff)
{
    struct Case { const char* name; Bytes bytes; bool sounds; bool masking; };
    for (const Case& c : {Case{"written before there were sounds", LabFile(1, 5), true, true},
                          Case{"turned off", LabFile(1, 5, 1, 1), false, true},
                          Case{"turned off, masking off", LabFile(0, 5, 1, 1), false, false},
                          Case{"a value not written", LabFile(0, 5, 1, 2), true, false},
                          Case{"other version", LabFile(1, 5, 2, 1), true, false}, Case{"empty", Bytes{}, true, false}}) {
        const TLabSettings s = TLabSettings::Decode(c.bytes);
        EXPECT_EQ(s.Sounds, c.sounds) << c.name;
        EXPECT_EQ(s.MaskingVariant, c.masking) << c.name;
    }
    TLabSettings off;
    off.Sounds = false;
    EXPECT_EQ(off.Encode(), LabFile(0, 10, 1, 1));
    EXPECT_EQ(TLabSettings{}.Encode(), LabFile(0, 10, 1, 0));
}

struct TRoundSoundCase {
    const char* Name;
    int16_t DisplayMode;        // 0 fixed time, 1 timed
    bool Masking;
    std::vector<int> Clicks;    // the click orders of the cards clicked, one after another
    std::vector<String> Heard;  // after each click once it has been handled ("" for none)
};

void PrintTo(const TRoundSoundCase& Case, std::ostream* Out) { *Out << Case.Name; }

class RoundSounds : public Lab, public ::testing::WithParamInterface<TRoundSoundCase> {};

TEST_P(RoundSounds, EachClickSoundsOnceItHasBeenHandled)
{
    const TRoundSoundCase& c = GetParam();
    WriteSettingsFile(11, 1, 3, c.DisplayMode);
    if (c.Masking)
        WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(1, 10));
    TSoundLog sounds;
    Install();
    Press(mainform->Button1);
    if (c.DisplayMode == 1) {
        QTest::qWait(20);   // a memorising time of some milliseconds: a new shortest time
        Press(mainform->Button1);
    }
    QApplication::processEvents();
    ASSERT_TRUE(RoundActive);
    ASSERT_TRUE(sounds.Played.empty()) << "a sound before any card: " << sounds.Played[0];
    std::vector<String> heard;
    for (int order : c.Clicks) {
        const size_t before = sounds.Played.size();
        ClickCard(ButtonOfOrder(order));
        // Not while the click is handled: the sound waits for the handling to end.
        EXPECT_EQ(sounds.Played.size(), before) << "order " << order;
        QApplication::processEvents();
        ASSERT_LE(sounds.Played.size(), before + 1) << "more than one sound for one click";
        heard.push_back(sounds.Played.size() > before ? sounds.Played.back() : "");
    }
    EXPECT_EQ(heard, c.Heard);
    EXPECT_EQ(sounds.Silences, 0);
}

INSTANTIATE_TEST_SUITE_P(
    , RoundSounds,
    ::testing::Values(
        TRoundSoundCase{"RightCardsAndTheLastWins", 0, false, {1, 2, 3}, {"audio-volume-change", "audio-volume-change", "complete"}},
        TRoundSoundCase{"AWrongCardLoses", 0, false, {1, 3}, {"audio-volume-change", "dialog-error"}},
        TRoundSoundCase{"WrongAtOnce", 0, false, {2}, {"dialog-error"}},
        TRoundSoundCase{"AShownCardClickedAgainIsSilent", 0, false, {1, 1, 2}, {"audio-volume-change", "", "audio-volume-change"}},
        TRoundSoundCase{"ANewShortestTime", 1, false, {1, 2, 3}, {"audio-volume-change", "audio-volume-change", "message-new-instant"}},
        TRoundSoundCase{"MaskingRoundWon", 0, true, {1, 2, 3}, {"audio-volume-change", "audio-volume-change", "complete"}},
        TRoundSoundCase{"MaskingRoundLostAtOnce", 1, true, {3}, {"dialog-error"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Lab, TheSoundsAreOnUntilTurnedOffInTheChallengeMenuAndTheChoiceIsKept)
{
    WriteSettingsFile(11, 0, 3, 0);
    TSoundLog sounds;
    Install();
    EXPECT_TRUE(Play->Sounds());
    EXPECT_TRUE(Menu.Sounds->Checked());
    EXPECT_TRUE(Menu.Sounds->Action()->isChecked());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder.Path("kvrlab.dat"))));
    const Bytes settings = ReadFileBytes(Folder.Path("kvrgame.dat"));

    Menu.Sounds->Action()->trigger();   // as the player chooses it
    EXPECT_FALSE(Play->Sounds());
    EXPECT_FALSE(Menu.Sounds->Action()->isChecked());
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrlab.dat")), LabFile(0, 10, 1, 1));
    EXPECT_FALSE(LoadLabSettings().Sounds) << "the next start finds them off";
    PlayWin();
    QApplication::processEvents();
    EXPECT_EQ(MsgForm->Label1->Caption(), "成功");
    EXPECT_TRUE(sounds.Played.empty());

    const int prepared = sounds.Prepares;
    Menu.Sounds->Action()->trigger();
    EXPECT_TRUE(Menu.Sounds->Action()->isChecked());
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrlab.dat")), LabFile(0, 10));
    EXPECT_GT(sounds.Prepares, prepared) << "turned on, the port gets ready for the first sound";
    Press(MsgForm->Button2);
    for (int order = 1; order <= 3; ++order)
        ClickCard(ButtonOfOrder(order));
    QApplication::processEvents();
    // Three clicks handled one after another with nothing between: one sound, the strongest.
    EXPECT_EQ(sounds.Played, std::vector<String>{"complete"});
    EXPECT_EQ(sounds.Descriptions, std::vector<String>{"成功"});
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")), settings);
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(Lab, AFileWithTheSoundsOffStartsSilentAndTheLibraryIsNeverMadeReady)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(1, 5, 1, 1));
    WriteSettingsFile(11, 0, 3, 0);
    TSoundLog sounds;
    Install();
    EXPECT_FALSE(Menu.Sounds->Checked());
    EXPECT_TRUE(Menu.Masking->Checked()) << "the rest of the file is read as before";
    mainform->Button1->PerformClick();
    ClickCard(ButtonOfOrder(1));
    ClickCard(ButtonOfOrder(3));
    // Past the moment the window would have made the port ready.
    QTest::qWait(1300);
    EXPECT_TRUE(sounds.Played.empty());
    EXPECT_EQ(sounds.Prepares, 0);
    EXPECT_EQ(sounds.Silences, 0);
}

TEST_F(Lab, AFailedWriteOfTheSoundsChoiceLeavesItAsItWasAndSaysSo)
{
    // A folder where the file should be: it reads as no file, and nothing replaces it.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(Folder.Path("kvrlab.dat"))));
    WriteSettingsFile(11, 0, 3, 0);
    TSoundLog sounds;
    Install();
    ASSERT_TRUE(Menu.Sounds->Checked());
    Menu.Sounds->Action()->trigger();
    EXPECT_TRUE(Play->Sounds());
    EXPECT_TRUE(Menu.Sounds->Action()->isChecked());
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    // Still heard.
    mainform->Button1->PerformClick();
    ClickCard(ButtonOfOrder(2));
    QApplication::processEvents();
    EXPECT_EQ(sounds.Played, std::vector<String>{"dialog-error"});
}

TEST_F(Lab, TheSoundPortIsMadeReadyOnlyAMomentAfterTheWindowIsShown)
{
    TSoundLog sounds;
    Play = InstallLab(mainform, &Menu);
    EXPECT_EQ(sounds.Prepares, 0);
    ShowMain();
    EXPECT_EQ(sounds.Prepares, 0) << "start-up pays for no sound";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sounds.Prepares > 0; }, 3000));
    EXPECT_EQ(sounds.Prepares, 1);
    EXPECT_TRUE(sounds.Played.empty());
}

TEST_F(Lab, AChallengeTrialSoundsOnceItsEndIsShownAndNeverDuringItsDisplayOrAnswers)
{
    WriteFileBytes(Folder.Path("kvrlab.dat"), LabFile(0, 2));   // six trials
    TSoundLog sounds;
    Install();
    NoteNumeralsAtTheEndOfEachWait();
    const auto noteShown = Application->OnWaitEnded;
    size_t atStart = 0;
    Application->OnWaitEnded = [&] {
        noteShown();
        EXPECT_EQ(sounds.Played.size(), atStart) << "a sound during the display";
    };
    std::vector<TChallengeScreen::TState> states;
    sounds.OnPlay = [&](const String&) {
        states.push_back(Screen()->State());
        EXPECT_FALSE(Application->InInputFreeWait());
        // The trial's end is on the screen by then: the start circle back, a wrong answer framed.
        const QPoint circle = Middle(Screen()->Layout().StartCircle);
        EXPECT_EQ(Screen()->Board->Canvas().Pixels(circle.x(), circle.y()), clWhite) << "played before the end was painted";
        if (Screen()->WrongCell() >= 0) {
            const TRect wrong = Screen()->Layout().Square(Screen()->WrongCell());
            EXPECT_EQ(Screen()->Board->Canvas().Pixels(wrong.Left + 1, wrong.Top + 1), clRed);
        }
    };
    Menu.Begin->Click();
    const auto trial = [&](bool Right) {
        atStart = sounds.Played.size();
        AnswerTrial(Right);
        // The answers sound nothing; the trial's end waits until it is handled.
        EXPECT_EQ(sounds.Played.size(), atStart);
    };
    trial(true);
    QApplication::processEvents();
    EXPECT_EQ(sounds.Played, (std::vector<String>{"complete"}));
    EXPECT_EQ(sounds.Descriptions.back(), "正解");
    trial(false);
    EXPECT_EQ(sounds.Silences, 1) << "what the last trial sounded stops as the next one starts";
    QApplication::processEvents();
    EXPECT_EQ(sounds.Played, (std::vector<String>{"complete", "dialog-error"}));
    EXPECT_EQ(sounds.Descriptions.back(), "不正解");
    // A start pressed before the trial's end had its sound (it stood in the queue behind the
    // last answer): that sound is dropped rather than heard over the display.
    trial(true);
    trial(true);
    EXPECT_EQ(sounds.Played.size(), 2u);
    QApplication::processEvents();
    EXPECT_EQ(sounds.Played, (std::vector<String>{"complete", "dialog-error", "complete"}));
    EXPECT_EQ(states, std::vector<TChallengeScreen::TState>(3, TChallengeScreen::TState::Ready));

    // Off, no trial sounds.
    Menu.Sounds->Click();
    trial(false);
    QApplication::processEvents();
    EXPECT_EQ(sounds.Played.size(), 3u);
    Application->OnWaitEnded = nullptr;
}
