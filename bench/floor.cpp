// The floors to compare the game against, measured the same way in the same run:
//   floor                 the least a Qt Widgets program does to open one window of the
//                         game's size with one label;
//   floor --game-window   a bare window that shows what the game's main window shows: its
//                         size, a menu bar of Japanese menus, 16 "○" buttons, a start button
//                         and labels in the game's font (so that the Japanese font's loading
//                         counts on both sides), with Qt's defaults (--no-shared-memory
//                         turns the X server's shared memory off, as the game does).
//   floor --game-window --timed-board DURATION_MS...
//                         the same window as the floor of the main window's fixed-time
//                         displays: each F2 shows numbers on seven of the buttons, repainted
//                         through Qt as the game does and handed to the X server (a round trip
//                         after the picture), holds them for the next of the durations in
//                         turn with the game's kind of wait (a sleep to a little before the
//                         end, then the clock read up to it) and puts the "○" back the same
//                         way. Watched from outside by display_watch as the game is.
// --quit-after-paint ends the program once the window has painted.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <vector>

namespace {
// Ends the program once the window has painted, when asked to.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FDone) {
            FDone = true;
            QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FDone = false;
};

bool HasArgument(int argc, char** argv, const char* Name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], Name) == 0)
            return true;
    return false;
}

// The new picture handed to the X server and taken by it, as the game's UpdateScreen does.
void PictureOnScreen()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
}

// The game's kind of wait: a sleep to a little before Deadline, then the clock read up to it.
void WaitUntil(std::chrono::steady_clock::time_point Deadline)
{
    using namespace std::chrono;
    for (;;) {
        const auto left = duration_cast<microseconds>(Deadline - steady_clock::now());
        const auto early = milliseconds(2) + left / 500;
        if (left <= early)
            break;
        poll(nullptr, 0, static_cast<int>(duration_cast<milliseconds>(left - early).count()));
    }
    while (steady_clock::now() < Deadline) {
    }
}

// F2 in the window: numbers on seven buttons for the next duration, then "○" again.
class TimedBoard : public QObject {
public:
    TimedBoard(std::vector<QPushButton*> Cards, std::vector<int> Durations)
        : FCards(std::move(Cards)), FDurations(std::move(Durations))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F2 ||
            FDurations.empty())
            return QObject::eventFilter(watched, event);
        for (int k = 0; k < 7; ++k)
            FCards[static_cast<size_t>(k * 2)]->setText(QString::number(k + 1));
        PictureOnScreen();
        WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(FDurations[FNext++ % FDurations.size()]));
        for (QPushButton* card : FCards)
            card->setText("○");
        PictureOnScreen();
        return true;
    }

private:
    std::vector<QPushButton*> FCards;
    std::vector<int> FDurations;
    size_t FNext = 0;
};

// The game's main window, as plain widgets: the menus and their items, the board, the
// start button and the two status lines, in the game's font and at its places.
std::vector<QPushButton*> FillLikeTheGame(QWidget& Window)
{
    Window.setWindowTitle("floor");
    auto* bar = new QMenuBar(&Window);
    QMenu* game = bar->addMenu("ゲーム(&G)");
    for (const char* item : {"スタート(&S)", "成績表(&T)...", "最短時間(&B)...", "オプション(&O)...", "終了(&X)"})
        game->addAction(item);
    bar->addMenu("挑戦(&C)")->addAction("チャレンジ開始(&S)");
    bar->addMenu("記録(&R)")->addAction("グラフ(&G)...");
    QMenu* help = bar->addMenu("ヘルプ(&H)");
    help->addAction("ヘルプ(&H)");
    help->addAction("バージョン情報(&A)...");
    const int top = bar->sizeHint().height();
    QFont font("IPAPGothic");
    font.setPixelSize(12);
    Window.setFont(font);
    auto* start = new QPushButton("スタート", &Window);
    start->setGeometry(8, top + 8, 65, 25);
    auto* count = new QLabel("枚数：7枚  時間：3.0 秒", &Window);
    count->setGeometry(80, top + 8, 140, 13);
    auto* mode = new QLabel("時間一定モード", &Window);
    mode->setGeometry(80, top + 24, 140, 13);
    QFont big("IPAPGothic");
    big.setPixelSize(24);
    std::vector<QPushButton*> cards;
    for (int i = 0; i < 16; ++i) {
        auto* card = new QPushButton("○", &Window);
        card->setFont(big);
        card->setGeometry(10 + 50 * (i % 4), top + 44 + 50 * (i / 4), 50, 50);
        card->setFocusPolicy(Qt::NoFocus);
        cards.push_back(card);
    }
    Window.setFixedSize(230, top + 44 + 200 + 12);
    return cards;
}
}

int main(int argc, char** argv)
{
    const bool likeTheGame = HasArgument(argc, argv, "--game-window");
    // The displays' floor hands its pictures to the X server as the game does; the window
    // floor of the start-up keeps Qt's defaults unless told.
    if ((HasArgument(argc, argv, "--timed-board") || HasArgument(argc, argv, "--no-shared-memory")) &&
        !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QWidget window;
    std::unique_ptr<TimedBoard> timed;
    if (likeTheGame) {
        std::vector<QPushButton*> cards = FillLikeTheGame(window);
        std::vector<int> durations;
        for (int i = 1; i < argc; ++i)
            if (std::atoi(argv[i]) > 0)
                durations.push_back(std::atoi(argv[i]));
        if (HasArgument(argc, argv, "--timed-board")) {
            timed = std::make_unique<TimedBoard>(std::move(cards), std::move(durations));
            qApp->installEventFilter(timed.get());
        }
    } else {
        window.setWindowTitle("floor");
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel("Label1"));
        window.setFixedSize(222, 297);
    }
    QuitAfterPaint quit;
    if (HasArgument(argc, argv, "--quit-after-paint"))
        window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
