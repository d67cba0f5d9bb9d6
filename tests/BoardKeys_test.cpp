// The board from the keyboard on the real main window: four rows of keys press the board's
// buttons, F2 the start button; the mouse, Tab and Space stay as they were.
#include "GameFixture.h"
#include "lab/BoardKeys.h"
#include "lab/Lab.h"

#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

namespace {

// The keys of the board, row by row, as a US layout prints them.
const Qt::Key BoardKey[BoardSize] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_Q, Qt::Key_W,
                                     Qt::Key_E, Qt::Key_R, Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F,
                                     Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V};

// Brings up the game's windows with the lab installed on the main one, so that key presses travel
// through the real widgets to the board's handling.
class BoardKeys : public GameWindows {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because InstallLab is handed the main window.
        GameWindows::SetUp();
        InstallLab(mainform);
    }

    // Sends the press and release to whichever widget has the focus, as a real keyboard would, or
    // to the main window when none has it. The call returns only after the key has been handled.
    void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mainform->Widget();
        QTest::keyClick(target, K, Modifiers);
    }

    // Waits for the window to be exposed before making it active, because keyboard focus, which
    // Key() relies on, belongs to the active window.
    void ShowOnTop()
    {
        ShowMain();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainform->Widget()));
        mainform->Widget()->activateWindow();
        QApplication::setActiveWindow(mainform->Widget());
    }
};

} // namespace

TEST(BoardIndexOfKey, RowsOfFourFromTheDigitsDownAndNothingElse)
{
    // An index is row * 4 + column, so {2, 1} gives 9. The column needs a check of its own: {0, 4}
    // would otherwise come out as 4, the place of {1, 0}, and {1, -1} as 3.
    struct Case { TKeyPosition position; int index; };
    for (const Case& c : {Case{{0, 0}, 0}, Case{{0, 3}, 3}, Case{{1, 0}, 4}, Case{{2, 1}, 9}, Case{{3, 3}, 15},
                          Case{{0, 4}, -1}, Case{{3, 9}, -1}, Case{{4, 0}, -1}, Case{{-1, -1}, -1}, Case{{1, -1}, -1}})
        EXPECT_EQ(BoardIndexOfKey(c.position), c.index) << c.position.Row << "," << c.position.Column;
}

// A round played from the keyboard alone: F2 deals and hides, then the keys of the cards.
class KeyboardRound : public BoardKeys, public ::testing::WithParamInterface<bool> {};

TEST_P(KeyboardRound, WinsInOrderAndLosesAtTheFirstWrongKey)
{
    const bool wins = GetParam();
    WriteSettingsFile(11, 0, 5, 0);
    ShowOnTop();
    Key(Qt::Key_F2);
    ASSERT_TRUE(RoundActive);
    for (int order = 1; order <= 5 && RoundActive; ++order) {
        // The losing run presses cards 1 and 2 rightly, then card 5 where 3 is due. That ends the
        // round, and RoundActive stops the loop.
        const int wanted = ButtonOfOrder(wins || order < 3 ? order : 5);
        Key(BoardKey[wanted]);
        EXPECT_EQ(Caption(wanted), CardLabel[static_cast<size_t>(wanted)]);
    }
    EXPECT_FALSE(RoundActive);
    EXPECT_EQ(SessionWins, wins ? 1 : 0);
    EXPECT_EQ(SessionLosses, wins ? 0 : 1);
    EXPECT_EQ(MsgForm->Label1->Caption(), wins ? "成功" : "失敗");
    // Card 4 was never pressed in the lost round, so its cross and label come from the loss
    // itself.
    if (!wins) {
        EXPECT_EQ(Caption(ButtonOfOrder(4)), "×" + CardLabel[static_cast<size_t>(ButtonOfOrder(4))]);
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, KeyboardRound, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Won" : "Lost"; });

// The same key takes both steps of the button: the first press deals and leaves the labels in
// sight, the second hides them.
TEST_F(BoardKeys, F2HidesInTheTimedModeAsTheStartButtonDoes)
{
    WriteSettingsFile(11, 30, 4, 1);
    ShowOnTop();
    Key(Qt::Key_F2);
    EXPECT_EQ(mainform->Button1->Caption(), "かくす");
    Key(Qt::Key_F2);
    EXPECT_EQ(mainform->Button1->Caption(), "スタート");
    EXPECT_EQ(Caption(ButtonOfOrder(1)), "○");
}

TEST_F(BoardKeys, KeysWithAltOrCtrlAndKeysOffTheBoardPressNoCard)
{
    // With 16 cards every place is in play, so a key wrongly taken would either advance NextOrder
    // or lose the round.
    WriteSettingsFile(11, 0, 16, 0);
    ShowOnTop();
    Key(Qt::Key_F2);
    // Two board keys with a modifier, then the key just right of each row's last one.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_1, Qt::AltModifier}, std::pair{Qt::Key_Q, Qt::ControlModifier},
                                         std::pair{Qt::Key_5, Qt::NoModifier}, std::pair{Qt::Key_T, Qt::NoModifier},
                                         std::pair{Qt::Key_G, Qt::NoModifier}, std::pair{Qt::Key_B, Qt::NoModifier}})
        Key(key, modifiers);
    EXPECT_EQ(NextOrder, 1);
    EXPECT_TRUE(RoundActive);
    for (int i = 0; i < BoardSize; ++i)
        EXPECT_EQ(Caption(i), "○") << i;
}

TEST_F(BoardKeys, TabAndSpaceStillMoveAndPress)
{
    WriteSettingsFile(11, 0, 16, 0);
    ShowOnTop();
    Card(0)->SetFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Card(1)->Widget());
    mainform->Button1->SetFocus();
    Key(Qt::Key_Space);
    EXPECT_TRUE(RoundActive);
    Card(ButtonOfOrder(1))->SetFocus();
    Key(Qt::Key_Space);
    EXPECT_EQ(NextOrder, 2);
}

// The F2 press returns only when the display is over, so the timers that act during it are set
// beforehand.
TEST_F(BoardKeys, KeysDuringTheFixedTimeDisplayAreHandledAfterIt)
{
    WriteSettingsFile(11, 3, 16, 0);
    ShowOnTop();
    // Stays -1 unless the first timer fires during the display, which is checked before it is used
    // as an index.
    int first = -1;
    String captionDuringWait;
    QTimer::singleShot(100, [&] {
        first = ButtonOfOrder(1);
        QWindow* handle = mainform->Widget()->windowHandle();
        // Qt's codes for these keys equal the characters' own codes, capitals for letters; an
        // unshifted key types the small letter.
        const QString text = QString(QChar(BoardKey[first])).toLower();
        // Goes in through the window system's event queue, unlike Key(), so it can wait there
        // until the display ends.
        QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyPress, BoardKey[first], Qt::NoModifier, text);
        QWindowSystemInterface::handleKeyEvent(handle, QEvent::KeyRelease, BoardKey[first], Qt::NoModifier, text);
    });
    QTimer::singleShot(200, [&] { captionDuringWait = Caption(first); });
    Key(Qt::Key_F2);
    ASSERT_GE(first, 0);
    EXPECT_EQ(captionDuringWait, CardLabel[static_cast<size_t>(first)]);
    EXPECT_EQ(NextOrder, 1);
    // Runs the event loop so that the waiting key reaches the board: NextOrder goes from 1 to 2.
    QTest::qWait(50);
    EXPECT_EQ(NextOrder, 2);
    EXPECT_EQ(Caption(first), CardLabel[static_cast<size_t>(first)]);
}
