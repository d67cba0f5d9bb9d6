// The player of the Wayland tests, inside the game's own process: a compositor offers no
// way to type or click into a client from outside, so the tests preload this library into
// the built program (LD_PRELOAD). The program itself holds no hook of any kind; without
// the preload nothing of this exists in it.
//
// Once the main window stands on the screen it presses the start button and then every
// card of the board, as a player would click them, until the outcome dialog appears, and
// tells the test on the standard error what it found: the platform, whether the outcome
// dialog is transient for the main window, the round's end.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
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

class TPlayer : public QObject {
public:
    TPlayer() : QObject(QCoreApplication::instance())
    {
        connect(&FTimer, &QTimer::timeout, this, [this] { Step(); });
        FTimer.start(150);
    }

private:
    void Step()
    {
        if (!FMain)
            FMain = MainWindow();
        QWidget* main = FMain;
        if (!main)
            return;
        if (FStep == 0) {
            Tell("platform " + QGuiApplication::platformName());
            ButtonWithText(main, QStringLiteral("スタート"))->click();
        } else if (QWidget* outcome = OutcomeDialog(main)) {
            const QWindow* handle = outcome->windowHandle();
            const bool transient = handle && handle->transientParent() == main->windowHandle();
            Tell(QString("outcome dialog transient for the main window: ") + (transient ? "yes" : "no"));
            Tell("round done");
            FTimer.stop();
            return;
        } else {
            const std::vector<QAbstractButton*> cards = Cards(main);
            const size_t card = static_cast<size_t>(FStep - 1);
            if (cards.size() != 16 || card >= cards.size()) {
                Tell("no outcome after every card");
                FTimer.stop();
                return;
            }
            cards[card]->click();
        }
        ++FStep;
    }

    QTimer FTimer;
    QPointer<QWidget> FMain;
    int FStep = 0;
};

void StartPlayer()
{
    // The application object is being made: the player starts with its event loop.
    QTimer::singleShot(0, [] { new TPlayer; });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartPlayer)
