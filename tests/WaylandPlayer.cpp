// The player of the Wayland tests, inside the game's own process: a compositor offers
// clients no way to type or click into another client (only a module inside it can, as
// bench/weston_presser.cpp does for the challenge's answers), so the tests preload this
// library into the built program (LD_PRELOAD). The program itself holds no hook of any
// kind; without the preload nothing of this exists in it.
//
// Once the main window stands on the screen it presses the start button and then every
// card of the board, as a player would click them, until the outcome dialog appears, and
// tells the test on the standard error what it found: the platform, whether the outcome
// dialog is transient for the main window, the round's end. KVR_PLAYER_ROUNDS asks for
// more rounds (もう一度 in the outcome dialog). With KVR_PLAYER_CHALLENGE=N it plays a
// challenge session of N trials instead: the menu's チャレンジ開始, then in the challenge's
// window each trial's start circle and every cell of its grid. With KVR_PLAYER_CHALLENGE=open
// it only opens the challenge's window and fills the screen with it (F11), for a player
// outside the game (a compositor's seat) to play.
#include "lab/ChallengeLayout.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void Tell(const QString& Line)
{
    std::fprintf(stderr, "player: %s\n", Line.toUtf8().constData());
    std::fflush(stderr);
}

QAbstractButton* ButtonWithText(QWidget* Window, const QString& Text)
{
    for (QAbstractButton* button : Window->findChildren<QAbstractButton*>())
        if (button->text() == Text && button->isVisible())
            return button;
    return nullptr;
}

// The shown main window: the one with the start button, on the screen.
QWidget* MainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
            ButtonWithText(window, QStringLiteral("スタート")))
            return window;
    return nullptr;
}

// The outcome dialog: the other shown window of the game's title.
QWidget* OutcomeDialog(const QWidget* Main)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != Main && window->isVisible() && window->windowTitle() == QStringLiteral("Kivora"))
            return window;
    return nullptr;
}

// The board's sixteen buttons, row by row.
std::vector<QAbstractButton*> Cards(QWidget* Main)
{
    std::vector<QAbstractButton*> cards;
    for (QAbstractButton* button : Main->findChildren<QAbstractButton*>())
        if (button->width() == button->height() && button->isVisible())
            cards.push_back(button);
    std::sort(cards.begin(), cards.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return cards;
}

// The action of a menu item, by its caption.
QAction* ActionWithText(const QString& Text)
{
    for (QWidget* widget : QApplication::allWidgets())
        for (QAction* action : widget->actions())
            if (action->text() == Text)
                return action;
    return nullptr;
}

class TPlayer : public QObject {
public:
    TPlayer() : QObject(QCoreApplication::instance())
    {
        FRounds = qEnvironmentVariableIntValue("KVR_PLAYER_ROUNDS");
        FRounds = std::max(FRounds, 1);
        FTrials = qEnvironmentVariableIntValue("KVR_PLAYER_CHALLENGE");
        FOpenOnly = qgetenv("KVR_PLAYER_CHALLENGE") == "open";
        connect(&FTimer, &QTimer::timeout, this, [this] { Step(); });
        FTimer.start(150);
    }

private:
    // A press whose handler may hold a display: the timer fires during the display's wait,
    // and must not press anything then.
    void Press(const std::function<void()>& Do)
    {
        FBusy = true;
        Do();
        FBusy = false;
    }

    void Step()
    {
        if (FBusy)
            return;
        if (!FMain)
            FMain = MainWindow();
        QWidget* main = FMain;
        if (!main)
            return;
        if (FStep == 0) {
            Tell("platform " + QGuiApplication::platformName());
            Tell(QString("refresh %1 Hz").arg(main->windowHandle()->screen()->refreshRate(), 0, 'f', 3));
        }
        if (FTrials > 0 || FOpenOnly)
            PlayChallenge(main);
        else
            PlayRound(main);
        ++FStep;
    }

    void PlayRound(QWidget* Main)
    {
        if (FStep == 0 || FCard < 0) {
            Press([&] { ButtonWithText(Main, QStringLiteral("スタート"))->click(); });
            FCard = 0;
        } else if (QWidget* outcome = OutcomeDialog(Main)) {
            const QWindow* handle = outcome->windowHandle();
            const bool transient = handle && handle->transientParent() == Main->windowHandle();
            Tell(QString("outcome dialog transient for the main window: ") + (transient ? "yes" : "no"));
            if (--FRounds > 0) {
                Press([&] { ButtonWithText(outcome, QStringLiteral("もう一度"))->click(); });
                FCard = 0;
                return;
            }
            Tell("round done");
            FTimer.stop();
        } else {
            const std::vector<QAbstractButton*> cards = Cards(Main);
            if (cards.size() != 16 || FCard >= 16) {
                Tell("no outcome after every card");
                FTimer.stop();
                return;
            }
            Press([&] { cards[static_cast<size_t>(FCard++)]->click(); });
        }
    }

    // A click at Place of the challenge's window, given to the control under it.
    static void ClickAt(QWidget* Window, QPoint Place)
    {
        QWidget* target = Window->childAt(Place);
        if (!target)
            return;
        const QPointF local = target->mapFrom(Window, Place);
        const QPointF global = Window->mapToGlobal(QPointF(Place));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    static QPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

    // Each trial: its start circle, then every cell of the grid in one go (the cells without
    // a square take no answer, and the trial ends at the first wrong one or the last right).
    void PlayChallenge(QWidget* Main)
    {
        if (FStep == 0) {
            QAction* begin = ActionWithText(QStringLiteral("チャレンジ開始(&S)"));
            if (!begin) {
                Tell("no challenge in the menu");
                FTimer.stop();
                return;
            }
            Press([&] { begin->trigger(); });
            return;
        }
        if (!FOpenOnly && FPlayed == FTrials) {
            Tell("challenge done");
            FTimer.stop();
            return;
        }
        // The window the challenge plays in.
        QWidget* screen = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != Main && window->isVisible() && window->windowTitle() == QStringLiteral("チャレンジ"))
                screen = window;
        if (!screen)
            return;
        if (FOpenOnly) {
            QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
            Press([&] { QApplication::sendEvent(screen, &f11); });
            Tell("challenge open");
            FTimer.stop();
            return;
        }
        const TChallengeLayout layout = LayOutChallenge(screen->width(), screen->height());
        if (!FStarted) {
            Press([&] { ClickAt(screen, Middle(layout.StartCircle)); });
            FStarted = true;
            FTicksSinceStart = 0;
            return;
        }
        // As a player answers once the mask is in sight: the compositor presents it and tells
        // the game so some 25 ms after it was committed, later on a busy machine; answers
        // before that report would leave the display's presented duration unknown.
        if (++FTicksSinceStart < 3)
            return;
        for (int cell = 0; cell < ChallengeCellCount; ++cell)
            Press([&] { ClickAt(screen, Middle(layout.Cell(cell))); });
        FStarted = false;
        ++FPlayed;
    }

    QTimer FTimer;
    QPointer<QWidget> FMain;
    int FStep = 0;
    int FCard = -1;
    int FRounds = 1;
    int FTrials = 0, FPlayed = 0;
    bool FStarted = false;
    int FTicksSinceStart = 0;
    bool FOpenOnly = false;
    bool FBusy = false;
};

void StartPlayer()
{
    // The application object is being made: the player starts with its event loop.
    QTimer::singleShot(0, [] { new TPlayer; });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPlayer)
