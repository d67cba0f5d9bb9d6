// The floors to compare the game against, measured the same way in the same run:
//   floor                 the least a Qt Widgets program does to open one window of the
//                         game's size with one label;
//   floor --game-window   a bare window that shows what the game's main window shows: its
//                         size, a menu bar of Japanese menus, 16 "○" buttons, a start button
//                         and labels in the game's font (so that the Japanese font's loading
//                         counts on both sides), with Qt's defaults.
// --no-shared-memory turns the X server's shared memory off (QT_XCB_NO_MITSHM), to see what
// that alone costs.
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

namespace {
bool HasArgument(int argc, char** argv, const char* Name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], Name) == 0)
            return true;
    return false;
}

// The game's main window, as plain widgets: the menus and their items, the board, the
// start button and the two status lines, in the game's font and at its places.
void FillLikeTheGame(QWidget& Window)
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
    for (int i = 0; i < 16; ++i) {
        auto* card = new QPushButton("○", &Window);
        card->setFont(big);
        card->setGeometry(10 + 50 * (i % 4), top + 44 + 50 * (i / 4), 50, 50);
    }
    Window.setFixedSize(230, top + 44 + 200 + 12);
}
}

int main(int argc, char** argv)
{
    const bool likeTheGame = HasArgument(argc, argv, "--game-window");
    if (HasArgument(argc, argv, "--no-shared-memory"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QWidget window;
    if (likeTheGame) {
        FillLikeTheGame(window);
    } else {
        window.setWindowTitle("floor");
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel("Label1"));
        window.setFixedSize(222, 297);
    }
    window.show();
    return app.exec();
}
