// The game's own start-up, ended as soon as its main window has painted (the same way as
// the floor): the program's entry is compiled in under another name and run unchanged.
#include "game/Main.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdlib>
#include <QWidget>

int KivoraMain(int argc, char** argv);

namespace {
class QuitAfterMainPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FDone && event->type() == QEvent::Paint && mainform && watched == mainform->Widget()) {
            FDone = true;
            // Right after the frame is done: the time to here is the start-up.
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
    TApplication::PrepareWindowSystem();   // as the program does before Qt starts
    QApplication app(argc, argv);
    QuitAfterMainPaint quit;
    app.installEventFilter(&quit);
    return KivoraMain(argc, argv);
}
