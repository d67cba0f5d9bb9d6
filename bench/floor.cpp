// The floor to compare the game against: the least a Qt Widgets program does to open one
// window of the game's size with one label.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdlib>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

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
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("floor");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Label1"));
    window.setFixedSize(222, 297);
    QuitAfterPaint quit;
    if (argc > 1 && std::strcmp(argv[1], "--quit-after-paint") == 0)
        window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
