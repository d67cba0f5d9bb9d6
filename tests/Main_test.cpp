// The main window driven as a player drives it: start, board clicks, menu, files.
#include "GameFixture.h"
#include "platform/ExtCtrls.h"
#include "game/KvrUnit.h"
#include "game/RoundEvents.h"
#include "platform/Menus.h"
#include "controls/StdArr.h"

#include <QTimer>

#include <chrono>
#include <thread>
#include <qpa/qwindowsysteminterface.h>

using MainWindow = GameWindows;

// No settings file is written beforehand, so the values below are the built-in defaults: place
// 200/107, seven cards, 3.0 seconds and the fixed-time mode.
TEST_F(MainWindow, FirstStartMakesTheThreeFilesAndShowsTheDefaults)
{
    ShowMain();
    EXPECT_EQ(mainform->Left(), 200);
    EXPECT_EQ(mainform->Top(), 107);
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：7枚  時間：3.0 秒");
    EXPECT_EQ(mainform->Label2->Caption(), "時間一定モード");
    EXPECT_EQ(mainform->Button1->Caption(), StartCaption);
    for (int i = 0; i < BoardSize; ++i)
        EXPECT_EQ(Caption(i), "") << i;
    EXPECT_EQ(ReadFileBytes(Folder.Path("kvrgame.dat")).size(), 64u);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")).size(), 64u);
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")).size(), 1024u);
    EXPECT_TRUE(Dialogs->Boxes.empty());
}

// The menu is read straight from the form, without showing the window.
TEST_F(MainWindow, MenuHasTheGameAndHelpItems)
{
    const TMenuItem* root = mainform->MainMenu1->Items();
    // Stops here if an entry is missing, since the next lines index both.
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Items(0)->Caption(), "ゲーム(&G)");
    EXPECT_EQ(root->Items(1)->Caption(), "ヘルプ(&H)");
    std::vector<String> game;
    for (int i = 0; i < root->Items(0)->Count(); ++i)
        game.push_back(root->Items(0)->Items(i)->Caption());
    EXPECT_EQ(game, (std::vector<String>{"スタート(&S)", "成績表(&T)...", "最短時間(&B)...", "オプション(&O)...", "終了(&X)"}));
    EXPECT_EQ(root->Items(1)->Items(1)->Caption(), "バージョン情報(&A)...");
}

TEST_F(MainWindow, WindowKeepsItsSizeAndHasNoMaximiseBox)
{
    ShowMain();
    QWidget* window = mainform->Widget();
    const QSize before = window->size();
    // The request asks for 100 pixels more each way. The size must come out unchanged, not merely
    // limited.
    window->resize(before.width() + 100, before.height() + 100);
    EXPECT_EQ(window->size(), before);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The client area holds the whole board.
    EXPECT_GE(mainform->ClientWidth(), 210);
    EXPECT_GE(mainform->ClientHeight(), 268);
}

TEST_F(MainWindow, TheBoardArrayKeepsItsDesignPlaceWhereNewMembersWouldStart)
{
    EXPECT_EQ(mainform->ArButton1->Left(), 192);
    EXPECT_EQ(mainform->ArButton1->Top(), 32);
    EXPECT_EQ(mainform->ArButton1->NumOfArry(), 16);
}

TEST_F(MainWindow, AVersionTenFileKeepsModeAndPlace)
{
    // The arguments are version, display time in tenths of a second, card count, mode, left and
    // top, then the sequential flag and the low and high numbers.
    WriteSettingsFile(10, 30, 7, 1, 50, 60, 0, 5, 9);
    ShowMain();
    EXPECT_EQ(mainform->Left(), 50);
    EXPECT_EQ(mainform->Top(), 60);
    EXPECT_EQ(mainform->Label2->Caption(), "時間計測モード");
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：7枚");
    const Bytes file = ReadFileBytes(Folder.Path("kvrgame.dat"));
    // Start-up rewrites the file as version 11. Mode and place are taken over, but the last three
    // values written above (0, 5 and 9) are not: the file now holds the defaults 1, 1 and 16.
    EXPECT_EQ(I16At(file, 0), 11);
    EXPECT_EQ(file[12], 1);
    EXPECT_EQ(I16At(file, 14), 1);
    EXPECT_EQ(I16At(file, 16), 16);
}

// The stored place is used as it stands, with no clamping to the visible screen area.
TEST_F(MainWindow, AWindowPlaceFarOffTheScreenIsRestoredUnchanged)
{
    WriteSettingsFile(11, 30, 7, 0, 5000, 4000);
    ShowMain();
    EXPECT_EQ(mainform->Left(), 5000);
    EXPECT_EQ(mainform->Top(), 4000);
}

struct JudgeCase {
    const char* Name;
    std::vector<int> ClickOrders;   // click orders of the cards clicked, in turn
    String Outcome;                 // "" while the round goes on
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const JudgeCase& c, std::ostream* out) { *out << c.Name; }

class Judge : public GameWindows, public ::testing::WithParamInterface<JudgeCase> {};

// Each case deals the same three cards, clicks them by order number, then checks the counters, the
// outcome dialog and what each card shows.
TEST_P(Judge, UncoversCardsAndEndsTheRoundAtTheLastOrTheFirstWrongClick)
{
    // A display time of 0 in the fixed-time mode means the cards are already hidden when Press
    // returns, so clicking can start at once.
    WriteSettingsFile(11, 0, 3, 0);
    ShowMain();
    // Seeded right before the deal, so every case gets the same cards and places.
    RandSeed(42);
    Press(mainform->Button1);
    // Only the dealt buttons have a label. With three cards the other thirteen stay empty instead
    // of showing the hidden caption.
    for (int i = 0; i < BoardSize; ++i)
        EXPECT_EQ(Caption(i), CardLabel[static_cast<size_t>(i)].empty() ? String() : HiddenCaption);

    const JudgeCase& c = GetParam();
    for (int order : c.ClickOrders)
        ClickCard(ButtonOfOrder(order));

    const String outcome = c.Outcome;
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    // Result.dat counts wins at byte 2 and losses at byte 4. A round still open leaves both at 0.
    EXPECT_EQ(I16At(result, 2), outcome == WinText ? 1 : 0);
    EXPECT_EQ(I16At(result, 4), outcome == LoseText ? 1 : 0);
    EXPECT_EQ(RoundActive, outcome.empty());
    EXPECT_EQ(MsgForm->Visible(), !outcome.empty());
    if (!outcome.empty()) {
        EXPECT_EQ(MsgForm->Label1->Caption(), outcome);
    }

    // The losing click is the last one in the list. 0 stands for no wrong click, since orders
    // start at 1, and so it can serve as a condition below.
    const int wrong = outcome == LoseText ? c.ClickOrders.back() : 0;
    for (int order = 1; order <= 3; ++order) {
        const int button = ButtonOfOrder(order);
        const String label = CardLabel[static_cast<size_t>(button)];
        const bool clicked = std::find(c.ClickOrders.begin(), c.ClickOrders.end(), order) != c.ClickOrders.end();
        // Clicked cards show their label, even the wrong one. After a loss the others show their
        // label behind the missed mark, otherwise they stay hidden. For clicks {1, 3}, cards 1 and
        // 3 show plain labels and card 2 gets the mark; for {1, 2}, card 3 stays hidden.
        const String expected = clicked ? label : wrong ? MissedMark + label : HiddenCaption;
        EXPECT_EQ(Caption(button), expected) << "order " << order;
    }
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Clicks, Judge,
                         ::testing::Values(JudgeCase{"AllInOrderWins", {1, 2, 3}, WinText},
                                           JudgeCase{"RightSoFarGoesOn", {1, 2}, ""},
                                           JudgeCase{"WrongFirstLoses", {2}, LoseText},
                                           JudgeCase{"WrongLaterLoses", {1, 3}, LoseText}),
                         [](const auto& info) { return String(info.param.Name); });

TEST_F(MainWindow, ClicksThatDoNotApplyChangeNothing)
{
    WriteSettingsFile(11, 0, 2, 0);
    ShowMain();
    // No round yet: every button is empty and nothing happens.
    ClickCard(0);
    EXPECT_EQ(Caption(0), "");
    RandSeed(3);
    Press(mainform->Button1);
    const int first = ButtonOfOrder(1);
    // Order 0 yields a button without a card. Two cards on sixteen buttons leave fourteen of them.
    const int empty = ButtonOfOrder(0);
    ClickCard(empty);
    ClickCard(first);
    ClickCard(first);   // already revealed
    // Of the three clicks only the first on card 1 counted. The empty button did not lose the
    // round, and the repeated click neither advanced nor ended it.
    EXPECT_EQ(NextOrder, 2);
    EXPECT_TRUE(RoundActive);
    ClickCard(ButtonOfOrder(2));
    EXPECT_FALSE(RoundActive);
    // Taken after the win has been counted, so a second count from the late click would change the
    // bytes.
    const Bytes before = ReadFileBytes(Folder.Path("Result.dat"));
    ClickCard(first);   // after the outcome
    EXPECT_EQ(ReadFileBytes(Folder.Path("Result.dat")), before);
}

TEST_F(MainWindow, StartingAgainDropsTheOpenRoundWithoutAnOutcome)
{
    WriteSettingsFile(11, 0, 4, 0);
    ShowMain();
    Press(mainform->Button1);
    ClickCard(ButtonOfOrder(1));
    ASSERT_EQ(NextOrder, 2);
    // The menu's start item must act like the button: it deals again while a round is open and
    // expects card 1 first.
    mainform->S1->Click();
    EXPECT_EQ(NextOrder, 1);
    for (int i = 0; i < BoardSize; ++i)
        EXPECT_EQ(Caption(i), CardLabel[static_cast<size_t>(i)].empty() ? String() : HiddenCaption);
    const Bytes result = ReadFileBytes(Folder.Path("Result.dat"));
    // The dropped round counts neither as a win nor as a loss.
    EXPECT_EQ(I16At(result, 2) + I16At(result, 4), 0);
}

// In this mode one button does two jobs: the first press deals and shows the numbers, the second
// hides them and fixes MemorizeTime. Only then are clicks judged.
TEST_F(MainWindow, TimedModeShowsUntilHiddenThenMeasuresAndAnnouncesANewRecord)
{
    WriteSettingsFile(11, 30, 2, 1);
    ShowMain();
    Press(mainform->Button1);
    EXPECT_EQ(mainform->Button1->Caption(), HideCaption);
    const int first = ButtonOfOrder(1);
    EXPECT_EQ(Caption(first), CardLabel[static_cast<size_t>(first)]);
    ClickCard(first);   // numbers shown: not judged
    EXPECT_EQ(NextOrder, 1);

    // Waits a little longer than the 100 ms checked below, which leaves room for timer inaccuracy.
    QTest::qWait(120);
    Press(mainform->Button1);
    EXPECT_EQ(mainform->Button1->Caption(), StartCaption);
    EXPECT_EQ(Caption(first), HiddenCaption);
    EXPECT_GE(MemorizeTime, 100);
    EXPECT_LT(MemorizeTime, 10000);
    // MemorizeTime is in milliseconds; dividing by 1000 gives the seconds shown, with one decimal.
    EXPECT_EQ(mainform->Label1->Caption(), "枚数：2枚 時間：" + FormatOneDecimal(MemorizeTime, 1000) + " 秒");

    // These two clicks win the round, and it is the win that announces the record and stores the
    // time.
    ClickCard(first);
    ClickCard(ButtonOfOrder(2));
    EXPECT_EQ(MsgForm->Label1->Caption(), NewRecordText(MemorizeTime));
    // The shortest time for two cards is a 32-bit value at byte 4.
    EXPECT_EQ(I32At(ReadFileBytes(Folder.Path("Shortest.dat")), 4), MemorizeTime);
}

// Whatever listens to the rounds (the history's commits, its boxes) may take its time: none
// of it counts in the memorising time, not even when a deal drops a round still open.
TEST_F(MainWindow, SlowRoundListenersAddNothingToTheMemorisingTime)
{
    // 300 ms is well above the 100 ms limit used below, so a single listener call counted in the
    // time would break the check.
    const auto slow = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    const int ticket = AddRoundListener(
        {.Dealing = slow, .Hidden = slow, .CardClicked = [&](int, bool) { slow(); }, .Ended = [&](TRoundEnd, int32_t) { slow(); }});
    WriteSettingsFile(11, 30, 2, 1);
    ShowMain();
    Press(mainform->Button1);   // deal
    Press(mainform->Button1);   // hide
    ASSERT_EQ(Caption(ButtonOfOrder(1)), HiddenCaption);
    // Hiding follows the deal at once, so nearly nothing may be measured although the listeners
    // have slept in between.
    EXPECT_LT(MemorizeTime, 100);
    Press(mainform->Button1);   // a new deal drops the round still open
    QTest::qWait(20);           // a time of its own, not the empty 0 ms of the table
    Press(mainform->Button1);   // hidden
    const int32_t time = MemorizeTime;
    EXPECT_GE(time, 20);
    // The lower bound shows that the clock really ran during the wait, the upper one that no
    // listener's sleep was added while the open round was dropped.
    EXPECT_LT(time, 100);
    ClickCard(ButtonOfOrder(1));
    ClickCard(ButtonOfOrder(2));
    RemoveRoundListener(ticket);
    // The time captured at hiding must be the one announced and stored, untouched by the slow
    // click listeners.
    EXPECT_EQ(MsgForm->Label1->Caption(), NewRecordText(time));
    EXPECT_EQ(I32At(ReadFileBytes(Folder.Path("Shortest.dat")), 4), time);
}

TEST_F(MainWindow, HandEditedSettingsThatAllowNoDealAreRefusedWithAWarning)
{
    struct Case { int16_t Count; uint8_t Sequential; int16_t Low, High; };
    // Seventeen cards do not fit on sixteen buttons, zero cards make no round, and the numbers 1
    // to 3 are too few for seven cards.
    for (const Case& c : {Case{17, 1, 1, 16}, Case{0, 1, 1, 16}, Case{7, 0, 1, 3}}) {
        ResetGameState();
        WriteSettingsFile(11, 0, c.Count, 0, 200, 107, c.Sequential, c.Low, c.High);
        // Called directly so that each pass loads the file just written, with one form serving all
        // three cases.
        mainform->FormShow(mainform);
        // Drops any box shown while loading, so the count below covers only the press.
        Dialogs->Boxes.clear();
        Press(mainform->Button1);
        ASSERT_EQ(Dialogs->Boxes.size(), 1u) << c.Count;
        EXPECT_EQ(Dialogs->Boxes[0].Caption, "警告");
        EXPECT_EQ(Dialogs->Boxes[0].Flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_FALSE(RoundActive);
        for (int i = 0; i < BoardSize; ++i)
            EXPECT_EQ(Caption(i), "");
    }
}

TEST_F(MainWindow, ExitFromTheMenuSavesTheWindowPlace)
{
    ShowMain();
    mainform->SetPosition(321, 123);
    mainform->Exit1->Click();
    EXPECT_FALSE(mainform->Visible() && mainform->Widget()->isVisible());
    EXPECT_TRUE(Application->Terminated());
    // The file is read only after the form is gone, so the check covers what is saved up to its
    // destruction. Clearing the pointer keeps it from being used afterwards.
    mainform->Free();
    mainform = nullptr;
    const Bytes file = ReadFileBytes(Folder.Path("kvrgame.dat"));
    EXPECT_EQ(I16At(file, 8), 321);
    EXPECT_EQ(I16At(file, 10), 123);
}

TEST_F(MainWindow, ADamagedShortestTimeFileIsReportedAndLeftAsItWas)
{
    // A complete file has 1024 bytes, so 300 bytes have the wrong length.
    const Bytes damaged(300, 0x5A);
    WriteFileBytes(Folder.Path("Shortest.dat"), damaged);
    ShowMain();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_NE(Dialogs->Boxes[0].Text.find("Shortest.dat"), String::npos);
    EXPECT_EQ(Dialogs->Boxes[0].Flags & MB_ICONERROR, MB_ICONERROR);
    // The damaged file must not be replaced by a fresh one, or whatever it still holds would be
    // lost.
    EXPECT_EQ(ReadFileBytes(Folder.Path("Shortest.dat")), damaged);
    // The start-up stopped there: the status line was not written.
    EXPECT_EQ(mainform->Label1->Caption(), "Label1");
    // The error ends the loading, not the program: the window stays open.
    EXPECT_TRUE(mainform->Widget()->isVisible());
}

TEST_F(MainWindow, InputDuringTheFixedTimeDisplayIsHandledAfterIt)
{
    // Five tenths of a second give a 500 ms display, so both timers below fire within it. With
    // sixteen cards the one click cannot end the round.
    WriteSettingsFile(11, 5, 16, 0);
    ShowMain();
    QWidget* window = mainform->Widget();
    // The mouse events below go to the native window, which therefore has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Filled by the first timer. While it is -1 no card was found, and the check after the press
    // stops the test before it is used as an index.
    int first = -1;
    String captionDuringWait;
    bool visibleDuringWait = false;
    // While the numbers are shown: a click on the first card and a close request arrive.
    QTimer::singleShot(100, [&] {
        first = ButtonOfOrder(1);
        QWidget* card = Card(first)->Widget();
        // The window system needs the card's centre both in window and in screen coordinates.
        const QPointF local = card->mapTo(window, card->rect().center());
        const QPointF global = window->mapToGlobal(local);
        QWindow* handle = window->windowHandle();
        // Events are fed in at the window system level, as real input is, so they can wait in the
        // queue. A direct call of the click handler would skip the very path tested here.
        QWindowSystemInterface::handleMouseEvent(handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent(handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        window->close();
    });
    // 150 ms after the input arrived, but still within the display: the number must still show and
    // the window must still be open.
    QTimer::singleShot(250, [&] {
        captionDuringWait = Caption(first);
        visibleDuringWait = window->isVisible();
    });
    const int32_t start = MonotonicMs();
    // Returns only when the display time is over; the timers run inside this call.
    Press(mainform->Button1);
    EXPECT_GE(ElapsedMs(start, MonotonicMs()), 500);
    ASSERT_GE(first, 0);
    EXPECT_EQ(captionDuringWait, CardLabel[static_cast<size_t>(first)]);
    EXPECT_TRUE(visibleDuringWait);
    // The click has been held back so far. Judged during the display, it would have been lost or
    // counted too early.
    EXPECT_EQ(NextOrder, 1);

    // Lets the waiting events run: the click now uncovers card 1, and then the close request takes
    // effect.
    QTest::qWait(50);
    EXPECT_EQ(NextOrder, 2);
    EXPECT_EQ(Caption(first), CardLabel[static_cast<size_t>(first)]);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainWindow, AboutBoxOpensBelowAndRightOfTheMainWindow)
{
    ShowMain();
    mainform->SetPosition(300, 200);
    mainform->About1->Click();
    EXPECT_TRUE(AboutBox->Widget()->isVisible());
    // 20 pixels right of and 60 below the main window's place: 300 + 20 and 200 + 60.
    EXPECT_EQ(AboutBox->Left(), 320);
    EXPECT_EQ(AboutBox->Top(), 260);
    EXPECT_EQ(AboutBox->Version->Caption(), "Version 1.1a");
    EXPECT_EQ(AboutBox->ProductName->Caption(), "Kivora");
    EXPECT_TRUE(AboutBox->ProgramIcon->HasPicture());
    AboutBox->OKButton->PerformClick();
    EXPECT_FALSE(AboutBox->Widget()->isVisible());
}
